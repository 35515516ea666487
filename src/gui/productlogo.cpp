#include "gui/productlogo.h"

#include <QFont>
#include <QIcon>
#include <QPainter>

namespace planorix {

QPixmap productLogo() {
    QPixmap logo(200, 52);
    logo.fill(Qt::transparent);
    QPainter p(&logo);
    p.setRenderHint(QPainter::Antialiasing);
    p.drawPixmap(QRect(8, 4, 44, 44), QIcon(QStringLiteral(":/icon.png")).pixmap(64, 64));
    QFont font = p.font();
    font.setBold(true);
    font.setPixelSize(26);
    p.setFont(font);
    p.setPen(QColor(62, 106, 170));
    p.drawText(QRect(58, 0, 138, 52), Qt::AlignVCenter | Qt::AlignLeft,
               QStringLiteral("Planorix"));
    return logo;
}

}  // namespace planorix
