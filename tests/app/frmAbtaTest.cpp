// The department analysis, opened from the department level's "&Analyse".
#include "app/frmAbta.h"

#include "toolkit/CellGrid.h"
#include "app/frmAbt.h"
#include "foundation/ScriptedUserInterface.h"
#include "reports/DepartmentLines.h"
#include "storage/Database.h"
#include "storage/Schema.h"
#include "support/ImportedInstallation.h"
#include "support/ScriptedWindowOpener.h"
#include "support/TempDir.h"
#include "support/WindowContext.h"
#include "support/WindowDriving.h"

#include <qcustomplot.h>

#include <QListWidget>
#include <QPushButton>
#include <QtTest>

#include <filesystem>
#include <string>

namespace kalmora {

namespace {

using test::Click;
using test::Find;
using test::Q;

namespace fs = std::filesystem;

// Returns the labels of an axis whose ticker is a QCPAxisTickerText. The labels come in tick
// order, because QMap values are ordered by key and the key is the tick position. Any other ticker
// gives an empty list, so a chart without text ticks fails the comparison instead of crashing.
QStringList TickLabels(const QCPAxis& axis)
{
    // dynamicCast gives a null pointer when the axis uses any other kind of ticker.
    const auto ticker = axis.ticker().dynamicCast<QCPAxisTickerText>();
    return ticker ? QStringList(ticker->ticks().values()) : QStringList();
}

// An installation with two departments: the imported one, whose stays are replaced by November 2023
// three "INT" stays, December 2023 two of no type and January 2024 one "INT" stay; and a second one
// without stays.
struct Installation : test::WindowContext {
    // Imports one department and replaces its stays with six fixed rows, so the expected counts
    // depend only on this test. It then registers a second department whose database is a plain
    // copy of ibds.mdb.
    Installation()
    {
        const fs::path fixtures = fs::path(KALMORA_TEST_DATA_DIR) / "import" / "append";
        test::SetUpImportedInstallation(Dir, IniFile, Config, {fixtures / "A2100101X002.txt"});

        // Clearing the table first leaves exactly the six stays below, whatever rows the import
        // fixture brought in.
        Database department(System() / "12100101X002");
        department.Execute("DELETE FROM \"Gesamt - Patientenadministration\"");
        // Pre-incremented, so the six stays get the KIS_IDs 1 to 6, one each.
        int number = 0;
        // The stays are inserted out of month order (11, 01, 12, 11, 12, 11), while the grid
        // expects 2023-11, 2023-12, 2024-01, so the result cannot simply follow insertion order.
        // The three INT stays of 202311 give 3, the two typeless stays of 202312 give 0 and the
        // single stay of 202401 gives 1.
        for (const auto& [month, typ] : std::vector<std::pair<const char*, const char*>>{{"202311", "INT"},
                                                                                         {"202401", "INT"},
                                                                                         {"202312", ""},
                                                                                         {"202311", "INT"},
                                                                                         {"202312", ""},
                                                                                         {"202311", "INT"}}) {
            // All stays share the birth date, the admission time and FLAG 'O'; only the discharge
            // month and TYP vary.
            department
                .Prepare("INSERT INTO \"Gesamt - Patientenadministration\" (\"KIS_ID\", \"DOB\", \"ADM_DATE\", "
                         "\"DIS_YEARMONTH\", \"TYP\", \"FLAG\") VALUES (?, '19600101', '202301011200', ?, ?, 'O')")
                .BindAll(std::to_string(++number), month, typ)
                .Execute();
        }
        // The second department's file is copied from ibds.mdb and given no stays, which yields
        // its single row with blank year and month and a count of 0.
        fs::copy_file(System() / "ibds.mdb", System() / "12510101X002");
        // The Dateiverwaltung row with Status EXTERN is what lists this second file as department
        // 12510101 next to the imported one.
        Database(System() / std::string(kAdminDatabaseFile))
            .Execute("INSERT INTO \"Dateiverwaltung\" (\"KANR\", \"ABTEILUNG\", \"MDB_DATEI\", \"Status\") "
                     "VALUES ('K002', '12510101', '12510101X002', 'EXTERN')");
    }

    fs::path System() const { return Dir / "system"; }

    // Opens both department files read-only, so the check itself cannot create anything. It
    // reports whether either of them holds a schema object named Abteilungsanalyse.
    bool AnyAnalysisQuery() const
    {
        for (const char* file : {"12100101X002", "12510101X002"}) {
            Database department(System() / file, OpenMode::ReadOnly);
            auto view = department.Prepare("SELECT 1 FROM sqlite_schema WHERE name = 'Abteilungsanalyse'");
            // One matching row is enough; the name alone is checked, whatever the object's type.
            if (view.Step()) return true;
        }
        return false;
    }
};

// Includes the title row 0, so the whole grid, titles and data, compares in a single QCOMPARE.
QList<QStringList> GridRows(const CellGrid& grid)
{
    QList<QStringList> rows;
    for (int row = 0; row < grid.Rows(); ++row) {
        QStringList cells;
        for (int column = 0; column < grid.Columns(); ++column)
            cells << grid.CellText(row, column);
        rows << cells;
    }
    return rows;
}

// The hospital and department texts exactly as the grid and the chart show them for the imported
// fixture.
const QString kHospital = "K002 - Krankenhaus Nordstad";
const QString kFirst = "12100101 - Anästhesiologische Intensivstation";
const QString kSecond = "12510101 - Internistische Intensivstation";

}  // namespace

class frmAbtaTest : public QObject {
    Q_OBJECT

private slots:
    // Both departments are selected, and Analyse is pressed on the department level. Everything
    // about the dialog is captured inside WhileOpen, the one place where the test holds the open
    // dialog.
    void analyseShowsTheSelectedDepartmentsInListOrder()
    {
        Installation inst;
        frmAbt departments(inst.Context);
        auto* list = Find<QListWidget>(departments, "lst_abteilung");
        list->selectAll();
        QString title;
        QList<QStringList> rows;
        QStringList buttons;
        QStringList months;
        QStringList counts;
        QStringList series;
        QList<QList<qreal>> values;
        QString clipboard;
        inst.Windows.WhileOpen = [&](QDialog& dialog) {
            title = dialog.windowTitle();
            rows = GridRows(*Find<CellGrid>(dialog, "grd_abta"));
            // Only the captions of the two buttons are kept; they are compared as Kopieren and
            // Beenden.
            for (int index : {0, 1})
                buttons << Find<QPushButton>(dialog, QString("cmd_abta_%1").arg(index))->text();
            auto* chart = Find<QCustomPlot>(dialog, "cht_abta");
            // Each plottable is read as a QCPBars, one series per department. The heights are
            // collected in data order, which is the x order of the bars.
            for (int i = 0; i < chart->plottableCount(); ++i) {
                const auto* bars = qobject_cast<QCPBars*>(chart->plottable(i));
                series << bars->name();
                QList<qreal> heights;
                for (auto bar = bars->data()->constBegin(); bar != bars->data()->constEnd(); ++bar)
                    heights << bar->value;
                values << heights;
            }
            months = TickLabels(*chart->xAxis);
            counts = TickLabels(*chart->yAxis);
            // Kopieren runs before the clipboard is read, and Beenden after it. The callback
            // returns dialog.result() as the opener's result.
            Click(dialog, "cmd_abta_0");
            clipboard = Q(inst.Ui.Clipboard());
            Click(dialog, "cmd_abta_1");
            return dialog.result();
        };

        // cmd_abteilung_4 is the department level's Analyse button; the assertions below show that
        // it opens frmAbta once.
        Click(departments, "cmd_abteilung_4");

        QCOMPARE(inst.Windows.Opened(), QStringList({"frmAbta"}));
        QCOMPARE(title, QString(" Abteilung - Analyse"));
        // The name to its 38th character; in the single row of a department without stays to its 41st.
        const QString first = kFirst + QString(4, ' ');
        const QString second = kSecond + QString(11, ' ');
        // The first department has one row per discharge month in calendar order; December counts
        // 0 because its stays are not INT. The second department without stays gets a single row
        // with blank year and month.
        QCOMPARE(rows, QList<QStringList>({{"KA", "Abteilung", "Jahr", "Monat", "#Intensiv-Patienten"},
                                           {kHospital, first, "2023", "11", "3"},
                                           {kHospital, first, "2023", "12", "0"},
                                           {kHospital, first, "2024", "01", "1"},
                                           {kHospital, second, " ", " ", "0"}}));
        QCOMPARE(buttons, QStringList({"&Kopieren", "B&eenden"}));
        // Cells are joined by tabs and rows by \r, with no trailing \r after the last row. The
        // copied last title reads INT-Patienten, while the grid shows #Intensiv-Patienten.
        QCOMPARE(clipboard, "KA\tAbteilung\tJahr\tMonat\tINT-Patienten\r" + kHospital + "\t" + first +
                                "\t2023\t11\t3\r" + kHospital + "\t" + first + "\t2023\t12\t0\r" + kHospital + "\t" +
                                first + "\t2024\t01\t1\r" + kHospital + "\t" + second + "\t \t \t0");
        // The x labels are MM.YYYY, one per month. The y labels run from 0 up to the largest
        // count, 3.
        QCOMPARE(months, QStringList({"11.2023", "12.2023", "01.2024"}));
        QCOMPARE(counts, QStringList({"0", "1", "2", "3"}));
        QCOMPARE(series, QStringList({"K002 " + kFirst, "K002 " + kSecond}));
        // Each series has one bar per month on the shared x axis, so the second department gets
        // three zero bars.
        QCOMPARE(values, QList<QList<qreal>>({{3, 0, 1}, {0, 0, 0}}));
        QVERIFY(inst.Ui.Messages().empty());
        // The analysis leaves no Abteilungsanalyse object in either department file.
        QVERIFY(!inst.AnyAnalysisQuery());
        // The first status shown is " Analyse..." and the last is " Bereit"; a BusyDepth of 0
        // means that every busy start was ended.
        QCOMPARE(Q(inst.Ui.StatusHistory(1).front()), QString(" Analyse..."));
        QCOMPARE(Q(inst.Ui.StatusText(1)), QString(" Bereit"));
        QCOMPARE(Q(inst.Ui.StatusText(3)), QString(" "));
        QCOMPARE(inst.Ui.BusyDepth(), 0);
    }

    // Opens frmAbta directly on the first department line, without frmAbt. Kopieren must select
    // the three month rows 1 to 3, not the title row 0, and all five columns 0 to 4.
    void kopierenSelectsTheDataRows()
    {
        Installation inst;
        frmAbta window(inst.Context, {ReadDepartmentLines(inst.Config).front().Text});
        Click(window, "cmd_abta_0");
        const CellRange selected = Find<CellGrid>(window, "grd_abta")->SelectedCells();
        QCOMPARE(selected.FirstRow, 1);
        QCOMPARE(selected.LastRow, 3);
        QCOMPARE(selected.FirstColumn, 0);
        QCOMPARE(selected.LastColumn, 4);
    }

    // Nothing selected in the department list: the titles alone, in the grid and on the clipboard.
    void withoutSelectionOnlyTheTitles()
    {
        // With nothing selected, Analyse still opens frmAbta, but the grid keeps only its title
        // row and the chart has no series.
        Installation inst;
        frmAbt departments(inst.Context);
        Find<QListWidget>(departments, "lst_abteilung")->clearSelection();
        int rows = -1;
        int bars = -1;
        QString clipboard;
        inst.Windows.WhileOpen = [&](QDialog& dialog) {
            rows = Find<CellGrid>(dialog, "grd_abta")->Rows();
            bars = Find<QCustomPlot>(dialog, "cht_abta")->plottableCount();
            Click(dialog, "cmd_abta_0");
            clipboard = Q(inst.Ui.Clipboard());
            return dialog.result();
        };

        Click(departments, "cmd_abteilung_4");

        QCOMPARE(inst.Windows.Opened(), QStringList({"frmAbta"}));
        QCOMPARE(rows, 1);
        QCOMPARE(bars, 0);
        // Only the copied titles, with no row separator after them.
        QCOMPARE(clipboard, QString("KA\tAbteilung\tJahr\tMonat\tINT-Patienten"));
    }

    // A department whose database is gone is reported; the other one is still analysed.
    void aMissingDepartmentDatabaseIsReported()
    {
        // The first department's file is deleted after frmAbt has listed it, so Analyse meets an
        // absent file for a listed department.
        Installation inst;
        frmAbt departments(inst.Context);
        Find<QListWidget>(departments, "lst_abteilung")->selectAll();
        fs::remove(inst.System() / "12100101X002");
        int rows = -1;
        inst.Windows.WhileOpen = [&](QDialog& dialog) {
            rows = Find<CellGrid>(dialog, "grd_abta")->Rows();
            return dialog.result();
        };

        Click(departments, "cmd_abteilung_4");

        // Two rows, the titles plus the second department's single row; the first department adds
        // no row.
        QCOMPARE(rows, 2);
        QCOMPARE(inst.Ui.Messages().size(), std::size_t(1));
        // The one message names the first department. On failure QVERIFY2 prints the full text.
        QVERIFY2(Q(inst.Ui.Messages().front().Text).startsWith(" Analyse der Abteilung " + kFirst),
                 inst.Ui.Messages().front().Text.c_str());
    }
};

}  // namespace kalmora

// QTEST_MAIN creates the application object and runs every private slot. The moc include is needed
// because the Q_OBJECT class is declared in this .cpp file.
QTEST_MAIN(kalmora::frmAbtaTest)
#include "frmAbtaTest.moc"
