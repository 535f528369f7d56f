#pragma once

#include "foundation/UserInterface.h"

#include <exception>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <string_view>
#include <system_error>

namespace kalmora {

// A failure that is a notice rather than an error: the work cannot be done now (another run holds
// the data) and can be tried again later.
class NoticeError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A system error in German, for the causes a user or the hospital IT can act on; any other by its
// number.
std::string GermanErrorText(const std::error_code& code);

// A folder whose entries could not be made durable after a file was put in place there: the file is
// in place, and this is told beside the success.
std::string FolderNotSyncedText(const std::error_code& code);

// The reason of a failure as the user reads it, in German: the program's own texts as they stand, a
// file system error as its file and a German cause.
std::string GermanReason(const std::exception& failure);

// Shows a failure as the user sees it: a NoticeError as a notice with its own text, anything else as
// the error box, `lead` followed by the German reason.
void ShowFailure(UserInterface& ui, const std::exception& failure, std::string_view lead);

// What the user was doing when something failed, as the diagnostic log names it: the same short
// German names in the windows and in the batch tool.
inline constexpr std::string_view kActionImport = "Import";
inline constexpr std::string_view kActionExport = "Export";
inline constexpr std::string_view kActionRemoveReports = "Intensivberichte entfernen";
inline constexpr std::string_view kActionBaseData = "Basisdaten";
inline constexpr std::string_view kActionOptions = "Optionen";
inline constexpr std::string_view kActionLoadReference = "Referenzdaten laden";
inline constexpr std::string_view kActionSetup = "Einrichten";
inline constexpr std::string_view kActionHandbook = "Handbuch";
inline constexpr std::string_view kActionReports = "Intensivbericht";
inline constexpr std::string_view kActionSearch = "Patientensuche";
inline constexpr std::string_view kActionAnalysis = "Abteilungsanalyse";
inline constexpr std::string_view kActionClassification = "Einstufung";
inline constexpr std::string_view kActionCheck = "Prüfung";
inline constexpr std::string_view kActionSettings = "Einstellungen";
inline constexpr std::string_view kActionGenerate = "Importdatei erzeugen";

// Shows a failure of `action` exactly as ShowFailure does, and appends the text shown to the
// diagnostic log in `logDirectory` with the time and the user, so that the hospital IT can follow
// what a user was told. Notices (NoticeError: another run holds the data, try again later) are
// logged too: they, too, stopped what the user asked for.
//
// Every failure a user sees is reported through one of these two, once. A core path that already
// wrote its own, more detailed diagnostic line (the import's files, the export's folder) shows the
// failure without them; a failure caught and reported inside the core is not rethrown, so the
// window or the batch tool above it logs only what reaches its own boundary. Checks of what the user
// typed (a number, a date, a folder too long for the settings) are answered at the field and not
// logged: nothing was attempted yet. Nor is a call of the batch tool it does not understand.
//
// `logDirectory` is the installation's (Installation::LogDirectory). Where no installation is known
// (no settings yet, a set-up that failed before its system folder existed) it is empty: the failure
// is shown and the log skipped. Reasons carry actions, file names and causes, never patient data:
// no caller passes a protocol finding or anything else that holds a stay's key.
void ReportFailure(UserInterface& ui, const std::filesystem::path& logDirectory, std::string_view action,
                   const std::exception& failure, std::string_view lead = "");

// The same for a refusal composed by the caller, shown as the error box (ShowGeneralError).
void ReportFailure(UserInterface& ui, const std::filesystem::path& logDirectory, std::string_view action,
                   std::string_view errorText);

// The same for a text shown in a box of its own title and icon, with an OK button.
void ReportFailure(UserInterface& ui, const std::filesystem::path& logDirectory, std::string_view action,
                   std::string_view text, std::string_view title, MessageIcon icon);

}  // namespace kalmora
