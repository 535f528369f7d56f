/*
 * Shows one stay of a department report on two pages: base data with admission and discharge
 * fields, and TISS-28 with 28 check boxes and a score for each survey day. The constructor builds
 * both pages and reads the detail with ReadReportDetail. It fills the base data once, and each
 * change of day refills the boxes and the score from m_detail.Days. Both page frames start
 * disabled. OnPageChanged enables the page just shown only when the stay's origin is internal, and
 * shows the day list only on the TISS page.
 */
#include "app/frmInt.h"

#include "toolkit/ButtonArray.h"
#include "toolkit/FieldHelpers.h"
#include "toolkit/Frame.h"
#include "app/HandbookKey.h"
#include "toolkit/NamedLabel.h"
#include "toolkit/QtText.h"
#include "foundation/FailureText.h"
#include "foundation/FieldColours.h"
#include "foundation/Messages.h"
#include "tiss/Tiss28Items.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <exception>
#include <utility>

namespace kalmora {

namespace {

// Shown position p goes to row p % 14 and column group p / 14.
constexpr int kRowsPerColumn = 14;

// The items as the page shows them: two columns of 14, each sorted by its caption.
constexpr std::array<std::string_view, 28> kShownItems{
    "T28_LUNG",     "T28_SUPP_VENT",  "T28_MECH_VENT", "T28_MET_SUPP", "T28_DIAG_EX_ICU", "T28_ACT_DIU", "T28_DRAIN",
    "T28_NUT_ENT",  "T28_NUT_PARENT", "T28_L_FLUID",   "T28_URINARY",  "T28_ICP",         "T28_S_INT",   "T28_M_INT",
    "T28_CPR",      "T28_ART",        "T28_CVL",       "T28_LAB",      "T28_S_MED",       "T28_M_MED",   "T28_S_VASODR",
    "T28_M_VASODR", "T28_RENAL",      "T28_PCL",       "T28_R_DRESS",  "T28_STAND_MON",   "T28_TUBUS",   "T28_F_DRESS",
};

// First shown position of each pair of items that exclude each other; the bracket joins it with
// the next row.
constexpr std::array<int, 4> kBracketedPairs{1, 12, 18, 20};

// The position of the item with that column name in kTiss28Items; a name that is not found gives
// kTiss28Items.size().
std::size_t ItemIndexOf(std::string_view column)
{
    const auto found = std::find_if(kTiss28Items.begin(), kTiss28Items.end(),
                                    [column](const Tiss28Item& item) { return item.Column == column; });
    return static_cast<std::size_t>(found - kTiss28Items.begin());
}

QString ObjectNameOf(std::string_view column)
{
    // For example, "T28_LUNG" gives "chk_t28_lung".
    return "chk_" + ToQt(column).toLower();
}

// The bracket that marks two items which exclude each other: a vertical stroke with short arms
// towards the check boxes on its left.
class Bracket : public QWidget {
public:
    // Ten pixels wide; the height comes from the grid rows it spans.
    explicit Bracket(QWidget* parent = nullptr) : QWidget(parent) { setFixedWidth(10); }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setPen(QPen(palette().color(QPalette::WindowText), 1));
        // The arms sit at a quarter and three quarters of the height. At a height of 40 px they
        // lie at 10 and 30, and with the width of 10 the stroke runs at x = 7.
        const int top = height() / 4;
        const int bottom = height() - height() / 4;
        const int right = width() - 3;
        painter.drawLine(1, top, right, top);
        painter.drawLine(right, top, right, bottom);
        painter.drawLine(1, bottom, right, bottom);
    }
};

}  // namespace

frmInt::frmInt(AppContext& context, DepartmentLine department, QWidget* parent)
    : QDialog(parent), m_context(context), m_unit(std::move(department))
{
    setObjectName("frmInt");
    setWindowTitle(" Intensivbericht - Detailansicht");
    AddHandbookKey(*this, m_context, "intensivbericht-detail");

    m_tabs = new QTabWidget;
    m_tabs->setObjectName("tab_int");
    // The pages are built first. The m_pageFrames loop and the combo fills below use the widgets
    // these calls create.
    m_tabs->addTab(CreateBaseDataPage(), "&Basisdaten");
    m_tabs->addTab(CreateTissPage(), "&TISS-28");

    m_days = new QListWidget;
    m_days->setObjectName("lst_erhebung_tiss");
    // A column of dates: the window's extra width goes to the pages, its extra height to the days.
    m_days->setFixedWidth(m_days->fontMetrics().horizontalAdvance("00.00.0000") + 40);
    auto* dayLayout = new QVBoxLayout;
    dayLayout->addWidget(m_days);
    m_dayFrame = Frame("fra_erhebung", "&Erhebungstag", dayLayout);

    auto* buttons = new ButtonArray("cmd_int", this);
    QPushButton* schliessen = buttons->AddButton(0, "Schließen");
    schliessen->setDefault(true);
    // The only button closes the dialog with accept, whatever id arrives.
    connect(buttons, &ButtonArray::Clicked, this, [this] { accept(); });

    auto* top = new QHBoxLayout;
    top->addWidget(m_tabs, 1);
    top->addWidget(m_dayFrame);
    auto* buttonRow = new QHBoxLayout;
    buttonRow->addStretch();
    buttonRow->addWidget(schliessen);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top, 1);
    layout->addLayout(buttonRow);

    // Both pages stay disabled until a page switch for a department of this installation; disabled,
    // they are still drawn as a report is read.
    for (QWidget* frame : m_pageFrames) {
        KeepNormalColoursWhileDisabled(*frame);
        frame->setEnabled(false);
    }
    // The combos are filled before FillReportStay, which selects IcuOutcomeItem and HospMortItem
    // by index.
    for (std::string_view item : kIcuOutcomeItems)
        m_icuOutcome->addItem(ToQt(item));
    for (std::string_view item : kHospMortItems)
        m_hospMort->addItem(ToQt(item));
    m_icuOutcome->setCurrentIndex(0);
    m_hospMort->setCurrentIndex(0);

    try {
        m_detail = ReadReportDetail(m_context.Files(), m_unit, m_context.Reports.Stay);
    } catch (const std::exception& failure) {
        // The report shows what it has: the department, and empty fields.
        ReportFailure(m_context.Ui, m_context.Files().LogDirectory(), kActionReports, failure);
        m_detail.Base.HospitalText = HospitalTextOf(m_unit);
        m_detail.Base.DepartmentText = DepartmentTitleOf(m_unit);
    }
    // Runs after the try, so the fields are filled whether or not the read succeeded.
    FillReportStay();

    for (const ReportDay& day : m_detail.Days)
        m_days->addItem(ToQt(day.DateText));
    // Both signals refill the page. currentRowChanged covers keyboard and programmatic moves;
    // itemClicked covers a click on the row that is already current, which changes no row.
    connect(m_days, &QListWidget::currentRowChanged, this, [this] { FillReportDay(); });
    connect(m_days, &QListWidget::itemClicked, this, [this] { FillReportDay(); });
    // setCurrentRow(0) fills the first day through the connection made just above. With no days,
    // FillReportDay is called directly and clears the boxes and the score.
    if (m_days->count() > 0)
        m_days->setCurrentRow(0);
    else
        FillReportDay();

    // The day list is hidden because page 0 is shown first. The page connection is made last, so
    // it does not fire during setup and both pages stay disabled.
    m_dayFrame->hide();
    m_tabs->setCurrentIndex(0);
    connect(m_tabs, &QTabWidget::currentChanged, this, &frmInt::OnPageChanged);
}

// Builds page 0 and stores its frame in m_pageFrames[0]. The labels take stay data, and the line
// edits and combos hold the discharge fields that FillReportStay colours by origin.
QWidget* frmInt::CreateBaseDataPage()
{
    m_hospital = NamedLabel("lbl_int_ka_id", "");
    m_department = NamedLabel("lbl_int_icu_fun_id", "");
    auto* departmentLayout = new QVBoxLayout;
    departmentLayout->addWidget(m_hospital);
    departmentLayout->addWidget(m_department);

    m_kisId = NamedLabel("lbl_int_kis_id", "");
    m_dob = NamedLabel("lbl_int_dob", "");
    m_admDate = NamedLabel("lbl_int_adm_date", "");
    auto* admissionLayout = new QFormLayout;
    admissionLayout->addRow("Aufnahmezahl", m_kisId);
    admissionLayout->addRow("Geburtsdatum", m_dob);
    admissionLayout->addRow("Aufnahmezeitpunkt", m_admDate);

    m_disDate = new QLineEdit;
    m_disDate->setObjectName("txt_int_dis_date");
    m_icuOutcome = new QComboBox;
    m_icuOutcome->setObjectName("cmb_int_icu_outcome");
    auto* departmentDischarge = new QFormLayout;
    departmentDischarge->addRow("Zeitpunkt", m_disDate);
    departmentDischarge->addRow("Zustand", m_icuOutcome);

    m_hospDisDate = new QLineEdit;
    m_hospDisDate->setObjectName("txt_int_hosp_dis_date");
    m_hospMort = new QComboBox;
    m_hospMort->setObjectName("cmb_int_hosp_mort");
    auto* hospitalDischarge = new QFormLayout;
    hospitalDischarge->addRow("Datum", m_hospDisDate);
    hospitalDischarge->addRow("Zustand", m_hospMort);

    auto* frame = new QWidget;
    frame->setObjectName("fra_tab_0");
    auto* layout = new QVBoxLayout(frame);
    layout->addWidget(Frame(QString(), "Krankenanstalt / Abteilung", departmentLayout));
    layout->addWidget(Frame(QString(), "Aufnahmedaten", admissionLayout));
    auto* discharges = new QHBoxLayout;
    discharges->addWidget(Frame(QString(), "Entlassung - Abteilung", departmentDischarge));
    discharges->addWidget(Frame(QString(), "Entlassung - Krankenanstalt", hospitalDischarge));
    layout->addLayout(discharges);
    layout->addStretch();
    m_pageFrames[0] = frame;
    return frame;
}

QWidget* frmInt::CreateTissPage()
{
    // Per column: caption, check box, bracket; the columns stand side by side.
    auto* grid = new QGridLayout;
    grid->setVerticalSpacing(2);
    for (std::size_t shown = 0; shown < kShownItems.size(); ++shown) {
        // The shown order differs from the order of kTiss28Items. m_items is indexed by the
        // kTiss28Items position, so FillReportDay can match day.Ticked item by item.
        const std::size_t item = ItemIndexOf(kShownItems[shown]);
        const int row = static_cast<int>(shown) % kRowsPerColumn;
        // Each column group takes four grid columns: caption, box, bracket and gap. Shown position
        // 15, for example, lands at row 1, column 4.
        const int column = static_cast<int>(shown) / kRowsPerColumn * 4;
        auto* box = new QCheckBox;
        box->setObjectName(ObjectNameOf(kShownItems[shown]));
        auto* caption = new QLabel(ToQt(kTiss28Items[item].ReportLabel));
        caption->setBuddy(box);
        grid->addWidget(caption, row, column);
        grid->addWidget(box, row, column + 1);
        m_items[item] = box;
    }
    for (int first : kBracketedPairs)
        grid->addWidget(new Bracket, first % kRowsPerColumn, first / kRowsPerColumn * 4 + 2, 2, 1);
    // Columns 2 and 6 hold brackets; column 3 is the gap between the two groups.
    grid->setColumnMinimumWidth(2, 10);
    grid->setColumnMinimumWidth(3, 24);
    grid->setColumnMinimumWidth(6, 10);

    // The initial text is always replaced, because the constructor reaches FillReportDay either
    // directly or through setCurrentRow(0).
    m_score = NamedLabel("lbl_int_tiss28_score", "999");
    auto* scoreRow = new QHBoxLayout;
    scoreRow->addStretch();
    scoreRow->addWidget(new QLabel("TISS28-Score"));
    scoreRow->addSpacing(12);
    scoreRow->addWidget(m_score);
    // The score row sits below the 14 item rows, under the second group's columns 4 to 6.
    grid->addLayout(scoreRow, kRowsPerColumn, 4, 1, 3);

    auto* legend = new QHBoxLayout;
    auto* legendBracket = new Bracket;
    // Two text lines high, to match a grid bracket that spans two rows.
    legendBracket->setFixedHeight(2 * fontMetrics().height());
    legend->addWidget(legendBracket);
    legend->addWidget(new QLabel("... TISS28-Items schließen einander aus"));
    legend->addStretch();

    auto* frame = new QWidget;
    frame->setObjectName("fra_tab_1");
    auto* layout = new QVBoxLayout(frame);
    layout->addLayout(grid);
    layout->addStretch();
    layout->addLayout(legend);
    m_pageFrames[1] = frame;
    return frame;
}

void frmInt::FillReportStay()
{
    const ReportBaseData& base = m_detail.Base;
    const std::string_view origin = m_context.Reports.Stay.Origin;
    m_hospital->setText(ToQt(base.HospitalText));
    m_department->setText(ToQt(base.DepartmentText));
    m_kisId->setText(ToQt(base.KisId));
    m_dob->setText(ToQt(base.Dob));
    m_admDate->setText(ToQt(base.AdmDate));
    // Only the four discharge fields take colours from the stay's origin; the labels keep theirs.
    ApplyFieldColours(*m_disDate, origin);
    m_disDate->setText(ToQt(base.DisDate));
    ApplyFieldColours(*m_icuOutcome, origin);
    // Indexes into the items filled in the constructor.
    m_icuOutcome->setCurrentIndex(base.IcuOutcomeItem);
    ApplyFieldColours(*m_hospDisDate, origin);
    m_hospDisDate->setText(ToQt(base.HospDisDate));
    ApplyFieldColours(*m_hospMort, origin);
    m_hospMort->setCurrentIndex(base.HospMortItem);
}

void frmInt::FillReportDay()
{
    // No survey day: no box ticked and no score.
    const int row = m_days->currentRow();
    const ReportDay none;
    // A row out of range, including -1 when no row is current, falls back to a default ReportDay.
    const ReportDay& day = row >= 0 && static_cast<std::size_t>(row) < m_detail.Days.size() ? m_detail.Days[row] : none;
    for (std::size_t item = 0; item < m_items.size(); ++item)
        m_items[item]->setChecked(day.Ticked[item]);
    m_score->setText(ToQt(day.ScoreText));
}

void frmInt::OnPageChanged(int page)
{
    // Both frames are disabled first, so at most the page just shown is enabled. With any other
    // origin both stay disabled and are still drawn in normal colours.
    for (QWidget* frame : m_pageFrames)
        frame->setEnabled(false);
    if (m_context.Reports.Stay.Origin == kInternalOrigin) m_pageFrames[page]->setEnabled(true);
    // The day list belongs to the TISS page alone, at index 1.
    m_dayFrame->setVisible(page == 1);
}

}  // namespace kalmora
