#include "gui/printpainter.h"

#include <QFile>
#include <QFileInfo>
#include <QFontMetricsF>
#include <QImage>
#include <QPageLayout>
#include <QPainter>
#include <QPrinter>
#include <algorithm>
#include <map>
#include <memory>

#include "gui/colors.h"
#include "gui/qtext.h"

namespace planorix {

using namespace print;

namespace {

// A device at 2540 dpi: ten pixels are a tenth of a millimetre.
constexpr double kMeasureDpi = 2540;
constexpr double kPixelsPerTenth = kMeasureDpi / 254.0;

const QImage& measureDevice() {
    static const QImage image = [] {
        QImage i(1, 1, QImage::Format_Mono);
        const int dotsPerMetre = int(kMeasureDpi / 0.0254 + 0.5);
        i.setDotsPerMeterX(dotsPerMetre);
        i.setDotsPerMeterY(dotsPerMetre);
        return i;
    }();
    return image;
}

int horizontalFlag(Align align) {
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

// Paints operations one after the other. The painter keeps its state between operations, and
// only what changes is set, so that a PDF gets one state change per change rather than per
// operation; fonts, their metrics and the layout of repeated texts are reused.
class Replayer {
public:
    explicit Replayer(QPainter& painter) : p_(painter), u_(painter) { p_.save(); }
    ~Replayer() { p_.restore(); }
    Replayer(const Replayer&) = delete;
    Replayer& operator=(const Replayer&) = delete;

    void operator()(const TextOp& op) {
        const QRectF r = u_.rect(op.rect);
        const int flags = horizontalFlag(op.style.align) | Qt::AlignVCenter |
                          (op.flow == TextFlow::WordWrap ? Qt::TextWordWrap : Qt::TextSingleLine);
        const QString text = toQt(op.text);
        useFont(op.style.font);
        const QRectF bounds = boundingRect(r, flags, op.text, text);
        // Clipping costs a painter state in the output: only for text that leaves its box.
        const bool clip = !r.contains(bounds);
        if (clip) {
            p_.save();
            p_.setClipRect(r, Qt::IntersectClip);
        }
        if (op.style.opaque)
            fill(bounds & r, op.style.background);
        usePen(textPen(op.color.value_or(kBlack)));
        p_.drawText(r, flags, text);
        if (clip) {
            p_.restore();
            penValid_ = brushValid_ = false;
        }
    }

    void operator()(const TextAtOp& op) {
        const QString text = toQt(op.text);
        const QFontMetricsF& metrics = useFont(op.style.font);
        const QPointF at = u_.point(op.at);
        const double width = metrics.horizontalAdvance(text);
        const double left = op.rightAligned ? at.x() - width : at.x();
        if (op.style.opaque)
            fill(QRectF(left, at.y(), width, metrics.height()), op.style.background);
        usePen(textPen(kBlack));
        p_.drawText(QPointF(left, at.y() + metrics.ascent()), text);
    }

    void operator()(const FillOp& op) { fill(u_.rect(op.rect), op.color); }

    void operator()(const LineOp& op) {
        // The default pen: black, a tenth of a millimetre wide.
        usePen(linePen_);
        p_.drawLine(u_.point(op.from), u_.point(op.to));
    }

private:
    struct CachedFont {
        Font font;
        QFont qfont;
        QFontMetricsF metrics;
    };

    static QPen textPen(Color color) { return QPen(toQColor(long(color))); }

    void usePen(const QPen& pen) {
        if (penValid_ && pen == pen_)
            return;
        pen_ = pen;
        penValid_ = true;
        p_.setPen(pen);
    }

    // A fill as fillRect paints it: the brush's colour without an outline.
    void fill(const QRectF& rect, Color color) {
        usePen(Qt::NoPen);
        if (!brushValid_ || brushColor_ != color) {
            brushColor_ = color;
            brushValid_ = true;
            p_.setBrush(toQColor(long(color)));
        }
        p_.drawRect(rect);
    }

    const QFontMetricsF& useFont(const Font& font) {
        if (current_ && current_->font == font)
            return current_->metrics;
        auto it = std::find_if(fonts_.begin(), fonts_.end(), [&](const auto& f) { return f->font == font; });
        if (it == fonts_.end()) {
            QFont qfont = toQFont(font);
            fonts_.push_back(
                std::make_unique<CachedFont>(CachedFont{font, qfont, QFontMetricsF(qfont, p_.device())}));
            it = std::prev(fonts_.end());
        }
        current_ = it->get();
        p_.setFont(current_->qfont);
        return current_->metrics;
    }

    // Where the text stands in its rectangle, from its position relative to the rectangle's
    // corner for the same font, size, flags and text.
    QRectF boundingRect(const QRectF& r, int flags, const std::string& raw, const QString& text) {
        LayoutKey key{current_, r.width(), r.height(), flags, raw};
        auto it = layouts_.find(key);
        if (it == layouts_.end()) {
            usePen(textPen(kBlack));  // the painter lays out nothing without a pen
            const QRectF b = p_.boundingRect(QRectF(QPointF(0, 0), r.size()), flags, text);
            it = layouts_.emplace(std::move(key), b).first;
        }
        return it->second.translated(r.topLeft());
    }

    struct LayoutKey {
        const CachedFont* font;
        double width;
        double height;
        int flags;
        std::string text;
        auto operator<=>(const LayoutKey&) const = default;
    };

    QPainter& p_;
    Units u_;
    QPen linePen_{QPen(Qt::black, u_.x, Qt::SolidLine, Qt::FlatCap)};
    QPen pen_;
    bool penValid_ = false;
    Color brushColor_ = 0;
    bool brushValid_ = false;
    std::vector<std::unique_ptr<CachedFont>> fonts_;
    const CachedFont* current_ = nullptr;
    std::map<LayoutKey, QRectF> layouts_;
};

}  // namespace

QFont toQFont(const Font& font) {
    QFont f(font.name == "Arial" ? QStringLiteral("Liberation Sans") : toQt(font.name));
    f.setPointSizeF(font.size > 0 ? font.size : 1);
    f.setBold(font.bold);
    f.setItalic(font.italic);
    f.setHintingPreference(QFont::PreferNoHinting);
    f.setKerning(false);
    return f;
}

double QtTextMeasurer::textWidth(const Font& font, std::string_view text) const {
    const QFontMetricsF metrics(toQFont(font), &measureDevice());
    return metrics.horizontalAdvance(toQt(text)) / kPixelsPerTenth;
}

double QtTextMeasurer::textHeight(const Font& font) const {
    const QFontMetricsF metrics(toQFont(font), &measureDevice());
    return metrics.height() / kPixelsPerTenth;
}

const QtTextMeasurer& qtTextMeasurer() {
    static const QtTextMeasurer measurer;
    return measurer;
}

QPageLayout::Orientation toQt(Orientation orientation) {
    return orientation == Orientation::Landscape ? QPageLayout::Landscape : QPageLayout::Portrait;
}

void replayPage(QPainter& painter, const RecordedPage& page) {
    Replayer replay(painter);
    for (const Operation& op : page.ops)
        std::visit(replay, op);
}

bool replayDocument(QPrinter& printer, const RecordedDocument& document) {
    printer.setFullPage(true);
    printer.setPageOrientation(toQt(document.orientation));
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

namespace {

// The file ends with the cross-reference offset and "%%EOF", and "xref" stands at that offset:
// a write that failed at the end or in between (the offsets count every byte) does not pass.
bool pdfFileWhole(const QString& path) {
    const QFileInfo info(path);
    QFile file(path);
    if (!info.isFile() || !file.open(QIODevice::ReadOnly))
        return false;
    const qint64 size = file.size();
    constexpr qint64 kTail = 1024;
    if (size < 64 || !file.seek(std::max<qint64>(0, size - kTail)))
        return false;
    const QByteArray tail = file.readAll().trimmed();
    const qsizetype at = tail.lastIndexOf("startxref");
    if (!tail.endsWith("%%EOF") || at < 0)
        return false;
    bool isNumber = false;
    const qint64 xref = tail.mid(at + 9, tail.size() - 5 - at - 9).trimmed().toLongLong(&isNumber);
    return isNumber && xref > 0 && xref < size && file.seek(xref) && file.read(4) == "xref";
}

}  // namespace

bool pdfWrittenWhole(const QString& path) {
    if (pdfFileWhole(path))
        return true;
    // Only a file of our own making: not a device or the target of a link.
    if (const QFileInfo info(path); info.isFile() && !info.isSymLink())
        QFile::remove(path);
    return false;
}

bool writePdf(const RecordedDocument& document, const QPageSize& pageSize, const QString& path) {
    QPrinter pdf(QPrinter::HighResolution);
    pdf.setOutputFormat(QPrinter::PdfFormat);
    pdf.setOutputFileName(path);
    pdf.setPageSize(pageSize);
    pdf.setPageMargins(QMarginsF(0, 0, 0, 0));
    return replayDocument(pdf, document) && pdfWrittenWhole(path);
}

}  // namespace planorix
