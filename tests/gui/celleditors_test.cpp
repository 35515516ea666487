/*
 * Tests cell formats and editors: how a CellFormat built from a picture, a range or a kind shows a
 * value, what its CellEditor lets a user type, how field values convert to QVariant and back, and
 * how CellEditorDelegate opens an editor in a QTableView and writes its value into the model. Most
 * tests build a CellEditor with no parent and type into the QLineEdit or QComboBox that control()
 * returns, then read value().
 */
#include <QComboBox>
#include <QLineEdit>
#include <QSignalSpy>
#include <QStandardItemModel>
#include <QTableView>
#include <QToolButton>
#include <QtTest>

#include "gui/celleditors.h"
#include "gui/colors.h"

using namespace planorix;

class CellEditorsTest : public QObject {
    Q_OBJECT
private slots:
    void colourNumbersMapBothWays();
    void displayTexts_data();
    void displayTexts();
    void picturesGiveTheirRange();
    void typedPointOrCommaIsTheDecimalMark_data();
    void typedPointOrCommaIsTheDecimalMark();
    void textEditorCountsWindows1252Characters();
    void dateEditorTakesEmptyAndRefusesImpossibleDays();
    void colourButtonTakesTheChoice();
    void fieldValuesRoundTrip();
    void delegateEditsAModelThroughItsFormat();
    void enterInsideTheEditorReachesTheDelegate();
};

void CellEditorsTest::colourNumbersMapBothWays() {
    const QColor c = toQColor(0x00336699);  // BBGGRR
    // The lowest byte is red: 0x00336699 gives red 0x99, green 0x66, blue 0x33, and toColourNumber
    // packs it back into the same number.
    QCOMPARE(c, QColor(0x99, 0x66, 0x33));
    QCOMPARE(toColourNumber(c), 0x00336699L);
    QCOMPARE(toColourNumber(QColor(Qt::white)), 16777215L);
}

void CellEditorsTest::displayTexts_data() {
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<QString>("shown");
    // E gives a decimal comma and the picture's two decimals are shown in full: 7.5 becomes
    // "7,50".
    QTest::newRow("hours") << "@E 99.99" << QVariant(7.5) << "7,50";
    QTest::newRow("year") << "9999" << QVariant(2026.0) << "2026";
    // Without E the mark is a point, and 1.25 is rounded to the picture's one decimal, giving
    // "1.3".
    QTest::newRow("plain picture") << "@ 99.9" << QVariant(1.25) << "1.3";
    QTest::newRow("colour") << "colour" << QVariant(qlonglong(16777215)) << "16777215";
    QTest::newRow("yes") << "logical" << QVariant(true) << "Ja";
    QTest::newRow("no") << "logical" << QVariant(false) << "Nein";
    QTest::newRow("date") << "date" << QVariant(QDate(2026, 3, 1)) << "01.03.2026";
    // A null date shows as an empty text.
    QTest::newRow("empty date") << "date" << QVariant(QDate()) << "";
}

void CellEditorsTest::displayTexts() {
    QFETCH(QString, kind);
    QFETCH(QVariant, value);
    QFETCH(QString, shown);
    // A kind that is not colour, logical or date is taken as a picture string.
    const CellFormat f = kind == "colour"    ? CellFormat::colour()
                         : kind == "logical" ? CellFormat::logical()
                         : kind == "date"    ? CellFormat::date()
                                             : CellFormat::picture(kind.toStdString());
    QCOMPARE(cellDisplayText(f, value), shown);
}

void CellEditorsTest::picturesGiveTheirRange() {
    const CellFormat hours = CellFormat::picture("@E 99.99");
    QCOMPARE(hours.decimals, 2);
    QVERIFY(hours.decimalComma);
    // The largest value is the picture with all its 9s.
    QCOMPARE(hours.maximum, 99.99);
    // The comma in 9,999.99 groups thousands and is not counted as a decimal mark, so the maximum
    // is 9999.99.
    const CellFormat total = CellFormat::picture("@E 9,999.99");
    QCOMPARE(total.decimals, 2);
    QCOMPARE(total.maximum, 9999.99);
    CellEditor editor(hours, nullptr);
    auto* edit = editor.control()->findChild<QLineEdit*>();
    edit->selectAll();
    QTest::keyClicks(edit, "8,25");
    QCOMPARE(editor.value().toDouble(), 8.25);
    edit->selectAll();
    QTest::keyClicks(edit, "123");  // a third digit before the comma is refused
    QCOMPARE(editor.value().toDouble(), 12.0);

    CellEditor days(CellFormat::range(0, 9999), nullptr);
    auto* daysEdit = days.control()->findChild<QLineEdit*>();
    daysEdit->selectAll();
    // range(0, 9999) allows four digits: 123456 stops at 1234.
    QTest::keyClicks(daysEdit, "123456");
    QCOMPARE(days.value().toDouble(), 1234.0);
}

void CellEditorsTest::typedPointOrCommaIsTheDecimalMark_data() {
    QTest::addColumn<QString>("picture");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<double>("value");
    QTest::newRow("point, decimal comma") << "@E 99.99"
                                          << "7.5" << 7.5;
    QTest::newRow("comma, decimal comma") << "@E 99.99"
                                          << "7,5" << 7.5;
    QTest::newRow("comma, decimal point") << "@ 99.99"
                                          << "7,5" << 7.5;
    QTest::newRow("point, decimal point") << "@ 99.99"
                                          << "7.5" << 7.5;
    // After the first mark a second one is refused, so 1.2,3 reads as 1.23.
    QTest::newRow("a second mark is refused") << "@E 99.99"
                                              << "1.2,3" << 1.23;
    // Typed text has no grouping: a point after four digits is the decimal mark.
    QTest::newRow("thousands picture") << "@E 9,999.99"
                                       << "1234.5" << 1234.5;
    // A picture with no decimals refuses every mark, so 1.5 becomes 15.
    QTest::newRow("no decimals: marks are refused") << "9999"
                                                    << "1.5" << 15.0;
}

void CellEditorsTest::typedPointOrCommaIsTheDecimalMark() {
    QFETCH(QString, picture);
    QFETCH(QString, typed);
    QFETCH(double, value);
    CellEditor editor(CellFormat::picture(picture.toStdString()), nullptr);
    auto* edit = editor.control()->findChild<QLineEdit*>();
    edit->selectAll();
    QTest::keyClicks(edit, typed);
    // value() reads the number whichever mark was typed.
    QCOMPARE(editor.value().toDouble(), value);
}

void CellEditorsTest::textEditorCountsWindows1252Characters() {
    CellEditor editor(CellFormat::text(2), nullptr);
    auto* edit = static_cast<QLineEdit*>(editor.control());
    for (const char* c : {"Ü", "ß", "€"})  // insert() types through the validator
        edit->insert(QString::fromUtf8(c));
    // € is refused only for the width: once setValue leaves a single character, it fits.
    QCOMPARE(editor.value().toString(), QString::fromUtf8("Üß"));
    editor.setValue(QStringLiteral("U"));
    edit->insert(QString::fromUtf8("€"));  // one byte in Windows-1252
    QCOMPARE(editor.value().toString(), QString::fromUtf8("U€"));

    CellEditor open(CellFormat::text(0), nullptr);  // no width: only unstorable characters fail
    auto* openEdit = static_cast<QLineEdit*>(open.control());
    openEdit->insert(QString::fromUtf8("Maß"));
    // ☺ has no Windows-1252 byte, so it is refused even with no width.
    openEdit->insert(QString::fromUtf8("☺"));
    QCOMPARE(open.value().toString(), QString::fromUtf8("Maß"));
}

void CellEditorsTest::dateEditorTakesEmptyAndRefusesImpossibleDays() {
    CellEditor editor(CellFormat::date(), nullptr);
    editor.setValue(QDate(2026, 12, 24));
    QCOMPARE(editor.value().toDate(), QDate(2026, 12, 24));
    editor.setValue(QDate());
    // An empty date is a valid QVariant holding a null QDate, unlike an impossible date.
    QVERIFY(editor.value().isValid());
    QVERIFY(editor.value().toDate().isNull());
    auto* edit = static_cast<QLineEdit*>(editor.control());
    edit->setText("31.02.2026");
    // 31 February gives an invalid QVariant, not a date moved into March.
    QVERIFY(!editor.value().isValid());
    edit->setText("05.01.27");
    // A two-digit year 27 is read as 2027.
    QCOMPARE(editor.value().toDate(), QDate(2027, 1, 5));
}

void CellEditorsTest::colourButtonTakesTheChoice() {
    CellFormat f = CellFormat::colour();
    long offered = -1;
    long answer = 255;
    f.chooseColour = [&](QWidget*, long current) {
        offered = current;
        return answer;
    };
    CellEditor editor(f, nullptr);
    editor.setValue(qlonglong(16777215));
    // The spy starts after setValue, so only the button's choice is counted.
    QSignalSpy edited(&editor, &CellEditor::edited);
    editor.findChild<QToolButton*>()->click();
    QCOMPARE(offered, 16777215L);
    QCOMPARE(editor.value().toLongLong(), 255LL);
    // The button offers the current value to the chooser and takes its answer; a changed value
    // emits edited once.
    QCOMPARE(edited.count(), 1);
    answer = 255;  // cancelled: the chooser gives the value back
    editor.chooseColour();
    // A chooser returning the current value emits no edited.
    QCOMPARE(edited.count(), 1);
}

void CellEditorsTest::fieldValuesRoundTrip() {
    // Text values hold Windows-1252 bytes: "\xC4rzte" becomes "Ärzte" as a QString and converts
    // back to the same bytes.
    QCOMPARE(toCellValue(Value{std::string("\xC4rzte")}, CellKind::Text).toString(),
             QString::fromUtf8("Ärzte"));
    QCOMPARE(std::get<std::string>(fromCellValue(QString::fromUtf8("Ärzte"), CellKind::Text)), "\xC4rzte");
    // Colour numbers are held as double in a Value and as qlonglong in the cell.
    QCOMPARE(toCellValue(Value{12632256.0}, CellKind::Colour).toLongLong(), 12632256LL);
    QCOMPARE(std::get<double>(fromCellValue(qlonglong(255), CellKind::Colour)), 255.0);
    // An empty Value becomes a null QDate for dates and false for logicals, and a null QDate comes
    // back as an empty Date.
    QCOMPARE(toCellValue(Value{}, CellKind::Date).toDate(), QDate());
    QVERIFY(std::get<Date>(fromCellValue(QDate(), CellKind::Date)).empty());
    QCOMPARE(std::get<Date>(fromCellValue(QDate(2026, 2, 28), CellKind::Date)), Date(2026, 2, 28));
    QCOMPARE(toCellValue(Value{true}, CellKind::Logical).toBool(), true);
    QCOMPARE(toCellValue(Value{}, CellKind::Logical).toBool(), false);
}

void CellEditorsTest::delegateEditsAModelThroughItsFormat() {
    QStandardItemModel model(1, 2);
    model.setData(model.index(0, 0), false, Qt::EditRole);
    model.setData(model.index(0, 1), 8.0, Qt::EditRole);
    QTableView view;
    auto* delegate = new CellEditorDelegate(&view);
    delegate->setFormat(0, CellFormat::logical());
    // locked() keeps the picture but forbids editing: createEditor returns null for that column.
    delegate->setFormat(1, CellFormat::picture("@E 99.99").locked());
    view.setItemDelegate(delegate);
    view.setModel(&model);
    view.show();

    QStyleOptionViewItem option;
    QVERIFY(!delegate->createEditor(view.viewport(), option, model.index(0, 1)));
    view.edit(model.index(0, 0));
    auto* editor = view.findChild<CellEditor*>();
    QVERIFY(editor);
    auto* box = static_cast<QComboBox*>(editor->control());
    // The logical editor is a combo box whose first entry, Nein, stands for false; index 1 gives
    // true.
    QCOMPARE(box->currentText(), QStringLiteral("Nein"));
    box->setCurrentIndex(1);
    // Called directly, so the value reaches the model without closing the editor.
    delegate->setModelData(editor, &model, model.index(0, 0));
    QCOMPARE(model.data(model.index(0, 0), Qt::EditRole).toBool(), true);
}

void CellEditorsTest::enterInsideTheEditorReachesTheDelegate() {
    QStandardItemModel model(1, 1);
    model.setData(model.index(0, 0), QStringLiteral("alt"), Qt::EditRole);
    QTableView view;
    auto* delegate = new CellEditorDelegate(&view);
    delegate->setFormat(0, CellFormat::text(10));
    view.setItemDelegate(delegate);
    view.setModel(&model);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    view.edit(model.index(0, 0));
    auto* editor = view.findChild<CellEditor*>();
    QVERIFY(editor);
    auto* edit = static_cast<QLineEdit*>(editor->control());
    edit->selectAll();
    QTest::keyClicks(edit, "neu");
    // Return typed inside the line edit has to reach the delegate to commit the value and close
    // the editor.
    QTest::keyClick(edit, Qt::Key_Return);
    // QTRY retries while events run, because the view commits the value and deletes the editor
    // only after the key event is handled.
    QTRY_COMPARE(model.data(model.index(0, 0), Qt::EditRole).toString(), QStringLiteral("neu"));
    QTRY_VERIFY(!view.findChild<CellEditor*>());
}

QTEST_MAIN(CellEditorsTest)
#include "celleditors_test.moc"
