// The batch commands of the ICU reports: departments and stays.
#include "cli/CliCommands.h"

#include "foundation/FixedText.h"
#include "reports/DepartmentLines.h"
#include "reports/StayLines.h"
#include "storage/Database.h"
#include "support/Files.h"
#include "support/CliRunner.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace kalmora {
namespace {

using Outcome = test::CliOutcome;

// SetUp takes both of its import files from below this test-data root.
const std::filesystem::path kData = std::filesystem::path(KALMORA_TEST_DATA_DIR);

using test::SplitLines;

// An installation with two imported departments, K002/12100101 first.
class ReportCommandsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_EQ(Run({"setup", (dir / "inst").string()}).Status, 0);
        // Import order decides the order of the departments report, so the classification file of
        // K002/12100101 comes first and the K001 file second.
        const Outcome imported = Command({"import", (kData / "classification" / "A2100101X002.txt").string(),
                                          (kData / "import" / "cross_record_rules" / "A2510101X001.txt").string()});
        ASSERT_EQ(imported.Status, 0) << imported.Err;
    }

    Outcome Run(const std::vector<std::string>& arguments)
    {
        return test::RunCliInProcess(arguments, dir / "bin", 2024);
    }

    Outcome Command(std::vector<std::string> arguments)
    {
        // Only the --ini option is put in front here, so callers name the subcommand themselves.
        arguments.insert(arguments.begin(), {"--ini", (dir / "inst" / "Kalmora11_0.ini").string()});
        return Run(arguments);
    }

    test::TempDir dir;
};

TEST_F(ReportCommandsTest, DepartmentsPrintsOneLinePerDepartmentInImportOrder)
{
    const Outcome outcome = Command({"departments"});

    ASSERT_EQ(outcome.Status, 0) << outcome.Err;
    const auto lines = SplitLines(outcome.Out);
    ASSERT_EQ(lines.size(), 2u);
    // The line has fixed columns: the department name is fitted to 41 characters, then the
    // 12-character key follows after three spaces.
    EXPECT_EQ(lines[0], "K002 - Krankenhaus Nordstad  12100101 - " +
                            FitToWidth("Anästhesiologische Intensivstation", 41) + "   12100101X002 EXTERN");
    // MidCharacters counts from 1: "K001 - Klinikum Am Eichenha" is 27 characters, plus 2 spaces
    // and the 8-digit department gives 37; the key then starts at character 27+2+11+41+3+1 = 85
    // and is 12 characters long.
    EXPECT_EQ(std::string(MidCharacters(lines[1], 1, 37)), "K001 - Klinikum Am Eichenha  12510101");
    EXPECT_EQ(std::string(MidCharacters(lines[1], 85, 12)), "12510101X001");
}

TEST_F(ReportCommandsTest, StaysPrintsLinesWhoseKeysAreTheStoredKeys)
{
    const Outcome outcome = Command({"stays", "K002/12100101"});

    ASSERT_EQ(outcome.Status, 0) << outcome.Err;
    const auto lines = SplitLines(outcome.Out);
    ASSERT_EQ(lines.size(), 4u);
    // Each stay line has fixed-width columns, so the status word is padded with spaces to one
    // width.
    EXPECT_EQ(lines[0], "1000000001   01.01.1960   10.01.2024, 12:00   14.01.2024, 09:00   INT   Inkorrekt ");
    EXPECT_EQ(lines[1], "1000000002   05.05.2015   01.02.2024, 08:00   02.02.2024, 10:00   INT   Korrekt   ");
    Database department(dir / "inst" / "system" / "12100101X002", OpenMode::ReadOnly);
    for (const auto& line : lines) {
        // Each printed line is read back to a key, that stay is looked up in the stored
        // department, and its line text must be the printed line again, so the report keys and the
        // stored keys agree.
        const auto stay = FindStay(department, SelectedStayOf(line, DepartmentLine{}).Key);
        ASSERT_TRUE(stay.has_value()) << line;
        EXPECT_EQ(StayLineText(*stay), line);
    }
}

TEST_F(ReportCommandsTest, BadArgumentsAndUnknownDepartments)
{
    struct Case {
        std::vector<std::string> arguments;
        int status;
        std::string message;
    };
    // Malformed arguments end with status 1 and a usage-style message, while a well-formed but
    // unknown department ends with status 2 and names that department.
    const Case cases[] = {
        {{"departments", "K002/12100101"}, 1, "Aufruf: kalmora-cli"},
        {{"stays"}, 1, "Aufruf: kalmora-cli"},
        {{"stays", "K002"}, 1, "KANR/ABTEILUNG"},
        {{"stays", "K002/12100101", "--all", "J"}, 1, "--all"},
        {{"stays", "K009/12345678"}, 2, "K009/12345678"},
    };
    for (const auto& c : cases) {
        // The last argument tells the cases apart in a failure message.
        SCOPED_TRACE(c.arguments.back());
        const Outcome outcome = Command(c.arguments);
        EXPECT_EQ(outcome.Status, c.status);
        EXPECT_EQ(outcome.Out, "");
        EXPECT_NE(outcome.Err.find(c.message), std::string::npos) << outcome.Err;
    }
}

}  // namespace
}  // namespace kalmora
