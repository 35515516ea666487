/*
 * Tests the access dialog TFormZugang through QtTest key and mouse events, with an AppData whose
 * password init resets before every slot. Each slot builds a fresh dialog over the shared appData
 * field and enters text. It then presses a button or key and checks four things: the dialog's
 * result code, its visibility, the lEingeschraenkt flag it writes back into appData, and the
 * message boxes recorded by ScriptedBoxes. A wrong password shows one stop box and keeps the
 * dialog open, as often as it is tried. The right password or the read-only button ends it with
 * result 1, and Escape or closing ends it with 0.
 */
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

#include "app/accessdialog.h"
#include "settings/appdata.h"
#include "gui/application.h"
#include "gui/messagebox.h"
#include "gui/qtext.h"
#include "support/typetext.h"

using namespace planorix;

class AccessDialogTest : public QObject {
    Q_OBJECT
private slots:
    // init runs before every slot, so each test starts from a default AppData with the password
    // "Geheim", and changes a test makes to cPasswort or lEingeschraenkt never reach the next one.
    void init() {
        appData = AppData();
        appData.cPasswort = "Geheim";
    }
    void layoutTextsAndColours();
    void loginButtonFollowsTheInput();
    void wrongPasswordKeepsTheDialog_data();
    void wrongPasswordKeepsTheDialog();
    void rightPasswordStartsEditMode();
    void enterLogsInWithTheRightPassword();
    void readOnlyNeedsNoPassword();
    void charactersWindows1252LacksAreRefusedAsTyped();
    void escapeAndCloseEndWithZero();

private:
    // Each dialog reads the password from this object and writes lEingeschraenkt into it, which
    // the tests then inspect after the dialog has ended.
    AppData appData;
};

namespace {

// Renders the widget with grab() and samples one pixel, so the check sees the colour actually
// painted at that point rather than a palette or style setting.
QColor pixel(QWidget& w, QPoint at) { return w.grab().toImage().pixelColor(at); }

}  // namespace

void AccessDialogTest::layoutTextsAndColours() {
    TFormZugang dlg(appData);
    dlg.show();
    QCOMPARE(dlg.windowTitle(), QStringLiteral("Willkommen!"));
    QCOMPARE(dlg.size(), QSize(370, 285));
    // Equal minimum and maximum sizes mean the dialog cannot be resized by the user.
    QCOMPARE(dlg.minimumSize(), dlg.maximumSize());
    QVERIFY(!dlg.loginButton()->isEnabled());
    QVERIFY(dlg.loginButton()->isDefault());
    QCOMPARE(dlg.loginButton()->text(), QStringLiteral("Bearbeiten-Modus starten"));
    QCOMPARE(dlg.readOnlyButton()->text(), QStringLiteral("Planorix im Nur-Lesen-Modus starten *"));
    QCOMPARE(dlg.passwordEdit()->echoMode(), QLineEdit::Password);
    QStringList labels;
    for (const QLabel* l : dlg.findChildren<QLabel*>())
        labels << l->text();
    for (const char* text :
         {"Bearbeiten-Modus", "Nur-Lesen-Modus", "Passwort:", "* Ein Passwort ist hierfür nicht nötig."})
        QVERIFY2(labels.contains(QString::fromUtf8(text)), text);

    // The sample points rely on the fixed 370x285 size checked above; if the layout moves its
    // bands or groups, these coordinates must move with it.
    QCOMPARE(pixel(dlg, QPoint(5, 5)), QColor(255, 255, 255));  // top band
    QCOMPARE(pixel(dlg, QPoint(25, 150)), QColor(224, 235, 245));  // first group
    QCOMPARE(pixel(dlg, QPoint(25, 260)), QColor(224, 235, 245));  // second group
    QCOMPARE(pixel(dlg, QPoint(25, 90)), QColor(203, 223, 243));  // header strip
}

void AccessDialogTest::loginButtonFollowsTheInput() {
    TFormZugang dlg(appData);
    QLineEdit* edit = dlg.passwordEdit();
    // Whitespace alone does not enable the login button; one visible character does, and clearing
    // the field disables it again.
    QTest::keyClicks(edit, QStringLiteral(" \t"));
    QVERIFY(!dlg.loginButton()->isEnabled());
    QTest::keyClicks(edit, QStringLiteral("x"));
    QVERIFY(dlg.loginButton()->isEnabled());
    edit->clear();
    QVERIFY(!dlg.loginButton()->isEnabled());
}

void AccessDialogTest::wrongPasswordKeepsTheDialog_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("byEnter");
    // Every row is a wrong password: a different case and a prefix both fail, so the comparison is
    // exact. The "enter" row submits with Return instead of the button.
    QTest::newRow("other case") << "geheim" << false;
    QTest::newRow("prefix") << "Geh" << false;
    QTest::newRow("enter") << "GEHEIM" << true;
}

void AccessDialogTest::wrongPasswordKeepsTheDialog() {
    QFETCH(QString, typed);
    QFETCH(bool, byEnter);
    TFormZugang dlg(appData);
    dlg.show();
    // Waits until the dialog is active so that the Return key reaches it.
    QVERIFY(QTest::qWaitForWindowActive(&dlg));
    // Created after show, so only the boxes raised by the login attempt are recorded.
    ScriptedBoxes boxes;
    QTest::keyClicks(dlg.passwordEdit(), typed);
    if (byEnter)
        QTest::keyClick(dlg.passwordEdit(), Qt::Key_Return);
    else
        dlg.loginButton()->click();
    QCOMPARE(boxes.shown().size(), std::size_t(1));
    QCOMPARE(boxes.shown()[0].kind, BoxKind::Stop);
    QCOMPARE(boxes.shown()[0].text, QStringLiteral("Das eingetragene Passwort ist falsch."));
    QCOMPARE(boxes.shown()[0].caption, QStringLiteral("Information"));
    QVERIFY(dlg.isVisible());
    // The typed text stays in the field after a failed attempt, so the user can correct it in
    // place.
    QCOMPARE(dlg.passwordEdit()->text(), typed);
    // A second failed click shows a second box: repeated failures neither lock the dialog nor end
    // it.
    dlg.loginButton()->click();  // again, without limit
    QCOMPARE(boxes.shown().size(), std::size_t(2));
}

void AccessDialogTest::rightPasswordStartsEditMode() {
    appData.lEingeschraenkt = true;
    // The stored password has a trailing space and the typed one has spaces on both sides. They
    // still match, so surrounding whitespace does not count on either side.
    appData.cPasswort = "Geheim ";
    TFormZugang dlg(appData);
    dlg.show();
    ScriptedBoxes boxes;
    QTest::keyClicks(dlg.passwordEdit(), QStringLiteral("  Geheim  "));
    dlg.loginButton()->click();
    QVERIFY(boxes.shown().empty());
    // Result 1 with lEingeschraenkt cleared means edit mode. The read-only button also gives 1 but
    // sets the flag, so callers must tell the two apart by the flag, not by the result.
    QCOMPARE(dlg.result(), 1);
    QVERIFY(!dlg.isVisible());
    QVERIFY(!appData.lEingeschraenkt);
}

void AccessDialogTest::enterLogsInWithTheRightPassword() {
    appData.lEingeschraenkt = true;
    TFormZugang dlg(appData);
    dlg.show();
    QVERIFY(QTest::qWaitForWindowActive(&dlg));
    // With nothing typed the login button is disabled, so Return does not try a login: focus moves
    // on to the next control and the dialog stays open.
    QTest::keyClick(dlg.passwordEdit(), Qt::Key_Return);  // nothing typed: focus moves on
    QVERIFY(dlg.isVisible());
    QVERIFY(!dlg.passwordEdit()->hasFocus());
    dlg.passwordEdit()->setFocus();
    QTest::keyClicks(dlg.passwordEdit(), QStringLiteral("Geheim"));
    QTest::keyClick(dlg.passwordEdit(), Qt::Key_Return);
    QCOMPARE(dlg.result(), 1);
    QVERIFY(!appData.lEingeschraenkt);
}

void AccessDialogTest::readOnlyNeedsNoPassword() {
    TFormZugang dlg(appData);
    dlg.show();
    ScriptedBoxes boxes;
    // The read-only button ignores whatever is in the field: no box appears, the result is 1, and
    // the restriction is set.
    QTest::keyClicks(dlg.passwordEdit(), QStringLiteral("falsch"));
    QTest::mouseClick(dlg.readOnlyButton(), Qt::LeftButton);
    QVERIFY(boxes.shown().empty());
    QCOMPARE(dlg.result(), 1);
    QVERIFY(appData.lEingeschraenkt);
}

void AccessDialogTest::escapeAndCloseEndWithZero() {
    {
        TFormZugang dlg(appData);
        dlg.show();
        QVERIFY(QTest::qWaitForWindowActive(&dlg));
        QTest::keyClicks(dlg.passwordEdit(), QStringLiteral("Geheim"));
        QTest::keyClick(dlg.passwordEdit(), Qt::Key_Escape);
        QVERIFY(!dlg.isVisible());
        QCOMPARE(dlg.result(), 0);
    }
    TFormZugang dlg(appData);
    dlg.show();
    // Closing the window ends it with 0 just like Escape, and neither path clears or sets the
    // restriction flag, which keeps its default false.
    dlg.close();
    QCOMPARE(dlg.result(), 0);
    QVERIFY(!appData.lEingeschraenkt);
}

// Stored as Windows-1252, such a character would become "?": "Łódź" would then unlock a
// password "?ód?".
void AccessDialogTest::charactersWindows1252LacksAreRefusedAsTyped() {
    // The stored password is the one matched by typing the literal "?ód?", as the later steps of
    // this test show.
    appData.cPasswort =
        "?\xF3"
        "d?";
    TFormZugang dlg(appData);
    dlg.show();
    ScriptedBoxes boxes;
    // The two characters Windows-1252 cannot hold are dropped while being typed, leaving "ód",
    // which does not match and raises one box.
    typeText(dlg.passwordEdit(), QString::fromUtf8("Łódź"));
    QCOMPARE(dlg.passwordEdit()->text(), QString::fromUtf8("ód"));
    dlg.loginButton()->click();
    QCOMPARE(boxes.shown().size(), std::size_t(1));
    dlg.passwordEdit()->clear();
    typeText(dlg.passwordEdit(), QString::fromUtf8("?ód?"));
    dlg.loginButton()->click();
    // Question marks typed literally are kept and do match; the box count is still 1, from the
    // earlier failed attempt only.
    QCOMPARE(dlg.result(), 1);
    QCOMPARE(boxes.shown().size(), std::size_t(1));
}

// The application object is created before any widget, as Qt requires, and qExec then runs every
// private slot with init before each.
int main(int argc, char** argv) {
    Application app(argc, argv);
    AccessDialogTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "accessdialog_test.moc"
