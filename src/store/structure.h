#pragma once

#include <stdexcept>
#include <string>
#include <vector>

#include "dbf/table.h"
#include "store/schemas.h"

namespace planorix {

// A table that has to be created or rebuilt in a place this user may not write; the message
// names the file and why.
class NoWriteAccess : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// For the first of the files and folders that exists and may not be written by this user:
// "\"<path>\" kann nicht beschrieben werden: <reason>"; empty when all may be.
std::string writeRefusal(const std::vector<std::string>& paths);

// True when the stored field list differs from the layout: another count, or at some position
// another length or decimals, or a name / type letter that does not begin with the layout's.
bool structureDiffers(const FieldList& stored, const FieldList& layout);

// Creates the table `folder`/`name`.dbf from `layout` when it is missing (true), leaves it alone
// when its fields match (false) or when another open holds it (false), and rebuilds it otherwise
// (true): records kept by field name, deleted ones dropped, texts cut, plain type changes
// converted, the .cdx removed, backups name_bak.dbf / name_bak.fpt kept when `keepBackup`.
// The fields are compared through a shared open; the table is opened exclusively only when a
// rebuild is due or an interrupted one left something behind. The new table is written in a
// hidden work folder of its own beside the old one and handed over only when complete; an
// interrupted hand-over is finished by the next open or call. A table to be created or
// rebuilt where this user may not write throws NoWriteAccess; a `name` that is not a plain
// file name (checkPlainName) and other failures throw std::runtime_error.
bool MODIFYSTRUCTURES(const std::string& name, const std::string& folder, bool keepBackup,
                      const FieldList& layout);

// The start-up upgrade: the plan template in `currentFolder`, then Eintraege, Abteilungen and
// Betriebsurlaub in `dbfFolder` (AppData:cDbfOrdner), whose backups stay. Work that killed
// processes left in both folders goes first. Tables this user may not write are left as they
// are; the result names the first of them and why (empty when there was none).
std::string UPDATEDATABASES(const std::string& dbfFolder, const std::string& currentFolder = ".");

}  // namespace planorix
