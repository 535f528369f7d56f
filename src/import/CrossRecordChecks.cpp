/*
 * Checks every stay in the working copy across its records once all lines are read, and then
 * checks the file's sum record. CheckStays pages through the stay table in key order through
 * NextStays and hands each row to one StayChecker. The checker applies the stay rules and the
 * survey-day item rules. Through Report it writes each finding to the protocol and raises the
 * stay's FLAG, both on the row in memory and in the table. The rejected, earlier and
 * accepted-record counts build up in one CrossRecordTotals over all batches. The accepted-record
 * count is then compared with the sum record.
 */
#include "import/CrossRecordChecks.h"

#include "foundation/Conversions.h"
#include "foundation/FixedText.h"
#include "foundation/Val.h"
#include "foundation/Windows1252.h"
#include "import/FieldChecks.h"
#include "import/ImportProtocol.h"
#include "tiss/TissDayPreparation.h"
#include "storage/Database.h"
#include "storage/Schema.h"
#include "storage/StayFlags.h"

#include <array>
#include <optional>
#include <vector>

namespace kalmora {

namespace {

// Stays are visited in key order in batches, so memory does not grow with the file and no read
// is pending on the table while its rows are changed.
constexpr int kBatchSize = 512;

// This is keyset paging. The row-value comparison continues just after the key bound from the
// previous batch's last row, in the same order as ORDER BY. The column order must match the
// indexes that NextStays reads.
std::string StaysAfterSql()
{
    return "SELECT rowid, \"FLAG\", \"TYP\", \"Alter\", \"Satzart_1\", \"Satzart_3\", \"BD\", \"KIS_ID\", \"DOB\", "
           "\"ADM_DATE\", \"DIS_DATE\", \"KA_ID\", \"ICU_FUN_ID\", \"ICU_FUN_SID\" FROM " +
           QuoteIdentifier(kStaysTable) +
           " WHERE (\"KIS_ID\", \"DOB\", \"ADM_DATE\") > (?, ?, ?) ORDER BY \"KIS_ID\", \"DOB\", \"ADM_DATE\" LIMIT ?";
}

std::string SetFlagSql()
{
    return "UPDATE " + QuoteIdentifier(kStaysTable) + " SET \"FLAG\" = ? WHERE rowid = ?";
}

// The survey days of a stay from admission to discharge, in day order: one query per stay.
std::string SurveyDayItemsSql()
{
    // The nine item columns come first, at indexes 0 to 8, which are the indexes that kPairRules
    // and kStandardMonitoring use. REC_DATE comes last, at kRecDateColumn.
    return "SELECT \"T28_S_MED\", \"T28_M_MED\", \"T28_SUPP_VENT\", \"T28_MECH_VENT\", \"T28_S_VASODR\", "
           "\"T28_M_VASODR\", \"T28_S_INT\", \"T28_M_INT\", \"T28_STAND_MON\", \"REC_DATE\" FROM " +
           QuoteIdentifier(kTissTable) +
           " WHERE \"KIS_ID\" = ? AND \"DOB\" = ? AND \"ADM_DATE\" = ? AND \"REC_DATE\" >= ? AND \"REC_DATE\" <= ? "
           "ORDER BY \"REC_DATE\"";
}
constexpr int kRecDateColumn = 9;

// Report changes Flag in memory as well as in the table, so later rules for the same stay see a
// flag raised earlier.
struct StayRow {
    std::int64_t RowId = 0;
    std::string Flag;
    std::string Type;              // "TYP"
    std::string Age;               // "Alter"
    std::int64_t StayRecords = 0;  // "Satzart_1": records of type 1
    std::int64_t SurveyDays = 0;   // "Satzart_3": records of type 3
    std::string CareDays;          // "BD"
    StayForDays Stay;
};

// An item rule fires when both items hold "1"; a never written item (NULL) fires nothing.
struct PairRule {
    // These are indexes into the item columns of SurveyDayItemsSql.
    int First;
    int Second;
    std::string_view Text;
};

constexpr std::array kPairRules{
    PairRule{0, 1, "Unplausible Kombination einmalige und mehrfache Medikation am "},
    PairRule{2, 3, "Unplausible Kombination Atemunterstützung und mechanische Beatmung am "},
    PairRule{4, 5, "Unplausible Kombination einmalige und mehrfache vasoaktive Medikation am "},
    PairRule{6, 7, "Unplausible Kombination einfache und mehrfache Intervention am "},
};
// This is the index of T28_STAND_MON.
constexpr int kStandardMonitoring = 8;

// Holds the prepared statements that are rebound for every stay. It keeps only references to the
// hospital and department codes, so those strings must outlive the checker.
class StayChecker {
public:
    StayChecker(Database& workingCopy, ImportProtocol& protocol, const std::string& hospital,
                const std::string& department)
        : m_protocol(protocol), m_hospital(hospital), m_department(department), m_setFlag(workingCopy, SetFlagSql()),
          m_surveyDay(workingCopy, SurveyDayItemsSql()), m_days(workingCopy)
    {}

    // Only stays not flagged as earlier are checked. The totals are then counted from the flag
    // after the rules, so a stay that a rule rejects here counts as rejected.
    void Check(StayRow& stay, CrossRecordTotals& totals)
    {
        if (!IsEarlierStay(stay.Flag)) {
            if (stay.Type == "INT") {
                ApplyStayRules(stay, totals);
            } else {
                Report(stay, kSeverityError, ' ', " ", "Datensatzaufbau entspricht nicht der Verordnung",
                       kStayRejected);
            }
        }
        if (stay.Flag == kStayRejected) {
            ++totals.RejectedCount;
            totals.HasMessages = true;
        } else if (stay.Flag == kStayWithWarnings) {
            totals.HasMessages = true;
        } else if (IsEarlierStay(stay.Flag)) {
            ++totals.EarlierCount;
        }
    }

private:
    void ApplyStayRules(StayRow& stay, CrossRecordTotals& totals)
    {
        // Characters three and four of the department code select the patient-type rule.
        const std::string_view departmentType = std::string_view(m_department).substr(2, 2);
        // A blank age comes from an invalid birth or admission date, which rejects the stay anyway.
        if ((departmentType == "51" || departmentType == "27") && !IsBlank(stay.Age) && Val(stay.Age) < 16) {
            Report(stay, kSeverityError, ' ', " ", "Ausgewählter Patiententyp für angegebenes Alter ungültig",
                   kStayRejected);
        }
        // A stay without a record of kind 1 or kind 3 is rejected.
        if (stay.StayRecords == 0 || stay.SurveyDays == 0) {
            Report(stay, kSeverityError, ' ', "Datensatz", "Satzarten 1 und 3 obligatorisch", kStayRejected);
        }
        // Report has already set the flag of a stay rejected above, so the day checks run only for
        // stays still accepted.
        if (stay.Flag != kStayRejected) {
            // A survey day is expected for each care day plus one. For example, BD "4" with three
            // survey days writes "3 TISS28-Tage vs. 5 Pflegetage" as a warning.
            if (!IsBlank(stay.CareDays) && static_cast<double>(stay.SurveyDays) != Val(stay.CareDays) + 1) {
                const std::string comment = std::to_string(stay.SurveyDays) + " TISS28-Tage vs. " +
                                            std::to_string(static_cast<long long>(Val(stay.CareDays) + 1)) +
                                            " Pflegetage";
                Report(stay, kSeverityWarning, '3', "TISS28", comment, kStayWithWarnings);
            }
            // With an invalid admission date the list is empty and no survey day is checked. The
            // day preparation is still called.
            const std::vector<std::string> days = DaysOfStay(stay.Stay);
            m_days.PrepareStayDays(stay.Stay, days);
            if (!days.empty()) CheckSurveyDays(stay, days);
        }
        // Both record counts are added for every INT stay that reaches this point, even a rejected
        // one. Earlier stays and stays of another type add nothing.
        totals.AcceptedRecordCount += static_cast<std::int32_t>(stay.StayRecords + stay.SurveyDays);
    }

    // The calendar days from admission to discharge, both included.
    static std::vector<std::string> DaysOfStay(const StayForDays& stay)
    {
        std::vector<std::string> days;
        std::string day(LeftCharacters(stay.Key.AdmDate, 8));
        // An invalid admission date gives no days at all.
        if (ValidateCompactDate(day) != kDateValid) return days;
        const double discharge = Val(LeftCharacters(stay.DisDate, 8));
        // Days are compared as numbers. A discharge two days after admission gives three days, and
        // a discharge before admission gives none.
        while (discharge >= Val(day)) {
            days.push_back(day);
            std::string next = NextDayCompact(FormatCompactDate(day, 8));
            if (Val(next) <= Val(day)) break;  // a date that does not advance would never end
            day = std::move(next);
        }
        return days;
    }

    // Applies the item rules to the survey day rows of the stay's days, in day order.
    void CheckSurveyDays(StayRow& stay, const std::vector<std::string>& days)
    {
        struct DayItems {
            std::string Day;
            std::array<std::optional<std::string>, 9> Items;
        };
        std::vector<DayItems> found;
        // One query per stay returns all of its rows from the first day to the last, ordered by
        // REC_DATE.
        m_surveyDay.BindAll(stay.Stay.Key.KisId, stay.Stay.Key.Dob, stay.Stay.Key.AdmDate, days.front(), days.back());
        while (m_surveyDay.Step()) {
            DayItems row{m_surveyDay.Text(kRecDateColumn), {}};
            for (int i = 0; i < 9; ++i) {
                // The optional keeps a NULL item distinct from any text, so an unwritten item
                // fires no rule.
                if (!m_surveyDay.IsNull(i)) row.Items[i] = m_surveyDay.Text(i);
            }
            found.push_back(std::move(row));
        }
        // The reset lets the statement be bound again for the next stay.
        m_surveyDay.Reset();

        // This walks both sorted lists together. Days are compared as text, so REC_DATE and the
        // day list must share the same fixed-width form. Rows for days not in the list are passed
        // over.
        auto next = found.begin();
        for (const auto& day : days) {
            while (next != found.end() && next->Day < day)
                ++next;
            if (next == found.end() || next->Day != day) continue;
            ApplyItemRules(stay, day, next->Items);
        }
    }

    void ApplyItemRules(StayRow& stay, const std::string& day, const std::array<std::optional<std::string>, 9>& items)
    {
        // The date is formatted once here for every message about this day.
        const std::string date = FormatCompactDate(day, 8);
        auto isSet = [&items](int i) { return items[i] && *items[i] == "1"; };
        for (const auto& rule : kPairRules) {
            if (isSet(rule.First) && isSet(rule.Second)) {
                Report(stay, kSeverityWarning, '3', "TISS28", std::string(rule.Text) + date + " erhoben",
                       kStayWithWarnings);
            }
        }
        // A written monitoring value other than "1" warns. A NULL value does not.
        if (items[kStandardMonitoring] && *items[kStandardMonitoring] != "1") {
            Report(stay, kSeverityWarning, '3', "TISS28",
                   "Erhebungstag " + date + " ohne Standardmonitoring unplausibel", kStayWithWarnings);
        }
    }

    // Writes a finding about the stay and raises its FLAG; a rejected stay stays rejected.
    void Report(StayRow& stay, std::string_view severity, char kind, std::string_view parameter,
                std::string_view comment, std::string_view flag)
    {
        // The protocol key is the kind character (' ' for findings about the stay, '3' for
        // survey-day findings), then the hospital, the department and the three key fields.
        const std::string key = EncodeWindows1252(std::string(1, kind) + m_hospital + m_department +
                                                  stay.Stay.Key.KisId + stay.Stay.Key.Dob + stay.Stay.Key.AdmDate);
        m_protocol.WriteProtocolLine(severity, parameter, key, comment);
        // A warning never lowers a rejection, and an unchanged flag costs no update. A stay that
        // had a warning can still become rejected.
        if (stay.Flag == kStayRejected || stay.Flag == flag) return;
        stay.Flag = flag;
        m_setFlag.BindAll(stay.Flag, stay.RowId).Execute();
    }

    ImportProtocol& m_protocol;
    const std::string& m_hospital;
    const std::string& m_department;
    Statement m_setFlag;
    Statement m_surveyDay;
    TissDayPreparer m_days;
};

std::vector<StayRow> NextStays(Statement& query, const StayRow* last)
{
    // The first batch binds empty key parts and later batches bind the last key read. Flag updates
    // never change the key, so paging is not disturbed.
    query.BindAll(last ? last->Stay.Key.KisId : std::string(), last ? last->Stay.Key.Dob : std::string(),
                  last ? last->Stay.Key.AdmDate : std::string(), kBatchSize);
    std::vector<StayRow> stays;
    while (query.Step()) {
        StayRow row;
        row.RowId = query.Int(0);
        row.Flag = query.Text(1);
        row.Type = query.Text(2);
        row.Age = query.Text(3);
        row.StayRecords = query.Int(4);
        row.SurveyDays = query.Int(5);
        row.CareDays = query.Text(6);
        row.Stay.Key.KisId = query.Text(7);
        row.Stay.Key.Dob = query.Text(8);
        row.Stay.Key.AdmDate = query.Text(9);
        row.Stay.DisDate = query.Text(10);
        row.Stay.KaId = query.Text(11);
        row.Stay.IcuFunId = query.Text(12);
        row.Stay.IcuFunSid = query.Text(13);
        stays.push_back(std::move(row));
    }
    // All rows of the batch are read before the reset, so no read is open while Check updates
    // rows.
    query.Reset();
    return stays;
}

}  // namespace

CrossRecordTotals CheckStays(Database& workingCopy, ImportProtocol& protocol, const std::string& hospital,
                             const std::string& department, const SumRecord& sumRecord)
{
    CrossRecordTotals totals;
    StayChecker checker(workingCopy, protocol, hospital, department);
    Statement query(workingCopy, StaysAfterSql());
    std::vector<StayRow> batch = NextStays(query, nullptr);
    while (!batch.empty()) {
        for (auto& stay : batch)
            checker.Check(stay, totals);
        // The key of the batch's last row is where the next batch starts, and an empty batch ends
        // the loop.
        const StayRow last = batch.back();
        batch = NextStays(query, &last);
    }

    // Findings about the file as a whole use kind "0" with the hospital and department.
    const std::string sumKey = EncodeWindows1252("0" + hospital + department);
    // For example, a sum record total of 120 with 118 accepted records warns "Summensatz falsch".
    // Without a sum record, a warning comes only if at least one record was accepted.
    if (sumRecord.Seen && sumRecord.Total != totals.AcceptedRecordCount) {
        protocol.WriteProtocolLine(kSeverityWarning, " ", sumKey, "Summensatz falsch");
        totals.HasMessages = true;
    } else if (!sumRecord.Seen && totals.AcceptedRecordCount >= 1) {
        protocol.WriteProtocolLine(kSeverityWarning, " ", sumKey, "Summensatz fehlt");
        totals.HasMessages = true;
    }
    return totals;
}

}  // namespace kalmora
