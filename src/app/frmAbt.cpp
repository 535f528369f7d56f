/*
 * The department level of the ICU report, as a dialog listing the departments read from the
 * installation, each list item carrying its DepartmentLine as its value. Every button but
 * Abbrechen goes through OnButton, which first checks that data has been imported and reports any
 * failure under the diagnostic action the button stands for. Weiter opens the stays of one
 * department, Suchen and Analyse open their own windows on the list or its selection, and
 * Entfernen deletes the selected departments. After a deletion the list is rebuilt from its own
 * item values, so the departments are not read anew.
 */
#include "app/frmAbt.h"

#include "app/DepartmentItem.h"
#include "app/frmAbta.h"
#include "app/frmPat.h"
#include "app/frmPats.h"
#include "foundation/FailureText.h"
#include "foundation/Messages.h"
#include "reports/DepartmentLines.h"
#include "toolkit/ButtonArray.h"
#include "toolkit/FixedColumnList.h"
#include "app/HandbookKey.h"
#include "toolkit/NamedLabel.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>
#include <array>
#include <exception>
#include <string_view>
#include <utility>

namespace kalmora {

namespace {

// The values are the indices ButtonArray reports through Clicked, so OnButton and ActionOf switch
// on them directly.
enum DepartmentsButton { kNext = 0, kSearch = 1, kRemove = 3, kAnalysis = 4, kCancel = 5 };

// What a button does, as the diagnostic log names it.
std::string_view ActionOf(int button)
{
    switch (button) {
    case kSearch:
        return kActionSearch;
    case kRemove:
        return kActionRemoveReports;
    case kAnalysis:
        return kActionAnalysis;
    // kNext and any index not listed are logged as the reports action.
    default:
        return kActionReports;
    }
}

// The line up to its status, without scrolling.
constexpr int kVisibleCharacters = 105;

constexpr std::array<ColumnHeading, 2> kHeadings{{{" &Krankenanstalt ", 0}, {" Abteilung ", 29}}};

}  // namespace

frmAbt::frmAbt(AppContext& context, QWidget* parent) : QDialog(parent), m_context(context)
{
    setObjectName("frmAbt");
    setWindowTitle(" Intensivbericht - Abteilungsebene");
    AddHandbookKey(*this, m_context, "intensivbericht-abteilungen");

    m_list = new FixedColumnList("lst_abteilung");
    m_list->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_list->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    m_list->setMinimumWidth(m_list->WidthForCharacters(kVisibleCharacters));
    m_list->setMinimumHeight(m_list->fontMetrics().height() * 14);
    // A double click goes through OnButton like Weiter, so it gets the same import check and
    // failure handling.
    connect(m_list, &QListWidget::itemDoubleClicked, this, [this] { OnButton(kNext); });

    auto* buttons = new ButtonArray("cmd_abteilung", this);
    QPushButton* weiter = buttons->AddButton(kNext, "&Weiter");
    QPushButton* suchen = buttons->AddButton(kSearch, "&Suchen");
    QPushButton* entfernen = buttons->AddButton(kRemove, "E&ntfernen");
    QPushButton* analyse = buttons->AddButton(kAnalysis, "&Analyse");
    QPushButton* abbrechen = buttons->AddButton(kCancel, "Abbrechen");
    weiter->setDefault(true);
    connect(buttons, &ButtonArray::Clicked, this, &frmAbt::OnButton);
    auto* buttonRow = new QHBoxLayout;
    buttonRow->addStretch();
    for (QPushButton* button : {weiter, suchen, entfernen, analyse, abbrechen})
        buttonRow->addWidget(button);

    auto* layout = new QVBoxLayout(this);
    layout->setSpacing(2);
    layout->addWidget(CreateColumnHeadings(*m_list, kHeadings));
    layout->addWidget(m_list, 1);
    layout->addSpacing(8);
    layout->addLayout(buttonRow);

    // The list is filled during construction, so CurrentDepartment has a value as soon as the
    // window exists and there are departments.
    LoadList();
}

void frmAbt::LoadList()
{
    // The search key is cleared every time the list is read again, so a search does not carry over
    // from an earlier list.
    m_context.Reports.SearchKey = {};
    std::vector<DepartmentLine> departments;
    try {
        departments = ReadDepartmentLines(m_context.Files());
    } catch (const std::exception& failure) {
        ReportFailure(m_context.Ui, m_context.Files().LogDirectory(), kActionReports, failure);
    }
    // When reading fails, the list is still cleared and shown empty after the report, so no stale
    // lines remain.
    ShowDepartments(departments);
}

void frmAbt::ShowDepartments(const std::vector<DepartmentLine>& departments)
{
    m_list->clear();
    for (const DepartmentLine& department : departments)
        m_list->AddLine(department.Text, QVariant::fromValue(department));
    // The first line is made current so that Weiter works without a selection; an empty list has
    // no current row.
    if (m_list->LineCount() > 0) m_list->setCurrentRow(0);
}

std::vector<DepartmentLine> frmAbt::ShownDepartments() const
{
    std::vector<DepartmentLine> departments;
    for (int row = 0; row < m_list->LineCount(); ++row)
        departments.push_back(DepartmentLineOf(m_list->Value(row)));
    return departments;
}

std::optional<DepartmentLine> frmAbt::CurrentDepartment() const
{
    const int row = m_list->currentRow();
    // currentRow is -1 when no row is current, and that case, like any row outside the list, gives
    // nullopt.
    if (row < 0 || row >= m_list->LineCount()) return std::nullopt;
    return DepartmentLineOf(m_list->Value(row));
}

std::vector<int> frmAbt::SelectedLines() const
{
    return m_list->SelectedLines();
}

int frmAbt::LineCount() const
{
    return m_list->LineCount();
}

void frmAbt::OnButton(int index)
{
    // Abbrechen closes at once and skips the import check.
    if (index == kCancel) {
        reject();
        return;
    }
    try {
        // When CheckDataImported returns false, the action is not run.
        if (!CheckDataImported(m_context.Files(), m_context.Ui)) return;
        switch (index) {
        case kNext:
            OpenStays();
            break;
        case kSearch: {
            frmPats search(m_context, *m_list, "Abteilungsebene", this);
            m_context.Windows.ShowModal(search);
            break;
        }
        case kRemove:
            DeleteSelected();
            break;
        case kAnalysis:
            OpenAnalysis();
            break;
        default:
            break;
        }
    } catch (const std::exception& failure) {
        // The failure is logged under the button's own action; for example, kAnalysis logs as
        // kActionAnalysis.
        ReportFailure(m_context.Ui, m_context.Files().LogDirectory(), ActionOf(index), failure);
    }
}

void frmAbt::OpenStays()
{
    // Two or more selected lines are refused with a notice, while one line or none fall through to
    // the current line.
    if (m_list->SelectedLines().size() >= 2) {
        ShowNotice(m_context.Ui, Notice::OnlyOneReport);
        return;
    }
    // Without a selection the current line is the department; a list read before the first import
    // has none.
    const auto department = CurrentDepartment();
    if (!department) return;
    frmPat stays(m_context, *department, this);
    m_context.Windows.ShowModal(stays);
}

void frmAbt::OpenAnalysis()
{
    // Whatever is selected, also nothing: the analysis then shows its titles alone.
    std::vector<DepartmentLine> departments;
    for (int row : m_list->SelectedLines())
        departments.push_back(DepartmentLineOf(m_list->Value(row)));
    // An empty selection is passed on as an empty vector and is not refused.
    frmAbta analysis(m_context, std::move(departments), this);
    m_context.Windows.ShowModal(analysis);
}

void frmAbt::DeleteSelected()
{
    std::vector<DepartmentLine> chosen;
    for (int row : m_list->SelectedLines())
        chosen.push_back(DepartmentLineOf(m_list->Value(row)));
    std::vector<Department> gone;
    try {
        // gone is passed by reference, so the departments deleted before an exception are still
        // known afterwards.
        DeleteDepartments(m_context.Files(), chosen, gone, m_context.Ui);
    } catch (const std::exception& failure) {
        // What was deleted before the failure is gone from the list all the same.
        ReportFailure(m_context.Ui, m_context.Files().LogDirectory(), kActionRemoveReports, failure);
    }
    // Nothing deleted (question answered No, the data locked): the selection stays as the user left it.
    if (gone.empty()) return;
    std::vector<DepartmentLine> left;
    for (const DepartmentLine& department : ShownDepartments()) {
        // Lines whose Unit is in gone are dropped. For example, if A and B are selected and the
        // deletion fails after A, only A leaves the list, and the rebuilt list makes its first
        // line current again.
        if (std::find(gone.begin(), gone.end(), department.Unit) == gone.end()) left.push_back(department);
    }
    ShowDepartments(left);
}

}  // namespace kalmora
