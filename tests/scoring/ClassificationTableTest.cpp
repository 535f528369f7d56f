/*
 * Tests the classification list of departments. ClassificationEntryText lays out a department
 * entry in fixed character columns of total width kClassificationEntryWidth.
 * ClassifiableDepartments reads the departments registered in the admin database and keeps those
 * whose files hold classifiable stays. ClassifyDepartments computes a result row per entry,
 * reports a failing department through the user interface and goes on with the rest. Saving base
 * data validates the typed fields, writes them to the admin row and rebuilds the entry.
 * ClassificationCells and the clipboard text format a result. The last test runs the whole chain
 * from installation setup and import.
 */
#include "scoring/ClassificationTable.h"

#include "foundation/FixedText.h"
#include "foundation/Messages.h"
#include "foundation/Settings.h"
#include "import/ImportRun.h"
#include "scoring/ClassificationList.h"
#include "scoring/DepartmentBaseData.h"
#include "storage/Database.h"
#include "storage/FileSafety.h"
#include "storage/Installation.h"
#include "storage/Schema.h"
#include "storage/Setup.h"
#include "support/ClassificationRows.h"
#include "support/TempDir.h"
#include "testsupport/ScriptedUserInterface.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace kalmora {
namespace {

using test::AddClassifiedDay;
using test::AddClassifiedStay;

// Columns are 1-based and inclusive, as the column notes in the cases use them: (30, 35) gives six
// characters.
std::string Columns(std::string_view text, std::size_t first, std::size_t last)
{
    return std::string(MidCharacters(text, first, last - first + 1));
}

// Numbers use a decimal comma and are right-aligned in their fields. DGKP per bed is DGKP divided
// by beds, rounded to two decimals: 12.5 and 10 give 1,25, and 23 and 7 give 3,29. A value too
// wide for its field fills it with '#' and leaves the later columns in place. 1234.5 and 1000
// still give " 1,23", because that quotient fits.
TEST(ClassificationEntryTest, FixedColumns)
{
    struct Case {
        std::string_view name;
        double dgkp;
        double beds;
        std::string_view pre;
        NoBedsPlaceholder placeholder;
        std::string_view dgkpColumn;    // 30-35
        std::string_view bedsColumn;    // 40-42
        std::string_view perBedColumn;  // 48-52
    };
    const Case cases[] = {
        {"DGKP and beds", 12.5, 10, "", NoBedsPlaceholder::AsListed, " 12,50", " 10", " 1,25"},
        {"pre-classified", 23, 7, "E2", NoBedsPlaceholder::AsListed, " 23,00", "  7", " 3,29"},
        {"no beds as listed", 4.6, 0, "", NoBedsPlaceholder::AsListed, "  4,60", "  0", " 0.00"},
        {"no beds after saving", 4.6, 0, "", NoBedsPlaceholder::AsSaved, "  4,60", "  0", " 0,00"},
        {"negative DGKP", -12.5, 5, "", NoBedsPlaceholder::AsListed, "-12,50", "  5", "-2,50"},
        // Too wide for their columns: marked, not shifting the columns behind them.
        {"numbers too wide", 1234.5, 1000, "", NoBedsPlaceholder::AsListed, "######", "###", " 1,23"},
        {"DGKP per bed too wide", 999.99, 1, "", NoBedsPlaceholder::AsListed, "999,99", "  1", "#####"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        DepartmentEntry entry;
        entry.Unit = {"K002", "12100101", "12100101.mdb"};
        entry.HospitalName = "Krankenhaus Nordstadt Weidenbach";
        entry.DepartmentName = "Anästhesiologische Intensivstation";
        entry.Dgkp = c.dgkp;
        entry.SystemisedBeds = c.beds;
        entry.PreClassification = c.pre;
        const std::string text = ClassificationEntryText(entry, c.placeholder);
        EXPECT_EQ(CharacterCount(text), kClassificationEntryWidth);
        EXPECT_EQ(Columns(text, 1, 29), "K002 - Krankenhaus Nordstad  ");
        EXPECT_EQ(Columns(text, 30, 35), c.dgkpColumn);
        EXPECT_EQ(Columns(text, 36, 39), "    ");
        EXPECT_EQ(Columns(text, 40, 42), c.bedsColumn);
        EXPECT_EQ(Columns(text, 43, 47), "     ");
        EXPECT_EQ(Columns(text, 48, 52), c.perBedColumn);
        EXPECT_EQ(Columns(text, 53, 60), "        ");
        // The pre-classification takes eight columns, followed by the department text in 111 and
        // the file name from column 180.
        EXPECT_EQ(Columns(text, 61, 68), FitToWidth(c.pre, 8));
        EXPECT_EQ(Columns(text, 69, 179), FitToWidth("12100101 - Anästhesiologische Intensivstation", 111));
        EXPECT_EQ(Columns(text, 180, 191), "12100101.mdb");
    }
}

// Uses a decimal comma, drops trailing zeros, shows negative zero as "0" and writes small values
// without an exponent.
TEST(PlainNumberTextTest, ShortestGermanForm)
{
    EXPECT_EQ(PlainNumberText(0.33), "0,33");
    EXPECT_EQ(PlainNumberText(-0.3), "-0,3");
    EXPECT_EQ(PlainNumberText(12), "12");
    EXPECT_EQ(PlainNumberText(-0.0), "0");
    EXPECT_EQ(PlainNumberText(0.00001), "0,00001");
}

// An installation with an admin database of registered departments and their databases.
class DepartmentsTest : public ::testing::Test {
protected:
    // The system directory is a subfolder, so the template file beside it is not itself a
    // department file. The admin database knows the name of hospital K001 and of department 125101
    // only. The survey settings are filled in because classifying reads them through
    // ClassificationSettingsOf.
    void SetUp() override
    {
        settings.SystemDataPath = (dir / "system").string();
        std::filesystem::create_directory(dir / "system");
        CreateAdminDatabase(AdminPath());
        CreateDepartmentTemplate(dir / "template.mdb");
        Database admin(AdminPath());
        admin.Execute("INSERT INTO \"KANR-Bezeichnung\" VALUES ('K001', 'Klinikum Am Eichenhain');"
                      "INSERT INTO \"ABT-Bezeichnung\" VALUES ('125101', 'Internistische Intensivstation');");
        settings.Erhebungvon = "20240101";
        settings.Erhebungbis = "20241231";
        settings.MindestStd = "6";
        settings.MehrfachTISS = "N";
        settings.ErsatzTISS = "N";
    }

    std::filesystem::path AdminPath() const { return dir / "system" / "iadmin.mdb"; }

    // value() throws if the department is not registered, so a test calls this only after
    // AddDepartment.
    DepartmentEntry EntryOf(std::string_view kanr, std::string_view abteilung) const
    {
        Database admin(AdminPath());
        return ReadDepartmentEntry(admin, kanr, abteilung).value();
    }

    // Registers a department; its database is made from the template unless `withDatabase` is false.
    Database AddDepartment(std::string_view kanr, std::string_view abteilung, std::string_view file, double dgkp = 0,
                           double beds = 0, bool withDatabase = true)
    {
        Database admin(AdminPath());
        admin
            .Prepare("INSERT INTO \"Dateiverwaltung\" (\"KANR\", \"ABTEILUNG\", \"MDB_DATEI\", \"SBETT\", \"DGKP\", "
                     "\"Status\", \"VOREINSTUFUNG\") VALUES (?, ?, ?, ?, ?, 'EXTERN', ' ')")
            .BindAll(kanr, abteilung, file, beds, dgkp)
            .Execute();
        // Without a file the department stays registered but has nothing to read, and the handle
        // returned is on the template so that the return type still holds.
        if (withDatabase) std::filesystem::copy_file(dir / "template.mdb", dir / "system" / file);
        return Database(withDatabase ? dir / "system" / file : dir / "template.mdb");
    }

    test::TempDir dir;
    Settings settings;
    ScriptedUserInterface ui;
};

// Six departments are registered. The dropped ones hold only a U-flagged stay, only an STA stay,
// no stay at all, or no file. The kept ones come back sorted by hospital and then department key,
// not in the order they were registered.
TEST_F(DepartmentsTest, ListsDepartmentsWithClassifiableStaysInKeyOrder)
{
    {
        auto db = AddDepartment("K002", "12510101", "b.mdb");
        AddClassifiedStay(db, {"202403011000", "202403051000", "99", "50"});
    }
    {
        auto db = AddDepartment("K001", "12510101", "a.mdb", 12.5, 10);
        AddClassifiedStay(db, {"202403011000", "202403051000", "99", "50", "A000000001", "INT", "U"});
        AddClassifiedStay(db, {"202403011000", "202403051000", "99", "50", "A000000002", "INT", "W"});
    }
    {
        auto db = AddDepartment("K001", "12510102", "only-u.mdb");
        AddClassifiedStay(db, {"202403011000", "202403051000", "99", "50", "A000000001", "INT", "U"});
    }
    {
        auto db = AddDepartment("K001", "12510103", "other.mdb");
        AddClassifiedStay(db, {"202403011000", "202403051000", "99", "50", "A000000001", "STA", "O"});
    }
    AddDepartment("K001", "12510104", "empty.mdb");
    AddDepartment("K001", "12510105", "missing.mdb", 0, 0, false);

    const auto entries = ClassifiableDepartments(kalmora::Installation(settings), ui);

    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0].Unit.Key().Text(), "K001/12510101");
    EXPECT_EQ(entries[1].Unit.Key().Text(), "K002/12510101");
    // The entry is padded to 179 characters, and the file name fills the last twelve.
    EXPECT_EQ(entries[0].Text, FitToWidth("K001 - Klinikum Am Eichenha   12,50     10      1,25                "
                                          "12510101 - Internistische Intensivstation",
                                          179) +
                                   "a.mdb       ");
    // No hospital name registered for K002.
    EXPECT_EQ(Columns(entries[1].Text, 1, 29), "K002 -                       ");
    // The missing database is reported and the others are still listed.
    ASSERT_EQ(ui.Messages().size(), 1u);
    EXPECT_EQ(ui.Messages()[0].Title, kErrorTitle);
    EXPECT_NE(ui.Messages()[0].Text.find("K001/12510105 (missing.mdb)"), std::string::npos);
    // After the listing, status field 1 is back to " Bereit" and no busy state is left open.
    EXPECT_EQ(ui.StatusText(1), " Bereit");
    EXPECT_EQ(ui.BusyDepth(), 0);
    // The list reads only: nothing is left in a department database.
    Database a(dir / "system" / "a.mdb");
    auto views = a.Prepare("SELECT count(*) FROM sqlite_master WHERE type = 'view'");
    ASSERT_TRUE(views.Step());
    // Counts views in the file's catalogue: there must be none after the listing.
    EXPECT_EQ(views.Int(0), 0);
}

// Each department gets one stay and one day. The listing runs before b.mdb loses its TISS28 TEMP
// table, so the entry exists but its classification fails.
TEST_F(DepartmentsTest, ClassifiesTheOthersWhenOneDepartmentFails)
{
    for (const auto& [abteilung, file] :
         {std::pair{"12510101", "a.mdb"}, {"12510102", "b.mdb"}, {"12510103", "c.mdb"}}) {
        auto db = AddDepartment("K001", abteilung, file, 23, 10);
        AddClassifiedStay(db, {"202403011000", "202403051000", "99", "50"});
        AddClassifiedDay(db, {"20240301", "030"});
    }
    const auto entries = ClassifiableDepartments(kalmora::Installation(settings), ui);
    ASSERT_EQ(entries.size(), 3u);
    {
        Database broken(dir / "system" / "b.mdb");
        broken.Execute("DROP TABLE \"Satzart 3 - TISS28 TEMP\"");
    }

    // Rows follow the given order.
    const auto rows = ClassifyDepartments({entries[2], entries[1], entries[0]}, kalmora::Installation(settings),
                                          ClassificationSettingsOf(settings), ui);

    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].Entry.Unit.Key().Text(), "K001/12510103");
    EXPECT_EQ(rows[1].Entry.Unit.Key().Text(), "K001/12510101");
    // 23 DGKP over 10 beds gives 2.3.
    EXPECT_EQ(rows[0].Result.DgkpPerBed, 2.3);
    EXPECT_EQ(rows[0].Result.ReportedDays, 1);
    // The single error names the department key, its file and the missing table; the other two
    // departments still yield rows.
    ASSERT_EQ(ui.Messages().size(), 1u);
    EXPECT_EQ(ui.Messages()[0].Title, kErrorTitle);
    EXPECT_NE(ui.Messages()[0].Text.find("K001/12510102 (b.mdb)"), std::string::npos);
    EXPECT_NE(ui.Messages()[0].Text.find("Satzart 3 - TISS28 TEMP"), std::string::npos);
    // Status field 3 showed the failing department's padded text while it was being worked on.
    EXPECT_NE(std::find(ui.StatusHistory(3).begin(), ui.StatusHistory(3).end(),
                        " " + FitToWidth("12510102 - Internistische Intensivstation", 111)),
              ui.StatusHistory(3).end());
    EXPECT_EQ(ui.StatusText(1), " Bereit");
    EXPECT_EQ(ui.StatusText(2), " ");
    EXPECT_EQ(ui.EventRuns(), 3);
    EXPECT_EQ(ui.BusyDepth(), 0);
}

// The lock holds the installation's lock file, so both classifying and saving base data throw
// LockedError.
TEST_F(DepartmentsTest, ClassifyingWaitsForNoImport)
{
    auto db = AddDepartment("K001", "12510101", "a.mdb", 23, 10);
    AddClassifiedStay(db, {"202403011000", "202403051000", "99", "50"});
    const auto entries = ClassifiableDepartments(kalmora::Installation(settings), ui);
    const ExclusiveLock importRunning(kalmora::Installation(settings).LockFile());
    EXPECT_THROW(ClassifyDepartments(entries, kalmora::Installation(settings), ClassificationSettingsOf(settings), ui),
                 LockedError);
    EXPECT_THROW(SaveDepartmentBaseData(kalmora::Installation(settings), entries[0], {"1", "1", ""}), LockedError);
}

// The cases run one after another on the same admin row. An empty DGKP is stored as 0, empty beds
// and "0" beds are stored as 0 with per-bed "0,00", and a blank pre-classification is stored as
// empty.
TEST_F(DepartmentsTest, SavesBaseDataAndRebuildsTheEntry)
{
    AddDepartment("K001", "12510101", "a.mdb", 1, 1);
    const DepartmentEntry entry = EntryOf("K001", "12510101");
    struct Case {
        std::string_view name;
        BaseDataInput input;
        double dgkp;
        double beds;
        std::string_view pre;
        std::string_view columns30to62;
    };
    const Case cases[] = {
        {"DGKP, beds and pre-classification",
         {"12,5", "10", "E2"},
         12.5,
         10,
         "E2",
         " 12,50     10      1,25        E2"},
        {"empty DGKP counts as 0", {"", "10", ""}, 0, 10, "", "  0,00     10      0,00          "},
        {"0 beds", {"4,6", "0", ""}, 4.6, 0, "", "  4,60      0      0,00          "},
        {"empty beds", {"4,6", "", " "}, 4.6, 0, "", "  4,60      0      0,00          "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const BaseDataOutcome outcome = SaveDepartmentBaseData(kalmora::Installation(settings), entry, c.input);
        // Prints the error text if a save unexpectedly reports one.
        ASSERT_FALSE(outcome.ErrorText) << *outcome.ErrorText;
        EXPECT_TRUE(outcome.Saved);
        EXPECT_EQ(Columns(outcome.Entry.Text, 30, 62), c.columns30to62);
        EXPECT_EQ(CharacterCount(outcome.Entry.Text), kClassificationEntryWidth);
        Database admin(AdminPath());
        auto row = admin.Prepare("SELECT \"DGKP\", \"SBETT\", \"VOREINSTUFUNG\" FROM \"Dateiverwaltung\"");
        ASSERT_TRUE(row.Step());
        EXPECT_EQ(row.Double(0), c.dgkp);
        EXPECT_EQ(row.Double(1), c.beds);
        EXPECT_EQ(row.Text(2), c.pre);
    }
}

// Each refused input leaves the admin row at DGKP 1 and beds 1 and returns the entry text
// unchanged. "12345" would need eight characters with two decimals, more than the six of its
// column.
TEST_F(DepartmentsTest, RefusesInvalidBaseDataAndSavesNothing)
{
    AddDepartment("K001", "12510101", "a.mdb", 1, 1);
    const DepartmentEntry entry = EntryOf("K001", "12510101");
    const BaseDataInput inputs[] = {
        {"abc", "10", ""},     // not a number
        {"12345", "10", ""},   // more than 6 characters with two decimals
        {"12,5", "1000", ""},  // more than 3 digits
        {"12,5", "10", "E4"},  // no such level
    };
    for (const auto& input : inputs) {
        SCOPED_TRACE(*input.DgkpText + " " + *input.BedsText + " " + *input.PreClassification);
        const BaseDataOutcome outcome = SaveDepartmentBaseData(kalmora::Installation(settings), entry, input);
        EXPECT_TRUE(outcome.ErrorText);
        EXPECT_FALSE(outcome.Saved);
        EXPECT_EQ(outcome.Entry.Text, entry.Text);
        Database admin(AdminPath());
        auto row = admin.Prepare("SELECT \"DGKP\", \"SBETT\" FROM \"Dateiverwaltung\"");
        ASSERT_TRUE(row.Step());
        EXPECT_EQ(row.Double(0), 1);
        EXPECT_EQ(row.Double(1), 1);
    }
}

// Both saves start from the same stale entry, each giving one field and nullopt for the rest. Both
// values remain and the untouched E1 is kept, so a save writes only the fields it is given.
TEST_F(DepartmentsTest, SavesOfDifferentFieldsFromOneStaleEntryBothSurvive)
{
    AddDepartment("K001", "12510101", "a.mdb", 1, 1);
    Database(AdminPath()).Execute("UPDATE \"Dateiverwaltung\" SET \"VOREINSTUFUNG\" = 'E1'");
    // Both callers read the entry before either saved, as two batch calls at once do.
    const DepartmentEntry stale = EntryOf("K001", "12510101");

    const BaseDataOutcome first =
        SaveDepartmentBaseData(kalmora::Installation(settings), stale, {"12,5", std::nullopt, std::nullopt});
    const BaseDataOutcome second =
        SaveDepartmentBaseData(kalmora::Installation(settings), stale, {std::nullopt, "10", std::nullopt});

    ASSERT_TRUE(first.Saved);
    ASSERT_TRUE(second.Saved);
    Database admin(AdminPath());
    auto row = admin.Prepare("SELECT \"DGKP\", \"SBETT\", \"VOREINSTUFUNG\" FROM \"Dateiverwaltung\"");
    ASSERT_TRUE(row.Step());
    EXPECT_EQ(row.Double(0), 12.5);
    EXPECT_EQ(row.Double(1), 10);
    EXPECT_EQ(row.Text(2), "E1");
    // The second entry shows the row as stored, with the first save's DGKP.
    EXPECT_EQ(Columns(second.Entry.Text, 30, 62), " 12,50     10      1,25        E1");
}

// Typed text is compared with the shown text after normalising, so "12,5" equals "12,50" and " E1"
// equals "E1". An unchanged field becomes nullopt, while a field emptied by the user is passed as
// "".
TEST(DepartmentBaseDataTest, OnlyChangedFieldsAreGiven)
{
    const BaseDataInput shown{"12,50", "10", "E1"};
    struct Case {
        std::string_view name;
        BaseDataInput typed;
        BaseDataInput changed;
    };
    const Case cases[] = {
        {"nothing changed", {"12,5", "10", " E1"}, {}},
        {"DGKP changed", {"13", "10", "E1"}, {"13", std::nullopt, std::nullopt}},
        {"beds emptied", {"12,50", "", "E1"}, {std::nullopt, "", std::nullopt}},
        {"pre-classification removed", {"12,50", "10", ""}, {std::nullopt, std::nullopt, ""}},
        // An invalid text is passed on, so that the save reports it.
        {"invalid DGKP", {"abc", "10", "E1"}, {"abc", std::nullopt, std::nullopt}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const BaseDataInput changed = ChangedBaseData(shown, c.typed);
        EXPECT_EQ(changed.DgkpText, c.changed.DgkpText);
        EXPECT_EQ(changed.BedsText, c.changed.BedsText);
        EXPECT_EQ(changed.PreClassification, c.changed.PreClassification);
    }
}

// With its admin row gone, the save reports no error and no save, yet the returned entry shows the
// typed figures.
TEST_F(DepartmentsTest, DepartmentGoneFromTheAdminDatabaseKeepsItsNewEntry)
{
    AddDepartment("K001", "12510101", "a.mdb", 1, 1);
    const DepartmentEntry entry = EntryOf("K001", "12510101");
    Database(AdminPath()).Execute("DELETE FROM \"Dateiverwaltung\"");
    const BaseDataOutcome outcome = SaveDepartmentBaseData(kalmora::Installation(settings), entry, {"12,5", "10", ""});
    EXPECT_FALSE(outcome.ErrorText);
    EXPECT_FALSE(outcome.Saved);
    EXPECT_EQ(Columns(outcome.Entry.Text, 30, 52), " 12,50     10      1,25");
}

// DGKP is shown with two decimals, and zero beds shows as an empty field. Per-bed text needs both
// a number of beds and a numeric DGKP; an empty DGKP counts as 0,00.
TEST(DepartmentBaseDataTest, FieldsAsTheWindowShowsThem)
{
    EXPECT_EQ(ValidateDgkpInput("12,5").NewText, "12,50");
    EXPECT_EQ(ValidateDgkpInput("-12,5").NewText, "-12,50");
    EXPECT_EQ(ValidateBedsInput("0").NewText, "");
    EXPECT_TRUE(ValidateBedsInput("1000").ErrorText);
    EXPECT_EQ(DgkpPerBedText("12,50", "10"), "1,25");
    EXPECT_EQ(DgkpPerBedText("", "10"), "0,00");
    EXPECT_EQ(DgkpPerBedText("12,50", ""), std::nullopt);
    EXPECT_EQ(DgkpPerBedText("abc", "10"), std::nullopt);

    DepartmentEntry entry;
    entry.Dgkp = 12.5;
    entry.SystemisedBeds = 10;
    entry.PreClassification = "E1";
    const BaseDataInput input = BaseDataInputOf(entry);
    EXPECT_EQ(input.DgkpText, "12,50");
    EXPECT_EQ(input.BedsText, "10");
    EXPECT_EQ(input.PreClassification, "E1");
}

// The DGKP and bed cells come from Result ("18,3" and "10"), not from the entry's 1234.5 and 0.
// Counts of a thousand or more use a dot as thousands separator, as 1234 shows "1.234".
TEST(ClassificationCellsTest, GermanFormatsAndTheCopiedText)
{
    using namespace std::string_view_literals;
    const ClassificationSettings settings{"20240101"sv, "20240331"sv, "4"sv, "J"sv, "N"sv};
    ClassifiedDepartment row;
    row.Entry.Unit = {"K001", "12510101", ""};
    row.Entry.HospitalName = "Klinikum Am Eichenhain";
    row.Entry.DepartmentName = "Internistische Intensivstation";
    row.Entry.Dgkp = 1234.5;
    row.Entry.SystemisedBeds = 0;
    row.Entry.Text = ClassificationEntryText(row.Entry, NoBedsPlaceholder::AsListed);
    row.Result = ClassificationInputs(18.3, 10, "");
    row.Result.ReportedDays = 1234;
    row.Result.Days16 = 800;
    row.Result.FilledDays = 12;
    row.Result.TissMean = 20.0;
    row.Result.TissMean16 = 25.25;
    RateDepartment(settings, row.Result);

    const auto cells = ClassificationCells(row, settings);
    const std::array<std::string, kClassificationColumnCount> expected{
        "K001 - Klinikum Am Eichenha",
        FitToWidth("12510101 - Internistische Intensivstation", 111),
        FitToWidth("Stufe 0", 24),
        "755",
        "25,3",
        "20,0",
        "3,0",
        "1,83",
        "0,33",
        "30,0",
        "665",
        "3,0",
        "1.234",
        "800",
        "12",
        "N",
        "J",
        "4 ",
        "01.01.2024",
        "31.03.2024",
        "10",
        "18,3",
        "  ",
        "",
    };
    for (std::size_t column = 0; column < expected.size(); ++column) {
        SCOPED_TRACE(kClassificationTitles[column]);
        EXPECT_EQ(cells[column], expected[column]);
    }

    std::string titles;
    for (const auto title : kClassificationTitles)
        titles.append(titles.empty() ? "" : "\t").append(title);
    // Without rows the clipboard holds only the tab-separated titles; each row adds a line joined
    // by "\r".
    EXPECT_EQ(ClassificationClipboardText({}, settings), titles);
    std::string line;
    for (const auto& cell : cells)
        line += (line.empty() ? "" : "\t") + cell;
    EXPECT_EQ(ClassificationClipboardText({row, row}, settings), titles + "\r" + line + "\r" + line);
}

// Builds an installation from the reference data for survey year 2024, loads its settings file,
// imports one test file and lists the one department found. Base data 4,6 and 2 are saved, the
// list is read again to show 2,30, and the department is classified with no message. The last cell
// holds the remarks text for the result.
TEST(ClassificationEndToEndTest, ImportBaseDataClassifyCells)
{
    test::TempDir dir;
    SetupInstallation(dir.Path(), dir / "k.ini", std::filesystem::path(KALMORA_SOURCE_DIR) / "data" / "reference",
                      2024);
    SettingsFile settingsFile;
    settingsFile.SettingsFileName = (dir / "k.ini").string();
    ScriptedUserInterface ui;
    Settings settings;
    LoadSettings(settingsFile, ui, settings);
    settings.PlausLevel = "Warning";
    ImportRun run;
    ASSERT_TRUE(RunImport(run, {std::filesystem::path(KALMORA_TEST_DATA_DIR) / "classification" / "A2100101X002.txt"},
                          "protocol.dat", false,
                          ImportEnvironment{kalmora::Installation(settings), StrictChecks(settings), ui}));

    auto entries = ClassifiableDepartments(kalmora::Installation(settings), ui);
    ASSERT_EQ(entries.size(), 1u);
    const BaseDataOutcome saved = SaveDepartmentBaseData(kalmora::Installation(settings), entries[0], {"4,6", "2", ""});
    ASSERT_TRUE(saved.Saved);
    // A fresh list reads the saved figures back.
    entries = ClassifiableDepartments(kalmora::Installation(settings), ui);
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(Columns(entries[0].Text, 30, 52), "  4,60      2      2,30");

    const auto rows =
        ClassifyDepartments(entries, kalmora::Installation(settings), ClassificationSettingsOf(settings), ui);
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_TRUE(ui.Messages().empty());
    const auto cells = ClassificationCells(rows[0], ClassificationSettingsOf(settings));
    const std::array<std::string, kClassificationColumnCount> expected{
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
    for (std::size_t column = 0; column < expected.size(); ++column) {
        SCOPED_TRACE(kClassificationTitles[column]);
        EXPECT_EQ(cells[column], expected[column]);
    }
}

}  // namespace
}  // namespace kalmora
