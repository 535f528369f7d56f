// What the user reads of a failure: German, with the file it concerns, and a held lock as a notice.
#include "foundation/FailureText.h"

#include "foundation/Messages.h"
#include "foundation/Platform.h"
#include "support/Files.h"
#include "support/TempDir.h"
#include "testsupport/ScriptedUserInterface.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <new>
#include <regex>
#include <string>

namespace kalmora {
namespace {

// Each failure is stored as an exception_ptr and rethrown, then caught as std::exception, so
// GermanReason always receives a base-class reference. The cases show the pattern: a
// filesystem_error puts "Datei" and its path before the reason, with a second path in parentheses;
// a bare system_error gives only the reason; an error number with no wording gives "Systemfehler"
// and the number; a runtime_error keeps its own text.
TEST(FailureTextTest, ReasonsAreGerman)
{
    namespace fs = std::filesystem;
    // Turns a std::errc into a std::error_code in the generic category, the form both
    // filesystem_error and system_error take.
    const auto code = [](std::errc value) { return std::make_error_code(value); };
    struct Case {
        const char* Name;
        std::exception_ptr Failure;
        std::string Expected;
    };
    // Error code 4242 is used because it has no wording of its own, which exercises the numbered
    // fallback.
    const Case cases[] = {
        {"disk full",
         std::make_exception_ptr(fs::filesystem_error("write", "/daten/x.mdb", code(std::errc::no_space_on_device))),
         "Datei /daten/x.mdb: kein Speicherplatz mehr auf dem Datenträger"},
        {"rename refused",
         std::make_exception_ptr(fs::filesystem_error("rename", "/a/.tmp", "/a/b", code(std::errc::permission_denied))),
         "Datei /a/.tmp (/a/b): Zugriff verweigert"},
        {"system error", std::make_exception_ptr(std::system_error(code(std::errc::read_only_file_system))),
         "der Datenträger ist schreibgeschützt"},
        {"unknown cause", std::make_exception_ptr(std::system_error(std::error_code(4242, std::generic_category()))),
         "Systemfehler 4242"},
        {"own text", std::make_exception_ptr(std::runtime_error("Die Importdatei x kann nicht gelesen werden.")),
         "Die Importdatei x kann nicht gelesen werden."},
        {"memory", std::make_exception_ptr(std::bad_alloc()), "nicht genug Arbeitsspeicher"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        try {
            // Rethrowing is the only way to reach the exception an exception_ptr holds; none of
            // these cases fall outside std::exception.
            std::rethrow_exception(c.Failure);
        } catch (const std::exception& failure) {
            EXPECT_EQ(GermanReason(failure), c.Expected);
        }
    }
}

TEST(FailureTextTest, AHeldLockIsANoticeAnythingElseTheErrorBox)
{
    ScriptedUserInterface ui;
    // The lead " Export nicht möglich: " is passed but is absent from the expected text: a
    // NoticeError shows only its own text, with a leading blank.
    ShowFailure(ui, NoticeError("Ein anderer Import arbeitet gerade mit den Daten."), " Export nicht möglich: ");
    // An ordinary failure keeps the lead and appends the German reason, and it goes into the box
    // with the error title.
    ShowFailure(ui,
                std::filesystem::filesystem_error("write", "/e/gesamt.mdb", std::make_error_code(std::errc::io_error)),
                " Export nicht möglich: ");
    // ASSERT rather than EXPECT, so that a wrong count stops the test before Messages()[1] is
    // read.
    ASSERT_EQ(ui.Messages().size(), 2u);
    EXPECT_EQ(ui.Messages()[0].Title, kNoticeTitle);
    EXPECT_EQ(ui.Messages()[0].Text, " Ein anderer Import arbeitet gerade mit den Daten.");
    EXPECT_EQ(ui.Messages()[1].Title, kErrorTitle);
    EXPECT_EQ(ui.Messages()[1].Text,
              " Export nicht möglich: Datei /e/gesamt.mdb: Ein-/Ausgabefehler beim Zugriff auf den Datenträger");
}

// A reported failure looks exactly as one only shown, and its log line holds the time, the user, the
// action and the text shown. Without a known installation (an empty log directory) it is only shown.
TEST(FailureTextTest, AReportedFailureIsShownAsBeforeAndLoggedAsShown)
{
    namespace fs = std::filesystem;
    using Show = std::function<void(UserInterface&)>;
    using Report = std::function<void(UserInterface&, const fs::path&)>;
    // Both failures are captured by reference in the case lambdas, so they must outlive the cases
    // array.
    const NoticeError locked("Ein anderer Import arbeitet gerade mit den Daten.");
    const fs::filesystem_error broken("write", "/e/gesamt.mdb", std::make_error_code(std::errc::io_error));
    struct Case {
        const char* Name;
        Show Shown;
        Report Reported;
        std::string Logged;  // after the time and the user
    };
    const Case cases[] = {
        {"notice", [&](UserInterface& ui) { ShowFailure(ui, locked, " Export nicht möglich: "); },
         [&](UserInterface& ui, const fs::path& log) {
             // The logged text differs from the shown one only in losing the leading blank.
             ReportFailure(ui, log, kActionExport, locked, " Export nicht möglich: ");
         },
         "Export;Ein anderer Import arbeitet gerade mit den Daten."},
        {"error with a lead", [&](UserInterface& ui) { ShowFailure(ui, broken, " Export nicht möglich: "); },
         [&](UserInterface& ui, const fs::path& log) {
             ReportFailure(ui, log, kActionExport, broken, " Export nicht möglich: ");
         },
         "Export;Export nicht möglich: Datei /e/gesamt.mdb: Ein-/Ausgabefehler beim Zugriff auf den Datenträger"},
        {"composed error",
         [](UserInterface& ui) { ShowGeneralError(ui, " Die Datenbank x kann nicht gelöscht werden"); },
         [](UserInterface& ui, const fs::path& log) {
             // ReportFailure also accepts a plain composed text, without an exception; the
             // expected result is what ShowGeneralError would show, logged under the action's
             // name.
             ReportFailure(ui, log, kActionRemoveReports, " Die Datenbank x kann nicht gelöscht werden");
         },
         "Intensivberichte entfernen;Die Datenbank x kann nicht gelöscht werden"},
        {"own box over two lines",
         [](UserInterface& ui) {
             ui.ShowMessage(" Nicht gefunden. Gesucht:\n/a", kNoticeTitle, MessageIcon::Exclamation,
                            MessageButtons::Ok);
         },
         [](UserInterface& ui, const fs::path& log) {
             // In the log the leading blank is dropped and the line break becomes a blank, so the
             // entry stays on one line: " Nicht gefunden. Gesucht:\n/a" is logged as "Nicht
             // gefunden. Gesucht: /a".
             ReportFailure(ui, log, kActionHandbook, " Nicht gefunden. Gesucht:\n/a", kNoticeTitle,
                           MessageIcon::Exclamation);
         },
         "Handbuch;Nicht gefunden. Gesucht: /a"},
    };
    // Matches a timestamp such as "2024-01-31 12:00:00;", so the comparison does not depend on the
    // clock.
    const std::regex time(R"(\d{4}-\d\d-\d\d \d\d:\d\d:\d\d;)");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        // A fresh directory per case, so the log holds only this case's line.
        test::TempDir dir;
        ScriptedUserInterface shown;
        ScriptedUserInterface reported;
        ScriptedUserInterface unlogged;
        c.Shown(shown);
        c.Reported(reported, dir.Path());
        // An empty path stands for an unknown installation: the box must still appear, but nothing
        // is logged.
        c.Reported(unlogged, fs::path());
        // The reported and the unlogged runs must each raise exactly the box that ShowFailure or
        // ShowGeneralError alone raises.
        for (const auto* ui : {&reported, &unlogged}) {
            ASSERT_EQ(ui->Messages().size(), 1u);
            EXPECT_EQ(ui->Messages()[0].Text, shown.Messages()[0].Text);
            EXPECT_EQ(ui->Messages()[0].Title, shown.Messages()[0].Title);
            EXPECT_EQ(ui->Messages()[0].Icon, shown.Messages()[0].Icon);
        }
        const std::string log = test::ReadText(dir / "kalmora.log");
        // Exactly one newline-terminated line is expected, so the run with the empty path added
        // nothing to this log.
        EXPECT_EQ(std::regex_replace(log, time, "TIME;"), "TIME;" + platform::UserName() + ";" + c.Logged + "\n");
    }
}

}  // namespace
}  // namespace kalmora
