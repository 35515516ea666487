/*
 * Finds, copies, removes and renames files, matching names without regard to ASCII case. Failures
 * become Result values carrying the path and the system's error text. copyFile writes into a
 * unique temporary file in the target's folder, copies the permission bits and times, syncs the
 * data and renames the file into place; fileio::step marks the rename. checkPlainName and
 * fileInFolder keep a name given by a user to one entry of its folder.
 */
#include "base/files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <vector>

#include "base/fileio.h"
#include "base/messagetext.h"
#include "base/win1252.h"

namespace planorix {

namespace fs = std::filesystem;
using fileio::Fd;

namespace {

// Reads errno through lastErrorText, so it must be called straight after the failing call, before
// anything else can change errno.
Result ioFailure(const std::string& what, const std::string& path) {
    return {Status::IoError, what + " " + quotedPath(path) + ": " + fileio::lastErrorText()};
}

// Copies every byte; false on a read error or a write that wrote less than it was given.
bool copyBytes(int from, int to) {
    // Copies in 64 KiB blocks, writing each at the same offset it was read from.
    std::vector<char> buffer(1 << 16);
    off_t offset = 0;
    for (;;) {
        long n = fileio::readAt(from, buffer.data(), buffer.size(), offset);
        if (n < 0)
            return false;
        if (n == 0)
            return true;
        if (!fileio::writeAt(to, buffer.data(), static_cast<std::size_t>(n), offset))
            return false;
        offset += n;
    }
}

}  // namespace

std::optional<std::string> findFileCaseInsensitive(const std::string& path) {
    std::error_code ec;
    // An exact spelling is taken without scanning the folder.
    if (fs::is_regular_file(path, ec))
        return path;
    const fs::path p(path);
    const fs::path folder = p.has_parent_path() ? p.parent_path() : fs::path(".");
    const std::string wanted = lower(p.filename().string());
    // An error opening or reading the folder ends the loop, so an unreadable folder gives nothing.
    // Entries of the right name that are not regular files are skipped.
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        if (lower(it->path().filename().string()) == wanted && it->is_regular_file(ec))
            return (p.has_parent_path() ? p.parent_path() / it->path().filename() : it->path().filename())
                .string();
    }
    return std::nullopt;
}

bool fileExists(const std::string& path) { return findFileCaseInsensitive(path).has_value(); }

Result copyFile(const std::string& from, const std::string& to) {
    const auto source = findFileCaseInsensitive(from);
    if (!source)
        return {Status::NotFound, "Die Datei " + quotedPath(from) + " wurde nicht gefunden."};
    Fd in(::open(source->c_str(), O_RDONLY | O_CLOEXEC));
    if (!in.valid())
        return ioFailure("Lesen von", *source);
    // An existing target of another case is replaced under its spelling on disk.
    const std::string target = findFileCaseInsensitive(to).value_or(to);
    // mkstemp replaces the X's to make a fresh file beside the target, so the final rename stays
    // within one folder.
    std::string temp = target + ".copy-XXXXXX";
    Fd out(::mkstemp(temp.data()));
    if (!out.valid())
        return ioFailure("Anlegen von", target);
    struct stat st {};
    bool done = ::fstat(in.get(), &st) == 0 && copyBytes(in.get(), out.get()) &&
                ::fchmod(out.get(), st.st_mode & 0777) == 0;
    if (done) {
        const struct timespec times[2] = {st.st_atim, st.st_mtim};
        // fsync before the rename puts the data on disk before the target's name points to it.
        done = ::futimens(out.get(), times) == 0 && ::fsync(out.get()) == 0;
    }
    if (done)
        fileio::step("rename");
    if (!done || ::rename(temp.c_str(), target.c_str()) != 0) {
        // The error text is taken before unlink, so it reports the step that failed, not the
        // cleanup.
        Result failure = ioFailure("Kopieren nach", target);
        ::unlink(temp.c_str());
        return failure;
    }
    return Result::ok();
}

Result removeFile(const std::string& path) {
    const auto found = findFileCaseInsensitive(path);
    // ENOENT is ignored, for a file that vanished between the search and the unlink.
    if (found && ::unlink(found->c_str()) != 0 && errno != ENOENT)
        return ioFailure("L\xF6schen von", *found);
    return Result::ok();
}

Result renameFile(const std::string& from, const std::string& to) {
    fileio::step("rename");
    if (::rename(from.c_str(), to.c_str()) != 0)
        return ioFailure("Umbenennen von", from);
    return Result::ok();
}

Result checkPlainName(std::string_view name) {
    bool plain = !name.empty() && name != "." && name != "..";
    for (const char c : name)
        plain = plain && c != '/' && static_cast<unsigned char>(c) >= 0x20 && c != 0x7F;
    if (plain)
        return Result::ok();
    return {Status::Invalid, "Der Name \"" + std::string(name) + "\" ist kein g\xFCltiger Dateiname."};
}

Result fileInFolder(const std::string& folder, std::string_view name, std::string_view extension,
                    std::string& path) {
    Result r = checkPlainName(name);
    if (r)
        path = (fs::path(folder) / name).string() + std::string(extension);
    return r;
}

}  // namespace planorix
