/*
 * Drives the settings dialog TFormSetup against a MasterFolder fixture and checks what reaches the
 * INI file, the AppData fields and the hooks the dialog is given. Each test builds the dialog with
 * hooksFor, so column-divider toggles and list reloads land in a Calls record instead of a main
 * window. Message boxes go to the ScriptedBoxes that init creates before each test and cleanup
 * drops after it, so every test starts with none recorded. Stored passwords are checked end to end
 * by nextStartAccepts, which reloads the settings from disk and logs in through the access dialog
 * as a fresh start would.
 */
#include <QAccessible>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolBar>
#include <QtTest>
#include <optional>

#include "app/accessdialog.h"
#include "dialogfixture.h"
#include "gui/colors.h"
#include "gui/datasetgrid.h"
#include "gui/messagebox.h"
#include "gui/qtext.h"
#include "settings/crypt.h"
#include "settings/storedpassword.h"
#include "support/accessible.h"
#include "support/renamecounter.h"
#include "support/must.h"
#include "support/typetext.h"
#include "support/unwritable.h"

using namespace planorix;
using namespace planorix::testing;

namespace {

// What the dialog's hooks did: how often lists were reloaded, and each divider state in the order
// it was passed.
struct Calls {
    int reloads = 0;
    std::vector<bool> dividers;
};

// The lambdas capture calls by reference, so the Calls object has to outlive the dialog holding
// the hooks; every test declares it before the dialog.
SetupHooks hooksFor(Calls& calls) {
    SetupHooks hooks;
    hooks.setColumnDividers = [&calls](bool on) { calls.dividers.push_back(on); };
    hooks.reloadLists = [&calls] { ++calls.reloads; };
    return hooks;
}

// The password whose scrambled form is `scrambled` (scrambling twice gives the text back);
// empty when that password could not be typed.
std::string passwordScrambledAs(const std::string& scrambled) {
    // Any byte up to the space, DEL or one of the other listed bytes makes the result empty, so a
    // row that would need such a password fails its QVERIFY2 instead of testing something else.
    const std::string p = CRYPT(scrambled, kPasswordKey);
    for (unsigned char c : p)
        if (c <= 0x20 || c == 0x7F || c == 0x81 || c == 0x8D || c == 0x8F || c == 0x90 || c == 0x9D)
            return {};
    return p;
}

// Starts as the program does: settings from the INI files, then the access dialog with the
// password typed in. True when it opens edit mode.
bool nextStartAccepts(MasterFolder& f, const std::string& password) {
    // Everything is read back from files under the fixture's folder, so only what the dialog wrote
    // to disk counts, not the AppData it changed in memory.
    const StartFolders folders{f.dir.path().string() + "/", f.dir.file("tafelplan.ini"), f.dir.file("user")};
    AppData app = loadAppData(folders, kPasswordKey);
    // A mismatch right after loading means the password was not read back as stored; the access
    // dialog is not opened then.
    if (app.cPasswort != password)
        return false;
    TFormZugang access(app);
    access.passwordEdit()->setText(toQt(password));
    access.loginButton()->click();
    // Result 1 alone is not enough: lEingeschraenkt set would mean the login did not open edit
    // mode.
    return access.result() == 1 && !app.lEingeschraenkt;
}

}  // namespace

class SetupDialogTest : public QObject {
    Q_OBJECT
    std::optional<ScriptedBoxes> boxes;

private slots:
    // A fresh ScriptedBoxes per test, so shown() holds only the boxes of the running test.
    void init() { boxes.emplace(); }
    void cleanup() { boxes.reset(); }

    void opensWithTheSettings();
    void everyWayOutStoresOnce_data();
    void everyWayOutStoresOnce();
    void mismatchKeepsThePasswordOnly();
    void passwordsReadBackAtTheNextStart_data();
    void passwordsReadBackAtTheNextStart();
    void closingRewritesTheIniOnce();
    void settingsThatCannotBeStoredAreToldNamingTheFile();
    void passwordEditsRefuseCharactersWindows1252Lacks();
    void dividersActAtOnce();
    void escapeDoesNotClose();
    void keyboardReachesColoursAndListTools();
};

void SetupDialogTest::opensWithTheSettings() {
    MasterFolder f;
    f.app.cPasswort = "Geheim";
    f.app.cDefaultBundesland = "bayern";  // no exact entry
    f.app.nClrPaneHeute = 255;
    Calls calls;
    TFormSetup dlg(f.app, f.sets(), f.alerts, hooksFor(calls));
    QCOMPARE(dlg.windowTitle(), QStringLiteral("Einstellungen"));
    QCOMPARE(dlg.oCbxBundeslaender->count(), 17);
    // "bayern" differs from the listed "Bayern" only in case, and no entry is selected, so the
    // lookup is case-sensitive.
    QCOMPARE(dlg.oCbxBundeslaender->currentIndex(), -1);
    QCOMPARE(dlg.oEditPasswort->text(), QStringLiteral("Geheim"));
    QCOMPARE(dlg.oEditPasswort->echoMode(), QLineEdit::Password);
    QCOMPARE(dlg.colourLabels[2]->text(), QStringLiteral("Heute"));
    // The label's background is the stored colour number converted by toQColor.
    QCOMPARE(dlg.colourLabels[2]->palette().color(QPalette::Window), toQColor(255));
    QCOMPARE(dlg.colourLabels[2]->cursor().shape(), Qt::PointingHandCursor);
    QVERIFY(calls.dividers.empty());  // setting the box does not act on the main grid
}

void SetupDialogTest::everyWayOutStoresOnce_data() {
    QTest::addColumn<bool>("byButton");
    QTest::newRow("Beenden") << true;
    QTest::newRow("close box") << false;
}

void SetupDialogTest::everyWayOutStoresOnce() {
    QFETCH(bool, byButton);
    MasterFolder f;
    Calls calls;
    {
        TFormSetup dlg(f.app, f.sets(), f.alerts, hooksFor(calls));
        // The chooser turns only 15790320 into 255 and gives every other value back, so Samstag
        // must start at 15790320 for the click to make it red.
        dlg.setColourChooser([](QWidget*, long current) { return current == 15790320 ? 255 : current; });
        dlg.show();
        QTest::mouseClick(dlg.colourLabels[0], Qt::LeftButton);  // Samstag becomes red
        dlg.oCbxBundeslaender->setCurrentIndex(2);  // Bayern
        dlg.oCbxColDivider->setChecked(true);
        // The first entry has blanks at both ends and the second has none, yet they match and
        // "neu" is stored, so those blanks are dropped before the entries are compared.
        dlg.oEditPasswort->setText(QStringLiteral("  neu "));
        dlg.oEditPasswort2->setText(QStringLiteral("neu"));
        if (byButton)
            dlg.oBtnBeenden->click();
        else
            dlg.close();
        QVERIFY(!dlg.isVisible());
        // Beenden accepts the dialog with result 1 and the close box leaves 0, yet both ways store
        // the same settings below.
        QCOMPARE(dlg.result(), byButton ? 1 : 0);
    }
    // Checked after the dialog is destroyed: the lists are reloaded exactly once on either way
    // out.
    QCOMPARE(calls.reloads, 1);
    // The whole file is compared byte for byte: CR LF line ends, a blank line between sections,
    // the key order, and the untouched colours with their default values; the password value comes
    // from passwordIniValue.
    const std::string expected = "[Allgemein]\r\nPasswort=" + *passwordIniValue("neu", kPasswordKey) +
                                 "\r\nDefaultBundesland=Bayern\r\nUseColDevider=1\r\n\r\n"
                                 "[Farben]\r\nSamstag=255\r\nSonntag=15527148\r\nHeute=14024661\r\n"
                                 "Feiertag=14145535\r\nBetriebsurlaub=16773360\r\n";
    QCOMPARE(QByteArray::fromStdString(f.ini()), QByteArray::fromStdString(expected));
    QCOMPARE(f.app.cPasswort, std::string("neu"));
    QCOMPARE(f.app.nClrPaneSamstag, 255L);
    QCOMPARE(f.app.cDefaultBundesland, std::string("Bayern"));
    QVERIFY(f.app.lUseColDevider);
    // Matching entries and a writable file raise no box.
    QVERIFY(boxes->shown().empty());
    QVERIFY(nextStartAccepts(f, "neu"));
}

void SetupDialogTest::mismatchKeepsThePasswordOnly() {
    MasterFolder f;
    must(f.app.oIni.SetEntry("Allgemein", "Passwort", *passwordIniValue("alt", kPasswordKey)),
         f.app.oIni.path());
    f.app.cPasswort = "alt";
    Calls calls;
    {
        TFormSetup dlg(f.app, f.sets(), f.alerts, hooksFor(calls));
        // Only the first entry is filled, so the two disagree; the Bundesland changed at the same
        // time must still be stored.
        dlg.oEditPasswort->setText(QStringLiteral("neu"));
        dlg.oCbxBundeslaender->setCurrentIndex(4);
        dlg.oBtnBeenden->click();
    }
    QCOMPARE(boxes->shown().size(), std::size_t(1));
    QCOMPARE(boxes->shown()[0].kind, BoxKind::Information);
    QCOMPARE(boxes->shown()[0].caption, QStringLiteral("Information"));
    QCOMPARE(boxes->shown()[0].text, QString::fromUtf8("Die beiden Passworteingaben stimmen nicht überein.\n"
                                                       "Das neue Passwort wird nicht gespeichert."));
    QCOMPARE(f.app.cPasswort, std::string("alt"));
    // Index 4 is Brandenburg; it reaches both AppData and the INI although the password was
    // refused.
    QCOMPARE(f.app.cDefaultBundesland, std::string("Brandenburg"));
    QCOMPARE(f.app.oIni.GetEntry("Allgemein", "DefaultBundesland", "?"), std::string("Brandenburg"));
    QVERIFY(nextStartAccepts(f, "alt"));
}

void SetupDialogTest::passwordsReadBackAtTheNextStart_data() {
    QTest::addColumn<QString>("password");
    QTest::addColumn<bool>("storable");
    // add turns a troublesome scrambled form into the password that produces it, so each row name
    // says what the stored INI value contains, not what the typed password contains.
    const auto add = [](const char* name, const std::string& scrambled, bool storable) {
        const std::string p = passwordScrambledAs(scrambled);
        QVERIFY2(!p.empty(), name);
        QTest::newRow(name) << toQt(p) << storable;
    };
    QTest::newRow("plain") << QStringLiteral("Geheim") << true;
    // The empty password is stored without a box; the login check below is skipped for it.
    QTest::newRow("empty") << QString() << true;
    add("leading blank", " ab", true);
    add("trailing blank", "ab ", true);
    add("trailing tab", "ab\t", true);
    add("double quotes", "\"ab\"", true);
    add("single quotes", "'ab'", true);
    // Built with an explicit length of 3 so the byte 0 is kept; a plain literal would end at it.
    add("byte 0", std::string("a\0b", 3), true);
    add("line feed", "a\nb", true);  // stored escaped
    add("carriage return", "a\rb", true);
    add("line feed and a final carriage return", "a\na\r", true);
}

void SetupDialogTest::passwordsReadBackAtTheNextStart() {
    QFETCH(QString, password);
    QFETCH(bool, storable);
    MasterFolder f;
    must(f.app.oIni.SetEntry("Allgemein", "Passwort", *passwordIniValue("alt", kPasswordKey)),
         f.app.oIni.path());
    f.app.cPasswort = "alt";
    // The raw stored value before the dialog, compared after a refused password to prove the INI
    // entry was left untouched.
    const std::string before = f.app.oIni.GetEntry("Allgemein", "Passwort", "?");
    Calls calls;
    {
        TFormSetup dlg(f.app, f.sets(), f.alerts, hooksFor(calls));
        dlg.oEditPasswort->setText(password);
        dlg.oEditPasswort2->setText(password);
        dlg.oBtnBeenden->click();
    }
    const std::string typed = fromQt(password);
    if (storable) {
        QVERIFY(boxes->shown().empty());
        QCOMPARE(f.app.cPasswort, typed);
        if (!typed.empty())
            QVERIFY(nextStartAccepts(f, typed));
        if (typed == "Geheim")
            QVERIFY(f.ini().find("Geheim") == std::string::npos);  // never in the clear
        return;
    }
    // Only a row marked not storable gets here: one box, and the old password still in AppData, in
    // the INI and accepted at the next start.
    QCOMPARE(boxes->shown().size(), std::size_t(1));
    QCOMPARE(boxes->shown()[0].text, QString::fromUtf8("Dieses Passwort kann nicht gespeichert werden.\n"
                                                       "Das bisherige Passwort bleibt gültig."));
    QCOMPARE(f.app.cPasswort, std::string("alt"));
    QCOMPARE(f.app.oIni.GetEntry("Allgemein", "Passwort", "?"), before);
    QVERIFY(nextStartAccepts(f, "alt"));
}

void SetupDialogTest::closingRewritesTheIniOnce() {
    MasterFolder f;
    Calls calls;
    TFormSetup dlg(f.app, f.sets(), f.alerts, hooksFor(calls));
    // Counting starts after the dialog is built, so only what closing does to the INI is counted.
    RenameCounter rewrites(f.app.oIni.path());
    dlg.oBtnBeenden->click();
    // One rewrite for every key: another instance closing at the same time loses none.
    QCOMPARE(rewrites.take(), 1);
    // Betriebsurlaub was never edited and the file started empty, yet closing wrote it, so every
    // colour key lands in that single rewrite.
    QCOMPARE(f.app.oIni.GetEntry("Farben", "Betriebsurlaub", 0L), 16773360L);
}

void SetupDialogTest::settingsThatCannotBeStoredAreToldNamingTheFile() {
    MasterFolder f;
    Calls calls;
    TFormSetup dlg(f.app, f.sets(), f.alerts, hooksFor(calls));
    dlg.show();
    // Made unwritable only after the dialog is open, so loading works and only the store on
    // closing fails.
    makeUnwritable(f.app.oIni.path());
    dlg.oBtnBeenden->click();
    QCOMPARE(boxes->shown().size(), std::size_t(1));
    QCOMPARE(boxes->shown()[0].kind, BoxKind::Stop);
    // The Stop box names the INI path through %1.
    QCOMPARE(boxes->shown()[0].text,
             QStringLiteral("Die Einstellungen k\u00F6nnen nicht in der Datei \"%1\" gespeichert werden.")
                 .arg(QString::fromStdString(f.app.oIni.path())));
}

void SetupDialogTest::passwordEditsRefuseCharactersWindows1252Lacks() {
    MasterFolder f;
    Calls calls;
    {
        TFormSetup dlg(f.app, f.sets(), f.alerts, hooksFor(calls));
        for (QLineEdit* edit : {dlg.oEditPasswort, dlg.oEditPasswort2}) {
            edit->clear();
            // Ł and ź have no Windows-1252 byte and are dropped; ó, d, the blank and € stay.
            typeText(edit, QString::fromUtf8("Łódź €"));
            QCOMPARE(edit->text(), QString::fromUtf8("ód €"));
        }
        dlg.oBtnBeenden->click();
    }
    QVERIFY(boxes->shown().empty());
    // The literal is split after "\xF3" because a hex escape would otherwise swallow the following
    // d as a further hex digit; the kept text, as Windows-1252 bytes, opens edit mode.
    QVERIFY(nextStartAccepts(f,
                             "\xF3"
                             "d \x80"));
    // The same text with ? where the refused letters stood is rejected, so they were dropped, not
    // replaced.
    QVERIFY(!nextStartAccepts(f,
                              "?\xF3"
                              "d? \x80"));
}

void SetupDialogTest::dividersActAtOnce() {
    MasterFolder f;
    Calls calls;
    TFormSetup dlg(f.app, f.sets(), f.alerts, hooksFor(calls));
    dlg.oCbxColDivider->click();
    dlg.oCbxColDivider->click();
    QVERIFY(toggleAccessibly(dlg.oCbxColDivider));  // as a screen reader toggles it
    // Each toggle, by mouse or through the accessibility interface, reaches the hook at once with
    // the new state.
    QCOMPARE(calls.dividers, (std::vector<bool>{true, false, true}));
    QCOMPARE(f.ini(), std::string());  // stored only when the dialog closes
    dlg.oBtnBeenden->click();
    // The setting is stored as "1" on closing.
    QCOMPARE(f.app.oIni.GetEntry("Allgemein", "UseColDevider", "?"), std::string("1"));
}

void SetupDialogTest::escapeDoesNotClose() {
    MasterFolder f;
    Calls calls;
    TFormSetup dlg(f.app, f.sets(), f.alerts, hooksFor(calls));
    dlg.show();
    // Escape, which would reject a plain QDialog, leaves this one open and reloads nothing.
    QTest::keyClick(&dlg, Qt::Key_Escape);
    QVERIFY(dlg.isVisible());
    QCOMPARE(calls.reloads, 0);
}

// The colour fields and the list tools come in tab order after the passwords; Space or Enter
// acts, and a screen reader hears each colour field as a button to press.
void SetupDialogTest::keyboardReachesColoursAndListTools() {
    MasterFolder f;
    Calls calls;
    TFormSetup dlg(f.app, f.sets(), f.alerts, hooksFor(calls));
    dlg.setColourChooser([](QWidget*, long) { return 255L; });
    dlg.show();
    QApplication::setActiveWindow(&dlg);
    QVERIFY(QTest::qWaitForWindowActive(&dlg));
    // From the second password edit, each Tab moves on to the next colour field, colourLabels[0]
    // through [4].
    dlg.oEditPasswort2->setFocus();
    for (int i = 1; i <= 5; ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QLabel* field = dlg.colourLabels[std::size_t(i - 1)];
        QCOMPARE(QApplication::focusWidget(), field);
        QAccessibleInterface* a = QAccessible::queryAccessibleInterface(field);
        QCOMPARE(a->role(), QAccessible::Button);
        QCOMPARE(a->text(QAccessible::Name), field->text());
        QVERIFY(a->state().focusable);
        // Odd steps press Return and even steps Space, so both keys are tried; the chooser answers
        // 255 for any field.
        QTest::keyClick(field, i % 2 ? Qt::Key_Return : Qt::Key_Space);
        // labelColour counts from 1 while colourLabels starts at 0: step 3 presses colourLabels[2]
        // and reads labelColour(3).
        QCOMPARE(dlg.labelColour(i), 255L);
        // Choosing a colour leaves focus on the field, so the next Tab continues from it.
        QCOMPARE(QApplication::focusWidget(), field);
    }
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    // The Tab after the fifth colour field lands on the toolbar button of listItem(1).
    QWidget* append = dlg.oToolBarListen->widgetForAction(dlg.listItem(1));
    QCOMPARE(QApplication::focusWidget(), append);
    QTest::keyClick(append, Qt::Key_Space);
    // QTRY_VERIFY keeps processing events, since editing may start only after the key press is
    // handled.
    QTRY_VERIFY(dlg.oBrwEintraege->editing());
}

QTEST_MAIN(SetupDialogTest)
#include "setupdialog_test.moc"
