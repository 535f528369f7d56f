/*
 * Patient search dialog that works on a list owned by the calling window. The tag the caller
 * passes decides whether that list holds stays or departments. The search key, an admission number
 * and a birth date, lives in the context, so the fields show the last search when the dialog opens
 * again. Beginnen searches from the start and Fortsetzen after the current line. A found line
 * becomes the caller's current and only selected line. Every search that runs ends the dialog
 * after a found or not-found notice.
 */
#include "app/frmPats.h"

#include "app/DepartmentItem.h"

#include "foundation/Conversions.h"
#include "foundation/FailureText.h"
#include "foundation/Messages.h"
#include "foundation/UserInterface.h"
#include "reports/PatientSearch.h"
#include "toolkit/ButtonArray.h"
#include "toolkit/CheckedFields.h"
#include "toolkit/FixedColumnList.h"
#include "app/HandbookKey.h"
#include "toolkit/QtText.h"

#include <QDate>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <string>
#include <vector>

namespace kalmora {

namespace {

enum SearchButton { kFromStart = 0, kContinue = 1, kCancel = 2 };

// The caller's list makes line `row` its current one and its only selected line.
void MarkLine(FixedColumnList& list, int row)
{
    // A row out of range, such as -1, leaves the list as it is.
    if (row < 0 || row >= list.LineCount()) return;
    list.setCurrentRow(row, QItemSelectionModel::ClearAndSelect);
}

}  // namespace

frmPats::frmPats(AppContext& context, FixedColumnList& callerList, QString tag, QWidget* parent)
    : QDialog(parent), m_context(context), m_callerList(callerList), m_tag(std::move(tag))
{
    setObjectName("frmPats");
    setWindowTitle(" Patientensuche");
    AddHandbookKey(*this, m_context, "intensivbericht-suche");

    m_kisId = new QLineEdit;
    m_kisId->setObjectName("txt_pats_kis_id");
    // The admission number takes at most ten characters.
    m_kisId->setMaxLength(10);
    m_dob = new QLineEdit;
    m_dob->setObjectName("txt_pats_dob");
    // Both fields are wide enough for twelve zeros.
    for (QLineEdit* field : {m_kisId, m_dob})
        field->setMinimumWidth(field->fontMetrics().horizontalAdvance(QString(12, '0')));
    m_fields = new CheckedFields(*this);
    m_fields->SelectOnFocus(*m_kisId);
    // The birth date is checked by ApplyDateField when focus leaves it.
    m_fields->CheckOnLeaving(*m_dob, [this](QLineEdit&) { return ApplyDateField(); });
    auto* kisIdLabel = new QLabel("Aufnahmezahl");
    kisIdLabel->setBuddy(m_kisId);
    auto* dobLabel = new QLabel("Geburtsdatum");
    dobLabel->setBuddy(m_dob);

    auto* buttons = new ButtonArray("cmd_pats", this);
    QPushButton* beginnen = buttons->AddButton(kFromStart, "&Beginnen");
    QPushButton* fortsetzen = buttons->AddButton(kContinue, "Fortsetzen");
    QPushButton* abbrechen = buttons->AddButton(kCancel, "Abbrechen");
    // Enter runs Fortsetzen.
    fortsetzen->setDefault(true);
    connect(buttons, &ButtonArray::Clicked, this, &frmPats::OnButton);

    auto* fields = new QGridLayout;
    fields->addWidget(kisIdLabel, 0, 0);
    fields->addWidget(m_kisId, 0, 1);
    fields->addWidget(dobLabel, 1, 0);
    fields->addWidget(m_dob, 1, 1);
    auto* buttonColumn = new QVBoxLayout;
    for (QPushButton* button : {beginnen, fortsetzen, abbrechen})
        buttonColumn->addWidget(button);
    buttonColumn->addStretch();
    auto* layout = new QHBoxLayout(this);
    layout->addLayout(fields);
    layout->addSpacing(12);
    layout->addLayout(buttonColumn);

    // The fields keep the last search while the reports are open.
    const PatientSearchKey& key = m_context.Reports.SearchKey;
    m_kisId->setText(ToQt(key.KisId.str()));
    m_dob->setText(ToQt(FormatCompactDate(key.Dob.str(), 8)));
}

bool frmPats::ApplyDateField()
{
    const std::string typed = FromQt(m_dob->text());
    // An empty or blank date passes as no search term.
    if (TrimBlanks(typed).empty()) return true;
    // The current year goes in with the typed text; a blank result means the date is refused.
    const std::string shown = NormalizeBirthDateInput(typed, QDate::currentDate().year());
    if (!TrimBlanks(shown).empty()) {
        // The text is rewritten only when normalising changed it.
        if (ToQt(shown) != m_dob->text()) m_dob->setText(ToQt(shown));
        return true;
    }
    // A refused date is cleared before the notice, so it can't reach the search key.
    m_dob->clear();
    ShowNotice(m_context.Ui, Notice::InvalidBirthDate);
    return false;
}

void frmPats::OnButton(int index)
{
    switch (index) {
    case kFromStart:
        Search(true);
        break;
    case kContinue:
        Search(false);
        break;
    case kCancel:
        reject();
        break;
    default:
        break;
    }
}

void frmPats::Search(bool fromBeginning)
{
    // A date confirmed with Enter, or one whose field a click on a button just left, has not been
    // checked yet; a refused one has been reported and ends the search.
    if (!m_fields->Check(*m_dob)) return;
    PatientSearchKey& key = m_context.Reports.SearchKey;
    key = SearchKeyOf(FromQt(m_kisId->text()), FromQt(m_dob->text()));
    // Mode 0 means the key holds no term at all; focus returns to the admission number.
    if (SearchModeOf(key) == 0) {
        ShowNotice(m_context.Ui, Notice::NoSearchTerm);
        m_kisId->setFocus(Qt::OtherFocusReason);
        return;
    }

    // Hidden before the search, so only the notices and the caller's list are seen; the dialog
    // then closes with accept.
    hide();
    bool found = false;
    try {
        // The tag Patientenebene, as frmPat passes it, searches the stay lines; any other tag
        // searches the department list.
        found = m_tag == "Patientenebene" ? SearchStays(fromBeginning) : SearchDepartments(fromBeginning);
    } catch (const std::exception& failure) {
        ReportFailure(m_context.Ui, m_context.Files().LogDirectory(), kActionSearch, failure);
    }
    // After a failure, found stays false, so the not-found notice follows the failure report.
    ShowNotice(m_context.Ui, found ? Notice::PatientFound : Notice::PatientNotFound);
    accept();
}

bool frmPats::SearchDepartments(bool fromBeginning)
{
    std::vector<Department> departments;
    std::vector<bool> selected;
    // For each row, the department unit and whether the row is selected go to the search, in list
    // order.
    for (int row = 0; row < m_callerList.LineCount(); ++row) {
        departments.push_back(DepartmentLineOf(m_callerList.Value(row)).Unit);
        selected.push_back(m_callerList.IsLineSelected(row));
    }
    DepartmentSearchResult result;
    {
        // The busy pointer lasts only for the search itself and ends before the list is changed or
        // anything is reported.
        BusyPointer busy(m_context.Ui);
        result = kalmora::SearchDepartments(m_context.Files(), departments, selected,
                                            fromBeginning ? SearchStart::FromBeginning : SearchStart::AfterAnchor,
                                            m_context.Reports.SearchKey);
    }
    // All selection is cleared first; MarkLine then selects the result row, or nothing when
    // Current is out of range.
    m_callerList.clearSelection();
    MarkLine(m_callerList, static_cast<int>(result.Current));
    // Departments that could not be searched are reported together, one per line after the
    // heading, and the found notice still follows.
    if (!result.Unsearchable.empty()) {
        std::string text = "Diese Abteilungsdatenbanken konnten nicht durchsucht werden:";
        for (const std::string& failure : result.Unsearchable)
            text += "\n" + failure;
        ReportFailure(m_context.Ui, m_context.Files().LogDirectory(), kActionSearch, text);
    }
    return result.Found;
}

bool frmPats::SearchStays(bool fromBeginning)
{
    std::vector<std::string> lines;
    for (int row = 0; row < m_callerList.LineCount(); ++row)
        lines.push_back(m_callerList.Line(row));
    const int anchor = m_callerList.currentRow();
    // Without a current line "Fortsetzen" starts at the first one.
    const std::size_t anchorIndex = anchor < 0 ? 0 : static_cast<std::size_t>(anchor);
    const SearchStart start = fromBeginning || anchor < 0 ? SearchStart::FromBeginning : SearchStart::AfterAnchor;
    const auto found = SearchStayLines(lines, anchorIndex, start, m_context.Reports.SearchKey);
    // When nothing is found the anchor row is marked again, so it ends as the only selected line;
    // with no anchor, -1, the list is left unchanged.
    MarkLine(m_callerList, found ? static_cast<int>(*found) : anchor);
    return found.has_value();
}

}  // namespace kalmora
