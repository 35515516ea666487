/*
 * Reports an unexpected error. It writes the error text, the place, the time, and the
 * application's name and version to the log file, then shows the error box. The box mentions the
 * log only when the write succeeded.
 */
#include "gui/errorhandler.h"

#include <QApplication>
#include <QDateTime>
#include <QFile>
#include <QSaveFile>

namespace planorix {
namespace {

bool writeLog(const QString& what, const QString& where) {
    // QSaveFile writes to a temporary file and replaces the log only on commit, so a failed write
    // leaves the previous log in place.
    QSaveFile file(QString::fromLatin1(kErrorLogName));
    if (!file.open(QIODevice::WriteOnly | QIODevice::Text))
        return false;
    const QString text =
        QStringLiteral("%1 %2\nZeit: %3\nFehler: %4\nOrt: %5\n")
            .arg(QApplication::applicationName(), QApplication::applicationVersion(),
                 QDateTime::currentDateTime().toString(QStringLiteral("dd.MM.yyyy HH:mm:ss")), what, where);
    file.write(text.toUtf8());
    // The result of commit decides whether reportError mentions the file.
    return file.commit();
}

}  // namespace

BoxAnswer reportError(const QString& what, const QString& where, bool canContinue) {
    QString text = QStringLiteral("Ein unerwarteter Fehler ist aufgetreten:\n\n%1").arg(what);
    if (writeLog(what, where))
        text += QStringLiteral("\n\nEinzelheiten stehen in der Datei %1.")
                    .arg(QString::fromLatin1(kErrorLogName));
    return errorBox(text, canContinue);
}

}  // namespace planorix
