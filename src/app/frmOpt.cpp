/*
 * Options dialog with two tabs: classification settings, and the import and export directories.
 * LoadValues fills every control from the configuration. Only afterwards does the constructor
 * connect the directory radio buttons and the browser, so the checks made while loading don't run
 * ChooseDirectoryOption. The checked radio button decides which directory label is marked white
 * and receives the path the browser reports, and AcceptDirectory vets each directory first. OnOk
 * checks both date boxes and asks for confirmation. Only then does it collect the controls into an
 * OptionsValues and save it to the configuration and the settings file.
 */
#include "app/frmOpt.h"

#include "toolkit/CheckedFields.h"
#include "toolkit/DateBox.h"
#include "toolkit/DirectoryBrowser.h"
#include "toolkit/Frame.h"
#include "app/HandbookKey.h"
#include "toolkit/QtText.h"
#include "foundation/Messages.h"
#include "foundation/Utf8Path.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTreeView>
#include <QVBoxLayout>

namespace kalmora {

namespace {

// Index of the Verzeichnisse tab, the second one added in the constructor.
constexpr int kDirectoriesPage = 1;

// The label being edited is white, the other one has the colour of button faces.
void MarkEdited(QLabel& label, bool edited)
{
    // Starts from the label's own palette, so only the two roles set here change.
    QPalette palette = label.palette();
    // The non-edited colour is read from the application palette, not the label's, so it is the
    // button face colour.
    palette.setColor(QPalette::Window, edited ? QColor(Qt::white) : QApplication::palette().color(QPalette::Button));
    palette.setColor(QPalette::WindowText, QColor(Qt::black));
    // Without auto-fill a label doesn't paint its Window colour, so the marking would not show.
    label.setAutoFillBackground(true);
    label.setPalette(palette);
}

QLabel* DirectoryLabel(const QString& objectName)
{
    auto* label = new QLabel;
    label->setObjectName(objectName);
    // A sunken panel with selectable text: the path can be marked and copied but not typed over.
    label->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    // Eight pixels over the font height keep an empty label as tall as a filled one.
    label->setMinimumHeight(label->fontMetrics().height() + 8);
    label->setMargin(2);
    return label;
}

}  // namespace

frmOpt::frmOpt(AppContext& context, QWidget* parent) : QDialog(parent), m_context(context)
{
    setObjectName("frmOpt");
    setWindowTitle(" Extras - Optionen");
    AddHandbookKey(*this, m_context, "optionen");
    // The checker is bound to this dialog; the date boxes register with it while the settings page
    // is built.
    m_fields = new CheckedFields(*this);

    m_tabs = new QTabWidget;
    m_tabs->setObjectName("tab_opt");
    // The settings page must be tab 0, because CheckDateBox switches to index 0 to show a refused
    // date.
    m_tabs->addTab(CreateSettingsPage(), "&Einstellungen");
    m_tabs->addTab(CreateDirectoriesPage(), "&Verzeichnisse");

    auto* ok = new QPushButton("OK");
    ok->setObjectName("cmd_verzeichnis_0");
    ok->setDefault(true);
    auto* cancel = new QPushButton("Abbrechen");
    cancel->setObjectName("cmd_verzeichnis_1");
    // Only OK runs the checks and saves; Abbrechen rejects without either.
    connect(ok, &QPushButton::clicked, this, &frmOpt::OnOk);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_tabs);
    layout->addLayout(buttons);

    // Values go in before the signals below are connected, so the setChecked inside LoadValues
    // calls no handler.
    LoadValues();

    for (int index = 0; index < 2; ++index) {
        // toggled fires both for the button losing the check and for the one gaining it; only the
        // one gaining it switches the edited label.
        connect(m_directoryOption[index], &QRadioButton::toggled, this, [this, index](bool checked) {
            if (checked) ChooseDirectoryOption(index);
        });
    }
    // The browser's chosen directory is written into whichever label the radio buttons mark at
    // that moment.
    connect(m_directories, &DirectoryBrowser::Chosen, this,
            [this](const std::filesystem::path& directory) { EditedLabel().setText(PathToQt(directory)); });
}

void frmOpt::ShowDirectoriesPage()
{
    m_tabs->setCurrentIndex(kDirectoriesPage);
}

QWidget* frmOpt::CreateSettingsPage()
{
    auto* page = new QWidget;
    auto* grid = new QGridLayout(page);

    const auto datePeriod = [](const QString& frameName, const QString& caption, const QString& labelName,
                               const QString& labelText, QLineEdit* box) {
        auto* frame = Frame(frameName, caption);
        auto* label = new QLabel(labelText);
        label->setObjectName(labelName);
        label->setBuddy(box);
        auto* row = new QHBoxLayout(frame);
        row->addWidget(label);
        row->addStretch();
        row->addWidget(box);
        return frame;
    };
    m_vonDatum = DateBox("txt_vondatum");
    m_bisDatum = DateBox("txt_bisdatum");
    // Both boxes go through CheckDateBox when focus leaves them, and a refused date brings the
    // settings tab forward.
    for (QLineEdit* box : {m_vonDatum, m_bisDatum})
        m_fields->CheckOnLeaving(*box, [this](QLineEdit& left) { return CheckDateBox(left); });
    grid->addWidget(datePeriod("fra_tab_8", "Einstufung von", "Label4_0", "Erhebungszeitraum - Beginn", m_vonDatum), 0,
                    0);
    grid->addWidget(datePeriod("fra_tab_9", "Einstufung bis", "Label4_1", "Erhebungszeitraum - Ende", m_bisDatum), 0,
                    1);

    auto* plausibility = Frame("fra_tab_5", "Basisplausibilität");
    m_plaus[0] = new QRadioButton(" Strenge Prüfung (Error)");
    m_plaus[1] = new QRadioButton(" Weniger strenge Prüfung (Warning)");
    auto* plausibilityRows = new QVBoxLayout(plausibility);
    // Added in the order 1, 0, so the less strict option sits on top while index 0 stays the
    // strict one that CurrentValues reads.
    for (int index : {1, 0}) {
        m_plaus[index]->setObjectName(QString("opt_plaus_%1").arg(index));
        plausibilityRows->addWidget(m_plaus[index]);
    }
    grid->addWidget(plausibility, 1, 0, 1, 2);

    auto* minimumHours = Frame("fra_tab_7", "Einstufung - Mindeststunden");
    auto* minimumHoursText = new QLabel("Mindeststunden für 0-Tagespatienten mit normaler Entlassung zur Einstufung");
    minimumHoursText->setObjectName("Label3");
    minimumHoursText->setWordWrap(true);
    m_mindestStunden = new QComboBox;
    m_mindestStunden->setObjectName("cmb_mindeststunden");
    // Item i shows the number i, so the stored MindestStdIndex equals the hours shown; for
    // example, index 3 means 3 hours.
    for (int hours = 0; hours < kMindestStdEntries; ++hours)
        m_mindestStunden->addItem(QString::number(hours));
    minimumHoursText->setBuddy(m_mindestStunden);
    auto* minimumHoursRow = new QHBoxLayout(minimumHours);
    minimumHoursRow->addWidget(minimumHoursText, 1);
    minimumHoursRow->addWidget(m_mindestStunden);
    grid->addWidget(minimumHours, 2, 0, 1, 2);

    m_multipleTiss = new QCheckBox("nur einen TISS-Wert zählen (Maximum)");
    m_multipleTiss->setObjectName("chk_multipletiss");
    grid->addWidget(Frame("Frame1", "MehrfachTISS an einem Erhebungstag", m_multipleTiss), 3, 0);

    m_mTiss = new QCheckBox("fehlende TISS-Tage auffüllen");
    m_mTiss->setObjectName("chk_mtiss");
    grid->addWidget(Frame("Frame14", "Einstufung - TISS-Ersatzpunkte", m_mTiss), 3, 1);

    // The stretch below the last row keeps the frames at the top of the page.
    grid->setRowStretch(4, 1);
    return page;
}

QWidget* frmOpt::CreateDirectoriesPage()
{
    auto* page = new QWidget;
    auto* grid = new QGridLayout(page);

    m_importLabel = DirectoryLabel("lbl_import");
    grid->addWidget(Frame("fra_tab_3", "Importverzeichnis", m_importLabel), 0, 0, 1, 2);
    m_exportLabel = DirectoryLabel("lbl_export");
    grid->addWidget(Frame("fra_tab_2", "Export-/Protokollverzeichnis", m_exportLabel), 1, 0, 1, 2);

    auto* change = Frame("fra_tab_4", "Ändern");
    m_directoryOption[0] = new QRadioButton(" Einstellung - Importverzeichnis");
    m_directoryOption[1] = new QRadioButton(" Einstellung - Export-/Protokollverzeichnis");
    auto* changeRows = new QVBoxLayout(change);
    for (int index = 0; index < 2; ++index) {
        m_directoryOption[index]->setObjectName(QString("opt_verzeichnis_%1").arg(index));
        changeRows->addWidget(m_directoryOption[index]);
    }

    // Every directory picked in the lists passes AcceptDirectory first, which decides whether the
    // lists may go there.
    m_directories = new DirectoryBrowser(
        "lst_drive", "lst_dir", [this](const std::filesystem::path& directory) { return AcceptDirectory(directory); });
    m_directories->DirectoryList().setMinimumSize(320, 220);

    auto* leftColumn = new QVBoxLayout;
    leftColumn->addWidget(change);
    leftColumn->addWidget(Frame("fra_tab_1", "Laufwerk", &m_directories->DriveList()));
    leftColumn->addStretch();
    grid->addLayout(leftColumn, 2, 0);

    // The drive list sits in the left column under the radio buttons; the browser with its
    // directory list fills the wider right column.
    grid->addWidget(Frame("fra_tab_0", "Auswahl", m_directories), 2, 1);
    grid->setColumnStretch(1, 1);
    grid->setRowStretch(2, 1);
    return page;
}

void frmOpt::LoadValues()
{
    const OptionsValues values = LoadOptions(m_context.Config);

    // The export directory starts as the edited one: its label is white, its radio button is
    // checked and the lists open at it. The import label only gets its text.
    MarkEdited(*m_importLabel, false);
    MarkEdited(*m_exportLabel, true);
    m_directoryOption[1]->setChecked(true);
    m_exportLabel->setText(ToQt(values.ExportDirectory));
    PointListsAt(m_exportLabel->text());
    m_importLabel->setText(ToQt(values.ImportDirectory));

    // True checks the strict button, index 0; false checks the other one.
    m_plaus[values.StrictPlausibility ? 0 : 1]->setChecked(true);
    m_mindestStunden->setCurrentIndex(values.MindestStdIndex);
    m_vonDatum->setText(ToQt(values.Erhebungvon));
    m_bisDatum->setText(ToQt(values.Erhebungbis));
    m_multipleTiss->setChecked(values.MehrfachTISS);
    m_mTiss->setChecked(values.ErsatzTISS);
}

OptionsValues frmOpt::CurrentValues() const
{
    OptionsValues values;
    // Paths are read back from the label texts, which the browser's Chosen signal keeps current.
    values.ImportDirectory = FromQt(m_importLabel->text());
    values.ExportDirectory = FromQt(m_exportLabel->text());
    // Strict when button 0 is checked; the two buttons share their frame as parent and so exclude
    // each other.
    values.StrictPlausibility = m_plaus[0]->isChecked();
    values.MindestStdIndex = m_mindestStunden->currentIndex();
    values.Erhebungvon = FromQt(m_vonDatum->text());
    values.Erhebungbis = FromQt(m_bisDatum->text());
    values.MehrfachTISS = m_multipleTiss->isChecked();
    values.ErsatzTISS = m_mTiss->isChecked();
    return values;
}

void frmOpt::ChooseDirectoryOption(int index)
{
    // Exactly one of the two labels is marked as edited, and then the lists move to that label's
    // directory.
    MarkEdited(*m_importLabel, index == 0);
    MarkEdited(*m_exportLabel, index == 1);
    PointListsAt(EditedLabel().text());
}

QLabel& frmOpt::EditedLabel() const
{
    return m_directoryOption[0]->isChecked() ? *m_importLabel : *m_exportLabel;
}

void frmOpt::PointListsAt(const QString& labelText)
{
    // The label's path goes to DirectoryToBrowse together with the home directory as fallback, and
    // the lists move to its result.
    m_directories->MoveTo(DirectoryToBrowse(FromQt(labelText), PathFromQt(QDir::homePath())));
}

bool frmOpt::AcceptDirectory(const std::filesystem::path& directory)
{
    if (!DirectoryReadable(directory)) {
        ShowNotice(m_context.Ui, Notice::UnreadableDirectory);
        return false;
    }
    // The settings file would cut a longer path, and the program would then look somewhere else.
    if (const auto tooLong = PathTooLongForSettings(Utf8Of(directory))) {
        // The returned text is shown after a leading blank, and the directory is refused.
        ShowGeneralError(m_context.Ui, " " + *tooLong);
        return false;
    }
    return true;
}

bool frmOpt::CheckDateBox(QLineEdit& box)
{
    // ApplyDateBox normalises the box and reports a refusal itself. Here only the tab switch is
    // added, so the refused box is in view.
    if (ApplyDateBox(box, m_context.Ui)) return true;
    m_tabs->setCurrentIndex(0);
    return false;
}

void frmOpt::OnOk()
{
    // A date typed and confirmed with Enter never left its box; it must not be stored unchecked.
    if (!m_fields->Check(*m_vonDatum) || !m_fields->Check(*m_bisDatum)) return;
    // Any answer but Yes closes the dialog without saving, discarding all edits.
    if (AskConfirmation(m_context.Ui, Question::SaveChanges) != MessageAnswer::Yes) {
        reject();
        return;
    }
    // Values are collected only now, after both dates have passed their check.
    SaveOptions(CurrentValues(), m_context.Config, m_context.IniFile, m_context.Ui);
    accept();
}

}  // namespace kalmora
