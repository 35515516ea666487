/*
 * Writes a tar backup of the program folder's data. readSettings takes the target folder from an
 * ini file. runBackup creates that folder and claims a free archive name by creating a .part file
 * exclusively. It packs each source into that file through Packer, syncs and closes it, and only
 * then renames it to the .tar name. Errors travel as message strings, where empty means success,
 * and any error removes the .part file.
 */
#include "backup.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <optional>

#include "tar.h"

namespace planorix::sichomat {

namespace fs = std::filesystem;

namespace {

// Returns an empty string for input that is all whitespace.
std::string trim(const std::string& s) {
    const auto first = s.find_first_not_of(" \t\r\n");
    if (first == std::string::npos)
        return {};
    return s.substr(first, s.find_last_not_of(" \t\r\n") - first + 1);
}

// std::equal over both ranges treats different lengths as unequal; letters are folded one byte at
// a time with tolower.
bool sameIgnoringCase(const std::string& a, const std::string& b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                      [](unsigned char x, unsigned char y) { return std::tolower(x) == std::tolower(y); });
}

std::string quoted(const fs::path& p) { return "\"" + p.string() + "\""; }

std::string errorText(int err) { return std::strerror(err); }

// The entry of folder whose name equals name ignoring ASCII case, if any.
std::optional<fs::path> findIgnoringCase(const fs::path& folder, const std::string& name) {
    // The exact name is tried first, and even a dangling symlink counts as present. Only then is
    // the folder scanned. A directory error leaves the scan empty and yields nullopt.
    std::error_code ec;
    if (fs::symlink_status(folder / name, ec).type() != fs::file_type::not_found)
        return folder / name;
    // When several entries differ only in case, the first one the listing yields wins.
    for (const auto& entry : fs::directory_iterator(folder, ec))
        if (sameIgnoringCase(entry.path().filename().string(), name))
            return entry.path();
    return std::nullopt;
}

// Has one-second resolution; two runs in the same second get the same base, which createPart
// resolves with a _n suffix.
std::string archiveBaseName(const std::tm& now) {
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "Sicherung_%Y%m%d_%H%M%S", &now);
    return stamp;
}

// Packs one folder tree or file; returns an error text, empty on success.
class Packer {
public:
    // skip is the folder to leave out; it is compared by file identity, not by path text.
    Packer(int fd, fs::path skip) : tar_(fd), skip_(std::move(skip)) {}

    std::string add(const fs::path& source, const std::string& name) {
        std::error_code ec;
        // Comparing by identity also catches the target when it is reached through another
        // spelling. exists comes first because equivalent fails on a missing path.
        if (fs::exists(skip_, ec) && fs::equivalent(source, skip_, ec))
            return {};
        struct stat st {};
        // lstat rather than stat, so a symlink is seen as a link and left out instead of followed.
        if (::lstat(source.c_str(), &st) != 0)
            return quoted(source) + ": " + errorText(errno);
        if (S_ISDIR(st.st_mode))
            return addFolder(source, name, st);
        if (S_ISREG(st.st_mode))
            return addFile(source, name);
        return {};  // links, sockets and the like are not part of the data
    }

    std::string finish() {
        const int err = tar_.finish();
        return err ? errorText(err) : std::string();
    }

private:
    // Writes the directory entry before its children. The children are sorted so the archive order
    // does not depend on the listing order, and the first error stops the walk.
    std::string addFolder(const fs::path& folder, const std::string& name, const struct stat& st) {
        if (int err = tar_.addDirectory(name, st.st_mode, st.st_mtime))
            return errorText(err);
        std::error_code ec;
        std::vector<fs::path> children;
        for (const auto& entry : fs::directory_iterator(folder, ec))
            children.push_back(entry.path());
        // A listing error ends the folder with its message, and none of its children are added.
        if (ec)
            return quoted(folder) + ": " + ec.message();
        std::sort(children.begin(), children.end());
        for (const fs::path& child : children)
            if (std::string err = add(child, name + "/" + child.filename().string()); !err.empty())
                return err;
        return {};
    }

    std::string addFile(const fs::path& file, const std::string& name) {
        // Read first, then write: the header must carry the size actually read.
        const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd < 0)
            return quoted(file) + ": " + errorText(errno);
        struct stat st {};
        std::string data;
        // fstat on the open descriptor, so the mode and mtime belong to the file actually read.
        int err = ::fstat(fd, &st) == 0 ? 0 : errno;
        char buffer[65536];
        // An EINTR read is retried; any other error ends the loop and is reported after close.
        while (err == 0) {
            const ssize_t n = ::read(fd, buffer, sizeof buffer);
            if (n == 0)
                break;
            if (n < 0 && errno != EINTR)
                err = errno;
            if (n > 0)
                data.append(buffer, std::size_t(n));
        }
        ::close(fd);
        if (err)
            return quoted(file) + ": " + errorText(err);
        // The header size comes from data, the bytes actually read, not from st_size.
        if ((err = tar_.addFile(name, data, st.st_mode, st.st_mtime)))
            return errorText(err);
        return {};
    }

    TarWriter tar_;
    fs::path skip_;
};

// Creates <base>.tar.part exclusively for the first <base>[_n].tar that is free.
int createPart(const fs::path& folder, const std::string& base, fs::path& archive, fs::path& part) {
    // Tries the plain name, then _2 to _99. A name counts as taken when its .tar exists or its
    // .part is already there (EEXIST). Any other open error returns -1 at once with errno set. For
    // example, with base.tar present and base_2.tar.part existing, the result is a descriptor for
    // base_3.tar.part.
    for (int n = 1; n <= 99; ++n) {
        archive = folder / (base + (n == 1 ? "" : "_" + std::to_string(n)) + ".tar");
        part = archive.string() + ".part";
        std::error_code ec;
        if (fs::symlink_status(archive, ec).type() != fs::file_type::not_found)
            continue;
        const int fd = ::open(part.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
        if (fd >= 0 || errno != EEXIST)
            return fd;
    }
    // When all 99 names are taken, this is reported as EEXIST for the caller's message.
    errno = EEXIST;
    return -1;
}

// Renames the finished part file to its archive name, which must still be free.
std::string publish(const fs::path& part, const fs::path& archive) {
    std::error_code ec;
    // Checked again before renaming, because rename would otherwise replace an archive created
    // since createPart.
    if (fs::symlink_status(archive, ec).type() != fs::file_type::not_found)
        return quoted(archive) + " existiert bereits";
    fs::rename(part, archive, ec);
    return ec ? ec.message() : std::string();
}

}  // namespace

// A missing file gives a warning with the default folder, not an error. Lines are trimmed, ';'
// starts a comment, and keys outside [Sicherung] are ignored. The last non-empty Zielordner wins;
// an empty value keeps the earlier one.
SettingsResult readSettings(const fs::path& iniFile) {
    SettingsResult result;
    std::ifstream in(iniFile, std::ios::binary);
    if (!in) {
        result.warning =
            quoted(iniFile) + " nicht lesbar, Zielordner " + quoted(result.settings.targetFolder);
        return result;
    }
    std::string line, section;
    while (std::getline(in, line)) {
        line = trim(line);
        if (line.empty() || line[0] == ';')
            continue;
        if (line.front() == '[' && line.back() == ']') {
            section = trim(line.substr(1, line.size() - 2));
            continue;
        }
        const auto eq = line.find('=');
        if (eq == std::string::npos || !sameIgnoringCase(section, "Sicherung"))
            continue;
        const std::string value = trim(line.substr(eq + 1));
        if (sameIgnoringCase(trim(line.substr(0, eq)), "Zielordner") && !value.empty())
            result.settings.targetFolder = value;
    }
    return result;
}

// A function-local static, built once on first use.
const std::vector<std::string>& backupSources() {
    static const std::vector<std::string> sources{"m1", "Dateien", "Dateivorlage.dbf", "Dateivorlage.fpt",
                                                  "tafelplan.ini"};
    return sources;
}

namespace {

// Writes the whole archive to fd; the target folder itself is left out.
std::string packSources(int fd, const fs::path& programFolder, const fs::path& target,
                        std::vector<std::string>& notes) {
    // The target folder is passed as the skip path, so a target inside a source folder does not
    // pack the archive into itself.
    Packer packer(fd, target);
    for (const std::string& source : backupSources()) {
        const auto found = findIgnoringCase(programFolder, source);
        if (!found) {
            notes.push_back(source + " fehlt, nicht gesichert");
            continue;
        }
        // The archive name comes from the found path, keeping the case on disk: source "m1" found
        // as "M1" is archived as "M1".
        if (std::string err = packer.add(*found, found->filename().string()); !err.empty())
            return err;
    }
    return packer.finish();
}

}  // namespace

Outcome runBackup(const fs::path& programFolder, const Settings& settings, const std::tm& now) {
    Outcome out;
    // An absolute targetFolder replaces programFolder in path concatenation; a relative one is
    // joined to it.
    const fs::path target = (programFolder / settings.targetFolder).lexically_normal();
    std::error_code ec;
    fs::create_directories(target, ec);
    // is_directory catches a path that exists but is not a folder; then ec is empty and the
    // message uses ENOTDIR.
    if (ec || !fs::is_directory(target)) {
        out.error = "Zielordner " + quoted(target) +
                    " kann nicht angelegt werden: " + (ec ? ec.message() : errorText(ENOTDIR));
        return out;
    }
    fs::path archive, part;
    const int fd = createPart(target, archiveBaseName(now), archive, part);
    if (fd < 0) {
        out.error = "Sicherung in " + quoted(target) + " kann nicht angelegt werden: " + errorText(errno);
        return out;
    }
    // Packing, fsync, close and rename happen in that order, so the .tar name appears only for
    // data already on disk.
    std::string err = packSources(fd, programFolder, target, out.notes);
    if (err.empty() && ::fsync(fd) != 0)
        err = errorText(errno);
    // close is always called, but its error counts only when nothing failed before.
    if (::close(fd) != 0 && err.empty())
        err = errorText(errno);
    if (err.empty())
        err = publish(part, archive);
    if (!err.empty()) {
        // The part file is removed on every failure, including a failed rename.
        fs::remove(part, ec);
        out.error = "Sicherung " + quoted(archive) + " abgebrochen: " + err;
        return out;
    }
    out.ok = true;
    out.archive = archive;
    return out;
}

}  // namespace planorix::sichomat
