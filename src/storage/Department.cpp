/*
 * Converts between a department's "KANR/ABTEILUNG" text and its two names, strips the blank
 * padding from stored names, and cuts the database file name out of its fixed-width column.
 */
#include "storage/Department.h"

#include "foundation/FixedText.h"

namespace kalmora {

namespace {

constexpr std::size_t kDatabaseFileWidth = 12;

}  // namespace

std::optional<DepartmentKey> DepartmentKey::Parse(std::string_view text)
{
    const auto slash = text.find('/');
    // "12/CH" parses; "/CH", "12/", "12/CH/X" and "12CH" give nothing. Blanks are kept as part of
    // the names.
    if (slash == std::string_view::npos || slash == 0 || slash + 1 == text.size() ||
        text.find('/', slash + 1) != std::string_view::npos) {
        return std::nullopt;
    }
    return DepartmentKey{std::string(text.substr(0, slash)), std::string(text.substr(slash + 1))};
}

std::string DepartmentKey::Text() const
{
    return HospitalNumber + "/" + DepartmentCode;
}

DepartmentKey Department::Key() const
{
    // Without the padding, the key compares equal to one parsed from what the user typed.
    return {std::string(TrimBlanks(HospitalNumber)), std::string(TrimBlanks(DepartmentCode))};
}

std::string DatabaseFileName(std::string_view stored)
{
    // Leading blanks stay; a value of only blanks gives "".
    const std::string_view shown = LeftCharacters(stored, kDatabaseFileWidth);
    const auto last = shown.find_last_not_of(' ');
    return last == std::string_view::npos ? std::string() : std::string(shown.substr(0, last + 1));
}

}  // namespace kalmora
