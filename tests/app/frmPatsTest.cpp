// The patient search, opened from the department level and from the patient level.
#include "app/frmPats.h"

#include "toolkit/FixedColumnList.h"
#include "app/frmAbt.h"
#include "app/frmPat.h"
#include "reports/DepartmentLines.h"
#include "support/ImportedInstallation.h"
#include "support/ScriptedWindowOpener.h"
#include "support/TempDir.h"
#include "support/WindowContext.h"
#include "support/WindowDriving.h"
#include "testsupport/ScriptedUserInterface.h"

#include <QApplication>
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
using test::Find;
using test::Q;
using test::SelectedRows;

namespace fs = std::filesystem;

// Both notices are compared as whole strings, leading space included, so a change to the search's
// wording has to be mirrored here.
const QString kFound = " Entsprechenden Patienten gefunden, Suchergebnis markiert!";
const QString kNotFound = " Keinen entsprechenden Patienten gefunden!";

// The append case imported: department 0 holds the stays 1000000002 (born 05.05.1970), 1000000001
// (01.01.1960) and 1000000003 (08.08.1980), in this order; department 1 only the first of them.
struct WindowInstallation : test::WindowContext {
    // Builds a fresh installation per test. The extra department is copied from the already
    // imported department database, so AddFirstStayCopy has to run after the import.
    WindowInstallation()
    {
        // KALMORA_TEST_DATA_DIR comes from the build; the two fixture files are imported in the
        // order listed.
        const fs::path fixtures = fs::path(KALMORA_TEST_DATA_DIR) / "import" / "append";
        test::SetUpImportedInstallation(Dir, IniFile, Config,
                                        {fixtures / "A2100101X002.txt", fixtures / "B2100101X002.txt"});
        test::AddFirstStayCopy(Dir / "system");
    }

    // Converts each recorded message's text in recording order, so tests can compare whole
    // QStringLists. Buttons and icons are dropped.
    QStringList MessageTexts() const
    {
        QStringList texts;
        for (const auto& message : Ui.Messages())
            texts << Q(message.Text);
        return texts;
    }
};

// While the search is open: types the two fields and clicks button `index`.
std::function<int(QDialog&)> TypeAndClick(const QString& kisId, const QString& dob, int index, QString* tag = nullptr)
{
    // Captures by value, so the texts, the button index and the tag pointer stay valid after
    // TypeAndClick returns. The scripted opener calls this lambda in place of showing the dialog.
    return [=](QDialog& dialog) {
        // The tag is read before anything is typed. The cast assumes the dialog handed to the
        // opener is a frmPats.
        if (tag != nullptr) *tag = static_cast<frmPats&>(dialog).Tag();
        Find<QLineEdit>(dialog, "txt_pats_kis_id")->setText(kisId);
        Find<QLineEdit>(dialog, "txt_pats_dob")->setText(dob);
        // In these tests button 0 starts a search from the top, 1 continues from the current line,
        // and 2 cancels with Rejected.
        Click(dialog, QString("cmd_pats_%1").arg(index));
        // The dialog's result code becomes the result the opener reports to the calling window.
        return dialog.result();
    };
}

}  // namespace

class frmPatsTest : public QObject {
    Q_OBJECT

private slots:
    // The KIS id field shows the stored key padded to its ten-character width, so "4711" appears
    // as "4711" followed by six spaces; the date appears unchanged.
    void opensWithTheLastSearchAndCancelsWithoutSearching()
    {
        WindowInstallation inst;
        FixedColumnList list("lst_patient");
        inst.Context.Reports.SearchKey = SearchKeyOf("4711", "05.03.1950");
        frmPats window(inst.Context, list, "Patientenebene");

        QCOMPARE(window.windowTitle(), QString(" Patientensuche"));
        QCOMPARE(Find<QLineEdit>(window, "txt_pats_kis_id")->text(), QString("4711      "));
        QCOMPARE(Find<QLineEdit>(window, "txt_pats_kis_id")->maxLength(), 10);
        QCOMPARE(Find<QLineEdit>(window, "txt_pats_dob")->text(), QString("05.03.1950"));
        QVERIFY(Find<QPushButton>(window, "cmd_pats_1")->isDefault());
        QCOMPARE(Find<QPushButton>(window, "cmd_pats_0")->text(), QString("&Beginnen"));

        Click(window, "cmd_pats_2");
        QCOMPARE(window.result(), int(QDialog::Rejected));
        QVERIFY(inst.Ui.Messages().empty());

        // With an empty key, both fields show ten blanks rather than empty text.
        inst.Context.Reports.SearchKey = {};
        frmPats blank(inst.Context, list, "Patientenebene");
        QCOMPARE(Find<QLineEdit>(blank, "txt_pats_kis_id")->text(), QString(10, ' '));
        QCOMPARE(Find<QLineEdit>(blank, "txt_pats_dob")->text(), QString(10, ' '));
    }

    // A search with both fields blank warns, keeps the window open and moves focus to the KIS id
    // field. The department list's selection of rows 0 and 1 is left as it was.
    void withoutASearchTermTheWindowStaysOpen()
    {
        WindowInstallation inst;
        frmAbt departments(inst.Context);
        auto* list = Find<QListWidget>(departments, "lst_abteilung");
        list->item(1)->setSelected(true);
        frmPats window(inst.Context, *static_cast<FixedColumnList*>(list), "Abteilungsebene");
        window.show();
        // The window must be exposed and active; otherwise the focus checks below could not pass.
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QApplication::setActiveWindow(&window);
        // Focus starts in the date field, so the later check proves that the refusal moved it to
        // the KIS id field.
        Find<QLineEdit>(window, "txt_pats_dob")->setFocus();

        Click(window, "cmd_pats_0");

        QCOMPARE(inst.MessageTexts(), QStringList({" Geben Sie mindestens einen Suchbegriff ein!"}));
        QVERIFY(window.isVisible());
        QCOMPARE(window.result(), int(QDialog::Rejected));
        QVERIFY(Find<QLineEdit>(window, "txt_pats_kis_id")->hasFocus());
        QCOMPARE(SelectedRows(*list), QList<int>({0, 1}));
    }

    // From the department level "&Suchen" searches the departments' stay tables.
    void fortsetzenWalksTheDepartmentsHoldingThePatient()
    {
        WindowInstallation inst;
        frmAbt departments(inst.Context);
        const auto* list = Find<QListWidget>(departments, "lst_abteilung");
        QString tag;

        struct Step {
            int button;
            int marked;
            QString notice;
        };
        // Both departments hold stay 1000000002. Start marks row 0, continue moves on to row 1,
        // and a second continue finds nothing after row 1, so it stays there with the not-found
        // notice. Start then begins again from the top and marks row 0.
        const Step steps[] = {{0, 0, kFound}, {1, 1, kFound}, {1, 1, kNotFound}, {0, 0, kFound}};
        for (const Step& step : steps) {
            // Counts the earlier messages so that only this step's notice is compared.
            const auto before = inst.MessageTexts().size();
            inst.Windows.WhileOpen = TypeAndClick("1000000002", "", step.button, &tag);
            // Opens the search through the scripted opener, which runs the lambda set just above.
            Click(departments, "cmd_abteilung_1");
            QCOMPARE(tag, QString("Abteilungsebene"));
            QCOMPARE(list->currentRow(), step.marked);
            QCOMPARE(SelectedRows(*list), QList<int>({step.marked}));
            QCOMPARE(inst.MessageTexts().mid(before), QStringList({step.notice}));
        }
        // The key outlives the window, and the department level clears it when it loads.
        QCOMPARE(Q(inst.Context.Reports.SearchKey.KisId.str()), QString("1000000002"));
        // Constructing a new department window resets the key to ten blanks.
        frmAbt again(inst.Context);
        QCOMPARE(Q(inst.Context.Reports.SearchKey.KisId.str()), QString(10, ' '));
    }

    void aMissingDepartmentDatabaseIsReportedAndPassedOver()
    {
        WindowInstallation inst;
        // Deletes department 0's database file. The search must report it and go on to department
        // 1, which holds the stay.
        fs::remove(inst.Dir / "system" / "12100101X002");
        frmAbt departments(inst.Context);
        inst.Windows.WhileOpen = TypeAndClick("1000000002", "05.05.1970", 0);

        Click(departments, "cmd_abteilung_1");

        QCOMPARE(Find<QListWidget>(departments, "lst_abteilung")->currentRow(), 1);
        const QStringList texts = inst.MessageTexts();
        QCOMPARE(texts.size(), 2);
        QVERIFY2(texts[0].contains("12100101X002"), qPrintable(texts[0]));
        QCOMPARE(texts[1], kFound);
    }

    // From the patient level the search walks the stay lines on screen.
    void thePatientLevelSearchMovesTheCurrentStay_data()
    {
        // For each row: the current line before the search, the two typed fields, the button, the
        // expected line afterwards and the notice.
        QTest::addColumn<int>("current");
        QTest::addColumn<QString>("kisId");
        QTest::addColumn<QString>("dob");
        QTest::addColumn<int>("button");
        QTest::addColumn<int>("after");
        QTest::addColumn<QString>("notice");

        // Department 0 lists 1000000002, 1000000001 and 1000000003 as rows 0, 1 and 2. Searching
        // for 1000000003 marks row 2, and a continue from row 0 for 1.1.1960 finds row 1.
        QTest::newRow("by admission number") << 0 << "1000000003"
                                             << "" << 0 << 2 << kFound;
        QTest::newRow("by birth date") << 0 << ""
                                       << "1.1.1960" << 1 << 1 << kFound;
        // The id belongs to row 2 and the date to row 1. Since no single stay matches both, the
        // current line stays at 0.
        QTest::newRow("both must match") << 0 << "1000000003"
                                         << "01.01.1960" << 0 << 0 << kNotFound;
        QTest::newRow("two-digit year") << 0 << ""
                                        << "8.8.80" << 0 << 2 << kFound;
        // A continue from the last line has nothing after it, so it stays at row 2 and reports not
        // found.
        QTest::newRow("Fortsetzen on the last line") << 2 << "1000000003"
                                                     << "" << 1 << 2 << kNotFound;
    }
    void thePatientLevelSearchMovesTheCurrentStay()
    {
        QFETCH(int, current);
        QFETCH(QString, kisId);
        QFETCH(QString, dob);
        QFETCH(int, button);
        QFETCH(int, after);
        QFETCH(QString, notice);
        WindowInstallation inst;
        // The first department line is department 0, whose three stays fill the list.
        frmPat stays(inst.Context, ReadDepartmentLines(kalmora::Installation(inst.Config)).front());
        auto* list = Find<QListWidget>(stays, "lst_patient");
        list->setCurrentRow(current);
        QString tag;
        inst.Windows.WhileOpen = TypeAndClick(kisId, dob, button, &tag);

        Click(stays, "cmd_patient_1");

        QCOMPARE(tag, QString("Patientenebene"));
        QCOMPARE(list->currentRow(), after);
        QCOMPARE(inst.MessageTexts(), QStringList({notice}));
    }

    // Leaving the date field normalises it; an invalid date empties it and keeps the focus.
    void theBirthDateIsCheckedWhenTheFieldIsLeft_data()
    {
        // The text typed, the text expected after leaving the field, and whether the date is
        // refused.
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<bool>("refused");

        QTest::newRow("short day and month") << "5.3.1950"
                                             << "05.03.1950" << false;
        // A two-digit year "50" becomes 1950; the compact form yyyymmdd is rewritten as
        // dd.mm.yyyy.
        QTest::newRow("two-digit year") << "5.3.50"
                                        << "05.03.1950" << false;
        QTest::newRow("compact") << "19500305"
                                 << "05.03.1950" << false;
        // An impossible day and a three-digit year are refused: the field is emptied and keeps
        // focus. A blank field is left exactly as typed, with no message.
        QTest::newRow("no such day") << "31.2.1950"
                                     << "" << true;
        QTest::newRow("three-digit year") << "5.3.950"
                                          << "" << true;
        QTest::newRow("blank") << "   "
                               << "   " << false;
    }
    void theBirthDateIsCheckedWhenTheFieldIsLeft()
    {
        QFETCH(QString, typed);
        QFETCH(QString, shown);
        QFETCH(bool, refused);
        WindowInstallation inst;
        FixedColumnList list("lst_patient");
        frmPats window(inst.Context, list, "Patientenebene");
        window.show();
        QApplication::setActiveWindow(&window);
        QVERIFY(QTest::qWaitForWindowActive(&window));
        auto* dob = Find<QLineEdit>(window, "txt_pats_dob");
        dob->setFocus();
        dob->setText(typed);

        // Backtab moves focus out of the date field, which triggers the check. The short wait lets
        // the event loop handle the focus change before the field is read.
        QTest::keyClick(dob, Qt::Key_Backtab);
        QTest::qWait(20);

        QCOMPARE(dob->text(), shown);
        // Focus stays in the field only when the date was refused.
        QCOMPARE(dob->hasFocus(), refused);
        QCOMPARE(inst.MessageTexts(), refused ? QStringList({" Ungültiges Geburtsdatum!"}) : QStringList());
    }

    // Enter in the date field starts the search without leaving it: a refused date stops it.
    void anInvalidDateConfirmedWithEnterIsNotSearched()
    {
        WindowInstallation inst;
        frmPat stays(inst.Context, ReadDepartmentLines(kalmora::Installation(inst.Config)).front());
        // The search is given the stay window's own list, so its current row shows whether a
        // search ran.
        auto* stayList = Find<FixedColumnList>(stays, "lst_patient");
        frmPats window(inst.Context, *stayList, "Patientenebene");
        window.show();
        QApplication::setActiveWindow(&window);
        QVERIFY(QTest::qWaitForWindowActive(&window));
        auto* dob = Find<QLineEdit>(window, "txt_pats_dob");
        dob->setFocus();
        dob->setText("30.02.1960");

        QTest::keyClick(dob, Qt::Key_Return);

        QVERIFY(window.isVisible());
        QCOMPARE(dob->text(), QString());
        QCOMPARE(inst.MessageTexts(), QStringList({" Ungültiges Geburtsdatum!"}));
        // Row 0 is unchanged, which proves no search ran on the refused date.
        QCOMPARE(stayList->currentRow(), 0);
    }
};

}  // namespace kalmora

// QTEST_MAIN supplies main with a QApplication and runs each private slot. The moc include is
// needed because the Q_OBJECT class is defined in this .cpp file.
QTEST_MAIN(kalmora::frmPatsTest)
#include "frmPatsTest.moc"
