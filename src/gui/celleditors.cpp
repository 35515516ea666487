/*
 * Converts between stored field values and Qt cell values and supplies the per-column editors for
 * data grids. CellFormat factories describe a column's kind, bounds and alignment.
 * CellEditorDelegate keeps one format per column, creates a CellEditor for each edit, loads it
 * from the model's edit role and writes its value back. CellEditor wraps one control chosen by
 * kind and re-sends navigation keys and focus loss to itself, where the view's delegate sees them.
 */
#include "gui/celleditors.h"

#include <QAbstractItemModel>
#include <QAbstractItemView>
#include <QCoreApplication>
#include <QColorDialog>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QSpinBox>
#include <QToolButton>
#include <algorithm>
#include <cmath>

#include "base/picture.h"
#include "gui/colors.h"
#include "gui/numberfield.h"
#include "gui/qtext.h"
#include "gui/textvalidator.h"

namespace planorix {

namespace {

// Upper bound of a colour number, used for the spin box range and for the clamp in setValue.
constexpr long kMaxColour = 0xFFFFFF;

const QString kDateMask = QStringLiteral("99.99.9999");

// A masked date field shows its separators even when nothing is typed, so a text without any digit
// counts as empty.
bool blankDateInput(const QString& text) {
    for (QChar c : text)
        if (c.isDigit())
            return false;
    return true;
}

}  // namespace

long chooseColourNumber(QWidget* parent, long current) {
    QColorDialog dialog(toQColor(current), parent);
    dialog.setWindowTitle(QStringLiteral("Farbe"));
    // Any result other than Accepted returns the colour passed in, so callers can compare against
    // it to see whether anything changed.
    if (dialog.exec() != QDialog::Accepted)
        return current;
    return toColourNumber(dialog.selectedColor());
}

CellFormat CellFormat::text(int width) {
    CellFormat f;
    f.width = width;
    return f;
}

CellFormat CellFormat::picture(std::string_view picture) {
    CellFormat f;
    f.kind = CellKind::Number;
    f.alignment = Qt::AlignRight | Qt::AlignVCenter;
    const Picture p = parsePicture(picture);
    f.decimalComma = p.swapMarks;
    f.decimals = p.decimals;
    // Largest value the picture can show: with 3 integer places and 2 decimals it is 1000 - 0.01 =
    // 999.99, and with no decimals it is 10^3 - 1 = 999.
    f.maximum = std::pow(10.0, p.integerPlaces) - std::pow(10.0, -p.decimals);
    return f;
}

CellFormat CellFormat::range(int minimum, int maximum) {
    CellFormat f;
    f.kind = CellKind::Number;
    f.alignment = Qt::AlignRight | Qt::AlignVCenter;
    f.minimum = minimum;
    f.maximum = maximum;
    return f;
}

CellFormat CellFormat::colour() {
    CellFormat f;
    f.kind = CellKind::Colour;
    f.alignment = Qt::AlignRight | Qt::AlignVCenter;
    return f;
}

CellFormat CellFormat::logical() {
    CellFormat f;
    f.kind = CellKind::Logical;
    f.alignment = Qt::AlignCenter;
    return f;
}

CellFormat CellFormat::date() {
    CellFormat f;
    f.kind = CellKind::Date;
    return f;
}

// Number cells show exactly format.decimals places, in the locale that pictureLocale picks for
// decimalComma; an invalid date shows as empty text.
QString cellDisplayText(const CellFormat& format, const QVariant& value) {
    switch (format.kind) {
    case CellKind::Text: return value.toString();
    case CellKind::Number:
        return pictureLocale(format.decimalComma).toString(value.toDouble(), 'f', format.decimals);
    case CellKind::Colour: return QString::number(value.toLongLong());
    case CellKind::Logical: return value.toBool() ? QStringLiteral("Ja") : QStringLiteral("Nein");
    case CellKind::Date: {
        const QDate d = value.toDate();
        return d.isValid() ? d.toString(QStringLiteral("dd.MM.yyyy")) : QString();
    }
    }
    return {};
}

QVariant emptyCellValue(CellKind kind) {
    switch (kind) {
    case CellKind::Text: return QString();
    case CellKind::Number: return 0.0;
    case CellKind::Colour: return qlonglong(0);
    case CellKind::Logical: return false;
    case CellKind::Date: return QDate();
    }
    return {};
}

QDate toQDate(Date date) { return date.empty() ? QDate() : QDate(date.year(), date.month(), date.day()); }

Date fromQDate(QDate date) { return date.isValid() ? Date(date.year(), date.month(), date.day()) : Date(); }

// A Value of the wrong alternative for the kind yields emptyCellValue, so a text in a Number
// column becomes 0.0. Doubles serve both Number and Colour, and Colour rounds, so 255.6 becomes
// 256.
QVariant toCellValue(const Value& value, CellKind kind) {
    if (const auto* text = std::get_if<std::string>(&value); text && kind == CellKind::Text)
        return toQt(*text);
    if (const auto* number = std::get_if<double>(&value)) {
        if (kind == CellKind::Number)
            return *number;
        if (kind == CellKind::Colour)
            return qlonglong(std::llround(*number));
    }
    if (const auto* flag = std::get_if<bool>(&value); flag && kind == CellKind::Logical)
        return *flag;
    if (const auto* date = std::get_if<Date>(&value); date && kind == CellKind::Date)
        return toQDate(*date);
    return emptyCellValue(kind);
}

Value fromCellValue(const QVariant& value, CellKind kind) {
    switch (kind) {
    case CellKind::Text: return fromQt(value.toString());
    case CellKind::Number: return value.toDouble();
    // Colour numbers are stored back as doubles, the same alternative that toCellValue reads them
    // from.
    case CellKind::Colour: return double(value.toLongLong());
    case CellKind::Logical: return value.toBool();
    case CellKind::Date: return fromQDate(value.toDate());
    }
    return {};
}

CellEditor::CellEditor(const CellFormat& format, QWidget* parent) : QWidget(parent), format_(format) {
    setAutoFillBackground(true);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    // control_ must exist before the event filter and the focus proxy are set on it; focus given
    // to the editor passes on to control_.
    control_ = makeControl();
    control_->setAccessibleName(format_.kind == CellKind::Colour ? QStringLiteral("Farbnummer")
                                                                 : QStringLiteral("Zellwert"));
    layout->addWidget(control_, 1);
    control_->installEventFilter(this);
    setFocusProxy(control_);
    if (format_.kind == CellKind::Colour) {
        auto* button = new QToolButton(this);
        button->setText(toQt("\x85"));
        button->setToolTip(toQt("Farbe w\xE4hlen"));
        button->setAccessibleName(toQt("Farbe w\xE4hlen"));
        // The button takes no focus, so clicking it leaves the focus in the number field.
        button->setFocusPolicy(Qt::NoFocus);
        connect(button, &QToolButton::clicked, this, &CellEditor::chooseColour);
        layout->addWidget(button);
    }
}

QWidget* CellEditor::makeControl() {
    switch (format_.kind) {
    case CellKind::Text: {
        auto* edit = new QLineEdit(this);
        auto* validator = new Win1252Validator(format_.width, edit);
        // The column width and the refused characters from the format limit what can be typed.
        validator->setRefused(format_.refused);
        edit->setValidator(validator);
        connect(edit, &QLineEdit::textEdited, this, &CellEditor::edited);
        return edit;
    }
    case CellKind::Number: {
        auto* spin = new NumberField(format_.decimalComma, this);
        spin->setDecimals(format_.decimals);
        spin->setRange(format_.minimum, format_.maximum);
        spin->setButtonSymbols(QAbstractSpinBox::NoButtons);
        spin->setAlignment(format_.alignment);
        connect(spin, &QDoubleSpinBox::valueChanged, this, &CellEditor::edited);
        return spin;
    }
    case CellKind::Colour: {
        auto* spin = new QSpinBox(this);
        spin->setRange(0, int(kMaxColour));
        spin->setButtonSymbols(QAbstractSpinBox::NoButtons);
        spin->setAlignment(format_.alignment);
        connect(spin, &QSpinBox::valueChanged, this, &CellEditor::edited);
        return spin;
    }
    case CellKind::Logical: {
        auto* box = new QComboBox(this);
        // Index 0 is false and index 1 is true, matching setValue and value.
        box->addItems({QStringLiteral("Nein"), QStringLiteral("Ja")});
        // activated fires only on a user's choice, not on setCurrentIndex.
        connect(box, &QComboBox::activated, this, &CellEditor::edited);
        return box;
    }
    case CellKind::Date: {
        auto* edit = new QLineEdit(this);
        edit->setInputMask(kDateMask);
        connect(edit, &QLineEdit::textEdited, this, &CellEditor::edited);
        return edit;
    }
    }
    return new QWidget(this);
}

void CellEditor::setValue(const QVariant& value) {
    // Signals are blocked, so loading a value does not emit edited.
    const QSignalBlocker block(control_);
    switch (format_.kind) {
    case CellKind::Text: static_cast<QLineEdit*>(control_)->setText(value.toString()); break;
    case CellKind::Number: static_cast<QDoubleSpinBox*>(control_)->setValue(value.toDouble()); break;
    case CellKind::Colour:
        static_cast<QSpinBox*>(control_)->setValue(
            int(std::clamp<qlonglong>(value.toLongLong(), 0, kMaxColour)));
        break;
    case CellKind::Logical: static_cast<QComboBox*>(control_)->setCurrentIndex(value.toBool() ? 1 : 0); break;
    case CellKind::Date: static_cast<QLineEdit*>(control_)->setText(cellDisplayText(format_, value)); break;
    }
}

QVariant CellEditor::value() const {
    switch (format_.kind) {
    case CellKind::Text: return static_cast<QLineEdit*>(control_)->text();
    case CellKind::Number: {
        auto* spin = static_cast<QDoubleSpinBox*>(control_);
        // An empty field reads as 0 rather than the spin box's last value; otherwise interpretText
        // first takes the typed text into value().
        if (spin->cleanText().isEmpty())
            return 0.0;
        spin->interpretText();
        return spin->value();
    }
    case CellKind::Colour: {
        auto* spin = static_cast<QSpinBox*>(control_);
        if (spin->cleanText().isEmpty())
            return qlonglong(0);
        spin->interpretText();
        return qlonglong(spin->value());
    }
    case CellKind::Logical: return static_cast<QComboBox*>(control_)->currentIndex() == 1;
    case CellKind::Date: {
        const QString text = static_cast<QLineEdit*>(control_)->text();
        // A blank field gives a null QDate, which setModelData writes and so clears the date. Text
        // that Date::fromText cannot read gives an invalid QVariant, which setModelData skips, so
        // the model keeps its old date.
        if (blankDateInput(text))
            return QDate();
        const Date date = Date::fromText(fromQt(text));
        return date.empty() ? QVariant() : QVariant(toQDate(date));
    }
    }
    return {};
}

void CellEditor::chooseColour() {
    if (format_.kind != CellKind::Colour)
        return;
    const long current = long(value().toLongLong());
    // choosing_ stops eventFilter from re-sending the FocusOut that the modal colour dialog
    // causes, so the editor is not closed while the dialog is open.
    choosing_ = true;
    const long chosen =
        format_.chooseColour ? format_.chooseColour(this, current) : chooseColourNumber(this, current);
    choosing_ = false;
    // edited is emitted only for a real change, because setValue itself emits nothing under its
    // signal blocker.
    if (chosen != current) {
        setValue(qlonglong(chosen));
        emit edited();
    }
    control_->setFocus();
}

bool CellEditor::eventFilter(QObject* watched, QEvent* event) {
    if (watched != control_)
        return QWidget::eventFilter(watched, event);
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        // Return, Enter, Esc, Tab and Backtab are re-sent to the CellEditor, so the filter on the
        // editor handles navigation. While a Logical box has its popup open, these keys stay with
        // the combo box so that they pick an item.
        const bool passOn = key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Escape ||
                            key == Qt::Key_Tab || key == Qt::Key_Backtab;
        if (passOn &&
            !(format_.kind == CellKind::Logical && static_cast<QComboBox*>(control_)->view()->isVisible()))
            return QCoreApplication::sendEvent(this, event);
    } else if (event->type() == QEvent::FocusOut && !choosing_) {
        QCoreApplication::sendEvent(this, event);
    }
    // Other events, and the re-sent FocusOut, still reach the control.
    return false;
}

CellEditorDelegate::CellEditorDelegate(QObject* parent) : QStyledItemDelegate(parent) {}

void CellEditorDelegate::setFormat(int column, CellFormat format) { formats_[column] = std::move(format); }

const CellFormat* CellEditorDelegate::format(int column) const {
    const auto it = formats_.find(column);
    return it == formats_.end() ? nullptr : &it->second;
}

QWidget* CellEditorDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                                          const QModelIndex& index) const {
    const CellFormat* f = format(index.column());
    // Columns without a format fall back to Qt's default editor, and a read-only format gets no
    // editor at all.
    if (!f)
        return QStyledItemDelegate::createEditor(parent, option, index);
    if (f->readOnly)
        return nullptr;
    return new CellEditor(*f, parent);
}

void CellEditorDelegate::setEditorData(QWidget* editor, const QModelIndex& index) const {
    if (auto* cell = qobject_cast<CellEditor*>(editor))
        cell->setValue(index.data(Qt::EditRole));
    else
        QStyledItemDelegate::setEditorData(editor, index);
}

void CellEditorDelegate::setModelData(QWidget* editor, QAbstractItemModel* model,
                                      const QModelIndex& index) const {
    auto* cell = qobject_cast<CellEditor*>(editor);
    if (!cell) {
        QStyledItemDelegate::setModelData(editor, model, index);
        return;
    }
    const QVariant value = cell->value();
    if (value.isValid())
        model->setData(index, value, Qt::EditRole);
}

void CellEditorDelegate::updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option,
                                              const QModelIndex&) const {
    // The editor covers exactly the cell rectangle.
    editor->setGeometry(option.rect);
}

void CellEditorDelegate::initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const {
    QStyledItemDelegate::initStyleOption(option, index);
    if (const CellFormat* f = format(index.column())) {
        // Display text is built from the edit role through the column's format, so the cell and
        // its editor show the same value.
        option->text = cellDisplayText(*f, index.data(Qt::EditRole));
        option->displayAlignment = f->alignment;
    }
}

}  // namespace planorix
