/*
 * Builds the main window and sends its menu commands to the other dialogs, each shown modally
 * through the context's window service. The constructor puts together the background, the menus
 * and the status panels, restores the window's place, loads the settings, and then starts two
 * timers. One timer keeps the clock panel current. The other fires once to close the start-up
 * window. Import is a two-step exchange: the import dialog is given this window and the import
 * run, and a results dialog follows only when the window's Tag then holds the result marker.
 * Export and classification first check that the admin data lists a department.
 */
#include "app/frmMain.h"

#include "shell/AdminState.h"
#include "toolkit/ButtonArray.h"
#include "app/HandbookKey.h"
#include "toolkit/MenuAccessKeys.h"
#include "toolkit/PanelStatusBar.h"
#include "toolkit/ProductPicture.h"
#include "toolkit/QtText.h"
#include "app/frmAbt.h"
#include "app/frmEin.h"
#include "app/frmExp.h"
#include "app/frmImp.h"
#include "app/frmImpe.h"
#include "app/frmInfo.h"
#include "app/frmOpt.h"
#include "foundation/FailureText.h"
#include "foundation/Messages.h"
#include "foundation/Version.h"

#include <QCoreApplication>
#include <QEvent>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QTimer>
#include <QVBoxLayout>

#include <exception>

namespace kalmora {

namespace {

// Half a second, so the minute shown turns over at most about half a second late.
constexpr int kClockIntervalMs = 500;
// The start-up window stays up for one interval after the main window is built.
constexpr int kStartupIntervalMs = 500;

// Indices of the items in the Datei menu. Index 2 belongs to the separator, which takes a slot in
// the same naming array, so Beenden is 3.
enum FileMenuItem { kImport = 0, kExport = 1, kQuit = 3 };
// Likewise, the separator in Extras holds index 1.
enum ToolsMenuItem { kClassification = 0, kOptions = 2 };

// The empty area under the menus: the product and its name, quietly, in the middle.
QWidget* CreateBackground()
{
    // The object-name selector limits the gradient to this widget, so the labels inside keep their
    // own background.
    auto* background = new QWidget;
    background->setObjectName("MainBackground");
    background->setStyleSheet("#MainBackground { background: qlineargradient(x1:0, y1:0, x2:0, y2:1, "
                              "stop:0 #eef3f6, stop:1 #d9e3ea); }");
    auto* picture = new QLabel;
    picture->setPixmap(ProductPicture(96, background->devicePixelRatioF()));
    picture->setAlignment(Qt::AlignHCenter);
    auto* name = new QLabel("Kalmora");
    name->setAlignment(Qt::AlignHCenter);
    name->setStyleSheet("color: #7d93a3; font-size: 26pt; font-weight: 600;");
    auto* version = new QLabel(ToQt(kVersionText));
    version->setAlignment(Qt::AlignHCenter);
    version->setStyleSheet("color: #8fa3b1; font-size: 11pt;");

    // The stretches above and below keep picture, name and version together in the vertical middle
    // at any window size.
    auto* layout = new QVBoxLayout(background);
    layout->addStretch();
    layout->addWidget(picture);
    layout->addSpacing(8);
    layout->addWidget(name);
    layout->addWidget(version);
    layout->addStretch();
    return background;
}

}  // namespace

QString ClockText(const QDateTime& now)
{
    // Every result has the same length, 21 characters: two blanks, ten for the date, comma and
    // blank, five for the time, and two blanks.
    return "  " + now.toString("dd.MM.yyyy") + ", " + now.toString("HH:mm") + "  ";
}

frmMain::frmMain(AppContext& context, QWidget* startupWindow, QWidget* parent)
    : QMainWindow(parent), m_context(context), m_startupWindow(startupWindow)
{
    setObjectName("frmMain");
    setWindowTitle(" Kalmora " + ToQt(kVersionText));
    AddHandbookKey(*this, m_context, "hauptfenster");
    setMinimumSize(640, 400);
    setCentralWidget(CreateBackground());
    CreateMenus();

    m_statusBar = new PanelStatusBar("MainStatusBar");
    // The clock stays whole down to the window's smallest width; the other panels give way.
    m_statusBar->KeepPanelWide(4, ClockText(QDateTime(QDate(2088, 8, 28), QTime(20, 58))));
    // The bar is installed before MainWindowShown, which is handed both the window and its panels.
    setStatusBar(m_statusBar);
    m_context.Windows.MainWindowShown(*this, *m_statusBar);

    // Where the user left it, else maximised.
    if (!m_context.Windows.RestorePlace(*this)) setWindowState(windowState() | Qt::WindowMaximized);
    // Settings load after the window's place is set; the ready text then goes to panel 1.
    LoadSettings(m_context.IniFile, m_context.Ui, m_context.Config);
    m_statusBar->SetPanelText(1, kReadyText);

    m_clock = new QTimer(this);
    m_clock->setObjectName("tmr_main");
    m_clock->setInterval(kClockIntervalMs);
    connect(m_clock, &QTimer::timeout, this, &frmMain::OnClockTick);
    m_clock->start();
    // One tick at once, so the clock panel is filled before the first interval ends.
    OnClockTick();

    m_startupTimer = new QTimer(this);
    m_startupTimer->setObjectName("tmr_frmTop");
    m_startupTimer->setInterval(kStartupIntervalMs);
    connect(m_startupTimer, &QTimer::timeout, this, &frmMain::OnStartupTimer);
    // Its first timeout runs OnStartupTimer, which stops it again.
    m_startupTimer->start();
}

frmMain::~frmMain()
{
    // Closed or ended by "Beenden": either way the window goes here, before the context it uses.
    m_context.Windows.RememberPlace(*this);
}

void frmMain::CreateMenus()
{
    // An item of a menu's control array calls the menu's handler with its index.
    const auto addItem = [this](QMenu* menu, const QString& array, int index, const QString& text,
                                void (frmMain::*handler)(int)) {
        QAction* item = menu->addAction(text);
        item->setObjectName(ArrayElementName(array, index));
        // The index is captured by value, so each action calls the shared handler with its own
        // position; for example, Export calls OnDatei(1).
        connect(item, &QAction::triggered, this, [this, handler, index] { (this->*handler)(index); });
        return item;
    };
    const auto addSeparator = [](QMenu* menu, const QString& array, int index) {
        // Separators are named too, so the array's indices have no gaps.
        menu->addSeparator()->setObjectName(ArrayElementName(array, index));
    };

    QMenu* datei = menuBar()->addMenu("&Datei");
    datei->setObjectName("mainDatei");
    addItem(datei, "datei", kImport, "&Import", &frmMain::OnDatei);
    addItem(datei, "datei", kExport, "&Export", &frmMain::OnDatei);
    addSeparator(datei, "datei", 2);
    addItem(datei, "datei", kQuit, "&Beenden", &frmMain::OnDatei);

    // Intensivbericht and Info are actions on the menu bar itself, without a drop-down, each with
    // its own handler.
    QAction* intensivbericht = menuBar()->addAction("&Intensivbericht");
    intensivbericht->setObjectName("mainIntensivbericht");
    connect(intensivbericht, &QAction::triggered, this, &frmMain::OnIntensivbericht);

    QMenu* extras = menuBar()->addMenu("&Extras");
    extras->setObjectName("mainExtras");
    addItem(extras, "extras", kClassification, "&Einstufung", &frmMain::OnExtras);
    addSeparator(extras, "extras", 1);
    addItem(extras, "extras", kOptions, "&Optionen", &frmMain::OnExtras);

    QAction* info = menuBar()->addAction("&Info");
    info->setObjectName("mainInfo");
    connect(info, &QAction::triggered, this, &frmMain::OnInfo);

    // "&Intensivbericht" and "&Info" share Alt+I.
    new MenuAccessKeys(*menuBar());
}

void frmMain::OnDatei(int index)
{
    switch (index) {
    case kImport: {
        {
            // The inner block ends the import dialog's life before the results dialog is built.
            frmImp dialog(m_context, m_importRun, *this);
            m_context.Windows.ShowModal(dialog);
        }
        // The dialog leaves "Ergebnis" after a run, and keeps it when it is closed without a button.
        if (m_tag == kImportResultTag) {
            // The results dialog is handed the same run object the import dialog worked on.
            frmImpe result(m_context, m_importRun, this);
            m_context.Windows.ShowModal(result);
        }
        break;
    }
    case kExport: {
        // DepartmentsRegistered has already shown the reason for a refusal, so the handler only
        // returns.
        if (!DepartmentsRegistered(kActionExport)) return;
        frmExp exportDialog(m_context, this);
        m_context.Windows.ShowModal(exportDialog);
        break;
    }
    case kQuit:
        // Asks the event loop to end; no confirmation is asked first.
        QCoreApplication::quit();
        break;
    // Separator indices and any other value do nothing.
    default:
        break;
    }
}

void frmMain::OnExtras(int index)
{
    switch (index) {
    case kClassification: {
        // The same check as for export; a refusal has already been shown.
        if (!DepartmentsRegistered(kActionClassification)) return;
        frmEin classification(m_context, this);
        m_context.Windows.ShowModal(classification);
        break;
    }
    case kOptions: {
        // Options need no imported data, so no check comes first.
        frmOpt options(m_context, this);
        m_context.Windows.ShowModal(options);
        break;
    }
    default:
        break;
    }
}

void frmMain::OnIntensivbericht()
{
    // Also without imported data: the list shows that there is none.
    frmAbt departments(m_context, this);
    m_context.Windows.ShowModal(departments);
}

void frmMain::OnInfo()
{
    frmInfo info(m_context, this);
    m_context.Windows.ShowModal(info);
}

bool frmMain::DepartmentsRegistered(std::string_view action)
{
    try {
        // True only when the admin data lists at least one department. The notice path and the
        // failure path both fall through to false.
        if (!AdminListsNoDepartment(m_context.Files())) return true;
        ShowNotice(m_context.Ui, Notice::NoDataImported);
    } catch (const std::exception& failure) {
        ReportFailure(m_context.Ui, m_context.Files().LogDirectory(), action, failure);
    }
    return false;
}

void frmMain::OnClockTick()
{
    // Panel 4 holds the clock whose width the constructor keeps.
    m_statusBar->SetPanelText(4, ClockText(QDateTime::currentDateTime()));
}

void frmMain::OnStartupTimer()
{
    // Stopped first, so the close runs only once. The QPointer is null once the start-up window
    // has been deleted, and then nothing is closed.
    m_startupTimer->stop();
    // Closing the start-up window ends its busy pointer.
    if (m_startupWindow) m_startupWindow->close();
}

bool frmMain::event(QEvent* event)
{
    // Menu hints would cover the four panels with a temporary message.
    if (event->type() == QEvent::StatusTip) return true;
    // Returning true for a status tip marks it handled, so only other events reach the base class.
    return QMainWindow::event(event);
}

}  // namespace kalmora
