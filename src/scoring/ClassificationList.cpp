/*
 * Builds the classification list: which departments have stays to classify, and the fixed-column
 * entry text each one shows. ClassifiableDepartments reads every department key from the admin
 * database and fetches each entry through ReadDepartmentEntry. It keeps only those whose database
 * HasClassifiableStays. ClassificationEntryText places every field at a fixed position, because
 * later steps read the hospital and the department back by column.
 */
#include "scoring/ClassificationList.h"

#include "foundation/FailureText.h"
#include "foundation/Messages.h"
#include "foundation/NumberFormat.h"
#include "foundation/UserInterface.h"
#include "foundation/Val.h"
#include "storage/Database.h"
#include "storage/FileSafety.h"
#include "storage/Installation.h"
#include "storage/ReferenceData.h"
#include "storage/Schema.h"
#include "storage/StayFlags.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <string>

namespace kalmora {

namespace {

constexpr std::size_t kHospitalNameWidth = 20;
constexpr std::size_t kDepartmentNameWidth = 100;

// Right-aligned in `width` characters. A number too wide for its column shows as "#" signs rather
// than shifting the columns behind it or losing its leading digits.
std::string RightAligned(std::string_view text, std::size_t width)
{
    const std::size_t length = CharacterCount(text);
    // Example: "1234,56" in width 6 shows "######", while "12,34" gets one leading blank.
    if (length > width) return std::string(width, '#');
    return std::string(width - length, ' ') + std::string(text);
}

}  // namespace

std::string PlainNumberText(double value)
{
    // -0.0 compares equal to 0.0 and is replaced, and NaN becomes 0.
    if (value == 0.0 || std::isnan(value)) value = 0.0;  // no "-0"
    std::array<char, 400> buffer{};
    // Fixed format without a precision gives the shortest digits that read back exactly, and the
    // buffer fits the longest fixed double; 1.0/3 gives "0,3333333333333333".
    const auto written = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value, std::chars_format::fixed);
    std::string text(buffer.data(), written.ptr);
    std::replace(text.begin(), text.end(), '.', ',');
    return text;
}

std::string ClassificationEntryText(const DepartmentEntry& entry, NoBedsPlaceholder placeholder)
{
    // The beds column shows the stored number as text; Val of that text decides about the quotient.
    const std::string bedsText = PlainNumberText(entry.SystemisedBeds);
    const double beds = Val(bedsText);
    std::string perBed;
    // A beds text that reads as zero or below gets the fixed placeholder instead of a quotient.
    if (beds > 0) {
        perBed = RightAligned(FormatNumber(entry.Dgkp / entry.SystemisedBeds, "0.00"), 5);
    } else {
        perBed = placeholder == NoBedsPlaceholder::AsListed ? " 0.00" : " 0,00";
    }

    // Columns: hospital number, " - " and name in 1-27, DGKP in 30-35, beds in 40-42, DGKP per bed
    // in 48-52, and pre-classification from 61. With two characters there, the department code, "
    // - " and name fill 69-179, and the file fills 180-191.
    std::string text;
    text += FitToWidth(entry.Unit.HospitalNumber, 4);
    text += " - ";
    text += FitToWidth(entry.HospitalName, kHospitalNameWidth);
    text += "  ";
    text += RightAligned(FormatNumber(entry.Dgkp, "0.00"), 6);
    text += "    ";
    text += RightAligned(bedsText, 3);
    text += "     ";
    text += perBed;
    text += "        ";
    text += entry.PreClassification.str();
    text += "      ";
    text += FitToWidth(entry.Unit.DepartmentCode, 8);
    text += " - ";
    text += FitToWidth(entry.DepartmentName, kDepartmentNameWidth);
    text += FitToWidth(entry.Unit.DatabaseFile, 12);
    return text;
}

std::optional<DepartmentEntry> ReadDepartmentEntry(Database& admin, std::string_view kanr, std::string_view abteilung)
{
    auto row =
        admin.Prepare("SELECT \"KANR\", \"ABTEILUNG\", \"MDB_DATEI\", \"SBETT\", \"DGKP\", \"VOREINSTUFUNG\" FROM " +
                      QuoteIdentifier(kDepartmentsTable) + " WHERE \"KANR\" = ? AND \"ABTEILUNG\" = ?");
    row.BindAll(kanr, abteilung);
    if (!row.Step()) return std::nullopt;
    DepartmentEntry entry;
    // The file column passes through DatabaseFileName; an empty result is caught when the list is
    // built.
    entry.Unit = {row.Text(0), row.Text(1), DatabaseFileName(row.Text(2))};
    entry.SystemisedBeds = row.Double(3);
    entry.Dgkp = row.Double(4);
    entry.PreClassification = row.Text(5);
    // A name missing from the reference tables becomes empty and is padded to blanks in the entry
    // text.
    entry.HospitalName = HospitalName(admin, entry.Unit.HospitalNumber).value_or("");
    // The department name is looked up by only the leading kDepartmentCodeWidth characters of the
    // code.
    entry.DepartmentName =
        DepartmentName(admin, LeftCharacters(entry.Unit.DepartmentCode, kDepartmentCodeWidth)).value_or("");
    entry.Text = ClassificationEntryText(entry, NoBedsPlaceholder::AsListed);
    return entry;
}

bool HasClassifiableStays(Database& department)
{
    // A plain query: nothing is stored in the department database, so an interrupted run leaves
    // nothing behind that could make the next one fail.
    auto query = department.Prepare("SELECT 1 FROM " + QuoteIdentifier(kStaysTable) +
                                    " WHERE \"TYP\" = 'INT' AND \"FLAG\" <> ? LIMIT 1");
    // A stay whose FLAG is NULL does not match, since the SQL comparison is not true for it.
    query.BindAll(kStayInProgress);
    return query.Step();
}

std::vector<DepartmentEntry> ClassifiableDepartments(const Installation& installation, UserInterface& ui,
                                                     std::vector<DepartmentKey>* unreadable)
{
    // Declared first, so it is destroyed last, after the busy guard.
    const ReadyAtEnd ready(ui);
    const BusyPointer busy(ui);
    ui.SetStatusText(1, " Intensivberichte vorbereiten...");
    installation.RequireSystemDirectory();
    // Plays back what a killed writer left, which a read-only connection cannot do.
    Database admin = installation.OpenAdminForReading();
    std::vector<std::pair<std::string, std::string>> keys;
    {
        // The key statement finishes in its own scope before the per-department queries run on the
        // same connection.
        auto rows = admin.Prepare("SELECT \"KANR\", \"ABTEILUNG\" FROM " + QuoteIdentifier(kDepartmentsTable) +
                                  " ORDER BY 1, 2");
        while (rows.Step())
            keys.emplace_back(rows.Text(0), rows.Text(1));
    }

    std::vector<DepartmentEntry> entries;
    for (const auto& [kanr, abteilung] : keys) {
        auto entry = ReadDepartmentEntry(admin, kanr, abteilung);
        // A row gone since the key query is skipped without a report.
        if (!entry) continue;
        try {
            if (entry->Unit.DatabaseFile.empty()) throw StorageError("Keine Datenbankdatei eingetragen.");
            Database department = installation.OpenForReading(installation.DatabaseOf(entry->Unit));
            // Departments without classifiable stays are left out without notice.
            if (HasClassifiableStays(department)) entries.push_back(std::move(*entry));
        } catch (const std::runtime_error& error) {
            // A damaged file, or one a crashed writer left while another run holds the data.
            ReportFailure(ui, installation.LogDirectory(), kActionClassification,
                          " Abteilung " + entry->Unit.Key().Text() + " (" + entry->Unit.DatabaseFile +
                              ") kann nicht gelesen werden: " + error.what());
            if (unreadable) unreadable->push_back(entry->Unit.Key());
        }
    }
    return entries;
}

}  // namespace kalmora
