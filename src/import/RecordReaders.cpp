/*
 * Reads one import line of type 1 or type 3, checks each field through the ImportChecks helpers
 * and inserts one row into the working copy, using two insert statements built once in the
 * constructor and reused for every line. Both readers begin with ReadKeyFields, which compares the
 * line's hospital and department with the codes from the file name and checks the admission
 * number, birth date and admission time. A field that fails becomes the single refused blank and a
 * finding. ReadStayRecord also fills checks.StayDerived for the caller, while ReadTissRecord binds
 * the items, a score and the hours given earlier through SetStayHours. StoreRow turns a duplicate
 * or a refused row into a finding and rethrows every other storage failure.
 */
#include "import/RecordReaders.h"

#include "foundation/Conversions.h"
#include "foundation/FixedText.h"
#include "foundation/Val.h"
#include "foundation/Windows1252.h"
#include "import/RecordLayout.h"
#include "tiss/Tiss28Items.h"
#include "tiss/Tiss28Score.h"
#include "storage/Schema.h"
#include "storage/StayKey.h"

#include <array>
#include <string>

namespace kalmora {

namespace {

// The qualifier '1' is written into the SQL itself; the ten placeholders follow the column order
// in which ReadStayRecord's BindAll passes its values.
std::string InsertStayRecordSql()
{
    return "INSERT INTO " + QuoteIdentifier(kStayRecordsTable) +
           " (\"QUALIFIER\", \"KA_ID\", \"ICU_FUN_ID\", \"ICU_FUN_SID\", \"KIS_ID\", \"DOB\", \"ADM_DATE\", "
           "\"DIS_DATE\", \"ICU_OUTCOME\", \"HOSP_DIS_DATE\", \"HOSP_MORT\") VALUES ('1', ?, ?, ?, ?, ?, ?, ?, ?, ?, "
           "?)";
}

// The placeholders run in this order: seven key and date columns, one per item in kTiss28Items
// order, then T28_SCORE and STUNDEN. ReadTissRecord binds by position in exactly this order.
std::string InsertTissRecordSql()
{
    std::string columns = "\"QUALIFIER\", \"KA_ID\", \"ICU_FUN_ID\", \"ICU_FUN_SID\", \"KIS_ID\", \"DOB\", "
                          "\"ADM_DATE\", \"REC_DATE\"";
    std::string values = "'3', ?, ?, ?, ?, ?, ?, ?";
    for (const auto& item : kTiss28Items) {
        columns += ", " + QuoteIdentifier(item.Column);
        values += ", ?";
    }
    return "INSERT INTO " + QuoteIdentifier(kTissTable) + " (" + columns + ", \"T28_SCORE\", \"STUNDEN\") VALUES (" +
           values + ", ?, ?)";
}

// Item i of the line is the single character that TissItemField(i) addresses, so the field's width
// must equal the item count.
static_assert(kTissRecordFields.Items.Width == static_cast<int>(kTiss28Items.size()), "one character per item");

// A refused value is stored as one blank.
constexpr std::string_view kRefused = " ";

// A field of the import line as stored: decoded and blank-padded to its width. The refused blank
// stays a single blank: department databases already hold refused values that way, and the keys of
// new records are compared with what they hold.
std::string Stored(std::string_view field, std::size_t width)
{
    // Only a field that is exactly one blank keeps width 1; any other value is decoded to UTF-8
    // and fitted to `width`, so an all-blank field of full width is stored padded, not as the
    // refused blank.
    if (field == kRefused) return std::string(kRefused);
    return FitToWidth(DecodeWindows1252(field), width);
}

// A date field as stored when it is a valid date; otherwise an "Error" for `parameter` and the
// refused blank.
std::string CheckedDate(ImportChecks& checks, std::string_view parameter, std::string_view line, LineField field)
{
    const std::string_view value = FieldAt(line, field);
    // Anything but kDateValid16 refuses the date, but the record is still stored, with the blank
    // in that column.
    if (CheckDate(value, field.Width) != kDateValid16) {
        checks.ReportError(parameter, line);
        return std::string(kRefused);
    }
    return Stored(value, field.Width);
}

bool IsRowRefusal(const StorageError& error)
{
    return error.IsRowRefused();
}

}  // namespace

// The key columns that both record types share, already in stored form; Stay holds the part that
// identifies the stay.
struct RecordReaders::KeyFields {
    std::string KaId;
    std::string IcuFunId;
    std::string IcuFunSid;
    StayKey Stay;
};

RecordReaders::RecordReaders(Database& workingCopy, ImportChecks& checks)
    : m_checks(checks), m_insertStayRecord(workingCopy, InsertStayRecordSql()),
      m_insertTissRecord(workingCopy, InsertTissRecordSql())
{}

RecordReaders::KeyFields RecordReaders::ReadKeyFields(std::string_view line, std::string_view hospital,
                                                      std::string_view department)
{
    KeyFields key;
    // On a match the code from the file name is stored, so the column always holds that code or
    // the refused blank.
    if (FieldAt(line, kKeyFields.Hospital) != hospital) {
        m_checks.ReportError("KA", line);
        key.KaId = std::string(kRefused);
    } else {
        key.KaId = Stored(hospital, kKeyFields.Hospital.Width);
    }
    if (FieldAt(line, kKeyFields.Department) != department) {
        m_checks.ReportError("Abteilung", line);
        key.IcuFunId = std::string(kRefused);
        key.IcuFunSid = std::string(kRefused);
    } else {
        // The department code is ICU_FUN_ID, then ICU_FUN_SID.
        constexpr auto kSidWidth = kKeyFields.Department.Width - kDepartmentCodeWidth;
        // The department code splits into its first kDepartmentCodeWidth characters for ICU_FUN_ID
        // and the remaining kSidWidth characters for ICU_FUN_SID.
        key.IcuFunId = Stored(department.substr(0, kDepartmentCodeWidth), kDepartmentCodeWidth);
        key.IcuFunSid = Stored(department.substr(kDepartmentCodeWidth, kSidWidth), kSidWidth);
    }
    key.Stay.KisId = Stored(CheckAdmissionNumber(m_checks, line, kKeyFields.KisId), kKeyFields.KisId.Width);

    key.Stay.Dob = CheckedDate(m_checks, "Geburtsdatum", line, kKeyFields.Dob);
    key.Stay.AdmDate = CheckedDate(m_checks, "Aufnahmezeitpunkt", line, kKeyFields.AdmDate);
    // The flag only ever turns on: a refused date leaves a blank where the stay's key had a date,
    // and this lasts for the rest of this reader's life.
    m_storedUnmatchedKey = m_storedUnmatchedKey || key.Stay.Dob == kRefused || key.Stay.AdmDate == kRefused;
    return key;
}

void RecordReaders::ReadStayRecord(std::string_view line, std::string_view hospital, std::string_view department)
{
    const KeyFields key = ReadKeyFields(line, hospital, department);

    const std::string disDate = CheckedDate(m_checks, "Entlassungszeitpunkt", line, kStayRecordFields.DisDate);

    // The outcome is checked as a number from 1 to 4, and its decoded text goes to the caller
    // through StayDerived.Outcome.
    const std::string outcome =
        CheckRequiredNumber(m_checks, "Entlassungszustand", line, kStayRecordFields.IcuOutcome, 1, 4);
    m_checks.StayDerived.Outcome = DecodeWindows1252(outcome);

    const LineField hospDisDateField = kStayRecordFields.HospDisDate;
    const std::string_view hospitalDischarge = FieldAt(line, hospDisDateField);
    // The hospital discharge date is optional. A blank field is stored as blanks of full width,
    // not as the refused blank. A filled field is stored as given even when it is no valid date,
    // and ReportByLevel chooses how severe that finding is.
    std::string hospDisDate(hospDisDateField.Width, ' ');
    if (!IsBlank(hospitalDischarge)) {
        hospDisDate = Stored(hospitalDischarge, hospDisDateField.Width);
        if (CheckDate(hospitalDischarge, hospDisDateField.Width) != kDateValid16) {
            m_checks.ReportByLevel("Spitalsentlassungsdatum", line);
        }
    }
    const LineField hospMortField = kStayRecordFields.HospMort;
    // At the strict level a value other than 1 or 2 is an error; otherwise it is a warning.
    const std::string hospMort =
        m_checks.Strict ? CheckNumberError(m_checks, "Spitalsentlassungszustand", line, hospMortField, 1, 2)
                        : CheckNumberWarning(m_checks, "Spitalsentlassungszustand", line, hospMortField, 1, 2);

    // Length of stay, from the line's own dates: a refused date gives blanks, never a finding.
    const std::string_view admission = FieldAt(line, kKeyFields.AdmDate);
    // The dates are read again from the raw line, because the stored key may hold refused blanks.
    const std::string_view discharge = FieldAt(line, kStayRecordFields.DisDate);
    auto& derived = m_checks.StayDerived;
    const bool datesValid = CheckDate(admission, kKeyFields.AdmDate.Width) == kDateValid16 &&
                            CheckDate(discharge, kStayRecordFields.DisDate.Width) == kDateValid16;
    if (!datesValid) {
        derived.CareDays = "";
        derived.StayHours = "";
    } else {
        // Days come from the first eight characters of each field. Hours are computed only when
        // both fall on the same date, from the four characters after them. Example: a stay
        // admitted and discharged on one date gives CareDays "0" and StayHours from the two times;
        // any other stay leaves StayHours empty.
        const int careDays = DaysBetween(admission.substr(0, 8), discharge.substr(0, 8));
        derived.CareDays = std::to_string(careDays);
        derived.StayHours = careDays != 0
                                ? std::string()
                                : std::to_string(FullHoursBetween(admission.substr(8, 4), discharge.substr(8, 4)));
    }
    const double careDaysValue = Val(derived.CareDays.str());
    // Negative days, or zero days with negative hours, means the discharge lies before the
    // admission.
    if (careDaysValue < 0 || (careDaysValue == 0 && Val(derived.StayHours.str()) < 0)) {
        m_checks.ReportError("Aufnahmezeitpunkt", line, "Entlassung vor Aufnahme");
    }
    const std::string_view birth = FieldAt(line, kKeyFields.Dob);
    // Age needs both a valid birth date and a valid admission time; otherwise it is left empty.
    if (CheckDate(birth, kKeyFields.Dob.Width) != kDateValid16 ||
        CheckDate(admission, kKeyFields.AdmDate.Width) != kDateValid16) {
        derived.AgeYears = "";
    } else {
        derived.AgeYears = std::to_string(AgeInYears(birth, admission));
    }

    // The values are bound in the column order of InsertStayRecordSql; outcome and hospMort are
    // fitted to their widths only here.
    m_insertStayRecord.BindAll(key.KaId, key.IcuFunId, key.IcuFunSid, key.Stay.KisId, key.Stay.Dob, key.Stay.AdmDate,
                               disDate, Stored(outcome, kStayRecordFields.IcuOutcome.Width), hospDisDate,
                               Stored(hospMort, hospMortField.Width));
    StoreRow(m_insertStayRecord, line);
}

void RecordReaders::ReadTissRecord(std::string_view line, std::string_view hospital, std::string_view department)
{
    const KeyFields key = ReadKeyFields(line, hospital, department);

    const std::string recDate = CheckedDate(m_checks, "Erhebungsdatum", line, kTissRecordFields.RecDate);

    Tiss28ItemValues items;
    for (std::size_t i = 0; i < kTiss28Items.size(); ++i) {
        const std::string_view label = kTiss28Items[i].ImportLabel;
        const LineField field = TissItemField(static_cast<int>(i));
        // Each item is one character, checked as 0 or 1.
        items[i] = m_checks.Strict ? CheckNumberError(m_checks, label, line, field, 0, 1)
                                   : CheckNumberWarning(m_checks, label, line, field, 0, 1);
    }

    // Bound without copies: every value lives until the row is stored below.
    int index = 0;
    // Placeholders are numbered from 1: the seven key and date values take 1 to 7, and the items,
    // score and hours follow.
    for (const std::string* value : std::initializer_list<const std::string*>{
             &key.KaId, &key.IcuFunId, &key.IcuFunSid, &key.Stay.KisId, &key.Stay.Dob, &key.Stay.AdmDate, &recDate}) {
        m_insertTissRecord.BindStatic(++index, *value);
    }
    std::array<std::string, 28> decodedItems;
    for (std::size_t i = 0; i < items.size(); ++i) {
        // A plain ASCII byte is bound as it is. A higher byte is first decoded to UTF-8 into
        // decodedItems, which lives until StoreRow has run.
        const bool plainByte = static_cast<unsigned char>(items[i].front()) < 0x80;
        if (!plainByte) decodedItems[i] = Stored(items[i], 1);
        m_insertTissRecord.BindStatic(++index, plainByte ? items[i] : decodedItems[i]);
    }

    std::string score;
    // CheckState is cleared by the caller before each record, so a score is computed only when no
    // field of this record raised an error. A zero score is only a warning.
    if (m_checks.CheckState != kCheckError) {
        score = ComputeTiss28Score(items);
        if (Val(score) == 0) m_checks.ReportWarning("TISS28", line, "Score beträgt 0 Punkte");
        m_insertTissRecord.BindStatic(++index, score);
    } else {
        m_insertTissRecord.BindNull(++index);  // a record with an error has no score
    }
    // STUNDEN comes from SetStayHours and is null while the current stay has no hours.
    if (m_stayHours) {
        m_insertTissRecord.BindStatic(++index, *m_stayHours);
    } else {
        m_insertTissRecord.BindNull(++index);
    }
    StoreRow(m_insertTissRecord, line);
}

void RecordReaders::StoreRow(Statement& insert, std::string_view line)
{
    try {
        insert.Execute();
    } catch (const DuplicateKey&) {
        m_checks.DuplicateRecord = true;
        m_checks.ReportWarning("Datensatz", line, "Mehrfacheinträge");
    } catch (const StorageError& error) {
        // Only a row the table refuses is a finding about the record; a failing database (disk full,
        // locked, damaged) must stop the run instead of marking every following record.
        if (!IsRowRefusal(error)) throw;
        m_checks.ReportError("Datensatz", line, "Fehlerursache unbekannt");
    }
}

}  // namespace kalmora
