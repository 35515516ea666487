#include "calendar/printouts.h"

#include <cmath>

#include "base/kptools.h"
#include "print/printjobscope.h"

namespace planorix {

using print::Align;
using print::Canvas;
using print::Font;
using print::Point;
using print::Rect;

namespace {

constexpr double kTop = 150;  // first page's top, and y on every following page
constexpr double kLeft = 200;  // title and first column
constexpr double kRight = 1890;  // end of the title rule and of the right-hand column
constexpr double kPageLimit = 2700;

// Draws the title line and its rule in the title font.
void drawTitle(Canvas& canvas, const std::string& title, double rowHeight) {
    const double bottom = kTop + 1.3 * rowHeight;
    canvas.setFont(Font{"Arial", 12, true, false});
    canvas.setTextAlign(Align::Left);
    canvas.drawText({kLeft, kTop, 1000, bottom}, title);
    canvas.drawLine({kLeft, bottom}, {kRight, bottom});
}

// Starts a new page once the previous row reached the page limit, so that no page is begun
// that no row would stand on.
void breakPageBefore(Canvas& canvas, double& y, double next) {
    if (y >= kPageLimit) {
        canvas.newPage();
        y = next;
    }
}

}  // namespace

std::string workingDaysText(const WorkWeek& works) {
    static const char* const names[] = {"Mo", "Di", "Mi", "Do", "Fr", "Sa", "So"};
    std::string text;
    for (std::size_t i = 0; i < works.size(); ++i) {
        if (!works[i])
            continue;
        if (!text.empty())
            text += " | ";
        text += names[i];
    }
    return text;
}

void layoutEntryTypeList(Canvas& canvas, const std::vector<EntryType>& types) {
    constexpr double h = 54;
    drawTitle(canvas, kEntryTypeListTitle, h);
    canvas.setFont(Font{"Arial", 10, false, false});
    double y = kTop + 2 * h;
    for (const EntryType& type : types) {
        breakPageBefore(canvas, y, kTop);
        const Rect box{kLeft, y, 270, y + h};
        canvas.fillRect(box, print::Color(type.clrPane));
        const print::TextStyle saved = canvas.style();
        canvas.setTextAlign(Align::Center);
        canvas.setOpaque(true);
        canvas.setBackgroundColor(print::Color(type.clrPane));
        canvas.drawText(box, type.kuerzel, print::Color(type.clrText));
        canvas.setStyle(saved);
        canvas.drawText({300, y, kRight, y + h}, type.text);
        y += h;
    }
}

void layoutEmployeeSheet(Canvas& canvas, const EmployeeSheet& sheet) {
    constexpr double h = 50;
    constexpr double valueX = 440;
    drawTitle(canvas, sheet.name, h);
    canvas.setFont(Font{"Arial", 11, false, false});
    canvas.drawTextAt(kLeft, 250, "Abteilung:");
    canvas.drawTextAt(valueX, 250, sheet.abteilung);
    canvas.drawTextAt(kLeft, 300, "Bundesland:");
    canvas.drawTextAt(valueX, 300, sheet.bundesland);
    canvas.drawTextAt(kLeft, 350, "Arbeitstage:");
    canvas.drawTextAt(valueX, 350, workingDaysText(sheet.works));

    constexpr double T = 450;
    // Vacation table on the left; it runs on below the page limit.
    constexpr double vacRight = 540;
    canvas.drawTextAt(kLeft, T, "Urlaub");
    canvas.drawLine({kLeft, T + 45}, {vacRight, T + 45});
    double y = T + h;
    canvas.drawTextAt(kLeft, y, "Jahr");
    canvas.drawTextRightAligned(kLeft, y, vacRight - kLeft, "Urlaubstage");
    canvas.drawLine({kLeft, y + 45}, {vacRight, y + 45});
    for (const Entitlement& e : sheet.urlaub) {
        y += h;
        canvas.drawTextAt(kLeft, y, std::to_string(e.year));
        canvas.drawTextAt(340, y, std::to_string(std::lround(e.days)));
    }

    // Entries table on the right; the only part that breaks pages.
    constexpr double artX = 900;
    canvas.drawTextAt(artX, T, "Daten");
    canvas.drawLine({artX, T + 45}, {kRight, T + 45});
    y = T + h;
    canvas.drawTextAt(artX, y, "Art");
    canvas.drawTextAt(1400, y, "von");
    canvas.drawTextAt(1650, y, "bis");
    canvas.drawLine({artX, y + 45}, {kRight, y + 45});
    for (const Entry& entry : sheet.daten) {
        breakPageBefore(canvas, y, kTop);
        y += h;
        canvas.drawTextAt(artX, y, TRM(entry.type));
        canvas.drawTextAt(1400, y, entry.from.toText());
        canvas.drawTextAt(1650, y, entry.to.toText());
    }
}

bool runPortraitPrintout(print::PrintJob& job, int nMode, const std::string& title,
                         const std::function<void(Canvas&)>& layout) {
    job.setPreview(nMode == 2);
    job.setPreviewWindow(print::PreviewWindow::Modal);
    job.setTitle(title);
    // The preview settings stay as this printout set them; the orientation is the user's again.
    print::PrintJobScope scope(job);
    job.setOrientation(print::Orientation::Portrait);
    if (!scope.beginDocument())
        return false;
    layout(job.canvas());
    return scope.endDocument();
}

}  // namespace planorix
