#include <QApplication>

#include "planorix_version.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("tafelplan"));
    QApplication::setApplicationVersion(QString::fromLatin1(planorix::kVersion));
    return 0;
}
