/*
 * Tests the detail view of a selected stay: the field converters for outcome items, ticks and
 * score, and ReadReportDetail, which joins the listed department line with the stay's type-1 row
 * for the base-data page and the stay's TISS-28 days. The fixture creates D1.mdb holding one stay
 * and copies that stay's key into `stay`. Tests write the rows they need through the fixture's
 * open handle and then call Read, which opens the file again through the installation.
 */
#include "reports/ReportDetail.h"

#include "foundation/Settings.h"
#include "reports/DepartmentLines.h"
#include "tiss/Tiss28Items.h"
#include "storage/Database.h"
#include "storage/Installation.h"
#include "storage/Schema.h"
#include "support/DepartmentRows.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace kalmora {
namespace {

// OutcomeItemOf returns the stored number only when it lies between 1 and lastItem. Zero, out of
// range, negative, blank or non-numeric text gives item 0, the empty one. For example, "3" with
// lastItem 2 gives 0.
TEST(ReportFieldTest, OutcomesShowTheirItemOrTheEmptyOne)
{
    struct Case {
        std::string value;
        int lastItem;
        int item;
    };
    const Case cases[] = {
        {"0", 4, 0}, {"5", 4, 0}, {"", 4, 0},  {" ", 4, 0}, {"x", 4, 0},  {"3", 4, 3},
        {"4", 4, 4}, {"1", 4, 1}, {"3", 2, 0}, {"2", 2, 2}, {"-1", 2, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value + "/" + std::to_string(c.lastItem));
        EXPECT_EQ(OutcomeItemOf(c.value, c.lastItem), c.item);
    }
    // These are the items that the stored "3" and "2" in the base-data test select.
    EXPECT_EQ(kIcuOutcomeItems[3], "Gestorben");
    EXPECT_EQ(kHospMortItems[2], "Entlassen");
}

// Only the exact text "1" ticks an item; "2", "-1", blank and letters do not.
TEST(ReportFieldTest, OnlyAStoredOneTicksAnItem)
{
    const std::pair<std::string, bool> cases[] = {
        {"1", true}, {"0", false}, {"2", false}, {"-1", false}, {"", false}, {" ", false}, {"x", false},
    };
    for (const auto& [value, ticked] : cases) {
        SCOPED_TRACE(value);
        EXPECT_EQ(ItemTicked(value), ticked);
    }
}

// Leading zeros are dropped ("017" shows "17"), blank text shows empty, and text that is not a
// number shows "0".
TEST(ReportFieldTest, TheScoreShowsAsANumber)
{
    const std::pair<std::string, std::string> cases[] = {
        {"", ""}, {"   ", ""}, {"017", "17"}, {"23", "23"}, {"0", "0"}, {"x", "0"},
    };
    for (const auto& [value, shown] : cases) {
        SCOPED_TRACE(value);
        EXPECT_EQ(ScoreTextOf(value), shown);
    }
}

// A department database "D1.mdb" with one stay, its type-1 row and survey days.
class ReportDetailTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        settings.SystemDataPath = dir.Path().string();
        CreateDepartmentTemplate(dir / "D1.mdb");
        department.emplace(dir / "D1.mdb");
        test::AddStay(*department, key);
        stay.Origin = "EXTERN";
        stay.Key.KisId = key.KisId;
        stay.Key.Dob = key.Dob;
        stay.Key.AdmDate = key.AdmDate;
    }

    // Inserts the type-1 row for the fixture key and then overwrites four of its columns. The
    // UPDATE has no WHERE clause, so it changes every type-1 row, and the fixture holds only one.
    void SetStayRecord(std::string_view disDate, std::string_view icuOutcome, std::string_view hospDisDate,
                       std::string_view hospMort)
    {
        test::AddStayRecord(*department, key);
        department
            ->Prepare("UPDATE \"Satzart 1 - Patientenadministration Intensiv\" SET \"DIS_DATE\" = ?, "
                      "\"ICU_OUTCOME\" = ?, \"HOSP_DIS_DATE\" = ?, \"HOSP_MORT\" = ?")
            .BindAll(disDate, icuOutcome, hospDisDate, hospMort)
            .Execute();
    }

    // A column name cannot be a bound parameter, so it is quoted into the SQL; the value and the
    // day's date are bound.
    void SetDay(std::string_view recDate, std::string_view column, std::string_view value)
    {
        department
            ->Prepare("UPDATE \"Satzart 3 - TISS28\" SET " + QuoteIdentifier(column) + " = ? WHERE \"REC_DATE\" = ?")
            .BindAll(value, recDate)
            .Execute();
    }

    // Each call reads through a new Installation built from `settings`, whose system path points
    // at the temporary directory.
    ReportDetail Read() { return ReadReportDetail(kalmora::Installation(settings), ListedDepartment(), stay); }

    static DepartmentLine ListedDepartment()
    {
        return MakeDepartmentLine({"K001", "12100101", "D1.mdb"}, "Landesklinikum Eichenhain",
                                  "Anästhesiologische Intensivstation mit Aufwachraum", "EXTERN");
    }

    test::TempDir dir;
    Settings settings;
    std::optional<Database> department;
    // A ten-column KIS id, an eight-digit birth date and a twelve-digit admission timestamp.
    test::StayKey key{"O'Brien   ", "19501117", "202403051430"};
    SelectedStay stay;
};

// The hospital and department texts come from the listed line, cut to fixed widths. The dates are
// shown as dd.mm.yyyy, the admission adds ", hh:mm", and a discharge date of twelve blanks shows
// empty.
TEST_F(ReportDetailTest, TheBaseDataPageShowsTheTypeOneRow)
{
    SetStayRecord("            ", "3", "20240310", "2");

    const ReportBaseData base = Read().Base;

    EXPECT_EQ(base.HospitalText, "K001 - Landesklinikum Eiche ");
    EXPECT_EQ(base.DepartmentText, "12100101 - Anästhesiologische Intensivstatio");
    EXPECT_EQ(base.KisId, "O'Brien   ");
    EXPECT_EQ(base.Dob, "17.11.1950");
    EXPECT_EQ(base.AdmDate, "05.03.2024, 14:30");
    EXPECT_EQ(base.DisDate, "");
    EXPECT_EQ(base.IcuOutcomeItem, 3);
    EXPECT_EQ(base.HospDisDate, "10.03.2024");
    EXPECT_EQ(base.HospMortItem, 2);
}

// Without a type-1 row only the listed department's texts are filled; the stay fields stay empty
// and both outcome items are 0.
TEST_F(ReportDetailTest, AStayWithoutItsTypeOneRowShowsEmptyBaseData)
{
    const ReportBaseData base = Read().Base;
    EXPECT_EQ(base.HospitalText, "K001 - Landesklinikum Eiche ");
    EXPECT_EQ(base.KisId, "");
    EXPECT_EQ(base.AdmDate, "");
    EXPECT_EQ(base.IcuOutcomeItem, 0);
    EXPECT_EQ(base.HospMortItem, 0);
}

// Only the days with qualifier "3" are listed, in the order they were stored. In the tick columns
// only "1" ticks, so "2" and "x" leave their items unticked, and a blank score shows empty.
TEST_F(ReportDetailTest, OnlySurveyDaysOfQualifierThreeAreListedInStoredOrder)
{
    // Stored order, not date order.
    const std::pair<std::string, std::string> days[] = {
        {"20240305", "E"}, {"20240307", "3"}, {"20240304", "M"}, {"20240306", "3"}, {"20240308", "L"}};
    for (const auto& [recDate, qualifier] : days)
        test::AddTissDay(*department, key, recDate, qualifier);
    // Another stay's day is not this stay's.
    test::AddTissDay(*department, {"O'Brien   ", "19501117", "202403051431"}, "20240305");
    SetDay("20240307", "T28_LUNG", "1");
    SetDay("20240307", "T28_SCORE", "");
    SetDay("20240306", "T28_F_DRESS", "1");
    SetDay("20240306", "T28_LUNG", "2");
    SetDay("20240306", "T28_ART", "x");
    SetDay("20240306", "T28_SCORE", "017");

    const auto listed = Read().Days;

    ASSERT_EQ(listed.size(), 2u);
    EXPECT_EQ(listed[0].DateText, "07.03.2024");
    EXPECT_EQ(listed[1].DateText, "06.03.2024");
    EXPECT_EQ(listed[0].ScoreText, "");
    EXPECT_EQ(listed[1].ScoreText, "17");
    // Ticked runs parallel to kTiss28Items, so a ticked index names a column of that table.
    auto ticked = [](const ReportDay& day) {
        std::vector<std::string_view> columns;
        for (std::size_t item = 0; item < kTiss28Items.size(); ++item)
            if (day.Ticked[item]) columns.push_back(kTiss28Items[item].Column);
        return columns;
    };
    EXPECT_EQ(ticked(listed[0]), std::vector<std::string_view>{"T28_LUNG"});
    EXPECT_EQ(ticked(listed[1]), std::vector<std::string_view>{"T28_F_DRESS"});
}

TEST_F(ReportDetailTest, AStayWithoutSurveyDaysHasNone)
{
    // A stay whose only day has qualifier "E" lists no days.
    test::AddTissDay(*department, key, "20240305", "E");
    EXPECT_TRUE(Read().Days.empty());
}

TEST_F(ReportDetailTest, AMissingDepartmentDatabaseIsAnError)
{
    // The open handle is released before the file is deleted.
    department.reset();
    std::filesystem::remove(dir / "D1.mdb");
    EXPECT_THROW(Read(), StorageError);
}

}  // namespace
}  // namespace kalmora
