/*
 * Tests how stays become list lines and how a chosen line leads back to its stored stay.
 * ReadStayLines reads the stay table of the department file named by a listed unit and renders
 * every row as an 82-character line. StayLineText renders one stored stay the same way.
 * SelectedStayOf parses a line back into the stay key and takes the origin from the listed
 * department's status, and FindStay looks that key up in an open database. The fixture creates
 * D1.mdb, and Add inserts rows into its overall patient administration table.
 */
#include "reports/StayLines.h"

#include "foundation/Settings.h"
#include "reports/DepartmentLines.h"
#include "storage/Database.h"
#include "storage/Installation.h"
#include "storage/Schema.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kalmora {
namespace {

// A department database "D1.mdb" in the system directory with the given stays.
class StayLinesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        settings.SystemDataPath = dir.Path().string();
        CreateDepartmentTemplate(dir / "D1.mdb");
    }

    // Opens the file for each call and binds every field, so quotes in the data are stored as they
    // are.
    void Add(const std::vector<StoredStay>& stays)
    {
        Database department(dir / "D1.mdb");
        for (const auto& stay : stays) {
            department
                .Prepare("INSERT INTO \"Gesamt - Patientenadministration\" (\"KIS_ID\", \"DOB\", \"ADM_DATE\", "
                         "\"DIS_DATE\", \"TYP\", \"FLAG\") VALUES (?, ?, ?, ?, ?, ?)")
                .BindAll(stay.Key.KisId, stay.Key.Dob, stay.Key.AdmDate, stay.DisDate, stay.Type, stay.Flag)
                .Execute();
        }
    }

    static DepartmentLine ListedDepartment(std::string_view status)
    {
        return MakeDepartmentLine({"K001", "12100101", "D1.mdb"}, "Klinikum", "Intensiv", status);
    }

    test::TempDir dir;
    Settings settings;
};

// The columns are the padded id, the birth date, then admission and discharge dates of 17
// characters each, the type, and the status text for the flag, each separated by three blanks.
// Unknown flag X shows no status. Lines come back in the order the rows were stored.
TEST_F(StayLinesTest, LinesKeepTheirColumnsInStoredOrder)
{
    struct Case {
        StoredStay stay;
        std::string line;
    };
    const std::string gap = "   ";
    const Case cases[] = {
        {{"A000000002", "19501117", "202403051430", "202403071005", "INT", "O"},
         "A000000002   17.11.1950   05.03.2024, 14:30   07.03.2024, 10:05   INT   Korrekt   "},
        // No discharge: the type still starts in column 67.
        {{"A000000001", "19501117", "202403051430", "            ", "INT", "U"},
         "A000000001   17.11.1950   05.03.2024, 14:30   " + std::string(17, ' ') + "   INT   In Arbeit "},
        {{"B1        ", "20000229", "202402290000", "202403010000", "INT", "W"},
         "B1           29.02.2000   29.02.2024, 00:00   01.03.2024, 00:00   INT   Inkorrekt "},
        // A stay without a type keeps its status in column 73.
        {{"C1        ", "        ", "202401011200", "", "", "E"},
         "C1           " + std::string(10, ' ') + "   01.01.2024, 12:00   " + std::string(17, ' ') +
             "         Entlassen "},
        {{"D1        ", "19600101", "202401011200", "", "INT", "X"},
         "D1           01.01.1960   01.01.2024, 12:00   " + std::string(17, ' ') + "   INT             "},
    };
    std::vector<StoredStay> stays;
    for (const auto& c : cases)
        stays.push_back(c.stay);
    Add(stays);

    const auto lines = ReadStayLines(kalmora::Installation(settings), ListedDepartment("INTERN").Unit);

    ASSERT_EQ(lines.size(), std::size(cases));
    for (std::size_t i = 0; i < lines.size(); ++i) {
        EXPECT_EQ(lines[i], cases[i].line);
        // Every line has 82 characters, whether fields are blank, missing or unknown.
        EXPECT_EQ(lines[i].size(), 82u);
        EXPECT_EQ(StayLineText(cases[i].stay), cases[i].line);
    }
    EXPECT_TRUE(HasReport(lines[0]));
    // HasReport gives different answers for the first stay and for the fourth, which has no type
    // and flag E.
    EXPECT_FALSE(HasReport(lines[3]));
}

// An empty stay table gives no lines, while a unit naming a file that does not exist throws
// StorageError instead.
TEST_F(StayLinesTest, AnEmptyStayTableGivesNoLines)
{
    EXPECT_TRUE(ReadStayLines(kalmora::Installation(settings), ListedDepartment("INTERN").Unit).empty());
    EXPECT_THROW(ReadStayLines(kalmora::Installation(settings), {"K001", "12100101", "Fehlt.mdb"}), StorageError);
}

// The id with quotes survives the trip from row to line to key, and FindStay finds the stored row.
// The same key with the id shortened to "O'B 1" finds nothing, so the lookup compares the whole
// id.
TEST_F(StayLinesTest, TheKeyRebuiltFromALineFindsTheStoredStay)
{
    // An admission number with a quote must reach the database as a value.
    const StoredStay stored{"O'B 1\"; --", "19501117", "202403051430", "", "INT", "O"};
    Add({{"A000000001", "19501117", "202403051430", "", "INT", "O"}, stored});
    const auto lines = ReadStayLines(kalmora::Installation(settings), ListedDepartment("EXTERN").Unit);
    ASSERT_EQ(lines.size(), 2u);

    const SelectedStay key = SelectedStayOf(lines[1], ListedDepartment("EXTERN"));

    EXPECT_EQ(key.Origin, "EXTERN");
    EXPECT_EQ(key.Key.KisId, stored.Key.KisId);
    EXPECT_EQ(key.Key.Dob, "19501117");
    EXPECT_EQ(key.Key.AdmDate, "202403051430");
    // The lookup needs only a read-only handle.
    Database department(dir / "D1.mdb", OpenMode::ReadOnly);
    const auto found = FindStay(department, key.Key);
    ASSERT_TRUE(found.has_value());
    EXPECT_EQ(found->Key.KisId, stored.Key.KisId);

    // The origin copies the status of the department line that is passed, not anything in the stay
    // line.
    EXPECT_EQ(SelectedStayOf(lines[1], ListedDepartment("INTERN")).Origin, "INTERN");
    SelectedStay other = key;
    other.Key.KisId = "O'B 1";
    EXPECT_FALSE(FindStay(department, other.Key).has_value());
}

// Blank birth and admission dates come back as eight and twelve blanks, not as empty strings.
TEST_F(StayLinesTest, BlankDatesGiveABlankKey)
{
    Add({{"C1        ", "        ", "            ", "", "", "E"}});
    const auto lines = ReadStayLines(kalmora::Installation(settings), ListedDepartment("INTERN").Unit);
    ASSERT_EQ(lines.size(), 1u);
    const SelectedStay key = SelectedStayOf(lines[0], ListedDepartment("INTERN"));
    EXPECT_EQ(key.Key.Dob, "        ");
    EXPECT_EQ(key.Key.AdmDate, "            ");
}

}  // namespace
}  // namespace kalmora
