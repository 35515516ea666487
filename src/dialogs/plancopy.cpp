#include "dialogs/plancopy.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <string>

#include "base/files.h"
#include "dbf/table.h"
#include "base/messagetext.h"
#include "store/workfolder.h"

namespace planorix {

namespace fs = std::filesystem;

namespace {

std::string existing(const std::string& path) { return findFileCaseInsensitive(path).value_or(path); }

bool sameFile(const std::string& a, const std::string& b) {
    struct stat x {
    }, y{};
    return ::stat(a.c_str(), &x) == 0 && ::stat(b.c_str(), &y) == 0 && x.st_dev == y.st_dev &&
           x.st_ino == y.st_ino;
}

// Something of the table's name that is no file (a folder) would take the memo file but not the table.
bool nameTakenByNoFile(const std::string& table) {
    struct stat st {};
    return ::stat(table.c_str(), &st) == 0 && !S_ISREG(st.st_mode);
}

// Copies the source pair into the work folder; the source is file-locked meanwhile, so no
// half-written record is copied.
Result copySource(const PlanFiles& source, const WorkFolder& work, bool& withMemo) {
    Table from;
    Result r = from.open(source.table);
    if (r)
        r = from.lockFile();
    if (!r)
        return r;
    withMemo = !from.memoPath().empty();
    if (!(r = copyFile(from.path(), work.newDbf())))
        return r;
    if (withMemo)
        return copyFile(from.memoPath(), work.newFpt());
    return Result::ok();
}

}  // namespace

Result emptyEntries(const std::string& table) {
    Table t;
    Result r = t.open(table, OpenMode::Exclusive);
    if (!r)
        return r;
    if (t.fieldIndex("DATEN") >= 0) {
        for (r = t.first(); r && !t.eof(); r = t.next()) {
            t.setString("DATEN", "");
            if (!(r = t.writeRecord()))
                return r;
        }
        if (!r)
            return r;
    }
    return t.pack();
}

CopyResult copyPlanFiles(const PlanFiles& source, const PlanFiles& target, bool empty) {
    // The system's error code as a failed call left it: the reason the dialog names.
    const auto failed = [](Result r, int error = errno) { return CopyResult(std::move(r), error); };
    const std::string folder = fs::path(target.table).parent_path().string();
    // What killed copies left: their hand-over finished, their work folders removed.
    removeAbandonedWork(folder, fs::path(existing(target.table)).stem().string());
    if (Result r = finishSwapOfMissingTable(target.table); !r)
        return failed(r);
    const std::string table = existing(target.table);
    if (nameTakenByNoFile(table))
        return failed({Status::IoError, "Die Datei \"" + table + "\" ist keine Datei."}, EISDIR);
    // Held until the copy is in place: nobody has the old target open, nobody opens it meanwhile.
    Table held;
    const bool replacing = fileExists(table);
    if (replacing) {
        if (sameFile(existing(source.table), table))
            return failed(
                {Status::Invalid, "Die Datei \"" + table + "\" kann nicht auf sich selbst kopiert werden."},
                0);
        if (::faccessat(AT_FDCWD, table.c_str(), W_OK, AT_EACCESS) != 0)
            return failed({Status::IoError, "Die Datei \"" + table + "\" kann nicht beschrieben werden."});
        if (Result r = held.open(table, OpenMode::Exclusive); r.status() == Status::Busy)
            return failed(r, 0);
    }
    WorkFolder work(table);
    if (!work.made())
        return failed({Status::IoError, "Im Ordner \"" + folder + "\" kann nichts angelegt werden."},
                      work.error());
    bool withMemo = false;
    if (Result r = copySource(source, work, withMemo); !r)
        return failed(r, r.status() == Status::IoError ? errno : 0);
    if (empty)
        if (Result r = emptyEntries(work.newDbf()); !r)
            return failed(r);
    const FolderLock newTables(folder);
    if (!replacing && fileExists(table))  // made meanwhile by another instance
        return failed({Status::Busy, "Die Tabelle \"" + table + "\" wird gerade benutzt."}, 0);
    if (Result r = work.putInPlace(); !r)
        return failed(r);
    // A memo file of the old target stays beside a copy without one, unused: removed. One that
    // cannot be removed harms nobody, as no table of the copy points into it.
    if (!withMemo)
        (void)removeFile(target.memo);
    return CopyResult(Result::ok(), 0);
}

std::string copyRefusalText(const CopyResult& result) {
    switch (result.status()) {
    case Status::Ok: return {};
    case Status::Busy:
    case Status::Locked: return "Die Datei wird gerade benutzt.";
    case Status::Invalid: return "Quelle und Ziel sind dieselbe Datei.";
    case Status::NotFound: return "Die Quelldatei wurde nicht gefunden.";
    case Status::Corrupt:
        return "Die Quelldatei ist besch\xE4"
               "digt.";
    case Status::IoError:
    case Status::Replaced: break;
    }
    return result.systemError() ? systemErrorText(result.systemError()) + "." : result.message();
}

}  // namespace planorix
