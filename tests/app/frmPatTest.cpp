// The patient level of the ICU reports, on a department imported from the append case.
#include "app/frmPat.h"

#include "testsupport/ScriptedUserInterface.h"
#include "import/ImportRun.h"
#include "reports/DepartmentLines.h"
#include "storage/Database.h"
#include "storage/Schema.h"
#include "storage/Setup.h"
#include "support/ScriptedWindowOpener.h"
#include "support/TempDir.h"
#include "support/WindowContext.h"
#include "support/ImportedInstallation.h"
#include "support/WindowDriving.h"

#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTest>

#include <filesystem>
#include <string>

namespace kalmora {

namespace {

using test::Click;
using test::Entries;
using test::Find;
using test::Q;

namespace fs = std::filesystem;

// Imports the two append-case fixture files into a fresh installation in the context's directory,
// so each test starts from the same department database.
struct WindowInstallation : test::WindowContext {
    WindowInstallation()
    {
        const fs::path fixtures = fs::path(KALMORA_TEST_DATA_DIR) / "import" / "append";
        test::SetUpImportedInstallation(Dir, IniFile, Config,
                                        {fixtures / "A2100101X002.txt", fixtures / "B2100101X002.txt"});
    }

    fs::path System() const { return Dir / "system"; }
    // The admin database, named by kAdminDatabaseFile, sits in the installation's system
    // directory.
    Database Admin() const { return Database(System() / std::string(kAdminDatabaseFile)); }

    // The department list's line of the imported department.
    DepartmentLine FirstDepartment() const { return ReadDepartmentLines(kalmora::Installation(Config)).front(); }
};

}  // namespace

class frmPatTest : public QObject {
    Q_OBJECT

private slots:
    // The three stays are shown as fixed 82-character lines, with the type at zero-based columns
    // 66 to 68. Status fields 2 and 3 show the hospital and the department while the window is
    // open.
    void listsTheStaysOfTheDepartment()
    {
        WindowInstallation inst;
        frmPat window(inst.Context, inst.FirstDepartment());

        QCOMPARE(window.windowTitle(), QString(" Intensivbericht - Patientenebene"));
        const auto* list = Find<QListWidget>(window, "lst_patient");
        const QStringList entries = Entries(*list);
        QCOMPARE(entries.size(), 3);
        for (const QString& entry : entries) {
            QCOMPARE(entry.size(), 82);
            QCOMPARE(entry.mid(66, 3), QString("INT"));
        }
        QCOMPARE(list->currentRow(), 0);
        QVERIFY(list->item(0)->isSelected());
        QStringList headings;
        for (int index = 0; index < 6; ++index)
            headings << Find<QLabel>(window, QString("Label1_%1").arg(index))->text();
        QCOMPARE(headings, QStringList({" &Aufnahmezahl ", " Geburtsdatum ", " Aufnahmezeitpunkt ",
                                        " Entlassungszeitpunkt ", " Typ ", " Status"}));
        QVERIFY(Find<QPushButton>(window, "cmd_patient_0")->isDefault());
        QCOMPARE(Q(inst.Ui.StatusText(2)), QString("K002 - Krankenhaus Nordstad  "));
        // Columns 30-73 cut the department name.
        QCOMPARE(Q(inst.Ui.StatusText(3)), QString("12100101 - Anästhesiologische Intensivstatio "));

        // Closing with cmd_patient_4 rejects the dialog and blanks status fields 2 and 3 again.
        Click(window, "cmd_patient_4");
        QCOMPARE(window.result(), int(QDialog::Rejected));
        QCOMPARE(Q(inst.Ui.StatusText(2)), QString(" "));
        QCOMPARE(Q(inst.Ui.StatusText(3)), QString(" "));
        QVERIFY(inst.Ui.Messages().empty());
    }

    void statusTextFollowsTheFlagAndABlankDischargeKeepsTheColumns()
    {
        WindowInstallation inst;
        // Blanks the discharge date and sets FLAG U on the stay with the lowest rowid, which the
        // test then expects at row 0.
        Database(inst.System() / "12100101X002")
            .Execute("UPDATE \"Gesamt - Patientenadministration\" SET \"DIS_DATE\" = '', \"FLAG\" = 'U' "
                     "WHERE rowid = (SELECT min(rowid) FROM \"Gesamt - Patientenadministration\")");
        frmPat window(inst.Context, inst.FirstDepartment());
        const QString first = Find<QListWidget>(window, "lst_patient")->item(0)->text();
        // A blank discharge date becomes 17 spaces at column 46. That keeps the type at column 66
        // and puts the status text for U at column 72.
        QCOMPARE(first.mid(46, 17), QString(17, ' '));
        QCOMPARE(first.mid(66, 3), QString("INT"));
        QCOMPARE(first.mid(72), QString("In Arbeit "));
    }

    // A double-click on a stay rebuilds its stored key from the shown dates, with the department's origin.
    void doubleClickRebuildsTheStoredKey_data()
    {
        QTest::addColumn<QString>("status");
        QTest::addColumn<QString>("origin");
        QTest::newRow("external") << "EXTERN"
                                  << "EXTERN";
        QTest::newRow("internal") << "INTERN"
                                  << "INTERN";
    }
    void doubleClickRebuildsTheStoredKey()
    {
        QFETCH(QString, status);
        QFETCH(QString, origin);
        WindowInstallation inst;
        // Sets Status on every row of Dateiverwaltung. The department's origin read by the window
        // follows this value.
        inst.Admin().Prepare("UPDATE \"Dateiverwaltung\" SET \"Status\" = ?").Bind(1, status.toStdString()).Execute();
        frmPat window(inst.Context, inst.FirstDepartment());
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        auto* list = Find<QListWidget>(window, "lst_patient");
        Database department(inst.System() / "12100101X002", OpenMode::ReadOnly);
        for (int row = 0; row < list->count(); ++row) {
            // The single click selects the row first, so the double-click that follows acts on
            // that stay.
            const QPoint point = list->visualItemRect(list->item(row)).center();
            QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, point);
            QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, point);
            QCOMPARE(Q(inst.Context.Reports.Stay.Origin.str()), origin);
            // The rebuilt key must find a stored stay whose line matches the shown text, proving
            // that the key survives the trip through the displayed dates.
            const auto stored = FindStay(department, inst.Context.Reports.Stay.Key);
            QVERIFY2(stored.has_value(), qPrintable(list->item(row)->text()));
            QCOMPARE(Q(StayLineText(*stored)), list->item(row)->text());
        }
        // Every stay of the case is an intensive stay with a report.
        QCOMPARE(inst.Windows.Opened(), QStringList(list->count(), "frmInt"));
    }

    void missingDepartmentDatabaseIsReportedWithAnEmptyList()
    {
        WindowInstallation inst;
        // With the department database removed, loading the stays fails. The window still opens,
        // with an empty list and exactly one error message.
        fs::remove(inst.System() / "12100101X002");
        frmPat window(inst.Context, inst.FirstDepartment());
        QCOMPARE(Find<QListWidget>(window, "lst_patient")->count(), 0);
        QCOMPARE(inst.Ui.Messages().size(), std::size_t(1));
        QCOMPARE(Q(inst.Ui.Messages().front().Title), QString(" Dorvan - Error "));
    }
};

}  // namespace kalmora

QTEST_MAIN(kalmora::frmPatTest)
#include "frmPatTest.moc"
