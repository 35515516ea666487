/*
 * Checks the print path end to end: a RecordedDocument of drawing operations is written to a PDF
 * with writePdf, then read back as positioned words, as a rendered page image and through the
 * pdffonts tool, and compared with the coordinates the operations asked for. Coordinates are in
 * tenths of a millimetre, so A4 is 2100 wide and a tolerance of 10 is one millimetre.
 */
#include <QPainter>
#include <QPrinter>
#include <QTemporaryDir>
#include <QtTest>

#include "gui/printpainter.h"
#include "support/pdfread.h"

using namespace planorix;
using namespace planorix::print;

class PrintPainterTest : public QObject {
    Q_OBJECT
private slots:
    void textStandsWhereTheCanvasPutItAtItsPointSize();
    void fillsAndOpaqueTextCarryTheirColours();
    void measuresArialAsLiberationSans();
    void landscapeDocumentsTurnThePaper();
};

namespace {

RecordedDocument oneDocument(std::vector<Operation> ops, Orientation o = Orientation::Portrait) {
    RecordedDocument doc;
    doc.title = "Probe";
    doc.orientation = o;
    doc.geometry = PageGeometry::a4(o);
    doc.pages.push_back({std::move(ops)});
    return doc;
}

// Builds an Arial style for the tests; opaque and bg decide whether a background is filled behind
// the text, which only the colour test switches on.
TextStyle styled(Align align, double size = 10, bool opaque = false, Color bg = kWhite) {
    return TextStyle{Font{"Arial", size, false, false}, align, opaque, bg};
}

}  // namespace

// TextOp places text inside a rectangle by its alignment, while TextAtOp anchors at a point: with
// false the point is the top-left of the word, as Punkt shows at 300,1000, and with true it is the
// right edge, as Breit ends at 1500.
void PrintPainterTest::textStandsWhereTheCanvasPutItAtItsPointSize() {
    QTemporaryDir dir;
    const QString pdf = dir.filePath("t.pdf");
    const double width = qtTextMeasurer().textWidth(Font{"Arial", 20, false, false}, "Breit");
    QVERIFY(width > 50 && width < 200);  // about 17 mm at 20 pt
    RecordedDocument doc = oneDocument({
        TextOp{{200, 300, 1000, 400}, "Links", styled(Align::Left), {}, TextFlow::SingleLine},
        TextOp{{200, 500, 1000, 600}, "Mitte", styled(Align::Center), {}, TextFlow::SingleLine},
        TextOp{{200, 700, 1000, 800}, "Rechts", styled(Align::Right), {}, TextFlow::SingleLine},
        TextAtOp{{300, 1000}, "Punkt", styled(Align::Left, 20), false},
        TextAtOp{{1500, 1200}, "Breit", styled(Align::Left, 20), true},
        // Clipped to its rectangle: the second word falls outside.
        TextOp{{200, 1400, 420, 1500}, "Abgeschnitten Weg", styled(Align::Left), {}, TextFlow::SingleLine},
        TextOp{{200, 1600, 600, 1900},
               "eins zwei drei vier f\xFCnf sechs",
               styled(Align::Left),
               {},
               TextFlow::WordWrap},
    });
    QVERIFY(writePdf(doc, QPageSize(QPageSize::A4), pdf));
    const auto words = pdfWords(pdf);
    QVERIFY2(!words.empty(), "no text in the PDF");

    auto near = [](double a, double b) { return std::abs(a - b) <= 10; };  // within a millimetre
    const PdfWord* links = findWord(words, "Links");
    QVERIFY(links);
    QVERIFY(near(links->xMin, 200));
    // The rectangle runs from 300 to 400, so a single line must be vertically centred on 350.
    QVERIFY(near((links->yMin + links->yMax) / 2, 350));
    const PdfWord* mitte = findWord(words, "Mitte");
    QVERIFY(mitte);
    QVERIFY(near((mitte->xMin + mitte->xMax) / 2, 600));
    const PdfWord* rechts = findWord(words, "Rechts");
    QVERIFY(rechts);
    QVERIFY(near(rechts->xMax, 1000));
    const PdfWord* punkt = findWord(words, "Punkt");
    QVERIFY(punkt);
    QVERIFY(near(punkt->xMin, 300));
    QVERIFY(near(punkt->yMin, 1000));
    // 20 pt is about 7 mm from top to bottom of the line, not several times that.
    QVERIFY2(punkt->yMax - punkt->yMin > 50 && punkt->yMax - punkt->yMin < 110,
             qPrintable(QString::number(punkt->yMax - punkt->yMin)));
    const PdfWord* breit = findWord(words, "Breit");
    QVERIFY(breit);
    QVERIFY(near(breit->xMax, 1500));
    // The drawn word must be as wide as the measurer said, so layouts computed with the measurer
    // match the paper.
    QVERIFY(near(breit->xMax - breit->xMin, width));
    QVERIFY(findWord(words, "Abgeschnitten"));
    const QImage page = pdfPage(pdf);
    auto inkBetween = [&](int x0, int x1, int y0, int y1) {
        for (int x = x0; x < x1; ++x)
            for (int y = y0; y < y1; ++y)
                if (qGray(page.pixel(x, y)) < 128)
                    return true;
        return false;
    };
    // Whether the second word was drawn is read from pixels: ink must appear inside the rectangle,
    // which ends at 420, and none to its right on the same rows.
    QVERIFY(inkBetween(200, 420, 1400, 1500));
    QVERIFY(!inkBetween(421, 1000, 1400, 1500));
    // Wrapped over lines, the umlaut kept.
    const PdfWord* eins = findWord(words, "eins");
    const PdfWord* sechs = findWord(words, "sechs");
    // The source spells the umlaut as the single byte \xFC, and the PDF text must hold the ü
    // searched for here.
    QVERIFY(eins && sechs && findWord(words, QString::fromUtf8("fünf")));
    QVERIFY(sechs->yMin > eins->yMax);

    // pdffonts lists the fonts in the PDF; Arial requests must end up as Liberation Sans there,
    // matching the measurer test below.
    const QString fonts = runTool("pdffonts", {pdf});
    QVERIFY2(fonts.contains("LiberationSans"), qPrintable(fonts));
}

void PrintPainterTest::fillsAndOpaqueTextCarryTheirColours() {
    QTemporaryDir dir;
    const QString pdf = dir.filePath("c.pdf");
    // Colour numbers are 0x00BBGGRR: 0x0000FF is red, 0xFF0000 blue.
    RecordedDocument doc = oneDocument({
        FillOp{{100, 100, 300, 300}, 0x0000FF},
        TextOp{{400, 100, 1400, 300},
               "WWWW",
               styled(Align::Left, 30, true, 0xFF0000),
               Color(0x00FF00),
               TextFlow::SingleLine},
        LineOp{{100, 500}, {1000, 500}},
    });
    QVERIFY(writePdf(doc, QPageSize(QPageSize::A4), pdf));
    const QImage page = pdfPage(pdf);
    QVERIFY(!page.isNull());
    // 2100 pixels across A4's 210 mm gives one pixel per tenth of a millimetre, so pixel and page
    // coordinates coincide in the checks that follow.
    QVERIFY(std::abs(page.width() - 2100) <= 1);
    QCOMPARE(QColor(page.pixel(200, 200)), QColor(255, 0, 0));
    QCOMPARE(QColor(page.pixel(350, 200)), QColor(Qt::white));
    // The opaque background behind the text, and the text colour in it.
    bool blue = false, green = false;
    for (int x = 400; x < 1400; ++x) {
        const QColor c(page.pixel(x, 200));
        blue |= c == QColor(0, 0, 255);
        green |= c.green() > 200 && c.red() < 60 && c.blue() < 60;
    }
    QVERIFY(blue && green);
    // The rectangle reaches 1400, so white at 1390 shows the opaque background covers the text's
    // extent, not the whole rectangle.
    QCOMPARE(QColor(page.pixel(1390, 200)), QColor(Qt::white));  // only behind the text
    int darkest = 255;
    // Eleven rows around y 500 are searched for the darkest pixel, so a thin or slightly shifted
    // stroke still counts.
    for (int y = 495; y <= 505; ++y)
        darkest = std::min(darkest, qGray(page.pixel(500, y)));
    QVERIFY2(darkest < 128, qPrintable(QString::number(darkest)));
}

void PrintPainterTest::measuresArialAsLiberationSans() {
    const Font arial{"Arial", 10, false, false};
    QCOMPARE(toQFont(arial).family(), QString("Liberation Sans"));
    QFontInfo info(toQFont(arial));
    QCOMPARE(info.family(), QString("Liberation Sans"));
    const double w10 = qtTextMeasurer().textWidth(arial, "Mitarbeiterdaten");
    const double w20 = qtTextMeasurer().textWidth(Font{"Arial", 20, false, false}, "Mitarbeiterdaten");
    // Width scales linearly with point size: twice the size gives twice the width within 2 units,
    // a fifth of a millimetre.
    QVERIFY(std::abs(w20 - 2 * w10) < 2);
    QVERIFY(qtTextMeasurer().textWidth(Font{"Arial", 10, true, false}, "Mitarbeiterdaten") > w10);
    // 10 pt: a line is about 4 mm high.
    const double h = qtTextMeasurer().textHeight(arial);
    QVERIFY2(h > 30 && h < 50, qPrintable(QString::number(h)));
}

void PrintPainterTest::landscapeDocumentsTurnThePaper() {
    QTemporaryDir dir;
    const QString pdf = dir.filePath("l.pdf");
    RecordedDocument doc =
        oneDocument({TextAtOp{{2500, 100}, "Quer", styled(Align::Left), false}}, Orientation::Landscape);
    doc.pages.push_back({{TextAtOp{{100, 1900}, "Zwei", styled(Align::Left), false}}});
    QVERIFY(writePdf(doc, QPageSize(QPageSize::A4), pdf));
    const QImage page = pdfPage(pdf);
    QVERIFY(std::abs(page.width() - 2970) <= 1);
    const auto words = pdfWords(pdf);
    const PdfWord* quer = findWord(words, "Quer");
    QVERIFY(quer && std::abs(quer->xMin - 2500) < 10);
    // Zwei is on the second page, y 1900 being near the foot of a landscape page 2100 high.
    const PdfWord* zwei = findWord(words, "Zwei", 2);
    QVERIFY(zwei && std::abs(zwei->yMin - 1900) < 10);
}

QTEST_MAIN(PrintPainterTest)
#include "printpainter_test.moc"
