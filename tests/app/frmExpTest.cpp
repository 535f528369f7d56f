// The export dialog, opened from the main window's "&Export".
#include "app/frmExp.h"

#include "app/frmMain.h"
#include "storage/Database.h"
#include "storage/Schema.h"
#include "support/DepartmentRows.h"
#include "support/Files.h"
#include "support/ImportedInstallation.h"
#include "support/ScriptedWindowOpener.h"
#include "support/TempDir.h"
#include "support/WindowContext.h"
#include "support/WindowDriving.h"
#include "testsupport/ScriptedUserInterface.h"

#include <QAction>
#include <QApplication>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTest>

#include <filesystem>
#include <string>

namespace kalmora {

namespace {

using test::Click;
using test::Entries;
using test::Find;
using test::Q;
using test::SelectedRows;

namespace fs = std::filesystem;

// Each entry pads its department name to 41 characters so the code column lines up: the first name
// has 34 characters and gets 7 spaces, and the second is left-justified to 41.
const QString kFirst =
    "K002 - Krankenhaus Nordstad  12100101 - Anästhesiologische Intensivstation" + QString(7, ' ') + "   12100101X002";
const QString kSecond = "K002 - Krankenhaus Nordstad  12510101 - " +
                        QString("Internistische Intensivstation").leftJustified(41) + "   12510101X002";

// An installation with two departments: the one of the append case, imported, and a copy of it under
// another department code that keeps only its first stay.
struct WindowInstallation : test::WindowContext {
    WindowInstallation()
    {
        const fs::path fixtures = fs::path(KALMORA_TEST_DATA_DIR) / "import" / "append";
        test::SetUpImportedInstallation(Dir, IniFile, Config,
                                        {fixtures / "A2100101X002.txt", fixtures / "B2100101X002.txt"});
        // This runs after the import because it copies a department that the import has just
        // stored in the system directory.
        test::AddFirstStayCopy(System());
    }

    fs::path System() const { return Dir / "system"; }
    fs::path Export() const { return Dir / "export"; }

    // Opens the file read-only, so counting its stays leaves an exported database unchanged before
    // it is compared.
    std::int64_t Stays(const fs::path& file) const
    {
        Database database(file, OpenMode::ReadOnly);
        return test::CountRows(database, kStaysTable);
    }

    // Message texts in the order they were shown, as a QStringList so that QCOMPARE can print both
    // lists when they differ.
    QStringList MessageTexts() const
    {
        QStringList texts;
        for (const auto& message : Ui.Messages())
            texts << Q(message.Text);
        return texts;
    }
};

}  // namespace

// Each private slot is one test, and a slot ending in _data supplies the rows for the slot of the
// same name.
class frmExpTest : public QObject {
    Q_OBJECT

private slots:
    void menuOpensTheListWithTheFirstLineSelected()
    {
        WindowInstallation inst;
        frmMain mainWindow(inst.Context);
        QString title;
        QStringList entries;
        QList<int> selected;
        QStringList texts;
        // The scripted opener calls this while the modal dialog is open, so the widgets can only
        // be read here, before the dialog is closed.
        inst.Windows.WhileOpen = [&](QDialog& dialog) {
            title = dialog.windowTitle();
            const auto* list = Find<QListWidget>(dialog, "lst_abteilung");
            entries = Entries(*list);
            selected = SelectedRows(*list);
            texts << Find<QLabel>(dialog, "Label1_0")->text() << Find<QLabel>(dialog, "Label1_1")->text()
                  << Find<QLabel>(dialog, "lbl_export")->text() << Find<QLineEdit>(dialog, "output_file")->text()
                  << Find<QPushButton>(dialog, "cmd_export_0")->text()
                  << Find<QPushButton>(dialog, "cmd_export_1")->text();
            for (const QGroupBox* frame : dialog.findChildren<QGroupBox*>())
                texts << frame->title();
            // "Beenden" closes the dialog without exporting, which is why no gesamt.mdb is
            // expected afterwards.
            Click(dialog, "cmd_export_1");
            return dialog.result();
        };

        // The export dialog is reached through the main window's menu action, the same way a user
        // opens it.
        mainWindow.findChild<QAction*>("datei_1")->trigger();

        QCOMPARE(inst.Windows.Opened(), QStringList({"frmExp"}));
        QCOMPARE(title, QString(" Export"));
        QCOMPARE(entries, QStringList({kFirst, kSecond}));
        QCOMPARE(selected, QList<int>({0}));
        // The order is the two labels, the export directory, the file name, the two buttons, and
        // then the group box titles in the order findChildren returns them.
        QCOMPARE(texts, QStringList({" &Krankenanstalt ", " Abteilung ", Q(inst.Config.ExportDataPath), "gesamt.mdb",
                                     "&Export", "Beenden", "Ausgabeverzeichnis", "Ausgabedatei"}));
        // The first text in status pane 1 is the one shown while the dialog prepares, and the next
        // check shows that the pane is empty again afterwards.
        QCOMPARE(Q(inst.Ui.StatusHistory(1).front()), QString(" Intensivberichte vorbereiten..."));
        QCOMPARE(Q(inst.Ui.StatusText(1)), QString());
        QCOMPARE(inst.Ui.BusyDepth(), 0);
        QVERIFY(!fs::exists(inst.Export() / "gesamt.mdb"));
    }

    // The selected departments, under the name typed, with the beep and the success message.
    void exportWritesTheSelectedDepartments_data()
    {
        QTest::addColumn<QList<int>>("selected");
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("stays");

        // The first department exports 3 stays. The copy holds one of them, so selecting both
        // still gives 3.
        QTest::newRow("first") << QList<int>({0}) << "gesamt.mdb" << 3;
        QTest::newRow("second, own name") << QList<int>({1}) << "zweite.db" << 1;
        // The second department's stay is the first's first stay: there once.
        QTest::newRow("both") << QList<int>({0, 1}) << "gesamt.mdb" << 3;
        QTest::newRow("none: the empty template") << QList<int>() << "leer.mdb" << 0;
    }
    void exportWritesTheSelectedDepartments()
    {
        QFETCH(QList<int>, selected);
        QFETCH(QString, name);
        QFETCH(int, stays);
        WindowInstallation inst;
        // Built directly rather than through the menu, so the dialog stays open and its widgets
        // can be set before the click.
        frmExp window(inst.Context);
        auto* list = Find<QListWidget>(window, "lst_abteilung");
        // The dialog selects the first line when it opens, so without this the "second" row would
        // export both departments.
        list->clearSelection();
        for (int row : selected)
            list->item(row)->setSelected(true);
        Find<QLineEdit>(window, "output_file")->setText(name);

        Click(window, "cmd_export_0");

        QCOMPARE(inst.MessageTexts(), QStringList({" Daten erfolgreich exportiert!"}));
        QCOMPARE(Q(inst.Ui.Messages().front().Title), QString(" Programmhinweis "));
        QCOMPARE(inst.Ui.Beeps(), 1);
        QCOMPARE(inst.Ui.BusyDepth(), 0);
        // The database is read under the typed name in the export directory, which shows that the
        // typed name was used.
        QCOMPARE(inst.Stays(inst.Export() / name.toStdString()), std::int64_t(stays));
        QCOMPARE(Q(inst.Ui.StatusText(1)), QString(" Bereit"));
        QCOMPARE(Q(inst.Ui.StatusText(2)), QString(" "));
    }

    void anInvalidFileNameShowsNotice1AndWritesNothing()
    {
        WindowInstallation inst;
        frmExp window(inst.Context);
        // The window has to be shown and exposed, or the focus checks below would never hold.
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        auto* name = Find<QLineEdit>(window, "output_file");
        name->setText("../gesamt.mdb");
        // The focus starts on the button, so the check after the click shows that the dialog moved
        // it back to the name field.
        Find<QPushButton>(window, "cmd_export_0")->setFocus();

        Click(window, "cmd_export_0");

        QCOMPARE(inst.MessageTexts(), QStringList({" Ungültiger Dateiname!"}));
        QCOMPARE(inst.Ui.Beeps(), 0);
        QCOMPARE(inst.Ui.BusyDepth(), 0);
        QVERIFY(name->hasFocus());
        // "../gesamt.mdb" would land in the installation directory, one level above the export
        // directory, so both places must stay empty.
        QVERIFY(!fs::exists(inst.Dir / "gesamt.mdb"));
        QVERIFY(!fs::exists(inst.Export() / "gesamt.mdb"));
    }

    void aFailedExportIsReportedInsteadOfSuccess()
    {
        WindowInstallation inst;
        frmExp window(inst.Context);
        // An earlier file with known content lets the last check prove that a failed export does
        // not touch it.
        test::WriteText(inst.Export() / "gesamt.mdb", "earlier export");
        // A template that can neither be used nor made anew: a folder of its name.
        fs::remove(inst.System() / "ibds.mdb");
        fs::create_directories(inst.System() / "ibds.mdb" / "Ordner");

        Click(window, "cmd_export_0");

        QCOMPARE(inst.Ui.Messages().size(), std::size_t(1));
        QCOMPARE(Q(inst.Ui.Messages().front().Title), QString(" Dorvan - Error "));
        // QVERIFY2 prints the actual message when the start does not match, because the rest of
        // the text names the failure.
        QVERIFY2(Q(inst.Ui.Messages().front().Text).startsWith(" Export nicht möglich: Die Vorlagendatenbank "),
                 inst.Ui.Messages().front().Text.c_str());
        QCOMPARE(inst.Ui.Beeps(), 0);
        QCOMPARE(Q(test::ReadText(inst.Export() / "gesamt.mdb")), QString("earlier export"));
    }

    void doubleClickOnTheDirectoryOpensTheOptions()
    {
        WindowInstallation inst;
        frmExp window(inst.Context);
        const std::string changed = (inst.Dir / "elsewhere").string();
        QString page;
        QString edited;
        // The options dialog is not driven here. The callback records where it opened and changes
        // the setting as that dialog would.
        inst.Windows.WhileOpen = [&](QDialog& dialog) {
            const auto* tabs = Find<QTabWidget>(dialog, "tab_opt");
            page = tabs->tabText(tabs->currentIndex());
            edited = Find<QRadioButton>(dialog, "opt_verzeichnis_1")->isChecked() ? "export" : "import";
            // What the options dialog does on "OK" with another export directory chosen.
            inst.Config.ExportDataPath = changed;
            return dialog.result();
        };

        QTest::mouseDClick(Find<QLabel>(window, "lbl_export"), Qt::LeftButton);

        QCOMPARE(inst.Windows.Opened(), QStringList({"frmOpt"}));
        // The options open where the export directory is changed.
        QCOMPARE(page, QString("&Verzeichnisse"));
        QCOMPARE(edited, QString("export"));
        // The label is read again after the options close, so it shows the changed export
        // directory rather than the one it started with.
        QCOMPARE(Find<QLabel>(window, "lbl_export")->text(), Q(changed));
    }

    void theFileNameIsSelectedWhenItGetsTheFocus()
    {
        WindowInstallation inst;
        frmExp window(inst.Context);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        auto* name = Find<QLineEdit>(window, "output_file");
        // The focus is put elsewhere first, so the next call is a real change of focus that comes
        // from the keyboard.
        Find<QListWidget>(window, "lst_abteilung")->setFocus();

        name->setFocus(Qt::TabFocusReason);
        // QTRY_COMPARE keeps checking for a while, so a selection made after the focus event is
        // handled still passes.
        QTRY_COMPARE(name->selectedText(), QString("gesamt.mdb"));
    }
};

}  // namespace kalmora

// QTEST_MAIN creates the application object and runs the slots. The generated moc file is included
// because the test class with Q_OBJECT is defined in this source file.
QTEST_MAIN(kalmora::frmExpTest)
#include "frmExpTest.moc"
