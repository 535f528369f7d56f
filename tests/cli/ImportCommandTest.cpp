// The batch import command: what it prints, when it asks and stops, and that a stop changes nothing.
#include "cli/CliCommands.h"

#include "foundation/IniFile.h"
#include "foundation/SafeFile.h"
#include "storage/Database.h"
#include "support/DepartmentRows.h"
#include "support/Files.h"
#include "support/CliRunner.h"
#include "support/SimulatedFaults.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <map>
#include <sstream>

namespace kalmora {
namespace {

// Each import case is a subdirectory of the test data's import folder, and CaseFile joins a case
// name and a file name below it.
const std::filesystem::path kCases = std::filesystem::path(KALMORA_TEST_DATA_DIR) / "import";

// Every successful run starts its standard output with this tab-separated title row, so tests
// build the whole expected output by putting it in front of the per-file lines.
constexpr std::string_view kTitles = "Datei\tKA\tAbteilung\t#Patienten\tdavon importiert\tKommentar\n";
// A run whose files give no findings writes a protocol of exactly this CRLF-ended line, as the
// overwrite and other-name tests check.
constexpr std::string_view kProtocolHeader =
    "Datei;Krankenanstalt;Abteilung;Satzart;KH-Aufnahmezahl;Geburtsdatum;Aufnahmezeitpunkt;Typ;Parameter;Kommentar"
    "\r\n";

using Outcome = test::CliOutcome;

class ImportCommandTest : public ::testing::Test {
protected:
    // Every test starts from a fresh installation made by the setup command in its own temporary
    // directory; the assertion ends the test at once if set-up fails.
    void SetUp() override { ASSERT_EQ(Run({"setup", Installation().string()}).Status, 0); }

    Outcome Run(const std::vector<std::string>& arguments)
    {
        return test::RunCliInProcess(arguments, dir / "bin", 2024);
    }

    // "kalmora-cli --ini <settings> import <arguments>"
    Outcome Import(std::vector<std::string> arguments)
    {
        // The global --ini option and the subcommand go in front, so {"--yes", f} becomes
        // {"--ini", <ini>, "import", "--yes", f} and the caller's options stay after "import".
        arguments.insert(arguments.begin(), {"--ini", (Installation() / "Kalmora11_0.ini").string(), "import"});
        return Run(arguments);
    }

    std::filesystem::path Installation() const { return dir / "inst"; }
    // The protocol and any findings kept beside it land in this directory, unless the settings
    // file is changed to point elsewhere, as one test does.
    std::filesystem::path Export() const { return Installation() / "export"; }

    // Every file of the installation with its bytes.
    std::map<std::string, std::string> Snapshot() const
    {
        // Keys are full path strings, so comparing two snapshots shows any regular file that was
        // added, removed or changed; directories are not recorded.
        std::map<std::string, std::string> files;
        for (const auto& entry : std::filesystem::recursive_directory_iterator(Installation())) {
            if (entry.is_regular_file()) files[entry.path().string()] = test::ReadText(entry.path());
        }
        return files;
    }

    std::int64_t StoredStays()
    {
        // The department database is named after its key under system, so it only exists once a
        // file of K002/12100101 has been imported.
        Database db(Installation() / "system" / "12100101X002", OpenMode::ReadOnly);
        return test::CountRows(db, "Gesamt - Patientenadministration");
    }

    test::TempDir dir;
};

std::string CaseFile(std::string_view caseName, std::string_view file)
{
    return (kCases / caseName / file).string();
}

TEST_F(ImportCommandTest, PrintsTheResultTableWithOneLinePerFile)
{
    const Outcome outcome =
        Import({CaseFile("new_department", "A2100101X002.txt"), CaseFile("cross_record_rules", "A2510101X001.txt")});
    ASSERT_EQ(outcome.Status, 0) << outcome.Err;
    // Lines follow the order of the arguments; the second file has 5 patients of which 3 are
    // imported, and its comment points to the protocol.
    EXPECT_EQ(outcome.Out,
              std::string(kTitles) +
                  "A2100101X002\tK002 - Krankenhaus Nordstad\t12100101 - Anästhesiologische Intensivstation    "
                  "\t 2    \t 2    \t\n"
                  "A2510101X001\tK001 - Klinikum Am Eichenha\t12510101 - Internistische Intensivstation        "
                  "\t 5    \t 3    \tDetailinformation siehe Protokolldatei\n");
    EXPECT_EQ(outcome.Err, "");
    // Without --protocol the protocol gets the default name protocol.dat in the export directory.
    EXPECT_TRUE(test::ReadText(Export() / "protocol.dat").starts_with(kProtocolHeader));
}

TEST_F(ImportCommandTest, FileThatIsNotImportedStillCompletesTheRun)
{
    const Outcome outcome = Import({CaseFile("other_record_kind", "A2100101X002.txt")});
    ASSERT_EQ(outcome.Status, 0) << outcome.Err;
    // A file with no stay imported leaves both counts blank but still gives a line and status 0.
    EXPECT_EQ(outcome.Out, std::string(kTitles) +
                               "A2100101X002\tK002 - Krankenhaus Nordstad\t12100101 - Anästhesiologische "
                               "Intensivstation    \t      \t      \tnur gültige Satzarten verarbeitbar\n");
}

TEST_F(ImportCommandTest, ExistingProtocolIsOverwrittenOnlyWithYes)
{
    // A protocol with content makes the command ask before replacing it; without --yes there is no
    // answer and the run fails.
    test::WriteText(Export() / "protocol.dat", "letzter Lauf\r\n");
    const auto before = Snapshot();

    const Outcome refused = Import({CaseFile("new_department", "A2100101X002.txt")});
    EXPECT_EQ(refused.Status, cli::kExitFailure);
    EXPECT_EQ(refused.Out, "");
    EXPECT_NE(refused.Err.find("Bestehende Protokolldatei überschreiben ?"), std::string::npos) << refused.Err;
    // Equal snapshots mean the refusal came before any write, the protocol and the database
    // included.
    EXPECT_TRUE(Snapshot() == before) << "the refused command changed files";

    const Outcome confirmed = Import({"--yes", CaseFile("new_department", "A2100101X002.txt")});
    ASSERT_EQ(confirmed.Status, 0) << confirmed.Err;
    // The confirmed run replaces the old content instead of appending to it, and the file's 2
    // stays are stored.
    EXPECT_EQ(test::ReadText(Export() / "protocol.dat"), kProtocolHeader);
    EXPECT_EQ(StoredStays(), 2);
}

TEST_F(ImportCommandTest, EmptyProtocolIsOverwrittenWithoutAsking)
{
    // An empty protocol has nothing to lose, so the run neither asks nor fails.
    test::WriteText(Export() / "protocol.dat", "");
    const Outcome outcome = Import({CaseFile("new_department", "A2100101X002.txt")});
    ASSERT_EQ(outcome.Status, 0) << outcome.Err;
    EXPECT_EQ(outcome.Err, "");
}

TEST_F(ImportCommandTest, InitialisingIsDoneOnlyWithYes)
{
    // The first import stores 2 stays, which the later --initialise run is to remove.
    ASSERT_EQ(Import({CaseFile("initialise", "A2100101X002.txt")}).Status, 0);
    ASSERT_EQ(StoredStays(), 2);
    // Removing the protocol leaves only the initialising question, so the refusal can be traced to
    // it alone.
    std::filesystem::remove(Export() / "protocol.dat");
    const auto before = Snapshot();

    const Outcome refused = Import({"--initialise", CaseFile("initialise", "B2100101X002.txt")});
    EXPECT_EQ(refused.Status, cli::kExitFailure);
    EXPECT_EQ(refused.Out, "");
    EXPECT_NE(refused.Err.find("vor dem Import löschen"), std::string::npos) << refused.Err;
    EXPECT_TRUE(Snapshot() == before) << "the refused command changed files";

    const Outcome confirmed = Import({"--initialise", "--yes", CaseFile("initialise", "B2100101X002.txt")});
    ASSERT_EQ(confirmed.Status, 0) << confirmed.Err;
    // The stored stays are gone; only the file's one stay is left.
    EXPECT_EQ(StoredStays(), 1);
}

TEST_F(ImportCommandTest, InvalidProtocolNameStopsBeforeAnythingIsWritten)
{
    // A name that leaves the export directory is refused before the question about overwriting: --yes
    // answers nothing.
    for (const char* name : {"protokoll.dat", "abc-1.dat", " abc.dat", "../x.dat", "a/b.dat", "..", "..\\x.dat"}) {
        SCOPED_TRACE(name);
        const auto before = Snapshot();
        const Outcome outcome = Import({"--yes", "--protocol", name, CaseFile("new_department", "A2100101X002.txt")});
        EXPECT_EQ(outcome.Status, cli::kExitFailure);
        EXPECT_EQ(outcome.Out, "");
        EXPECT_NE(outcome.Err.find("Ungültiger Dateiname!"), std::string::npos) << outcome.Err;
        EXPECT_TRUE(Snapshot() == before) << "the refused command changed files";
    }
}

// With the export directory set to the system directory, the protocol must not replace the
// program's own files: refused before anything is asked or written, --yes or not.
TEST_F(ImportCommandTest, ProtocolNeverReplacesAFileOfTheSystemDirectory)
{
    // This first import creates the department database 12100101X002 in system, so that name is a
    // real file among those the loop tries.
    ASSERT_EQ(Import({CaseFile("new_department", "A2100101X002.txt")}).Status, 0);
    // The export directory now points at the system directory, so each protocol name below would
    // land on one of the program's files.
    WriteProfileString(Installation() / "Kalmora11_0.ini", "Path", "ExportDataPath",
                       (Installation() / "system").string());
    for (const char* name :
         {"iadmin.mdb", "12100101X002", "kalmora.lock", "kalmora.log", "IADMIN.MDB", "Ibds.Mdb", "12100101x002"}) {
        SCOPED_TRACE(name);
        const auto before = Snapshot();
        const Outcome outcome = Import({"--yes", "--protocol", name, CaseFile("new_department", "A2100101X002.txt")});
        EXPECT_EQ(outcome.Status, cli::kExitFailure);
        EXPECT_NE(outcome.Err.find("würde eine Datei des Systemverzeichnisses ersetzen"), std::string::npos)
            << outcome.Err;
        // The refusal is logged: the log only grows by its line.
        const std::string log = (Installation() / "system" / "kalmora.log").string();
        auto after = Snapshot();
        auto expected = before;
        // The only change allowed is a grown log: its new content must start with the old one, and
        // every other file must stay as it was.
        EXPECT_TRUE(after[log].starts_with(expected[log])) << after[log];
        after.erase(log);
        expected.erase(log);
        EXPECT_TRUE(after == expected) << "the refused command changed files";
    }
}

// A run that completes with a file not stored ends with its own status, so a nightly script sees it.
TEST_F(ImportCommandTest, AFileThatCouldNotBeStoredEndsWithStatusThree)
{
    // This first run stores the department, so the second one appends to it and needs the
    // template.
    ASSERT_EQ(Import({CaseFile("append", "A2100101X002.txt")}).Status, 0);
    // Storing into the stored department needs the template, which can neither be used nor made
    // anew: a folder of its name.
    std::filesystem::remove(Installation() / "system" / "ibds.mdb");
    // A directory in the template's place can be neither opened nor replaced by a new template.
    std::filesystem::create_directories(Installation() / "system" / "ibds.mdb" / "Ordner");
    const Outcome outcome = Import({"--yes", CaseFile("append", "B2100101X002.txt")});
    // The run still completes and prints its table, where the file's comment carries the reason,
    // but the status is kExitNotStored, not 0.
    EXPECT_EQ(outcome.Status, cli::kExitNotStored);
    EXPECT_NE(outcome.Out.find("schwerwiegende Dateninkonsistenz"), std::string::npos) << outcome.Out;
}

// A protocol that cannot be written at the end of a run that stored files: the result table is
// printed, the message says why and where the findings were kept, the earlier protocol stays as it
// was, and the status tells a script that files were stored without their protocol.
TEST_F(ImportCommandTest, AProtocolThatCannotBeWrittenKeepsItsFindingsBesideIt)
{
    ASSERT_EQ(Import({CaseFile("new_department", "A2100101X002.txt")}).Status, 0);
    const std::string earlier = test::ReadText(Export() / "protocol.dat");
    Outcome outcome;
    {
        // The fault only lives inside this block, so the checks after it run without it; its name
        // joins protocol.dat with kBuildingSuffix.
        const test::SimulatedFaults failing("fail-sync=protocol.dat" + std::string(kBuildingSuffix));
        outcome = Import({"--yes", CaseFile("rejected_stays", "A2100101X002.txt")});
    }
    EXPECT_EQ(outcome.Status, cli::kExitProtocolNotWritten) << outcome.Err;
    EXPECT_TRUE(outcome.Out.starts_with("Datei\tKA\tAbteilung")) << outcome.Out;
    EXPECT_NE(outcome.Out.find("A2100101X002"), std::string::npos) << outcome.Out;
    EXPECT_NE(outcome.Err.find("Das Protokoll konnte nicht geschrieben werden: "), std::string::npos) << outcome.Err;
    // The earlier protocol is left exactly as it was, not half replaced.
    EXPECT_EQ(test::ReadText(Export() / "protocol.dat"), earlier);
    std::vector<std::filesystem::path> kept;
    for (const auto& entry : std::filesystem::directory_iterator(Export())) {
        // Findings that could not become the protocol are kept in a file beside it whose name
        // starts with this prefix; exactly one is expected.
        if (entry.path().filename().string().starts_with("protocol.nicht-gespeichert-")) kept.push_back(entry.path());
    }
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_NE(outcome.Err.find(kept[0].string()), std::string::npos) << outcome.Err;
    const std::string findings = test::ReadText(kept[0]);
    EXPECT_TRUE(findings.starts_with(std::string(kProtocolHeader))) << findings;
    // The kept file has the full protocol form: the header, then the rejected stays' lines
    // starting with file, hospital and department.
    EXPECT_NE(findings.find("A2100101X002.txt;K002;12100101;1;"), std::string::npos) << findings;
    // Nothing stored: the status is that of a failure.
    const test::SimulatedFaults failing("fail-sync=protocol.dat" + std::string(kBuildingSuffix));
    // With the same fault but no file stored, the status is kExitFailure, not
    // kExitProtocolNotWritten.
    EXPECT_EQ(Import({"--yes", CaseFile("invalid_file_names", "T2100101X002.txt")}).Status, cli::kExitFailure);
}

TEST_F(ImportCommandTest, OtherProtocolNameIsWrittenInTheExportDirectory)
{
    const Outcome outcome = Import({"--protocol", "lauf1.txt", CaseFile("new_department", "A2100101X002.txt")});
    ASSERT_EQ(outcome.Status, 0) << outcome.Err;
    // The other name is used in the export directory instead of the default, which is then not
    // created at all.
    EXPECT_EQ(test::ReadText(Export() / "lauf1.txt"), kProtocolHeader);
    EXPECT_FALSE(std::filesystem::exists(Export() / "protocol.dat"));
}

TEST_F(ImportCommandTest, WithoutFilesIsAUsageError)
{
    // None of the three argument lists names a file, so each is a usage error however the options
    // are set.
    for (const std::vector<std::string>& arguments :
         {std::vector<std::string>{}, std::vector<std::string>{"--yes"}, std::vector<std::string>{"--initialise"}}) {
        const Outcome outcome = Import(arguments);
        EXPECT_EQ(outcome.Status, cli::kExitUsage);
        EXPECT_TRUE(outcome.Err.starts_with("kalmora-cli: ")) << outcome.Err;
        EXPECT_EQ(outcome.Out, "");
    }
}

TEST_F(ImportCommandTest, StoppedRunFailsWithoutATable)
{
    // A file in a directory that does not exist stops the run before any table, with the
    // unknown-cause message on the error stream.
    const Outcome outcome = Import({(dir / "fehlt" / "A2100101X002.txt").string()});
    EXPECT_EQ(outcome.Status, cli::kExitFailure);
    EXPECT_EQ(outcome.Out, "");
    EXPECT_NE(outcome.Err.find("Fehlerursache unbekannt!"), std::string::npos) << outcome.Err;
}

}  // namespace
}  // namespace kalmora
