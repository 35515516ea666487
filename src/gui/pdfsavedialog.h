#pragma once

class QFileDialog;
class QString;
class QWidget;

namespace planorix {

// The save dialog of "PDF exportieren", suggesting the path `suggested`: Qt's own dialog rather
// than the desktop's, so that it shows dates and sizes in German whatever the system's locale,
// in a detail view whose columns show their whole texts.
QFileDialog* newPdfSaveDialog(QWidget* parent, const QString& suggested);

}  // namespace planorix
