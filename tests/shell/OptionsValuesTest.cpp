/*
 * Tests the values behind the options dialog. LoadOptions turns stored Settings strings into
 * dialog values: YYYYMMDD dates become DD.MM.YYYY, J/N become flags, the level becomes a strict
 * switch and the hours become a list index. SaveOptions writes dialog values back into both the
 * settings file and the Settings in memory. Helpers validate a typed date, choose the folder a
 * directory list opens at, and order and match volume roots. SettingsPlace gives a test a settings
 * file in a temporary program folder, loaded as at start-up, with a scripted interface that
 * collects the messages.
 */
#include "shell/OptionsValues.h"

#include "support/Files.h"
#include "support/Posix.h"
#include "support/TempDir.h"
#include "testsupport/ScriptedUserInterface.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kalmora {
namespace {

namespace fs = std::filesystem;
using test::ReadText;
using test::TempDir;
using test::WriteText;

// A settings file in the program directory of a test directory, loaded as at start-up.
struct SettingsPlace {
    TempDir dir;
    SettingsFile file;
    Settings settings;
    ScriptedUserInterface ui;

    SettingsPlace()
    {
        file.ProgramDirectory = dir / "program";
        file.UserConfigDirectory = dir / "config";
    }
    // The settings file every test here writes and reads: the default name inside the program
    // folder.
    fs::path Path() const { return file.ProgramDirectory / kDefaultSettingsFileName; }
    void Load() { LoadSettings(file, ui, settings); }
};

// Settings with the fields the load cases vary; the export path and end date are fixed, and a
// single flag string fills both TISS flags.
Settings StoredSettings(const std::string& importPath, const std::string& plausLevel, const std::string& von,
                        const std::string& mindestStd, const std::string& flag)
{
    Settings settings;
    settings.ImportDataPath = importPath;
    settings.ExportDataPath = "/data/export";
    settings.PlausLevel = plausLevel;
    settings.Erhebungvon = von;
    settings.Erhebungbis = "20121231";
    settings.MindestStd = mindestStd;
    settings.MehrfachTISS = flag;
    settings.ErsatzTISS = flag;
    return settings;
}

TEST(OptionsValuesTest, LoadShowsTheStoredSettings)
{
    struct Case {
        const char* name;
        Settings stored;
        std::string importDirectory;
        bool strict;
        int mindestStdIndex;
        std::string von;
        bool flags;
    };
    // clang-format off
    const Case cases[] = {
        {"example", StoredSettings("/data/import", "Warning", "20120101", "6", "J"),
         "/data/import", false, 6, "01.01.2012", true},
        {"strict, last hour", StoredSettings("/data/import", "Error", "20120101", "24", "N"),
         "/data/import", true, 24, "01.01.2012", false},
        {"root directory", StoredSettings("/", "Warning", "20120101", "0", "J"), "/", false, 0, "01.01.2012", true},
        {"unreadable directory", StoredSettings("", "Warning", "20120101", "0", "J"), "", false, 0, "01.01.2012", true},
        {"no settings file", StoredSettings("unknown", "unknown", "unknown", "unknown", "unknown"),
         "unknown", false, 0, "", false},
        {"blank date", StoredSettings("/i", "Warning", "        ", " 7", "j"), "/i", false, 7, "", false},
        {"hours beyond the list", StoredSettings("/i", "error", "20120101", "25", "J"),
         "/i", false, 0, "01.01.2012", true},
        {"hours two digits over", StoredSettings("/i", "Warning", "20120101", "99", "J"),
         "/i", false, 0, "01.01.2012", true},
        {"negative hours", StoredSettings("/i", "Warning", "20120101", "-1", "J"), "/i", false, 0, "01.01.2012", true},
        {"invalid day still shown", StoredSettings("/i", "Warning", "20120231", "6", "J"),
         "/i", false, 6, "31.02.2012", true},
    };
    // clang-format on
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const OptionsValues values = LoadOptions(c.stored);
        EXPECT_EQ(values.ImportDirectory, c.importDirectory);
        EXPECT_EQ(values.ExportDirectory, "/data/export");
        // Only the exact word Error makes the checks strict; the case spelled error in lower case
        // gives false.
        EXPECT_EQ(values.StrictPlausibility, c.strict);
        // Hours 0 to 24 become the index of the same number, a leading blank allowed (" 7" gives
        // 7); 25, 99, -1 and text all fall back to 0.
        EXPECT_EQ(values.MindestStdIndex, c.mindestStdIndex);
        // YYYYMMDD is rearranged without checking the day, so 20120231 shows as 31.02.2012; eight
        // blanks or text give an empty box.
        EXPECT_EQ(values.Erhebungvon, c.von);
        EXPECT_EQ(values.Erhebungbis, "31.12.2012");
        // Only an upper-case J sets a flag; N, a lower-case j and any other text clear it.
        EXPECT_EQ(values.MehrfachTISS, c.flags);
        EXPECT_EQ(values.ErsatzTISS, c.flags);
    }
}

// Dialog values chosen to differ from the stored ones: an empty start date, a trailing slash on
// the export folder, strict checks, and the two flags differing so that a swap would show.
OptionsValues ChangedValues()
{
    OptionsValues values;
    values.ImportDirectory = "/";
    values.ExportDirectory = "/data/export/";
    values.StrictPlausibility = true;
    values.MindestStdIndex = 6;
    values.Erhebungvon = "";
    values.Erhebungbis = "31.12.2012";
    values.MehrfachTISS = true;
    values.ErsatzTISS = false;
    return values;
}

TEST(OptionsValuesTest, SaveWritesEveryKeyButTheSystemDirectory)
{
    SettingsPlace place;
    // A comment line plus every key, so the save must keep the comment line and leave
    // SystemDataPath as it was.
    WriteText(place.Path(), "; kept\n"
                            "[Path]\n"
                            "ImportDataPath=/old/import\n"
                            "ExportDataPath=/old/export\n"
                            "SystemDataPath=/old/system\n"
                            "[Plausibilitaet]\n"
                            "PlausLevel=Warning\n"
                            "[Einstufung]\n"
                            "Erhebungvon=20110101\n"
                            "Erhebungbis=20111231\n"
                            "MindestStd=3\n"
                            "MehrfachTISS=N\n"
                            "ErsatzTISS=J\n");
    place.Load();

    SaveOptions(ChangedValues(), place.settings, place.file, place.ui);

    // The file holds fixed-width forms: the level padded to seven characters as "Error  ", the
    // empty start date as eight blanks, and dates back in YYYYMMDD. The export path keeps its
    // trailing slash in the file.
    EXPECT_EQ(ReadText(place.Path()), "; kept\n"
                                      "[Path]\n"
                                      "ImportDataPath=/\n"
                                      "ExportDataPath=/data/export/\n"
                                      "SystemDataPath=/old/system\n"
                                      "[Plausibilitaet]\n"
                                      "PlausLevel=Error  \n"
                                      "[Einstufung]\n"
                                      "Erhebungvon=        \n"
                                      "Erhebungbis=20121231\n"
                                      "MindestStd=6\n"
                                      "MehrfachTISS=J\n"
                                      "ErsatzTISS=N\n");
    EXPECT_EQ(place.settings.ImportDataPath, "/");
    // In memory the export path loses its trailing slash while the root "/" is kept, and
    // MindestStd holds "6 " although the file has 6.
    EXPECT_EQ(place.settings.ExportDataPath, "/data/export");
    EXPECT_EQ(place.settings.SystemDataPath, "/old/system");
    EXPECT_EQ(place.settings.PlausLevel, "Error  ");
    // StrictChecks accepts the padded level.
    EXPECT_TRUE(StrictChecks(place.settings));
    EXPECT_EQ(place.settings.Erhebungvon, "        ");
    EXPECT_EQ(place.settings.Erhebungbis, "20121231");
    EXPECT_EQ(place.settings.MindestStd, "6 ");
    EXPECT_EQ(place.settings.MehrfachTISS, "J");
    EXPECT_EQ(place.settings.ErsatzTISS, "N");
    EXPECT_TRUE(place.ui.Messages().empty());
}

TEST(OptionsValuesTest, SavedValuesComeBackAfterARestart)
{
    SettingsPlace place;
    place.Load();  // no settings file yet
    const OptionsValues saved = ChangedValues();
    SaveOptions(saved, place.settings, place.file, place.ui);

    SettingsPlace restart;
    restart.file = place.file;
    // The second start shares the file locations but not the first run's record of which file it
    // read.
    restart.file.LastReadFile.clear();
    restart.Load();
    const OptionsValues loaded = LoadOptions(restart.settings);

    EXPECT_EQ(loaded.ImportDirectory, "/");
    EXPECT_EQ(loaded.ExportDirectory, "/data/export");
    EXPECT_TRUE(loaded.StrictPlausibility);
    // The hour index, end date and flags survive the round trip. The blank start date comes back
    // empty, and the export folder comes back without its trailing slash.
    EXPECT_EQ(loaded.MindestStdIndex, saved.MindestStdIndex);
    EXPECT_EQ(loaded.Erhebungvon, "");
    EXPECT_EQ(loaded.Erhebungbis, saved.Erhebungbis);
    EXPECT_EQ(loaded.MehrfachTISS, saved.MehrfachTISS);
    EXPECT_EQ(loaded.ErsatzTISS, saved.ErsatzTISS);
    EXPECT_TRUE(place.ui.Messages().empty());
}

TEST(OptionsValuesTest, FailingWritesAreReportedAndDoNotStopTheOthers)
{
    SettingsPlace place;
    // A directory where the settings file should be can't be written.
    fs::create_directories(place.Path());
    // LastReadFile points at that directory, so the save is aimed at a path that can't be written
    // as a file.
    place.file.LastReadFile = place.Path();

    SaveOptions(ChangedValues(), place.settings, place.file, place.ui);

    // Eight messages, the last one the summary, show that a failed write doesn't stop the ones
    // after it.
    ASSERT_EQ(place.ui.Messages().size(), 8u);
    EXPECT_EQ(place.ui.Messages().back().Text, "Probleme beim Schreiben der 'ini'-Datei!");
    // The Settings in memory still take the new values, down to the last key.
    EXPECT_EQ(place.settings.ErsatzTISS, "N");
    EXPECT_EQ(place.settings.PlausLevel, "Error  ");
}

TEST(OptionsValuesTest, ValidateDateBox)
{
    struct Case {
        std::string_view typed;
        std::optional<std::string> shown;
    };
    // clang-format off
    const Case cases[] = {
        {"20121231", "31.12.2012"},
        {"31.12.2012", "31.12.2012"},
        {"1.2.24", "01.02.2024"},
        {"1.2.", "01.02.2000"},
        {" 31.12.2012 ", "31.12.2012"},
        {"", ""},            // a box may stay empty
        {"   ", "   "},
        {"31.02.2012", std::nullopt},
        {"20120231", std::nullopt},
        {"abc", std::nullopt},
        {"31.12", std::nullopt},
    };
    // clang-format on
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string("typed '") + std::string(c.typed) + "'");
        // Accepted dates come back as DD.MM.YYYY: the compact YYYYMMDD form, one-digit day and
        // month, 24 as 2024, a missing year after the final dot as 2000, and surrounding blanks
        // trimmed. An empty or all-blank box is returned as typed. An impossible day, text, or a
        // date missing its final dot gives nullopt.
        EXPECT_EQ(ValidateDateBox(c.typed), c.shown);
    }
}

TEST(OptionsValuesTest, DirectoryListsOpenAtAnExistingDirectory)
{
    KALMORA_POSIX_ONLY("one root \"/\"; the folder lists of the desktop program know no drive letters yet");
    TempDir dir;
    const fs::path home = dir / "home";
    const fs::path data = dir / "data";
    fs::create_directories(home);
    fs::create_directories(data);
    WriteText(dir / "file", "x");

    // The stored folder is used when it is an existing directory, "/" included. Otherwise the home
    // folder is used if it exists, and failing that the root; a plain file counts as no folder.
    EXPECT_EQ(DirectoryToBrowse(data.string(), home), data);
    EXPECT_EQ(DirectoryToBrowse("/", home), fs::path("/"));
    EXPECT_EQ(DirectoryToBrowse("unknown", home), home);
    EXPECT_EQ(DirectoryToBrowse((dir / "missing").string(), home), home);
    EXPECT_EQ(DirectoryToBrowse((dir / "file").string(), home), home);
    EXPECT_EQ(DirectoryToBrowse("unknown", dir / "no-home"), fs::path("/"));
    EXPECT_EQ(DirectoryToBrowse("unknown", ""), fs::path("/"));
}

TEST(OptionsValuesTest, DirectoryReadable)
{
    TempDir dir;
    WriteText(dir / "file", "x");
    EXPECT_TRUE(DirectoryReadable(dir.Path()));
    EXPECT_FALSE(DirectoryReadable(dir / "missing"));
    EXPECT_FALSE(DirectoryReadable(dir / "file"));

    const fs::path locked = dir / "locked";
    fs::create_directory(locked);
    // With every permission removed the directory can't be listed; the expectation is only checked
    // where PermissionBitsApply says those bits are enforced.
    fs::permissions(locked, fs::perms::none);
    if (test::PermissionBitsApply()) {
        EXPECT_FALSE(DirectoryReadable(locked));
    }
    // Restores access so the temporary folder can be removed afterwards.
    fs::permissions(locked, fs::perms::owner_all);
}

TEST(OptionsValuesTest, Volumes)
{
    // Duplicates and empty entries are dropped, the system root comes first and the remaining
    // roots follow sorted.
    const auto roots = OrderVolumeRoots({"/mnt/usb", "/", "/boot", "/mnt/usb", ""}, "/");
    EXPECT_EQ(roots, (std::vector<std::string>{"/", "/boot", "/mnt/usb"}));
    // With no volumes listed, the system root alone is returned.
    EXPECT_EQ(OrderVolumeRoots({}, "/"), std::vector<std::string>{"/"});
    // Windows drives: the system's drive first, whichever order and spelling they come in.
    const auto drives = OrderVolumeRoots({"Z:/", "D:/", "C:/", "c:\\"}, "C:/");
    // "c:\\" is the same drive as "C:/" and merges into it, so three drives remain.
    EXPECT_EQ(drives, (std::vector<std::string>{"C:/", "D:/", "Z:/"}));

    const struct {
        const char* directory;
        const std::vector<std::string>& roots;
        const char* volume;
    } cases[] = {
        {"/mnt/usb/data", roots, "/mnt/usb"},
        {"/mnt/usb", roots, "/mnt/usb"},
        {"/mnt/usb2", roots, "/"},
        {"/home/user", roots, "/"},
        {"/", roots, "/"},
        {"C:\\Users\\pflege\\Dokumente", drives, "C:/"},
        {"c:/daten", drives, "C:/"},
        {"C:", drives, "C:/"},
        {"C:\\", drives, "C:/"},
        {"Z:\\home\\pflege", drives, "Z:/"},
        {"\\\\server\\share\\Kalmora", drives, ""},
        {"", drives, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.directory);
        // The match goes by whole path components and picks the longest root: /mnt/usb/data gives
        // /mnt/usb, but /mnt/usb2 falls to /. Drive letters match in either case and with either
        // separator, a bare "C:" included; a UNC path or an empty string matches no root and gives
        // an empty result.
        EXPECT_EQ(VolumeOf(c.directory, c.roots), c.volume);
    }
}

}  // namespace
}  // namespace kalmora
