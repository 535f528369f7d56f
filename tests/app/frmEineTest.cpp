// The classification result table, opened on an installation with one imported department.
#include "app/frmEine.h"

#include "toolkit/CellGrid.h"
#include "foundation/Messages.h"
#include "foundation/Settings.h"
#include "scoring/Classification.h"
#include "scoring/ClassificationTable.h"
#include "scoring/DepartmentBaseData.h"
#include "storage/FileSafety.h"
#include "support/ImportedInstallation.h"
#include "support/ScriptedWindowOpener.h"
#include "support/TempDir.h"
#include "support/WindowContext.h"
#include "support/WindowDriving.h"
#include "testsupport/ScriptedUserInterface.h"

#include <QAbstractButton>
#include <QGroupBox>
#include <QHeaderView>
#include <QScreen>
#include <QTest>

#include <filesystem>
#include <string>
#include <vector>

namespace kalmora {

namespace {

using test::Click;
using test::Find;
using test::Q;

namespace fs = std::filesystem;

// One grid row as text, column by column; row 0 is the title row.
QStringList GridRow(const CellGrid& grid, int row)
{
    QStringList cells;
    for (int column = 0; column < grid.Columns(); ++column)
        cells << grid.CellText(row, column);
    return cells;
}

// The expected title row: kClassificationTitles in order, each converted with Q.
QStringList Titles()
{
    QStringList titles;
    for (const auto title : kClassificationTitles)
        titles << Q(title);
    return titles;
}

// Every title and cell fits its column (a cell's trailing blanks take no room) and so has no tooltip.
void ShowsEveryTextWhole(const CellGrid& grid)
{
    // Titles are measured with the header's font and cells with the grid's font. The strict >
    // demands at least one pixel to spare.
    const QFontMetrics titles(grid.horizontalHeader()->font());
    const QFontMetrics cells(grid.font());
    for (int column = 0; column < grid.Columns(); ++column) {
        const QString where = QString("column %1").arg(column);
        const QTableWidgetItem* title = grid.horizontalHeaderItem(column);
        QVERIFY2(grid.columnWidth(column) > titles.horizontalAdvance(title->text()), qPrintable(where));
        QVERIFY2(title->toolTip().isEmpty(), qPrintable(where));
        // Rows() counts the title row, but item(row - 1, column) indexes only the data items,
        // because the titles sit in the horizontal header. Grid row 1 is therefore item row 0.
        for (int row = 1; row < grid.Rows(); ++row) {
            const QString text = grid.CellText(row, column);
            QVERIFY2(grid.columnWidth(column) > cells.horizontalAdvance(text.trimmed()),
                     qPrintable(where + ": " + text));
            QVERIFY2(grid.item(row - 1, column)->toolTip().isEmpty(), qPrintable(where + ": " + text));
        }
    }
}

// An installation with the test department imported and its base data saved (4,6 DGKP, 2 beds).
struct WindowInstallation : test::WindowContext {
    // The department as listed after its base data were saved, so it carries the saved figures.
    DepartmentEntry Department;

    WindowInstallation()
    {
        test::SetUpImportedInstallation(Dir, IniFile, Config,
                                        {fs::path(KALMORA_TEST_DATA_DIR) / "classification" / "A2100101X002.txt"});
        // Setup messages go to their own ScriptedUserInterface; any message stops the run through
        // qFatal.
        ScriptedUserInterface setupUi;
        auto entries = ClassifiableDepartments(kalmora::Installation(Config), setupUi);
        if (entries.size() != 1) qFatal("expected one classifiable department");
        // The figures are entered as text, as a user types them, with a decimal comma: 4,6 DGKP on
        // 2 beds, which gives 2,30 per bed.
        if (!SaveDepartmentBaseData(kalmora::Installation(Config), entries[0], {"4,6", "2", ""}).Saved)
            qFatal("base data not saved");
        // Re-read after saving, so the entry reflects the saved base data.
        entries = ClassifiableDepartments(kalmora::Installation(Config), setupUi);
        Department = entries.at(0);
        if (!setupUi.Messages().empty()) qFatal("setup showed a message: %s", setupUi.Messages().front().Text.c_str());
    }

    // What the core makes of the entries, to compare the window with.
    std::vector<ClassifiedDepartment> Classified(const std::vector<DepartmentEntry>& entries)
    {
        // The core runs with its own ScriptedUserInterface, so its messages cannot land in Ui,
        // which the tests check.
        ScriptedUserInterface ui;
        return ClassifyDepartments(entries, kalmora::Installation(Config), ClassificationSettingsOf(Config), ui);
    }

    // The cells the core formats for one classified department under the current settings. These
    // are what the window's row must equal.
    QStringList ExpectedRow(const ClassifiedDepartment& row) const
    {
        QStringList cells;
        for (const auto& cell : ClassificationCells(row, ClassificationSettingsOf(Config)))
            cells << Q(cell);
        return cells;
    }

    // Clicks Kopieren (cmd_erg_0) and returns the clipboard as a QString.
    QString Copy(const frmEine& window)
    {
        Click(window, "cmd_erg_0");
        return Q(Ui.Clipboard());
    }
};

}  // namespace

class frmEineTest : public QObject {
    Q_OBJECT

private slots:
    void ShowsAndCopiesTheClassification()
    {
        WindowInstallation inst;
        // The expected result comes from the core on its own, without the window.
        const auto expected = inst.Classified({inst.Department});
        QCOMPARE(expected.size(), std::size_t(1));

        frmEine window(inst.Context, {inst.Department});
        window.show();

        QCOMPARE(window.windowTitle(), QString(" Extras - Einstufungsergebnis"));
        QCOMPARE(Find<QGroupBox>(window, "Frame1")->title(), QString("Bericht"));
        QCOMPARE(Find<QAbstractButton>(window, "cmd_erg_0")->text(), QString("&Kopieren"));
        QCOMPARE(Find<QAbstractButton>(window, "cmd_erg_1")->text(), QString("Schließen"));
        const auto& grid = *Find<CellGrid>(window, "grd_erg");
        // One fixed title row, 24 columns, and a single data row for the one department.
        QCOMPARE(grid.FixedRows(), 1);
        QCOMPARE(grid.Columns(), 24);
        QCOMPARE(grid.Rows(), 2);
        QCOMPARE(GridRow(grid, 0), Titles());
        const QStringList row = GridRow(grid, 1);
        QCOMPARE(row, inst.ExpectedRow(expected[0]));
        // A few cells by value, so that the row is not merely consistent with itself.
        QCOMPARE(row[0], QString("K002 - Krankenhaus Nordstad"));
        QCOMPARE(row[2].trimmed(), QString("Stufe 1"));
        // Column 7 holds DGKP per bed, 4,6 / 2 = 2,30. Column 20 holds the 2 beds and column 21
        // the 4,6 DGKP.
        QCOMPARE(row[7], QString("2,30"));
        QCOMPARE(row[20], QString("2"));
        QCOMPARE(row[21], QString("4,6"));
        for (int column = 0; column < grid.Columns(); ++column) {
            // Every column is at least as wide as XRunWidth(grid.font(), 15).
            QVERIFY2(grid.columnWidth(column) >= XRunWidth(grid.font(), 15), qPrintable(QString::number(column)));
        }
        ShowsEveryTextWhole(grid);

        QVERIFY(inst.Ui.Messages().empty());
        QCOMPARE(inst.Ui.BusyDepth(), 0);
        QCOMPARE(Q(inst.Ui.StatusText(1)), QString(" Bereit"));
        // At least two status entries: " Einstufung..." first, and later ones ending at " Bereit".
        QVERIFY(inst.Ui.StatusHistory(1).size() >= 2);
        QCOMPARE(Q(inst.Ui.StatusHistory(1).front()), QString(" Einstufung..."));

        const QString copied = inst.Copy(window);
        QCOMPARE(copied, Q(ClassificationClipboardText(expected, ClassificationSettingsOf(inst.Config))));
        // The copied lines split on \r equal the title and data rows joined by tabs, so the copy
        // matches the grid cell for cell.
        QCOMPARE(copied.split('\r'), QStringList({Titles().join('\t'), row.join('\t')}));
        // The copied rows are shown selected.
        const CellRange selected = grid.SelectedCells();
        // Only data row 1 is selected, across all columns 0 to 23.
        QCOMPARE(selected.FirstRow, 1);
        QCOMPARE(selected.LastRow, 1);
        QCOMPARE(selected.FirstColumn, 0);
        QCOMPARE(selected.LastColumn, 23);

        Click(window, "cmd_erg_1");
        // Schließen leaves the window hidden.
        QVERIFY(!window.isVisible());
    }

    // Titles such as "TISS-Mittelwert (>=16) (ehemals für Einstufung)" and comments such as "Keine
    // Einstufung möglich ..." show whole; the window opens as large as the screen allows and its
    // table takes what the window gains.
    void TheTableIsReadableAndGrowsWithTheWindow()
    {
        WindowInstallation inst;
        // Fewer than 1,5 DGKP per bed: "Keine Einstufung möglich".
        QVERIFY(SaveDepartmentBaseData(kalmora::Installation(inst.Config), inst.Department, {"1", "2", ""}).Saved);
        ScriptedUserInterface ui;
        const DepartmentEntry understaffed = ClassifiableDepartments(kalmora::Installation(inst.Config), ui).at(0);
        // The same entry is passed twice, which gives two data rows and Rows() of 3.
        frmEine window(inst.Context, {understaffed, understaffed});
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        auto& grid = *Find<CellGrid>(window, "grd_erg");

        QCOMPARE(grid.Rows(), 3);
        QVERIFY2(grid.CellText(1, 2).startsWith("Keine Einstufung möglich"), qPrintable(grid.CellText(1, 2)));
        ShowsEveryTextWhole(grid);

        // The 24 columns are wider than the test screen: the window takes its whole width, and no more.
        const int everyColumn = grid.ContentSize().width();
        const QRect available = window.screen()->availableGeometry();
        QVERIFY2(everyColumn > available.width(), qPrintable(QString::number(everyColumn)));
        QVERIFY2(window.frameGeometry().width() <= available.width(), qPrintable(QString::number(window.width())));
        QVERIFY2(window.width() >= available.width() * 9 / 10, qPrintable(QString::number(window.width())));
        QVERIFY(window.frameGeometry().height() <= available.height());
        // Every row in sight.
        QVERIFY(grid.viewport()->height() >= grid.rowHeight(0) * 2);

        const QSize before = grid.size();
        window.resize(window.size() + QSize(200, 150));
        // A window 200 × 150 larger gives a grid exactly 200 × 150 larger, so the table takes all
        // of the gain. QTRY waits for the layout to settle.
        QTRY_COMPARE(grid.size(), before + QSize(200, 150));

        // Narrowed by the user, a column cuts its texts, which then show whole as tooltips.
        grid.horizontalHeader()->resizeSection(4, XRunWidth(grid.font(), 3));
        QCOMPARE(grid.horizontalHeaderItem(4)->toolTip(), QString("TISS-Mittelwert (>=16) (ehemals für Einstufung)"));
        QVERIFY(grid.horizontalHeaderItem(3)->toolTip().isEmpty());
        grid.horizontalHeader()->resizeSection(2, XRunWidth(grid.font(), 3));
        // Item rows 0 and 1 are the two data rows, both cut in column 2.
        QCOMPARE(grid.item(0, 2)->toolTip(), QString("Keine Einstufung möglich"));
        QCOMPARE(grid.item(1, 2)->toolTip(), QString("Keine Einstufung möglich"));
        QVERIFY(grid.item(0, 3)->toolTip().isEmpty());
        // Widened again, they need none.
        grid.horizontalHeader()->resizeSection(2, XRunWidth(grid.font(), 40));
        QVERIFY(grid.item(0, 2)->toolTip().isEmpty());
    }

    void NoDepartmentCopiesTheTitlesAlone()
    {
        WindowInstallation inst;
        // With no department the grid keeps only the title row. The copy is the tab-joined titles,
        // with nothing after them.
        frmEine window(inst.Context, {});

        const auto& grid = *Find<CellGrid>(window, "grd_erg");
        QCOMPARE(grid.Rows(), 1);
        QCOMPARE(GridRow(grid, 0), Titles());
        QCOMPARE(inst.Copy(window), Titles().join('\t'));
        QVERIFY(inst.Ui.Messages().empty());
    }

    void MissingDatabaseLeavesTheOtherRows()
    {
        WindowInstallation inst;
        DepartmentEntry missing = inst.Department;
        // The entry points at a database file that does not exist in the system folder.
        missing.Unit.DatabaseFile = "FEHLT";
        const auto expected = inst.Classified({inst.Department});
        QCOMPARE(expected.size(), std::size_t(1));

        // The failing entry sits between two good ones. It gives one error message that names the
        // file, and the good rows keep their places 1 and 2.
        frmEine window(inst.Context, {inst.Department, missing, inst.Department});

        QCOMPARE(inst.Ui.Messages().size(), std::size_t(1));
        QCOMPARE(Q(inst.Ui.Messages().front().Title), Q(kErrorTitle));
        QVERIFY2(Q(inst.Ui.Messages().front().Text).contains("FEHLT"), inst.Ui.Messages().front().Text.c_str());
        const auto& grid = *Find<CellGrid>(window, "grd_erg");
        QCOMPARE(grid.Rows(), 3);
        QCOMPARE(GridRow(grid, 1), inst.ExpectedRow(expected[0]));
        QCOMPARE(GridRow(grid, 2), inst.ExpectedRow(expected[0]));
        // Three clipboard lines: the titles plus the two good rows.
        QCOMPARE(inst.Copy(window).split('\r').size(), 3);
        QCOMPARE(inst.Ui.BusyDepth(), 0);
        QCOMPARE(Q(inst.Ui.StatusText(1)), QString(" Bereit"));
    }

    void LockHeldIsANotice()
    {
        WindowInstallation inst;
        // The installation's lock file is held for the whole test, as by another running import.
        // The window then shows one notice, keeps only the title row and copies the titles alone.
        const ExclusiveLock importRunning(kalmora::Installation(inst.Config).LockFile());

        frmEine window(inst.Context, {inst.Department});

        QCOMPARE(inst.Ui.Messages().size(), std::size_t(1));
        QCOMPARE(Q(inst.Ui.Messages().front().Title), Q(kNoticeTitle));
        QVERIFY2(Q(inst.Ui.Messages().front().Text).startsWith(" Ein anderer Import"),
                 inst.Ui.Messages().front().Text.c_str());
        const auto& grid = *Find<CellGrid>(window, "grd_erg");
        QCOMPARE(grid.Rows(), 1);
        QCOMPARE(inst.Copy(window), Titles().join('\t'));
        // The busy state is released even though no department was classified.
        QCOMPARE(inst.Ui.BusyDepth(), 0);
    }
};

}  // namespace kalmora

// QTEST_MAIN creates the application object and runs every private slot. The moc include is needed
// for the Q_OBJECT class in this .cpp file.
QTEST_MAIN(kalmora::frmEineTest)
#include "frmEineTest.moc"
