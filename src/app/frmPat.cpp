/*
 * Dialog listing the stays of one department, with buttons to open a stay's ICU report, to search
 * the list, and to cancel. LoadList records in the context whether the department is external. It
 * then fills the list from the department's stay lines and names the hospital and department in
 * status panels 2 and 3. Weiter, or a double-click, stores the current line as the context's
 * selected stay and opens frmInt when that line has a report. Suchen hands this list to frmPats,
 * which marks any line it finds here.
 */
#include "app/frmPat.h"

#include "toolkit/ButtonArray.h"
#include "toolkit/FixedColumnList.h"
#include "app/HandbookKey.h"
#include "toolkit/NamedLabel.h"
#include "app/frmInt.h"
#include "app/frmPats.h"
#include "foundation/FailureText.h"
#include "foundation/FixedText.h"
#include "foundation/Messages.h"
#include "reports/DepartmentLines.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

#include <array>
#include <exception>
#include <utility>

namespace kalmora {

namespace {

enum StaysButton { kNext = 0, kSearch = 1, kCancel = 4 };

// The list is at least wide enough for this many characters of a line.
constexpr int kVisibleCharacters = 84;

// Each heading comes with the character column where its field starts in a line of the list.
constexpr std::array<ColumnHeading, 6> kHeadings{{
    {" &Aufnahmezahl ", 0},
    {" Geburtsdatum ", 13},
    {" Aufnahmezeitpunkt ", 26},
    {" Entlassungszeitpunkt ", 46},
    {" Typ ", 66},
    {" Status", 72},
}};

}  // namespace

frmPat::frmPat(AppContext& context, DepartmentLine department, QWidget* parent)
    : QDialog(parent), m_context(context), m_department(std::move(department))
{
    setObjectName("frmPat");
    setWindowTitle(" Intensivbericht - Patientenebene");
    AddHandbookKey(*this, m_context, "intensivbericht-patienten");

    m_list = new FixedColumnList("lst_patient");
    m_list->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    m_list->setMinimumWidth(m_list->WidthForCharacters(kVisibleCharacters));
    // Room for fourteen lines of text.
    m_list->setMinimumHeight(m_list->fontMetrics().height() * 14);
    connect(m_list, &QListWidget::itemDoubleClicked, this, [this] { OnButton(kNext); });

    auto* buttons = new ButtonArray("cmd_patient", this);
    QPushButton* weiter = buttons->AddButton(kNext, "&Weiter");
    QPushButton* suchen = buttons->AddButton(kSearch, "&Suchen");
    QPushButton* abbrechen = buttons->AddButton(kCancel, "Abbrechen");
    weiter->setDefault(true);
    connect(buttons, &ButtonArray::Clicked, this, &frmPat::OnButton);
    auto* buttonRow = new QHBoxLayout;
    buttonRow->addStretch();
    for (QPushButton* button : {weiter, suchen, abbrechen})
        buttonRow->addWidget(button);

    auto* layout = new QVBoxLayout(this);
    layout->setSpacing(2);
    layout->addWidget(CreateColumnHeadings(*m_list, kHeadings));
    layout->addWidget(m_list, 1);
    layout->addSpacing(8);
    layout->addLayout(buttonRow);

    LoadList();
}

void frmPat::LoadList()
{
    m_context.Reports.Stay.Origin = IsExternal(m_department) ? "EXTERN" : "INTERN";
    m_list->clear();
    try {
        // Lines read before a failure stay in the list; the failure is reported and the dialog
        // still opens.
        for (const std::string& line : ReadStayLines(m_context.Files(), m_department.Unit))
            m_list->AddLine(line);
    } catch (const std::exception& failure) {
        ReportFailure(m_context.Ui, m_context.Files().LogDirectory(), kActionReports, failure);
    }
    // The first line becomes current, so Weiter works at once; an empty list has no current line.
    if (m_list->LineCount() > 0) m_list->setCurrentRow(0);
    m_context.Ui.SetStatusText(2, std::string(HospitalTextOf(m_department)) + " ");
    m_context.Ui.SetStatusText(3, std::string(DepartmentTitleOf(m_department)) + " ");
}

void frmPat::OnButton(int index)
{
    switch (index) {
    case kNext:
        ChooseStay();
        break;
    case kSearch: {
        frmPats search(m_context, *m_list, "Patientenebene", this);
        m_context.Windows.ShowModal(search);
        break;
    }
    case kCancel:
        reject();
        break;
    default:
        break;
    }
}

void frmPat::ChooseStay()
{
    // An empty list has no stay to show.
    const std::string line = m_list->Line(m_list->currentRow());
    // An empty line ends here: nothing is stored and nothing opens.
    if (line.empty()) return;
    // The stay is stored before the report check, so the context holds the chosen stay even when
    // there is no report to open.
    m_context.Reports.Stay = SelectedStayOf(line, m_department);
    if (!HasReport(line)) return;
    // frmInt reads the selected stay from the context.
    frmInt report(m_context, m_department, this);
    m_context.Windows.ShowModal(report);
}

void frmPat::reject()
{
    // Closing by Esc or the window frame also leaves the department out of the status bar.
    m_context.Ui.SetStatusText(2, " ");
    m_context.Ui.SetStatusText(3, " ");
    QDialog::reject();
}

}  // namespace kalmora
