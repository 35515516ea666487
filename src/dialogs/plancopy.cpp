#include "dialogs/plancopy.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <cstdlib>
#include <filesystem>

#include "dbf/files.h"
#include "dbf/table.h"

namespace planorix {

namespace fs = std::filesystem;

namespace {

std::string existing(const std::string& path) { return findFileCaseInsensitive(path).value_or(path); }

bool sameFile(const std::string& a, const std::string& b) {
    struct stat x {}, y {};
    return ::stat(a.c_str(), &x) == 0 && ::stat(b.c_str(), &y) == 0 && x.st_dev == y.st_dev &&
           x.st_ino == y.st_ino;
}

Result failure(const std::string& what, const std::string& path) {
    return {Status::IoError, what + " \"" + path + "\": " + std::string(std::strerror(errno))};
}

// A hidden folder beside the target, removed with what is left in it.
class WorkFolder {
public:
    explicit WorkFolder(const PlanFiles& target) {
        std::string pattern =
            (fs::path(target.table).parent_path() / ("." + target.name + ".copy-XXXXXX")).string();
        if (::mkdtemp(pattern.data()))
            path_ = pattern;
    }
    ~WorkFolder() {
        std::error_code ignored;
        if (!path_.empty())
            fs::remove_all(path_, ignored);
    }
    WorkFolder(const WorkFolder&) = delete;
    WorkFolder& operator=(const WorkFolder&) = delete;
    bool made() const { return !path_.empty(); }
    std::string file(const char* name) const { return (fs::path(path_) / name).string(); }

private:
    std::string path_;
};

// Puts the copy in place: the memo file first, the table last. Should the table's rename fail,
// the target's memo file is put back, so the target stays the old plan.
Result swapIn(const WorkFolder& work, bool withMemo, const std::string& table,
              const std::string& memo) {
    const std::string oldMemo = work.file("old.fpt");
    const bool hadMemo = ::link(memo.c_str(), oldMemo.c_str()) == 0;
    if (withMemo ? ::rename(work.file("plan.fpt").c_str(), memo.c_str()) != 0
                 : hadMemo && ::unlink(memo.c_str()) != 0)
        return failure("Anlegen von", memo);
    if (::rename(work.file("plan.dbf").c_str(), table.c_str()) == 0)
        return Result::ok();
    Result failed = failure("Anlegen von", table);
    if (hadMemo)
        ::rename(oldMemo.c_str(), memo.c_str());
    else
        ::unlink(memo.c_str());
    return failed;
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

Result copyPlanFiles(const PlanFiles& source, const PlanFiles& target, bool empty) {
    const std::string table = existing(target.table);
    const std::string memo = existing(target.memo);
    // Held until the copy is in place: nobody has the old target open, nobody opens it meanwhile.
    Table held;
    if (fileExists(table)) {
        if (sameFile(existing(source.table), table))
            return {Status::Invalid, "Die Datei \"" + table + "\" kann nicht auf sich selbst kopiert werden."};
        if (Result r = held.open(table, OpenMode::Exclusive); r.status() == Status::Busy)
            return r;
    }
    Table from;
    Result r = from.open(source.table);
    if (r)
        r = from.lockFile();
    if (!r)
        return r;
    const WorkFolder work(target);
    if (!work.made())
        return failure("Anlegen eines Arbeitsordners zu", table);
    const bool withMemo = !from.memoPath().empty();
    if (!(r = copyFile(from.path(), work.file("plan.dbf"))) ||
        (withMemo && !(r = copyFile(from.memoPath(), work.file("plan.fpt")))))
        return r;
    from.close();
    if (empty && !(r = emptyEntries(work.file("plan.dbf"))))
        return r;
    return swapIn(work, withMemo, table, memo);
}

}  // namespace planorix
