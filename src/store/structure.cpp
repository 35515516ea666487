#include "store/structure.h"

#include <filesystem>
#include <stdexcept>

#include "dbf/files.h"
#include "base/kptools.h"
#include "base/numbers.h"
#include "base/win1252.h"

namespace planorix {

namespace {

void check(const Result& r) {
    if (!r)
        throw std::runtime_error(r.message());
}

// The file names of one table and of its rebuild.
struct TableFiles {
    std::string folder;
    std::string name;
    std::string base() const { return (std::filesystem::path(folder) / name).string(); }
    std::string dbf() const { return base() + ".dbf"; }
    std::string fpt() const { return base() + ".fpt"; }
    std::string cdx() const { return base() + ".cdx"; }
    std::string bakDbf() const { return base() + "_bak.dbf"; }
    std::string bakFpt() const { return base() + "_bak.fpt"; }
    // The rebuild is written in a folder of its own: any name beside the table could be
    // another plan's.
    std::string work() const {
        return (std::filesystem::path(folder) / ("." + name + ".rebuild")).string();
    }
    // Being written; renamed to the "new" names once complete.
    std::string tmpDbf() const { return work() + "/tmp.dbf"; }
    std::string tmpFpt() const { return work() + "/tmp.fpt"; }
    std::string newDbf() const { return work() + "/new.dbf"; }
    std::string newFpt() const { return work() + "/new.fpt"; }
};

// An existing file under its own spelling, else the name as given.
std::string existing(const std::string& path) { return findFileCaseInsensitive(path).value_or(path); }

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

void removeWorkFolder(const TableFiles& files) {
    std::error_code ignored;
    std::filesystem::remove(files.work(), ignored);
}

// Puts a complete "new" table in place of the old one: the memo file first, the table last,
// so that a "new.dbf" still present means the swap has to be finished.
void swapInNewTable(const TableFiles& files) {
    removeFile(files.cdx());
    if (fileExists(files.newFpt()))
        check(renameFile(existing(files.newFpt()), existing(files.fpt())));
    check(renameFile(existing(files.newDbf()), existing(files.dbf())));
    removeWorkFolder(files);
}

// Finishes a rebuild that was interrupted while swapping, or drops a half-written one.
void finishInterruptedRebuild(const TableFiles& files) {
    removeFile(files.tmpDbf());
    removeFile(files.tmpFpt());
    if (fileExists(files.newDbf())) {
        swapInNewTable(files);
    } else {
        removeFile(files.newFpt());
        removeWorkFolder(files);
    }
}

// Writes the new table beside the old one from the backup copies, then swaps it in.
void rebuild(const TableFiles& files, const FieldList& layout) {
    Table backup;
    check(backup.open(files.bakDbf(), OpenMode::Exclusive));
    std::error_code ignored;  // a missing folder makes the create fail with its message
    std::filesystem::create_directory(files.work(), ignored);
    Table fresh;
    check(fresh.create(files.tmpDbf(), layout));
    copyRecords(backup, fresh);
    const std::string memo = fresh.memoPath();
    fresh.close();
    backup.close();
    if (!memo.empty())
        check(renameFile(memo, files.newFpt()));
    check(renameFile(files.tmpDbf(), files.newDbf()));
    swapInNewTable(files);
}

}  // namespace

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
    const TableFiles files{folder, name};
    if (!fileExists(files.dbf())) {
        Table created;
        check(created.create(files.dbf(), layout));
        return true;
    }
    // Held exclusively until the new table is in place, so nobody works on the old file meanwhile.
    Table original;
    Result opened = original.open(files.dbf(), OpenMode::Exclusive);
    if (opened.status() == Status::Busy)
        return false;
    std::error_code ec;
    if (std::filesystem::exists(files.work(), ec)) {
        finishInterruptedRebuild(files);
        original.close();
        opened = original.open(files.dbf(), OpenMode::Exclusive);
        if (opened.status() == Status::Busy)
            return false;
    }
    check(opened);
    if (!structureDiffers(original.fields(), layout))
        return false;
    const bool hadMemo = fileExists(files.fpt());
    check(copyFile(files.dbf(), files.bakDbf()));
    if (hadMemo)
        check(copyFile(files.fpt(), files.bakFpt()));
    rebuild(files, layout);
    original.close();
    if (!keepBackup) {
        removeFile(files.bakDbf());
        if (hadMemo)
            removeFile(files.bakFpt());
    }
    return true;
}

void UPDATEDATABASES(const std::string& dbfFolder, const std::string& currentFolder) {
    MODIFYSTRUCTURES("Dateivorlage", currentFolder, false, kPlanLayout);
    MODIFYSTRUCTURES("Eintraege", dbfFolder, true, kEntryTypeLayout);
    MODIFYSTRUCTURES("Abteilungen", dbfFolder, true, kDepartmentLayout);
    MODIFYSTRUCTURES("Betriebsurlaub", dbfFolder, true, kCompanyHolidayLayout);
}

}  // namespace planorix
