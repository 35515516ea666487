/*
 * Packs a set of tables in a modal window that starts its work only after being shown and then
 * closes itself. showEvent schedules FormShow once through a zero-delay timer. FormShow asks
 * whether to pack, packs each table while advancing the bar, calls done and reports success.
 * started_ limits the work to one run, and finished_ lets closeEvent refuse every close until the
 * work has ended.
 */
#include "dialogs/reorgadialog.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QProgressBar>
#include <QTimer>
#include <QVBoxLayout>
#include <optional>

#include "dbf/dataset.h"
#include "gui/application.h"
#include "gui/messagebox.h"
#include "gui/qtext.h"
#include "gui/screenplace.h"

namespace planorix {

namespace {

const char* const kWaitText = "Die Datenbanken werden reorganisiert, bitte warten...";
const char* const kPackText =
    "Als gel\xF6scht markierten Datens\xE4tze werden endg\xFCltig gel\xF6scht, bitte warten...";

}  // namespace

TFormReorga::TFormReorga(std::vector<DataSet*> tables, QWidget* parent)
    : QDialog(parent), tables_(std::move(tables)) {
    CreateForm();
    centreWhenShown(*this);
}

void TFormReorga::CreateForm() {
    setWindowTitle(toQt("Reorganisation"));
    // A tool window without system menu or close box.
    setWindowFlags(Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    auto* layout = new QVBoxLayout(this);
    oLabelInfo = new QLabel(toQt(kWaitText), this);
    // Wide enough for the longer of the two texts the label shows.
    const int text = oLabelInfo->fontMetrics().horizontalAdvance(toQt(kPackText));
    const QMargins margins = layout->contentsMargins();
    // The width never drops below 420 pixels; the 8 extra pixels leave room beyond the measured
    // text and the layout margins.
    setFixedSize(std::max(420, text + margins.left() + margins.right() + 8), 80);
    oProgressBar1 = new QProgressBar(this);
    oProgressBar1->setAccessibleName(toQt("Fortschritt"));
    oProgressBar1->setTextVisible(false);
    oProgressBar1->setValue(0);
    layout->addWidget(oLabelInfo);
    layout->addWidget(oProgressBar1);
}

void TFormReorga::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (started_)
        return;
    started_ = true;
    QTimer::singleShot(0, this, &TFormReorga::FormShow);  // once the window is painted
}

void TFormReorga::FormShow() {
    // When lShowMsg is false the question is not asked and pack stays false, so no table is
    // packed.
    const bool pack = lShowMsg && askYesNo(toQt("Sollen die als gel\xF6scht markierten Datens\xE4tze "
                                                "endg\xFCltig gel\xF6scht werden?"),
                                           toQt("Bitte w\xE4hlen"));
    bool allPacked = pack;
    if (pack) {
        oLabelInfo->setText(toQt(kPackText));
        std::optional<BusyCursor> busy(std::in_place);
        oProgressBar1->setMaximum(int(tables_.size()));
        oProgressBar1->setValue(0);
        for (DataSet* table : tables_) {
            // The bar rises before each table is packed, so with three tables it reads 1, 2 and 3
            // and ends full.
            oProgressBar1->setValue(oProgressBar1->value() + 1);
            progressSeen.push_back(oProgressBar1->value());
            // pack() is evaluated before the &&, so every table is packed even after one fails,
            // and a single failure still leaves allPacked false.
            allPacked = table->pack() && allPacked;
        }
        oLabelInfo->setText(toQt(kWaitText));
        busy.reset();
        QApplication::processEvents();
    }
    finished_ = true;
    done(0);
    // The success box follows done(0), so it appears once this window is gone, and only when
    // packing was chosen and every table succeeded.
    if (allPacked)
        infoBox(toQt("Die Daten wurden erfolgreich reorganisiert."), toQt("Information"));
}

void TFormReorga::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape)
        return;  // the window closes only by itself
    QDialog::keyPressEvent(event);
}

void TFormReorga::closeEvent(QCloseEvent* event) {
    if (!finished_)
        event->ignore();
    else
        QDialog::closeEvent(event);
}

}  // namespace planorix
