/*
 * Lists the departments with classifiable stays, holds the classification settings and starts a
 * classification of the selected departments. LoadList fills m_departments and the list together,
 * so list row i always shows m_departments[i]; EditDepartment and Classify both rely on this
 * alignment. ShowSettings copies the stored options into the fields. Classify writes the fields
 * back into the shared Config before it opens frmEine, which reads its settings from there.
 * Editing base data or the options happens in modal dialogs that this window outlives, and it
 * refreshes itself afterwards.
 */
#include "app/frmEin.h"

#include "toolkit/ButtonArray.h"
#include "toolkit/CheckedFields.h"
#include "toolkit/DateBox.h"
#include "toolkit/FixedColumnList.h"
#include "toolkit/Frame.h"
#include "app/HandbookKey.h"
#include "toolkit/NamedLabel.h"
#include "toolkit/QtText.h"
#include "shell/OptionsValues.h"
#include "app/frmAbtB.h"
#include "app/frmEine.h"
#include "app/frmOpt.h"
#include "foundation/FailureText.h"
#include "foundation/Conversions.h"
#include "foundation/Messages.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <array>
#include <exception>

namespace kalmora {

namespace {

// Indexes given to ButtonArray::AddButton; kCancel and any unknown index end in the switch's
// default branch and close the dialog.
enum ClassificationButton { kBaseData = 0, kDefaults = 1, kClassify = 2, kCancel = 3 };

// Characters of an entry the list shows without scrolling: up to a long department name.
constexpr int kVisibleCharacters = 130;

// Positions are character positions in the fixed-column entry text. "Krankenanstalt" at 0 to 26
// and "Abteilung" at 68 to 178 match the cuts frmAbtB makes: 27 characters from 0, and 111
// characters from 68, ending at 68 + 111 - 1 = 178.
constexpr std::array<ColumnHeading, 6> kHeadings{{
    {" Krankenanstalt ", 0, 26, false},
    {" DGKP ", 29, 34, true},
    {" sBetten ", 39, 41, true},
    {" DGKP/sBett ", 47, 51, true},
    {" Voreinstufung ", 60, 61, true},
    {" Abteilung ", 68, 178, false},
}};

}  // namespace

frmEin::frmEin(AppContext& context, QWidget* parent) : QDialog(parent), m_context(context)
{
    setObjectName("frmEin");
    setWindowTitle(" Extras - Einstufung");
    AddHandbookKey(*this, m_context, "einstufung-dialog");

    m_list = new FixedColumnList("lst_abteilung");
    m_list->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_list->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    // The minimum width shows 130 characters of an entry; the rest scrolls by pixels.
    m_list->setMinimumWidth(m_list->WidthForCharacters(kVisibleCharacters));
    m_list->setMinimumHeight(m_list->fontMetrics().height() * 12);
    // A double-click does the same as "Abteilung bearbeiten" on the current row.
    connect(m_list, &QListWidget::itemDoubleClicked, this, [this] { EditDepartment(); });
    m_headings = CreateColumnHeadings(*m_list, kHeadings);

    m_vonDatum = DateBox("txt_vondatum");
    m_bisDatum = DateBox("txt_bisdatum");
    m_fields = new CheckedFields(*this);
    for (QLineEdit* box : {m_vonDatum, m_bisDatum})
        m_fields->CheckOnLeaving(*box, [this](QLineEdit& left) { return ApplyDateBox(left, m_context.Ui); });

    m_mindestStunden = new QComboBox;
    m_mindestStunden->setObjectName("cmb_mindeststunden");
    // The items are the hours 0 to kMindestStdEntries - 1, so an item's index equals its hour
    // count. ShowSettings selects by index, and Classify reads the item text.
    for (int hours = 0; hours < kMindestStdEntries; ++hours)
        m_mindestStunden->addItem(QString::number(hours));
    auto* hoursLabel = NamedLabel("Label3", "Mindeststunden für 0-Tagespatienten");
    hoursLabel->setBuddy(m_mindestStunden);
    auto* hoursFrame = Frame("fra_tab", "Einstufung - Mindeststunden");
    auto* hoursRow = new QHBoxLayout(hoursFrame);
    hoursRow->addWidget(hoursLabel);
    hoursRow->addStretch();
    hoursRow->addWidget(m_mindestStunden);

    m_multipleTiss = new QCheckBox("nur einen TISS-Wert zählen (Maximum)");
    m_multipleTiss->setObjectName("chk_multipletiss");
    m_mTiss = new QCheckBox("fehlende TISS-Tage auffüllen");
    m_mTiss->setObjectName("chk_mtiss");

    auto* fields = new QGridLayout;
    fields->addWidget(Frame("Frame2", "Zeitraum von", m_vonDatum), 0, 0);
    fields->addWidget(Frame("Frame3", "Zeitraum bis", m_bisDatum), 0, 1);
    fields->addWidget(hoursFrame, 0, 2);
    fields->addWidget(Frame("Frame1", "MehrfachTISS an einem Erhebungstag", m_multipleTiss), 1, 0, 1, 2);
    fields->addWidget(Frame("Frame14", "Einstufung - TISS-Ersatzpunkte", m_mTiss), 1, 2);

    auto* buttons = new ButtonArray("cmd_ein", this);
    QPushButton* edit = buttons->AddButton(kBaseData, "Abteilung bearbeiten");
    QPushButton* settings = buttons->AddButton(kDefaults, "Voreinstellungen ändern");
    QPushButton* classify = buttons->AddButton(kClassify, "Einstufung");
    QPushButton* cancel = buttons->AddButton(kCancel, "Abbrechen");
    classify->setDefault(true);
    connect(buttons, &ButtonArray::Clicked, this, &frmEin::OnButton);
    auto* buttonColumn = new QVBoxLayout;
    for (QPushButton* button : {edit, settings, classify, cancel})
        buttonColumn->addWidget(button);
    buttonColumn->addStretch();

    auto* lower = new QHBoxLayout;
    lower->addLayout(fields, 1);
    lower->addSpacing(12);
    lower->addLayout(buttonColumn);

    auto* layout = new QVBoxLayout(this);
    layout->setSpacing(2);
    layout->addWidget(m_headings);
    layout->addWidget(m_list, 1);
    layout->addSpacing(8);
    layout->addLayout(lower);

    LoadList();
    ShowSettings();
}

void frmEin::LoadList()
{
    // Both are cleared first, so a failed read leaves an empty list that still matches
    // m_departments.
    m_list->clear();
    m_departments.clear();
    try {
        m_departments = ClassifiableDepartments(m_context.Files(), m_context.Ui);
    } catch (const std::exception& failure) {
        // The admin database could not be read: that, not an empty list, is what the user learns.
        ReportFailure(m_context.Ui, m_context.Files().LogDirectory(), kActionClassification, failure);
        // Resets the status bar text after the failure report.
        m_context.Ui.SetStatusText(1, " Bereit");
        return;
    }
    for (const DepartmentEntry& department : m_departments)
        m_list->AddLine(department.Text);
    // With no entries there is no current row, and EditDepartment's bounds check then returns
    // early.
    if (m_departments.empty()) {
        ShowNotice(m_context.Ui, Notice::NoDischargedPatients);
        return;
    }
    // Makes the first entry current, so "Abteilung bearbeiten" works without a click.
    m_list->setCurrentRow(0);
}

void frmEin::ShowSettings()
{
    const OptionsValues values = LoadOptions(m_context.Config);
    m_mindestStunden->setCurrentIndex(values.MindestStdIndex);
    m_vonDatum->setText(ToQt(values.Erhebungvon));
    m_bisDatum->setText(ToQt(values.Erhebungbis));
    m_multipleTiss->setChecked(values.MehrfachTISS);
    m_mTiss->setChecked(values.ErsatzTISS);
}

void frmEin::OnButton(int index)
{
    switch (index) {
    case kBaseData:
        EditDepartment();
        break;
    case kDefaults:
        ChangeSettings();
        break;
    case kClassify:
        Classify();
        break;
    default:
        reject();
        break;
    }
}

// The base data dialog gets a copy of the entry at the current row, and the row's entry and text
// are replaced only when that dialog is accepted.
void frmEin::EditDepartment()
{
    // An empty list has no department to edit.
    const int row = m_list->currentRow();
    if (row < 0 || row >= static_cast<int>(m_departments.size())) return;
    frmAbtB baseData(m_context, m_departments[static_cast<std::size_t>(row)], this);
    if (m_context.Windows.ShowModal(baseData) != QDialog::Accepted) return;
    m_departments[static_cast<std::size_t>(row)] = baseData.Entry();
    // The selection stays on the entry: only its text changes.
    m_list->item(row)->setText(ToQt(baseData.Entry().Text));
}

void frmEin::ChangeSettings()
{
    // This window stays open behind the options: hiding a running modal dialog would end it.
    frmOpt options(m_context, this);
    // The result of the dialog is ignored because the fields are reloaded either way.
    m_context.Windows.ShowModal(options);
    // The options may have changed the classification settings.
    ShowSettings();
}

void frmEin::Classify()
{
    // A date typed and confirmed with Enter never left its box; it must not be taken unchecked.
    if (!m_fields->Check(*m_vonDatum) || !m_fields->Check(*m_bisDatum)) return;
    Settings& config = m_context.Config;
    // The dates, the hours and the two flags go into the shared Config, where frmEine reads them
    // through ClassificationSettingsOf.
    config.Erhebungvon = ParseDisplayDate(FromQt(m_vonDatum->text()), 8);
    config.Erhebungbis = ParseDisplayDate(FromQt(m_bisDatum->text()), 8);
    config.MindestStd = FromQt(m_mindestStunden->currentText().trimmed());
    // The checkboxes are stored as "J" or "N".
    config.MehrfachTISS = m_multipleTiss->isChecked() ? "J" : "N";
    config.ErsatzTISS = m_mTiss->isChecked() ? "J" : "N";

    std::vector<DepartmentEntry> selected;
    // Selected rows arrive in list order and index m_departments directly, which relies on the
    // list and the vector staying aligned. An empty selection opens the result window with no
    // departments.
    for (int row : m_list->SelectedLines())
        selected.push_back(m_departments[static_cast<std::size_t>(row)]);
    frmEine result(m_context, std::move(selected), this);
    m_context.Windows.ShowModal(result);
}

}  // namespace kalmora
