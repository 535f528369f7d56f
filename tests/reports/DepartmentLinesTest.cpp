/*
 * Tests the department list, built from the admin database's "Dateiverwaltung" rows with names
 * from its two reference tables, and the deletion of chosen departments. The fixture creates the
 * admin database in a temporary folder; Add inserts rows in the given order and writes a
 * placeholder file for each, and every check reads the lines afresh through an Installation of the
 * fixture's settings. The delete tests add five rows once, pick lines by index and answer through
 * a scripted interface that records messages and status texts.
 */
#include "reports/DepartmentLines.h"

#include "foundation/FixedText.h"
#include "foundation/Settings.h"
#include "import/ImportRun.h"
#include "storage/Database.h"
#include "storage/FileSafety.h"
#include "storage/Installation.h"
#include "storage/Schema.h"
#include "support/DepartmentRows.h"
#include "support/Files.h"
#include "support/TempDir.h"
#include "testsupport/ScriptedUserInterface.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace kalmora {
namespace {

// Status defaults to INTERN, the value the expected lines show for rows given without one.
struct Row {
    std::string Kanr;
    std::string Abteilung;
    std::string File;
    std::string Status = "INTERN";
};

// An admin database with reference names and the given departments, each with a database file.
class DepartmentLinesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        settings.SystemDataPath = dir.Path().string();
        CreateAdminDatabase(AdminFile());
        Database admin(AdminFile());
        // K001's name has 25 characters and department 121001's has 50, both longer than their
        // columns; names are keyed by six digits, the start of the eight-digit department number.
        admin.Execute("INSERT INTO \"KANR-Bezeichnung\" VALUES ('K001', 'Landesklinikum Eichenhain'), "
                      "('K002', 'Nord');"
                      "INSERT INTO \"ABT-Bezeichnung\" VALUES ('121001', 'Anästhesiologische Intensivstation mit "
                      "Aufwachraum'), ('125101', 'Interne');");
    }

    void Add(const std::vector<Row>& departments)
    {
        Database admin(AdminFile());
        for (const auto& department : departments) {
            admin
                .Prepare("INSERT INTO \"Dateiverwaltung\" (\"KANR\", \"ABTEILUNG\", \"MDB_DATEI\", \"Status\") "
                         "VALUES (?, ?, ?, ?)")
                .BindAll(department.Kanr, department.Abteilung, department.File, department.Status)
                .Execute();
            // The file only has to exist, so the delete tests can see it go.
            test::WriteText(dir / department.File, "department");
        }
    }

    std::vector<std::string> Texts()
    {
        std::vector<std::string> texts;
        for (const auto& line : ReadDepartmentLines(kalmora::Installation(settings)))
            texts.push_back(line.Text);
        return texts;
    }

    std::int64_t RowCount()
    {
        Database admin(AdminFile(), OpenMode::ReadOnly);
        return test::CountRows(admin, kDepartmentsTable);
    }

    std::filesystem::path AdminFile() const { return dir / "iadmin.mdb"; }

    test::TempDir dir;
    Settings settings;
    ScriptedUserInterface ui;
};

TEST_F(DepartmentLinesTest, LinesKeepTheirColumnsInStoredOrder)
{
    // Stored order, not key order; K003 and 129999 have no reference names.
    Add({{"K002", "12510102", "12510102X002", "EXTERN"},
         {"K001", "12100101", "12100101X001"},
         {"K003", "12999901", "12999901X003"}});

    const auto lines = Texts();

    ASSERT_EQ(lines.size(), 3u);
    // Hospital names are padded to 20 characters and followed by two spaces, department names to
    // 41 followed by three: "Nord" leaves 16 of padding, "Interne" 34.
    EXPECT_EQ(lines[0], "K002 - Nord" + std::string(16 + 2, ' ') + "12510102 - Interne" + std::string(34 + 3, ' ') +
                            "12510102X002 EXTERN");
    // 25 characters of hospital name show their first 20, 50 of department name their first 41.
    EXPECT_EQ(lines[1], "K001 - Landesklinikum Eiche  12100101 - Anästhesiologische Intensivstation mit Au"
                        "   12100101X001 INTERN");
    EXPECT_EQ(lines[2],
              "K003 - " + std::string(20, ' ') + "  12999901 - " + std::string(41, ' ') + "   12999901X003 INTERN");
    for (const auto& line : lines) {
        // Every line is 103 characters: 7 + 20 + 2 for the hospital, 11 + 41 + 3 for the
        // department, 12 for the file, one space and 6 for the status; counted in characters,
        // since ä takes more than one byte.
        EXPECT_EQ(CharacterCount(line), 103u) << line;
        // Positions start at 1: the file name begins at character 85 and the department number at
        // 30, and the file's first eight characters repeat that number, e.g. 12510102X002 for
        // 12510102.
        EXPECT_EQ(MidCharacters(line, 85, 12).substr(0, 8), MidCharacters(line, 30, 8)) << line;
    }
}

TEST_F(DepartmentLinesTest, OtherWindowsReadTheirColumnsBack)
{
    Add({{"K001", "12100101", "12100101X001", "EXTERN"}, {"K002", "12510102", "12510.mdb"}});
    const auto lines = ReadDepartmentLines(kalmora::Installation(settings));
    ASSERT_EQ(lines.size(), 2u);

    // The readers cut fixed slices: the hospital text is number and name plus one space, 28
    // characters, and both department slices have 44, the text starting one space before the
    // number and the title at it.
    EXPECT_EQ(HospitalTextOf(lines[0]), "K001 - Landesklinikum Eiche ");
    EXPECT_EQ(DepartmentTextOf(lines[0]), " 12100101 - Anästhesiologische Intensivstati");
    EXPECT_EQ(DepartmentTitleOf(lines[0]), "12100101 - Anästhesiologische Intensivstatio");
    EXPECT_EQ(lines[0].Unit, (Department{"K001", "12100101", "12100101X001"}));
    // The unit keeps the stored file name even when it does not follow the department number.
    EXPECT_EQ(lines[1].Unit.DatabaseFile, "12510.mdb");
    EXPECT_EQ(lines[1].Unit.Key().Text(), "K002/12510102");
    EXPECT_TRUE(IsExternal(lines[0]));
    EXPECT_FALSE(IsExternal(lines[1]));
}

TEST_F(DepartmentLinesTest, NoDepartmentsShowsNotice18)
{
    EXPECT_TRUE(Texts().empty());
    // With no rows the check fails and shows the notice once; after a row is added it passes
    // without a further message.
    EXPECT_FALSE(CheckDataImported(kalmora::Installation(settings), ui));
    ASSERT_EQ(ui.Messages().size(), 1u);
    EXPECT_EQ(ui.Messages()[0].Text, " Es wurden noch keine Daten importiert!");

    Add({{"K001", "12100101", "12100101X001"}});
    EXPECT_TRUE(CheckDataImported(kalmora::Installation(settings), ui));
    EXPECT_EQ(ui.Messages().size(), 1u);
}

class DeleteDepartmentsTest : public DepartmentLinesTest {
protected:
    void SetUp() override
    {
        DepartmentLinesTest::SetUp();
        Add({{"K001", "12100101", "A1.mdb"},
             {"K001", "12100102", "A2.mdb"},
             {"K002", "12510101", "A3.mdb"},
             {"K002", "12510102", "A4.mdb"},
             {"K003", "12999901", "A5.mdb"}});
        // The lines are read once, so indexes 0 to 4 stand for A1.mdb to A5.mdb in the order
        // added.
        lines = ReadDepartmentLines(kalmora::Installation(settings));
    }

    std::vector<DepartmentLine> Chosen(std::initializer_list<std::size_t> indexes) const
    {
        std::vector<DepartmentLine> chosen;
        for (auto index : indexes)
            chosen.push_back(lines[index]);
        return chosen;
    }

    std::size_t Delete(const std::vector<DepartmentLine>& chosen, UserInterface& answering)
    {
        return DeleteDepartments(kalmora::Installation(settings), chosen, gone, answering);
    }

    std::vector<DepartmentLine> lines;
    std::vector<Department> gone;
};

TEST_F(DeleteDepartmentsTest, DeletesThreeOfFiveAndSelectsTheFirstLeft)
{
    // A file already gone still lets its row go, with its side files.
    std::filesystem::remove(dir / "A3.mdb");
    test::WriteText(dir / "A3.mdb-journal", "stale");
    ui.ScriptAnswer(MessageAnswer::Yes);

    EXPECT_EQ(Delete(Chosen({1, 2, 4}), ui), 3u);

    ASSERT_EQ(ui.Messages().size(), 1u);
    EXPECT_EQ(ui.Messages()[0].Text, " Ausgewählte Intensivberichte entfernen ?");
    EXPECT_EQ(gone, (std::vector<Department>{lines[1].Unit, lines[2].Unit, lines[4].Unit}));
    EXPECT_EQ(Texts(), (std::vector<std::string>{lines[0].Text, lines[3].Text}));
    for (const char* file : {"A2.mdb", "A3.mdb", "A3.mdb-journal", "A5.mdb"})
        EXPECT_FALSE(std::filesystem::exists(dir / file)) << file;
    for (const char* kept : {"A1.mdb", "A4.mdb"})
        EXPECT_TRUE(std::filesystem::exists(dir / kept)) << kept;
    // While deleting, the status fields first showed the action, then the hospital and department
    // of the first chosen line; afterwards they are reset and every busy phase has ended.
    EXPECT_EQ(ui.StatusHistory(1).front(), " Lösche Datenbank...");
    EXPECT_EQ(ui.StatusHistory(2).front(), "K001 - Landesklinikum Eiche  ");
    EXPECT_EQ(ui.StatusHistory(3).front(), " 12100102 - Anästhesiologische Intensivstati ");
    EXPECT_EQ(ui.StatusText(1), " Bereit");
    EXPECT_EQ(ui.StatusText(2), " ");
    EXPECT_EQ(ui.StatusText(3), " ");
    EXPECT_EQ(ui.BusyDepth(), 0);
}

TEST_F(DeleteDepartmentsTest, AFileThatCannotBeDeletedKeepsItsRowAndIsReported)
{
    std::filesystem::remove(dir / "A2.mdb");
    // A folder in place of A2.mdb makes its deletion fail, while A1.mdb, chosen first, still goes:
    // one row deleted, four left.
    test::WriteText(dir / "A2.mdb" / "inside", "not a database");
    ui.ScriptAnswer(MessageAnswer::Yes);

    EXPECT_EQ(Delete(Chosen({0, 1}), ui), 1u);

    ASSERT_EQ(ui.Messages().size(), 2u);
    EXPECT_NE(ui.Messages()[1].Text.find("A2.mdb"), std::string::npos) << ui.Messages()[1].Text;
    EXPECT_EQ(ui.Messages()[1].Title, " Dorvan - Error ");
    EXPECT_EQ(gone, (std::vector<Department>{lines[0].Unit}));
    EXPECT_EQ(Texts().size(), 4u);
    EXPECT_TRUE(std::filesystem::exists(dir / "A2.mdb" / "inside"));
    EXPECT_FALSE(std::filesystem::exists(dir / "A1.mdb"));
}

TEST_F(DeleteDepartmentsTest, NothingIsDeletedUnlessAskedAndFree)
{
    const std::vector<DepartmentLine> chosen = Chosen({1});
    struct Case {
        const char* name;
        std::vector<DepartmentLine> chosen;
        std::vector<MessageAnswer> answers;
        bool importRunning;
        std::string message;
    };
    const Case cases[] = {
        {"none selected", {}, {}, false, " Wählen Sie mindestens ein Element aus!"},
        {"answer no", chosen, {MessageAnswer::No}, false, " Ausgewählte Intensivberichte entfernen ?"},
        {"import running", chosen, {MessageAnswer::Yes}, true, "arbeitet gerade"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets its own scripted interface, so messages from an earlier case cannot
        // satisfy its checks; the optional lock is released when the turn ends.
        ScriptedUserInterface scripted;
        for (auto answer : c.answers)
            scripted.ScriptAnswer(answer);
        std::optional<ExclusiveLock> importLock;
        if (c.importRunning) importLock.emplace(kalmora::Installation(settings).LockFile());

        EXPECT_EQ(Delete(c.chosen, scripted), 0u);

        ASSERT_FALSE(scripted.Messages().empty());
        EXPECT_NE(scripted.Messages().back().Text.find(c.message), std::string::npos)
            << scripted.Messages().back().Text;
        // A held lock is a notice to try again, not an error.
        EXPECT_EQ(scripted.Messages().back().Title, " Programmhinweis ");
        EXPECT_TRUE(gone.empty());
        EXPECT_EQ(RowCount(), 5);
        EXPECT_TRUE(std::filesystem::exists(dir / "A2.mdb"));
    }
}

TEST_F(DeleteDepartmentsTest, ALineWhoseRowIsGoneLeavesTheList)
{
    {
        Database admin(AdminFile());
        admin.Execute("DELETE FROM \"Dateiverwaltung\" WHERE \"MDB_DATEI\" = 'A1.mdb'");
    }
    ui.ScriptAnswer(MessageAnswer::Yes);

    // No row is deleted, so the count is 0, but the unit is still reported in gone so its stale
    // line leaves the list.
    EXPECT_EQ(Delete(Chosen({0}), ui), 0u);

    EXPECT_EQ(gone, (std::vector<Department>{lines[0].Unit}));
    EXPECT_EQ(RowCount(), 4);
}

}  // namespace
}  // namespace kalmora
