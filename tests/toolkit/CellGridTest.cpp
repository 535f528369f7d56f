/*
 * Tests CellGrid used as a result table. Fill gives it one title row and then the data, calling
 * SetFixedRows, SetColumns, SetRows and SetCellText in that order, and most tests build on that
 * layout. Row numbers given to CellText, SetCellText and SelectCells count the title row as row 0.
 * The Qt item calls and rowCount count data rows only, so a test that reaches for an item passes
 * row - 1. The tests cover copying a selected rectangle as text, mouse selection, fitting columns
 * by runs of X, tooltips for cut texts and how XRunWidth grows.
 */
#include "toolkit/CellGrid.h"

#include <QHeaderView>
#include <QHelpEvent>
#include <QToolTip>
#include <QTest>

namespace kalmora {

namespace {

// A result table as the windows build it: one title row, then the data.
void Fill(CellGrid& grid, const QList<QStringList>& rows)
{
    // Fixed rows are set before the sizes, so the first entry of rows becomes the title row; the
    // column count is taken from that title row.
    grid.SetFixedRows(1);
    grid.SetColumns(static_cast<int>(rows.front().size()));
    grid.SetRows(static_cast<int>(rows.size()));
    for (int row = 0; row < rows.size(); ++row) {
        for (int column = 0; column < rows[row].size(); ++column) {
            grid.SetCellText(row, column, rows[row][column]);
        }
    }
}

// Titles plus three data rows. The second data row holds only its file name, so its empty cells
// show up as adjacent tabs in a copy. The count cells keep their leading blanks.
const QList<QStringList> kResultTable{
    {"Datei", "KA", "Abteilung", "#Patienten"},
    {"K001_24.txt", "K001 - Nord", "125101 - Intensiv", "    12"},
    {"K002_24.txt", "", "", ""},
    {"K003_24.txt", "K003 - Süd", "125103 - IMC", "     7"},
};

}  // namespace

class CellGridTest : public QObject {
    Q_OBJECT

private slots:
    void titleRowCountsAsRowZero()
    {
        CellGrid grid("grd_erg");
        Fill(grid, kResultTable);
        QCOMPARE(grid.Rows(), 4);
        QCOMPARE(grid.rowCount(), 3);  // the titles are the header, not a data row
        QCOMPARE(grid.CellText(0, 1), QString("KA"));
        QCOMPARE(grid.CellText(3, 1), QString("K003 - Süd"));
        // Rows is 4, so grid rows run from 0 to 3; asking for row 4 gives an empty string.
        QCOMPARE(grid.CellText(4, 1), QString());

        // Growing by one row keeps what is there, as the result tables add row after row.
        grid.SetRows(grid.Rows() + 1);
        // Row 4 exists only after the SetRows call above and is written with the same grid
        // numbering.
        grid.SetCellText(4, 0, "K004_24.txt");
        QCOMPARE(grid.CellText(3, 0), QString("K003_24.txt"));
        QCOMPARE(grid.CellText(4, 0), QString("K004_24.txt"));
    }

    // Each row gives a rectangle in grid rows (title row 0) as first row, first column, last row,
    // last column, and the expected text. Cells are joined by tabs and rows by a single carriage
    // return, with none after the last row.
    void selectedRectangleCopiesAsTabAndCarriageReturn_data()
    {
        QTest::addColumn<int>("firstRow");
        QTest::addColumn<int>("firstColumn");
        QTest::addColumn<int>("lastRow");
        QTest::addColumn<int>("lastColumn");
        QTest::addColumn<QString>("text");
        QTest::newRow("all data rows") << 1 << 0 << 3 << 3
                                       << "K001_24.txt\tK001 - Nord\t125101 - Intensiv\t    12\r"
                                          "K002_24.txt\t\t\t\r"
                                          "K003_24.txt\tK003 - Süd\t125103 - IMC\t     7";
        QTest::newRow("one cell") << 2 << 0 << 2 << 0 << "K002_24.txt";
        // Row 2 of the rectangle has empty cells in columns 1 and 2, which copy as "\t" between
        // two carriage returns.
        QTest::newRow("inner rectangle") << 1 << 1 << 3 << 2
                                         << "K001 - Nord\t125101 - Intensiv\r\t\rK003 - Süd\t125103 - IMC";
        // Rows 0 to 1 copy as row 1 alone, because the title row is left out.
        QTest::newRow("the title row is not data") << 0 << 0 << 1 << 1 << "K001_24.txt\tK001 - Nord";
        // Rows 3 to 9 and columns 2 to 9 are clipped to last row 3 and last column 3. That leaves
        // the two cells of row 3.
        QTest::newRow("beyond the grid is cut off") << 3 << 2 << 9 << 9 << "125103 - IMC\t     7";
        // A first row of 1 after a last row of 0 is an empty rectangle and copies as an empty
        // string.
        QTest::newRow("no data row") << 1 << 0 << 0 << 3 << "";
    }
    void selectedRectangleCopiesAsTabAndCarriageReturn()
    {
        QFETCH(int, firstRow);
        QFETCH(int, firstColumn);
        QFETCH(int, lastRow);
        QFETCH(int, lastColumn);
        QFETCH(QString, text);
        CellGrid grid("grd_erg");
        Fill(grid, kResultTable);
        grid.SelectCells({firstRow, firstColumn, lastRow, lastColumn});
        QCOMPARE(grid.SelectedText(), text);
    }

    void separatorsInsideACellCannotSplitTheRow()
    {
        CellGrid grid("grd_erg");
        // The comment cell holds a tab and a CR LF pair. In the copy each of these three
        // characters becomes one blank, so the cell cannot add a column or a row when it is
        // pasted.
        Fill(grid, {{"Datei", "Kommentar"}, {"K001_24.txt", "Satz\tfehlerhaft\r\nsiehe Protokoll"}});
        grid.SelectCells({1, 0, 1, 1});
        QCOMPARE(grid.SelectedText(), QString("K001_24.txt\tSatz fehlerhaft  siehe Protokoll"));
    }

    void userSelectsOneRectangleWithTheMouse()
    {
        CellGrid grid("grd_erg");
        Fill(grid, kResultTable);
        grid.resize(800, 300);
        grid.show();
        QVERIFY(QTest::qWaitForWindowExposed(&grid));
        // Maps a grid row (title row 0) and a column to the centre of that data item's rectangle
        // in viewport coordinates. The row - 1 converts to the item's numbering.
        const auto centre = [&grid](int row, int column) {
            return grid.visualItemRect(grid.item(row - 1, column)).center();
        };
        QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, centre(1, 1));
        // A shift-click from cell (1,1) to cell (2,2) spans rows 1 to 2 and columns 1 to 2.
        QTest::mouseClick(grid.viewport(), Qt::LeftButton, Qt::ShiftModifier, centre(2, 2));
        // A ctrl-click adds no second rectangle; the selection stays one block.
        QTest::mouseClick(grid.viewport(), Qt::LeftButton, Qt::ControlModifier, centre(3, 3));
        const CellRange cells = grid.SelectedCells();
        QCOMPARE(grid.selectedRanges().size(), 1);
        QVERIFY(!cells.IsEmpty());
        // Each carriage return separates two copied rows, so their count plus one must equal the
        // row count of the single selected range, whatever bounds the control-click left.
        QCOMPARE(grid.SelectedText().count('\r') + 1, cells.LastRow - cells.FirstRow + 1);
    }

    // Columns fitted to their texts show every title and cell whole, never narrower than the run of
    // X they are given; trailing blanks of fixed-width texts take no room and are kept.
    void fittedColumnsShowEveryTextWhole()
    {
        CellGrid grid("grd_erg");
        // The middle title is far longer than any of its cells. The last cell of column 2 ends in
        // 80 blanks that fitting must not count.
        Fill(grid, {{"KA", "TISS-Mittelwert (>=16) (ehemals für Einstufung)", "Kommentar"},
                    {"K001", "28,0", "Keine Einstufung möglich: zu wenige TISS-Tage"},
                    {"K002 - Krankenhaus Nordstad", "", "12100101 - Intensiv" + QString(80, ' ')}});
        // Fits every column to its texts, with a run of 6 X as the least width.
        grid.FitColumnsToTexts(6);

        const QFontMetrics titles(grid.horizontalHeader()->font());
        const QFontMetrics cells(grid.font());
        for (int column = 0; column < grid.Columns(); ++column) {
            QVERIFY(grid.columnWidth(column) > XRunWidth(grid.font(), 6));
            QVERIFY(grid.columnWidth(column) > titles.horizontalAdvance(grid.CellText(0, column)));
            for (int row = 1; row < grid.Rows(); ++row) {
                // Cells are measured trimmed, because their trailing blanks take no room.
                QVERIFY(grid.columnWidth(column) > cells.horizontalAdvance(grid.CellText(row, column).trimmed()));
                QVERIFY(grid.item(row - 1, column)->toolTip().isEmpty());
            }
        }
        // Column 1 is widest at its title, so its width equals the header's size hint for that
        // section.
        QCOMPARE(grid.columnWidth(1), grid.horizontalHeader()->sectionSizeHint(1));
        // The untrimmed text with its 80 blanks is wider than the column, which shows the blanks
        // were not counted. The next lines check that they are still stored and copied.
        QVERIFY(grid.columnWidth(2) < cells.horizontalAdvance(grid.CellText(2, 2)));
        QCOMPARE(grid.CellText(2, 2), "12100101 - Intensiv" + QString(80, ' '));
        grid.SelectCells({2, 2, 2, 2});
        QCOMPARE(grid.SelectedText(), "12100101 - Intensiv" + QString(80, ' '));

        // Short titles and cells keep the run of X (of 60, so that no font makes a text of 44 wider).
        grid.FitColumnsToTexts(60);
        for (int column = 0; column < grid.Columns(); ++column)
            QCOMPARE(grid.columnWidth(column), grid.columnWidth(0));
        // Width is the three equal columns plus the frame on both sides. Height is the header plus
        // the two data rows plus the frame on both sides.
        QCOMPARE(grid.ContentSize().width(), 3 * grid.columnWidth(0) + 2 * grid.frameWidth());
        QCOMPARE(grid.ContentSize().height(),
                 grid.horizontalHeader()->sizeHint().height() + 2 * grid.rowHeight(0) + 2 * grid.frameWidth());
    }

    // A title or cell its column cuts shows whole as its tooltip, for as long as it is cut.
    void cutTextsShowWholeAsTooltips()
    {
        CellGrid grid("grd_erg");
        grid.SetFixedRows(1);
        grid.SetColumns(2);
        grid.SetRows(3);
        // A run of 4 X is narrow enough to cut the title "Abteilung" and the long first cell, but
        // not "K1". A run of 30 X holds column 1's title and comment whole.
        grid.SetColumnWidthInX(0, 4);
        grid.SetColumnWidthInX(1, 30);
        grid.SetCellText(0, 0, "Abteilung");
        grid.SetCellText(0, 1, "Kommentar");
        grid.SetCellText(1, 0, "12100101 - Intensiv   ");
        grid.SetCellText(2, 0, "K1");
        grid.SetCellText(1, 1, "* Auslastung <35% *");

        QCOMPARE(grid.horizontalHeaderItem(0)->toolTip(), QString("Abteilung"));
        // The tooltip shows the cell's text without its trailing blanks.
        QCOMPARE(grid.item(0, 0)->toolTip(), QString("12100101 - Intensiv"));
        QVERIFY(grid.item(1, 0)->toolTip().isEmpty());
        QVERIFY(grid.horizontalHeaderItem(1)->toolTip().isEmpty());
        QVERIFY(grid.item(0, 1)->toolTip().isEmpty());

        // Widened by the user, nothing is cut; narrowed, the comment is.
        grid.horizontalHeader()->resizeSection(0, XRunWidth(grid.font(), 30));
        QVERIFY(grid.horizontalHeaderItem(0)->toolTip().isEmpty());
        QVERIFY(grid.item(0, 0)->toolTip().isEmpty());
        // Two X are too few for either the comment or the title "Kommentar", so both get tooltips.
        grid.horizontalHeader()->resizeSection(1, XRunWidth(grid.font(), 2));
        QCOMPARE(grid.item(0, 1)->toolTip(), QString("* Auslastung <35% *"));
        QCOMPARE(grid.horizontalHeaderItem(1)->toolTip(), QString("Kommentar"));

        // What the view shows on the pointer's question is that tooltip.
        grid.resize(400, 200);
        grid.show();
        QVERIFY(QTest::qWaitForWindowExposed(&grid));
        const QPoint cell = grid.visualItemRect(grid.item(0, 1)).center();
        // This is the ToolTip help event the view receives when the pointer rests at the cell's
        // centre, with the point in viewport and global coordinates.
        QHelpEvent help(QEvent::ToolTip, cell, grid.viewport()->mapToGlobal(cell));
        QApplication::sendEvent(grid.viewport(), &help);
        // QTRY_COMPARE retries while events run, because the tooltip may appear only after that.
        QTRY_COMPARE(QToolTip::text(), QString("* Auslastung <35% *"));
        QToolTip::hideText();
    }

    // Three fonts that differ in weight or size; each row runs the whole test once.
    void widthsFromRunsOfXGrowWithTheRun_data()
    {
        QTest::addColumn<QFont>("font");
        QFont bold = QApplication::font();
        bold.setBold(true);
        QFont large = QApplication::font();
        large.setPointSizeF(large.pointSizeF() * 1.5);
        QTest::newRow("window font") << QApplication::font();
        QTest::newRow("bold") << bold;
        QTest::newRow("large") << large;
    }
    void widthsFromRunsOfXGrowWithTheRun()
    {
        QFETCH(QFont, font);
        // A run of zero X takes no width. Every run up to 40 must be strictly wider than the run
        // one shorter.
        QCOMPARE(XRunWidth(font, 0), 0);
        for (int count = 1; count <= 40; ++count) {
            QVERIFY2(XRunWidth(font, count) > XRunWidth(font, count - 1), qPrintable(QString::number(count)));
        }
        CellGrid grid("grd_erg");
        // The font is set before the widths so that the X runs are measured in this row's font.
        grid.setFont(font);
        grid.SetColumns(2);
        grid.SetColumnWidthInX(0, 12);
        grid.SetColumnWidthInX(1, 24);
        // Room for the run itself, and the longer run gets the wider column.
        QVERIFY(grid.columnWidth(0) > XRunWidth(font, 12));
        QVERIFY(grid.columnWidth(1) > grid.columnWidth(0));
    }
};

}  // namespace kalmora

// QTEST_MAIN creates the application the widgets need and runs each private slot; each _data slot
// feeds its namesake once per row.
QTEST_MAIN(kalmora::CellGridTest)
#include "CellGridTest.moc"
