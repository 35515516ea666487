/*
 * Reads a PDF back through poppler's command-line tools. pdfWords parses the bounding-box HTML
 * from pdftotext into page-numbered words, and findWord looks one up. pdfPage renders a single
 * page to a QImage.
 */
#pragma once

#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <vector>

// Reads a PDF back with poppler's tools: words with their boxes in tenths of a millimetre,
// and pages rendered at 254 dpi, where one pixel is a tenth of a millimetre.
struct PdfWord {
    int page = 0;  // 1-based
    double xMin = 0, yMin = 0, xMax = 0, yMax = 0;
    QString text;
};

inline QString runTool(const QString& program, const QStringList& args) {
    QProcess p;
    p.start(program, args);
    // A timeout or a nonzero exit yields an empty string, which leads pdfWords to return no words.
    if (!p.waitForFinished(30000) || p.exitCode() != 0)
        return {};
    return QString::fromUtf8(p.readAllStandardOutput());
}

inline std::vector<PdfWord> pdfWords(const QString& pdf) {
    const QString html = runTool("pdftotext", {"-bbox", pdf, "-"});
    std::vector<PdfWord> words;
    // PDF coordinates are in points of 1/72 inch, and an inch is 254 tenths of a millimetre. So 72
    // points becomes 254 tenths, that is 25.4 mm.
    const double tenths = 254.0 / 72.0;
    int page = 0;
    // One pattern matches either a page start or a word, keeping the matches in document order.
    // The page counter therefore rises before each page's words, giving 1-based page numbers.
    static const QRegularExpression token(
        R"re(<page |<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" yMax="([\d.]+)">([^<]*)</word>)re");
    for (auto it = token.globalMatch(html); it.hasNext();) {
        const auto m = it.next();
        if (m.captured(0).startsWith("<page")) {
            ++page;
            continue;
        }
        QString text = m.captured(5);
        text.replace("&amp;", "&").replace("&lt;", "<").replace("&gt;", ">").replace("&quot;", "\"");
        words.push_back({page, m.captured(1).toDouble() * tenths, m.captured(2).toDouble() * tenths,
                         m.captured(3).toDouble() * tenths, m.captured(4).toDouble() * tenths, text});
    }
    return words;
}

// This returns the first word with exactly this text on the page, or nullptr when there is none.
inline const PdfWord* findWord(const std::vector<PdfWord>& words, const QString& text, int page = 1) {
    for (const PdfWord& w : words)
        if (w.text == text && w.page == page)
            return &w;
    return nullptr;
}

// Page `page` of the PDF at 254 dpi.
inline QImage pdfPage(const QString& pdf, int page = 1) {
    QTemporaryDir dir;
    const QString base = dir.filePath("page");
    QProcess p;
    p.start("pdftoppm", {"-r", "254", "-png", "-singlefile", "-f", QString::number(page), "-l",
                         QString::number(page), pdf, base});
    if (!p.waitForFinished(30000) || p.exitCode() != 0)
        return {};
    // With -singlefile, pdftoppm writes base plus ".png" with no page suffix.
    return QImage(base + ".png");
}
