/*
 * Carries out the swap protocol. swapIn syncs the new files and their folders, writes a durable
 * marker, renames each file in the marker's order, and then unlinks the marker. finish replays a
 * whole marker, or deletes what a swap killed before its marker left behind. left tells which of
 * these states the folder is in. The marker holds one "from<TAB>to" line per move, with paths
 * relative to the table's folder, and ends with the line "end". It counts as whole only when that
 * line is its last, so a marker cut short never drives a rename. Every name comes from the DBF
 * path's stem as given.
 */
#include "dbf/fileswap.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <optional>
#include <sstream>
#include <vector>

#include "base/fileio.h"
#include "base/files.h"
#include "base/messagetext.h"
#include "base/win1252.h"

namespace planorix::fileswap {

namespace fs = std::filesystem;

namespace {

constexpr std::string_view kMarkerEnd = "end";
// Only this many bytes of the marker are read. A marker whose end line lies beyond them is not
// whole.
constexpr long kMarkerMax = 4096;
// Names the marker and both new files; removeLeftovers and tableOf go by this same list.
constexpr const char* kSuffixes[] = {".swap", ".swap.dbf", ".swap.fpt"};

// One file's way into place, both names relative to the table's folder.
struct Move {
    std::string from;
    std::string to;
};

struct Marker {
    bool whole = false;
    std::vector<Move> moves;
};

std::string folderOf(const std::string& path) {
    const fs::path parent = fs::path(path).parent_path();
    // A bare file name gives ".", so the table's folder is the working folder.
    return parent.empty() ? "." : parent.string();
}

std::string stemOf(const std::string& dbfPath) { return fs::path(dbfPath).stem().string(); }

// For example, "plans/Tasks.dbf" with ".swap" gives "plans/.Tasks.swap".
std::string besideTable(const std::string& dbfPath, const char* suffix) {
    return (fs::path(folderOf(dbfPath)) / ("." + stemOf(dbfPath) + suffix)).string();
}

std::string markerOf(const std::string& dbfPath) { return besideTable(dbfPath, ".swap"); }

std::string memoOf(const std::string& dbfPath) {
    const std::string fpt = fs::path(dbfPath).replace_extension(".fpt").string();
    // An existing memo is found case-insensitively, so the new memo replaces it under its own
    // spelling. When none exists, the ".fpt" name is used.
    return findFileCaseInsensitive(fpt).value_or(fpt);
}

bool exists(const std::string& path) {
    struct stat st {};
    // lstat, so a link at the path counts as present even when its target is gone.
    return ::lstat(path.c_str(), &st) == 0;
}

Result ioError(const std::string& what, const std::string& path) {
    return {Status::IoError, what + " " + quotedPath(path) + ": " + fileio::lastErrorText()};
}

Result syncPath(const std::string& path, int flags) {
    fileio::Fd fd(::open(path.c_str(), flags | O_CLOEXEC));
    if (!fd.valid() || ::fsync(fd.get()) != 0)
        return ioError("Sichern von", path);
    return Result::ok();
}

Result syncFolder(const std::string& folder) { return syncPath(folder, O_RDONLY | O_DIRECTORY); }

// A name the marker may give: a file of this table's in its folder, or in a hidden folder of
// the table's there; nothing that reaches elsewhere.
bool fromOfTable(const std::string& from, const std::string& stem) {
    const fs::path p(from);
    // With stem "Tasks", ".Tasks.swap.dbf" and ".Tasks.tmp/new.dbf" pass. "../x", an absolute
    // path, "a.dbf" and any path of three parts fail.
    if (p.empty() || p.is_absolute() || !p.begin()->string().starts_with("." + stem + "."))
        return false;
    int parts = 0;
    for (const auto& part : p)
        if (part == ".." || part == "." || ++parts > 2)
            return false;
    return true;
}

bool toOfTable(const std::string& to, const std::string& stem) {
    const std::string name = lower(to);
    // The names are compared after lower(), and the target must be a bare name. Anything with a
    // folder in it never equals either name.
    return name == lower(stem + ".dbf") || name == lower(stem + ".fpt");
}

// The marker beside the table, when there is one; a marker that names anything but the
// table's own files is told as damaged.
Result readMarker(const std::string& dbfPath, std::optional<Marker>& marker) {
    const std::string path = markerOf(dbfPath);
    fileio::Fd fd(::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC));
    // O_NOFOLLOW fails with ELOOP on a symbolic link. The link is taken as a marker that is not
    // whole, so left reports Leftovers and finish unlinks it.
    if (!fd.valid() && errno == ELOOP) {
        marker = Marker{};  // a link is none of ours: removed as a leftover
        return Result::ok();
    }
    if (!fd.valid())
        return errno == ENOENT ? Result::ok() : ioError("Lesen von", path);
    std::string text(static_cast<std::size_t>(kMarkerMax), '\0');
    const long got = fileio::readAt(fd.get(), text.data(), text.size(), 0);
    if (got < 0)
        return ioError("Lesen von", path);
    text.resize(static_cast<std::size_t>(got));
    Marker m;
    std::istringstream lines(text);
    const std::string stem = stemOf(dbfPath);
    // Lines without a tab are skipped. An "end" line that has text after it is skipped too, and
    // reading goes on.
    for (std::string line; !m.whole && std::getline(lines, line);) {
        const auto tab = line.find('\t');
        if (line == kMarkerEnd && lines.peek() == std::char_traits<char>::eof())
            m.whole = true;
        else if (tab != std::string::npos)
            m.moves.push_back({line.substr(0, tab), line.substr(tab + 1)});
    }
    // The paths are checked only for a whole marker; the moves of a cut-short marker are never
    // carried out.
    for (const Move& move : m.moves)
        if (m.whole && (!fromOfTable(move.from, stem) || !toOfTable(move.to, stem)))
            return {Status::Corrupt,
                    "Die Datei " + quotedPath(path) + " nennt Dateien, die nicht zur Tabelle geh\xF6ren."};
    marker = std::move(m);
    return Result::ok();
}

// Written under its own name only, never through a link planted there; durable before any
// rename, so that a marker without its end line was cut short before anything moved.
Result writeMarker(const std::string& dbfPath, const std::vector<Move>& moves) {
    std::string text;
    for (const Move& move : moves)
        text += move.from + "\t" + move.to + "\n";
    text += std::string(kMarkerEnd) + "\n";
    const std::string path = markerOf(dbfPath);
    // O_EXCL also refuses a link or an old marker at that name, so a pending swap must be finished
    // before a new one starts.
    fileio::Fd fd(::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644));
    if (!fd.valid() || !fileio::writeAt(fd.get(), text.data(), text.size(), 0) || ::fsync(fd.get()) != 0) {
        Result failure = ioError("Anlegen von", path);
        // The failed marker is unlinked, so left sees no marker from this attempt.
        if (fd.valid())
            ::unlink(path.c_str());
        return failure;
    }
    // The folder sync makes the marker's entry durable before the first rename.
    return syncFolder(folderOf(dbfPath));
}

// The moves in their order; one whose new file is gone was made before.
Result move(const std::string& dbfPath, const std::vector<Move>& moves) {
    const fs::path folder(folderOf(dbfPath));
    for (const Move& m : moves) {
        const std::string from = (folder / m.from).string();
        // A source that is missing was renamed by an earlier run, so a replay after a crash goes
        // on with the next move.
        if (!exists(from))
            continue;
        if (Result r = renameFile(from, (folder / m.to).string()); !r)
            return r;
        // The source's folder may be a hidden subfolder; the table's folder itself is synced once
        // at the end.
        if (Result r = syncFolder(folderOf(from)); !r)
            return r;
        fileio::step(lower(m.to).ends_with(".fpt") ? "swap memo moved" : "swap table moved");
    }
    return syncFolder(folder.string());
}

Result removeMarker(const std::string& dbfPath) {
    const std::string path = markerOf(dbfPath);
    // A missing marker is no error, so finish can be run again after a failure here.
    if (::unlink(path.c_str()) != 0 && errno != ENOENT)
        return ioError("L\xF6schen von", path);
    return syncFolder(folderOf(dbfPath));
}

// What one killed before its marker left: the new files beside the table and the marker cut short.
Result removeLeftovers(const std::string& dbfPath) {
    // The ".swap" suffix deletes the marker as well, so a marker cut short goes with the new
    // files.
    for (const char* suffix : kSuffixes) {
        const std::string path = besideTable(dbfPath, suffix);
        if (::unlink(path.c_str()) != 0 && errno != ENOENT)
            return ioError("L\xF6schen von", path);
    }
    return Result::ok();
}

std::string relativeToFolder(const std::string& dbfPath, const std::string& file) {
    std::error_code ec;
    // Both paths are made absolute and normalised before they are compared, and errors are
    // ignored. "/p/Tasks.dbf" with "/p/.Tasks.swap.dbf" gives ".Tasks.swap.dbf".
    const fs::path folder = fs::absolute(folderOf(dbfPath), ec).lexically_normal();
    return fs::absolute(file, ec).lexically_normal().lexically_relative(folder).string();
}

}  // namespace

std::string newDbfBeside(const std::string& dbfPath) { return besideTable(dbfPath, ".swap.dbf"); }
std::string newFptBeside(const std::string& dbfPath) { return besideTable(dbfPath, ".swap.fpt"); }

std::string tableOf(const std::string& fileName) {
    // ".Tasks.swap.dbf" matches ".swap.dbf" and gives "Tasks". The size test needs at least one
    // character between the dot and the suffix, so ".swap" alone gives empty.
    for (const std::string_view suffix : kSuffixes)
        if (fileName.size() > 1 + suffix.size() && fileName[0] == '.' && fileName.ends_with(suffix))
            return fileName.substr(1, fileName.size() - 1 - suffix.size());
    return {};
}

Left left(const std::string& dbfPath) {
    std::optional<Marker> marker;
    // A marker that cannot be read, or that names foreign files, counts as pending, so readers are
    // refused and finish reports the error.
    if (!readMarker(dbfPath, marker) || (marker && marker->whole))
        return Left::Pending;  // one that cannot be read is told by finish
    // A marker cut short or new files alone leave the old pair whole.
    if (marker || exists(newDbfBeside(dbfPath)) || exists(newFptBeside(dbfPath)))
        return Left::Leftovers;
    return Left::Nothing;
}

Result swapIn(const std::string& dbfPath, const std::string& newDbf, const std::string& newFpt) {
    std::vector<Move> moves;
    // The vector's order is the rename order: the memo first, the table last.
    if (!newFpt.empty())
        moves.push_back({relativeToFolder(dbfPath, newFpt), fs::path(memoOf(dbfPath)).filename().string()});
    moves.push_back({relativeToFolder(dbfPath, newDbf), fs::path(dbfPath).filename().string()});
    for (const Move& m : moves) {
        const std::string from = (fs::path(folderOf(dbfPath)) / m.from).string();
        // Every source is checked before anything is synced or written, so a refusal changes
        // nothing. It is the same check that readMarker applies, so finish accepts the marker
        // written here.
        if (!fromOfTable(m.from, stemOf(dbfPath)))
            return {Status::Invalid, "Die Datei " + quotedPath(from) + " liegt nicht neben der Tabelle."};
        // The contents and the folder entry of each new file are made durable before the marker
        // promises them.
        if (Result r = syncPath(from, O_RDONLY); !r)
            return r;
        if (Result r = syncFolder(folderOf(from)); !r)
            return r;
    }
    fileio::step("swap synced");
    if (Result r = writeMarker(dbfPath, moves); !r)
        return r;
    fileio::step("swap marked");
    if (Result r = move(dbfPath, moves); !r)
        return r;
    // If this fails, the whole marker stays, and the next finish replays the moves, skipping those
    // already done.
    return removeMarker(dbfPath);
}

Result finish(const std::string& dbfPath) {
    std::optional<Marker> marker;
    if (Result r = readMarker(dbfPath, marker); !r)
        return r;
    if (marker && marker->whole) {
        if (Result r = move(dbfPath, marker->moves); !r)
            return r;
        if (Result r = removeMarker(dbfPath); !r)
            return r;
    }
    // This also runs when there is no marker, to delete new files of a swap killed before its
    // marker was written.
    return removeLeftovers(dbfPath);
}

}  // namespace planorix::fileswap
