/*
 * Turns a failure into German text for the user and the diagnostic log, and shows it. An error
 * code becomes a cause through the kCauses table, or its number. An exception becomes its file and
 * that cause, or its own text. ShowFailure picks a notice box or the error box, and each
 * ReportFailure overload first appends the trimmed text to the log in the given directory, then
 * shows it.
 */
#include "foundation/FailureText.h"

#include "foundation/DiagnosticLog.h"
#include "foundation/FixedText.h"
#include "foundation/Messages.h"
#include "foundation/UserInterface.h"

#include <array>
#include <filesystem>
#include <new>
#include <utility>

namespace kalmora {

namespace {

// Searched front to back and the first match wins; two causes share the in-use text, so a cause
// may appear more than once.
constexpr std::array kCauses{
    std::pair{std::errc::no_space_on_device, "kein Speicherplatz mehr auf dem Datenträger"},
    std::pair{std::errc::permission_denied, "Zugriff verweigert"},
    std::pair{std::errc::operation_not_permitted, "Vorgang nicht erlaubt"},
    std::pair{std::errc::read_only_file_system, "der Datenträger ist schreibgeschützt"},
    std::pair{std::errc::no_such_file_or_directory, "Datei oder Verzeichnis nicht vorhanden"},
    std::pair{std::errc::file_exists, "die Datei besteht bereits"},
    std::pair{std::errc::is_a_directory, "unter diesem Namen besteht ein Verzeichnis"},
    std::pair{std::errc::invalid_argument, "unter diesem Namen besteht keine gewöhnliche Datei"},
    std::pair{std::errc::not_a_directory, "ein Teil des Pfads ist kein Verzeichnis"},
    std::pair{std::errc::directory_not_empty, "das Verzeichnis ist nicht leer"},
    std::pair{std::errc::io_error, "Ein-/Ausgabefehler beim Zugriff auf den Datenträger"},
    std::pair{std::errc::filename_too_long, "der Dateiname ist zu lang"},
    std::pair{std::errc::too_many_symbolic_link_levels, "unter diesem Namen besteht eine symbolische Verknüpfung"},
    std::pair{std::errc::too_many_files_open, "zu viele offene Dateien"},
    std::pair{std::errc::device_or_resource_busy, "die Datei ist in Gebrauch"},
    std::pair{std::errc::resource_unavailable_try_again, "die Datei ist in Gebrauch"},
    std::pair{std::errc::cross_device_link, "Quelle und Ziel liegen auf verschiedenen Datenträgern"},
    std::pair{std::errc::file_too_large, "die Datei ist zu groß"},
    std::pair{std::errc::not_supported, "vom Dateisystem nicht unterstützt"},
    std::pair{std::errc::timed_out, "Zeitüberschreitung"},
    std::pair{std::errc::not_enough_memory, "nicht genug Arbeitsspeicher"},
};

}  // namespace

std::string GermanErrorText(const std::error_code& code)
{
    for (const auto& [cause, text] : kCauses) {
        // Comparing with an errc compares with its generic condition, so a platform code that maps
        // to that condition matches too.
        if (code == cause) return text;
    }
    // Causes not in the table give their raw value, for example "Systemfehler 42".
    return "Systemfehler " + std::to_string(code.value());
}

std::string FolderNotSyncedText(const std::error_code& code)
{
    return "Das Verzeichnis konnte nicht gesichert werden: " + GermanErrorText(code);
}

std::string GermanReason(const std::exception& failure)
{
    // Tested before std::system_error because a filesystem_error is also one; the other order
    // would drop the file names.
    if (const auto* fileError = dynamic_cast<const std::filesystem::filesystem_error*>(&failure)) {
        std::string reason = "Datei " + fileError->path1().string();
        if (!fileError->path2().empty()) reason += " (" + fileError->path2().string() + ")";
        return reason + ": " + GermanErrorText(fileError->code());
    }
    if (const auto* systemError = dynamic_cast<const std::system_error*>(&failure)) {
        return GermanErrorText(systemError->code());
    }
    // A bad_alloc's own what() is not German, so it gets a fixed text.
    if (dynamic_cast<const std::bad_alloc*>(&failure) != nullptr) return "nicht genug Arbeitsspeicher";
    return failure.what();
}

namespace {

bool IsNotice(const std::exception& failure)
{
    return dynamic_cast<const NoticeError*>(&failure) != nullptr;
}

// The text ShowFailure shows.
std::string FailureText(const std::exception& failure, std::string_view lead)
{
    // A notice keeps only its own text and ignores `lead`; the leading blank is trimmed away again
    // before the text is logged.
    if (IsNotice(failure)) return std::string(" ") + failure.what();
    return std::string(lead) + GermanReason(failure);
}

}  // namespace

void ShowFailure(UserInterface& ui, const std::exception& failure, std::string_view lead)
{
    if (IsNotice(failure)) {
        ui.ShowMessage(FailureText(failure, lead), kNoticeTitle, MessageIcon::Exclamation, MessageButtons::Ok);
        return;
    }
    ShowGeneralError(ui, FailureText(failure, lead));
}

// The trimmed text is logged; the box shows the same text untrimmed.
void ReportFailure(UserInterface& ui, const std::filesystem::path& logDirectory, std::string_view action,
                   const std::exception& failure, std::string_view lead)
{
    // Logged before it is shown: the box waits for the user, the log has the moment it failed.
    WriteDiagnostic(logDirectory, action, TrimBlanks(FailureText(failure, lead)));
    ShowFailure(ui, failure, lead);
}

void ReportFailure(UserInterface& ui, const std::filesystem::path& logDirectory, std::string_view action,
                   std::string_view errorText)
{
    WriteDiagnostic(logDirectory, action, TrimBlanks(errorText));
    ShowGeneralError(ui, errorText);
}

void ReportFailure(UserInterface& ui, const std::filesystem::path& logDirectory, std::string_view action,
                   std::string_view text, std::string_view title, MessageIcon icon)
{
    WriteDiagnostic(logDirectory, action, TrimBlanks(text));
    ui.ShowMessage(text, title, icon, MessageButtons::Ok);
}

}  // namespace kalmora
