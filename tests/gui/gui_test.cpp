/*
 * Checks the program's widget behaviour under QtTest: message boxes and the scripted-answer hook,
 * the handler that catches exceptions thrown from event handlers, Enter and Space in dialogs and
 * menus, the focus after a box closes, and the date picker's calendar popup. Real modal boxes are
 * answered by BoxClicker, which sets a zero-delay timer before the blocking call so that it fires
 * inside the box's own event loop. Thrower supplies the exceptions. Tests that log errors first
 * switch the working directory to a temporary folder, because the log is written there. main
 * builds the program's Application first, since several checks read its name, translations and
 * error handling.
 */
#include <QAccessible>
#include <QCalendarWidget>
#include <QClipboard>
#include <QDateEdit>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTextEdit>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <QtTest>
#include <stdexcept>

#include "gui/application.h"
#include "gui/datepicker.h"
#include "gui/errorhandler.h"
#include "gui/messagebox.h"

using namespace planorix;

namespace {

// Throws from its event handler for the first `failures` user events.
class Thrower : public QObject {
public:
    // Number of User events still to throw on; event() counts it down on every User event, so it
    // keeps going below zero once the throwing is over.
    int failures = 1;
    // Counts User events that got past the throwing phase, so a test can tell whether a retry
    // delivered the event again.
    int handled = 0;
    bool event(QEvent* e) override {
        // Every other event type goes to the base class, so the object behaves normally apart from
        // User events.
        if (e->type() != QEvent::User)
            return QObject::event(e);
        // Post-decrement: with failures at 1, the first event tests 1 > 0 and throws, leaving 0;
        // the second tests 0 > 0, goes on to be handled and leaves -1.
        if (failures-- > 0)
            throw std::runtime_error("Tabelle kaputt: Eintr\xE4ge.dbf");
        ++handled;
        // Returning true marks the event as handled, and sendEvent passes that back to the caller.
        return true;
    }
};

// Returns the whole file decoded as UTF-8, or an empty string when it cannot be opened, so a
// missing log fails a contains() check instead of stopping the test.
QString readAll(const QString& name) {
    QFile f(name);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

// Answers the next modal message box with the button of that text, noting what it offered.
struct BoxClicker {
    // Texts of every button the box offered, in the box's order; the tests sort them before
    // comparing.
    QStringList buttons;
    QString preselected;
    QString caption;
    void clickLater(const QString& text) {
        // A zero-delay timer fires only once an event loop runs, so calling this just before a
        // blocking box call makes the lambda run inside the box's modal loop. The captured this
        // must still be alive by then.
        QTimer::singleShot(0, [this, text] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            QVERIFY(box);
            caption = box->windowTitle();
            preselected = box->defaultButton() ? box->defaultButton()->text() : QString();
            // Each button is recorded, including any after the matching one is clicked, so the
            // full set is there to compare.
            for (QAbstractButton* b : box->buttons()) {
                buttons << b->text();
                if (b->text() == text)
                    b->click();
            }
        });
    }
};

}  // namespace

// Each private slot is a test function run by QTest::qExec in declaration order; a slot ending in
// _data fills the table for the slot of the same name, which then runs once per row.
class GuiTest : public QObject {
    Q_OBJECT
private slots:
    void applicationIdentity();
    void hookAnswersEveryKind();
    void realBoxesPreselectAndUseGermanButtons_data();
    void realBoxesPreselectAndUseGermanButtons();
    void boxTextIsTheMessageWrappedSelectableAndCopied_data();
    void boxTextIsTheMessageWrappedSelectableAndCopied();
    void errorInEventHandlerIsLoggedAndIgnored();
    void retryDeliversTheEventAgain();
    void quitRunsTheQuitAction();
    void enterMovesFocusWithoutDefaultButton();
    void enterLeftToDefaultButtonAndMultiLineEdits();
    void enterPressesTheButtonInFocus_data();
    void enterPressesTheButtonInFocus();
    void menusRunTheHighlightedItemOnEnterAndSpace_data();
    void menusRunTheHighlightedItemOnEnterAndSpace();
    void focusSetAfterABoxStaysThere();
    void datePickerOpensItsCalendarByKey_data();
    void datePickerOpensItsCalendarByKey();
};

// Checks what Application sets up at start: the name, the icon, a program folder with a trailing
// slash that holds the test program itself, a version made of four dot-separated parts, and German
// translations for Qt's own dialog strings.
void GuiTest::applicationIdentity() {
    QCOMPARE(QApplication::applicationName(), QStringLiteral("tafelplan"));
    QVERIFY(!QApplication::windowIcon().isNull());
    QVERIFY(Application::programFolder().endsWith(QLatin1Char('/')));
    QVERIFY(QFile::exists(Application::programFolder() + QStringLiteral("gui_tests")));
    QVERIFY(Application::fileVersion().count(QLatin1Char('.')) == 3);
    // Qt's own dialogs (file, colour, print) speak German.
    QCOMPARE(QCoreApplication::translate("QFileDialog", "&Save"), QStringLiteral("S&peichern"));
    QCOMPARE(QCoreApplication::translate("QPlatformTheme", "Cancel"), QStringLiteral("Abbrechen"));
}

// While it lives, ScriptedBoxes records each box shown and answers the questions from its list.
// Here askYesNo gets No and returns false, askNoYes gets Yes and returns true, and the two notices
// are recorded as well, four entries in all.
void GuiTest::hookAnswersEveryKind() {
    ScriptedBoxes boxes({BoxAnswer::No, BoxAnswer::Yes});
    QVERIFY(!askYesNo(QStringLiteral("Löschen?")));
    QVERIFY(askNoYes(QStringLiteral("Überschreiben?"), QStringLiteral("Bitte wählen")));
    stopBox(QStringLiteral("Halt"), QStringLiteral("Information"));
    infoBox(QStringLiteral("Hinweis"));
    QCOMPARE(boxes.shown().size(), std::size_t(4));
    QCOMPARE(boxes.shown()[0].kind, BoxKind::YesNo);
    // When no caption is given, a box takes the application name, the same one applicationIdentity
    // checks.
    QCOMPARE(boxes.shown()[0].caption, QStringLiteral("tafelplan"));
    QCOMPARE(boxes.shown()[1].kind, BoxKind::NoYes);
    QCOMPARE(boxes.shown()[1].caption, QStringLiteral("Bitte wählen"));
    QCOMPARE(boxes.shown()[2].kind, BoxKind::Stop);
    QCOMPARE(boxes.shown()[2].text, QStringLiteral("Halt"));
    QCOMPARE(boxes.shown()[3].caption, QStringLiteral("tafelplan"));
}

// kind selects the function to call: 0 askYesNo, 1 askNoYes, 2 stopBox. The preselected column
// shows that each question preselects the answer it names first: Ja for yes/no, Nein for no/yes.
void GuiTest::realBoxesPreselectAndUseGermanButtons_data() {
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("click");
    QTest::addColumn<QString>("preselected");
    QTest::addColumn<QStringList>("buttons");
    QTest::addColumn<bool>("result");
    const QStringList jn{QStringLiteral("Ja"), QStringLiteral("Nein")};
    QTest::newRow("yes/no, Nein") << 0 << "Nein"
                                  << "Ja" << jn << false;
    QTest::newRow("yes/no, Ja") << 0 << "Ja"
                                << "Ja" << jn << true;
    QTest::newRow("no/yes, Ja") << 1 << "Ja"
                                << "Nein" << jn << true;
    QTest::newRow("no/yes, Nein") << 1 << "Nein"
                                  << "Nein" << jn << false;
    // stopBox returns nothing; result starts out true, so this row's true only says that the call
    // came back.
    QTest::newRow("stop") << 2 << "OK"
                          << "OK" << QStringList{QStringLiteral("OK")} << true;
}

void GuiTest::realBoxesPreselectAndUseGermanButtons() {
    QFETCH(int, kind);
    QFETCH(QString, click);
    BoxClicker clicker;
    // Set before the blocking call, so the click happens inside the box's loop and ends it.
    clicker.clickLater(click);
    const QString text = QStringLiteral("Frage");
    bool result = true;
    if (kind == 0)
        result = askYesNo(text);
    else if (kind == 1)
        result = askNoYes(text);
    else
        stopBox(text);
    QTEST(result, "result");
    QTEST(clicker.preselected, "preselected");
    QCOMPARE(clicker.caption, QStringLiteral("tafelplan"));
    // Sorted, so the check does not depend on the order in which the box lays out its buttons.
    QStringList offered = clicker.buttons;
    offered.sort();
    QTEST(offered, "buttons");
}

// Both messages are wider than a box may be: one holds a long path with no spaces in it, the other
// a single word of 240 copies of one character, which cannot break at any space.
void GuiTest::boxTextIsTheMessageWrappedSelectableAndCopied_data() {
    QTest::addColumn<QString>("message");
    const QString folder = QStringLiteral("/srv/freigabe/planorix/Dateien/");
    QTest::newRow("long path") << QStringLiteral(
                                      "Die Tabelle \"%1Urlaubsplanung_Abteilung_Vertrieb_2027/"
                                      "Mitarbeiterliste_und_Vertretungen.dbf\" wurde nicht gefunden.")
                                      .arg(folder);
    QTest::newRow("word longer than the screen")
        << QStringLiteral("Die Memodatei \"%1%2.fpt\" fehlt.").arg(folder, QString(240, QChar(0xE4)));
}

// The box shows the message as it is (a screen reader reads it, Ctrl+C copies it): nothing put
// into a long word, which wraps all the same, inside the box.
void GuiTest::boxTextIsTheMessageWrappedSelectableAndCopied() {
    QFETCH(QString, message);
    // Cleared so that text left on the clipboard earlier cannot satisfy the first copy check.
    QGuiApplication::clipboard()->clear();
    bool seen = false;
    // Runs inside stopBox's modal loop; the captures by reference stay valid because stopBox
    // blocks until the box closes.
    QTimer::singleShot(0, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        QVERIFY(box);
        // The guard clicks the first button on every exit from the lambda, including a QVERIFY or
        // QCOMPARE that returns early, so the modal loop always ends; after an early return seen
        // stays false and the check after stopBox fails.
        const auto closeBox = qScopeGuard([box] { box->buttons().value(0)->click(); });
        QVERIFY(QTest::qWaitForWindowExposed(box));
        // The box's text, its accessible value, the text edit's plain text and the edit's
        // accessible value must all equal the message character for character, so wrapping may not
        // insert break marks into the long word.
        QCOMPARE(box->text(), message);
        QCOMPARE(QAccessible::queryAccessibleInterface(box)->text(QAccessible::Value), message);
        auto* text = box->findChild<QTextEdit*>(QStringLiteral("messageText"));
        QVERIFY(text && text->isVisible());
        QCOMPARE(text->toPlainText(), message);
        QCOMPARE(QAccessible::queryAccessibleInterface(text)->text(QAccessible::Value), message);
        // Every line within the box, the whole text in view.
        QVERIFY(text->document()->idealWidth() <= text->viewport()->width());
        // The text's height must fit in the viewport, so all of it is in view without scrolling.
        QVERIFY(text->document()->size().height() <= text->viewport()->height());
        // More than one and a half line heights means the text took at least two lines.
        QVERIFY(text->document()->size().height() > 1.5 * text->fontMetrics().height());  // wrapped
        // The edit's rectangle, mapped into box coordinates, must lie wholly inside the box.
        QVERIFY(box->rect().contains(QRect(text->mapTo(box, QPoint(0, 0)), text->size())));
        QVERIFY(box->width() <= 1000);

        // Ctrl+C on the box copies the message; a selection made by keyboard copies just that.
        QCOMPARE(QApplication::focusWidget(), box->defaultButton());
        // The key goes to the default button, which holds the focus, so copying has to work from
        // the box as a whole and not only from inside the text.
        QTest::keyClick(box->defaultButton(), Qt::Key_C, Qt::ControlModifier);
        QCOMPARE(QGuiApplication::clipboard()->text(), message);
        text->setFocus();
        // Eleven Shift+Right presses from the start of the text select its first eleven
        // characters, which is what the second copy must yield.
        for (int i = 0; i < 11; ++i)
            QTest::keyClick(text, Qt::Key_Right, Qt::ShiftModifier);
        QTest::keyClick(text, Qt::Key_C, Qt::ControlModifier);
        QCOMPARE(QGuiApplication::clipboard()->text(), message.left(11));
        seen = true;
    });
    stopBox(message);
    QVERIFY(seen);
}

// The working directory is switched to a temporary folder because the error log is written as
// Error.log relative to it; a log written beforehand must be replaced, not added to.
void GuiTest::errorInEventHandlerIsLoggedAndIgnored() {
    QTemporaryDir dir;
    const QString old = QDir::currentPath();
    QDir::setCurrent(dir.path());
    {
        QFile prev(QStringLiteral("Error.log"));
        QVERIFY(prev.open(QIODevice::WriteOnly));
        prev.write("previous error\n");
    }
    // An Ignore answer drops the event: sendEvent reports it as unhandled and handled stays at
    // zero.
    ScriptedBoxes boxes({BoxAnswer::Ignore});
    Thrower thrower;
    // This name is expected in the log, showing which object the exception came from.
    thrower.setObjectName(QStringLiteral("oTabelle"));
    QEvent event(QEvent::User);
    QVERIFY(!QCoreApplication::sendEvent(&thrower, &event));
    const QString log = readAll(QStringLiteral("Error.log"));
    // Restored before the checks, because a failing QVERIFY returns at once and would leave the
    // directory changed for later tests.
    QDir::setCurrent(old);

    QVERIFY(log.contains(QStringLiteral("Tabelle kaputt: Einträge.dbf")));
    QVERIFY(log.contains(QStringLiteral("oTabelle")));
    QVERIFY(!log.contains(QStringLiteral("previous error")));
    QCOMPARE(boxes.shown().size(), std::size_t(1));
    QCOMPARE(boxes.shown()[0].kind, BoxKind::ErrorWithRetry);
    QVERIFY(boxes.shown()[0].text.contains(QStringLiteral("Tabelle kaputt")));
    QCOMPARE(thrower.handled, 0);
}

// With failures at 2 and two Retry answers, deliveries one and two throw and each shows a box, and
// the third gets through: two boxes, handled at 1 and sendEvent returning true.
void GuiTest::retryDeliversTheEventAgain() {
    QTemporaryDir dir;
    const QString old = QDir::currentPath();
    QDir::setCurrent(dir.path());
    ScriptedBoxes boxes({BoxAnswer::Retry, BoxAnswer::Retry});
    Thrower thrower;
    thrower.failures = 2;
    QEvent event(QEvent::User);
    QVERIFY(QCoreApplication::sendEvent(&thrower, &event));
    QDir::setCurrent(old);
    QCOMPARE(boxes.shown().size(), std::size_t(2));
    QCOMPARE(thrower.handled, 1);
}

void GuiTest::quitRunsTheQuitAction() {
    QTemporaryDir dir;
    const QString old = QDir::currentPath();
    QDir::setCurrent(dir.path());
    int quits = 0;
    // The quit action only counts its calls here; a Quit answer to the handler's box must run it
    // exactly once.
    Application::setQuitAction([&] { ++quits; });
    ScriptedBoxes boxes({BoxAnswer::Quit});
    Thrower thrower;
    QEvent event(QEvent::User);
    QCoreApplication::sendEvent(&thrower, &event);
    QCOMPARE(quits, 1);

    // Outside an event handler there is nothing to retry or ignore.
    QCOMPARE(reportError(QStringLiteral("x"), QStringLiteral("Start"), false), BoxAnswer::Quit);
    // The false argument marks a report from outside an event handler: the result is Quit, the box
    // is of plain Error kind, and the context text passed in still reaches the log.
    QCOMPARE(boxes.shown().back().kind, BoxKind::Error);
    QVERIFY(readAll(QStringLiteral("Error.log")).contains(QStringLiteral("Start")));
    QDir::setCurrent(old);
}

// The dialog's default button is disabled, so Return in a line edit moves the focus to the next
// control; keypad Enter then moves it on again and the dialog stays open, so neither key accepted
// it.
void GuiTest::enterMovesFocusWithoutDefaultButton() {
    QDialog dialog;
    auto* layout = new QVBoxLayout(&dialog);
    auto* first = new QLineEdit;
    auto* second = new QLineEdit;
    auto* button = new QPushButton(QStringLiteral("Start"));
    layout->addWidget(first);
    layout->addWidget(second);
    layout->addWidget(button);
    button->setDefault(true);
    button->setEnabled(false);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowActive(&dialog));
    first->setFocus();
    QTest::keyClick(first, Qt::Key_Return);
    QCOMPARE(QApplication::focusWidget(), second);
    QTest::keyClick(second, Qt::Key_Enter, Qt::KeypadModifier);
    QVERIFY(QApplication::focusWidget() != second);
    QVERIFY(dialog.isVisible());
}

// With an enabled default button, Return in a single-line edit clicks that button once and leaves
// the focus in the edit.
void GuiTest::enterLeftToDefaultButtonAndMultiLineEdits() {
    QDialog dialog;
    auto* layout = new QVBoxLayout(&dialog);
    auto* edit = new QLineEdit;
    auto* memo = new QPlainTextEdit;
    auto* button = new QPushButton(QStringLiteral("Start"));
    layout->addWidget(edit);
    layout->addWidget(memo);
    layout->addWidget(button);
    button->setDefault(true);
    int clicks = 0;
    connect(button, &QPushButton::clicked, [&] { ++clicks; });
    dialog.show();
    QVERIFY(QTest::qWaitForWindowActive(&dialog));
    edit->setFocus();
    QTest::keyClick(edit, Qt::Key_Return);
    QCOMPARE(clicks, 1);
    QCOMPARE(QApplication::focusWidget(), edit);

    // With the button disabled, Return in a multi-line edit is left to the edit: it puts a line
    // break after the typed character and the focus stays.
    button->setEnabled(false);
    memo->setFocus();
    QTest::keyClicks(memo, QStringLiteral("a"));
    QTest::keyClick(memo, Qt::Key_Return);
    QCOMPARE(QApplication::focusWidget(), memo);
    QCOMPARE(memo->toPlainText(), QStringLiteral("a\n"));
}

// Four button kinds, each with Return and with Space, plus keypad Enter for the plain push button:
// nine rows in all.
void GuiTest::enterPressesTheButtonInFocus_data() {
    QTest::addColumn<QString>("kind");
    QTest::addColumn<int>("key");
    for (const char* kind : {"push", "tool", "tool with menu", "split button"}) {
        QTest::newRow(qPrintable(QStringLiteral("%1, Return").arg(QLatin1String(kind))))
            << QString::fromLatin1(kind) << int(Qt::Key_Return);
        QTest::newRow(qPrintable(QStringLiteral("%1, Space").arg(QLatin1String(kind))))
            << QString::fromLatin1(kind) << int(Qt::Key_Space);
    }
    QTest::newRow("push, keypad Enter") << QStringLiteral("push") << int(Qt::Key_Enter);
}

// A button in focus takes Enter as it takes Space, whether or not the window has a default
// button elsewhere; the focus stays on it.
void GuiTest::enterPressesTheButtonInFocus() {
    QFETCH(QString, kind);
    QFETCH(int, key);
    QDialog dialog;
    auto* layout = new QVBoxLayout(&dialog);
    auto* edit = new QLineEdit;
    // Both push buttons have autoDefault off, so Enter can reach the tested button only through
    // its own focus.
    auto* other = new QPushButton(QStringLiteral("Abbrechen"));
    other->setAutoDefault(false);
    layout->addWidget(edit);
    QMenu menu;
    menu.addAction(QStringLiteral("Legende einblenden"));
    QAbstractButton* button = nullptr;
    if (kind == QLatin1String("push")) {
        auto* push = new QPushButton(QStringLiteral("\u00DCbernehmen"));
        push->setAutoDefault(false);
        button = push;
    } else {
        auto* tool = new QToolButton;
        tool->setText(QStringLiteral("Optionen"));
        if (kind == QLatin1String("tool with menu")) {
            // InstantPopup opens the menu on the press and emits no clicked, so this kind expects
            // no click.
            tool->setPopupMode(QToolButton::InstantPopup);
            tool->setMenu(&menu);
        } else if (kind == QLatin1String("split button")) {
            // MenuButtonPopup clicks on its main part; the connection opens the menu from that
            // click, which gives one click and one menu.
            tool->setPopupMode(QToolButton::MenuButtonPopup);
            tool->setMenu(&menu);
            connect(tool, &QToolButton::clicked, tool, &QToolButton::showMenu);
        }
        tool->setFocusPolicy(Qt::TabFocus);
        button = tool;
    }
    layout->addWidget(button);
    layout->addWidget(other);
    int clicks = 0, menus = 0;
    connect(button, &QAbstractButton::clicked, [&] { ++clicks; });
    // Each opening is counted and the menu is closed on the next pass of its loop, so the popup
    // never blocks the test.
    connect(&menu, &QMenu::aboutToShow, [&] {
        ++menus;
        QTimer::singleShot(0, &menu, &QMenu::close);
    });
    dialog.show();
    QVERIFY(QTest::qWaitForWindowActive(&dialog));
    button->setFocus();
    // Keypad Enter is sent with KeypadModifier, as a real keypad sends it; Return and Space go
    // without modifiers.
    QTest::keyClick(button, Qt::Key(key), key == Qt::Key_Enter ? Qt::KeypadModifier : Qt::NoModifier);
    const bool hasMenu = kind != QLatin1String("push") && kind != QLatin1String("tool");
    // QTRY waits because the menu may open only after queued events have run.
    QTRY_COMPARE(menus, hasMenu ? 1 : 0);
    QCOMPARE(clicks, kind == QLatin1String("tool with menu") ? 0 : 1);  // that one only opens
    if (!hasMenu)  // offscreen, a closed menu hands the activation back to no window
        QCOMPARE(QApplication::focusWidget(), button);
    // The key click must not leave the button drawn as pressed.
    QVERIFY(!button->isDown());

    // A release whose press went elsewhere (a dialog closed by it, say) presses nothing.
    QTest::keyRelease(button, Qt::Key_Return);
    // The count is unchanged: a release alone clicks nothing.
    QCOMPARE(clicks, kind == QLatin1String("tool with menu") ? 0 : 1);
}

// Return, keypad Enter and Space, each with the modifiers a real keyboard sends.
void GuiTest::menusRunTheHighlightedItemOnEnterAndSpace_data() {
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::newRow("Return") << int(Qt::Key_Return) << int(Qt::NoModifier);
    QTest::newRow("Enter") << int(Qt::Key_Enter) << int(Qt::KeypadModifier);
    QTest::newRow("Space") << int(Qt::Key_Space) << int(Qt::NoModifier);
}

// The keys reach the menu as the window system delivers them: through the window, to the
// open popup.
void GuiTest::menusRunTheHighlightedItemOnEnterAndSpace() {
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QWidget window;
    auto* edit = new QLineEdit(&window);
    window.show();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    edit->setFocus();
    QMenu menu(&window);
    menu.addAction(QStringLiteral("Neue Datei"));
    QAction* open = menu.addAction(QStringLiteral("\u00D6ffnen"));
    menu.addAction(QStringLiteral("Beenden"));
    QAction* ran = nullptr;
    connect(&menu, &QMenu::triggered, [&](QAction* a) { ran = a; });
    // popup does not block, so the test goes on while the menu is open.
    menu.popup(window.mapToGlobal(QPoint(10, 10)));
    QVERIFY(QTest::qWaitForWindowExposed(&menu));
    // The first Down highlights the first item and the second moves on to the second item, the
    // action the test expects to run.
    QTest::keyClick(menu.windowHandle(), Qt::Key_Down);
    QTest::keyClick(menu.windowHandle(), Qt::Key_Down);
    QCOMPARE(menu.activeAction(), open);
    QTest::keyClick(menu.windowHandle(), Qt::Key(key), Qt::KeyboardModifiers(modifiers));
    QCOMPARE(ran, open);
    // Running an item also closes the menu.
    QVERIFY(!menu.isVisible());
}

// A handler that moves the focus after its message box keeps it there: the box's closing must
// not put it back on the button that opened the box.
void GuiTest::focusSetAfterABoxStaysThere() {
    QDialog dialog;
    auto* layout = new QVBoxLayout(&dialog);
    auto* name = new QLineEdit;
    auto* button = new QPushButton(QStringLiteral("Erstellen"));
    layout->addWidget(name);
    layout->addWidget(button);
    // The handler blocks in askNoYes until the clicker answers, then moves the focus; that move
    // must survive what the box's closing does afterwards.
    connect(button, &QPushButton::clicked, [name] {
        askNoYes(QStringLiteral("\u00DCberschreiben?"));
        name->setFocus();
    });
    dialog.show();
    QVERIFY(QTest::qWaitForWindowActive(&dialog));
    button->setFocus();
    BoxClicker clicker;
    clicker.clickLater(QStringLiteral("Nein"));
    // Space on the focused button clicks it, and the click opens the box.
    QTest::keyClick(button, Qt::Key_Space);
    QVERIFY(QTest::qWaitForWindowActive(&dialog));
    QTest::qWait(20);  // what the box's closing queued
    QCOMPARE(QApplication::focusWidget(), name);

    // Without a move the focus goes back where it was.
    disconnect(button, nullptr, nullptr, nullptr);
    // The disconnect just before dropped every connection from the button, so only this handler
    // runs, and it moves no focus.
    connect(button, &QPushButton::clicked, [] { askNoYes(QStringLiteral("Noch einmal?")); });
    button->setFocus();
    // The same clicker is used again; its recorded lists just grow.
    clicker.clickLater(QStringLiteral("Nein"));
    QTest::keyClick(button, Qt::Key_Space);
    QTest::qWait(20);
    QCOMPARE(QApplication::focusWidget(), button);
}

// F4 and Alt+Down open the calendar; Alt+Up must not.
void GuiTest::datePickerOpensItsCalendarByKey_data() {
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<bool>("opens");
    QTest::newRow("F4") << int(Qt::Key_F4) << int(Qt::NoModifier) << true;
    QTest::newRow("Alt+Down") << int(Qt::Key_Down) << int(Qt::AltModifier) << true;
    QTest::newRow("Alt+Up") << int(Qt::Key_Up) << int(Qt::AltModifier) << false;
}

void GuiTest::datePickerOpensItsCalendarByKey() {
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QWidget window;
    QDateEdit* picker = newDatePicker(&window);
    window.show();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    picker->setFocus();
    // The picker starts from a known day; the checks below compare against it and against the day
    // after it.
    picker->setDate(QDate(2026, 12, 16));
    QTest::keyClick(picker, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
    QCalendarWidget* calendar = picker->calendarWidget();
    QTEST(calendar->isVisible(), "opens");
    QCOMPARE(picker->date(), QDate(2026, 12, 16));  // no key changes the date by the way
    // Rows that expect no popup end here.
    if (!calendar->isVisible())
        return;
    QCOMPARE(calendar->selectedDate(), QDate(2026, 12, 16));
    // The calendar takes the keys: a day further and Enter takes it.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Right);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    // QTRY waits for the popup to hide, which can happen after queued events; the picker then
    // shows the day after the one set.
    QTRY_VERIFY(!calendar->isVisible());
    QCOMPARE(picker->date(), QDate(2026, 12, 17));
}

// Application takes the place of the QApplication that QTEST_MAIN would create, because the tests
// rely on what it sets up; it must exist before any widget does.
int main(int argc, char** argv) {
    Application app(argc, argv);
    GuiTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "gui_test.moc"
