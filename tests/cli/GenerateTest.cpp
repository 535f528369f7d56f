/*
 * Tests the CLI generator of import files: a seed fixes the bytes, lines are Windows text closed
 * by a sum record, and the file name passes the import's name rule. They also check that the year
 * option reaches the name and every admission, that bad arguments write nothing, and that
 * generated files import into a fresh installation with the expected counts. Some tests call the
 * generator functions directly into a stream or folder; others run the CLI in process through Run.
 * The fixture's TempDir holds the installation and every output folder, and the import tests must
 * call SetUpInstallation before anything reads the ini file or the system folder.
 */
#include "cli/ImportFileGenerator.h"

#include "cli/CliCommands.h"
#include "testsupport/ScriptedUserInterface.h"
#include "foundation/Windows1252.h"
#include "import/ImportFileName.h"
#include "storage/Database.h"
#include "support/DepartmentRows.h"
#include "support/Files.h"
#include "support/CliRunner.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <sstream>

namespace kalmora {
namespace {

using cli::GeneratorOptions;
using cli::StayFault;

using Outcome = test::CliOutcome;

// 64-bit FNV-1a: a short, stable fingerprint of a file's bytes.
std::uint64_t Fingerprint(std::string_view bytes)
{
    // The standard 64-bit FNV-1a offset basis and prime; each byte is XORed in and then
    // multiplied, and the cast to unsigned char keeps bytes above 127 from sign-extending.
    std::uint64_t hash = 14695981039346656037ULL;
    for (const char c : bytes) {
        hash ^= static_cast<unsigned char>(c);
        hash *= 1099511628211ULL;
    }
    return hash;
}

using test::SplitLines;

// The cells of the result table's one row, as `import` prints it.
std::vector<std::string> ResultCells(const std::string& out)
{
    // Row 0 is the header and row 1 the single result row, split on tabs; output with fewer than
    // two lines gives no cells, which the callers' size check of 6 reports.
    const auto rows = SplitLines(out, "\n");
    if (rows.size() < 2) return {};
    return SplitLines(rows[1], "\t");
}

int NumberCell(const std::string& cell)
{
    // A cell that is not a number makes stoi throw, so the test fails with an exception rather
    // than with a wrong count.
    return std::stoi(cell);
}

class GenerateTest : public ::testing::Test {
protected:
    Outcome Run(const std::vector<std::string>& arguments)
    {
        // Every CLI run in these tests uses the fixture's bin folder and the same value 2031.
        return test::RunCliInProcess(arguments, dir / "bin", 2031);
    }

    // Setup must exit with status 0; the installation lands in dir/inst, where Ini and System
    // point.
    void SetUpInstallation() { ASSERT_EQ(Run({"setup", (dir / "inst").string()}).Status, 0); }

    std::string Ini() const { return (dir / "inst" / "Kalmora11_0.ini").string(); }
    std::filesystem::path System() const { return dir / "inst" / "system"; }

    std::string IntegrityOf(const std::filesystem::path& file)
    {
        Database database(file, OpenMode::ReadOnly);
        auto check = database.Prepare("PRAGMA integrity_check");
        check.Step();
        return check.Text(0);
    }

    test::TempDir dir;
};

TEST_F(GenerateTest, TheSameSeedGivesTheSameBytesAndAnotherSeedAnotherFile)
{
    std::map<std::string, std::string> files;
    // Folders a and b get the same seed 5 and c gets 6; separate folders keep the runs from
    // overwriting each other's file.
    for (const auto& [folder, seed] : {std::pair{"a", "5"}, {"b", "5"}, {"c", "6"}}) {
        const Outcome outcome = Run({"generate", (dir / folder).string(), "--stays", "300", "--seed", seed});
        ASSERT_EQ(outcome.Status, 0) << outcome.Err;
        const auto expected = dir / folder / "A4510101X001.txt";
        // On success the command prints only the written file's path and a newline.
        EXPECT_EQ(outcome.Out, expected.string() + "\n");
        files[folder] = test::ReadText(expected);
    }
    EXPECT_EQ(files["a"], files["b"]);
    EXPECT_NE(files["a"], files["c"]);
    // Guards against both runs writing nothing, which would make a and b equal without proving
    // anything.
    EXPECT_FALSE(files["a"].empty());
}

// Pinned: when this changes, a seed no longer gives the files it gave before (on this machine or
// with this standard library). The delivered scores come from the program's TISS-28 score, so a
// change of the score changes this value too.
TEST_F(GenerateTest, ASeedGivesTheSameFileEverywhere)
{
    GeneratorOptions options;
    options.Stays = 50;
    options.Seed = 42;
    options.FaultsPerThousand = 200;
    std::ostringstream out;
    cli::WriteImportFile(out, options);
    // The pinned value covers 50 stays with seed 42 and 200 faults per thousand; on a mismatch the
    // first 400 characters are shown to help see what moved.
    EXPECT_EQ(Fingerprint(out.str()), 327595723215785689ULL) << out.str().substr(0, 400);
}

TEST_F(GenerateTest, LinesAreWindowsTextWithOneSumRecordCountingTheRecordsAtTheEnd)
{
    GeneratorOptions options;
    options.Stays = 400;
    options.FaultsPerThousand = 200;
    std::ostringstream out;
    const cli::GeneratedFile generated = cli::WriteImportFile(out, options);
    const std::string text = out.str();

    // The file must end with CR LF, so its last record is complete and the split gives exactly the
    // lines the generator counted.
    ASSERT_TRUE(text.ends_with("\r\n"));
    const auto lines = SplitLines(text, "\r\n");
    EXPECT_EQ(lines.size(), generated.Lines);
    std::uint64_t records = 0;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const std::string& line = lines[i];
        ASSERT_FALSE(line.empty()) << "line " << i + 1;
        // Plain ASCII is valid Windows-1252; a stray CR, LF or NUL would split or spoil a record.
        EXPECT_TRUE(std::ranges::all_of(line, [](char c) { return c >= ' ' && c <= '~'; })) << "line " << i + 1;
        // Lines starting with 1 (stays) or 3 (survey days) are the records; any other line must be
        // the '$' sum record, and only as the last line.
        if (line.front() == '1' || line.front() == '3') {
            ++records;
        } else {
            EXPECT_EQ(line.front(), '$') << "line " << i + 1;
            EXPECT_EQ(i + 1, lines.size()) << "the sum record is not the last line";
        }
    }
    EXPECT_EQ(records, generated.CountedLines);
    // The sum record counts the 1 and 3 records but not itself.
    EXPECT_EQ(lines.back(), cli::SumRecordLine(records));
}

TEST_F(GenerateTest, ASumRecordBeyondSixDigitsSpillsIntoTheNextCounts)
{
    struct Case {
        std::uint64_t Count;
        std::string_view Line;
    };
    // After '$', the first field is 18 characters wide but holds at most 999999; the rest spills
    // into three more six-wide fields, so 1000000 becomes 999999 and 1, and 3999996 = 4 × 999999
    // fills all four.
    const Case cases[] = {
        {0, "$                 0     0     0     0"},
        {713, "$               713     0     0     0"},
        {999999, "$            999999     0     0     0"},
        {1000000, "$            999999     1     0     0"},
        {3999996, "$            999999999999999999999999"},
    };
    for (const auto& c : cases) EXPECT_EQ(cli::SumRecordLine(c.Count), c.Line) << c.Count;
    // One more than four full fields cannot be written and throws length_error.
    EXPECT_THROW(cli::SumRecordLine(3999997), std::length_error);
}

TEST_F(GenerateTest, TheFileNamePassesTheImportsNameRule)
{
    // The name rule checks against iadmin.mdb, so a fresh installation must exist.
    SetUpInstallation();
    Database admin(System() / "iadmin.mdb", OpenMode::ReadOnly);
    ScriptedUserInterface ui;
    for (const auto& [hospital, department] : {std::pair{"K001", "125101"}, {"K004", "121002"}, {"K002", "122701"}}) {
        GeneratorOptions options;
        options.Hospital = hospital;
        options.Department = department;
        const std::string name = cli::GeneratedFileName(options);
        std::string resultRow;
        // Status 0 means the import accepts the name.
        EXPECT_EQ(CheckImportFileName(name, admin, resultRow, ui), 0) << name;
        const ImportFileNameCodes codes = DeriveImportFileNameCodes(name);
        EXPECT_EQ(codes.Hospital, hospital) << name;
        // The code derived from the name is the given six-digit department followed by "01".
        EXPECT_EQ(codes.Department, std::string(department) + "01") << name;
    }
}

// The year names the file (its year digit) and holds every admission, so a survey period of that
// year finds the stays; without the option the year stays the one earlier files were made for.
TEST_F(GenerateTest, TheYearOptionPutsTheFileAndEveryAdmissionIntoThatYear)
{
    struct Case {
        std::vector<std::string> Extra;
        std::string_view FileName;
        std::string_view Year;
    };
    const Case cases[] = {
        {{}, "A4510101X001.txt", "2024"},
        {{"--year", "2025"}, "A5510101X001.txt", "2025"},
        {{"--year", "2030", "--hospital", "K002", "--department", "123001"}, "A0300101X002.txt", "2030"},
    };
    for (const auto& c : cases) {
        const auto folder = dir / ("year" + std::string(c.Year));
        std::vector<std::string> arguments{"generate", folder.string(), "--stays", "300"};
        arguments.insert(arguments.end(), c.Extra.begin(), c.Extra.end());
        const Outcome outcome = Run(arguments);
        ASSERT_EQ(outcome.Status, 0) << outcome.Err;
        const auto file = folder / c.FileName;
        EXPECT_EQ(outcome.Out, file.string() + "\n");

        int stays = 0;
        for (const auto& line : SplitLines(test::ReadText(file), "\r\n")) {
            // Only stay records are checked; counting the record-type character, 1 + 4 + 8 + 10 +
            // 8 = 31 is where the admission's four-digit year starts.
            if (line.front() != '1') continue;
            ++stays;
            // The admission follows the key's hospital (4), department (8), admission number (10)
            // and birth date (8).
            EXPECT_EQ(line.substr(31, 4), c.Year) << line;
        }
        // At least as many stay records as requested must carry the year.
        EXPECT_GE(stays, 300) << c.FileName;
    }
}

TEST_F(GenerateTest, BadArgumentsAreUsageErrorsAndWriteNothing)
{
    const std::string target = (dir / "out").string();
    // Each case breaks one rule: missing or doubled target, stay counts just outside the accepted
    // range or not a whole number, empty seed, malformed hospital or department, unknown option,
    // year just outside its range, and a year past 64 bits.
    const std::vector<std::vector<std::string>> cases = {
        {"generate"},
        {"generate", target, target},
        {"generate", target, "--stays", "0"},
        {"generate", target, "--stays", "400001"},
        {"generate", target, "--stays", "-5"},
        {"generate", target, "--stays", "12x"},
        {"generate", target, "--seed", ""},
        {"generate", target, "--hospital", "X001"},
        {"generate", target, "--hospital", "K01"},
        {"generate", target, "--hospital", "K0 1"},
        {"generate", target, "--department", "135101"},
        {"generate", target, "--department", "12510"},
        {"generate", target, "--colour", "red"},
        {"generate", target, "--year", "1899"},
        {"generate", target, "--year", "2101"},
        {"generate", target, "--year", "-2025"},
        {"generate", target, "--year", "25x"},
        {"generate", target, "--year", "18446744073709551617"},
    };
    for (const auto& arguments : cases) {
        const Outcome outcome = Run(arguments);
        std::string shown;
        for (const auto& argument : arguments) shown += argument + " ";
        // All these are usage errors with status 1, each printed with the tool's prefix.
        EXPECT_EQ(outcome.Status, 1) << shown << "\n" << outcome.Err;
        EXPECT_TRUE(outcome.Err.starts_with("kalmora-cli: ")) << outcome.Err;
    }
    // All cases share the target "out", so one check after the loop shows that none of them
    // created it.
    EXPECT_FALSE(std::filesystem::exists(dir / "out"));
}

// Without faults every stay is accepted and the sum record matches; the protocol holds at most the
// few item warnings that a real ward's documentation has too.
TEST_F(GenerateTest, AFileWithoutFaultsImportsCompletely)
{
    SetUpInstallation();
    GeneratorOptions options;
    options.Stays = 300;
    options.Seed = 11;
    options.FaultsPerThousand = 0;
    // Written straight into the installation's import folder without the CLI; zero faults per
    // thousand means no deliberate faults.
    const cli::GeneratedFile generated = cli::GenerateImportFile(dir / "inst" / "import", options);

    const Outcome outcome = Run({"--ini", Ini(), "import", generated.Path.string()});
    ASSERT_EQ(outcome.Status, 0) << outcome.Err;
    const auto cells = ResultCells(outcome.Out);
    ASSERT_EQ(cells.size(), 6u) << outcome.Out;
    // Cell 3 is the number of stays read and cell 4 the number stored; with no faults both equal
    // the 300 requested.
    EXPECT_EQ(NumberCell(cells[3]), 300) << outcome.Out;
    EXPECT_EQ(NumberCell(cells[4]), 300) << outcome.Out;

    const auto protocol =
        SplitLines(DecodeWindows1252(test::ReadText(dir / "inst" / "export" / "protocol.dat")), "\r\n");
    // CountedLines holds the 1 and 3 records; taking away the 300 stay records leaves the
    // survey-day records, e.g. 2100 counted lines give 1800 survey days.
    const std::uint64_t surveyDays = generated.CountedLines - 300;
    std::uint64_t itemWarnings = 0;
    for (std::size_t i = 1; i < protocol.size(); ++i) {
        const std::string& line = protocol[i];
        const bool itemWarning = line.find(";Warning;TISS28;Unplausible Kombination") != std::string::npos ||
                                 line.find("ohne Standardmonitoring unplausibel") != std::string::npos;
        EXPECT_TRUE(itemWarning) << line;
        itemWarnings += itemWarning ? 1 : 0;
    }
    // itemWarnings × 20 < surveyDays keeps warnings under 5 %: 1800 survey days allow at most 89.
    EXPECT_LT(itemWarnings * 20, surveyDays) << "more than 5 % of the survey days have item warnings";

    // The stored stays land in a database in the system folder named by hospital and department;
    // its stay and TISS28 tables must hold exactly the stays and survey days generated.
    const auto department = System() / "12510101X001";
    EXPECT_EQ(IntegrityOf(department), "ok");
    Database stored(department, OpenMode::ReadOnly);
    EXPECT_EQ(test::CountRows(stored, "Gesamt - Patientenadministration"), 300);
    EXPECT_EQ(static_cast<std::uint64_t>(test::CountRows(stored, "Satzart 3 - TISS28")), surveyDays);
}

// Each fault kind meets the check meant for it: a stay with a fault that the import rejects is
// missing afterwards, every other stay is stored.
TEST_F(GenerateTest, AFileWithFaultsImportsAllButTheRejectedStays)
{
    SetUpInstallation();
    GeneratorOptions options;
    options.Stays = 1000;
    options.Seed = 3;
    options.FaultsPerThousand = 200;
    const cli::GeneratedFile generated = cli::GenerateImportFile(dir / "inst" / "import", options);
    // Every fault kind must occur at least once with this seed and stay count, otherwise its check
    // goes untested; changing either may need another seed.
    for (std::size_t kind = 0; kind < cli::kStayFaultKinds; ++kind) {
        ASSERT_GT(generated.Faults[kind], 0u) << "fault kind " << kind << " missing; choose another seed";
    }

    const Outcome outcome = Run({"--ini", Ini(), "import", generated.Path.string()});
    ASSERT_EQ(outcome.Status, 0) << outcome.Err;
    const auto cells = ResultCells(outcome.Out);
    ASSERT_EQ(cells.size(), 6u) << outcome.Out;

    std::uint64_t rejected = 0;
    // These twelve kinds are the ones the import rejects; a stay with any other fault kind is
    // expected to be stored.
    for (const StayFault fault : {StayFault::InvalidAdmission, StayFault::InvalidDischarge, StayFault::InvalidBirthDate,
                                  StayFault::DischargeBeforeAdmission, StayFault::OutcomeFive, StayFault::BlankOutcome,
                                  StayFault::BlankAdmissionNumber, StayFault::WrongHospital, StayFault::WrongDepartment,
                                  StayFault::TooYoung, StayFault::NoSurveyDays, StayFault::InvalidSurveyDate}) {
        rejected += generated.FaultCount(fault);
    }
    EXPECT_EQ(NumberCell(cells[3]), 1000) << outcome.Out;
    // All 1000 stays are read, and the stored count is 1000 minus the summed counts of the
    // rejecting kinds.
    EXPECT_EQ(NumberCell(cells[4]), 1000 - static_cast<int>(rejected)) << outcome.Out;
    // With rejected stays the sixth cell points to the protocol file.
    EXPECT_EQ(cells[5], "Detailinformation siehe Protokolldatei");
    // A partly rejected import must leave both the department database and iadmin.mdb intact.
    EXPECT_EQ(IntegrityOf(System() / "12510101X001"), "ok");
    EXPECT_EQ(IntegrityOf(System() / "iadmin.mdb"), "ok");
}

}  // namespace
}  // namespace kalmora
