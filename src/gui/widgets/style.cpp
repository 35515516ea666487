/*
 * Makes a widget's font bold and its WindowText the title colour, leaving its other font and
 * palette settings as they were.
 */
#include "gui/widgets/style.h"

#include <QWidget>

namespace planorix {

void applyTitleStyle(QWidget& widget) {
    QFont font = widget.font();
    font.setBold(true);
    widget.setFont(font);
    QPalette palette = widget.palette();
    palette.setColor(QPalette::WindowText, kTitleTextColour);
    widget.setPalette(palette);
}

}  // namespace planorix
