/*
 * Finds, reads and writes the program's ini settings, and turns the directories they hold into
 * full paths. A lookup goes to the program directory first, then to a bare name in the user's
 * configuration directory or to the named full path. ReadIniValue records in SettingsFile which
 * file gave a value, and WriteIniValue later writes to that same file. LoadSettings reads the nine
 * keys through ReadIniValue and strips the directories' trailing separators, which
 * HeldDirectoryPath and DataFilePath then rely on when joining file names. Single read and write
 * failures are shown to the user and turned into "" or false, while path checks throw
 * SettingsPathError or IniFileError.
 */
#include "foundation/Settings.h"

#include "foundation/FailureText.h"
#include "foundation/IniFile.h"
#include "foundation/Platform.h"
#include "foundation/Utf8Path.h"

#include <exception>
#include <optional>
#include <system_error>
#include <utility>

namespace kalmora {

namespace fs = std::filesystem;

namespace {

constexpr std::string_view kMessageTitle = "Kalmora";
constexpr std::string_view kReadFailure = "Probleme beim Lesen der 'ini'-Datei!";
constexpr std::string_view kWriteFailure = "Probleme beim Schreiben der 'ini'-Datei!";

// The settings file in the program directory; a full path can't name one there.
std::optional<fs::path> ProgramDirectoryFile(const SettingsFile& file)
{
    const fs::path name = PathFromUtf8(file.SettingsFileName);
    // A full path is refused here because joining it with operator/ would replace the program
    // directory rather than stay inside it.
    if (name.empty() || IsFullPath(name) || file.ProgramDirectory.empty()) return std::nullopt;
    return file.ProgramDirectory / name;
}

// Where the lookup continues: a full path as it stands, a bare name in the user's directory.
std::optional<fs::path> FallbackFile(const SettingsFile& file)
{
    const fs::path name = PathFromUtf8(file.SettingsFileName);
    if (name.empty()) return std::nullopt;
    if (IsFullPath(name)) return name;
    if (file.UserConfigDirectory.empty()) return std::nullopt;
    return file.UserConfigDirectory / name;
}

}  // namespace

std::optional<fs::path> ExistingSettingsFile(const SettingsFile& file)
{
    // Order decides: a file in the program directory wins over the fallback. An error from exists
    // counts as not found.
    for (const auto& candidate : {ProgramDirectoryFile(file), FallbackFile(file)}) {
        std::error_code error;
        if (candidate && fs::exists(*candidate, error)) return candidate;
    }
    return std::nullopt;
}

std::optional<fs::path> NewSettingsFilePath(const SettingsFile& file)
{
    return FallbackFile(file);
}

namespace {

// The file the next start will read back: the one the reads used, else the first that exists,
// else a new one at the end of the lookup.
std::optional<fs::path> WriteTarget(const SettingsFile& file)
{
    // Set by ReadIniValue, so a write goes back to where a read found its value.
    if (!file.LastReadFile.empty()) return file.LastReadFile;
    if (auto existing = ExistingSettingsFile(file)) return existing;
    return NewSettingsFilePath(file);
}

}  // namespace

bool IsSet(const FixedText<1>& flag)
{
    return flag == "J";
}

bool StrictChecks(const Settings& settings)
{
    // PlausLevel is a FixedText<7>, so "Error" is compared padded with two blanks to seven
    // characters.
    return settings.PlausLevel == "Error  ";
}

fs::path ProgramDirectoryOfProcess()
{
    return platform::ExecutableDirectory();
}

fs::path DataDirectoryOf(const fs::path& programDirectory)
{
    if (programDirectory.empty()) return {};
    // Example: "/opt/kalmora/bin" gives "/opt/kalmora/bin/../share/kalmora", normalised to
    // "/opt/kalmora/share/kalmora".
    return (programDirectory / ".." / "share" / "kalmora").lexically_normal();
}

SettingsFile SettingsFileForProcess()
{
    SettingsFile file;
    file.ProgramDirectory = ProgramDirectoryOfProcess();
    file.UserConfigDirectory = platform::UserConfigDirectory();
    return file;
}

std::string CommandLineFromArguments(const std::vector<std::string>& arguments)
{
    std::string commandLine;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        // A blank goes only between arguments, none at either end.
        if (i > 0) commandLine += ' ';
        commandLine += arguments[i];
    }
    return commandLine;
}

std::string SettingsFileNameFromCommandLine(std::string_view commandLine)
{
    const auto trimmed = TrimBlanks(commandLine);
    // The option must open the untrimmed line: " /i:x.ini" starts with a blank and gets the
    // default name.
    if (trimmed.empty() || !commandLine.starts_with("/i:")) return std::string(kDefaultSettingsFileName);
    // The option starts the untrimmed line, so the trimmed one holds the name from its fourth character.
    return std::string(TrimBlanks(trimmed.substr(3)));
}

std::string WithoutTrailingSeparator(std::string_view directory)
{
    // Example: "C:\" becomes "C:" and "/data/" becomes "/data", while "/" keeps its single
    // character.
    const auto length = TrimBlanks(directory).size();
    // A root of one separator keeps it: without it nothing would be left, and nothing is no directory.
    if (length > 1 && (directory[length - 1] == '\\' || directory[length - 1] == '/')) {
        return std::string(directory.substr(0, length - 1));
    }
    return std::string(directory);
}

std::optional<fs::path> HeldDirectoryPath(std::string_view held)
{
    if (TrimBlanks(held).empty()) return std::nullopt;
    // A drive is held without its separator ("C:"), which alone would name the drive's current folder.
    const bool drive = held.size() == 2 && held[1] == ':';
    fs::path path;
    try {
        path = PathFromUtf8(drive ? std::string(held) + "\\" : std::string(held));
    } catch (const std::exception&) {
        return std::nullopt;  // no text of a file name on this system
    }
    // A relative value, such as "unknown" for a missing key, is never a folder.
    if (!IsFullPath(path)) return std::nullopt;
    return path;
}

fs::path DataFilePath(std::string_view directory, std::string_view fileName)
{
    const auto base = HeldDirectoryPath(directory);
    if (!base) {
        throw SettingsPathError("Ein Verzeichnis der Einstellungsdatei ist leer, konnte nicht gelesen werden oder ist "
                                "kein vollständiger Pfad (\"" +
                                std::string(directory) + "\"); dort wird nichts gelesen oder geschrieben.");
    }
    // relative_path drops any root of the file name, e.g. "/x.txt" joins as "x.txt" under the
    // base.
    return *base / PathFromUtf8(fileName).relative_path();
}

std::string ReadIniValue(SettingsFile& file, UserInterface& ui, std::string_view section, std::string_view key)
{
    try {
        // The program directory is recorded before the lookup and cleared once the lookup moves
        // on, so after a return it names the directory only when the value came from there.
        file.SettingsDirectory = WithoutTrailingSeparator(Utf8Of(file.ProgramDirectory));
        const auto first = ProgramDirectoryFile(file);
        if (first) {
            // A key that yields nothing here is looked up in the fallback file next.
            if (auto value = ReadProfileString(*first, section, key)) {
                file.LastReadFile = *first;
                return std::move(*value);
            }
        }
        file.SettingsDirectory.clear();
        const auto fallback = FallbackFile(file);
        if (fallback) {
            if (auto value = ReadProfileString(*fallback, section, key)) {
                file.LastReadFile = *fallback;
                return std::move(*value);
            }
        }
        // Found nowhere: LastReadFile keeps whatever an earlier read set.
        return std::string(kUnknownSetting);
    } catch (const std::exception&) {
        // Read before an installation is known: shown, with no log to write to.
        ReportFailure(ui, {}, kActionSettings, kReadFailure, kMessageTitle, MessageIcon::Critical);
        // The caller gets "" after a failure, unlike the "unknown" of a key found nowhere.
        return {};
    }
}

bool WriteIniValue(SettingsFile& file, UserInterface& ui, std::string_view section, std::string_view key,
                   std::string_view value, const fs::path& logDirectory, std::string_view action)
{
    try {
        const auto target = WriteTarget(file);
        // There is no target when the name is empty, or when it is a bare name and there is no
        // user configuration directory.
        if (!target) throw IniFileError("Kein Ort für die Einstellungsdatei " + file.SettingsFileName);
        WriteProfileString(*target, section, key, value);
        return true;
    } catch (const std::exception&) {
        ReportFailure(ui, logDirectory, action, kWriteFailure, kMessageTitle, MessageIcon::Critical);
        return false;
    }
}

std::optional<std::string> PathTooLongForSettings(std::string_view path)
{
    // Longer values are refused because reading would cut them at kMaxProfileValueLength.
    if (CharacterCount(path) <= kMaxProfileValueLength) return std::nullopt;
    return "Der Pfad ist zu lang: ein Eintrag der Einstellungsdatei fasst höchstens " +
           std::to_string(kMaxProfileValueLength) + " Zeichen (" + std::string(path) + ").";
}

std::optional<std::string> RelativePathText(std::string_view key, std::string_view directory)
{
    // Empty or blank text gets its own message before the full-path check, which would refuse it
    // as well.
    if (TrimBlanks(directory).empty()) {
        return "Der Pfad " + std::string(key) +
               " der Einstellungsdatei ist leer oder konnte nicht gelesen werden; bitte dort einen vollständigen "
               "Pfad eintragen.";
    }
    if (HeldDirectoryPath(directory)) return std::nullopt;
    return "Der Pfad " + std::string(key) + "=" + std::string(directory) +
           " der Einstellungsdatei ist kein vollständiger Pfad; bitte dort einen vollständigen Pfad "
           "eintragen.";
}

void RequireFullPath(std::string_view key, std::string_view directory)
{
    if (auto refusal = RelativePathText(key, directory)) throw SettingsPathError(*refusal);
}

void LoadSettings(SettingsFile& file, UserInterface& ui, Settings& settings)
{
    settings.ImportDataPath = ReadIniValue(file, ui, kPathSection, "ImportDataPath");
    settings.ExportDataPath = ReadIniValue(file, ui, kPathSection, "ExportDataPath");
    settings.SystemDataPath = ReadIniValue(file, ui, kPathSection, "SystemDataPath");
    settings.PlausLevel = ReadIniValue(file, ui, kPlausibilitySection, "PlausLevel");
    settings.Erhebungvon = ReadIniValue(file, ui, kClassificationSection, "Erhebungvon");
    settings.Erhebungbis = ReadIniValue(file, ui, kClassificationSection, "Erhebungbis");
    settings.MindestStd = ReadIniValue(file, ui, kClassificationSection, "MindestStd");
    settings.MehrfachTISS = ReadIniValue(file, ui, kClassificationSection, "MehrfachTISS");
    settings.ErsatzTISS = ReadIniValue(file, ui, kClassificationSection, "ErsatzTISS");

    // Pointers let one loop change each of the three fields in place.
    for (auto* directory : {&settings.ImportDataPath, &settings.ExportDataPath, &settings.SystemDataPath}) {
        *directory = WithoutTrailingSeparator(*directory);
    }
}

void WriteSettingsFile(const fs::path& file, const Settings& settings)
{
    // Reading trims blanks and tabs and cuts long values, so a value with them at its ends (a tab
    // where a fixed width cut a value) or a longer one would load as other settings: refused instead.
    auto checked = [&file](std::string_view key, std::string_view value) {
        // Example: " x" differs from its trimmed form and so is refused, because reading it back
        // would give "x".
        if (value != TrimBlanks(value) || value.starts_with('\t') || value.ends_with('\t') ||
            CharacterCount(value) > kMaxProfileValueLength) {
            throw IniFileError("Der Wert \"" + std::string(value) + "\" von " + std::string(key) +
                               " würde aus der Einstellungsdatei " + Utf8Of(file) +
                               " anders gelesen, als er geschrieben wird.");
        }
        return std::pair<std::string, std::string>(key, value);
    };
    // Fixed-width values are trimmed before the check, which drops their padding, while
    // directories are checked exactly as held.
    auto text = [&checked](std::string_view key, std::string_view value) { return checked(key, TrimBlanks(value)); };
    WriteProfileFile(file, {
                               {std::string(kPathSection),
                                {checked("ImportDataPath", settings.ImportDataPath),
                                 checked("ExportDataPath", settings.ExportDataPath),
                                 checked("SystemDataPath", settings.SystemDataPath)}},
                               {std::string(kPlausibilitySection), {text("PlausLevel", settings.PlausLevel)}},
                               {std::string(kClassificationSection),
                                {text("Erhebungvon", settings.Erhebungvon), text("Erhebungbis", settings.Erhebungbis),
                                 text("MindestStd", settings.MindestStd), text("MehrfachTISS", settings.MehrfachTISS),
                                 text("ErsatzTISS", settings.ErsatzTISS)}},
                           });
}

}  // namespace kalmora
