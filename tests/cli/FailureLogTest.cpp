// A failed command prints what it always printed, and leaves a line in the installation's log.
#include "cli/CliCommands.h"

#include "foundation/Platform.h"
#include "storage/FileSafety.h"
#include "support/CliRunner.h"
#include "support/Files.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <optional>
#include <regex>
#include <string>
#include <vector>

namespace kalmora {
namespace {

namespace fs = std::filesystem;

// Every failure message starts with this prefix; the test cuts it off to get the reason that the
// log line must repeat word for word.
constexpr std::string_view kPrinted = "kalmora-cli: Fehler: ";

// The last line of the log with its time replaced by "TIME".
std::string LastLogLine(const fs::path& log)
{
    // Dropping one trailing newline makes rfind find the separator before the last line rather
    // than the newline that ends it.
    std::string text = test::ReadText(log);
    if (text.ends_with('\n')) text.pop_back();
    // With no newline at all, rfind gives npos, npos + 1 wraps to 0, and the whole text is taken
    // as the line.
    const std::string line = text.substr(text.rfind('\n') + 1);
    // The pattern is anchored at the line start and matches only a "YYYY-MM-DD HH:MM:SS;" stamp; a
    // line without one comes back unchanged, so the comparison below then fails and shows it.
    return std::regex_replace(line, std::regex(R"(^\d{4}-\d\d-\d\d \d\d:\d\d:\d\d;)"), "TIME;");
}

TEST(CliFailureLogTest, AFailedCommandIsPrintedAsBeforeAndLoggedWithTimeUserActionAndReason)
{
    // Paths of one installation made by `setup` inside the case's temporary folder.
    struct Installed {
        fs::path Root;
        std::string Ini() const { return (Root / "Kalmora11_0.ini").string(); }
        fs::path System() const { return Root / "system"; }
    };
    // Arrange runs after the installation exists and before the failing command, so it can remove,
    // add or lock things the command will meet.
    struct Case {
        const char* Name;
        // Prepares the installation and returns the command line; may hold the lock in `held`.
        std::function<std::vector<std::string>(const Installed&, std::optional<ExclusiveLock>& held)> Arrange;
        std::string Action;   // empty: nothing may be logged
        std::string Printed;  // found in what the tool printed after "kalmora-cli: Fehler: "
    };
    const Case cases[] = {
        {"export to a missing export directory",
         [](const Installed& inst, std::optional<ExclusiveLock>&) {
             fs::remove_all(inst.Root / "export");
             return std::vector<std::string>{"--ini", inst.Ini(), "export"};
         },
         "Export", "existiert nicht. Bitte in den Optionen ein Exportverzeichnis wählen."},
        {"reference data while another run holds the data",
         [](const Installed& inst, std::optional<ExclusiveLock>& held) {
             test::WriteText(inst.Root / "h.csv", "KANR;BEZEICHNUNG\nK009;Haus Neun\n");
             test::WriteText(inst.Root / "d.csv", "ABTEILUNG;BEZEICHNUNG\n129901;Station\n");
             // Holding the lock file in the system folder makes load-reference find another run at
             // work; `held` lives until the end of the loop body, so the lock is still held while
             // the command runs.
             held.emplace(inst.System() / "kalmora.lock");
             return std::vector<std::string>{"--ini",
                                             inst.Ini(),
                                             "load-reference",
                                             "--hospitals",
                                             (inst.Root / "h.csv").string(),
                                             "--departments",
                                             (inst.Root / "d.csv").string()};
         },
         "Referenzdaten laden", "Ein anderer Import oder Export arbeitet gerade"},
        {"classification of a department that is not there",
         [](const Installed& inst, std::optional<ExclusiveLock>&) {
             // No reference data has been loaded into the fresh installation, so this department
             // is unknown.
             return std::vector<std::string>{"--ini", inst.Ini(), "classify", "K009/129901"};
         },
         "Einstufung", "ist nicht angelegt oder hat keine einstufbaren Aufenthalte."},
        // No system folder: no installation to log into.
        {"set-up below a file",
         [](const Installed& inst, std::optional<ExclusiveLock>&) {
             // "datei" is a plain file, so no folder can be made below it and setup fails before
             // any system folder, and so any log, exists.
             test::WriteText(inst.Root / "datei", "");
             return std::vector<std::string>{"setup", (inst.Root / "datei" / "neu").string()};
         },
         "", "datei"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        test::TempDir dir;
        const Installed inst{dir / "inst"};
        // Every case starts from its own fresh installation, which must set up with status 0,
        // using the same bin folder and value as the failing run.
        ASSERT_EQ(test::RunCliInProcess({"setup", inst.Root.string()}, dir / "bin", 2031).Status, 0);
        // Declared inside the loop, so any lock taken by Arrange is released at the end of each
        // case.
        std::optional<ExclusiveLock> held;
        const auto arguments = c.Arrange(inst, held);

        const test::CliOutcome outcome = test::RunCliInProcess(arguments, dir / "bin", 2031);

        EXPECT_EQ(outcome.Status, cli::kExitFailure);
        ASSERT_TRUE(outcome.Err.starts_with(kPrinted)) << outcome.Err;
        EXPECT_NE(outcome.Err.find(c.Printed), std::string::npos) << outcome.Err;
        // The reason is the message without the prefix and without its last character, the final
        // newline: the prefix has 21 characters, so "kalmora-cli: Fehler: Boom\n" (26 characters)
        // gives substr(21, 4) = "Boom".
        const std::string reason = outcome.Err.substr(kPrinted.size(), outcome.Err.size() - kPrinted.size() - 1);
        if (c.Action.empty()) {
            // The whole temporary folder is searched, so a log written next to the binary or below
            // the failed target also counts.
            for (const auto& entry : fs::recursive_directory_iterator(dir.Path()))
                EXPECT_NE(entry.path().filename(), "kalmora.log") << entry.path();
        } else {
            // A logged failure is one semicolon-separated line: time, the platform's user name,
            // the action and the reason exactly as printed.
            EXPECT_EQ(LastLogLine(inst.System() / "kalmora.log"),
                      "TIME;" + platform::UserName() + ";" + c.Action + ";" + reason);
        }
    }
}

}  // namespace
}  // namespace kalmora
