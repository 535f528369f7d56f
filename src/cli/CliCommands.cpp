/*
 * Implements the command-line tool. RunCli parses the arguments into a CommandLine and answers
 * --help or --version without touching any settings; otherwise it looks the command up in
 * kCommands and runs it. Each command checks its options with ExpectOptions, usually loads
 * settings through RunSettings, works on an Installation, and writes its results to out and its
 * remarks to err. A call that is not understood ends with the usage text and kExitUsage. Any other
 * exception is printed through BoundaryConsole and logged by ReportFailure in the log directory
 * that LogDirectoryOf finds again.
 */
#include "cli/CliCommands.h"

#include "analysis/CombinedExport.h"
#include "analysis/DepartmentAnalysis.h"
#include "cli/ConsoleUserInterface.h"
#include "cli/ImportFileGenerator.h"
#include "foundation/Conversions.h"
#include "foundation/FailureText.h"
#include "foundation/Messages.h"
#include "foundation/Platform.h"
#include "foundation/Settings.h"
#include "foundation/Utf8Path.h"
#include "foundation/Version.h"
#include "import/ImportResults.h"
#include "import/ImportRun.h"
#include "import/ImportStart.h"
#include "reports/DepartmentLines.h"
#include "reports/StayLines.h"
#include "scoring/ClassificationList.h"
#include "scoring/ClassificationTable.h"
#include "scoring/DepartmentBaseData.h"
#include "storage/Database.h"
#include "storage/FileSafety.h"
#include "storage/Installation.h"
#include "storage/Integrity.h"
#include "storage/ReferenceData.h"
#include "storage/Schema.h"
#include "storage/Setup.h"

#include <algorithm>
#include <charconv>
#include <map>
#include <optional>
#include <set>
#include <sstream>
#include <stdexcept>

namespace kalmora::cli {

namespace {

// Marks a call that was not understood, not a failed attempt. RunCli answers it with the usage
// text and kExitUsage and does not log it. Generate and Department turn their validation messages
// into it.
class UsageError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The arguments of one command: positional words and "--name value" options.
// Options that stand alone, without a value.
const std::set<std::string, std::less<>> kFlags{"initialise", "yes"};

// What the call asks for: a command to run, or only the help or the version, which win over
// everything else on the line so that asking for them never reads settings or takes a lock.
enum class Request { Run, Help, Version };

// IniFile holds only an --ini given before the command word. Command is the first free word and
// Words holds the free words after it. Options keeps the first value of each named option. Flags
// holds the names found in kFlags.
struct CommandLine {
    std::optional<std::string> IniFile;
    std::string Command;
    std::vector<std::string> Words;
    std::map<std::string, std::string> Options;
    std::set<std::string, std::less<>> Flags;
    Request Asked = Request::Run;

    // Throws when the option is absent. Callers that test contains() first reach it only for
    // present options; load-reference calls it directly, which makes --hospitals and --departments
    // required.
    std::string Option(const std::string& name) const
    {
        const auto found = Options.find(name);
        if (found == Options.end()) throw UsageError("Die Angabe --" + name + " fehlt.");
        return found->second;
    }
};

// Reads the arguments left to right, and the first --help, -h or --version returns at once without
// checking the rest. For example, `setup a b --version` prints the version even though setup takes
// only one folder.
CommandLine Parse(const std::vector<std::string>& arguments)
{
    CommandLine parsed;
    // A repeated option is reported only once the line has been read, since a later --help wins.
    std::optional<UsageError> repeated;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        if (argument == "--help" || argument == "-h") {
            parsed.Asked = Request::Help;
            return parsed;
        }
        if (argument == "--version") {
            parsed.Asked = Request::Version;
            return parsed;
        }
        // A name from kFlags never takes a value, and repeating it is harmless because Flags is a
        // set.
        if (argument.starts_with("--") && kFlags.contains(argument.substr(2))) {
            parsed.Flags.insert(argument.substr(2));
        } else if (argument.starts_with("--")) {
            // An option in the last position has no value. A repeated-option error noted earlier
            // is thrown in preference to this one.
            if (i + 1 >= arguments.size()) {
                if (repeated) throw *repeated;
                throw UsageError("Zu " + argument + " fehlt der Wert.");
            }
            const std::string name = argument.substr(2);
            // The next argument is taken as the value whatever it looks like. In `--protocol
            // --help` the protocol name becomes "--help" and no help is shown.
            const std::string& value = arguments[++i];
            // --ini is the global settings file only before the command word, and a second one
            // there silently replaces the first. After the command it goes into Options, where
            // ExpectOptions refuses it because no command allows it.
            if (name == "ini" && parsed.Command.empty()) {
                parsed.IniFile = value;
            } else if (!parsed.Options.emplace(name, value).second) {
                repeated = UsageError(argument + " ist mehrfach angegeben.");
            }
        } else if (parsed.Command.empty()) {
            parsed.Command = argument;
        } else {
            parsed.Words.push_back(argument);
        }
    }
    if (repeated) throw *repeated;
    return parsed;
}

// Refuses any option or flag that is not in `allowed`. When `words` is given, it also demands
// exactly that many free words, while std::nullopt leaves the count to the command. Setup passes
// 1, so `setup` with no folder or with two folders is a usage error, and `settings --yes` is
// refused as unknown.
void ExpectOptions(const CommandLine& line, std::initializer_list<std::string_view> allowed,
                   std::optional<std::size_t> words)
{
    auto check = [&allowed](const std::string& name) {
        for (auto candidate : allowed) {
            if (candidate == name) return;
        }
        throw UsageError("Unbekannte Angabe --" + name + ".");
    };
    for (const auto& [name, value] : line.Options)
        check(name);
    for (const auto& name : line.Flags)
        check(name);
    if (words && line.Words.size() != *words) throw UsageError("Falsche Anzahl von Angaben zu " + line.Command + ".");
}

// Starts from the process's default settings file and replaces only its name when --ini was given.
// The name is made absolute against the working directory, so `--ini my.ini` in /home/u becomes
// /home/u/my.ini.
SettingsFile SettingsFileFor(const CommandLine& line)
{
    SettingsFile file = SettingsFileForProcess();
    // A name given here means the file the user sees, relative to the working directory.
    if (line.IniFile) file.SettingsFileName = Utf8Of(std::filesystem::absolute(PathFromUtf8(*line.IniFile)));
    return file;
}

// Unlike the storage function of the same name, which returns an empty optional, this throws and
// tells the user to pass --reference.
std::filesystem::path ShippedReferenceDirectory(const Environment& environment)
{
    if (auto found = kalmora::ShippedReferenceDirectory(environment.DataDirectory)) return *found;
    throw std::runtime_error("Die mitgelieferten Referenzdaten wurden nicht gefunden; bitte --reference angeben.");
}

// Here --ini names the settings file to create, made absolute. Without it the file is
// kDefaultSettingsFileName inside the new folder. An explicit --reference is used as given; only
// without one are the shipped lists required.
int Setup(const CommandLine& line, const Environment& environment, std::ostream& out)
{
    ExpectOptions(line, {"reference"}, 1);
    const std::filesystem::path directory = std::filesystem::absolute(PathFromUtf8(line.Words.front()));
    const std::filesystem::path settingsFile =
        line.IniFile ? std::filesystem::absolute(PathFromUtf8(*line.IniFile)) : directory / kDefaultSettingsFileName;
    const std::filesystem::path referenceDirectory = line.Options.contains("reference")
                                                         ? PathFromUtf8(line.Option("reference"))
                                                         : ShippedReferenceDirectory(environment);

    // Each path is listed under what happened to it. The status stays success even when rights
    // could not be set or files are open to others, because these cases are only reported.
    const SetupReport report = SetupInstallation(directory, settingsFile, referenceDirectory, environment.CurrentYear);
    for (const auto& path : report.Created)
        out << "angelegt:     " << Utf8Of(path) << '\n';
    for (const auto& path : report.Kept)
        out << "unverändert:  " << Utf8Of(path) << '\n';
    for (const auto& [path, reason] : report.RightsNotSet)
        out << "Rechte nicht gesetzt (" << reason << "): " << Utf8Of(path) << '\n';
    // An existing installation is not changed behind its owner's back: told what to tighten.
    for (const auto& path : report.OpenToOthers)
        out << "für alle Benutzer zugänglich (mit chmod o-rwx einschränken): " << Utf8Of(path) << '\n';
    return kExitSuccess;
}

// Loads the settings through a console interface built on err with MessageAnswer::No, so its
// messages never mix into the output on out.
Settings LoadedSettings(const CommandLine& line, std::ostream& err)
{
    SettingsFile file = SettingsFileFor(line);
    ConsoleUserInterface ui(err, MessageAnswer::No);
    Settings settings;
    LoadSettings(file, ui, settings);
    return settings;
}

// The settings of a command that works on the data: a relative or empty (unreadable) system data
// directory is refused before anything is read there, rather than taken relative to the current
// directory or the root.
Settings RunSettings(const CommandLine& line, std::ostream& err)
{
    Settings settings = LoadedSettings(line, err);
    RequireFullPath("SystemDataPath", settings.SystemDataPath);
    return settings;
}

// Both CSV options are required. The administration database must already exist, because this
// command replaces lists in it and does not create it.
int LoadReference(const CommandLine& line, std::ostream& out, std::ostream& err)
{
    ExpectOptions(line, {"hospitals", "departments"}, 0);
    const std::filesystem::path hospitals = PathFromUtf8(line.Option("hospitals"));
    const std::filesystem::path departments = PathFromUtf8(line.Option("departments"));
    const Installation installation(RunSettings(line, err));
    const auto admin = installation.AdminDatabase();
    if (!std::filesystem::is_regular_file(admin)) {
        throw std::runtime_error("Die Verwaltungsdatenbank " + admin.string() + " wurde nicht gefunden.");
    }
    // Replacing the reference tables must not meet an import or a save of base data half-way.
    const ExclusiveLock lock = installation.TakeLock();
    // The lock is held until `lock` is destroyed at return, which is after the load has finished.
    LoadReferenceData(admin, hospitals, departments);
    out << "Referenzdaten geladen: " << admin.string() << '\n';
    return kExitSuccess;
}

// Uses LoadedSettings rather than RunSettings, so settings whose SystemDataPath is relative or
// empty are still shown instead of refused.
int ShowSettings(const CommandLine& line, std::ostream& out, std::ostream& err)
{
    ExpectOptions(line, {}, 0);
    const Settings settings = LoadedSettings(line, err);
    out << "ImportDataPath=" << settings.ImportDataPath << '\n'
        << "ExportDataPath=" << settings.ExportDataPath << '\n'
        << "SystemDataPath=" << settings.SystemDataPath << '\n'
        << "PlausLevel=" << settings.PlausLevel.str() << '\n'
        << "Erhebungvon=" << settings.Erhebungvon.str() << '\n'
        << "Erhebungbis=" << settings.Erhebungbis.str() << '\n'
        << "MindestStd=" << settings.MindestStd.str() << '\n'
        << "MehrfachTISS=" << settings.MehrfachTISS.str() << '\n'
        << "ErsatzTISS=" << settings.ErsatzTISS.str() << '\n';
    return kExitSuccess;
}

// Progress goes to the error stream only when someone watches it there.
class ImportConsole : public ConsoleUserInterface {
public:
    ImportConsole(std::ostream& err, MessageAnswer answer, bool showProgress)
        : ConsoleUserInterface(err, answer), m_err(err), m_showProgress(showProgress)
    {}
    // Only panel 1 is echoed. '\r' returns to the start of the line and ESC[K clears the rest of
    // it, so each status overwrites the last one, and a shorter text leaves no tail of a longer
    // one.
    void SetStatusText(int panel, std::string_view text) override
    {
        if (!m_showProgress || panel != 1) return;
        m_err << '\r' << text << "\x1b[K" << std::flush;
        m_shown = true;
    }
    // Ends the overwritten status line, so that the result table starts on a line of its own.
    ~ImportConsole() override
    {
        if (m_shown) m_err << '\n';
    }

private:
    std::ostream& m_err;
    bool m_showProgress;
    bool m_shown = false;
};

// Replaces every '\r' with '\n' so the clipboard texts print as lines on a console. A "\r\n" pair
// becomes two line feeds.
std::string WithLineFeeds(std::string text)
{
    for (char& c : text) {
        if (c == '\r') c = '\n';
    }
    return text;
}

// Any number of files may be given, but at least one. Progress is shown only when standard error
// is a terminal, so a redirected error stream gets no '\r' updates.
int Import(const CommandLine& line, std::ostream& out, std::ostream& err)
{
    ExpectOptions(line, {"initialise", "protocol", "yes"}, std::nullopt);
    if (line.Words.empty()) throw UsageError("Es wurde keine Importdatei angegeben.");
    const Settings settings = RunSettings(line, err);
    const bool yes = line.Flags.contains("yes");
    const bool initialise = line.Flags.contains("initialise");
    // With --yes every question is answered Yes; without it the interface is built with
    // MessageAnswer::No.
    ImportConsole ui(err, yes ? MessageAnswer::Yes : MessageAnswer::No, platform::StandardErrorIsTerminal());

    const std::string protocolName =
        line.Options.contains("protocol") ? line.Option("protocol") : std::string(kDefaultProtocolFileName);
    const Installation installation(settings);
    // Any answer other than ImportStart::Go ends with kExitFailure before a single file is read.
    if (CheckImportStart(line.Words.size(), protocolName, initialise, installation, ui) != ImportStart::Go) {
        return kExitFailure;
    }

    std::vector<std::filesystem::path> files;
    for (const auto& word : line.Words)
        files.push_back(std::filesystem::absolute(PathFromUtf8(word)));
    ImportRun run;
    const bool completed =
        RunImport(run, files, protocolName, initialise, ImportEnvironment{installation, StrictChecks(settings), ui});
    // A run that did not complete prints no result table.
    if (!completed) return kExitFailure;
    out << WithLineFeeds(ResultClipboardText(run.ResultRows, run.CurrentFileIndex)) << '\n';
    // Stored files whose findings are in no protocol (only in the file kept beside it) are told apart
    // from a run that stored nothing.
    if (!run.ProtocolFailure.empty()) return run.FilesStored > 0 ? kExitProtocolNotWritten : kExitFailure;
    // A protocol failure was already handled above, so this only separates a run with any unstored
    // file from a clean one.
    return AnyFileNotStored(run) ? kExitNotStored : kExitSuccess;
}

// Returns `fallback` when the option is absent. Otherwise the whole text must be decimal digits
// that fit in 64 bits: from_chars accepts no sign for an unsigned type, "12x" fails the end check,
// and "99999999999999999999" fails as out of range.
std::uint64_t NumberOption(const CommandLine& line, const std::string& name, std::uint64_t fallback)
{
    if (!line.Options.contains(name)) return fallback;
    const std::string text = line.Option(name);
    std::uint64_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || error != std::errc() || end != text.data() + text.size()) {
        throw UsageError("--" + name + " erwartet eine ganze Zahl ohne Vorzeichen, nicht \"" + text + "\".");
    }
    return value;
}

int Generate(const CommandLine& line, std::ostream& out)
{
    ExpectOptions(line, {"hospital", "department", "stays", "seed", "year"}, 1);
    GeneratorOptions options;
    if (line.Options.contains("hospital")) options.Hospital = line.Option("hospital");
    if (line.Options.contains("department")) options.Department = line.Option("department");
    options.Stays = NumberOption(line, "stays", options.Stays);
    options.Seed = NumberOption(line, "seed", options.Seed);
    // Capped before the narrowing; the generator's own check then names the valid years.
    const std::uint64_t year = NumberOption(line, "year", static_cast<std::uint64_t>(options.Year));
    // The cap stops a huge value from wrapping to a small year. Converted directly, 4294967297
    // would become 1; capped first, it becomes 9999.
    options.Year = static_cast<int>(std::min<std::uint64_t>(year, 9999));
    try {
        ValidateGeneratorOptions(options);
    } catch (const std::invalid_argument& error) {
        throw UsageError(error.what());
    }
    // Only the folder is named, and the file's full path is whatever the generator returns, which
    // is printed.
    const GeneratedFile file = GenerateImportFile(std::filesystem::absolute(PathFromUtf8(line.Words.front())), options);
    out << Utf8Of(file.Path) << '\n';
    return kExitSuccess;
}

// A department as the user names it, "KANR/ABTEILUNG".
DepartmentKey NamedDepartment(const std::string& word)
{
    auto key = DepartmentKey::Parse(word);
    if (!key) throw UsageError("Eine Abteilung wird als KANR/ABTEILUNG angegeben, nicht \"" + word + "\".");
    return *key;
}

// A plain runtime failure, not a usage error: the call was understood but the department is
// missing or unclassifiable, so RunCli logs it.
class UnknownDepartment : public std::runtime_error {
public:
    explicit UnknownDepartment(const DepartmentKey& key)
        : std::runtime_error("Die Abteilung " + key.Text() +
                             " ist nicht angelegt oder hat keine einstufbaren Aufenthalte.")
    {}
};

// Takes the option's text, or the fallback from settings, and normalises it. A result that is
// blank after trimming is refused, and the message says whether the option or the settings held
// the bad date. The normalised display form then goes through ParseDisplayDate before it is
// stored.
std::string DateOption(const CommandLine& line, const std::string& name, std::string_view fallback)
{
    const std::string text = line.Options.contains(name) ? line.Option(name) : std::string(fallback);
    const std::string display = NormalizeDateInput(text, "2000");
    if (TrimBlanks(display).empty()) {
        const std::string source = line.Options.contains(name) ? "bei --" + name : "in den Einstellungen";
        throw UsageError("Ungültiges Datum \"" + text + "\" " + source + "; erwartet TT.MM.JJJJ oder JJJJMMTT.");
    }
    return ParseDisplayDate(display, 8);
}

// Only "J" or "N" are accepted, case-sensitively, so "j" is refused. An absent option returns the
// value from settings without checking it.
std::string FlagOption(const CommandLine& line, const std::string& name, std::string_view fallback)
{
    if (!line.Options.contains(name)) return std::string(fallback);
    const std::string value = line.Option(name);
    if (value != "J" && value != "N") throw UsageError("--" + name + " erwartet J oder N, nicht \"" + value + "\".");
    return value;
}

// Options override the loaded settings only in this local copy, which is never written back.
// Department names are parsed before the settings load, so a malformed name fails as usage before
// any file is read.
int Classify(const CommandLine& line, std::ostream& out, std::ostream& err)
{
    ExpectOptions(line, {"from", "to", "min-hours", "multiple-tiss", "replacement-tiss"}, std::nullopt);
    std::vector<DepartmentKey> named;
    for (const auto& word : line.Words)
        named.push_back(NamedDepartment(word));
    Settings settings = RunSettings(line, err);
    settings.Erhebungvon = DateOption(line, "from", settings.Erhebungvon.Trimmed());
    settings.Erhebungbis = DateOption(line, "to", settings.Erhebungbis.Trimmed());
    // NumberOption refuses signs and fractions, and the range 0 to 24 is checked after it. The
    // value is stored as text, so 6 becomes "6".
    if (line.Options.contains("min-hours")) {
        const std::uint64_t hours = NumberOption(line, "min-hours", 0);
        if (hours > 24) throw UsageError("--min-hours erwartet 0 bis 24.");
        settings.MindestStd = std::to_string(hours);
    }
    settings.MehrfachTISS = FlagOption(line, "multiple-tiss", settings.MehrfachTISS.str());
    settings.ErsatzTISS = FlagOption(line, "replacement-tiss", settings.ErsatzTISS.str());

    ConsoleUserInterface ui(err, MessageAnswer::No);
    // A department whose database cannot be read is named with its reason on standard error, and the
    // run ends with status 2: a script must not take the table for the whole of what it asked for.
    const Installation installation(settings);
    std::vector<DepartmentKey> unreadable;
    // Departments whose database could not be read come back in `unreadable`, separate from the
    // classifiable entries.
    const std::vector<DepartmentEntry> entries = ClassifiableDepartments(installation, ui, &unreadable);
    bool leftOut = false;
    std::vector<DepartmentEntry> selected;
    if (named.empty()) {
        // The notice appears only when nothing at all was found. Unreadable departments are
        // reported through leftOut and the exit status instead.
        if (entries.empty() && unreadable.empty()) ShowNotice(ui, Notice::NoDischargedPatients);
        selected = entries;
        leftOut = !unreadable.empty();
    } else {
        // A department named twice is classified once, because the keys are collected in a set.
        std::set<DepartmentKey> keys;
        for (const auto& key : named) {
            // A named but unreadable department does not stop the others; it only marks the run as
            // incomplete.
            if (std::find(unreadable.begin(), unreadable.end(), key) != unreadable.end()) {
                leftOut = true;
                continue;
            }
            const bool listed = std::any_of(entries.begin(), entries.end(),
                                            [&key](const DepartmentEntry& entry) { return entry.Unit.Key() == key; });
            // A name that is neither readable nor classifiable ends the whole call before anything
            // is classified.
            if (!listed) throw UnknownDepartment(key);
            keys.insert(key);
        }
        // In list order, as the dialog's selection is.
        for (const auto& entry : entries) {
            if (keys.contains(entry.Unit.Key())) selected.push_back(entry);
        }
    }
    const auto rows = ClassifyDepartments(selected, installation, ClassificationSettingsOf(settings), ui);
    out << WithLineFeeds(ClassificationClipboardText(rows, ClassificationSettingsOf(settings))) << '\n';
    // Success requires a row for every selected department and no unreadable one left out. If
    // three are selected and two rows come back, the status is failure even though the table of
    // two has been printed.
    return rows.size() == selected.size() && !leftOut ? kExitSuccess : kExitFailure;
}

// A DGKP in German form ("12,5") or with a decimal point ("12.5").
std::string GermanDecimal(std::string text)
{
    if (text.find(',') == std::string::npos) std::replace(text.begin(), text.end(), '.', ',');
    return text;
}

// Without options it only prints the department's list entry; with options it saves just the
// fields that were named.
int Department(const CommandLine& line, std::ostream& out, std::ostream& err)
{
    ExpectOptions(line, {"dgkp", "beds", "pre"}, 1);
    const DepartmentKey key = NamedDepartment(line.Words.front());
    const Installation installation(RunSettings(line, err));
    std::optional<DepartmentEntry> entry;
    {
        // A killed save of base data leaves a journal that a read-only connection cannot play back.
        Database admin = installation.OpenAdminForReading();
        // The braces end `admin`'s lifetime before SaveDepartmentBaseData opens the installation
        // again.
        entry = ReadDepartmentEntry(admin, FitToWidth(key.HospitalNumber, 4), FitToWidth(key.DepartmentCode, 8));
    }
    if (!entry) throw UnknownDepartment(key);
    if (line.Options.empty()) {
        out << entry->Text << '\n';
        return kExitSuccess;
    }

    // Only the named fields: the others are read and kept under the lock, so two calls at once
    // that set different fields both take effect.
    BaseDataInput input;
    if (line.Options.contains("dgkp")) input.DgkpText = GermanDecimal(line.Option("dgkp"));
    if (line.Options.contains("beds")) input.BedsText = line.Option("beds");
    if (line.Options.contains("pre")) {
        // "none" clears the pre-classification to an empty text; any other value is passed on
        // unchecked here.
        input.PreClassification = line.Option("pre") == "none" ? "" : line.Option("pre");
    }
    const BaseDataOutcome outcome = SaveDepartmentBaseData(installation, *entry, input);
    // A refused input is reported as usage with its text trimmed. A save that did not happen but
    // gave no error text is reported as an unknown department.
    if (outcome.ErrorText) throw UsageError(std::string(TrimBlanks(*outcome.ErrorText)));
    if (!outcome.Saved) throw UnknownDepartment(entry->Unit.Key());
    out << outcome.Entry.Text << '\n';
    return kExitSuccess;
}

int Departments(const CommandLine& line, std::ostream& out, std::ostream& err)
{
    ExpectOptions(line, {}, 0);
    const Installation installation(RunSettings(line, err));
    for (const auto& department : ReadDepartmentLines(installation))
        out << department.Text << '\n';
    return kExitSuccess;
}

// The department must appear among the report's department lines, matched by its key, and its stay
// lines are then printed one per line.
int Stays(const CommandLine& line, std::ostream& out, std::ostream& err)
{
    ExpectOptions(line, {}, 1);
    const DepartmentKey key = NamedDepartment(line.Words.front());
    const Installation installation(RunSettings(line, err));
    const auto departments = ReadDepartmentLines(installation);
    const auto found = std::find_if(departments.begin(), departments.end(),
                                    [&key](const DepartmentLine& department) { return department.Unit.Key() == key; });
    if (found == departments.end()) throw std::runtime_error("Die Abteilung " + key.Text() + " ist nicht angelegt.");
    for (const auto& stay : ReadStayLines(installation, found->Unit))
        out << stay << '\n';
    return kExitSuccess;
}

// The named departments of the report list in list order, each once; all of them when none is named.
std::vector<DepartmentLine> NamedDepartments(const Installation& installation, const std::vector<std::string>& words)
{
    std::set<DepartmentKey> keys;
    for (const auto& word : words)
        keys.insert(NamedDepartment(word));
    const auto departments = ReadDepartmentLines(installation);
    for (const auto& key : keys) {
        const bool listed =
            std::any_of(departments.begin(), departments.end(),
                        [&key](const DepartmentLine& department) { return department.Unit.Key() == key; });
        // Any named key missing from the list fails the whole call before a line is returned.
        if (!listed) throw std::runtime_error("Die Abteilung " + key.Text() + " ist nicht angelegt.");
    }
    std::vector<DepartmentLine> named;
    for (const auto& department : departments) {
        // Walking the report list rather than the keys keeps list order, and an empty key set
        // selects every department.
        if (keys.empty() || keys.contains(department.Unit.Key())) named.push_back(department);
    }
    return named;
}

// Names are parsed here first, so a malformed one is a usage error before the settings are read.
int Analyse(const CommandLine& line, std::ostream& out, std::ostream& err)
{
    ExpectOptions(line, {}, std::nullopt);
    for (const auto& word : line.Words)
        NamedDepartment(word);
    const Installation installation(RunSettings(line, err));
    const auto departments = NamedDepartments(installation, line.Words);
    ConsoleUserInterface ui(err, MessageAnswer::No);
    const auto analyses = AnalyseDepartments(installation, departments, ui);
    out << WithLineFeeds(AnalysisClipboardText(AnalysisRows(analyses))) << '\n';
    // Failure when fewer analyses came back than departments were asked for; the partial table has
    // still been printed.
    return analyses.size() == departments.size() ? kExitSuccess : kExitFailure;
}

int Export(const CommandLine& line, std::ostream& out, std::ostream& err)
{
    ExpectOptions(line, {"output"}, std::nullopt);
    for (const auto& word : line.Words)
        NamedDepartment(word);
    const Installation installation(RunSettings(line, err));
    const std::string fileName =
        line.Options.contains("output") ? line.Option("output") : std::string(kExportDatabaseFile);
    ConsoleUserInterface ui(err, MessageAnswer::No);
    // A refused file name ends with failure before ExportDepartments runs.
    if (!CheckExportFileName(fileName, ui)) return kExitFailure;
    ExportDepartments(installation, NamedDepartments(installation, line.Words), fileName, ui);
    // The success text is printed only once ExportDepartments has returned.
    out << TrimBlanks(kExportSuccessText) << '\n';
    return kExitSuccess;
}

// One line per file for the hospital IT: its path and "ok" or the first problem found.
int Check(const CommandLine& line, std::ostream& out, std::ostream& err)
{
    ExpectOptions(line, {}, 0);
    const Installation installation(RunSettings(line, err));
    bool allSound = true;
    // Every finding is printed, including those after the first problem, and one problem is enough
    // to make the status failure.
    for (const auto& finding : CheckInstallation(installation)) {
        out << finding.File.string() << ": " << (finding.Problem.empty() ? "ok" : finding.Problem) << '\n';
        allSound = allSound && finding.Problem.empty();
    }
    return allSound ? kExitSuccess : kExitFailure;
}

using CommandRun = int (*)(const CommandLine& line, const Environment& environment, std::ostream& out,
                           std::ostream& err);

// One command: its name, what follows the name on its usage line, the lines that describe it and
// what runs it. The overall help and each command's help are both made from this table, so that
// they cannot disagree; every entry is one usage line and indented description lines, a layout a
// script turns into the manual page.
struct CommandSpec {
    std::string_view Name;
    std::string_view Arguments;
    std::string_view Description;
    // Whether the global --ini means anything to it.
    bool TakesSettingsFile;
    // A plain function pointer, so that the table can be constexpr; the capture-less lambdas in
    // kCommands convert to it.
    CommandRun Run;
    // What the diagnostic log calls a failure of it.
    std::string_view Action;
};

// The order here is the order in the overall help. FindCommand searches the table from the start,
// so the first entry with a given name wins. Generate is the only entry without a settings file:
// its usage omits --ini and LogDirectoryOf gives it no log.
constexpr CommandSpec kCommands[] = {
    {"setup", "VERZEICHNIS [--reference VERZEICHNIS]",
     "Legt system, import, export, die Einstellungsdatei, die Verwaltungsdatenbank\n"
     "und die Vorlage an. Vorhandene Dateien bleiben unverändert.",
     true,
     [](const CommandLine& line, const Environment& environment, std::ostream& out, std::ostream&) {
         return Setup(line, environment, out);
     },
     kActionSetup},
    {"load-reference", "--hospitals DATEI.csv --departments DATEI.csv",
     "Ersetzt die Krankenhaus- und Abteilungsbezeichnungen der Verwaltungsdatenbank.", true,
     [](const CommandLine& line, const Environment&, std::ostream& out, std::ostream& err) {
         return LoadReference(line, out, err);
     },
     kActionLoadReference},
    {"settings", "", "Zeigt die geladenen Einstellungen.", true,
     [](const CommandLine& line, const Environment&, std::ostream& out, std::ostream& err) {
         return ShowSettings(line, out, err);
     },
     kActionSettings},
    {"import", "[--initialise] [--protocol NAME] [--yes] DATEI...",
     "Importiert die Dateien mit einem Protokoll NAME (Vorgabe protocol.dat) im\n"
     "Exportverzeichnis und gibt die Ergebnistabelle aus. --initialise löscht vorher\n"
     "die gespeicherten Daten der Abteilungen; dies und das Überschreiben eines\n"
     "bestehenden Protokolls verlangen --yes. Rückgabewert 3: der Import ist\n"
     "durchgelaufen, aber eine Datei konnte nicht gespeichert werden\n"
     "(\"schwerwiegende Dateninkonsistenz\"; der Grund steht im Protokoll).\n"
     "Rückgabewert 4: Dateien wurden gespeichert, aber das Protokoll konnte nicht\n"
     "geschrieben werden; sein Inhalt steht in der Datei, die die Meldung nennt.",
     true,
     [](const CommandLine& line, const Environment&, std::ostream& out, std::ostream& err) {
         return Import(line, out, err);
     },
     kActionImport},
    {"generate", "VERZEICHNIS [--hospital K001] [--department 125101] [--stays N] [--seed S] [--year JJJJ]",
     "Schreibt eine Importdatei mit N erfundenen Aufenthalten (Vorgabe 100, davon etwa\n"
     "2 % fehlerhaft, Aufnahmen im Jahr JJJJ, Vorgabe 2024) zum Testen in das Verzeichnis\n"
     "und gibt ihren Pfad aus. Dieselbe Zahl S (Vorgabe 1) ergibt auf jedem Rechner\n"
     "dieselbe Datei.",
     false,
     [](const CommandLine& line, const Environment&, std::ostream& out, std::ostream&) { return Generate(line, out); },
     kActionGenerate},
    {"classify",
     "[--from DATUM] [--to DATUM] [--min-hours N] [--multiple-tiss J|N] [--replacement-tiss J|N] "
     "[KANR/ABTEILUNG...]",
     "Stuft die genannten Abteilungen ein (ohne Angabe alle einstufbaren) und gibt die\n"
     "Ergebnistabelle aus. Zeitraum (TT.MM.JJJJ oder JJJJMMTT), Mindeststunden und die\n"
     "TISS-Optionen gelten nur für diesen Aufruf; Vorgabe sind die Einstellungen.",
     true,
     [](const CommandLine& line, const Environment&, std::ostream& out, std::ostream& err) {
         return Classify(line, out, err);
     },
     kActionClassification},
    {"department", "KANR/ABTEILUNG [--dgkp X] [--beds N] [--pre E0|E1|E2|E3|none]",
     "Setzt DGKP, systemisierte Betten und Voreinstufung der Abteilung und gibt ihren\n"
     "Listeneintrag aus.",
     true,
     [](const CommandLine& line, const Environment&, std::ostream& out, std::ostream& err) {
         return Department(line, out, err);
     },
     kActionBaseData},
    {"departments", "", "Gibt die Abteilungszeilen des Intensivberichts aus, eine je Zeile.", true,
     [](const CommandLine& line, const Environment&, std::ostream& out, std::ostream& err) {
         return Departments(line, out, err);
     },
     kActionReports},
    {"stays", "KANR/ABTEILUNG", "Gibt die Aufenthaltszeilen der Abteilung aus, eine je Zeile.", true,
     [](const CommandLine& line, const Environment&, std::ostream& out, std::ostream& err) {
         return Stays(line, out, err);
     },
     kActionReports},
    {"analyse", "[KANR/ABTEILUNG...]",
     "Gibt die INT-Patienten je Entlassungsmonat der genannten Abteilungen (ohne Angabe\n"
     "aller) tabulatorgetrennt aus, wie \"Kopieren\" der Abteilungsanalyse sie kopiert.",
     true,
     [](const CommandLine& line, const Environment&, std::ostream& out, std::ostream& err) {
         return Analyse(line, out, err);
     },
     kActionAnalysis},
    {"export", "[--output NAME] [KANR/ABTEILUNG...]",
     "Schreibt die genannten Abteilungen (ohne Angabe alle) in die Gesamtdatenbank NAME\n"
     "(Vorgabe gesamt.mdb) im Exportverzeichnis; eine bestehende Datei wird ersetzt.",
     true,
     [](const CommandLine& line, const Environment&, std::ostream& out, std::ostream& err) {
         return Export(line, out, err);
     },
     kActionExport},
    {"check", "",
     "Prüft die Verwaltungsdatenbank und die Datenbank jeder angelegten Abteilung und\n"
     "gibt je Datei eine Zeile aus: \"ok\" oder den ersten gefundenen Fehler.\n"
     "Rückgabewert 0, wenn alle Dateien in Ordnung sind, sonst 2.",
     true,
     [](const CommandLine& line, const Environment&, std::ostream& out, std::ostream& err) {
         return Check(line, out, err);
     },
     kActionCheck},
};

struct OptionSpec {
    std::string_view Usage;
    std::string_view Description;
};

// These appear only in the overall help; a single command's help shows only --ini, and only when
// TakesSettingsFile is set.
constexpr OptionSpec kGlobalOptions[] = {
    {"--ini DATEI", "Einstellungsdatei (Vorgabe: Kalmora11_0.ini im Programmverzeichnis\n"
                    "oder im Konfigurationsverzeichnis des Benutzers); steht vor dem Befehl."},
    {"-h, --help", "Zeigt diese Hilfe, nach einem Befehl nur die Hilfe zu diesem Befehl."},
    {"--version", "Zeigt die Version und das Service Pack des Programms."},
};

// Prints each '\n'-separated line indented by six blanks. A trailing '\n' adds no empty line
// because the loop stops on an empty view, so "a\nb" and "a\nb\n" both give two indented lines.
void WriteDescription(std::ostream& out, std::string_view description)
{
    while (!description.empty()) {
        const auto end = std::min(description.find('\n'), description.size());
        out << "      " << description.substr(0, end) << '\n';
        // min keeps remove_prefix within the view when the last line has no line feed.
        description.remove_prefix(std::min(end + 1, description.size()));
    }
}

std::string CommandUsageLine(const CommandSpec& command)
{
    std::string text(command.Name);
    // Empty Arguments give just the name, with no trailing blank.
    if (!command.Arguments.empty()) text += ' ' + std::string(command.Arguments);
    return text;
}

std::string Usage()
{
    std::ostringstream out;
    out << "Aufruf: kalmora-cli [--ini DATEI] BEFEHL ...\n\nBefehle:\n";
    for (const auto& command : kCommands) {
        out << "  " << CommandUsageLine(command) << '\n';
        WriteDescription(out, command.Description);
    }
    out << "\nOptionen:\n";
    for (const auto& option : kGlobalOptions) {
        out << "  " << option.Usage << '\n';
        WriteDescription(out, option.Description);
    }
    return out.str();
}

std::string CommandUsage(const CommandSpec& command)
{
    std::ostringstream out;
    out << "Aufruf: kalmora-cli " << (command.TakesSettingsFile ? "[--ini DATEI] " : "") << CommandUsageLine(command)
        << '\n';
    WriteDescription(out, command.Description);
    return out.str();
}

// The screen of the boundary: a failure printed on the error stream after `prefix`, as the batch tool
// has always printed it.
class BoundaryConsole : public ConsoleUserInterface {
public:
    BoundaryConsole(std::ostream& err, std::string_view prefix)
        : ConsoleUserInterface(err, MessageAnswer::No), m_err(err), m_prefix(prefix)
    {}
    // Only the text is printed; the title, icon and buttons are ignored. The answer is always Ok,
    // so nothing waits for input.
    MessageAnswer ShowMessage(std::string_view text, std::string_view, MessageIcon, MessageButtons) override
    {
        m_err << m_prefix << text << '\n';
        return MessageAnswer::Ok;
    }

private:
    std::ostream& m_err;
    // A view only: the prefix must outlive the console, and RunCli passes string literals.
    std::string_view m_prefix;
};

// Where a failed command logs: the installation it worked on, found again from its arguments and its
// settings file, read quietly. A command without one (generate), a set-up that failed before making
// its system folder, and settings that cannot be read give none: the failure is only printed.
std::filesystem::path LogDirectoryOf(const CommandLine& line, const CommandSpec* command) noexcept
{
    try {
        if (command == nullptr) return {};
        if (command->Name == "setup") {
            // With a wrong word count, setup has no single folder whose log directory could be
            // used.
            if (line.Words.size() != 1) return {};
            return SetupLogDirectory(std::filesystem::absolute(PathFromUtf8(line.Words.front())));
        }
        if (!command->TakesSettingsFile) return {};
        // The settings are read again with their messages sent to a stream nobody reads, so err
        // does not get the same complaints twice.
        std::ostringstream unseen;
        return Installation(LoadedSettings(line, unseen)).LogDirectory();
    } catch (...) {
        return {};
    }
}

const CommandSpec& FindCommand(const std::string& name)
{
    // An empty name means no free word was given, for example a call with only --ini and its file.
    if (name.empty()) throw UsageError("Es wurde kein Befehl angegeben.");
    for (const auto& command : kCommands) {
        if (command.Name == name) return command;
    }
    throw UsageError("Unbekannter Befehl: " + name);
}

}  // namespace

int RunCli(const std::vector<std::string>& arguments, const Environment& environment, std::ostream& out,
           std::ostream& err)
{
    // A failure of the command is logged (see ReportFailure); a call that is not understood only gets
    // the usage, since nothing was attempted.
    CommandLine line;
    // Set only after the lookup succeeds, so a failure before that logs with no command and an
    // empty action.
    const CommandSpec* command = nullptr;
    try {
        line = Parse(arguments);
        switch (line.Asked) {
        case Request::Version:
            out << "kalmora-cli " << kVersionNumber << '\n' << kServicePack << " (" << kFullVersion << ")\n";
            return kExitSuccess;
        case Request::Help:
            // Help for an unknown command name is itself a usage error, answered below with the
            // full usage.
            out << (line.Command.empty() ? Usage() : CommandUsage(FindCommand(line.Command)));
            return kExitSuccess;
        case Request::Run:
            break;
        }
        command = &FindCommand(line.Command);
        return command->Run(line, environment, out, err);
    } catch (const UsageError& error) {
        // UsageError derives from std::runtime_error, so it must be caught before the generic
        // handler. The full usage follows the message on err, even when only one command was
        // misused.
        err << "kalmora-cli: " << error.what() << "\n\n" << Usage();
        return kExitUsage;
    } catch (const ReferenceDataError& error) {
        // Each problem in the reference data gets its own indented line under the heading.
        std::string text = "Die Referenzdaten sind fehlerhaft; es wurde nichts geändert.";
        for (const auto& problem : error.Problems())
            text += "\n  " + problem.Describe();
        BoundaryConsole console(err, "kalmora-cli: ");
        // The log place is looked up only after the failure, from the already parsed line and the
        // command found so far.
        ReportFailure(console, LogDirectoryOf(line, command), command != nullptr ? command->Action : "", text);
        return kExitFailure;
    } catch (const std::exception& error) {
        BoundaryConsole console(err, "kalmora-cli: Fehler: ");
        // GermanReason supplies the text of any other standard exception, UnknownDepartment
        // included, which is printed after "Fehler:" and logged under the command's action.
        ReportFailure(console, LogDirectoryOf(line, command), command != nullptr ? command->Action : "",
                      GermanReason(error));
        return kExitFailure;
    }
}

}  // namespace kalmora::cli
