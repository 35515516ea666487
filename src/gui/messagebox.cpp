#include "gui/messagebox.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QGridLayout>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTextDocumentFragment>
#include <QTextEdit>
#include <algorithm>
#include <cmath>
#include <memory>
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

// The message as the box shows it, in place of the box's own label: the text unchanged (what a
// screen reader reads and Ctrl+C copies is the message, a path included), wrapped at word
// boundaries and, in a word longer than a line (a long path or plan name), anywhere; selectable
// by mouse and keyboard.
class MessageText : public QTextEdit {
public:
    MessageText(const QString& text, const QLabel& label, QWidget* parent) : QTextEdit(parent) {
        setObjectName(QStringLiteral("messageText"));
        setFont(label.font());
        QPalette colours = palette();
        colours.setColor(QPalette::Base, colours.color(QPalette::Window));
        colours.setColor(QPalette::Text, colours.color(QPalette::WindowText));
        setPalette(colours);
        setFrameShape(QFrame::NoFrame);
        setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        document()->setDocumentMargin(0);
        setPlainText(text);
        setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
        setFixedSize(fittingSize());
    }

    // The selection, or the whole message when nothing is selected.
    QString copyText() const {
        const QTextCursor cursor = textCursor();
        return cursor.hasSelection() ? cursor.selection().toPlainText() : toPlainText();
    }

private:
    // As wide as the longest line up to a line of about 60 characters, as high as the text
    // wrapped at that width.
    QSize fittingSize() const {
        const QFontMetricsF metrics(font());
        const qreal widest = 60 * metrics.averageCharWidth();
        const std::unique_ptr<QTextDocument> layout(document()->clone());
        layout->setDefaultTextOption(document()->defaultTextOption());
        layout->setTextWidth(-1);
        const qreal width = std::ceil(std::min(widest, layout->idealWidth())) + 1;
        layout->setTextWidth(width);
        return {int(width), int(std::ceil(layout->size().height()))};
    }
};

// Shows `text` through a MessageText where the box's label stands, and lets Ctrl+C copy it.
// The label keeps the text as well, for the box's own text() and its accessible value.
void showSelectable(QMessageBox& box, const QString& text) {
    auto* label = box.findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
    auto* grid = qobject_cast<QGridLayout*>(box.layout());
    const int at = grid && label ? grid->indexOf(label) : -1;
    if (at < 0) {
        box.setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
        return;  // a Qt that lays its box out otherwise: its own label, selectable
    }
    int row = 0, column = 0, rows = 0, columns = 0;
    grid->getItemPosition(at, &row, &column, &rows, &columns);
    auto* shown = new MessageText(text, *label, &box);
    label->hide();
    grid->addWidget(shown, row, column, rows, columns);
    auto* copy = new QAction(&box);
    copy->setShortcut(QKeySequence::Copy);
    copy->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    QObject::connect(copy, &QAction::triggered, shown,
                     [shown] { QGuiApplication::clipboard()->setText(shown->copyText()); });
    box.addAction(copy);
}

BoxAnswer show(BoxKind kind, const QString& text, const QString& caption) {
    const BoxRequest request{kind, text, caption.isEmpty() ? QApplication::applicationName() : caption};
    if (hook())
        return hook()(request);
    QMessageBox box(iconOf(kind), request.caption, text, QMessageBox::NoButton, QApplication::activeWindow());
    box.setTextFormat(Qt::PlainText);
    showSelectable(box, text);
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
