// A writer that crashed leaves its journal beside the database. The reports read such a database as
// it was before the crashed write, or say in German why they cannot yet; never the engine's text.
#include "foundation/FailureText.h"
#include "foundation/Settings.h"
#include "reports/DepartmentLines.h"
#include "reports/PatientSearch.h"
#include "reports/ReportDetail.h"
#include "reports/StayLines.h"
#include "storage/Database.h"
#include "storage/FileSafety.h"
#include "storage/Installation.h"
#include "storage/Schema.h"
#include "support/DepartmentRows.h"
#include "support/Files.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>

namespace kalmora {
namespace {

namespace fs = std::filesystem;

// A department database "D1.mdb" with one stay, its type-1 row and two survey days, left as a
// writer leaves it that crashed while deleting them all: the rows gone from the file, the journal
// to restore them beside it.
class CrashedWriterTest : public ::testing::Test {
protected:
    // Pointing the system data path at the temporary folder makes every Installation built from
    // these settings find D1.mdb there.
    void SetUp() override
    {
        settings.SystemDataPath = dir.Path().string();
        MakeDepartment();
    }

    // Removing the database files first, journal included, lets each reader's turn rebuild the
    // department from scratch; the two survey days are the two rows of "Satzart 3 - TISS28" that
    // the playback test counts.
    void MakeDepartment()
    {
        RemoveDatabaseFiles(file);
        CreateDepartmentTemplate(file);
        Database department(file);
        test::AddStay(department, key);
        test::AddStayRecord(department, key);
        test::AddTissDay(department, key, "20240305");
        test::AddTissDay(department, key, "20240306");
    }

    // The copy is taken while the transaction still has the old pages in its journal; after COMMIT
    // the file holds the deletions, and putting the copy back under the journal's name leaves the
    // state of a writer that died before committing.
    void CrashWhileDeleting()
    {
        const fs::path saved = dir / "saved-journal";
        Database writer(file);
        // Without syncs the journal's page count is left open, so all of its pages are played back.
        writer.Execute("PRAGMA synchronous = OFF; BEGIN IMMEDIATE; DELETE FROM \"Satzart 3 - TISS28\"; "
                       "DELETE FROM \"Satzart 1 - Patientenadministration Intensiv\"; "
                       "DELETE FROM \"Gesamt - Patientenadministration\"");
        fs::copy_file(Journal(), saved);
        writer.Execute("COMMIT");
        fs::rename(saved, Journal());
    }

    // The rollback journal sits beside the database under its name with "-journal" appended, e.g.
    // D1.mdb-journal.
    fs::path Journal() const
    {
        auto journal = file;
        journal += "-journal";
        return journal;
    }

    static DepartmentLine ListedDepartment()
    {
        return MakeDepartmentLine({"K001", "12100101", "D1.mdb"}, "Klinikum", "Intensiv", "EXTERN");
    }

    // Origin matches the EXTERN status of the listed line, and the key is the fixture's stay, so
    // the detail reader asks for the stay MakeDepartment wrote.
    SelectedStay Stay() const
    {
        SelectedStay stay;
        stay.Origin = "EXTERN";
        stay.Key.KisId = key.KisId;
        stay.Key.Dob = key.Dob;
        stay.Key.AdmDate = key.AdmDate;
        return stay;
    }

    // Each reader of a department database, with what it finds of the stay.
    struct Reader {
        const char* Name;
        std::function<std::string(CrashedWriterTest&)> Read;
    };
    // Each reader reduces what it finds to a string, so one test can compare its result before and
    // after the crash whatever the reader returns.
    static std::vector<Reader> Readers()
    {
        return {
            {"stay lines",
             [](CrashedWriterTest& t) {
                 std::string text;
                 // Only the first ten characters of each line are kept; the playback test expects
                 // the stay's id among them.
                 for (const auto& line : ReadStayLines(kalmora::Installation(t.settings), ListedDepartment().Unit))
                     text += line.substr(0, 10) + ";";
                 return text;
             }},
            {"report detail",
             [](CrashedWriterTest& t) {
                 const ReportDetail detail =
                     ReadReportDetail(kalmora::Installation(t.settings), ListedDepartment(), t.Stay());
                 return detail.Base.KisId + ";" + std::to_string(detail.Days.size()) + " days";
             }},
            {"patient search",
             [](CrashedWriterTest& t) {
                 PatientSearchKey search;
                 search.KisId = t.key.KisId;
                 return DepartmentHoldsPatient(kalmora::Installation(t.settings), ListedDepartment().Unit, search)
                            ? "found " + t.key.KisId
                            : "none";
             }},
        };
    }

    // dir is declared before file because file's initializer builds on it.
    test::TempDir dir;
    fs::path file = dir / "D1.mdb";
    Settings settings;
    test::StayKey key{"A000000001", "19501117", "202403051430"};
};

// For every reader the reread after the crash must equal the first read and the journal must be
// gone; a separate read-only open then counts both survey rows, so the rollback reached the file
// and not only the reader's view.
TEST_F(CrashedWriterTest, ReadersPlayTheJournalBackAndSeeTheDataBeforeTheCrash)
{
    for (const auto& reader : Readers()) {
        SCOPED_TRACE(reader.Name);
        MakeDepartment();
        const std::string before = reader.Read(*this);
        CrashWhileDeleting();
        // Without the journal the reread would see the deletions, so this guards that the crash
        // was staged.
        ASSERT_TRUE(fs::exists(Journal()));

        EXPECT_EQ(reader.Read(*this), before);
        EXPECT_NE(before.find("A000000001"), std::string::npos);
        EXPECT_FALSE(fs::exists(Journal()));
        Database check(file, OpenMode::ReadOnly);
        EXPECT_EQ(test::CountRows(check, "Satzart 3 - TISS28"), 2);
    }
}

// The exclusive lock on the installation's lock file stands for a running import: a reader may
// then not roll the journal back and has to throw LockedError, whose German reason names the
// interrupted write and asks to try later.
TEST_F(CrashedWriterTest, WhileAnotherRunHoldsTheDataReadersSaySoInGerman)
{
    for (const auto& reader : Readers()) {
        SCOPED_TRACE(reader.Name);
        MakeDepartment();
        CrashWhileDeleting();
        // The journal's text is kept to prove that the refused reader left it untouched.
        const std::string journal = test::ReadText(Journal());
        const ExclusiveLock importRunning(kalmora::Installation(settings).LockFile());

        try {
            reader.Read(*this);
            ADD_FAILURE() << "read without the journal played back";
        } catch (const LockedError& error) {
            const std::string text = GermanReason(error);
            EXPECT_NE(text.find("abgebrochenen Schreibvorgang"), std::string::npos) << text;
            EXPECT_NE(text.find("Bitte später erneut versuchen."), std::string::npos) << text;
        }
        // Nothing was written: the journal waits for the next reader.
        EXPECT_EQ(test::ReadText(Journal()), journal);
    }
}

// The admin database gets the same staged crash: its one row is deleted under a saved journal, and
// the department list must still show that row with the same text.
TEST_F(CrashedWriterTest, DepartmentListReadsAnAdminDatabaseLeftByACrashedWriter)
{
    const fs::path admin = dir / "iadmin.mdb";
    CreateAdminDatabase(admin);
    {
        Database writer(admin);
        writer
            .Prepare("INSERT INTO \"Dateiverwaltung\" (\"KANR\", \"ABTEILUNG\", \"MDB_DATEI\", \"SBETT\", \"DGKP\", "
                     "\"Status\", \"VOREINSTUFUNG\") VALUES ('K001', '12100101', 'D1.mdb', 0, 0, 'EXTERN', ' ')")
            .Execute();
    }
    const auto before = ReadDepartmentLines(kalmora::Installation(settings));
    ASSERT_EQ(before.size(), 1u);
    {
        auto journal = admin;
        journal += "-journal";
        Database writer(admin);
        writer.Execute("PRAGMA synchronous = OFF; BEGIN IMMEDIATE; DELETE FROM \"Dateiverwaltung\"");
        fs::copy_file(journal, dir / "saved-journal");
        writer.Execute("COMMIT");
        fs::rename(dir / "saved-journal", journal);
    }

    const auto after = ReadDepartmentLines(kalmora::Installation(settings));
    ASSERT_EQ(after.size(), 1u);
    EXPECT_EQ(after[0].Text, before[0].Text);
}

}  // namespace
}  // namespace kalmora
