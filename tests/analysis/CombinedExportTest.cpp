/*
 * Tests ExportDepartments, which merges the department databases of an export list into one
 * combined database built from the template ibds.mdb. The fixture sets up a system directory and
 * an export directory for each test, makes department databases by copying the template, and reads
 * the result back through Rows, which lists the rows of three tables in stored order. The cases
 * cover list order and duplicate keys, status-bar output, failures that must keep an earlier file,
 * targets that cannot be written, protection of system-directory files, leftovers of killed
 * exports, the import lock, quoted paths and the file-name check.
 */
#include "analysis/CombinedExport.h"

#include "foundation/Settings.h"
#include "import/ImportRun.h"
#include "reports/DepartmentLines.h"
#include "storage/Database.h"
#include "storage/FileSafety.h"
#include "storage/Installation.h"
#include "storage/Schema.h"
#include "support/DepartmentRows.h"
#include "support/Files.h"
#include "support/ImportInstallation.h"
#include "support/SimulatedFaults.h"
#include "support/TempDir.h"
#include "testsupport/ScriptedUserInterface.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace kalmora {
namespace {

namespace fs = std::filesystem;

// Three stays keyed by patient id, date of birth and admission; kA1 is put into both departments
// so that duplicate keys meet in the export.
const test::StayKey kA1{"A000000001", "19600101", "202401011200"};
const test::StayKey kA2{"A000000002", "19700101", "202401021200"};
const test::StayKey kB1{"B000000001", "19800101", "202401031200"};

// Public: the tables of cases prepare their installations through it.
class CombinedExportTest : public ::testing::Test {
public:
    // Each test gets fresh directories under its own TempDir, and the case tables call
    // UseDirectories again to get a fresh pair per case.
    void SetUp() override { UseDirectories(dir / "system", dir / "export"); }

    void UseDirectories(const fs::path& system, const fs::path& exportDirectory)
    {
        fs::create_directories(system);
        fs::create_directories(exportDirectory);
        settings.SystemDataPath = system.string();
        settings.ExportDataPath = exportDirectory.string();
        CreateDepartmentTemplate(system / "ibds.mdb");
        // An existing admin database is kept, so a second call for the same system directory
        // doesn't lose its rows.
        if (!fs::exists(system / "iadmin.mdb")) CreateAdminDatabase(system / "iadmin.mdb");
    }

    fs::path System() const { return settings.SystemDataPath; }
    fs::path Target(const std::string& name = "gesamt.mdb") const { return fs::path(settings.ExportDataPath) / name; }

    // Department A: two stays, the first with its imported survey day and the three kinds of filled-in
    // days, the second with one imported day.
    DepartmentLine DepartmentA()
    {
        Database department = NewDepartment("12100101X002");
        test::AddStay(department, kA1);
        test::AddStay(department, kA2);
        test::AddStayRecord(department, kA1);
        test::AddStayRecord(department, kA2);
        // Only the row with qualifier 3 is imported; E, M and L are the filled-in admission,
        // middle and discharge days, which the expected rows show are not copied.
        test::AddTissDay(department, kA1, "20240101", "E");
        test::AddTissDay(department, kA1, "20240102", "3");
        test::AddTissDay(department, kA1, "20240103", "M");
        test::AddTissDay(department, kA1, "20240104", "L");
        test::AddTissDay(department, kA2, "20240102", "3");
        return Line("12100101", "12100101X002");
    }

    // Department B: its own stay, and A's first stay once more (with another state) with the same
    // survey day and a further one.
    DepartmentLine DepartmentB()
    {
        Database department = NewDepartment("12510101X002");
        test::AddStay(department, kB1);
        // The same key as in A but with state W, so which department's stay row ends up in the
        // result depends on the list order.
        test::AddStay(department, kA1, "W");
        test::AddStayRecord(department, kB1);
        test::AddStayRecord(department, kA1);
        test::AddTissDay(department, kB1, "20240103", "3");
        test::AddTissDay(department, kA1, "20240102", "3");
        // 20240102 repeats A's imported day and 20240105 is new, so only the latter may be added
        // for A1.
        test::AddTissDay(department, kA1, "20240105", "3");
        return Line("12510101", "12510101X002");
    }

    Database NewDepartment(const std::string& file)
    {
        // Each department starts as a copy of the template, so its tables have the same layout as
        // the combined database.
        fs::copy_file(System() / "ibds.mdb", System() / file);
        return Database(System() / file);
    }

    static DepartmentLine Line(const std::string& abteilung, const std::string& file)
    {
        return MakeDepartmentLine({"K002", abteilung, file}, "Nord", "Intensiv", "EXTERN");
    }

    // Every row of the three tables in stored order, by key, stay state and qualifier.
    static std::vector<std::string> Rows(const fs::path& file)
    {
        // Opened read-only, so reading the result doesn't write to it.
        Database combined(file, OpenMode::ReadOnly);
        std::vector<std::string> rows;
        // Ordering by rowid makes the expectations check the order in which rows were stored, not
        // only which rows exist.
        for (const char* sql : {"SELECT 'stay ' || KIS_ID || ' ' || FLAG FROM \"Gesamt - Patientenadministration\" "
                                "ORDER BY rowid",
                                "SELECT 'type1 ' || KIS_ID FROM \"Satzart 1 - Patientenadministration Intensiv\" "
                                "ORDER BY rowid",
                                "SELECT 'day ' || KIS_ID || ' ' || REC_DATE || ' ' || QUALIFIER "
                                "FROM \"Satzart 3 - TISS28\" ORDER BY rowid"}) {
            auto query = combined.Prepare(sql);
            while (query.Step())
                rows.push_back(query.Text(0));
        }
        return rows;
    }

    // Files of the export directory besides the combined database: none may be left over.
    std::vector<std::string> OtherExportFiles(const std::string& name = "gesamt.mdb") const
    {
        std::vector<std::string> names;
        // Any file beside the target, such as a journal or a half-built copy, makes the list
        // non-empty.
        for (const auto& entry : fs::directory_iterator(settings.ExportDataPath)) {
            if (entry.path().filename() != name) names.push_back(entry.path().filename().string());
        }
        return names;
    }

    test::TempDir dir;
    Settings settings;
    ScriptedUserInterface ui;
};

TEST_F(CombinedExportTest, DepartmentsInListOrderWithTheirImportedSurveyDaysAndNoKeyTwice)
{
    const DepartmentLine a = DepartmentA();
    const DepartmentLine b = DepartmentB();

    EXPECT_EQ(ExportDepartments(kalmora::Installation(settings), {a, b}, "gesamt.mdb", ui), Target());
    // A's first stay comes first and stays as A has it; B's copy of it adds only its new survey day.
    EXPECT_EQ(Rows(Target()), (std::vector<std::string>{"stay A000000001 O", "stay A000000002 O", "stay B000000001 O",
                                                        "type1 A000000001", "type1 A000000002", "type1 B000000001",
                                                        "day A000000001 20240102 3", "day A000000002 20240102 3",
                                                        "day B000000001 20240103 3", "day A000000001 20240105 3"}));

    // In the order B, A, B's copy of A1 comes first, so the stay keeps state W, and A adds only
    // its second stay and that stay's day, nothing for A1's day that is already there.
    ExportDepartments(kalmora::Installation(settings), {b, a}, "other.mdb", ui);
    EXPECT_EQ(Rows(Target("other.mdb")),
              (std::vector<std::string>{"stay B000000001 O", "stay A000000001 W", "stay A000000002 O",
                                        "type1 B000000001", "type1 A000000001", "type1 A000000002",
                                        "day B000000001 20240103 3", "day A000000001 20240102 3",
                                        "day A000000001 20240105 3", "day A000000002 20240102 3"}));

    // The departments are only read.
    Database source(System() / "12100101X002", OpenMode::ReadOnly);
    // All five survey rows of A are still there, the filled-in E, M and L rows included; the
    // export only leaves them out of its result.
    EXPECT_EQ(test::CountRows(source, kTissTable), 5);
    EXPECT_TRUE(ui.Messages().empty());
}

TEST_F(CombinedExportTest, ShowsEachDepartmentInTheStatusBarAndEndsReady)
{
    const DepartmentLine a = DepartmentA();
    const DepartmentLine b = DepartmentB();

    ExportDepartments(kalmora::Installation(settings), {a, b}, "gesamt.mdb", ui);

    // Panel 1 holds the working text during both departments and shows the ready text at the end.
    EXPECT_EQ(ui.StatusHistory(1),
              (std::vector<std::string>{" Erstelle Gesamtdatenbank...", " Erstelle Gesamtdatenbank...", " Bereit"}));
    // Columns 1-28 and 30-73 of the line, each with a blank.
    EXPECT_EQ(ui.StatusHistory(2).front(), "K002 - Nord" + std::string(18, ' '));
    // Index 1 is B, the second department: "12510101 - Intensiv" has 19 characters, padded by 25
    // to the 44 of columns 30 to 73, then the blank.
    EXPECT_EQ(ui.StatusHistory(3)[1], "12510101 - Intensiv" + std::string(25, ' ') + " ");
    // Once the export ends, panels 2 and 3 are cleared to a single blank.
    EXPECT_EQ(ui.StatusText(2), " ");
    EXPECT_EQ(ui.StatusText(3), " ");
    // Every busy mark was undone, and the event loop ran twice during the export.
    EXPECT_EQ(ui.BusyDepth(), 0);
    EXPECT_EQ(ui.EventRuns(), 2);

    // The export itself left no message; the separate success report beeps once and shows one
    // note.
    ReportExportSuccess(ui);
    EXPECT_EQ(ui.Beeps(), 1);
    ASSERT_EQ(ui.Messages().size(), 1u);
    EXPECT_EQ(ui.Messages()[0].Text, " Daten erfolgreich exportiert!");
    EXPECT_EQ(ui.Messages()[0].Title, " Programmhinweis ");
    EXPECT_EQ(ui.Messages()[0].Icon, MessageIcon::Exclamation);
}

TEST_F(CombinedExportTest, WithoutDepartmentsTheCombinedDatabaseIsAnEmptyCopyOfTheTemplate)
{
    // An empty list still writes the target, which matches the template byte for byte.
    ExportDepartments(kalmora::Installation(settings), {}, "gesamt.mdb", ui);

    EXPECT_TRUE(Rows(Target()).empty());
    EXPECT_EQ(test::ReadText(Target()), test::ReadText(System() / "ibds.mdb"));
}

TEST_F(CombinedExportTest, EveryExportStartsAfreshSoTwiceGivesTheSameFile)
{
    const DepartmentLine a = DepartmentA();
    const DepartmentLine b = DepartmentB();
    // A first export under the same name leaves a file for the next one to replace.
    ExportDepartments(kalmora::Installation(settings), {b}, "gesamt.mdb", ui);
    // An earlier export's journal must not be played back into the new file.
    test::WriteText(dir / "export" / "gesamt.mdb-journal", "not a journal of this file");

    // Exporting A twice must give identical bytes, and the journal written above must be gone, as
    // OtherExportFiles checks.
    ExportDepartments(kalmora::Installation(settings), {a}, "gesamt.mdb", ui);
    const std::string once = test::ReadText(Target());
    ExportDepartments(kalmora::Installation(settings), {a}, "gesamt.mdb", ui);

    EXPECT_EQ(test::ReadText(Target()), once);
    EXPECT_EQ(Rows(Target()),
              (std::vector<std::string>{"stay A000000001 O", "stay A000000002 O", "type1 A000000001",
                                        "type1 A000000002", "day A000000001 20240102 3", "day A000000002 20240102 3"}));
    EXPECT_TRUE(OtherExportFiles().empty());
}

TEST_F(CombinedExportTest, AFailedExportLeavesTheEarlierFileUnderTheNameAsItWas)
{
    struct Case {
        const char* Name;
        std::function<std::vector<DepartmentLine>(CombinedExportTest&)> Prepare;  // the departments to export
        std::string Message;                                                      // the start of the reason
    };
    const std::vector<Case> cases{
        {"template neither usable nor to be made anew",
         [](CombinedExportTest& t) {
             // A is built first, from the template still in place; the template path then becomes
             // a directory holding a folder, so it can be neither opened nor made anew.
             std::vector<DepartmentLine> lines{t.DepartmentA()};
             fs::remove(t.System() / "ibds.mdb");
             fs::create_directories(t.System() / "ibds.mdb" / "Ordner");
             return lines;
         },
         "Die Vorlagendatenbank "},
        {"department database missing",
         [](CombinedExportTest& t) {
             // Line only names B's file; NewDepartment was never called for it, so the file
             // doesn't exist.
             return std::vector<DepartmentLine>{t.DepartmentA(), Line("12510101", "12510101X002")};
         },
         "Die Datenbank 12510101X002 der Abteilung 12510101 - Intensiv wurde nicht gefunden."},
        {"department database damaged",
         [](CombinedExportTest& t) {
             // B's file exists but holds only 4096 characters of x, so it is no database.
             test::WriteText(t.System() / "12510101X002", std::string(4096, 'x'));
             return std::vector<DepartmentLine>{t.DepartmentA(), Line("12510101", "12510101X002")};
         },
         "Die Abteilung 12510101 - Intensiv (12510101X002) kann nicht exportiert werden: "},
        {"no database file named",
         [](CombinedExportTest& t) {
             // Even without a file name the message still names the department.
             return std::vector<DepartmentLine>{t.DepartmentA(), Line("12510101", "")};
         },
         "Die Datenbank (ohne Namen) der Abteilung 12510101 - Intensiv wurde nicht gefunden."},
    };
    // Each case gets fresh directories from its own TempDir, so one case's damage doesn't reach
    // the next.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        test::TempDir caseDir;
        UseDirectories(caseDir / "system", caseDir / "export");
        // This earlier export must survive every failure byte for byte.
        test::WriteText(Target(), "earlier export");
        const auto lines = c.Prepare(*this);

        try {
            ExportDepartments(kalmora::Installation(settings), lines, "gesamt.mdb", ui);
            // Reached only when no ExportError was thrown.
            ADD_FAILURE() << "no failure";
        } catch (const ExportError& error) {
            // Only the start of the message is compared.
            EXPECT_TRUE(std::string(error.what()).starts_with(c.Message)) << error.what();
        }

        EXPECT_EQ(test::ReadText(Target()), "earlier export");
        EXPECT_TRUE(OtherExportFiles().empty());
        // Even after a failure the status bar returns to the ready text and every busy mark is
        // undone.
        EXPECT_EQ(ui.StatusText(1), " Bereit");
        EXPECT_EQ(ui.BusyDepth(), 0);
    }
}

TEST_F(CombinedExportTest, ATargetThatCannotBeWrittenIsReported)
{
    struct Case {
        const char* Name;
        std::function<void(CombinedExportTest&)> Prepare;
        std::string Message;
    };
    const std::vector<Case> cases{
        {"a directory under the name", [](CombinedExportTest& t) { fs::create_directory(t.Target()); },
         "Die Gesamtdatenbank "},
        {"export directory missing", [](CombinedExportTest& t) { fs::remove_all(t.settings.ExportDataPath); },
         "Das Exportverzeichnis "},
        {"export directory unknown", [](CombinedExportTest& t) { t.settings.ExportDataPath = "unknown"; },
         "Das Exportverzeichnis unknown existiert nicht."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        test::TempDir caseDir;
        UseDirectories(caseDir / "system", caseDir / "export");
        const std::vector<DepartmentLine> lines{DepartmentA()};
        // Prepare runs after DepartmentA, so the damage hits only the export side.
        c.Prepare(*this);

        try {
            ExportDepartments(kalmora::Installation(settings), lines, "gesamt.mdb", ui);
            ADD_FAILURE() << "no failure";
        } catch (const ExportError& error) {
            EXPECT_TRUE(std::string(error.what()).starts_with(c.Message)) << error.what();
        }
        // The relative directory name must not lead the export to create a directory named unknown
        // in the working directory.
        EXPECT_FALSE(fs::exists("unknown"));
        EXPECT_EQ(ui.BusyDepth(), 0);
    }
}

// Names are compared without regard to case, as Windows, network shares and FAT compare them, and
// a second name of a system file (a hard link) is the system file too.
TEST_F(CombinedExportTest, NeverReplacesADatabaseOfTheSystemDirectory)
{
    const DepartmentLine a = DepartmentA();
    // Registering A's database in the admin table makes it a listed department file of the system
    // directory.
    Database(System() / "iadmin.mdb")
        .Execute("INSERT INTO \"Dateiverwaltung\" (\"KANR\", \"ABTEILUNG\", \"MDB_DATEI\", \"Status\") "
                 "VALUES ('K002', '12100101', '12100101X002', 'EXTERN')");
    // The snapshot shows after each refused name that no file of the system directory changed.
    const auto before = test::Snapshot(System());
    settings.ExportDataPath = settings.SystemDataPath;
    // Each name, in whatever case it is written, must be refused before anything in the system
    // directory is touched.
    for (const char* name : {"iadmin.mdb", "ibds.mdb", "temp.~kalmora.4711.mdb", "12100101X002", "IADMIN.MDB",
                             "Ibds.mdb", "12100101x002", "12100101X002.OLD", "kalmora.LOG"}) {
        SCOPED_TRACE(name);
        EXPECT_THROW(ExportDepartments(kalmora::Installation(settings), {a}, name, ui), ExportError);
        EXPECT_EQ(test::Snapshot(System()), before);
    }
    // A second name of the admin database in another folder.
    fs::create_directories(dir / "links");
    fs::create_hard_link(System() / "iadmin.mdb", dir / "links" / "verwaltung.mdb");
    settings.ExportDataPath = (dir / "links").string();
    // Refused although the name itself looks harmless, because it is the admin database's own
    // file.
    EXPECT_THROW(ExportDepartments(kalmora::Installation(settings), {a}, "verwaltung.mdb", ui), ExportError);
    EXPECT_EQ(test::Snapshot(System()), before);

    // Any other name is fine there.
    settings.ExportDataPath = settings.SystemDataPath;
    ExportDepartments(kalmora::Installation(settings), {a}, "gesamt.mdb", ui);
    // Two stays, two type1 rows and two imported days make six.
    EXPECT_EQ(Rows(System() / "gesamt.mdb").size(), 6u);
}

// Once the combined database is in place the export has succeeded: a folder that cannot be synced
// afterwards is told and logged, not taken for a failure.
TEST_F(CombinedExportTest, AFolderThatCannotBeSyncedAfterwardsIsToldNotFailed)
{
    const DepartmentLine a = DepartmentA();
    {
        // The simulated sync fault is scoped to this block.
        const test::SimulatedFaults failing("fail-sync=export");
        // The target path is still returned, as after a success.
        EXPECT_EQ(ExportDepartments(kalmora::Installation(settings), {a}, "gesamt.mdb", ui), Target());
    }
    EXPECT_EQ(Rows(Target()).size(), 6u);
    ASSERT_EQ(ui.Messages().size(), 1u);
    EXPECT_NE(ui.Messages().front().Text.find("ist gespeichert; das Verzeichnis konnte danach nicht gesichert werden"),
              std::string::npos)
        << ui.Messages().front().Text;
    // The same event is written to kalmora.log in the system directory.
    EXPECT_NE(test::ReadText(System() / "kalmora.log").find(";Export;Die Gesamtdatenbank "), std::string::npos);
}

// An export killed under another name left the database it was building; the next export removes
// it, and only it: a protocol being written there under the lock of another workstation and the
// users' files stay.
TEST_F(CombinedExportTest, RemovesTheDatabasesOfKilledExportsUnderAnyName)
{
    const DepartmentLine a = DepartmentA();
    // A database under the working suffix, with its journal, both of which the export must remove.
    fs::copy_file(System() / "ibds.mdb", Target("alt.mdb.~kalmora.new"));
    test::WriteText(Target("alt.mdb.~kalmora.new-journal"), "");
    // The same suffix but no database, so this protocol file must stay.
    test::WriteText(Target("protocol.dat.~kalmora.new"), "Datei;Krankenanstalt\r\n");
    // Plain .new and .old files of users must stay too.
    test::WriteText(Target("Notizen.new"), "bleibt");
    test::WriteText(Target("export.csv.old"), "bleibt");

    ExportDepartments(kalmora::Installation(settings), {a}, "gesamt.mdb", ui);

    EXPECT_FALSE(fs::exists(Target("alt.mdb.~kalmora.new")));
    EXPECT_FALSE(fs::exists(Target("alt.mdb.~kalmora.new-journal")));
    for (const char* kept : {"protocol.dat.~kalmora.new", "Notizen.new", "export.csv.old"})
        EXPECT_TRUE(fs::exists(Target(kept))) << kept;
    // The .old file is left as it is, not turned back into export.csv.
    EXPECT_FALSE(fs::exists(Target("export.csv")));
}

TEST_F(CombinedExportTest, WhileAnImportHoldsTheDataNothingIsWritten)
{
    const DepartmentLine a = DepartmentA();
    // Holding the installation's lock file exclusively makes the export throw LockedError before
    // it writes anything.
    const ExclusiveLock import(kalmora::Installation(settings).LockFile());

    EXPECT_THROW(ExportDepartments(kalmora::Installation(settings), {a}, "gesamt.mdb", ui), LockedError);

    // Neither the target nor any working file was created, and the status bar shows the ready text
    // again.
    EXPECT_FALSE(fs::exists(Target()));
    EXPECT_TRUE(OtherExportFiles().empty());
    EXPECT_EQ(ui.StatusText(1), " Bereit");
}

TEST_F(CombinedExportTest, DirectoriesWithAQuoteInTheirName)
{
    // Quotes in both directory names must not break the export.
    UseDirectories(dir / "Daten 'alt'" / "system", dir / "it's export");
    const DepartmentLine a = DepartmentA();

    ExportDepartments(kalmora::Installation(settings), {a}, "gesamt.mdb", ui);

    EXPECT_EQ(Rows(Target()).size(), 6u);
}

TEST_F(CombinedExportTest, FileNameCheck)
{
    struct Case {
        const char* Name;
        bool Valid;
    };
    // Trailing blanks pass, while an empty or blank name, a leading or inner blank, a quote, a
    // path separator, .. or an overlong name fail.
    for (const Case& c : std::vector<Case>{{"gesamt.mdb", true},
                                           {"GESAMT2.DB", true},
                                           {"gesamt.mdb  ", true},
                                           {"", false},
                                           {"   ", false},
                                           {" gesamt.mdb", false},
                                           {"zu_langer_name.mdb", false},
                                           {"ges amt.mdb", false},
                                           {"it's.mdb", false},
                                           {"../x.mdb", false},
                                           {"a/b.mdb", false},
                                           {"a\\b.mdb", false},
                                           {"..", false}}) {
        SCOPED_TRACE(c.Name);
        ScriptedUserInterface checkUi;
        // Each invalid name gives exactly one message, and a valid one gives none.
        EXPECT_EQ(CheckExportFileName(c.Name, checkUi), c.Valid);
        if (c.Valid) {
            EXPECT_TRUE(checkUi.Messages().empty());
        } else {
            ASSERT_EQ(checkUi.Messages().size(), 1u);
            EXPECT_EQ(checkUi.Messages()[0].Text, " Ungültiger Dateiname!");
        }
    }
}

TEST_F(CombinedExportTest, ALineOfTheExportListEndsWithTheDatabaseFile)
{
    const DepartmentLine report =
        MakeDepartmentLine({"K002", "12100101", "12100101X002"}, "Nord", "Intensiv", "EXTERN");
    // The export list line is the report line cut to 96 characters, and it ends with the database
    // file name.
    EXPECT_EQ(ExportLineText(report), report.Text.substr(0, 96));
    EXPECT_TRUE(ExportLineText(report).ends_with("   12100101X002"));
}

}  // namespace
}  // namespace kalmora
