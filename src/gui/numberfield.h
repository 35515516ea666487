#pragma once

#include <QDoubleSpinBox>
#include <QLocale>

// The number fields of pictures such as "@E 99.99": shown without thousands marks, with a
// decimal comma for "@E"; where the field has decimals, a typed "." or "," is the decimal mark.
namespace planorix {

// The locale a picture's numbers are shown in: decimal comma or point, no thousands marks.
QLocale pictureLocale(bool decimalComma);

class NumberField : public QDoubleSpinBox {
    Q_OBJECT
public:
    explicit NumberField(bool decimalComma, QWidget* parent = nullptr);

protected:
    // A field without decimals refuses both marks, as it has no place for either.
    QValidator::State validate(QString& input, int& pos) const override;
    double valueFromText(const QString& text) const override;

private:
    QString withDecimalMark(QString text) const;
};

}  // namespace planorix
