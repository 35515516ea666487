/*
 * Lists the visible controls of a window whose text needs more room than the control gives it.
 * cutOff runs one check per widget kind over every child visible to the window. Each check appends
 * a readable line to a shared list, so an empty result means nothing is cut off. Texts are
 * measured with each widget's own font metrics and style geometry.
 */
#pragma once

#include <QAbstractButton>
#include <QComboBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QStyleOptionComboBox>
#include <QTextDocument>
#include <QToolButton>

// What a window shows cut off: labels, buttons, check boxes, group titles, header sections and
// the entries of drop-down lists that need more room than their control gives them.
namespace planorix::testing {

// Removes mnemonic ampersands and keeps escaped ones. "&&" is parked as \x01, the single '&' are
// dropped, and the \x01 is turned back into '&'. For example, "Save && E&xit" becomes "Save &
// Exit".
inline QString shownText(QString text) {
    return text.replace(QStringLiteral("&&"), QStringLiteral("\x01"))
        .remove(QLatin1Char('&'))
        .replace(QLatin1Char('\x01'), QLatin1Char('&'));
}

inline void labelCut(const QLabel* l, QStringList& cut) {
    // Empty labels and labels that may be rich text are skipped, since their plain text does not
    // give the drawn width.
    if (l->text().isEmpty() || Qt::mightBeRichText(l->text()))
        return;
    // A QLabel treats '&' as a mnemonic only when it has a buddy; otherwise the ampersands are
    // drawn and must be measured.
    const QString text = l->buddy() ? shownText(l->text()) : l->text();
    const QRect room =
        l->contentsRect().marginsRemoved(QMargins(l->margin(), l->margin(), l->margin(), l->margin()));
    const int flags = l->wordWrap() ? Qt::TextWordWrap : 0;
    // The tall rectangle lets wrapped text grow downward freely, so the height measures what the
    // text needs at the label's width.
    const QRect need = l->fontMetrics().boundingRect(QRect(0, 0, room.width(), 100000), flags, text);
    // Height counts only with word wrap; without it a single line overflows only in width.
    if (need.width() > room.width() || (l->wordWrap() && need.height() > room.height()))
        cut << QStringLiteral("label \"%1\": %2x%3 in %4x%5")
                   .arg(text)
                   .arg(need.width())
                   .arg(need.height())
                   .arg(room.width())
                   .arg(room.height());
}

inline void buttonCut(const QAbstractButton* b, QStringList& cut) {
    const auto* tool = qobject_cast<const QToolButton*>(b);
    // Buttons with no text and icon-only tool buttons have nothing that could be cut.
    if (b->text().isEmpty() || (tool && tool->toolButtonStyle() == Qt::ToolButtonIconOnly))
        return;
    if (b->sizeHint().width() > b->width())
        cut << QStringLiteral("button \"%1\": %2 in %3")
                   .arg(shownText(b->text()))
                   .arg(b->sizeHint().width())
                   .arg(b->width());
}

inline void groupCut(const QGroupBox* g, QStringList& cut) {
    QStyleOptionGroupBox option;
    option.initFrom(g);
    option.text = g->title();
    option.subControls = QStyle::SC_GroupBoxLabel | QStyle::SC_GroupBoxFrame;
    const QRect label = g->style()->subControlRect(QStyle::CC_GroupBox, &option, QStyle::SC_GroupBoxLabel, g);
    const int need = g->fontMetrics().horizontalAdvance(shownText(g->title()));
    // The title is cut when the label's left edge plus the title's advance passes the box's width.
    if (label.left() + need > g->width())
        cut << QStringLiteral("group \"%1\"").arg(g->title());
}

inline void headerCut(const QHeaderView* h, QStringList& cut) {
    // Only horizontal headers with a model have section texts to check.
    if (h->orientation() != Qt::Horizontal || !h->model())
        return;
    for (int i = 0; i < h->count(); ++i) {
        if (h->isSectionHidden(i))
            continue;
        if (h->sectionSizeHint(i) > h->sectionSize(i))
            cut << QStringLiteral("header \"%1\": %2 in %3")
                       .arg(h->model()
                                ->headerData(i, Qt::Horizontal)
                                .toString()
                                .replace(QLatin1Char('\n'), QLatin1Char(' ')))
                       .arg(h->sectionSizeHint(i))
                       .arg(h->sectionSize(i));
    }
}

inline void comboCut(const QComboBox* c, QStringList& cut) {
    QStyleOptionComboBox option;
    option.initFrom(c);
    option.editable = c->isEditable();
    // The room is the style's edit-field rectangle, without the arrow part, as set up for this
    // combo.
    const int room =
        c->style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, c).width();
    for (int i = 0; i < c->count(); ++i)
        if (c->fontMetrics().horizontalAdvance(c->itemText(i)) > room)
            cut << QStringLiteral("list entry \"%1\" in %2").arg(c->itemText(i)).arg(room);
}

template <class W>
void eachShown(const QWidget* window, void (*check)(const W*, QStringList&), QStringList& cut) {
    for (const W* w : window->findChildren<W*>())
        if (w->isVisibleTo(window))
            check(w, cut);
}

inline QStringList cutOff(const QWidget* window) {
    QStringList cut;
    eachShown<QLabel>(window, labelCut, cut);
    eachShown<QAbstractButton>(window, buttonCut, cut);
    eachShown<QGroupBox>(window, groupCut, cut);
    eachShown<QHeaderView>(window, headerCut, cut);
    eachShown<QComboBox>(window, comboCut, cut);
    return cut;
}

}  // namespace planorix::testing
