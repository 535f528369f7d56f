// F1 in every window asks the screen for the handbook at the section that describes that window,
// and a dialog over another window answers for itself.
#include "app/frmAbt.h"
#include "app/frmAbtB.h"
#include "app/frmAbta.h"
#include "app/frmEin.h"
#include "app/frmEine.h"
#include "app/frmExp.h"
#include "app/frmImp.h"
#include "app/frmImpe.h"
#include "app/frmInfo.h"
#include "app/frmInst.h"
#include "app/frmInt.h"
#include "app/frmMain.h"
#include "app/frmOpt.h"
#include "app/frmPat.h"
#include "app/frmPats.h"
#include "app/frmTop.h"
#include "toolkit/FixedColumnList.h"
#include "testsupport/ScriptedUserInterface.h"
#include "import/ImportRun.h"
#include "reports/DepartmentLines.h"
#include "scoring/ClassificationList.h"
#include "shell/Handbook.h"
#include "support/Files.h"
#include "support/ImportedInstallation.h"
#include "support/ScriptedWindowOpener.h"
#include "support/TempDir.h"
#include "support/WindowContext.h"
#include "support/WindowDriving.h"

#include <QTimer>
#include <QTest>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace kalmora {

namespace {

using test::Find;
using test::Q;

namespace fs = std::filesystem;

// An installation with the department of the append case imported, run from "bin" beside a built
// handbook.
struct WindowInstallation : test::WindowContext {
    // The handbook sits in "docs" under the installation, beside the "bin" set as program
    // directory below. Its content is a stub; the tests only look at the addresses asked for.
    fs::path Handbook = Dir / "docs" / "handbuch.html";

    WindowInstallation()
    {
        const fs::path fixtures = fs::path(KALMORA_TEST_DATA_DIR) / "import" / "append";
        // Imports both the A and B files of the append fixtures for one department.
        test::SetUpImportedInstallation(Dir, IniFile, Config,
                                        {fixtures / "A2100101X002.txt", fixtures / "B2100101X002.txt"});
        IniFile.ProgramDirectory = Dir / "bin";
        fs::create_directories(Handbook.parent_path());
        test::WriteText(Handbook, "<html></html>");
    }

    // Reads the department list again from the configured installation and takes its first line,
    // so the import must have made at least one.
    DepartmentLine FirstDepartment() const { return ReadDepartmentLines(kalmora::Installation(Config)).front(); }
};

// Shows `window` as the active window, presses F1 in the widget that has the focus and returns the
// addresses asked for meanwhile.
QStringList PressF1(QWidget& window, ScriptedUserInterface& ui)
{
    // Only addresses asked for after this point are returned, because one user interface serves
    // many windows.
    const std::size_t before = ui.Addresses().size();
    window.show();
    window.activateWindow();
    // Without an active window the key press would go elsewhere, so the test stops here.
    if (!QTest::qWaitForWindowActive(&window)) qFatal("%s is not active", qPrintable(window.objectName()));
    // Falls back to the window itself when no child widget has the focus.
    QWidget* focus = QApplication::focusWidget() ? QApplication::focusWidget() : &window;
    QTest::keyClick(focus, Qt::Key_F1);
    // Hiding the window lets the next window tested become active.
    window.hide();
    QStringList asked;
    for (std::size_t index = before; index < ui.Addresses().size(); ++index)
        asked.push_back(Q(ui.Addresses()[index]));
    return asked;
}

// The address that HandbookAddress builds for that handbook and section, as the one entry PressF1
// should return.
QStringList AddressOf(const fs::path& handbook, const std::string& section)
{
    return {Q(HandbookAddress(handbook, section))};
}

}  // namespace

class HandbookKeyTest : public QObject {
    Q_OBJECT

private slots:
    void everyWindowOpensItsSection()
    {
        // The main window, import run, department line and stay list are built once and shared by
        // the windows that need them.
        WindowInstallation inst;
        frmMain mainWindow(inst.Context);
        ImportRun run;
        const DepartmentLine line = inst.FirstDepartment();
        frmPat stays(inst.Context, line);
        auto& stayList = *Find<FixedColumnList>(stays, "lst_patient");
        struct Case {
            std::function<std::unique_ptr<QWidget>()> Open;
            std::string Section;
        };
        const std::vector<Case> cases{
            {[&] { return std::make_unique<frmInfo>(inst.Context); }, "info"},
            {[&] { return std::make_unique<frmOpt>(inst.Context); }, "optionen"},
            {[&] { return std::make_unique<frmImp>(inst.Context, run, mainWindow); }, "import-dialog"},
            {[&] { return std::make_unique<frmImpe>(inst.Context, run); }, "import-ergebnis"},
            {[&] { return std::make_unique<frmEin>(inst.Context); }, "einstufung-dialog"},
            {[&] {
                 // frmAbtB needs a classifiable department entry, and front() requires the
                 // imported installation to offer one.
                 const auto entries = ClassifiableDepartments(kalmora::Installation(inst.Config), inst.Ui);
                 return std::make_unique<frmAbtB>(inst.Context, entries.front());
             },
             "einstufung-basisdaten"},
            {[&] { return std::make_unique<frmEine>(inst.Context, std::vector<DepartmentEntry>{}); },
             "einstufung-ergebnis"},
            {[&] { return std::make_unique<frmAbt>(inst.Context); }, "intensivbericht-abteilungen"},
            {[&] { return std::make_unique<frmPat>(inst.Context, line); }, "intensivbericht-patienten"},
            {[&] { return std::make_unique<frmPats>(inst.Context, stayList, "Patientenebene"); },
             "intensivbericht-suche"},
            {[&] { return std::make_unique<frmInt>(inst.Context, line); }, "intensivbericht-detail"},
            {[&] { return std::make_unique<frmAbta>(inst.Context, std::vector<DepartmentLine>{line}); }, "analyse"},
            {[&] { return std::make_unique<frmExp>(inst.Context); }, "export"},
            {[&] { return std::make_unique<frmInst>(inst.Context, inst.Dir / "neu"); }, "installation-start"},
        };
        // Each window is made, pressed and destroyed inside its own loop pass.
        for (const Case& test : cases) {
            const std::unique_ptr<QWidget> window = test.Open();
            QCOMPARE(PressF1(*window, inst.Ui), AddressOf(inst.Handbook, test.Section));
        }
        // The main window is checked last, and no window may have shown a message along the way.
        QCOMPARE(PressF1(mainWindow, inst.Ui), AddressOf(inst.Handbook, "hauptfenster"));
        QVERIFY(inst.Ui.Messages().empty());
    }

    // The start-up window stands only a moment; its F1 leads to the main window's section.
    void theStartupWindowOpensTheMainWindowsSection()
    {
        WindowInstallation inst;
        frmTop startup(inst.Context, "");
        // Stopping Timer1 keeps the start-up window open long enough for the key press.
        Find<QTimer>(startup, "Timer1")->stop();
        QCOMPARE(PressF1(startup, inst.Ui), AddressOf(inst.Handbook, "hauptfenster"));
    }

    void aDialogOverTheMainWindowOpensItsOwnSection()
    {
        WindowInstallation inst;
        frmMain mainWindow(inst.Context);
        mainWindow.show();
        // The export dialog has the shown main window as parent, yet F1 must ask for its own
        // section.
        frmExp exportDialog(inst.Context, &mainWindow);
        QCOMPARE(PressF1(exportDialog, inst.Ui), AddressOf(inst.Handbook, "export"));
    }

    void withoutAHandbookANoticeSaysWhere()
    {
        WindowInstallation inst;
        // With the handbook gone, F1 asks for no address and shows exactly one notice containing
        // kHandbookMissingText.
        fs::remove(inst.Handbook);
        frmAbt window(inst.Context);
        QVERIFY(PressF1(window, inst.Ui).empty());
        QCOMPARE(inst.Ui.Messages().size(), std::size_t{1});
        QVERIFY(inst.Ui.Messages()[0].Text.find(std::string(kHandbookMissingText)) != std::string::npos);
    }
};

}  // namespace kalmora

QTEST_MAIN(kalmora::HandbookKeyTest)
#include "HandbookKeyTest.moc"
