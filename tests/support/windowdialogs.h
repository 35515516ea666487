#pragma once

#include <QDialog>
#include <QString>
#include <QtTest>
#include <functional>

#include "app/actionnames.h"
#include "app/mainwindow.h"
#include "support/whenmodal.h"

namespace planorix::testing {

// The modal dialogs the main window opens from its menu items, each opened through its item
// and handed to `check` with its name; a dialog that did not open fails the test.
inline void forEachWindowDialog(TForm1& w, const std::function<void(QDialog&, const QString&)>& check) {
    const struct {
        const char* name;  // UTF-8
        const char* item;
    } cases[] = {
        {"Neu", ActionName::DateiNeu},
        {"Speichern unter", ActionName::DateiSpeichernUnter},
        {"Datei \xC3\xB6"
         "ffnen",
         ActionName::DateiOeffnen},
        {"Mitarbeiter", ActionName::MitarbeiterBearbeiten},
        {"Auswerten", ActionName::DateiAuswerten},
        {"\xC3\x9C"
         "ber",
         ActionName::Ueber},
    };
    for (const auto& c : cases) {
        const QString name = QString::fromUtf8(c.name);
        bool seen = false;
        whenModal<QDialog>([&](QDialog& d) { check(d, name); }, &seen);
        w.action(c.item)->trigger();
        QVERIFY2(seen, qPrintable(name));
    }
}

}  // namespace planorix::testing
