/*
 * Converts between the model's Windows-1252 strings and QString by passing through UTF-8 in both
 * directions.
 */
#include "gui/qtext.h"

#include "base/win1252.h"

namespace planorix {

QString toQt(std::string_view win1252) {
    const std::string utf8 = win1252ToUtf8(win1252);
    return QString::fromUtf8(utf8.data(), qsizetype(utf8.size()));
}

std::string fromQt(const QString& text) {
    const QByteArray utf8 = text.toUtf8();
    return utf8ToWin1252(std::string_view(utf8.constData(), std::size_t(utf8.size())));
}

}  // namespace planorix
