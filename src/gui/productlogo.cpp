/*
 * Paints the program's branding pixmaps with QPainter. productLogo puts the application icon
 * beside the bold product name on a transparent 200 x 52 pixmap. startPanePicture fills a pixmap
 * of any size with a vertical gradient and a grid of day cells. Both paint a fresh pixmap on each
 * call and keep no state.
 */
#include "gui/productlogo.h"

#include <QFont>
#include <QIcon>
#include <QLinearGradient>
#include <QPainter>

#include "gui/widgets/icons.h"

namespace planorix {

QPixmap productLogo() {
    QPixmap logo(200, 52);
    logo.fill(Qt::transparent);
    QPainter p(&logo);
    p.setRenderHint(QPainter::Antialiasing);
    // The icon is rendered at 64 pixels and scaled down into a 44-pixel square, which leaves 4
    // pixels above and below within the 52-pixel height.
    p.drawPixmap(QRect(8, 4, 44, 44), applicationIcon().pixmap(64, 64));
    QFont font = p.font();
    font.setBold(true);
    font.setPixelSize(26);
    p.setFont(font);
    p.setPen(QColor(62, 106, 170));
    p.drawText(QRect(58, 0, 138, 52), Qt::AlignVCenter | Qt::AlignLeft, QStringLiteral("Planorix"));
    return logo;
}

QPixmap startPanePicture(QSize size) {
    QPixmap picture(size);
    QPainter p(&picture);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient ground(0, 0, 0, size.height());
    ground.setColorAt(0, QColor(224, 235, 245));
    ground.setColorAt(1, QColor(176, 203, 232));
    p.fillRect(picture.rect(), ground);
    // Rows of day cells, some of them taken by absences in their colours.
    const QColor absences[] = {QColor(255, 255, 0), QColor(255, 170, 170), QColor(170, 220, 170)};
    const int cell = 14;
    // The grid keeps a 20-pixel margin on each side. A width below 54 gives zero or fewer columns,
    // and then no cells are drawn.
    const int columns = (size.width() - 40) / cell;
    for (int row = 0; row < 8; ++row) {
        for (int col = 0; col < columns; ++col) {
            const QRect r(20 + col * cell, 20 + row * (cell + 4), cell - 2, cell);
            // Four cells out of every run of 17 get an absence colour (run 0 to 3), and the shift
            // of 5 per row staggers these runs. For example, row 0, column 0 gives run 0, while
            // row 1, column 0 gives run 5.
            const int run = (col + row * 5) % 17;
            // Columns 5 and 6 of every 7 are weekend cells: grey, and never given an absence
            // colour.
            const bool weekend = col % 7 >= 5;
            QColor colour = weekend ? QColor(236, 236, 236) : Qt::white;
            // The absence colour changes with the row and with each block of 7 columns.
            if (run < 4 && !weekend)
                colour = absences[(row + col / 7) % 3];
            p.fillRect(r, colour);
        }
    }
    return picture;
}

}  // namespace planorix
