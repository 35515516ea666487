/*
 * Drives the reorganisation and about dialogs in Qt tests against a MasterFolder of tables.
 * Message boxes are answered by a ScriptedBoxes instance that records what was shown. The
 * reorganisation tests mark the first record of three tables deleted and run TFormReorga. They
 * then check the progress it reported, the record counts left in the files, the boxes shown and
 * the alerts raised when a table cannot be packed.
 */
#include <QLabel>
#include <QPushButton>
#include <QtTest>
#include <optional>

#include "dialogfixture.h"
#include "dialogs/aboutdialog.h"
#include "dialogs/reorgadialog.h"
#include "gui/application.h"
#include "gui/messagebox.h"
#include "gui/qtext.h"

using namespace planorix;
using namespace planorix::testing;

namespace {

// Marks the first record of each of the three packed tables deleted.
void deleteFirstRecords(MasterFolder& f) {
    // Each set moves to its first record before deleteRecord; a failing QVERIFY returns from this
    // helper only, not from the calling test.
    for (DataSet* set : {&f.eintraege, &f.abteilungen, &f.betriebsurlaub}) {
        set->first();
        QVERIFY(set->deleteRecord());
    }
}

}  // namespace

class AdminTest : public QObject {
    Q_OBJECT
    std::optional<ScriptedBoxes> boxes;

private slots:
    // Each test gets fresh scripted boxes, so shown() lists only that test's boxes; cleanup drops
    // them before the next test.
    void init() { boxes.emplace(); }
    void cleanup() { boxes.reset(); }

    void reorganisationPacksTheThreeTables();
    void reorganisationWithATableHeldElsewhere();
    void reorganisationAnsweredNoOrSilent();
    void aboutBoxShowsTheRelease_data();
    void aboutBoxShowsTheRelease();
};

void AdminTest::reorganisationPacksTheThreeTables() {
    MasterFolder f;
    deleteFirstRecords(f);
    TFormReorga dlg({&f.eintraege, &f.abteilungen, &f.betriebsurlaub});
    QCOMPARE(dlg.windowTitle(), QStringLiteral("Reorganisation"));
    QVERIFY(!(dlg.windowFlags() & Qt::WindowCloseButtonHint));
    dlg.exec();
    // One progress report per table, 1 to 3; Feiertage was not passed to the dialog and keeps its
    // 19 records.
    QCOMPARE(dlg.progressSeen, (std::vector<int>{1, 2, 3}));
    QCOMPARE(storedRecords(f.m1 + "Eintraege.dbf"), 1L);
    QCOMPARE(storedRecords(f.m1 + "Abteilungen.dbf"), 2L);
    QCOMPARE(storedRecords(f.m1 + "Betriebsurlaub.dbf"), 0L);
    QCOMPARE(storedRecords(f.m1 + "Feiertage.dbf"), 19L);
    QCOMPARE(boxes->shown().size(), std::size_t(2));
    QCOMPARE(boxes->shown()[0].kind, BoxKind::YesNo);
    QCOMPARE(boxes->shown()[0].caption, QString::fromUtf8("Bitte wählen"));
    QCOMPARE(boxes->shown()[0].text,
             QString::fromUtf8("Sollen die als gelöscht markierten Datensätze endgültig gelöscht werden?"));
    QCOMPARE(boxes->shown()[1].text, QStringLiteral("Die Daten wurden erfolgreich reorganisiert."));
    QCOMPARE(boxes->shown()[1].caption, QStringLiteral("Information"));
    // Pack needs an exclusive open, as the table tests show, so the dialog has to open the set
    // again afterwards.
    QVERIFY(f.abteilungen.isOpen());  // open shared again
    QVERIFY(f.alerts.messages.empty());
}

void AdminTest::reorganisationWithATableHeldElsewhere() {
    MasterFolder f;
    deleteFirstRecords(f);
    Table elsewhere;  // another instance keeps the departments open
    // This second open of Abteilungen stops its pack: its bytes stay as they were and one alert is
    // raised, while the other two tables are still packed.
    QVERIFY(elsewhere.open(f.m1 + "Abteilungen.dbf", OpenMode::Shared));
    const std::string held = readBytes(f.m1 + "Abteilungen.dbf");
    TFormReorga dlg({&f.eintraege, &f.abteilungen, &f.betriebsurlaub});
    dlg.exec();
    QCOMPARE(f.alerts.messages.size(), std::size_t(1));
    QCOMPARE(readBytes(f.m1 + "Abteilungen.dbf"), held);
    QCOMPARE(storedRecords(f.m1 + "Eintraege.dbf"), 1L);
    QCOMPARE(storedRecords(f.m1 + "Betriebsurlaub.dbf"), 0L);
    QCOMPARE(boxes->shown().size(), std::size_t(1));  // the question, no success text
    QVERIFY(f.abteilungen.isOpen());
}

void AdminTest::reorganisationAnsweredNoOrSilent() {
    MasterFolder f;
    deleteFirstRecords(f);
    // The scripted box answers No, so the first dialog packs nothing.
    boxes.emplace(std::vector<BoxAnswer>{BoxAnswer::No});
    {
        TFormReorga dlg({&f.eintraege, &f.abteilungen, &f.betriebsurlaub});
        dlg.exec();
        QVERIFY(dlg.progressSeen.empty());
    }
    {
        TFormReorga dlg({&f.eintraege, &f.abteilungen, &f.betriebsurlaub});
        // With lShowMsg false the dialog asks nothing and packs nothing, so shown() keeps only the
        // first question and Eintraege keeps both records.
        dlg.lShowMsg = false;
        dlg.exec();
        QVERIFY(dlg.progressSeen.empty());
    }
    QCOMPARE(boxes->shown().size(), std::size_t(1));
    QCOMPARE(storedRecords(f.m1 + "Eintraege.dbf"), 2L);
}

void AdminTest::aboutBoxShowsTheRelease_data() {
    QTest::addColumn<QString>("version");
    QTest::addColumn<QString>("shown");
    // Each row pairs a version text with what releaseText must give for it, down to an empty text.
    QTest::newRow("one digit") << "1.5.2.0"
                               << "1.5.2";
    QTest::newRow("two digits") << "1.5.2.10"
                                << "1.5.2.";
    QTest::newRow("none") << ""
                          << "";
}

void AdminTest::aboutBoxShowsTheRelease() {
    QFETCH(QString, version);
    QFETCH(QString, shown);
    QCOMPARE(TFormUeber::releaseText(version), shown);
    TFormUeber about;
    QCOMPARE(about.windowTitle(), QString::fromUtf8("Über"));
    // Equal minimum and maximum sizes keep the box from being resized.
    QCOMPARE(about.minimumSize(), about.maximumSize());
    QCOMPARE(about.oLabelRelease->text(), TFormUeber::releaseText(Application::fileVersion()));
    QCOMPARE(about.closeButton->text(), QString::fromUtf8("&Schließen"));
    about.show();
    // Point (250, 5) of the rendered box must be white.
    QCOMPARE(about.grab().toImage().pixelColor(250, 5), QColor(Qt::white));
    // Clicking the close button must hide the box.
    about.closeButton->click();
    QVERIFY(!about.isVisible());
}

QTEST_MAIN(AdminTest)
#include "admin_test.moc"
