#include "gui/printpainter.h"

#include <QFontMetricsF>
#include <QImage>
#include <QPageLayout>
#include <QPainter>
#include <QPrinter>

#include "gui/colors.h"
#include "gui/qtext.h"

namespace planorix {

using namespace print;

namespace {

// A device at 2540 dpi: ten pixels are a tenth of a millimetre.
constexpr double kMeasureDpi = 2540;
constexpr double kPixelsPerTenth = kMeasureDpi / 254.0;

const QImage& measureDevice()
{
    static const QImage image = [] {
        QImage i(1, 1, QImage::Format_Mono);
        const int dotsPerMetre = int(kMeasureDpi / 0.0254 + 0.5);
        i.setDotsPerMeterX(dotsPerMetre);
        i.setDotsPerMeterY(dotsPerMetre);
        return i;
    }();
    return image;
}

int horizontalFlag(Align align)
{
    switch (align) {
    case Align::Center: return Qt::AlignHCenter;
    case Align::Right: return Qt::AlignRight;
    case Align::Left: break;
    }
    return Qt::AlignLeft;
}

// Converts tenths of a millimetre on the painter's device.
struct Units {
    double x;
    double y;
    explicit Units(const QPainter& painter)
        : x(painter.device()->logicalDpiX() / 254.0), y(painter.device()->logicalDpiY() / 254.0) {}
    QPointF point(Point p) const { return {p.x * x, p.y * y}; }
    QRectF rect(const Rect& r) const { return QRectF(point({r.left, r.top}), point({r.right, r.bottom})); }
};

class Replayer {
public:
    explicit Replayer(QPainter& painter) : p_(painter), u_(painter) {}

    void operator()(const TextOp& op)
    {
        const QRectF r = u_.rect(op.rect);
        const int flags = horizontalFlag(op.style.align) | Qt::AlignVCenter |
                          (op.flow == TextFlow::WordWrap ? Qt::TextWordWrap : Qt::TextSingleLine);
        const QString text = toQt(op.text);
        p_.save();
        p_.setClipRect(r, Qt::IntersectClip);
        p_.setFont(toQFont(op.style.font));
        if (op.style.opaque)
            p_.fillRect(p_.boundingRect(r, flags, text) & r, toQColor(long(op.style.background)));
        p_.setPen(toQColor(long(op.color.value_or(kBlack))));
        p_.drawText(r, flags, text);
        p_.restore();
    }

    void operator()(const TextAtOp& op)
    {
        const QString text = toQt(op.text);
        p_.save();
        p_.setFont(toQFont(op.style.font));
        const QFontMetricsF metrics(p_.font(), p_.device());
        const QPointF at = u_.point(op.at);
        const double width = metrics.horizontalAdvance(text);
        const double left = op.rightAligned ? at.x() - width : at.x();
        if (op.style.opaque)
            p_.fillRect(QRectF(left, at.y(), width, metrics.height()),
                        toQColor(long(op.style.background)));
        p_.setPen(Qt::black);
        p_.drawText(QPointF(left, at.y() + metrics.ascent()), text);
        p_.restore();
    }

    void operator()(const FillOp& op) { p_.fillRect(u_.rect(op.rect), toQColor(long(op.color))); }

    void operator()(const LineOp& op)
    {
        // The default pen: black, a tenth of a millimetre wide.
        p_.setPen(QPen(Qt::black, u_.x, Qt::SolidLine, Qt::FlatCap));
        p_.drawLine(u_.point(op.from), u_.point(op.to));
    }

private:
    QPainter& p_;
    Units u_;
};

}  // namespace

QFont toQFont(const Font& font)
{
    QFont f(font.name == "Arial" ? QStringLiteral("Liberation Sans") : toQt(font.name));
    f.setPointSizeF(font.size > 0 ? font.size : 1);
    f.setBold(font.bold);
    f.setItalic(font.italic);
    f.setHintingPreference(QFont::PreferNoHinting);
    f.setKerning(false);
    return f;
}

double QtTextMeasurer::textWidth(const Font& font, std::string_view text) const
{
    const QFontMetricsF metrics(toQFont(font), &measureDevice());
    return metrics.horizontalAdvance(toQt(text)) / kPixelsPerTenth;
}

double QtTextMeasurer::textHeight(const Font& font) const
{
    const QFontMetricsF metrics(toQFont(font), &measureDevice());
    return metrics.height() / kPixelsPerTenth;
}

const QtTextMeasurer& qtTextMeasurer()
{
    static const QtTextMeasurer measurer;
    return measurer;
}

void replayPage(QPainter& painter, const RecordedPage& page)
{
    Replayer replay(painter);
    for (const Operation& op : page.ops)
        std::visit(replay, op);
}

bool replayDocument(QPrinter& printer, const RecordedDocument& document)
{
    printer.setFullPage(true);
    printer.setPageOrientation(document.orientation == Orientation::Landscape
                                   ? QPageLayout::Landscape
                                   : QPageLayout::Portrait);
    printer.setDocName(toQt(document.title));
    QPainter painter;
    if (!painter.begin(&printer))
        return false;
    for (std::size_t i = 0; i < document.pages.size(); ++i) {
        if (i > 0 && !printer.newPage())
            return false;
        replayPage(painter, document.pages[i]);
    }
    return painter.end();
}

bool writePdf(const RecordedDocument& document, const QPageSize& pageSize, const QString& path)
{
    QPrinter pdf(QPrinter::HighResolution);
    pdf.setOutputFormat(QPrinter::PdfFormat);
    pdf.setOutputFileName(path);
    pdf.setPageSize(pageSize);
    pdf.setPageMargins(QMarginsF(0, 0, 0, 0));
    return replayDocument(pdf, document);
}

}  // namespace planorix
