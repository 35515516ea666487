#pragma once

#include <string>

#include "dbf/table.h"
#include "store/schemas.h"

namespace planorix {

// True when the stored field list differs from the layout: another count, or at some position
// another length or decimals, or a name / type letter that does not begin with the layout's.
bool structureDiffers(const FieldList& stored, const FieldList& layout);

// Creates the table `folder`/`name`.dbf from `layout` when it is missing (true), leaves it alone
// when its fields match (false) or when another open holds it (false), and rebuilds it otherwise
// (true): records kept by field name, deleted ones dropped, texts cut, plain type changes
// converted, the .cdx removed, backups name_bak.dbf / name_bak.fpt kept when `keepBackup`.
// The new table is written in a hidden work folder beside the old one and renamed into place
// only when complete; an interrupted rebuild is finished by the next open or call. A `name`
// that is not a plain file name (checkPlainName) and other failures throw std::runtime_error.
bool MODIFYSTRUCTURES(const std::string& name, const std::string& folder, bool keepBackup,
                      const FieldList& layout);

// The start-up upgrade: the plan template in `currentFolder`, then Eintraege, Abteilungen and
// Betriebsurlaub in `dbfFolder` (AppData:cDbfOrdner), whose backups stay.
void UPDATEDATABASES(const std::string& dbfFolder, const std::string& currentFolder = ".");

}  // namespace planorix
