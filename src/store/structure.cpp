#include "store/structure.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <stdexcept>
#include <utility>
#include <vector>

#include "base/files.h"
#include "dbf/fileswap.h"
#include "base/kptools.h"
#include "base/numbers.h"
#include "base/win1252.h"
#include "base/messagetext.h"
#include "store/workfolder.h"

namespace planorix {

namespace {

void check(const Result& r) {
    if (!r)
        throw std::runtime_error(r.message());
}

// An existing file under its own spelling, else the name as given.
std::string existing(const std::string& path) { return findFileCaseInsensitive(path).value_or(path); }

// The file names of one table and of its rebuild.
struct TableFiles {
    std::string folder;
    std::string name;
    bool keepBackup = false;
    std::string base() const {
        std::string path;
        check(fileInFolder(folder, name, "", path));
        return path;
    }
    std::string dbf() const { return base() + ".dbf"; }
    std::string fpt() const { return base() + ".fpt"; }
    std::string cdx() const { return base() + ".cdx"; }
    std::string stem() const { return std::filesystem::path(existing(dbf())).stem().string(); }
    std::string bakDbf(const WorkFolder& work) const {
        return keepBackup ? base() + "_bak.dbf" : work.file("bak.dbf");
    }
    std::string bakFpt(const WorkFolder& work) const {
        return keepBackup ? base() + "_bak.fpt" : work.file("bak.fpt");
    }
};

// Every write of the upgrade needs the table itself and its folder (for the work folder).
void checkWriteAccess(const TableFiles& files) {
    if (std::string refused = writeRefusal({existing(files.dbf()), files.folder}); !refused.empty())
        throw NoWriteAccess(refused);
}

// Leftovers of an interrupted rebuild or copy of this table.
bool leftovers(const TableFiles& files) {
    std::error_code ec;
    const std::string prefix = "." + files.stem() + ".";
    for (std::filesystem::directory_iterator it(files.folder, ec), end; !ec && it != end; it.increment(ec))
        if (it->path().filename().string().starts_with(prefix))
            return true;
    return false;
}

bool isPlainNumber(std::string_view text) {
    std::size_t i = (!text.empty() && (text[0] == '-' || text[0] == '+')) ? 1 : 0;
    bool digits = false;
    bool point = false;
    for (; i < text.size(); ++i) {
        if (text[i] >= '0' && text[i] <= '9')
            digits = true;
        else if (text[i] == '.' && !point)
            point = true;
        else
            return false;
    }
    return digits;
}

Date textToDate(const std::string& text) {
    if (text.size() == 8 && isPlainNumber(text))
        return Date::fromYmd(text);
    return Date::fromText(text);
}

char valueKind(char type) { return type == 'M' ? 'C' : type; }

// A value of a field whose type changed: digits to a number, a number to its text, a date text
// to a date; anything else becomes the empty value.
Value convertValue(const Value& value, const FieldDef& from, const FieldDef& to) {
    if (valueKind(from.type) == valueKind(to.type) || std::holds_alternative<std::monostate>(value))
        return value;
    if (const auto* text = std::get_if<std::string>(&value)) {
        const std::string trimmed = TRM(*text);
        if (to.type == 'N' && isPlainNumber(trimmed))
            return readNumber(trimmed);
        if (to.type == 'D') {
            const Date d = textToDate(trimmed);
            if (!d.empty())
                return d;
        }
    } else if (const auto* number = std::get_if<double>(&value)) {
        if (valueKind(to.type) == 'C')
            return STG(*number, from.length, from.decimals);
    }
    return std::monostate{};
}

// Appends every record of `from` that is not marked deleted, in record order.
void copyRecords(Table& from, Table& to) {
    from.setHideDeleted(false);
    const long count = from.recordCount();
    for (long n = 1; n <= count; ++n) {
        check(from.goTo(n));
        if (from.isDeleted())
            continue;
        to.beginAppend();
        for (int i = 0; i < to.fieldCount(); ++i) {
            const FieldDef& target = to.fields()[static_cast<std::size_t>(i)];
            const int j = from.fieldIndex(target.name);
            if (j < 0)
                continue;
            const Value value = from.value(j);
            if (from.damaged())
                throw std::runtime_error(from.lastError().message());
            to.setValue(i, convertValue(value, from.fields()[static_cast<std::size_t>(j)], target));
        }
        check(to.writeRecord());
    }
}

// Copies a kept backup leaves behind when interrupted ("<name>_bak.dbf.copy-XXXXXX").
void removeInterruptedCopies(const TableFiles& files) {
    if (!files.keepBackup)
        return;
    std::error_code ec;
    for (const std::string& bak : {files.base() + "_bak.dbf", files.base() + "_bak.fpt"}) {
        const std::filesystem::path target(existing(bak));
        const std::string prefix = target.filename().string() + ".copy-";
        for (std::filesystem::directory_iterator it(target.parent_path(), ec), end; !ec && it != end;
             it.increment(ec))
            if (it->path().filename().string().starts_with(prefix))
                std::filesystem::remove(it->path(), ec);
    }
}

void checkMade(const WorkFolder& work, const TableFiles& files) {
    if (!work.made())
        throw std::runtime_error("Neben " + quotedPath(files.dbf()) +
                                 " kann nichts angelegt werden: " + systemErrorText(work.error()) + ".");
}

// A missing table is made in a work folder of its own and handed over from there; two
// instances creating it at once leave one of the two.
void createTable(const TableFiles& files, const FieldList& layout) {
    WorkFolder work(existing(files.dbf()));
    checkMade(work, files);
    Table created;
    check(created.create(work.newDbf(), layout));
    created.close();
    const FolderLock newTables(files.folder);
    if (!fileExists(files.dbf()))
        check(work.putInPlace());
}

// Writes the new table in the work folder from the backup copies, then hands it over. Its
// memo file starts as a copy of the old one, so that the old table still finds its memos
// there while the new memo file is in place and the new table not yet.
void rebuild(const TableFiles& files, WorkFolder& work, const FieldList& layout) {
    Table backup;
    check(backup.open(files.bakDbf(work), OpenMode::Exclusive));
    Table fresh;
    check(fresh.create(work.newDbf(), layout));
    const std::string memo = fresh.memoPath();
    if (!memo.empty() && fileExists(files.bakFpt(work))) {
        fresh.close();
        check(copyFile(files.bakFpt(work), memo));
        check(fresh.open(work.newDbf(), OpenMode::Exclusive));
    }
    copyRecords(backup, fresh);
    fresh.close();
    backup.close();
    check(removeFile(files.cdx()));  // an index left beside the new table would mislead xBase tools
    check(work.putInPlace());
}

}  // namespace

std::string writeRefusal(const std::vector<std::string>& paths) {
    for (const std::string& path : paths) {
        const char* name = path.empty() ? "." : path.c_str();
        if (::faccessat(AT_FDCWD, name, W_OK, AT_EACCESS) == 0 || errno == ENOENT)
            continue;
        const int error = errno;
        std::error_code ec;  // a relative path is shown as the folder it names
        const std::string shown = std::filesystem::absolute(name, ec).lexically_normal().string();
        return quotedPath(ec ? path : shown) + " kann nicht beschrieben werden: " + systemErrorText(error) +
               ".";
    }
    return {};
}

bool structureDiffers(const FieldList& stored, const FieldList& layout) {
    if (stored.empty())
        return false;
    if (stored.size() != layout.size())
        return true;
    for (std::size_t i = 0; i < stored.size(); ++i) {
        const FieldDef& s = stored[i];
        const FieldDef& l = layout[i];
        if (!beginsWith(s.name, l.name) || s.type != l.type || s.length != l.length ||
            s.decimals != l.decimals)
            return true;
    }
    return false;
}

bool MODIFYSTRUCTURES(const std::string& name, const std::string& folder, bool keepBackup,
                      const FieldList& layout) {
    const TableFiles files{folder, name, keepBackup};
    check(finishSwapOfMissingTable(files.dbf()));
    if (!fileExists(files.dbf())) {
        checkWriteAccess(files);
        createTable(files, layout);
        return true;
    }
    // The fields are compared through a shared open: readers may start while others work.
    Table original;
    Result opened = original.open(files.dbf(), OpenMode::Shared);
    if (opened.status() == Status::Busy)
        return false;
    check(opened);
    const bool due = structureDiffers(original.fields(), layout);
    original.close();
    if (!due && !leftovers(files))
        return false;
    if (!due && ::faccessat(AT_FDCWD, folder.c_str(), W_OK, AT_EACCESS) != 0)
        return false;  // leftovers wait for a user who may remove them
    checkWriteAccess(files);
    // Held exclusively until the new table is in place, so nobody works on the old file
    // meanwhile. The open itself finishes a swap that was interrupted.
    opened = original.open(files.dbf(), OpenMode::Exclusive);
    if (opened.status() == Status::Busy)
        return false;
    check(opened);
    // Whatever an interrupted rebuild left: the half-written table, copies that are not kept.
    removeAbandonedWork(folder, files.stem());
    removeInterruptedCopies(files);
    check(fileswap::finish(existing(files.dbf())));
    if (!structureDiffers(original.fields(), layout))
        return false;
    WorkFolder work(existing(files.dbf()));
    checkMade(work, files);
    check(copyFile(files.dbf(), files.bakDbf(work)));
    if (fileExists(files.fpt()))
        check(copyFile(files.fpt(), files.bakFpt(work)));
    rebuild(files, work, layout);
    return true;
}

std::string UPDATEDATABASES(const std::string& dbfFolder, const std::string& currentFolder) {
    removeAbandonedWork(currentFolder);
    removeAbandonedWork(dbfFolder);
    const std::pair<const char*, const FieldList*> masters[] = {{"Eintraege", &kEntryTypeLayout},
                                                                {"Abteilungen", &kDepartmentLayout},
                                                                {"Betriebsurlaub", &kCompanyHolidayLayout}};
    std::string refused;
    try {
        MODIFYSTRUCTURES("Dateivorlage", currentFolder, false, kPlanLayout);
    } catch (const NoWriteAccess& e) {
        refused = e.what();
    }
    for (const auto& [name, layout] : masters) {
        try {
            MODIFYSTRUCTURES(name, dbfFolder, true, *layout);
        } catch (const NoWriteAccess& e) {
            if (refused.empty())
                refused = e.what();
        }
    }
    return refused;
}

}  // namespace planorix
