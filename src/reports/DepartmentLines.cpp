/*
 * Lays out the departments registered in the admin database as fixed-width text lines, cuts parts
 * of that text back out for status bars and titles, and deletes chosen departments.
 * ReadDepartmentLines reads the departments table in rowid order and looks up the hospital and
 * department names. MakeDepartmentLine lays these out through DepartmentLineText, so the *TextOf
 * accessors depend on its column widths. DeleteDepartments asks once, takes the system data lock
 * and removes each department's database file before its admin row, so a file that cannot be
 * removed keeps its row.
 */
#include "reports/DepartmentLines.h"

#include "foundation/FailureText.h"
#include "foundation/FixedText.h"
#include "foundation/Messages.h"
#include "foundation/UserInterface.h"
#include "storage/Database.h"
#include "storage/FileSafety.h"
#include "storage/Installation.h"
#include "storage/ReferenceData.h"
#include "storage/Schema.h"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <system_error>

namespace kalmora {

namespace {

// The *TextOf positions below depend on these widths; changing one shifts every later column.
constexpr std::size_t kHospitalNameWidth = 20;
constexpr std::size_t kDepartmentNameWidth = 41;

// Why the department's file could not be deleted; nothing when it is gone now (or never existed).
std::optional<std::string> RemoveDepartmentFile(const std::filesystem::path& file)
{
    std::error_code error;
    // symlink_status does not follow a link, so a link is refused instead of its target being
    // deleted. A status that cannot be read also ends up as not regular.
    const auto status = std::filesystem::symlink_status(file, error);
    if (status.type() == std::filesystem::file_type::not_found) {
        // The side files are removed even when the main file is missing, and the file then counts
        // as gone.
        RemoveDatabaseSideFiles(file);
        return std::nullopt;
    }
    // Never a directory: a damaged row must not take anything but a database file with it.
    if (status.type() != std::filesystem::file_type::regular) return "Es ist keine Datei.";
    try {
        RemoveDatabaseFiles(file);
    } catch (const std::filesystem::filesystem_error& failure) {
        // The failure is returned as German text for the report instead of being thrown.
        return GermanErrorText(failure.code());
    }
    return std::nullopt;
}

// The admin row that registers a department's database file.
struct Registration {
    std::int64_t RowId = 0;
    std::string DatabaseFile;
};

std::optional<Registration> FindRegistration(Database& admin, std::string_view fileName)
{
    // Stored names are blank-padded, hence the rtrim. When several rows name the same file, the
    // lowest rowid wins.
    auto find = admin.Prepare("SELECT rowid, \"MDB_DATEI\" FROM " + QuoteIdentifier(kDepartmentsTable) +
                              " WHERE rtrim(\"MDB_DATEI\", ' ') = ? ORDER BY rowid LIMIT 1");
    find.Bind(1, std::string(fileName));
    if (!find.Step()) return std::nullopt;
    return Registration{find.Int(0), std::string(TrimBlanks(find.Text(1)))};
}

void RemoveRegistration(Database& admin, std::int64_t rowId)
{
    // The delete is by rowid, so another row naming the same file stays.
    admin.Prepare("DELETE FROM " + QuoteIdentifier(kDepartmentsTable) + " WHERE rowid = ?").Bind(1, rowId).Execute();
}

void ShowDeleting(UserInterface& ui, const DepartmentLine& line)
{
    ui.SetStatusText(1, " Lösche Datenbank...");
    ui.SetStatusText(2, std::string(HospitalTextOf(line)) + " ");
    ui.SetStatusText(3, std::string(DepartmentTextOf(line)) + " ");
    // Pending events are processed so that the status text shows before the deletion blocks.
    ui.ProcessPendingEvents();
}

enum class Deletion {
    Done,
    AlreadyGone,  // deleted by another workstation: the line has nothing left to stand for
    FileKept,     // the file could not be deleted: the row and the line stay
};

// Deletes one department: its database file, then its row. A file that cannot be deleted keeps the
// row, and is reported.
Deletion DeleteDepartment(Database& admin, const Installation& installation, const DepartmentLine& line,
                          UserInterface& ui)
{
    // The row is looked up again under the lock instead of trusting the line, so a row already
    // removed elsewhere is noticed.
    const auto registration = FindRegistration(admin, line.Unit.DatabaseFile);
    if (!registration) return Deletion::AlreadyGone;
    // A row without a file name has no file to delete; only the row is removed.
    if (!registration->DatabaseFile.empty()) {
        const auto file = installation.SystemFile(registration->DatabaseFile);
        if (const auto failure = RemoveDepartmentFile(file)) {
            const std::string department(TrimBlanks(DepartmentTextOf(line)));
            ReportFailure(ui, installation.LogDirectory(), kActionRemoveReports,
                          " Die Datenbank " + registration->DatabaseFile + " der Abteilung " + department +
                              " kann nicht gelöscht werden: " + *failure);
            return Deletion::FileKept;
        }
    }
    RemoveRegistration(admin, registration->RowId);
    return Deletion::Done;
}

}  // namespace

std::string DepartmentLineText(std::string_view kanr, std::string_view hospitalName, std::string_view abteilung,
                               std::string_view departmentName, std::string_view databaseFile, std::string_view status)
{
    std::string text;
    // Every column but the last is fitted to a fixed width so the lines align; the status is
    // appended as it is.
    text += FitToWidth(kanr, kHospitalNumberWidth);
    text += " - ";
    text += FitToWidth(hospitalName, kHospitalNameWidth);
    text += "  ";
    text += FitToWidth(abteilung, 8);
    text += " - ";
    text += FitToWidth(departmentName, kDepartmentNameWidth);
    text += "   ";
    text += FitToWidth(databaseFile, 12);
    text += " ";
    text += status;
    return text;
}

DepartmentLine MakeDepartmentLine(Department unit, std::string_view hospitalName, std::string_view departmentName,
                                  std::string_view status)
{
    // The unit is moved into the line first, so the text must read it from line.Unit.
    DepartmentLine line{std::move(unit), std::string(status), ""};
    line.Text = DepartmentLineText(line.Unit.HospitalNumber, hospitalName, line.Unit.DepartmentCode, departmentName,
                                   line.Unit.DatabaseFile, line.Status);
    return line;
}

std::vector<DepartmentLine> ReadDepartmentLines(Database& admin)
{
    std::vector<DepartmentLine> lines;
    auto rows = admin.Prepare("SELECT \"KANR\", \"ABTEILUNG\", \"MDB_DATEI\", \"Status\" FROM " +
                              QuoteIdentifier(kDepartmentsTable) + " ORDER BY rowid");
    while (rows.Step()) {
        // A name missing from the reference data shows as empty text. The department name is
        // looked up by the first kDepartmentCodeWidth characters of the code.
        Department unit{rows.Text(0), rows.Text(1), DatabaseFileName(rows.Text(2))};
        const std::string hospitalName = HospitalName(admin, unit.HospitalNumber).value_or("");
        const std::string departmentName =
            DepartmentName(admin, LeftCharacters(unit.DepartmentCode, kDepartmentCodeWidth)).value_or("");
        lines.push_back(MakeDepartmentLine(std::move(unit), hospitalName, departmentName, rows.Text(3)));
    }
    return lines;
}

std::vector<DepartmentLine> ReadDepartmentLines(const Installation& installation)
{
    Database admin = installation.OpenAdminForReading();
    return ReadDepartmentLines(admin);
}

std::string_view HospitalTextOf(const DepartmentLine& line)
{
    // These positions cut the text laid out by DepartmentLineText. DepartmentTitleOf starts one
    // character later than DepartmentTextOf, and DepartmentNameTextOf runs longer.
    return MidCharacters(line.Text, 1, 28);
}

std::string_view DepartmentTextOf(const DepartmentLine& line)
{
    return MidCharacters(line.Text, 29, 44);
}

std::string_view DepartmentTitleOf(const DepartmentLine& line)
{
    return MidCharacters(line.Text, 30, 44);
}

std::string_view DepartmentNameTextOf(const DepartmentLine& line)
{
    return MidCharacters(line.Text, 30, 52);
}

bool IsExternal(const DepartmentLine& line)
{
    // A line is external when its status begins with "E".
    return LeftCharacters(line.Status, 1) == "E";
}

bool CheckDataImported(const Installation& installation, UserInterface& ui)
{
    Database admin = installation.OpenAdminForReading();
    auto rows = admin.Prepare("SELECT 1 FROM " + QuoteIdentifier(kDepartmentsTable) + " LIMIT 1");
    // A single registered department is enough to count as imported data.
    if (rows.Step()) return true;
    ShowNotice(ui, Notice::NoDataImported);
    return false;
}

std::size_t DeleteDepartments(const Installation& installation, const std::vector<DepartmentLine>& chosen,
                              std::vector<Department>& gone, UserInterface& ui)
{
    if (chosen.empty()) {
        ShowNotice(ui, Notice::NothingSelected);
        return 0;
    }
    if (AskConfirmation(ui, Question::RemoveReports) != MessageAnswer::Yes) return 0;

    const ReadyAtEnd ready(ui);
    const BusyPointer busy(ui);
    // When the lock is held elsewhere, the failure is reported and nothing is deleted. Otherwise
    // the lock is held until the function returns.
    std::optional<ExclusiveLock> lock;
    try {
        lock.emplace(installation.LockFile());
    } catch (const LockedError& error) {
        ReportFailure(ui, installation.LogDirectory(), kActionRemoveReports, error);
        return 0;
    }
    Database admin = installation.OpenAdminForWriting();
    std::size_t deleted = 0;
    for (const DepartmentLine& line : chosen) {
        ShowDeleting(ui, line);
        switch (DeleteDepartment(admin, installation, line, ui)) {
        // Both Done and AlreadyGone go into `gone` so that the caller can drop those lines, but
        // only Done is counted. FileKept goes into neither.
        case Deletion::Done:
            ++deleted;
            gone.push_back(line.Unit);
            break;
        case Deletion::AlreadyGone:
            gone.push_back(line.Unit);
            break;
        case Deletion::FileKept:
            break;
        }
    }
    return deleted;
}

}  // namespace kalmora
