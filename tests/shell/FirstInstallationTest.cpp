/*
 * Tests SetUpFirstInstallation. It builds an installation under a given folder: import and export
 * folders, and a system folder holding the admin and template databases. It writes the settings
 * file at a separate path and takes its reference lists and survey year as arguments. The first
 * test checks what the call makes and reads the settings back through LoadSettings. The second
 * runs a table of refused or failing calls and compares the whole temporary tree before and after
 * each one, so any leftover folder or file fails that case.
 */
#include "shell/FirstInstallation.h"

#include "foundation/Settings.h"
#include "storage/Schema.h"
#include "support/Files.h"
#include "support/TempDir.h"
#include "testsupport/ScriptedUserInterface.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <set>
#include <string>

namespace kalmora {
namespace {

namespace fs = std::filesystem;
using test::TempDir;
using test::WriteText;

// Reference lists from the source tree; the failure cases point at a nonexistent folder instead
// when they need that step to fail.
const fs::path kReference = fs::path(KALMORA_SOURCE_DIR) / "data" / "reference";

// Every path below the directory, to see what a call left behind.
std::set<fs::path> Tree(const fs::path& directory)
{
    // A set is ordered, so two trees compare equal however the directory listing happens to be
    // ordered; recursive_directory_iterator throws on a missing folder, and every caller here
    // passes one that exists.
    std::set<fs::path> paths;
    for (const auto& entry : fs::recursive_directory_iterator(directory))
        paths.insert(entry.path());
    return paths;
}

TEST(SetUpFirstInstallation, MakesWhatSetupMakesWithTheSettingsFileElsewhere)
{
    TempDir dir;
    const fs::path settingsFile = dir / "config" / "kalmora" / "Kalmora11_0.ini";
    // The year 2026 becomes the survey period from 20260101 to 20261231, read back below.
    SetUpFirstInstallation(dir / "home" / "Kalmora", settingsFile, kReference, 2026);

    const fs::path root = dir / "home" / "Kalmora";
    for (const fs::path& made : {root / "import", root / "export", root / "system" / kAdminDatabaseFile,
                                 root / "system" / kTemplateDatabaseFile, settingsFile}) {
        EXPECT_TRUE(fs::exists(made)) << made;
    }
    // Nothing beside the settings file in its folder, no settings file in the installation.
    EXPECT_EQ(Tree(dir / "config"), (std::set<fs::path>{dir / "config" / "kalmora", settingsFile}));
    EXPECT_FALSE(fs::exists(root / kDefaultSettingsFileName));

    SettingsFile file;
    file.SettingsFileName = settingsFile.string();
    ScriptedUserInterface ui;
    Settings settings;
    // Reading the written file through the normal start-up path; the empty message list checked
    // below shows it loaded without any complaint.
    LoadSettings(file, ui, settings);
    EXPECT_EQ(settings.SystemDataPath, (root / "system").string());
    EXPECT_EQ(settings.ImportDataPath, (root / "import").string());
    EXPECT_EQ(settings.Erhebungvon.str(), "20260101");
    EXPECT_EQ(settings.Erhebungbis.str(), "20261231");
    EXPECT_TRUE(ui.Messages().empty());
}

// A refused or failed set-up removes what it made, whatever step failed, and leaves what was there.
TEST(SetUpFirstInstallation, LeavesNothingHalfMade)
{
    // A table of refusals, each run in a fresh temporary folder with its own preparation, target
    // folder and reference folder.
    struct Case {
        const char* name;
        std::function<void(const TempDir&)> prepare;
        std::string directory;
        bool inTestDirectory;  // else the directory as it stands
        bool referenceFound;
        const char* message;  // part of the refusal; empty: any failure
    };
    // 250 characters below the test folder make a path too long to hold the settings file, and the
    // set-up refuses it.
    const std::string tooLong(250, 'x');
    // Puts a plain file where a folder is needed, so creating any folder below that name fails.
    const auto blockFolder = [](const char* name) { return [name](const TempDir& d) { WriteText(d / name, "x"); }; };
    const Case cases[] = {
        {"not a full path", {}, "Kalmora", false, true, "kein vollständiger Pfad"},
        {"no folder", {}, "", false, true, "Bitte einen Ordner angeben"},
        {"too long for the settings file", {}, tooLong, true, true, "Der Pfad ist zu lang"},
        {"folder below a file", blockFolder("blocker"), "blocker/Kalmora", true, true, ""},
        {"settings file's folder below a file", blockFolder("config"), "Kalmora", true, true, ""},
        {"reference lists missing, after folders and settings file", {}, "home/Kalmora", true, false, ""},
        {"existing folder keeps its files",
         [](const TempDir& d) {
             // Content that was there before must survive; the import folder already exists, so
             // removal has to stop at what the set-up itself created.
             WriteText(d / "shared" / "notes.txt", "kept");
             fs::create_directories(d / "shared" / "import");
         },
         "shared", true, false, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        if (c.prepare) c.prepare(dir);
        // Snapshot of every path before the call; after the refusal the tree must be exactly the
        // same.
        const auto before = Tree(dir.Path());
        // The relative and empty names are passed as they stand so they reach the full-path
        // checks; all other cases lie inside the test folder.
        const fs::path directory = c.inTestDirectory ? dir / c.directory : fs::path(c.directory);

        try {
            SetUpFirstInstallation(directory, dir / "config" / "kalmora" / "Kalmora11_0.ini",
                                   c.referenceFound ? kReference : dir / "no-reference", 2026);
            // Reached only when the call returned normally, which counts as a failure in every
            // case.
            ADD_FAILURE() << "not refused";
        } catch (const std::exception& failure) {
            // find of an empty message matches at position 0, so those cases only require that
            // something was thrown.
            EXPECT_NE(std::string(failure.what()).find(c.message), std::string::npos) << failure.what();
        }
        EXPECT_EQ(Tree(dir.Path()), before);
    }
}

}  // namespace
}  // namespace kalmora
