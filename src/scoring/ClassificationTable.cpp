/*
 * Runs the classification of the chosen departments and turns its results into table cells and
 * clipboard text. ClassifyDepartments holds the installation lock and a writable admin connection
 * for the whole run. For each department it checks the database, classifies it and records the
 * written version as verified. ClassificationCells gives the cells of one row, and
 * ClassificationClipboardText joins a title row with those cells.
 */
#include "scoring/ClassificationTable.h"

#include "foundation/Conversions.h"
#include "foundation/FailureText.h"
#include "foundation/Messages.h"
#include "foundation/NumberFormat.h"
#include "foundation/UserInterface.h"
#include "storage/Database.h"
#include "storage/FileSafety.h"
#include "storage/Installation.h"
#include "storage/Integrity.h"
#include "storage/Schema.h"
#include "storage/VerifiedFiles.h"

namespace kalmora {

std::vector<ClassifiedDepartment> ClassifyDepartments(const std::vector<DepartmentEntry>& selected,
                                                      const Installation& installation,
                                                      const ClassificationSettings& classification, UserInterface& ui)
{
    const ReadyAtEnd ready(ui);
    // The lock is taken before the admin database opens for writing, and held until return.
    const ExclusiveLock lock = installation.TakeLock();
    Database admin = installation.OpenAdminForWriting();
    std::vector<ClassifiedDepartment> rows;
    {
        const BusyPointer busy(ui);
        for (const auto& entry : selected) {
            ui.SetStatusText(1, " Einstufung...");
            // Columns 1-27 of the entry hold the hospital number and name; columns 69-179 hold the
            // department code and name.
            ui.SetStatusText(2, ' ' + std::string(MidCharacters(entry.Text, 1, 27)));
            ui.SetStatusText(3, ' ' + std::string(MidCharacters(entry.Text, 69, 111)));
            // Built before the try but added only on success, so a failed department is missing
            // from the result.
            ClassifiedDepartment row{entry,
                                     ClassificationInputs(entry.Dgkp, entry.SystemisedBeds, entry.PreClassification)};
            try {
                const std::string& file = entry.Unit.DatabaseFile;
                if (file.empty()) throw StorageError("Keine Datenbankdatei eingetragen.");
                Database department(installation.DatabaseOf(entry.Unit));
                // The check runs before classifying, so a department that fails it is not
                // classified.
                VerifyDatabase(admin, department, DatabaseKind::Department);
                ClassifyDepartment(department, classification, row.Result);
                // The classification rewrote the department's scratch table after the check: that
                // version is sound too, and need not be checked again.
                if (const auto written = VersionOf(department.Path())) VerifiedFiles(admin).Remember(file, *written);
                rows.push_back(std::move(row));
            } catch (const StorageError& error) {
                // Only StorageError is reported here; any other exception leaves the function.
                ReportFailure(ui, installation.LogDirectory(), kActionClassification,
                              " Einstufung der Abteilung " + entry.Unit.Key().Text() + " (" + entry.Unit.DatabaseFile +
                                  ") nicht möglich: " + error.what());
            }
            // Runs after every department, failed or not, so pending window events are handled
            // between departments.
            ui.ProcessPendingEvents();
        }
    }
    return rows;
}

std::array<std::string, kClassificationColumnCount> ClassificationCells(const ClassifiedDepartment& row,
                                                                        const ClassificationSettings& settings)
{
    const ClassificationResult& r = row.Result;
    // The order must match kClassificationTitles, which the clipboard text pairs column by column.
    // DgkpAboveBase and DgkpCount go through PlainNumberText and show full precision with a comma,
    // unlike the rounded columns.
    return {
        std::string(MidCharacters(row.Entry.Text, 1, 27)),
        std::string(MidCharacters(row.Entry.Text, 69, 111)),
        r.LevelText.str(),
        FormatNumber(r.Points, "#,##0"),
        FormatNumber(r.TissMean16, "0.0"),
        FormatNumber(r.TissMean, "0.0"),
        FormatNumber(r.TissAboveBase, "0.0"),
        FormatNumber(r.DgkpPerBed, "0.00"),
        PlainNumberText(r.DgkpAboveBase),
        FormatNumber(r.Factor, "0.0"),
        FormatNumber(r.BasePoints, "#,##0"),
        FormatNumber(r.PointsPerTenth, "0.0"),
        FormatNumber(r.ReportedDays, "#,##0"),
        FormatNumber(r.Days16, "#,##0"),
        FormatNumber(r.FilledDays, "#,##0"),
        settings.ErsatzTISS.str(),
        settings.MehrfachTISS.str(),
        settings.MindestStd.str(),
        FormatCompactDate(settings.Erhebungvon, 8),
        FormatCompactDate(settings.Erhebungbis, 8),
        std::to_string(r.SystemisedBeds),
        PlainNumberText(r.DgkpCount),
        r.PreClassification.str(),
        r.Comment,
    };
}

std::string ClassificationClipboardText(const std::vector<ClassifiedDepartment>& rows,
                                        const ClassificationSettings& settings)
{
    std::string text;
    for (std::size_t column = 0; column < kClassificationColumnCount; ++column) {
        if (column > 0) text += '\t';
        text += kClassificationTitles[column];
    }
    for (const auto& row : rows) {
        // Each row is preceded by a carriage return only, and cells are tab-separated without a
        // trailing tab; two rows give titles, CR, row 1, CR, row 2.
        text += '\r';
        const auto cells = ClassificationCells(row, settings);
        for (std::size_t column = 0; column < cells.size(); ++column) {
            if (column > 0) text += '\t';
            text += cells[column];
        }
    }
    return text;
}

}  // namespace kalmora
