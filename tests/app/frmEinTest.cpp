// The classification dialog, opened from the main window's "&Einstufung" on an imported department.
#include "app/frmEin.h"

#include "toolkit/CellGrid.h"
#include "app/frmMain.h"
#include "testsupport/ScriptedUserInterface.h"
#include "import/ImportRun.h"
#include "storage/Database.h"
#include "storage/Schema.h"
#include "storage/Setup.h"
#include "support/Files.h"
#include "support/ScriptedWindowOpener.h"
#include "support/TempDir.h"
#include "support/WindowContext.h"
#include "support/ImportedInstallation.h"
#include "support/WindowDriving.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>

#include <filesystem>
#include <functional>
#include <string>

namespace kalmora {

namespace {

using test::Click;
using test::Entries;
using test::Find;
using test::Q;

namespace fs = std::filesystem;

// The entry of the imported department: 12,40 DGKP on 8 beds, not pre-classified.
const QString kEntry = QString("K002 - Krankenhaus Nordstad   12,40      8      1,55                12100101 - "
                               "Anästhesiologische Intensivstation") +
                       QString(66, ' ') + "12100101X002";

// Types into a box and leaves it for another control, as a user would.
void TypeAndLeave(QLineEdit& box, const QString& text, QWidget& next)
{
    // Focus comes first, then select-all and one Backspace, so the typed text replaces the box's
    // whole content rather than being appended.
    box.setFocus(Qt::TabFocusReason);
    box.selectAll();
    QTest::keyClick(&box, Qt::Key_Backspace);
    // With an empty text nothing is typed, so the box is left empty.
    QTest::keyClicks(&box, text);
    // Moving focus to another control is what makes the dialog check the box on leaving.
    // processEvents delivers the focus change before the caller looks at the result.
    next.setFocus(Qt::TabFocusReason);
    QCoreApplication::processEvents();
}

// An installation with one imported department made for the classification, its staffing figures
// set, and the main window on it.
struct WindowInstallation : test::WindowContext {
    // Sets DGKP 12.4 and SBETT 8 on every Dateiverwaltung row, since the UPDATE has no WHERE. The
    // entry therefore shows 12,40 DGKP on 8 beds and 12.4 / 8 = 1,55 per bed.
    WindowInstallation()
    {
        test::SetUpImportedInstallation(Dir, IniFile, Config,
                                        {fs::path(KALMORA_TEST_DATA_DIR) / "classification" / "A2100101X002.txt"});
        Admin().Prepare(R"(UPDATE "Dateiverwaltung" SET "DGKP" = 12.4, "SBETT" = 8)").Execute();
        ChooseSettings();
    }

    // The classification settings the dialog opens with.
    void ChooseSettings()
    {
        // The dates are stored as YYYYMMDD, and the dialog shows them as DD.MM.YYYY (01.01.2024).
        // MindestStd keeps its trailing blank, yet the combo shows "4". MehrfachTISS "J" checks
        // chk_multipletiss, and ErsatzTISS "N" leaves chk_mtiss unchecked.
        Config.Erhebungvon = "20240101";
        Config.Erhebungbis = "20241231";
        Config.MindestStd = "4 ";
        Config.MehrfachTISS = "J";
        Config.ErsatzTISS = "N";
    }

    // Each call opens a new Database on the file rather than keeping one open.
    Database Admin() const { return Database(Dir / "system" / std::string(kAdminDatabaseFile)); }
    Database Department() const { return Database(Dir / "system" / "12100101X002"); }

    // Collects the message texts as QStrings, so the whole message list compares in one QCOMPARE.
    QStringList MessageTexts() const
    {
        QStringList texts;
        for (const auto& message : Ui.Messages())
            texts << Q(message.Text);
        return texts;
    }
};

}  // namespace

class frmEinTest : public QObject {
    Q_OBJECT

private slots:
    void menuOpensTheDialogWithTheDepartmentAndTheSettings()
    {
        WindowInstallation inst;
        frmMain mainWindow(inst.Context);
        // The main window has read the settings file.
        inst.ChooseSettings();
        QStringList entries;
        QStringList headings;
        QString selected;
        QString title;
        QString von;
        QString bis;
        QString hours;
        bool multiple = false;
        // Starts as true, so the assertion proves the dialog cleared chk_mtiss rather than the
        // default doing it.
        bool filled = true;
        inst.Windows.WhileOpen = [&](QDialog& dialog) {
            title = dialog.windowTitle();
            auto* list = Find<QListWidget>(dialog, "lst_abteilung");
            entries = Entries(*list);
            // The entry counts as selected only when the current item is also really selected.
            if (list->currentItem() != nullptr && list->currentItem()->isSelected())
                selected = list->currentItem()->text();
            // The six column headings are the labels Label1_0 to Label1_5.
            for (int index = 0; index < 6; ++index)
                headings << Find<QLabel>(dialog, QString("Label1_%1").arg(index))->text();
            von = Find<QLineEdit>(dialog, "txt_vondatum")->text();
            bis = Find<QLineEdit>(dialog, "txt_bisdatum")->text();
            hours = Find<QComboBox>(dialog, "cmb_mindeststunden")->currentText();
            multiple = Find<QCheckBox>(dialog, "chk_multipletiss")->isChecked();
            filled = Find<QCheckBox>(dialog, "chk_mtiss")->isChecked();
            // cmd_ein_3 is clicked last, and the result it leaves on the dialog is returned to the
            // opener.
            Click(dialog, "cmd_ein_3");
            return dialog.result();
        };

        // extras_0 is the Extras menu's Einstufung action; it opens frmEin and nothing else.
        mainWindow.findChild<QAction*>("extras_0")->trigger();

        QCOMPARE(inst.Windows.Opened(), QStringList({"frmEin"}));
        QCOMPARE(title, QString(" Extras - Einstufung"));
        QCOMPARE(entries, QStringList({kEntry}));
        // The fixed length of 191 checks the blank padding between the fields, not only the
        // visible text.
        QCOMPARE(entries.front().size(), 191);
        QCOMPARE(selected, kEntry);
        QCOMPARE(headings, QStringList({" Krankenanstalt ", " DGKP ", " sBetten ", " DGKP/sBett ", " Voreinstufung ",
                                        " Abteilung "}));
        QCOMPARE(von, QString("01.01.2024"));
        QCOMPARE(bis, QString("31.12.2024"));
        QCOMPARE(hours, QString("4"));
        QVERIFY(multiple);
        QVERIFY(!filled);
        QVERIFY(inst.Ui.Messages().empty());
        QCOMPARE(Q(inst.Ui.StatusText(1)), QString(" Bereit"));
        QCOMPARE(inst.Ui.BusyDepth(), 0);
    }

    // Without a classifiable stay the list stays empty, the notice says why, and the buttons that need
    // a department do nothing harmful.
    void departmentWithoutClassifiableStaysGivesNotice37()
    {
        WindowInstallation inst;
        // Setting FLAG to 'U' on every stay leaves no stay the classification accepts, so the list
        // stays empty and notice 37 appears.
        inst.Department().Prepare(R"(UPDATE "Gesamt - Patientenadministration" SET "FLAG" = 'U')").Execute();
        frmEin dialog(inst.Context);

        QCOMPARE(Find<QListWidget>(dialog, "lst_abteilung")->count(), 0);
        QCOMPARE(inst.MessageTexts(), QStringList({" Intensivberichte enthalten keine entlassenen TISS-Patienten!"}));
        QCOMPARE(Q(inst.Ui.Messages().front().Title), QString(" Programmhinweis "));

        // With the list empty, cmd_ein_0 opens no window.
        Click(dialog, "cmd_ein_0");
        QVERIFY(inst.Windows.Opened().isEmpty());
        // The result table opens on no department.
        int rows = -1;
        inst.Windows.WhileOpen = [&](QDialog& result) {
            rows = Find<CellGrid>(result, "grd_erg")->Rows();
            return QDialog::Rejected;
        };
        // cmd_ein_2 still opens frmEine, which then shows only its title row.
        Click(dialog, "cmd_ein_2");
        QCOMPARE(inst.Windows.Opened(), QStringList({"frmEine"}));
        QCOMPARE(rows, 1);
    }

    void unreadableAdminDatabaseIsReportedNotAsAnEmptyList()
    {
        WindowInstallation inst;
        // The admin database is replaced by a text file with the same name, so it exists but
        // cannot be read as a database. This must give one error message, not an empty list. The
        // status must return to Bereit and the busy count to 0.
        fs::remove(inst.Dir / "system" / std::string(kAdminDatabaseFile));
        test::WriteText(inst.Dir / "system" / std::string(kAdminDatabaseFile), "keine Datenbank");
        frmEin dialog(inst.Context);

        QCOMPARE(inst.Ui.Messages().size(), std::size_t(1));
        QCOMPARE(Q(inst.Ui.Messages().front().Title), QString(" Dorvan - Error "));
        QCOMPARE(Q(inst.Ui.StatusText(1)), QString(" Bereit"));
        QCOMPARE(inst.Ui.BusyDepth(), 0);
    }

    void dateFieldsAreNormalisedOrRefusedWhenLeft_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<bool>("refused");
        // The short form 1.2.24 and the compact form 20240315 are normalised to DD.MM.YYYY. The
        // impossible 30.02.2024 and the word "Mai" are refused and left as typed. An empty box is
        // accepted as empty.
        QTest::newRow("short date") << "1.2.24"
                                    << "01.02.2024" << false;
        QTest::newRow("compact date") << "20240315"
                                      << "15.03.2024" << false;
        QTest::newRow("no such day") << "30.02.2024"
                                     << "30.02.2024" << true;
        QTest::newRow("not a date") << "Mai"
                                    << "Mai" << true;
        QTest::newRow("empty") << ""
                               << "" << false;
    }
    void dateFieldsAreNormalisedOrRefusedWhenLeft()
    {
        QFETCH(QString, typed);
        QFETCH(QString, shown);
        QFETCH(bool, refused);
        // Each field gets its own installation and dialog, so a message from the first box cannot
        // count for the second.
        for (const char* name : {"txt_vondatum", "txt_bisdatum"}) {
            WindowInstallation inst;
            frmEin dialog(inst.Context);
            // The dialog must be shown and active for focus changes and key clicks to take effect.
            dialog.show();
            QVERIFY(QTest::qWaitForWindowActive(&dialog));
            auto* box = Find<QLineEdit>(dialog, name);

            box->setFocus(Qt::TabFocusReason);
            // Waits until entering the box has selected its whole text, which the dialog does on
            // focus.
            QTRY_COMPARE(box->selectedText(), box->text());
            TypeAndLeave(*box, typed, *Find<QComboBox>(dialog, "cmb_mindeststunden"));

            QCOMPARE(box->text(), shown);
            if (refused) {
                QCOMPARE(inst.MessageTexts(), QStringList({"Ungültiges Datum (JJJJMMTT) oder (TT.MM.JJJJ)!"}));
                QCOMPARE(Q(inst.Ui.Messages().front().Title), QString(" Dorvan - Error "));
                // After a refusal the focus stays in the box.
                QVERIFY(box->hasFocus());
            } else {
                QVERIFY(inst.Ui.Messages().empty());
            }
        }
    }

    // "Einstufung" takes the fields into the settings, not into the settings file, and classifies the
    // selected departments.
    void classificationTakesTheFieldsIntoTheSettings()
    {
        WindowInstallation inst;
        // The settings file is read before and compared byte for byte afterwards. This shows that
        // Einstufung changes only the in-memory Config.
        const std::string iniBefore = test::ReadText(inst.Dir / "Kalmora11_0.ini");
        frmEin dialog(inst.Context);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowActive(&dialog));
        auto* von = Find<QLineEdit>(dialog, "txt_vondatum");
        auto* bis = Find<QLineEdit>(dialog, "txt_bisdatum");
        auto* hours = Find<QComboBox>(dialog, "cmb_mindeststunden");
        TypeAndLeave(*von, "1.2.24", *bis);
        TypeAndLeave(*bis, "30.4.24", *hours);
        // Combo index 12 is the entry stored as "12", as the MindestStd check below shows.
        hours->setCurrentIndex(12);
        Find<QCheckBox>(dialog, "chk_multipletiss")->setChecked(false);
        Find<QCheckBox>(dialog, "chk_mtiss")->setChecked(true);
        QStringList resultRows;
        inst.Windows.WhileOpen = [&](QDialog& result) {
            auto* grid = Find<CellGrid>(result, "grd_erg");
            // Starts at 1 to skip the title row. After this choice column 17 shows 12.
            for (int row = 1; row < grid->Rows(); ++row)
                resultRows << grid->CellText(row, 0) + "|" + grid->CellText(row, 17);
            return QDialog::Rejected;
        };

        Click(dialog, "cmd_ein_2");

        QCOMPARE(inst.Windows.Opened(), QStringList({"frmEine"}));
        QCOMPARE(resultRows, QStringList({"K002 - Krankenhaus Nordstad|12"}));
        QCOMPARE(Q(inst.Config.Erhebungvon.str()), QString("20240201"));
        QCOMPARE(Q(inst.Config.Erhebungbis.str()), QString("20240430"));
        QCOMPARE(Q(inst.Config.MindestStd.str()), QString("12"));
        QCOMPARE(Q(inst.Config.MehrfachTISS.str()), QString("N"));
        QCOMPARE(Q(inst.Config.ErsatzTISS.str()), QString("J"));
        QVERIFY(test::ReadText(inst.Dir / "Kalmora11_0.ini") == iniBefore);
        QVERIFY(inst.Ui.Messages().empty());

        // A single digit is stored with its blank; nothing selected classifies nothing.
        hours->setCurrentIndex(4);
        // With the selection cleared, no result rows are collected.
        Find<QListWidget>(dialog, "lst_abteilung")->clearSelection();
        resultRows.clear();
        Click(dialog, "cmd_ein_2");
        QCOMPARE(Q(inst.Config.MindestStd.str()), QString("4 "));
        QVERIFY(resultRows.isEmpty());
    }

    // A date typed and never left is checked before anything is taken.
    void classificationRefusesAnInvalidDate()
    {
        // setText changes the box without leaving it, so no leave-check runs; month 13 must be
        // caught by Einstufung itself.
        WindowInstallation inst;
        frmEin dialog(inst.Context);
        auto* bis = Find<QLineEdit>(dialog, "txt_bisdatum");
        bis->setText("31.13.2024");

        Click(dialog, "cmd_ein_2");

        // After the refusal no window opens, and no field is taken: Erhebungbis and MehrfachTISS
        // keep the values from ChooseSettings.
        QVERIFY(inst.Windows.Opened().isEmpty());
        QCOMPARE(inst.MessageTexts(), QStringList({"Ungültiges Datum (JJJJMMTT) oder (TT.MM.JJJJ)!"}));
        QCOMPARE(Q(inst.Config.Erhebungbis.str()), QString("20241231"));
        QCOMPARE(Q(inst.Config.MehrfachTISS.str()), QString("J"));
    }

    // The options may change the classification settings; the dialog shows them afterwards.
    void changedOptionsAreShownAfterwards()
    {
        WindowInstallation inst;
        frmEin dialog(inst.Context);
        // A date different from every Config value is set first. Showing 01.01.2023 afterwards
        // then proves the fields were reloaded from Config.
        Find<QLineEdit>(dialog, "txt_vondatum")->setText("05.05.2024");
        // The callback acts as the options dialog: it changes all five settings and accepts.
        inst.Windows.WhileOpen = [&](QDialog&) {
            inst.Config.Erhebungvon = "20230101";
            inst.Config.Erhebungbis = "20230630";
            inst.Config.MindestStd = "24";
            inst.Config.MehrfachTISS = "N";
            inst.Config.ErsatzTISS = "J";
            return QDialog::Accepted;
        };

        // cmd_ein_1 opens frmOpt, the options dialog.
        Click(dialog, "cmd_ein_1");

        QCOMPARE(inst.Windows.Opened(), QStringList({"frmOpt"}));
        QCOMPARE(Find<QLineEdit>(dialog, "txt_vondatum")->text(), QString("01.01.2023"));
        QCOMPARE(Find<QLineEdit>(dialog, "txt_bisdatum")->text(), QString("30.06.2023"));
        QCOMPARE(Find<QComboBox>(dialog, "cmb_mindeststunden")->currentText(), QString("24"));
        QVERIFY(!Find<QCheckBox>(dialog, "chk_multipletiss")->isChecked());
        QVERIFY(Find<QCheckBox>(dialog, "chk_mtiss")->isChecked());
    }
};

}  // namespace kalmora

// QTEST_MAIN creates the application object and runs every private slot. The moc include is needed
// for the Q_OBJECT class in this .cpp file.
QTEST_MAIN(kalmora::frmEinTest)
#include "frmEinTest.moc"
