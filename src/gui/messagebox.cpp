#include "gui/messagebox.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <utility>

namespace planorix {
namespace {

BoxHook& hook() {
    static BoxHook h;
    return h;
}

struct Button {
    const char* text;
    QMessageBox::ButtonRole role;
    BoxAnswer answer;
};

QMessageBox::Icon iconOf(BoxKind kind) {
    switch (kind) {
    case BoxKind::Stop:
    case BoxKind::Error:
    case BoxKind::ErrorWithRetry: return QMessageBox::Critical;
    case BoxKind::Information: return QMessageBox::Information;
    default: return QMessageBox::Question;
    }
}

// The buttons in display order; the first one is preselected.
std::vector<Button> buttonsOf(BoxKind kind) {
    const Button ja{"Ja", QMessageBox::YesRole, BoxAnswer::Yes};
    const Button nein{"Nein", QMessageBox::NoRole, BoxAnswer::No};
    const Button beenden{"Beenden", QMessageBox::DestructiveRole, BoxAnswer::Quit};
    switch (kind) {
    case BoxKind::YesNo: return {ja, nein};
    case BoxKind::NoYes: return {nein, ja};
    case BoxKind::Error: return {beenden};
    case BoxKind::ErrorWithRetry:
        return {{"Wiederholen", QMessageBox::AcceptRole, BoxAnswer::Retry},
                {"Ignorieren", QMessageBox::RejectRole, BoxAnswer::Ignore},
                beenden};
    default: return {{"OK", QMessageBox::AcceptRole, BoxAnswer::Ok}};
    }
}

// A word longer than a line, such as a long plan name, gets places where it may wrap;
// without them it would run past the box.
QString wrappable(const QString& text) {
    constexpr int kLongestPiece = 40;
    QString out;
    int run = 0;
    for (const QChar ch : text) {
        run = ch.isSpace() ? 0 : run + 1;
        if (run > kLongestPiece) {
            out += QChar(0x200B);  // zero-width space
            run = 1;
        }
        out += ch;
    }
    return out;
}

BoxAnswer show(BoxKind kind, const QString& text, const QString& caption) {
    const BoxRequest request{kind, text, caption.isEmpty() ? QApplication::applicationName() : caption};
    if (hook())
        return hook()(request);
    QMessageBox box(iconOf(kind), request.caption, wrappable(text), QMessageBox::NoButton,
                    QApplication::activeWindow());
    const std::vector<Button> buttons = buttonsOf(kind);
    std::vector<QPushButton*> made;
    for (const Button& b : buttons)
        made.push_back(box.addButton(QString::fromUtf8(b.text), b.role));
    box.setDefaultButton(made.front());
    if (kind == BoxKind::YesNo || kind == BoxKind::NoYes)
        box.setEscapeButton(made[kind == BoxKind::YesNo ? 1 : 0]);
    box.exec();
    for (std::size_t i = 0; i < made.size(); ++i) {
        if (box.clickedButton() == made[i])
            return buttons[i].answer;
    }
    return buttons.back().answer;  // closed otherwise: the last (safe) choice
}

}  // namespace

BoxHook setMessageBoxHook(BoxHook h) { return std::exchange(hook(), std::move(h)); }

void stopBox(const QString& text, const QString& caption) { show(BoxKind::Stop, text, caption); }

void infoBox(const QString& text, const QString& caption) { show(BoxKind::Information, text, caption); }

bool askYesNo(const QString& text, const QString& caption) {
    return show(BoxKind::YesNo, text, caption) == BoxAnswer::Yes;
}

bool askNoYes(const QString& text, const QString& caption) {
    return show(BoxKind::NoYes, text, caption) == BoxAnswer::Yes;
}

BoxAnswer errorBox(const QString& text, bool canContinue) {
    return show(canContinue ? BoxKind::ErrorWithRetry : BoxKind::Error, text, {});
}

ScriptedBoxes::ScriptedBoxes(std::vector<BoxAnswer> answers)
    : answers_(std::move(answers)),
      previous_(setMessageBoxHook([this](const BoxRequest& r) { return answer(r); })) {}

ScriptedBoxes::~ScriptedBoxes() { setMessageBoxHook(std::move(previous_)); }

BoxAnswer ScriptedBoxes::answer(const BoxRequest& request) {
    shown_.push_back(request);
    if (shown_.size() <= answers_.size())
        return answers_[shown_.size() - 1];
    switch (request.kind) {
    case BoxKind::YesNo:
    case BoxKind::NoYes: return BoxAnswer::Yes;
    case BoxKind::ErrorWithRetry: return BoxAnswer::Ignore;
    case BoxKind::Error: return BoxAnswer::Quit;
    default: return BoxAnswer::Ok;
    }
}

}  // namespace planorix
