/*
 * Tests the department analysis against throwaway department databases in a temporary system
 * directory. SetUp writes a template database there, and ListedDepartment copies it once per
 * department, inserts the given stays and returns the department's report line. The tests then
 * feed those lines to AnalyseDepartments and check its results through CountStaysPerMonth,
 * AnalysisRows, AnalysisClipboardText and AnalysisChartOf. The scripted user interface records
 * status texts, messages and busy state, so each test can also check what the user was shown.
 */
#include "analysis/DepartmentAnalysis.h"

#include "foundation/FixedText.h"
#include "foundation/Settings.h"
#include "import/ImportRun.h"
#include "reports/DepartmentLines.h"
#include "storage/Database.h"
#include "storage/FileSafety.h"
#include "storage/Installation.h"
#include "storage/Schema.h"
#include "support/TempDir.h"
#include "testsupport/ScriptedUserInterface.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace kalmora {
namespace {

// A stay as the analysis sees it: its discharge month and type; nothing stands for a field never set.
struct Stay {
    // Left unset, the month is stored as SQL NULL, which is different from an empty or blank text.
    std::optional<std::string> YearMonth;
    // Defaults to "INT", so a stay counts unless a case says otherwise; "" stores empty text and
    // nullopt stores NULL.
    std::optional<std::string> Typ = "INT";
    // Always bound. The example's "W" stay is still one of November's three counted stays, so the
    // flag does not filter the count.
    std::string Flag = "O";
};

// November 2023 three "INT" stays, December 2023 two stays of no type, January 2024 one "INT" stay;
// stored out of order.
const std::vector<Stay> kExample{
    {"202401"}, {"202311"}, {"202312", ""}, {"202311"}, {"202312", std::nullopt}, {"202311", "INT", "W"}};

// Each test gets a fresh temporary directory, settings that point at it, and a recording user
// interface.
class DepartmentAnalysisTest : public ::testing::Test {
protected:
    // The template must exist before ListedDepartment runs, because every department file is a
    // copy of it.
    void SetUp() override
    {
        settings.SystemDataPath = dir.Path().string();
        CreateDepartmentTemplate(dir / "ibds.mdb");
    }

    // A department database with these stays, and its line in the report list.
    DepartmentLine ListedDepartment(const std::string& abteilung, const std::string& file,
                                    const std::vector<Stay>& stays)
    {
        // copy_file with default options fails if the target exists, so each file name is used
        // once per test or removed first, as the case loops do.
        std::filesystem::copy_file(dir / "ibds.mdb", dir / file);
        Database department(dir / file);
        // Gives each stay a distinct KIS_ID ("1", "2", …), passed through FitToWidth with width
        // 10. Birth and admission dates are fixed in the SQL.
        int number = 0;
        for (const auto& stay : stays) {
            auto insert = department.Prepare(
                "INSERT INTO \"Gesamt - Patientenadministration\" (\"KIS_ID\", \"DOB\", \"ADM_DATE\", "
                "\"DIS_YEARMONTH\", \"TYP\", \"FLAG\") VALUES (?, '19600101', '202301011200', ?, ?, ?)");
            insert.Bind(1, FitToWidth(std::to_string(++number), 10));
            // An unset optional binds NULL rather than text, so tests can tell a field that was
            // never set from one that is blank.
            stay.YearMonth ? insert.Bind(2, *stay.YearMonth) : insert.BindNull(2);
            stay.Typ ? insert.Bind(3, *stay.Typ) : insert.BindNull(3);
            insert.Bind(4, stay.Flag);
            insert.Execute();
        }
        // The long department name is what the rows and the chart later cut short; the hospital
        // key is "K002" for every department.
        return MakeDepartmentLine({"K002", abteilung, file}, "Krankenhaus Nordstadt",
                                  "Anästhesiologische Intensivstation mit Aufwachraum", "EXTERN");
    }

    // Always writes "count.mdb" under department 12100101, so callers remove that file before each
    // call. It then counts from a read-only connection.
    std::vector<MonthCount> Counts(const std::vector<Stay>& stays)
    {
        ListedDepartment("12100101", "count.mdb", stays);
        Database department(dir / "count.mdb", OpenMode::ReadOnly);
        return CountStaysPerMonth(department);
    }

    // Step returns true only if sqlite_schema has a row for that exact name.
    bool HasView(const std::string& file)
    {
        Database department(dir / file, OpenMode::ReadOnly);
        auto view = department.Prepare("SELECT 1 FROM sqlite_schema WHERE name = 'Abteilungsanalyse'");
        return view.Step();
    }

    test::TempDir dir;
    Settings settings;
    ScriptedUserInterface ui;
};

// Months come out ascending, and a month with stays but no INT stay still appears with 0, as
// December does in the example.
TEST_F(DepartmentAnalysisTest, CountsTheIntStaysOfEveryDischargeMonthInAscendingOrder)
{
    struct Case {
        const char* Name;
        std::vector<Stay> Stays;
        std::vector<MonthCount> Expected;
    };
    // In "without discharge month", the NULL month and the six blanks form one "" group counting
    // their two INT stays. The "" month with a NULL type adds nothing, and the "" group sorts
    // before "202402".
    const std::vector<Case> cases{
        {"the example: a month of stays of no type counts 0", kExample, {{"202311", 3}, {"202312", 0}, {"202401", 1}}},
        {"no stays", {}, {}},
        // Never set and blank are the same: no discharge month. They come first.
        {"without discharge month",
         {{"202402"}, {std::nullopt}, {"      "}, {"", std::nullopt}},
         {{"", 2}, {"202402", 1}}},
        {"no stay of type INT at all", {{"202403", ""}, {"202404", std::nullopt}}, {{"202403", 0}, {"202404", 0}}},
        // The type was read as a column name, which compares without regard to case.
        {"type in small letters", {{"202405", "int"}}, {{"202405", 1}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        // Removing the previous case's file lets ListedDepartment copy the template again.
        std::filesystem::remove(dir / "count.mdb");
        EXPECT_EQ(Counts(c.Stays), c.Expected);
    }
}

// The empty department still gets a row, with blank year and month and a count of 0, and rows keep
// the order of the list passed in.
TEST_F(DepartmentAnalysisTest, RowsOfTwoDepartmentsInListOrderAndOneWithoutStays)
{
    const DepartmentLine first = ListedDepartment("12510101", "first.mdb", kExample);
    const DepartmentLine empty = ListedDepartment("12100101", "empty.mdb", {});
    const DepartmentLine second = ListedDepartment("12100102", "second.mdb", {{"202312"}});

    const auto analyses = AnalyseDepartments(kalmora::Installation(settings), {first, empty, second}, ui);
    const auto rows = AnalysisRows(analyses);

    // The department's name to its 38th character, and in the row of a department without stays to its 41st.
    const std::string name = "Anästhesiologische Intensivstation mit";
    // Year and month are split from YearMonth ("202311" gives "2023" and "11"). The hospital cell
    // is the key plus the name cut to "Krankenhaus Nordstad".
    const std::vector<AnalysisCells> expected{
        {"K002 - Krankenhaus Nordstad", "12510101 - " + name, "2023", "11", "3"},
        {"K002 - Krankenhaus Nordstad", "12510101 - " + name, "2023", "12", "0"},
        {"K002 - Krankenhaus Nordstad", "12510101 - " + name, "2024", "01", "1"},
        {"K002 - Krankenhaus Nordstad", "12100101 - " + name + " Au", " ", " ", "0"},
        {"K002 - Krankenhaus Nordstad", "12100102 - " + name, "2023", "12", "1"},
    };
    EXPECT_EQ(rows, expected);
    // Readable departments raise no message.
    EXPECT_TRUE(ui.Messages().empty());

    // The clipboard text is a title line and then one line per row. Cells are tab-separated, lines
    // are joined with "\r", and nothing follows the last row.
    EXPECT_EQ(AnalysisClipboardText(rows), "KA\tAbteilung\tJahr\tMonat\tINT-Patienten\r"
                                           "K002 - Krankenhaus Nordstad\t12510101 - " +
                                               name +
                                               "\t2023\t11\t3\r"
                                               "K002 - Krankenhaus Nordstad\t12510101 - " +
                                               name +
                                               "\t2023\t12\t0\r"
                                               "K002 - Krankenhaus Nordstad\t12510101 - " +
                                               name +
                                               "\t2024\t01\t1\r"
                                               "K002 - Krankenhaus Nordstad\t12100101 - " +
                                               name +
                                               " Au\t \t \t0\r"
                                               "K002 - Krankenhaus Nordstad\t12100102 - " +
                                               name + "\t2023\t12\t1");
}

// Checks the status bar: panel 1 shows " Analyse..." once per department and ends with " Bereit",
// panels 2 and 3 show the current hospital and department and are blanked at the end, and the busy
// state is left balanced.
TEST_F(DepartmentAnalysisTest, ShowsEachDepartmentInTheStatusBarAndEndsReady)
{
    const DepartmentLine first = ListedDepartment("12510101", "first.mdb", kExample);
    const DepartmentLine second = ListedDepartment("12100102", "second.mdb", {});

    AnalyseDepartments(kalmora::Installation(settings), {first, second}, ui);

    EXPECT_EQ(ui.StatusHistory(1), (std::vector<std::string>{" Analyse...", " Analyse...", " Bereit"}));
    EXPECT_EQ(ui.StatusHistory(2).front(), std::string(HospitalTextOf(first)) + " ");
    EXPECT_EQ(ui.StatusHistory(3)[1], std::string(DepartmentTextOf(second)) + " ");
    EXPECT_EQ(ui.StatusText(2), " ");
    EXPECT_EQ(ui.StatusText(3), " ");
    EXPECT_EQ(ui.BusyDepth(), 0);
    // Two event runs for two departments.
    EXPECT_EQ(ui.EventRuns(), 2);
}

// With no departments, no analyses are made and no "\r" follows the title line.
TEST_F(DepartmentAnalysisTest, WithoutRowsTheClipboardHoldsTheTitleLineAlone)
{
    const auto analyses = AnalyseDepartments(kalmora::Installation(settings), {}, ui);
    EXPECT_TRUE(analyses.empty());
    EXPECT_EQ(AnalysisClipboardText(AnalysisRows(analyses)), "KA\tAbteilung\tJahr\tMonat\tINT-Patienten");
}

// A file that does not exist and a directory with a database name each produce an error message,
// and the departments around them are still analysed in list order.
TEST_F(DepartmentAnalysisTest, ADepartmentThatCannotBeReadIsReportedAndTheOthersAreAnalysed)
{
    const DepartmentLine first = ListedDepartment("12510101", "first.mdb", kExample);
    const DepartmentLine missing = MakeDepartmentLine({"K002", "12100101", "gone.mdb"}, "Nord", "Verloren", "EXTERN");
    std::filesystem::create_directory(dir / "folder.mdb");
    const DepartmentLine notAFile = MakeDepartmentLine({"K002", "12100102", "folder.mdb"}, "Nord", "Ordner", "EXTERN");
    const DepartmentLine second = ListedDepartment("12100103", "second.mdb", {{"202312"}});

    const auto analyses = AnalyseDepartments(kalmora::Installation(settings), {first, missing, notAFile, second}, ui);

    ASSERT_EQ(analyses.size(), 2u);
    EXPECT_EQ(analyses[0].Line, first);
    EXPECT_EQ(analyses[1].Line, second);
    ASSERT_EQ(ui.Messages().size(), 2u);
    EXPECT_EQ(ui.Messages()[0].Title, " Dorvan - Error ");
    EXPECT_TRUE(
        ui.Messages()[0].Text.starts_with(" Analyse der Abteilung 12100101 - Verloren (gone.mdb) nicht möglich:"))
        << ui.Messages()[0].Text;
    EXPECT_TRUE(ui.Messages()[1].Text.starts_with(" Analyse der Abteilung 12100102 - Ordner (folder.mdb)"))
        << ui.Messages()[1].Text;
    // A failed open must not leave an empty database file behind.
    EXPECT_FALSE(std::filesystem::exists(dir / "gone.mdb"));
    // The status still ends ready after errors.
    EXPECT_EQ(ui.StatusText(1), " Bereit");
}

// The count once lived in a stored query of this name; one left behind neither disturbs the count nor
// stays.
TEST_F(DepartmentAnalysisTest, AViewLeftBehindUnderTheQueryNameIsDropped)
{
    // The view's name differs only in letter case and it selects from a table that does not exist,
    // yet the count still gives three months and no message.
    const DepartmentLine line = ListedDepartment("12510101", "first.mdb", kExample);
    // One that no longer works, in another case of letters.
    Database(dir / "first.mdb").Execute("CREATE VIEW \"ABTEILUNGSANALYSE\" AS SELECT * FROM \"Gone\"");

    const auto analyses = AnalyseDepartments(kalmora::Installation(settings), {line}, ui);

    ASSERT_EQ(analyses.size(), 1u);
    EXPECT_EQ(analyses[0].Months.size(), 3u);
    EXPECT_FALSE(HasView("first.mdb"));
    EXPECT_TRUE(ui.Messages().empty());
}

// With the installation's lock file held, the leftover view is kept but the count is still made.
TEST_F(DepartmentAnalysisTest, WhileAnImportHoldsTheDataTheLeftoverWaitsAndTheCountIsMadeAllTheSame)
{
    const DepartmentLine line = ListedDepartment("12510101", "first.mdb", kExample);
    Database(dir / "first.mdb").Execute("CREATE VIEW \"Abteilungsanalyse\" AS SELECT 1");
    // The lock lives until the end of the test, so it is held through the whole analysis.
    const ExclusiveLock import(kalmora::Installation(settings).LockFile());

    const auto analyses = AnalyseDepartments(kalmora::Installation(settings), {line}, ui);

    ASSERT_EQ(analyses.size(), 1u);
    EXPECT_EQ(analyses[0].Months.size(), 3u);
    EXPECT_TRUE(HasView("first.mdb"));
    EXPECT_TRUE(ui.Messages().empty());
}

// The chart axis runs month by month from the earliest to the latest month of all departments
// (11.2023 to 02.2024, four points). The first department's NULL-month stay adds no point.
TEST_F(DepartmentAnalysisTest, ChartHasEveryMonthFromTheFirstToTheLastAndOneSeriesPerDepartment)
{
    const DepartmentLine first = ListedDepartment("12510101", "first.mdb", {{"202311"}, {"202402"}, {std::nullopt}});
    const DepartmentLine empty = ListedDepartment("12100101", "empty.mdb", {});
    const DepartmentLine second = ListedDepartment("12100102", "second.mdb", {{"202312", ""}, {"202401"}, {"202401"}});

    const AnalysisChart chart =
        AnalysisChartOf(AnalyseDepartments(kalmora::Installation(settings), {first, empty, second}, ui));

    EXPECT_EQ(chart.Months, (std::vector<std::string>{"11.2023", "12.2023", "01.2024", "02.2024"}));
    ASSERT_EQ(chart.Departments.size(), 3u);
    EXPECT_EQ(chart.Departments[0].Name, "K002 12510101 - Anästhesiologische Intensivstation mit");
    // One series per department, in list order, aligned to the axis. The second department's
    // December stay has type "" and counts 0, while its two January stays count 2.
    EXPECT_EQ(chart.Departments[0].IntStays, (std::vector<std::int64_t>{1, 0, 0, 1}));
    EXPECT_EQ(chart.Departments[1].IntStays, (std::vector<std::int64_t>{0, 0, 0, 0}));
    EXPECT_EQ(chart.Departments[2].IntStays, (std::vector<std::int64_t>{0, 0, 2, 0}));
}

// If the months do not form one continuous axis, only the months present are kept. A mistyped year
// gives two points, not every month in between, and an invalid month "202413" stays as raw text
// after "01.2024".
TEST_F(DepartmentAnalysisTest, ChartKeepsOnlyTheMonthsThereAreWhenTheyCannotBeLaidOnOneAxis)
{
    struct Case {
        const char* Name;
        std::vector<Stay> Stays;
        std::vector<std::string> Months;
    };
    const std::vector<Case> cases{
        {"a mistyped year", {{"199001"}, {"202401"}}, {"01.1990", "01.2024"}},
        {"no month", {{"202413"}, {"202401"}}, {"01.2024", "202413"}},
        {"no discharge month only", {{std::nullopt}}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        // One file name is reused across cases, so it is removed before each copy.
        std::filesystem::remove(dir / "one.mdb");
        const DepartmentLine line = ListedDepartment("12510101", "one.mdb", c.Stays);
        EXPECT_EQ(AnalysisChartOf(AnalyseDepartments(kalmora::Installation(settings), {line}, ui)).Months, c.Months);
    }
}

}  // namespace

// Found by the test's printer next to the type.
void PrintTo(const MonthCount& count, std::ostream* out)
{
    *out << '"' << count.YearMonth << "\": " << count.IntStays;
}

}  // namespace kalmora
