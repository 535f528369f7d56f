// The batch commands of the classification: classify and department.
#include "cli/CliCommands.h"

#include "foundation/FixedText.h"
#include "storage/FileSafety.h"
#include "support/CliRunner.h"
#include "support/Files.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace kalmora {
namespace {

using Outcome = test::CliOutcome;

// Root of the fixture files, set by the build through KALMORA_TEST_DATA_DIR.
const std::filesystem::path kData = std::filesystem::path(KALMORA_TEST_DATA_DIR);

using test::SplitLines;

// Splits on every tab and keeps empty cells, so n tabs give n+1 cells. For example, "a\t\tb" gives
// {"a", "", "b"}, and a line without a tab gives one cell.
std::vector<std::string> Cells(const std::string& line)
{
    std::vector<std::string> cells;
    std::size_t start = 0;
    // Each pass takes the text up to the next tab and resumes just after it; the text after the
    // last tab is pushed below.
    for (std::size_t end; (end = line.find('\t', start)) != std::string::npos; start = end + 1)
        cells.push_back(line.substr(start, end - start));
    cells.push_back(line.substr(start));
    return cells;
}

// An installation with two imported departments: K001/12510101 and K002/12100101.
class ClassifyCommandTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Each test gets its own installation under a fresh temporary directory.
        ASSERT_EQ(Run({"setup", (dir / "inst").string()}).Status, 0);
        // Every stay of the classification fixture is kept only with the lenient checks.
        std::string ini = test::ReadText(Ini());
        // PlausLevel is rewritten before the import so that the import runs with the lenient
        // checks.
        const auto at = ini.find("PlausLevel=");
        ASSERT_NE(at, std::string::npos);
        // Replaces the text from the key up to the line end. If the key sits on a final line
        // without a newline, the oversized count is clamped by replace to the rest of the string.
        ini.replace(at, ini.find('\n', at) - at, "PlausLevel=Warning");
        // Binary mode writes the line endings back exactly as they were read.
        std::ofstream(Ini(), std::ios::binary) << ini;
        const Outcome imported = Command({"import", (kData / "classification" / "A2100101X002.txt").string(),
                                          (kData / "import" / "cross_record_rules" / "A2510101X001.txt").string()});
        ASSERT_EQ(imported.Status, 0) << imported.Err;
    }

    Outcome Run(const std::vector<std::string>& arguments)
    {
        return test::RunCliInProcess(arguments, dir / "bin", 2024);
    }

    // "kalmora-cli --ini <settings> <arguments>"
    Outcome Command(std::vector<std::string> arguments)
    {
        // Prepends the settings option so that every command works on this test's installation.
        arguments.insert(arguments.begin(), {"--ini", Ini().string()});
        return Run(arguments);
    }

    std::filesystem::path Ini() const { return dir / "inst" / "Kalmora11_0.ini"; }

    test::TempDir dir;
};

TEST_F(ClassifyCommandTest, DepartmentSetsBaseDataAndPrintsTheEntry)
{
    struct Step {
        std::vector<std::string> options;
        std::string columns30to62;
    };
    // Settings persist from one call to the next. The stored decimal "4.6" shows as "4,60", and
    // with 2 beds the third column is 4,60 / 2 = 2,30. After "--dgkp 12,5" it becomes 12,50 / 2 =
    // 6,25 with E1 still kept. "--pre none" then clears E1, and 0 beds show 0,00.
    const Step steps[] = {
        {{}, "  0,00      0      0.00          "},
        {{"--dgkp", "4.6", "--beds", "2"}, "  4,60      2      2,30          "},
        {{"--pre", "E1"}, "  4,60      2      2,30        E1"},
        {{"--dgkp", "12,5"}, " 12,50      2      6,25        E1"},
        {{"--pre", "none", "--beds", "0"}, " 12,50      0      0,00          "},
    };
    for (const auto& step : steps) {
        std::vector<std::string> arguments{"department", "K002/12100101"};
        arguments.insert(arguments.end(), step.options.begin(), step.options.end());
        SCOPED_TRACE(arguments.size());
        const Outcome outcome = Command(arguments);
        ASSERT_EQ(outcome.Status, 0) << outcome.Err;
        // The entry is one fixed-width line of 192 characters including its newline. MidCharacters
        // counts from 1, so characters 180 to 192 hold the database file name and the newline.
        ASSERT_EQ(CharacterCount(outcome.Out), 192u);
        EXPECT_EQ(std::string(MidCharacters(outcome.Out, 1, 29)), "K002 - Krankenhaus Nordstad  ");
        EXPECT_EQ(std::string(MidCharacters(outcome.Out, 30, 33)), step.columns30to62);
        EXPECT_EQ(std::string(MidCharacters(outcome.Out, 180, 13)), "12100101X002\n");
    }
}

TEST_F(ClassifyCommandTest, ClassifiesANamedDepartmentWithTheSettings)
{
    // Stores the base data first; the classification row below shows it again as "2" beds, "4,6"
    // and the ratio "2,30".
    ASSERT_EQ(Command({"department", "K002/12100101", "--dgkp", "4,6", "--beds", "2"}).Status, 0);
    const std::string iniBefore = test::ReadText(Ini());

    const Outcome outcome = Command({"classify", "K002/12100101"});

    ASSERT_EQ(outcome.Status, 0) << outcome.Err;
    const auto lines = SplitLines(outcome.Out);
    ASSERT_EQ(lines.size(), 2u);
    // The first line is the header; each department adds one tab-separated row.
    EXPECT_EQ(Cells(lines[0]).front(), "KA");
    EXPECT_EQ(Cells(lines[0]).back(), "Kommentar");
    const std::vector<std::string> expected{
        "K002 - Krankenhaus Nordstad",
        FitToWidth("12100101 - Anästhesiologische Intensivstation", 111),
        FitToWidth("Stufe 1", 24),
        "1.014",
        "30,0",
        "24,0",
        "2,0",
        "2,30",
        "0,3",
        "20,0",
        "946",
        "3,4",
        "8",
        "6",
        "1",
        "N",
        "J",
        "6 ",
        "01.01.2024",
        "31.12.2024",
        "2",
        "4,6",
        "  ",
        "* TISS-Tage-Anteil von Kindern <16 Jahren ist >5% ** Auslastung <35% *",
    };
    EXPECT_EQ(Cells(lines[1]), expected);
    // Classifying must leave the settings file byte for byte as it was.
    EXPECT_EQ(test::ReadText(Ini()), iniBefore);
}

TEST_F(ClassifyCommandTest, OptionsReplaceTheSettingsForThisCallOnly)
{
    const std::string iniBefore = test::ReadText(Ini());
    // "1.1.24" is read as 01.01.2024 and "20240331" as 31.03.2024; "--min-hours 4" appears as "4 "
    // in its two-character cell.
    const Outcome outcome = Command({"classify", "--from", "1.1.24", "--to", "20240331", "--min-hours", "4",
                                     "--multiple-tiss", "N", "--replacement-tiss", "J", "K002/12100101"});
    ASSERT_EQ(outcome.Status, 0) << outcome.Err;
    const auto lines = SplitLines(outcome.Out);
    ASSERT_EQ(lines.size(), 2u);
    const auto cells = Cells(lines[1]);
    ASSERT_EQ(cells.size(), 24u);
    // Compared with the defaults in the previous test (N, J), the swapped values show that cell 15
    // holds --replacement-tiss and cell 16 holds --multiple-tiss.
    EXPECT_EQ(cells[15], "J");
    EXPECT_EQ(cells[16], "N");
    EXPECT_EQ(cells[17], "4 ");
    EXPECT_EQ(cells[18], "01.01.2024");
    EXPECT_EQ(cells[19], "31.03.2024");
    EXPECT_EQ(test::ReadText(Ini()), iniBefore);
}

TEST_F(ClassifyCommandTest, WithoutNamesEveryListedDepartmentInListOrder)
{
    // The departments are named in reverse order, yet the rows come out in list order, K001 before
    // K002, matching the call that names none.
    const Outcome outcome = Command({"classify", "K002/12100101", "K001/12510101"});
    ASSERT_EQ(outcome.Status, 0) << outcome.Err;
    EXPECT_EQ(Command({"classify"}).Out, outcome.Out);
    const auto lines = SplitLines(outcome.Out);
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_TRUE(lines[1].starts_with("K001 - ")) << lines[1];
    EXPECT_TRUE(lines[2].starts_with("K002 - ")) << lines[2];
}

TEST_F(ClassifyCommandTest, BadArgumentsAreUsageErrors)
{
    // Covered: an impossible or unreadable date, min-hours of 25 and -1, tiss flags other than J
    // or N, --beds on classify, an id without a department number, a wrong count of department
    // names, a dgkp that is not a number or is 12345, 1000 beds, and pre E4.
    const std::vector<std::string> cases[] = {
        {"classify", "--from", "30.02.2024"},
        {"classify", "--to", "morgen"},
        {"classify", "--min-hours", "25"},
        {"classify", "--min-hours", "-1"},
        {"classify", "--multiple-tiss", "ja"},
        {"classify", "--replacement-tiss", "X"},
        {"classify", "--beds", "2"},
        {"classify", "K002"},
        {"classify", "K002/"},
        {"department"},
        {"department", "K002/12100101", "K001/12510101"},
        {"department", "K002/12100101", "--dgkp", "abc"},
        {"department", "K002/12100101", "--dgkp", "12345"},
        {"department", "K002/12100101", "--beds", "1000"},
        {"department", "K002/12100101", "--pre", "E4"},
    };
    const std::string entry = Command({"department", "K002/12100101"}).Out;
    for (const auto& arguments : cases) {
        SCOPED_TRACE(arguments.back());
        const Outcome outcome = Command(arguments);
        EXPECT_EQ(outcome.Status, 1);
        EXPECT_EQ(outcome.Out, "");
        EXPECT_NE(outcome.Err.find("Aufruf: kalmora-cli"), std::string::npos);
    }
    // The entry is unchanged, so no refused call stored any of its options.
    EXPECT_EQ(Command({"department", "K002/12100101"}).Out, entry);
}

// A department whose database cannot be read is left out of the table, named with its reason, and
// the call ends with status 2, whether it was named or not: it is registered, not unknown.
TEST_F(ClassifyCommandTest, ADepartmentThatCannotBeReadIsNamedAndFailsTheCall)
{
    const auto department = dir / "inst" / "system" / "12510101X001";
    // Overwrites K001's database with plain text so that it cannot be read as a database.
    std::ofstream(department, std::ios::binary | std::ios::trunc) << "keine Datenbank";
    for (const auto& arguments :
         {std::vector<std::string>{"classify"}, std::vector<std::string>{"classify", "K001/12510101"},
          std::vector<std::string>{"classify", "K002/12100101", "K001/12510101"}}) {
        SCOPED_TRACE(arguments.back());
        const Outcome outcome = Command(arguments);
        EXPECT_EQ(outcome.Status, 2);
        EXPECT_NE(outcome.Err.find("Abteilung K001/12510101 (12510101X001) kann nicht gelesen werden: "),
                  std::string::npos)
            << outcome.Err;
        EXPECT_EQ(outcome.Err.find("nicht angelegt"), std::string::npos) << outcome.Err;
        // The others are classified all the same.
        const auto lines = SplitLines(outcome.Out);
        ASSERT_FALSE(lines.empty());
        // With only K001 named, just the header remains; otherwise the header plus K002's row.
        EXPECT_EQ(lines.size(), arguments.size() == 2 ? 1u : 2u) << outcome.Out;
        EXPECT_EQ(outcome.Out.find("K001 - "), std::string::npos) << outcome.Out;
    }
}

TEST_F(ClassifyCommandTest, UnknownDepartmentOrHeldLockFails)
{
    for (const auto& arguments : {std::vector<std::string>{"classify", "K009/12345678"},
                                  std::vector<std::string>{"department", "K009/12345678", "--beds", "2"}}) {
        // An unregistered department fails with status 2 and is named in the error.
        const Outcome outcome = Command(arguments);
        EXPECT_EQ(outcome.Status, 2);
        EXPECT_NE(outcome.Err.find("K009/12345678"), std::string::npos) << outcome.Err;
    }

    // Holding the installation's lock makes both commands stop with status 2 before any output;
    // the lock is held until the end of the test.
    const ExclusiveLock importRunning(dir / "inst" / "system" / "kalmora.lock");
    for (const auto& arguments : {std::vector<std::string>{"classify"},
                                  std::vector<std::string>{"department", "K002/12100101", "--beds", "2"}}) {
        const Outcome outcome = Command(arguments);
        EXPECT_EQ(outcome.Status, 2);
        EXPECT_EQ(outcome.Out, "");
        EXPECT_NE(outcome.Err.find("arbeitet gerade"), std::string::npos) << outcome.Err;
    }
}

}  // namespace
}  // namespace kalmora
