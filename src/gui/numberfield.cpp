/*
 * Spin boxes whose locale sets the decimal mark and drops thousands marks; typed text has every
 * '.' and ',' turned into that mark before Qt's own validation and parsing.
 */
#include "gui/numberfield.h"

namespace planorix {

QLocale pictureLocale(bool decimalComma) {
    QLocale locale = decimalComma ? QLocale(QLocale::German, QLocale::Germany) : QLocale::c();
    locale.setNumberOptions(QLocale::OmitGroupSeparator);
    return locale;
}

NumberField::NumberField(bool decimalComma, QWidget* parent) : QDoubleSpinBox(parent) {
    setLocale(pictureLocale(decimalComma));
    setGroupSeparatorShown(false);
}

QString NumberField::withDecimalMark(QString text) const {
    // Both marks become the locale's own, so "1.5" typed under the comma locale reads as 1,5.
    const QChar mark = locale().decimalPoint().front();
    for (QChar& c : text)
        if (c == u'.' || c == u',')
            c = mark;
    return text;
}

QValidator::State NumberField::validate(QString& input, int& pos) const {
    if (decimals() == 0 && (input.contains(u'.') || input.contains(u',')))
        return QValidator::Invalid;
    input = withDecimalMark(input);
    return QDoubleSpinBox::validate(input, pos);
}

double NumberField::valueFromText(const QString& text) const {
    // Without decimals the text goes through unchanged, since validate has already refused any
    // mark in it.
    return QDoubleSpinBox::valueFromText(decimals() == 0 ? text : withDecimalMark(text));
}

}  // namespace planorix
