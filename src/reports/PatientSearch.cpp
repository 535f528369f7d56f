/*
 * Finds a patient of the ICU reports, first across the department databases, then within the stay
 * lines of one department. SearchKeyOf builds the key from the two fields, and SearchModeOf turns
 * its filled fields into bits. Both searches use those bits to choose which fields must match. The
 * department search queries each database, while the line search only compares fixed columns of
 * lines already built.
 */
#include "reports/PatientSearch.h"

#include "foundation/Conversions.h"
#include "foundation/FailureText.h"
#include "reports/DepartmentLines.h"
#include "storage/Database.h"
#include "storage/FileSafety.h"
#include "storage/Installation.h"
#include "storage/Schema.h"

#include <exception>

namespace kalmora {

namespace {

// Bit values: a key with both fields gives 3, so each bit is tested on its own.
constexpr int kByKisId = 1;
constexpr int kByDob = 2;

bool IsTwoDigitYear(std::string_view year)
{
    return year.size() == 2 && year[0] >= '0' && year[0] <= '9' && year[1] >= '0' && year[1] <= '9';
}

}  // namespace

int SearchModeOf(const PatientSearchKey& key)
{
    int mode = 0;
    if (!key.KisId.Trimmed().empty()) mode += kByKisId;
    if (!key.Dob.Trimmed().empty()) mode += kByDob;
    return mode;
}

PatientSearchKey SearchKeyOf(std::string_view kisIdText, std::string_view dobText)
{
    PatientSearchKey key;
    key.KisId = TrimBlanks(kisIdText);
    // Parsed to the eight-character stored form, so it compares directly with the DOB column.
    key.Dob = TrimBlanks(ParseDisplayDate(dobText, 8));
    return key;
}

std::string NormalizeBirthDateInput(std::string_view input, int currentYear)
{
    const std::string_view text = TrimBlanks(input);
    const auto lastDot = text.rfind('.');
    const std::string_view typedYear =
        lastDot == std::string_view::npos ? std::string_view{} : TrimBlanks(text.substr(lastDot + 1));
    // Any default year shorter than the missing digits refuses the input: only four-digit years,
    // compact dates and the two-digit years completed here pass.
    std::string century = "8";
    // With currentYear 2024, "05.03.24" gives century "20" and "05.03.25" gives "19".
    if (IsTwoDigitYear(typedYear)) {
        const int typed = (typedYear[0] - '0') * 10 + (typedYear[1] - '0');
        century =
            typed <= currentYear % 100 ? std::to_string(currentYear / 100) : std::to_string(currentYear / 100 - 1);
    }
    return NormalizeDateInput(text, century);
}

bool DepartmentHoldsPatient(const Installation& installation, const Department& unit, const PatientSearchKey& key)
{
    Database department = installation.OpenForReading(unit);
    const int mode = SearchModeOf(key);
    std::string sql = "SELECT 1 FROM " + QuoteIdentifier(kStaysTable) + " WHERE ";
    // Numbered placeholders keep ?1 and ?2 fixed in every variant, so the binding below need not
    // know which of them the statement holds.
    if (mode == kByKisId)
        sql += "\"KIS_ID\" = ?1";
    else if (mode == kByDob)
        sql += "\"DOB\" = ?2";
    else
        sql += "\"KIS_ID\" = ?1 AND \"DOB\" = ?2";
    auto row = department.Prepare(sql + " LIMIT 1");
    if (mode & kByKisId) row.Bind(1, key.KisId.str());
    if (mode & kByDob) row.Bind(2, key.Dob.str());
    return row.Step();
}

DepartmentSearchResult SearchDepartments(const Installation& installation, const std::vector<Department>& departments,
                                         std::vector<bool>& selected, SearchStart start, const PatientSearchKey& key)
{
    std::size_t anchor = 0;
    // Walking backwards leaves the lowest selected index as the anchor.
    for (std::size_t index = selected.size(); index-- > 0;) {
        if (selected[index]) anchor = index;
    }
    selected.assign(departments.size(), false);

    DepartmentSearchResult result;
    result.Current = anchor;
    // AfterAnchor skips the anchor itself, so a repeated search moves on to the next match.
    const std::size_t first = start == SearchStart::FromBeginning ? 0 : anchor + 1;
    for (std::size_t index = first; index < departments.size(); ++index) {
        try {
            if (!DepartmentHoldsPatient(installation, departments[index], key)) continue;
        } catch (const std::exception& failure) {
            // A database that fails to open or to answer is recorded, and the search goes on with
            // the next one.
            result.Unsearchable.push_back(departments[index].DatabaseFile + ": " + GermanReason(failure));
            continue;
        }
        result.Found = true;
        result.Current = index;
        break;
    }
    // Covers an empty department list, where anchor 0 has no line.
    if (result.Current < selected.size()) selected[result.Current] = true;
    return result;
}

std::optional<std::size_t> SearchStayLines(const std::vector<std::string>& lines, std::size_t anchor, SearchStart start,
                                           const PatientSearchKey& key)
{
    const int mode = SearchModeOf(key);
    const std::size_t first = start == SearchStart::FromBeginning ? 0 : anchor + 1;
    for (std::size_t index = first; index < lines.size(); ++index) {
        const std::string_view line = lines[index];
        // Columns 1-10 and 14-23 are the admission number and the shown birth date, as
        // StayLineText lays them out.
        const bool kisIdMatches = MidCharacters(line, 1, 10) == key.KisId.str();
        const bool dobMatches = ParseDisplayDate(MidCharacters(line, 14, 10), 8) == key.Dob.str();
        if ((mode & kByKisId) && !kisIdMatches) continue;
        if ((mode & kByDob) && !dobMatches) continue;
        // Mode 0 never matches, so an empty key finds nothing.
        if (mode != 0) return index;
    }
    return std::nullopt;
}

}  // namespace kalmora
