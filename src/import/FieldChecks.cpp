/*
 * Provides the field-level checks used while one import line is examined: cutting fixed-position
 * fields, testing for blanks, validating dates and checking numeric ranges. Every finding goes
 * through ReportError or ReportWarning, which write the protocol line and raise the shared
 * CheckState. The number checkers return the field text, or blanks for an empty field, ready for
 * storing.
 */
#include "import/FieldChecks.h"

#include "foundation/Rounding.h"
#include "foundation/Val.h"
#include "import/ImportProtocol.h"

namespace kalmora {

namespace {

// Val of the text as a 16-bit integer, rounded half to even; false when it does not fit.
bool ReadInt16(std::string_view text, int& value)
{
    // Rounding is half to even, so "2.5" reads as 2 and "3.5" as 4.
    const double rounded = RoundHalfToEven(Val(text));
    // The test is negated so that a NaN fails as well.
    if (!(rounded >= -32768.0 && rounded <= 32767.0)) return false;
    value = static_cast<int>(rounded);
    return true;
}

bool IsLeapYear(int year)
{
    // By this rule, 1900 is not a leap year but 2000 is.
    return year % 4 == 0 && (year % 100 != 0 || year % 400 == 0);
}

int DaysInMonth(int year, int month)
{
    switch (month) {
    case 4:
    case 6:
    case 9:
    case 11:
        return 30;
    case 2:
        return IsLeapYear(year) ? 29 : 28;
    default:
        return 31;
    }
}

std::string Blanks(int width)
{
    // A width of zero or less gives an empty string.
    return std::string(width > 0 ? static_cast<std::size_t>(width) : 0, ' ');
}

enum class BlankField { Allowed, Error };

// A blank field gives blanks of the field's width and is an error only when the field is required.
// Any other field is returned as written, even when out of range.
std::string CheckNumber(ImportChecks& checks, std::string_view parameter, std::string_view line, LineField field,
                        std::int32_t minimum, std::int32_t maximum, BlankField blank, bool asError)
{
    const std::string_view text = FieldAt(line, field);
    if (IsBlank(text)) {
        if (blank == BlankField::Error) checks.ReportError(parameter, line);
        return Blanks(field.Width);
    }
    const double value = Val(text);
    // The bounds are compared against the unrounded value, so "10.5" fails a maximum of 10.
    if (value < minimum || value > maximum) {
        if (asError) {
            checks.ReportError(parameter, line);
        } else {
            checks.ReportWarning(parameter, line);
        }
    }
    return std::string(text);
}

}  // namespace

void ImportChecks::ReportError(std::string_view parameter, std::string_view line, std::string_view comment)
{
    Protocol.WriteProtocolLine(kSeverityError, parameter, line, comment);
    // An error overrides any earlier state, including a warning.
    CheckState = kCheckError;
}

void ImportChecks::ReportWarning(std::string_view parameter, std::string_view line, std::string_view comment)
{
    Protocol.WriteProtocolLine(kSeverityWarning, parameter, line, comment);
    // A warning never hides an error or a state set by the caller.
    if (CheckState == kCheckOk) CheckState = kCheckWarning;
}

void ImportChecks::ReportByLevel(std::string_view parameter, std::string_view line, std::string_view comment)
{
    if (Strict) {
        ReportError(parameter, line, comment);
    } else {
        ReportWarning(parameter, line, comment);
    }
}

std::string_view FieldAt(std::string_view line, LineField field)
{
    // Start counts from 1. substr clamps at the line's end, so a field running past the end comes
    // back shorter.
    if (field.Start < 1 || field.Width <= 0) return {};
    const auto offset = static_cast<std::size_t>(field.Start - 1);
    if (offset >= line.size()) return {};
    return line.substr(offset, static_cast<std::size_t>(field.Width));
}

bool IsBlank(std::string_view text)
{
    // Only the space character counts as blank; a tab makes the text non-blank.
    return text.find_first_not_of(' ') == std::string_view::npos;
}

std::int16_t CheckDate(std::string_view value, int length)
{
    // Any point makes the value invalid before any part is read.
    if (value.find('.') != std::string_view::npos) return kDateInvalid16;

    int year = 0;
    int month = 0;
    int day = 0;
    // The year, month and day are read from positions 1–4, 5–6 and 7–8.
    if (!ReadInt16(FieldAt(value, {1, 4}), year) || !ReadInt16(FieldAt(value, {5, 2}), month) ||
        !ReadInt16(FieldAt(value, {7, 2}), day)) {
        return kDateInvalid16;
    }
    if (year < 1850 || year > 2200 || month < 1 || month > 12) return kDateInvalid16;
    // For example, February allows 28 days in 2023 but 29 in 2024.
    if (day < 1 || day > DaysInMonth(year, month)) return kDateInvalid16;
    // Any length other than 12 checks only the date part.
    if (length != 12) return kDateValid16;

    // Hour and minute are read like the date parts; only their upper bounds are tested.
    if (IsBlank(FieldAt(value, {9, 4}))) return kDateInvalid16;
    int hour = 0;
    int minute = 0;
    if (!ReadInt16(FieldAt(value, {9, 2}), hour) || !ReadInt16(FieldAt(value, {11, 2}), minute)) return kDateInvalid16;
    if (hour > 23 || minute >= 60) return kDateInvalid16;
    return kDateValid16;
}

std::string CheckNumberError(ImportChecks& checks, std::string_view parameter, std::string_view line, LineField field,
                             std::int32_t minimum, std::int32_t maximum)
{
    return CheckNumber(checks, parameter, line, field, minimum, maximum, BlankField::Allowed, true);
}

std::string CheckNumberWarning(ImportChecks& checks, std::string_view parameter, std::string_view line, LineField field,
                               std::int32_t minimum, std::int32_t maximum)
{
    return CheckNumber(checks, parameter, line, field, minimum, maximum, BlankField::Allowed, false);
}

std::string CheckRequiredNumber(ImportChecks& checks, std::string_view parameter, std::string_view line,
                                LineField field, std::int32_t minimum, std::int32_t maximum)
{
    return CheckNumber(checks, parameter, line, field, minimum, maximum, BlankField::Error, true);
}

std::string CheckAdmissionNumber(ImportChecks& checks, std::string_view line, LineField field)
{
    const std::string_view text = FieldAt(line, field);
    if (IsBlank(text)) {
        // A blank admission number is always an error. Its content is not checked any further.
        checks.ReportError("KH-Aufnahmezahl", line);
        return Blanks(field.Width);
    }
    return std::string(text);
}

void CheckShortFileName(std::int16_t& checkState, std::string_view name)
{
    // This only sets the state to 1 and never clears an earlier one.
    if (!IsShortFileName(name)) checkState = kCheckInvalidShortFileName;
}

}  // namespace kalmora
