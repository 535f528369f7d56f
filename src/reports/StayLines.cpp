/*
 * Turns the stays of a department database into fixed-width list lines and back. StayLineText lays
 * out the columns that SelectedStayOf and HasReport later read by position, so the widths there
 * and the positions here must change together. StayOf fixes the column order that kStayColumns
 * names for both ReadStays and FindStay.
 */
#include "reports/StayLines.h"

#include "foundation/Conversions.h"
#include "reports/DepartmentLines.h"
#include "storage/Database.h"
#include "storage/FileSafety.h"
#include "storage/Installation.h"
#include "storage/Schema.h"
#include "storage/StayFlags.h"

namespace kalmora {

namespace {

// Both queries select these columns, and StayOf reads them by index in this order.
constexpr std::string_view kStayColumns = "\"KIS_ID\", \"DOB\", \"ADM_DATE\", \"DIS_DATE\", \"TYP\", \"FLAG\"";

StoredStay StayOf(const Statement& row)
{
    return StoredStay{{row.Text(0), row.Text(1), row.Text(2)}, row.Text(3), row.Text(4), row.Text(5)};
}

}  // namespace

std::string_view StayStatusText(std::string_view flag)
{
    if (flag == kStayCorrect) return "Korrekt";
    if (flag == kStayWithWarnings) return "Inkorrekt";
    if (flag == kStayRejected) return "Entlassen";
    if (flag == kStayInProgress) return "In Arbeit";
    return {};
}

std::string StayLineText(const StoredStay& stay)
{
    // Widths 10, 10, 17, 17, 3 and 10 with three-blank gaps give 82 characters: the type starts at
    // column 67 and the status at 73.
    std::string text;
    text += FitToWidth(stay.Key.KisId, 10);
    text += "   ";
    text += FitToWidth(FormatCompactDate(stay.Key.Dob, 8), 10);
    text += "   ";
    text += FitToWidth(FormatCompactDate(stay.Key.AdmDate, 12), 17);
    text += "   ";
    text += FitToWidth(FormatCompactDate(stay.DisDate, 12), 17);
    text += "   ";
    text += FitToWidth(stay.Type, 3);
    text += "   ";
    text += FitToWidth(StayStatusText(stay.Flag), 10);
    return text;
}

std::vector<StoredStay> ReadStays(Database& department)
{
    std::vector<StoredStay> stays;
    auto rows = department.Prepare("SELECT " + std::string(kStayColumns) + " FROM " + QuoteIdentifier(kStaysTable) +
                                   " ORDER BY rowid");
    while (rows.Step())
        stays.push_back(StayOf(rows));
    return stays;
}

std::vector<std::string> ReadStayLines(const Installation& installation, const Department& department)
{
    Database database = installation.OpenForReading(department);
    std::vector<std::string> lines;
    for (const auto& stay : ReadStays(database))
        lines.push_back(StayLineText(stay));
    return lines;
}

SelectedStay SelectedStayOf(std::string_view stayLine, const DepartmentLine& departmentLine)
{
    auto columns = [stayLine](std::size_t start, std::size_t count) {
        return std::string(MidCharacters(stayLine, start, count));
    };
    SelectedStay stay;
    stay.Origin = IsExternal(departmentLine) ? "EXTERN" : "INTERN";
    stay.Key.KisId = columns(1, 10);
    // The shown dates are day first and the key reorders them as year, month, day. Birth-date
    // columns 14-23 give Dob, and the admission columns from 27 give AdmDate, followed by two
    // further two-digit parts from columns 39 and 42.
    stay.Key.Dob = columns(20, 4) + columns(17, 2) + columns(14, 2);
    stay.Key.AdmDate = columns(33, 4) + columns(30, 2) + columns(27, 2) + columns(39, 2) + columns(42, 2);
    return stay;
}

bool HasReport(std::string_view stayLine)
{
    // Columns 67-69 hold the type as StayLineText writes it.
    return MidCharacters(stayLine, 67, 3) == "INT";
}

std::optional<StoredStay> FindStay(Database& department, const StayKey& key)
{
    // Without ORDER BY, the first matching row the query returns is used.
    auto row = department.Prepare("SELECT " + std::string(kStayColumns) + " FROM " + QuoteIdentifier(kStaysTable) +
                                  " WHERE \"KIS_ID\" = ? AND \"DOB\" = ? AND \"ADM_DATE\" = ?");
    row.BindAll(key.KisId, key.Dob, key.AdmDate);
    if (!row.Step()) return std::nullopt;
    return StayOf(row);
}

}  // namespace kalmora
