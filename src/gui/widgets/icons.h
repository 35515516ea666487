#pragma once

#include <QIcon>
#include <QString>
#include <QStringList>

namespace planorix {

// The program's own images, drawn in code (32 x 32). Names are the bitmap
// resource names of the window: "32PageAdd", "32PageFind", "UserAdd",
// "UserDelete", "UserEdit", "32Print", "Settings", "32Exit", the navigation
// arrows "32Previous" and "32Next", the search field's "checkno3", and the
// list toolbars' "RecordAppend", "RecordInsert", "RecordDelete", "properties"
// and "printer_1".
// An unknown name throws std::invalid_argument (a typo in the caller).
QIcon icon(const QString& name);
QStringList iconNames();

// The window and application icon.
QIcon applicationIcon();

}  // namespace planorix
