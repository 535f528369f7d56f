// Failures the windows show go to the installation's log as they were shown, with time, user and action.
#include "app/frmAbt.h"
#include "app/frmExp.h"

#include "foundation/FixedText.h"
#include "foundation/Platform.h"
#include "storage/FileSafety.h"
#include "support/Files.h"
#include "support/ImportedInstallation.h"
#include "support/WindowContext.h"
#include "support/WindowDriving.h"
#include "testsupport/ScriptedUserInterface.h"

#include <QListWidget>
#include <QtTest>

#include <filesystem>
#include <functional>
#include <optional>
#include <regex>
#include <string>

namespace kalmora {

namespace {

using test::Click;
using test::Find;
using test::Q;

namespace fs = std::filesystem;

// An imported installation with one department.
struct WindowInstallation : test::WindowContext {
    // Builds an imported installation from a single import file of the append fixtures.
    WindowInstallation()
    {
        test::SetUpImportedInstallation(Dir, IniFile, Config,
                                        {fs::path(KALMORA_TEST_DATA_DIR) / "import" / "append" / "A2100101X002.txt"});
    }
    // The system directory holds the lock file and the log file the tests use.
    fs::path System() const { return Dir / "system"; }
};

// Does what fails, in a window of its own.
using Failing = std::function<void(WindowInstallation&)>;

// Config is changed before the window is built, so the export reads the missing directory and the
// failure is shown through the scripted user interface.
void ExportToAMissingDirectory(WindowInstallation& inst)
{
    inst.Config.ExportDataPath = (inst.Dir / "fehlt").string();
    frmExp window(inst.Context);
    Click(window, "cmd_export_0");
}

void DeleteWhileAnotherRunHoldsTheData(WindowInstallation& inst)
{
    // The lock is held until this function returns, so the deletion meets what looks like another
    // run.
    const ExclusiveLock importRunning(inst.System() / "kalmora.lock");
    // Queues a Yes for the next question the window asks, before the button click that asks it.
    inst.Ui.ScriptAnswer(MessageAnswer::Yes);
    frmAbt window(inst.Context);
    // The first department is selected so the delete button has something to act on.
    Find<QListWidget>(window, "lst_abteilung")->item(0)->setSelected(true);
    Click(window, "cmd_abteilung_3");
}

// The last line of the log with its time replaced by "TIME".
std::string LastLogLine(const fs::path& log)
{
    std::string text = test::ReadText(log);
    // Dropping the final newline lets rfind find the start of the last line. With a single line,
    // rfind gives npos, and npos + 1 wraps to 0, so substr returns the whole text.
    if (text.ends_with('\n')) text.pop_back();
    const std::string line = text.substr(text.rfind('\n') + 1);
    // Only a leading "date time;" stamp is replaced, so the rest of the line is compared exactly.
    return std::regex_replace(line, std::regex(R"(^\d{4}-\d\d-\d\d \d\d:\d\d:\d\d;)"), "TIME;");
}

}  // namespace

}  // namespace kalmora

// Lets a Failing be stored in a QTest data column and fetched with QFETCH.
Q_DECLARE_METATYPE(kalmora::Failing)

namespace kalmora {

class FailureLogTest : public QObject {
    Q_OBJECT

private slots:
    // Each row gives the failing action, the logged action name, the message title and a part of
    // the shown text.
    void aShownFailureIsLoggedAsShown_data()
    {
        QTest::addColumn<Failing>("failing");
        QTest::addColumn<QString>("action");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("shown");  // a part of the text shown

        QTest::newRow("export to a missing export directory") << Failing(ExportToAMissingDirectory) << "Export"
                                                              << " Dorvan - Error "
                                                              << " Export nicht möglich: Das Exportverzeichnis ";
        // Refused with a notice to try again later: logged too.
        QTest::newRow("deletion while another run holds the data")
            << Failing(DeleteWhileAnotherRunHoldsTheData) << "Intensivberichte entfernen"
            << " Programmhinweis "
            << " Ein anderer Import oder Export arbeitet gerade";
    }
    // Each row runs in a fresh installation. The row's action fails, the last shown message is
    // checked, and the log's last line must equal TIME;user;action;text with the text's outer
    // blanks trimmed.
    void aShownFailureIsLoggedAsShown()
    {
        QFETCH(Failing, failing);
        QFETCH(QString, action);
        QFETCH(QString, title);
        QFETCH(QString, shown);
        WindowInstallation inst;

        failing(inst);

        QVERIFY(!inst.Ui.Messages().empty());
        const auto& message = inst.Ui.Messages().back();
        QCOMPARE(Q(message.Title), title);
        QVERIFY2(Q(message.Text).contains(shown), message.Text.c_str());
        const std::string expected =
            "TIME;" + platform::UserName() + ";" + action.toStdString() + ";" + std::string(TrimBlanks(message.Text));
        QCOMPARE(Q(LastLogLine(inst.System() / "kalmora.log")), Q(expected));
    }
};

}  // namespace kalmora

QTEST_MAIN(kalmora::FailureLogTest)
#include "FailureLogTest.moc"
