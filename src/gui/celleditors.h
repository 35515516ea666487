#pragma once

#include <QDate>
#include <QStyledItemDelegate>
#include <QVariant>
#include <functional>
#include <map>
#include <string_view>

#include "base/date.h"
#include "dbf/table.h"

// In-place cell editors shared by the grids over lists and over data sets.
//
// A cell's value travels as a QVariant of its kind: Text QString, Number double, Colour
// qlonglong (colour number 0x00BBGGRR), Logical bool, Date QDate (a null QDate is the empty
// date). Models give that value for Qt::EditRole and take it back through setData.
namespace planorix {

enum class CellKind { Text, Number, Colour, Logical, Date };

// Opens the colour dialog preset with `current`; gives the chosen colour number, or `current`
// when the user cancels.
using ColourChooser = std::function<long(QWidget* parent, long current)>;
long chooseColourNumber(QWidget* parent, long current);

struct CellFormat {
    CellKind kind = CellKind::Text;
    int width = 0;  // Text: most Windows-1252 characters; 0 for no limit
    int decimals = 0;  // Number
    bool decimalComma = false;  // Number: "@E" pictures
    double minimum = 0;  // Number
    double maximum = 0;  // Number
    Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignVCenter;
    bool readOnly = false;
    ColourChooser chooseColour;  // Colour: the button's action; empty for chooseColourNumber
    QString refused;  // Text: characters that cannot be typed

    static CellFormat text(int width);
    // "@E 99.99" (decimal comma), "@ 9999", "9999": digits before and after the point,
    // no sign; the range is what the picture can show.
    static CellFormat picture(std::string_view picture);
    static CellFormat range(int minimum, int maximum);  // whole numbers
    static CellFormat colour();
    static CellFormat logical();  // "Nein" / "Ja"
    static CellFormat date();  // "dd.MM.yyyy", may be empty

    CellFormat& aligned(Qt::Alignment a) {
        alignment = a | Qt::AlignVCenter;
        return *this;
    }
    CellFormat& locked() {
        readOnly = true;
        return *this;
    }
    CellFormat& refusing(QString characters) {
        refused = std::move(characters);
        return *this;
    }
};

// What the cell shows: "Ja"/"Nein", "8,00" for "@E 99.99", the colour number in decimals,
// "dd.MM.yyyy" or "" for the empty date.
QString cellDisplayText(const CellFormat& format, const QVariant& value);

// The value of the cell kind that an empty field gives.
QVariant emptyCellValue(CellKind kind);

// Field values and cell values, both ways.
QVariant toCellValue(const Value& value, CellKind kind);
Value fromCellValue(const QVariant& value, CellKind kind);
QDate toQDate(Date date);
Date fromQDate(QDate date);

// An editor widget for one cell. Enter, Esc, Tab and leaving the editor reach the editor
// widget itself (where an item delegate watches them), whichever inner control has the focus.
class CellEditor : public QWidget {
    Q_OBJECT
public:
    CellEditor(const CellFormat& format, QWidget* parent);

    const CellFormat& format() const { return format_; }
    QWidget* control() const { return control_; }
    void setValue(const QVariant& value);
    // Invalid when the input is no value of the format (an impossible date).
    QVariant value() const;
    // Colour: runs the chooser as the button does.
    void chooseColour();

signals:
    void edited();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* makeControl();

    CellFormat format_;
    QWidget* control_ = nullptr;
    bool choosing_ = false;
};

// Item delegate that edits and shows each column by its CellFormat; columns without a format
// behave as plain QStyledItemDelegate columns.
class CellEditorDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    explicit CellEditorDelegate(QObject* parent = nullptr);

    void setFormat(int column, CellFormat format);
    // Null for a column without a format.
    const CellFormat* format(int column) const;

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const override;
    void setEditorData(QWidget* editor, const QModelIndex& index) const override;
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override;
    void updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option,
                              const QModelIndex& index) const override;

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override;

private:
    std::map<int, CellFormat> formats_;
};

}  // namespace planorix
