/*
 * Builds Qt's own save dialog for PDF files, with a detail list that shows file sizes and
 * modification times in German formats. A proxy model sits between the dialog's file-system model
 * and its view. It rewrites only the display text of the size and date columns and passes every
 * other role and column through. The factory installs that proxy, then widens the list's columns
 * and the window.
 */
#include "gui/pdfsavedialog.h"

#include <QFileDialog>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QIdentityProxyModel>
#include <QTreeView>

namespace planorix {
namespace {

// Qt's file list shows sizes and dates in the system's locale ("16 Dec 2026" under C.UTF-8).
class GermanFileColumns : public QIdentityProxyModel {
public:
    using QIdentityProxyModel::QIdentityProxyModel;

    // Folders get an empty size cell. Files get the German locale's formatted data size, and dates
    // read as day.month.year with a 24-hour time.
    QVariant data(const QModelIndex& index, int role) const override {
        const auto* files = qobject_cast<const QFileSystemModel*>(sourceModel());
        // Any source model that is not a QFileSystemModel, any role but display and any other
        // column fall back to the plain proxied data.
        if (role != Qt::DisplayRole || !files || (index.column() != kSize && index.column() != kDate))
            return QIdentityProxyModel::data(index, role);
        const QModelIndex source = mapToSource(index);
        if (index.column() == kDate)
            return german_.toString(files->lastModified(source), QStringLiteral("dd.MM.yyyy HH:mm"));
        return files->isDir(source) ? QString() : german_.formattedDataSize(files->size(source));
    }

private:
    // Column positions as QFileSystemModel orders them: name 0, size 1, type 2, date modified 3.
    static constexpr int kSize = 1, kDate = 3;
    const QLocale german_{QLocale::German, QLocale::Germany};
};

}  // namespace

QFileDialog* newPdfSaveDialog(QWidget* parent, const QString& suggested) {
    auto* dialog = new QFileDialog(parent, QStringLiteral("PDF exportieren"), suggested,
                                   QStringLiteral("PDF-Dateien (*.pdf)"));
    // A proxy model and the locale only reach Qt's own dialog; a native one would not use them.
    dialog->setOption(QFileDialog::DontUseNativeDialog);
    dialog->setAcceptMode(QFileDialog::AcceptSave);
    dialog->setLocale(QLocale(QLocale::German, QLocale::Germany));
    dialog->setProxyModel(new GermanFileColumns(dialog));
    dialog->setViewMode(QFileDialog::Detail);
    dialog->selectFile(suggested);
    // The detail list is found by its Qt-internal object name; if it is not found, Qt's default
    // column widths stay.
    if (auto* list = dialog->findChild<QTreeView*>(QStringLiteral("treeView"))) {
        QHeaderView* header = list->header();
        for (int column = 1; column < header->count(); ++column)
            header->setSectionResizeMode(column, QHeaderView::ResizeToContents);
        // The name column gets the width of forty 'n' characters in the list's font.
        header->resizeSection(0, list->fontMetrics().horizontalAdvance(QString(40, QLatin1Char('n'))));
    }
    dialog->resize(dialog->sizeHint().expandedTo(QSize(800, 500)));
    return dialog;
}

}  // namespace planorix
