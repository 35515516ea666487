/*
 * Draws the program's icons in code. Each drawing function paints on a 32 x 32 grid with shared
 * colours and pens. Composite icons layer a base shape (a page, user, records or printer) under a
 * badge, pencil or magnifier. drawings() maps each resource name to its function, and render
 * scales one drawing to 16, 32 and 64 pixels, which makeIcon gathers into one QIcon.
 */
#include "gui/widgets/icons.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QtMath>
#include <map>
#include <stdexcept>

namespace planorix {

namespace {

using Draw = void (*)(QPainter&);

const QColor kOutline(0x40, 0x40, 0x48);
const QColor kPaper(0xFA, 0xFA, 0xF6);
const QColor kGreen(0x2E, 0x9E, 0x3E);
const QColor kRed(0xD0, 0x32, 0x2C);
const QColor kBlue(0x2F, 0x6F, 0xC8);
const QColor kSkin(0xF2, 0xC2, 0x94);
const QColor kShirt(0x4A, 0x7E, 0xC0);

// Round caps and joins keep line ends soft at the small sizes.
QPen outline(qreal width = 1.5) { return QPen(kOutline, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin); }

// Sheet with a folded top-right corner.
void page(QPainter& p) {
    QPainterPath sheet;
    sheet.moveTo(6, 2);
    sheet.lineTo(20, 2);
    sheet.lineTo(26, 8);
    sheet.lineTo(26, 30);
    sheet.lineTo(6, 30);
    sheet.closeSubpath();
    p.setPen(outline());
    p.setBrush(kPaper);
    p.drawPath(sheet);
    // The fold is drawn as an open polyline over the filled sheet, so it shows as a crease at the
    // corner.
    p.drawPolyline(QPolygonF({QPointF(20, 2), QPointF(20, 8), QPointF(26, 8)}));
    p.setPen(QPen(QColor(0xA0, 0xA8, 0xB8), 1.2));
    // Draws four text lines, at y 12, 16, 20 and 24.
    for (int y = 12; y <= 24; y += 4)
        p.drawLine(QPointF(9, y), QPointF(22, y));
}

// Round badge in the lower right corner: plus, minus-cross and so on.
void badge(QPainter& p, const QColor& colour) {
    p.setPen(QPen(Qt::white, 1.5));
    p.setBrush(colour);
    // A circle of radius 7.5 centred at (24, 24) reaches 31.5 at the right and bottom, just inside
    // the grid.
    p.drawEllipse(QPointF(24, 24), 7.5, 7.5);
    // This pen stays set for the caller: plusBadge and crossBadge draw their strokes with it right
    // after.
    p.setPen(QPen(Qt::white, 2.5, Qt::SolidLine, Qt::RoundCap));
}

void plusBadge(QPainter& p) {
    badge(p, kGreen);
    p.drawLine(QPointF(20, 24), QPointF(28, 24));
    p.drawLine(QPointF(24, 20), QPointF(24, 28));
}

void crossBadge(QPainter& p) {
    badge(p, kRed);
    p.drawLine(QPointF(21, 21), QPointF(27, 27));
    p.drawLine(QPointF(27, 21), QPointF(21, 27));
}

void user(QPainter& p) {
    p.setPen(outline());
    p.setBrush(kShirt);
    QPainterPath body;
    body.moveTo(3, 29);
    body.cubicTo(3, 19, 8, 17, 14, 17);
    body.cubicTo(20, 17, 25, 19, 25, 29);
    body.closeSubpath();
    p.drawPath(body);
    p.setBrush(kSkin);
    // The head is drawn after the body so that it overlaps the shoulders.
    p.drawEllipse(QPointF(14, 10), 6, 6.5);
}

void pageAdd(QPainter& p) {
    page(p);
    plusBadge(p);
}

void magnifier(QPainter& p, QPointF centre, qreal radius) {
    p.setPen(QPen(kOutline, 3.5, Qt::SolidLine, Qt::RoundCap));
    // The handle starts on the diagonal at 0.75 of the radius, inside the lens, which is drawn
    // afterwards and covers its inner end. For centre (19, 19) and radius 6, the handle runs from
    // (23.5, 23.5) to (29.5, 29.5).
    const QPointF handle = centre + QPointF(radius, radius) * 0.75;
    p.drawLine(handle, handle + QPointF(6, 6));
    p.setPen(outline(2));
    // The lens is a translucent blue, so the page lines beneath it still show through.
    p.setBrush(QColor(0xBF, 0xDD, 0xF5, 0xD0));
    p.drawEllipse(centre, radius, radius);
}

void pageFind(QPainter& p) {
    page(p);
    magnifier(p, QPointF(19, 19), 6);
}

void userAdd(QPainter& p) {
    user(p);
    plusBadge(p);
}

void userDelete(QPainter& p) {
    user(p);
    crossBadge(p);
}

void pencil(QPainter& p) {
    // save and restore keep the translation and rotation from affecting anything the caller draws
    // later.
    p.save();
    p.translate(23, 22);
    p.rotate(45);
    p.setPen(outline(1.2));
    p.setBrush(QColor(0xF5, 0xC0, 0x2A));
    // In the rotated frame the body runs along y from -10 to 4, the tip from 4 to 9 and the red
    // end from -13 to -10, so the pencil lies on the diagonal through (23, 22).
    p.drawRect(QRectF(-2.5, -10, 5, 14));
    p.setBrush(QColor(0xE8, 0xCF, 0xA8));
    p.drawPolygon(QPolygonF({QPointF(-2.5, 4), QPointF(2.5, 4), QPointF(0, 9)}));
    p.setBrush(kRed);
    p.drawRect(QRectF(-2.5, -13, 5, 3));
    p.restore();
}

void userEdit(QPainter& p) {
    user(p);
    pencil(p);
}

void printer(QPainter& p) {
    p.setPen(outline());
    p.setBrush(kPaper);
    p.drawRect(QRectF(9, 3, 14, 10));
    p.setBrush(QColor(0x8A, 0x90, 0x9A));
    p.drawRoundedRect(QRectF(3, 12, 26, 11), 2, 2);
    p.setBrush(kPaper);
    p.drawRect(QRectF(9, 19, 14, 10));
    p.setPen(QPen(QColor(0xA0, 0xA8, 0xB8), 1.2));
    p.drawLine(QPointF(11, 23), QPointF(21, 23));
    p.drawLine(QPointF(11, 26), QPointF(19, 26));
    p.setPen(Qt::NoPen);
    p.setBrush(kGreen);
    p.drawEllipse(QPointF(25, 15.5), 1.5, 1.5);
}

void gear(QPainter& p) {
    QPainterPath teeth;
    const QPointF c(16, 16);
    constexpr int kTeeth = 8;
    // The loop takes 16 steps, each spanning pi/8 radians centred on i times pi/8. Even steps at
    // radius 14 form the tooth tops and odd steps at 10.5 form the gaps, and each lineTo between
    // steps draws a tooth's side.
    for (int i = 0; i < kTeeth * 2; ++i) {
        const qreal r = (i % 2 == 0) ? 14 : 10.5;
        const qreal a0 = (i - 0.5) * M_PI / kTeeth, a1 = (i + 0.5) * M_PI / kTeeth;
        const QPointF q0 = c + QPointF(qCos(a0), qSin(a0)) * r;
        const QPointF q1 = c + QPointF(qCos(a1), qSin(a1)) * r;
        if (i == 0)
            teeth.moveTo(q0);
        else
            teeth.lineTo(q0);
        teeth.lineTo(q1);
    }
    teeth.closeSubpath();
    // The inner circle is added to the same path, and under QPainterPath's default odd-even fill
    // rule it becomes a hole.
    teeth.addEllipse(c, 4.5, 4.5);
    p.setPen(outline());
    p.setBrush(QColor(0x9A, 0xA4, 0xB2));
    p.drawPath(teeth);
}

void exitDoor(QPainter& p) {
    p.setPen(outline());
    p.setBrush(QColor(0xB0, 0x7A, 0x48));
    p.drawRect(QRectF(4, 3, 15, 26));
    p.setBrush(kOutline);
    p.drawEllipse(QPointF(16, 16), 1.2, 1.2);
    p.setPen(QPen(kRed, 3.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawLine(QPointF(14, 16), QPointF(28, 16));
    p.drawPolyline(QPolygonF({QPointF(23, 11), QPointF(28, 16), QPointF(23, 21)}));
}

void arrow(QPainter& p, bool right) {
    p.save();
    if (!right) {
        // Translating by 32 and then scaling x by -1 maps x to 32 - x, so the left arrow is the
        // right arrow mirrored.
        p.translate(32, 0);
        p.scale(-1, 1);
    }
    p.setPen(outline());
    p.setBrush(kBlue);
    p.drawPolygon(QPolygonF({QPointF(4, 12), QPointF(16, 12), QPointF(16, 4), QPointF(29, 16),
                             QPointF(16, 28), QPointF(16, 20), QPointF(4, 20)}));
    p.restore();
}

void previous(QPainter& p) { arrow(p, false); }
void next(QPainter& p) { arrow(p, true); }

void clearMark(QPainter& p) {
    p.setPen(QPen(kRed, 5, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(8, 8), QPointF(24, 24));
    p.drawLine(QPointF(24, 8), QPointF(8, 24));
}

// A small calendar sheet with coloured absence cells.
void calendarSheet(QPainter& p) {
    p.setPen(outline());
    p.setBrush(kPaper);
    p.drawRoundedRect(QRectF(2, 4, 28, 26), 2, 2);
    p.setBrush(kBlue);
    p.drawRect(QRectF(2, 4, 28, 7));
    const QColor cells[] = {kGreen, kRed, QColor(0xF5, 0xC0, 0x2A)};
    p.setPen(Qt::NoPen);
    for (int row = 0; row < 3; ++row)
        for (int col = 0; col < 4; ++col) {
            // Marks cells (0,0), (0,3), (1,2) and (2,1); every marked cell takes the colour of its
            // row.
            const bool marked = (row + col) % 3 == 0;
            p.setBrush(marked ? cells[row] : QColor(0xD8, 0xDC, 0xE4));
            // Four columns 6.25 apart, starting at x 5, and three rows 5.5 apart, below the blue
            // band that ends at y 11.
            p.drawRect(QRectF(5 + col * 6.25, 13.5 + row * 5.5, 4.5, 4));
        }
}

// A list of records: three rows, the middle one marked.
void records(QPainter& p) {
    p.setPen(outline());
    for (int row = 0; row < 3; ++row) {
        p.setBrush(row == 1 ? QColor(0xBF, 0xDD, 0xF5) : kPaper);
        // The rows lie at y 4, 11 and 18, each 6 high.
        p.drawRect(QRectF(3, 4 + row * 7, 22, 6));
    }
}

void recordAppend(QPainter& p) {
    records(p);
    plusBadge(p);
}

void recordInsert(QPainter& p) {
    records(p);
    p.setPen(QPen(kGreen, 3, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    // The green hook runs down the right side and ends in a left-pointing head at (21, 14), within
    // the middle row.
    p.drawPolyline(QPolygonF({QPointF(29, 6), QPointF(29, 14), QPointF(21, 14)}));
    p.drawPolyline(QPolygonF({QPointF(24, 11), QPointF(21, 14), QPointF(24, 17)}));
    plusBadge(p);
}

void recordDelete(QPainter& p) {
    records(p);
    crossBadge(p);
}

// The printer with a list on its sheet.
void printerList(QPainter& p) {
    printer(p);
    p.setPen(QPen(kBlue, 1.5));
    // Two blue lines at y 6 and 9, on the sheet at the top of the printer.
    p.drawLine(QPointF(11, 6), QPointF(21, 6));
    p.drawLine(QPointF(11, 9), QPointF(21, 9));
}

void properties(QPainter& p) {
    page(p);
    pencil(p);
}

const std::map<QString, Draw>& drawings() {
    // Built once, on the first call. Because std::map keeps its keys sorted, iconNames lists the
    // names in sorted order, not in the order written here.
    static const std::map<QString, Draw> table{
        {QStringLiteral("32PageAdd"), pageAdd},
        {QStringLiteral("32PageFind"), pageFind},
        {QStringLiteral("UserAdd"), userAdd},
        {QStringLiteral("UserDelete"), userDelete},
        {QStringLiteral("UserEdit"), userEdit},
        {QStringLiteral("32Print"), printer},
        {QStringLiteral("Settings"), gear},
        {QStringLiteral("32Exit"), exitDoor},
        {QStringLiteral("32Previous"), previous},
        {QStringLiteral("32Next"), next},
        {QStringLiteral("checkno3"), clearMark},
        {QStringLiteral("RecordAppend"), recordAppend},
        {QStringLiteral("RecordInsert"), recordInsert},
        {QStringLiteral("RecordDelete"), recordDelete},
        {QStringLiteral("properties"), properties},
        {QStringLiteral("printer_1"), printerList},
    };
    return table;
}

QPixmap render(Draw draw, int size) {
    QPixmap pixmap(size, size);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    // Scaling by size / 32 maps the 32-unit grid onto the pixmap: the factor is 0.5 at 16 pixels
    // and 2 at 64.
    p.scale(size / 32.0, size / 32.0);
    draw(p);
    return pixmap;
}

QIcon makeIcon(Draw draw) {
    QIcon result;
    // QIcon chooses among these three pixmaps for whatever size is requested.
    for (int size : {16, 32, 64})
        result.addPixmap(render(draw, size));
    return result;
}

}  // namespace

QIcon icon(const QString& name) {
    const auto it = drawings().find(name);
    // Both calls return the same static map, so the iterators being compared belong to one map.
    if (it == drawings().end())
        throw std::invalid_argument("unknown icon name: " + name.toStdString());
    return makeIcon(it->second);
}

QStringList iconNames() {
    QStringList names;
    for (const auto& entry : drawings())
        names.append(entry.first);
    return names;
}

// The calendar sheet is not in the name table, so icon() and iconNames() never reach it.
QIcon applicationIcon() { return makeIcon(calendarSheet); }

}  // namespace planorix
