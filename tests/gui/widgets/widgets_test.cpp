/*
 * Checks the custom widgets by rendering them to images and reading single pixels, so the
 * colour-sensitive tests first force a fixed palette. HeaderBar is checked for laying its items
 * side by side from an offset, clearing, and letting clicks through; ShiftPanel for opening and
 * closing by its caption, resizing its layout neighbour and emitting toggled only on real changes;
 * the icon set for size, visible content and uniqueness.
 */
#include <QHBoxLayout>
#include <QImage>
#include <QLabel>
#include <QSignalSpy>
#include <QTest>
#include <stdexcept>

#include "gui/widgets/headerbar.h"
#include "gui/widgets/icons.h"
#include "gui/widgets/shiftpanel.h"

using namespace planorix;

namespace {

// Window is the bar's background, Face an item's fill and Border the item outlines, as the header
// tests read them.
const QColor kWindow(255, 255, 255);
const QColor kFace(200, 200, 200);
const QColor kBorder(90, 90, 90);

// Overriding the palette roles the bar paints with makes pixel comparisons exact whatever style
// the platform uses.
void usePlainColours(QWidget& w) {
    QPalette p = w.palette();
    p.setColor(QPalette::Window, kWindow);
    p.setColor(QPalette::Button, kFace);
    p.setColor(QPalette::Mid, kBorder);
    w.setPalette(p);
}

// Records presses that reach it, to see that the header bar lets them through.
class PressCounter : public QWidget {
public:
    int presses = 0;

protected:
    void mousePressEvent(QMouseEvent*) override { ++presses; }
};

// Clicks whatever child lies at pos, as the window system would.
void clickAt(QWidget* w, QPoint pos) {
    QWidget* target = w->childAt(pos);
    if (!target)
        target = w;
    QTest::mouseClick(target, Qt::LeftButton, {}, target->mapFrom(w, pos));
}

}  // namespace

class WidgetsTest : public QObject {
    Q_OBJECT
private slots:
    void headerBarPaintsItemsFromOffset();
    void headerBarClearAndOffset();
    void headerBarIgnoresMouse();
    void shiftPanelTogglesByCaption();
    void shiftPanelSetOpenSignalsChangesOnly();
    void iconsAreDrawnAndDistinct();
};

// With offset 50, the 100-wide first item covers x 50 to 149, its last column being the border,
// and the second starts at 150 and runs past the 300-pixel bar.
void WidgetsTest::headerBarPaintsItemsFromOffset() {
    HeaderBar bar;
    usePlainColours(bar);
    bar.resize(300, HeaderBar::kHeight);
    bar.setOffset(50);
    bar.addItem(QStringLiteral("Dezember 2026"), 100);
    bar.addItem(QStringLiteral("Januar 2027"), 744);
    QCOMPARE(bar.items().size(), 2);
    QCOMPARE(bar.items().at(1).title, QStringLiteral("Januar 2027"));
    QCOMPARE(bar.items().at(1).width, 744);

    const QImage img = bar.grab().toImage();
    QCOMPARE(img.height(), HeaderBar::kHeight);
    const int top = 1;
    QCOMPARE(img.pixelColor(49, top), kWindow);  // left of the first item
    QCOMPARE(img.pixelColor(50, top), kFace);
    QCOMPARE(img.pixelColor(148, top), kFace);
    QCOMPARE(img.pixelColor(149, top), kBorder);  // right border of item 1
    QCOMPARE(img.pixelColor(150, top), kFace);  // item 2 starts at once
    QCOMPARE(img.pixelColor(60, HeaderBar::kHeight - 1), kBorder);  // bottom border
    QCOMPARE(img.pixelColor(299, top), kFace);  // item 2 is cut off, no border

    // The title is drawn inside its item, left-aligned.
    bool inked = false;
    for (int x = 52; x < 100 && !inked; ++x)
        for (int y = 3; y < HeaderBar::kHeight - 3 && !inked; ++y)
            inked = img.pixelColor(x, y) != kFace;
    QVERIFY(inked);
}

void WidgetsTest::headerBarClearAndOffset() {
    HeaderBar bar;
    usePlainColours(bar);
    bar.resize(200, HeaderBar::kHeight);
    bar.addItem(QString(), 24);
    bar.addItem(QStringLiteral("1. KW"), 168);
    QImage img = bar.grab().toImage();
    // At offset 0 the 24-wide empty item ends in a border at 23 and the 168-wide one at 24 + 168 -
    // 1 = 191.
    QCOMPARE(img.pixelColor(23, 1), kBorder);
    QCOMPARE(img.pixelColor(191, 1), kBorder);

    // Shifting by 10 leaves x 0 to 9 bare and moves the first border from 23 to 33.
    bar.setOffset(10);
    img = bar.grab().toImage();
    QCOMPARE(img.pixelColor(5, 1), kWindow);
    QCOMPARE(img.pixelColor(23, 1), kFace);
    QCOMPARE(img.pixelColor(33, 1), kBorder);

    bar.clear();
    QVERIFY(bar.items().isEmpty());
    img = bar.grab().toImage();
    for (int x : {0, 33, 100, 199})
        QCOMPARE(img.pixelColor(x, 1), kWindow);
}

void WidgetsTest::headerBarIgnoresMouse() {
    PressCounter parent;
    parent.resize(300, 40);
    // The bar covers the click point 20,5 of the parent; the press must still be counted there.
    auto* bar = new HeaderBar(&parent);
    bar->setGeometry(0, 0, 300, HeaderBar::kHeight);
    bar->addItem(QStringLiteral("Mai 2027"), 200);
    parent.show();
    QVERIFY(QTest::qWaitForWindowExposed(&parent));
    QTest::mouseClick(&parent, Qt::LeftButton, {}, QPoint(20, 5));
    QCOMPARE(parent.presses, 1);
}

void WidgetsTest::shiftPanelTogglesByCaption() {
    QWidget window;
    auto* layout = new QHBoxLayout(&window);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto* area = new QWidget;
    area->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    layout->addWidget(area);
    auto* panel = new ShiftPanel(QStringLiteral("Legende"));
    auto* body = new QLabel(QStringLiteral("Inhalt"));
    panel->setBody(body);
    layout->addWidget(panel);
    window.resize(800, 400);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QSignalSpy spy(panel, &ShiftPanel::toggled);
    // Filled from inside the toggled handler, so it records the neighbour's width at the moment
    // the signal fires.
    int areaWidthSeen = 0;
    connect(panel, &ShiftPanel::toggled, [&] { areaWidthSeen = area->width(); });

    QCOMPARE(panel->caption(), QStringLiteral("Legende"));
    QVERIFY(panel->isOpen());
    QCOMPARE(panel->width(), ShiftPanel::kOpenWidth);
    // With zero margins and spacing, the layout gives the panel its open width of 160 and the
    // expanding area the remaining 640.
    QCOMPARE(area->width(), 800 - 160);
    QVERIFY(body->isVisible());
    QVERIFY(body->geometry().top() >= ShiftPanel::kCaptionHeight);

    // A click on the body does nothing.
    clickAt(panel, QPoint(20, 60));
    QCOMPARE(spy.count(), 0);

    // While open, the caption strip is the top kCaptionHeight pixels; clicking its middle closes
    // the panel and the signal carries false.
    clickAt(panel, QPoint(40, ShiftPanel::kCaptionHeight / 2));
    QCOMPARE(spy.count(), 1);
    QCOMPARE(spy.at(0).at(0).toBool(), false);
    QVERIFY(!panel->isOpen());
    QCOMPARE(panel->width(), ShiftPanel::kClosedWidth);
    QCOMPARE(areaWidthSeen, 800 - 22);  // the neighbour gains 138 pixels before the signal
    QVERIFY(!body->isVisible());

    // Closed, the whole strip is the caption bar.
    clickAt(panel, QPoint(11, 200));
    QCOMPARE(spy.count(), 2);
    QCOMPARE(spy.at(1).at(0).toBool(), true);
    QCOMPARE(panel->width(), ShiftPanel::kOpenWidth);
    QVERIFY(body->isVisible());
}

void WidgetsTest::shiftPanelSetOpenSignalsChangesOnly() {
    ShiftPanel panel(QStringLiteral("Legende"));
    QSignalSpy spy(&panel, &ShiftPanel::toggled);
    // setOpen(true) on a new panel changes nothing, since panels start open, and the repeated
    // setOpen(false) is ignored too, leaving one signal.
    panel.setOpen(true);
    QCOMPARE(spy.count(), 0);
    panel.setOpen(false);
    panel.setOpen(false);
    QCOMPARE(spy.count(), 1);
    QCOMPARE(panel.width(), ShiftPanel::kClosedWidth);

    // A body set while closed stays hidden until the panel opens.
    auto* body = new QLabel(QStringLiteral("x"));
    // A body given to a closed panel is hidden at once and reparented to the panel, shown only
    // when toggle opens it.
    panel.setBody(body);
    QVERIFY(body->isHidden());
    panel.toggle();
    QVERIFY(!body->isHidden());
    QCOMPARE(body->parentWidget(), &panel);
}

void WidgetsTest::iconsAreDrawnAndDistinct() {
    const QStringList toolbar{"32PageAdd", "32PageFind", "UserAdd",  "UserDelete",
                              "UserEdit",  "32Print",    "Settings", "32Exit"};
    for (const QString& name : toolbar)
        QVERIFY2(iconNames().contains(name), qPrintable(name));

    QList<QImage> seen;
    QStringList all = iconNames();
    // Each icon is rendered at 32 by 32; more than 60 of its 1024 pixels must be mostly opaque,
    // and it must differ from every earlier icon.
    for (const QString& name : all) {
        const QImage img = icon(name).pixmap(32, 32).toImage();
        QCOMPARE(img.size(), QSize(32, 32));
        int opaque = 0;
        for (int y = 0; y < 32; ++y)
            for (int x = 0; x < 32; ++x)
                opaque += img.pixelColor(x, y).alpha() > 128;
        QVERIFY2(opaque > 60, qPrintable(name));
        for (const QImage& other : seen)
            QVERIFY2(img != other, qPrintable(name));
        seen.append(img);
    }
    QVERIFY(!applicationIcon().pixmap(32, 32).isNull());
    // Lookup is case-sensitive: a lower-case spelling of an existing name is unknown and throws
    // std::invalid_argument.
    QVERIFY_THROWS_EXCEPTION(std::invalid_argument, icon(QStringLiteral("32pageadd")));
}

QTEST_MAIN(WidgetsTest)
#include "widgets_test.moc"
