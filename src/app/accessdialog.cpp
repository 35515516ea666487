/*
 * Builds the start-up access dialog with fixed pixel geometry. It has a white banner holding the
 * logo, an edit-mode group with a password field and login button, and a read-only group with its
 * own button. The login button stays disabled until the entry, passed through TRM, is non-empty. A
 * click compares the entry with the stored password the same way and either shows a stop box or
 * clears the read-only flag in the shared AppData. Both successful buttons close the dialog with
 * 1, so the caller tells the modes apart by that flag.
 */
#include "app/accessdialog.h"

#include <QFrame>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>

#include "settings/appdata.h"
#include "gui/colors.h"
#include "gui/messagebox.h"
#include "gui/productlogo.h"
#include "gui/qtext.h"
#include "gui/textvalidator.h"
#include "gui/widgets/style.h"
#include "base/kptools.h"

namespace planorix {
namespace {

// QFrame and QLabel paint no background unless auto-fill is on, so the colour is set on the Window
// role and auto-fill is switched on.
void fill(QWidget* w, long colour) {
    QPalette pal = w->palette();
    pal.setColor(QPalette::Window, toQColor(colour));
    w->setPalette(pal);
    w->setAutoFillBackground(true);
}

QFrame* group(QWidget* parent, const QRect& bounds) {
    // Children are placed in the frame's own coordinates, as the later geometry calls assume.
    auto* frame = new QFrame(parent);
    frame->setGeometry(bounds);
    frame->setFrameStyle(QFrame::Box | QFrame::Plain);
    fill(frame, 16116704);
    return frame;
}

QLabel* headerStrip(QFrame* group, const QString& caption) {
    auto* strip = new QLabel(caption, group);
    // The strip spans the top of the 331-wide group and is 23 pixels high. The controls below
    // start at y 36 or lower.
    strip->setGeometry(0, 0, 330, 23);
    strip->setAlignment(Qt::AlignCenter);
    fill(strip, 15982539);
    applyTitleStyle(*strip);
    return strip;
}

QPushButton* button(QWidget* parent, const QString& text, const QRect& bounds) {
    auto* b = new QPushButton(text, parent);
    // Right edge as designed; wider to the left where the caption needs it.
    const int width = std::max(bounds.width(), b->sizeHint().width());
    b->setGeometry(bounds.right() + 1 - width, bounds.top(), width, bounds.height());
    b->setAutoDefault(false);  // Enter belongs to the default button only
    return b;
}

}  // namespace

// CreateForm runs first, so every widget exists before FormInitialize.
TFormZugang::TFormZugang(AppData& appData, QWidget* parent) : QDialog(parent), appData_(appData) {
    CreateForm();
    FormInitialize();
}

void TFormZugang::CreateForm() {
    setWindowTitle(QStringLiteral("Willkommen!"));
    // The size is fixed because every child has an absolute position that would not follow a
    // resize.
    setFixedSize(370, 285);
    QFont small = font();
    small.setPointSize(8);
    // The 8-point font is set on the dialog before its children exist, so they inherit it.
    setFont(small);

    oBevel1 = new QFrame(this);
    oBevel1->setGeometry(0, 0, 370, 56);
    fill(oBevel1, 16777215);
    oImage4 = new QLabel(oBevel1);
    // The logo is right-aligned in the 370-pixel width, at x = 370 - 200 = 170.
    oImage4->setGeometry(370 - 200, 2, 200, 52);
    oImage4->setPixmap(productLogo());

    oBevelAnmeldung = group(this, QRect(20, 80, 331, 78));
    oPanel2 = headerStrip(oBevelAnmeldung, QStringLiteral("Bearbeiten-Modus"));
    oLabelPW = new QLabel(QStringLiteral("Passwort:"), oBevelAnmeldung);
    oLabelPW->move(12, 44);
    // adjustSize after the text, so the label takes exactly its text's width.
    oLabelPW->adjustSize();
    oEditPW = new QLineEdit(oBevelAnmeldung);
    oEditPW->setGeometry(64, 40, 98, 20);
    oLabelPW->setBuddy(oEditPW);  // its name for screen readers
    oEditPW->setEchoMode(QLineEdit::Password);
    oEditPW->setValidator(new Win1252Validator(oEditPW));  // else "\u0141" would match "?"
    QFont bold = oEditPW->font();
    bold.setBold(true);
    oEditPW->setFont(bold);
    oBtnLogin = button(oBevelAnmeldung, QStringLiteral("Bearbeiten-Modus starten"), QRect(172, 36, 144, 28));
    // The button stays disabled until EditPWChange sees a usable entry. Being the default button,
    // it is what Enter triggers.
    oBtnLogin->setEnabled(false);
    oBtnLogin->setDefault(true);

    oBevelOhneAnmeldung = group(this, QRect(20, 174, 331, 93));
    oPanel3 = headerStrip(oBevelOhneAnmeldung, QStringLiteral("Nur-Lesen-Modus"));
    oBtnEingeschraenkt = button(oBevelOhneAnmeldung, QStringLiteral("Planorix im Nur-Lesen-Modus starten *"),
                                QRect(100, 36, 216, 28));
    oLabel1 = new QLabel(toQt("* Ein Passwort ist hierf\xFCr nicht n\xF6tig."), oBevelOhneAnmeldung);
    // Right edge as designed; wider to the left, as desktop fonts run wider.
    oLabel1->setGeometry(12, 68, 304, 14);
    // 12 + 304 = 316, the same right edge as the read-only button (100 + 216), so the note lines
    // up under it.
    oLabel1->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    QPalette grey = oLabel1->palette();
    // Only the text colour changes; the group's fill stays behind the label.
    grey.setColor(QPalette::WindowText, toQColor(8421504));
    oLabel1->setPalette(grey);

    // textChanged fires on every change of the text, so the login button's state always matches
    // the field.
    connect(oEditPW, &QLineEdit::textChanged, this, &TFormZugang::EditPWChange);
    connect(oBtnLogin, &QPushButton::clicked, this, &TFormZugang::BtnLoginClick);
    connect(oBtnEingeschraenkt, &QPushButton::clicked, this, &TFormZugang::BtnEingeschraenktClick);

    // The dialog is centred on the primary screen's free area. Without a screen it stays where the
    // window system puts it.
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
    // Focus goes to the password field, so typing starts there.
    oEditPW->setFocus();
}

void TFormZugang::EditPWChange() { oBtnLogin->setEnabled(!TRM(fromQt(oEditPW->text())).empty()); }

void TFormZugang::BtnLoginClick() {
    // Both sides pass through TRM before comparing. On a mismatch the dialog stays open with the
    // entry as typed.
    if (TRM(fromQt(oEditPW->text())) != TRM(appData_.cPasswort)) {
        stopBox(QStringLiteral("Das eingetragene Passwort ist falsch."), QStringLiteral("Information"));
        return;
    }
    // Edit mode is chosen only here, after the password matched.
    appData_.lEingeschraenkt = false;
    // done(1) ends the modal loop. The read-only path ends the same way, so only lEingeschraenkt
    // tells the modes apart.
    done(1);
}

void TFormZugang::BtnEingeschraenktClick() {
    appData_.lEingeschraenkt = true;
    done(1);
}

}  // namespace planorix
