#pragma once

#include <QFont>
#include <QPageLayout>
#include <QPageSize>
#include <QString>

#include "print/recording.h"

class QPainter;
class QPrinter;

// Recorded pages onto Qt paint devices. Coordinates are converted from tenths of a
// millimetre to device units; the painter is never scaled, so fonts keep their point sizes.
namespace planorix {

// The Qt font of a canvas font; "Arial" is drawn as its metric twin Liberation Sans.
QFont toQFont(const print::Font& font);

// Measures with the real fonts, independent of any screen.
class QtTextMeasurer : public print::TextMeasurer {
public:
    double textWidth(const print::Font& font, std::string_view text) const override;
    double textHeight(const print::Font& font) const override;
};
const QtTextMeasurer& qtTextMeasurer();

// The document's orientation as Qt's page layout names it.
QPageLayout::Orientation toQt(print::Orientation orientation);

// Paints one page onto a painter whose device origin is the paper's top-left corner.
void replayPage(QPainter& painter, const print::RecordedPage& page);

// Gives the printer the document's orientation and paper-corner origin, then paints every
// page. False when the painter cannot begin on the printer (no printer, no spooler, an
// unwritable file).
bool replayDocument(QPrinter& printer, const print::RecordedDocument& document);

// Whether the PDF file that a PDF printer has just written is there whole. Qt's PDF printer
// reports no write errors: a full disk leaves an empty or cut-off file behind a print that
// "worked". Such a file holds no document and is removed.
bool pdfWrittenWhole(const QString& path);

// Writes the document as a PDF file with real text; false when the file cannot be begun or
// is not written whole.
bool writePdf(const print::RecordedDocument& document, const QPageSize& pageSize, const QString& path);

}  // namespace planorix
