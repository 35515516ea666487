#include "store/structure.h"

#include <filesystem>
#include <stdexcept>

#include "dbf/files.h"
#include "dbf/rebuildswap.h"
#include "base/kptools.h"
#include "base/numbers.h"
#include "base/win1252.h"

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
    std::string base() const
    {
        std::string path;
        check(fileInFolder(folder, name, "", path));
        return path;
    }
    std::string dbf() const { return base() + ".dbf"; }
    std::string fpt() const { return base() + ".fpt"; }
    std::string cdx() const { return base() + ".cdx"; }
    // The rebuild is written in a folder of its own: any name beside the table could be
    // another plan's. Backups that are not kept are made there too.
    std::string work() const { return rebuildswap::workFolder(existing(dbf())); }
    std::string bakDbf() const { return keepBackup ? base() + "_bak.dbf" : work() + "/bak.dbf"; }
    std::string bakFpt() const { return keepBackup ? base() + "_bak.fpt" : work() + "/bak.fpt"; }
    // Being written; renamed to the "new" names once complete.
    std::string tmpDbf() const { return work() + "/tmp.dbf"; }
    std::string newDbf() const { return rebuildswap::newDbf(existing(dbf())); }
    std::string newFpt() const { return rebuildswap::newFpt(existing(dbf())); }
};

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
    for (const std::string& bak : {files.bakDbf(), files.bakFpt()}) {
        const std::filesystem::path target(existing(bak));
        const std::string prefix = target.filename().string() + ".copy-";
        for (std::filesystem::directory_iterator it(target.parent_path(), ec), end; !ec && it != end;
             it.increment(ec))
            if (it->path().filename().string().starts_with(prefix))
                std::filesystem::remove(it->path(), ec);
    }
}

// Puts the complete new table in place of the old one: the memo file first, the table last.
void swapInNewTable(const TableFiles& files) {
    removeFile(files.cdx());
    check(rebuildswap::finish(existing(files.dbf())));
}

// Writes the new table in the work folder from the backup copies, then swaps it in. Its memo
// file starts as a copy of the old one, so that the old table still finds its memos there
// while the new memo file is in place and the new table not yet.
void rebuild(const TableFiles& files, const FieldList& layout) {
    Table backup;
    check(backup.open(files.bakDbf(), OpenMode::Exclusive));
    Table fresh;
    check(fresh.create(files.tmpDbf(), layout));
    const std::string memo = fresh.memoPath();
    if (!memo.empty() && fileExists(files.bakFpt())) {
        fresh.close();
        check(copyFile(files.bakFpt(), memo));
        check(fresh.open(files.tmpDbf(), OpenMode::Exclusive));
    }
    copyRecords(backup, fresh);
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
    const TableFiles files{folder, name, keepBackup};
    if (!fileExists(files.dbf())) {
        Table created;
        check(created.create(files.dbf(), layout));
        return true;
    }
    // Held exclusively until the new table is in place, so nobody works on the old file
    // meanwhile. The open itself finishes a swap that was interrupted.
    Table original;
    Result opened = original.open(files.dbf(), OpenMode::Exclusive);
    if (opened.status() == Status::Busy)
        return false;
    check(opened);
    // Whatever an interrupted rebuild left: the half-written table, copies that are not kept.
    removeInterruptedCopies(files);
    check(rebuildswap::finish(existing(files.dbf())));
    if (!structureDiffers(original.fields(), layout))
        return false;
    std::error_code ignored;  // a missing folder makes the copy fail with its message
    std::filesystem::create_directory(files.work(), ignored);
    check(copyFile(files.dbf(), files.bakDbf()));
    if (fileExists(files.fpt()))
        check(copyFile(files.fpt(), files.bakFpt()));
    rebuild(files, layout);
    return true;
}

void UPDATEDATABASES(const std::string& dbfFolder, const std::string& currentFolder) {
    MODIFYSTRUCTURES("Dateivorlage", currentFolder, false, kPlanLayout);
    MODIFYSTRUCTURES("Eintraege", dbfFolder, true, kEntryTypeLayout);
    MODIFYSTRUCTURES("Abteilungen", dbfFolder, true, kDepartmentLayout);
    MODIFYSTRUCTURES("Betriebsurlaub", dbfFolder, true, kCompanyHolidayLayout);
}

}  // namespace planorix
