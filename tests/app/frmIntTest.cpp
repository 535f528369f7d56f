// The report detail of a stay of the append case's department.
#include "app/frmInt.h"

#include "app/frmPat.h"
#include "reports/DepartmentLines.h"
#include "reports/StayLines.h"
#include "tiss/Tiss28Items.h"
#include "storage/Database.h"
#include "storage/Schema.h"
#include "support/DepartmentRows.h"
#include "support/ImportedInstallation.h"
#include "support/ScriptedWindowOpener.h"
#include "support/TempDir.h"
#include "support/WindowContext.h"
#include "support/WindowDriving.h"
#include "testsupport/ScriptedUserInterface.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>

#include <algorithm>
#include <filesystem>
#include <string>

namespace kalmora {

namespace {

using test::Click;
using test::Entries;
using test::Find;
using test::Q;

namespace fs = std::filesystem;

// The stay 1000000001 of the append case: born 01.01.1960, admitted 10.01.2024, 12:00, discharged
// 11.01.2024, 09:00 (died), from hospital 20.01.2024; survey days 10. and 11.01.2024.
const test::StayKey kStay{"1000000001", "19600101", "202401101200"};

struct WindowInstallation : test::WindowContext {
    explicit WindowInstallation(std::string_view origin = "EXTERN")
    {
        // The two fixture files of the append case are imported into a fresh installation; the
        // stay, its department and its survey days all come from them.
        const fs::path fixtures = fs::path(KALMORA_TEST_DATA_DIR) / "import" / "append";
        test::SetUpImportedInstallation(Dir, IniFile, Config,
                                        {fixtures / "A2100101X002.txt", fixtures / "B2100101X002.txt"});
        // The update has no WHERE clause, so every row of the admin table takes the given origin;
        // it must follow the import, which creates those rows.
        Database(Dir / "system" / std::string(kAdminDatabaseFile))
            .Prepare("UPDATE \"Dateiverwaltung\" SET \"Status\" = ?")
            .Bind(1, origin)
            .Execute();
        // The report context carries the same origin as the stored rows, and the three key fields
        // pick kStay as the stay that frmInt shows.
        Context.Reports.Stay.Origin = origin;
        Context.Reports.Stay.Key.KisId = kStay.KisId;
        Context.Reports.Stay.Key.Dob = kStay.Dob;
        Context.Reports.Stay.Key.AdmDate = kStay.AdmDate;
    }

    // Each call opens a new handle on the one department database the fixtures create, so every
    // helper below writes through its own connection.
    Database Department() const { return Database(Dir / "system" / "12100101X002"); }
    // front() needs a non-empty list, so this may only be called after the import has registered a
    // department.
    DepartmentLine FirstDepartment() const { return ReadDepartmentLines(kalmora::Installation(Config)).front(); }

    // Sets a field of the stay's type-1 row, or of its survey days on `recDate`.
    void SetStayField(std::string_view column, std::string_view value) const
    {
        // Only the column name is spliced into the SQL, quoted by QuoteIdentifier; the value and
        // the key are bound. Every type-1 row with the stay's KIS_ID is changed.
        Department()
            .Prepare("UPDATE \"Satzart 1 - Patientenadministration Intensiv\" SET " + QuoteIdentifier(column) +
                     " = ? WHERE \"KIS_ID\" = ?")
            .BindAll(value, kStay.KisId)
            .Execute();
    }
    // A day row is matched by KIS_ID and REC_DATE together, the date written as yyyymmdd, e.g.
    // "20240110" for 10.01.2024.
    void SetDayField(std::string_view recDate, std::string_view column, std::string_view value) const
    {
        Department()
            .Prepare("UPDATE \"Satzart 3 - TISS28\" SET " + QuoteIdentifier(column) +
                     " = ? WHERE \"KIS_ID\" = ? AND \"REC_DATE\" = ?")
            .BindAll(value, kStay.KisId, recDate)
            .Execute();
    }
};

// The names are sorted so that comparisons do not depend on the order in which findChildren
// returns the boxes.
QStringList TickedBoxes(const QWidget& window)
{
    QStringList ticked;
    for (const auto* box : window.findChildren<QCheckBox*>())
        if (box->isChecked()) ticked << box->objectName();
    ticked.sort();
    return ticked;
}

// The click lands at the centre of the item's rectangle in the viewport, so the day changes
// through mouse handling as a user's would. The rectangle is only meaningful once the list is
// shown and laid out.
void ChooseDay(QListWidget& list, int row)
{
    QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, list.visualItemRect(list.item(row)).center());
}

}  // namespace

// Each slot builds its own WindowInstallation, so no test sees another's database changes.
class frmIntTest : public QObject {
    Q_OBJECT

private slots:
    // Stay 1000000003 is made a non-intensive stay by giving it TYP 'NIV'. The button is then
    // pressed on every row of the patient list.
    void patientLevelOpensTheReportOnlyForIntensiveStays()
    {
        WindowInstallation inst;
        Database department = inst.Department();
        department.Execute("UPDATE \"Gesamt - Patientenadministration\" SET \"TYP\" = 'NIV' WHERE \"KIS_ID\" = "
                           "'1000000003'");
        frmPat stays(inst.Context, inst.FirstDepartment());
        auto* list = Find<QListWidget>(stays, "lst_patient");
        QString reported;
        // Runs while each opened report is modal: it reads the shown stay and closes the report
        // with cmd_int_0. `reported` is overwritten each time, so it ends with the stay of the
        // last report opened.
        inst.Windows.WhileOpen = [&](QDialog& dialog) {
            reported = Find<QLabel>(dialog, "lbl_int_kis_id")->text();
            Click(dialog, "cmd_int_0");
            return dialog.result();
        };

        // setCurrentRow sets the stay key that cmd_patient_0 acts on; the key changes even on rows
        // for which no report opens.
        for (int row = 0; row < list->count(); ++row) {
            list->setCurrentRow(row);
            Click(stays, "cmd_patient_0");
        }

        // The third stay is no intensive stay: its key is chosen, but no report opens.
        QCOMPARE(inst.Windows.Opened(), QStringList({"frmInt", "frmInt"}));
        QCOMPARE(reported, QString("1000000001"));
        QCOMPARE(Q(inst.Context.Reports.Stay.Key.KisId), QString("1000000003"));
    }

    // Stored timestamps of the form yyyymmddhhmm are shown as "dd.mm.yyyy, hh:mm"; for example,
    // kStay's "202401101200" appears as "10.01.2024, 12:00". The hospital discharge date shows
    // only the day.
    void theBaseDataPageShowsTheStay()
    {
        WindowInstallation inst;
        frmInt window(inst.Context, inst.FirstDepartment());

        QCOMPARE(window.windowTitle(), QString(" Intensivbericht - Detailansicht"));
        auto* tabs = Find<QTabWidget>(window, "tab_int");
        QCOMPARE(tabs->currentIndex(), 0);
        QCOMPARE(tabs->tabText(0), QString("&Basisdaten"));
        QCOMPARE(tabs->tabText(1), QString("&TISS-28"));
        // The texts are compared exactly as shown, trailing blank included.
        QCOMPARE(Find<QLabel>(window, "lbl_int_ka_id")->text(), QString("K002 - Krankenhaus Nordstad "));
        QCOMPARE(Find<QLabel>(window, "lbl_int_icu_fun_id")->text(),
                 QString("12100101 - Anästhesiologische Intensivstatio"));
        QCOMPARE(Find<QLabel>(window, "lbl_int_kis_id")->text(), QString("1000000001"));
        QCOMPARE(Find<QLabel>(window, "lbl_int_dob")->text(), QString("01.01.1960"));
        QCOMPARE(Find<QLabel>(window, "lbl_int_adm_date")->text(), QString("10.01.2024, 12:00"));
        QCOMPARE(Find<QLineEdit>(window, "txt_int_dis_date")->text(), QString("11.01.2024, 09:00"));
        QCOMPARE(Find<QComboBox>(window, "cmb_int_icu_outcome")->currentText(), QString("Gestorben"));
        QCOMPARE(Find<QLineEdit>(window, "txt_int_hosp_dis_date")->text(), QString("20.01.2024"));
        QCOMPARE(Find<QComboBox>(window, "cmb_int_hosp_mort")->currentText(), QString("Entlassen"));
        // The outcome list is read item by item, so both its order and the empty item at index 0
        // are fixed by the test.
        QStringList outcomes;
        for (int item = 0; item < Find<QComboBox>(window, "cmb_int_icu_outcome")->count(); ++item)
            outcomes << Find<QComboBox>(window, "cmb_int_icu_outcome")->itemText(item);
        QCOMPARE(outcomes, QStringList({"", "Lebend", "Lebend mit Therapiereduktion", "Gestorben",
                                        "Gestorben mit Therapiereduktion"}));
        QCOMPARE(Find<QComboBox>(window, "cmb_int_hosp_mort")->count(), 3);
        // Building the window and filling the page must raise no message box.
        QVERIFY(inst.Ui.Messages().empty());

        // The first command button closes the window.
        Click(window, "cmd_int_0");
        QVERIFY(!window.isVisible());
    }

    // Stored values outside an outcome list's items, and blank dates, show empty fields.
    void outcomesAndDatesShowTheStoredValue_data()
    {
        QTest::addColumn<QString>("icuOutcome");
        QTest::addColumn<QString>("hospMort");
        QTest::addColumn<QString>("disDate");
        QTest::addColumn<QString>("icuShown");
        QTest::addColumn<QString>("hospShown");
        QTest::addColumn<QString>("disShown");

        // Case "0 and 3": a stored code n selects item n. Code 0 selects the empty item 0, and 3
        // lies past the three items of the hospital list (indices 0 to 2), so it shows empty. A
        // date of twelve blanks also shows as an empty field.
        QTest::newRow("0 and 3") << "0"
                                 << "3"
                                 << "            "
                                 << ""
                                 << ""
                                 << "";
        // Code 5 lies past the five items of the ICU list (0 to 4), and blank codes and dates give
        // empty fields.
        QTest::newRow("5 and blank") << "5"
                                     << ""
                                     << ""
                                     << ""
                                     << ""
                                     << "";
        // Hospital code 1 selects item 1, "Gestorben", and "202401121000" becomes "12.01.2024,
        // 10:00".
        QTest::newRow("blank and 1") << ""
                                     << "1"
                                     << "202401121000"
                                     << ""
                                     << "Gestorben"
                                     << "12.01.2024, 10:00";
        // ICU code 3 selects item 3, "Gestorben"; hospital code 2 selects item 2, "Entlassen".
        QTest::newRow("3 and 2") << "3"
                                 << "2"
                                 << "202401121000"
                                 << "Gestorben"
                                 << "Entlassen"
                                 << "12.01.2024, 10:00";
    }
    void outcomesAndDatesShowTheStoredValue()
    {
        QFETCH(QString, icuOutcome);
        QFETCH(QString, hospMort);
        QFETCH(QString, disDate);
        QFETCH(QString, icuShown);
        QFETCH(QString, hospShown);
        QFETCH(QString, disShown);
        WindowInstallation inst;
        // The stored values are written before the window is built, because the checks see what
        // the constructor loads.
        inst.SetStayField("ICU_OUTCOME", icuOutcome.toStdString());
        inst.SetStayField("HOSP_MORT", hospMort.toStdString());
        inst.SetStayField("DIS_DATE", disDate.toStdString());
        // The hospital discharge date is blanked in every case, so its empty display is checked
        // alongside each row.
        inst.SetStayField("HOSP_DIS_DATE", "");

        frmInt window(inst.Context, inst.FirstDepartment());

        QCOMPARE(Find<QComboBox>(window, "cmb_int_icu_outcome")->currentText(), icuShown);
        QCOMPARE(Find<QComboBox>(window, "cmb_int_hosp_mort")->currentText(), hospShown);
        QCOMPARE(Find<QLineEdit>(window, "txt_int_dis_date")->text(), disShown);
        QCOMPARE(Find<QLineEdit>(window, "txt_int_hosp_dis_date")->text(), QString());
    }

    void theTissPageShowsTheChosenDaysStoredValues()
    {
        WindowInstallation inst;
        {
            // Days the TISS day preparation added are no survey days of the report.
            Database department = inst.Department();
            // A TISS day is added before the stay's first survey day and one after its last. The
            // list must still show only 10.01 and 11.01.
            for (const auto& [recDate, qualifier] : {std::pair{"20240113", "E"}, std::pair{"20240109", "M"}})
                test::AddTissDay(department, kStay, recDate, qualifier);
        }
        // Every item of both survey days is first set to "0", so only the values set below decide
        // which boxes are ticked.
        for (const char* recDate : {"20240110", "20240111"}) {
            for (const auto& item : kTiss28Items)
                inst.SetDayField(recDate, item.Column, "0");
        }
        // On the 10th only T28_LUNG, stored as "1", ticks its box; T28_ART, stored as "2", stays
        // unticked, and a blank score shows an empty label.
        inst.SetDayField("20240110", "T28_LUNG", "1");
        inst.SetDayField("20240110", "T28_ART", "2");
        inst.SetDayField("20240110", "T28_SCORE", "");
        // On the 11th T28_CVL "1" ticks chk_t28_cvl, a blank T28_LAB stays unticked, and the score
        // "017" is shown as "17", without its leading zero.
        inst.SetDayField("20240111", "T28_CVL", "1");
        inst.SetDayField("20240111", "T28_LAB", "");
        inst.SetDayField("20240111", "T28_SCORE", "017");

        frmInt window(inst.Context, inst.FirstDepartment());
        auto* days = Find<QListWidget>(window, "lst_erhebung_tiss");
        QCOMPARE(Entries(*days), QStringList({"10.01.2024", "11.01.2024"}));
        // The first survey day is chosen when the window opens, and its values fill the page.
        QCOMPARE(days->currentRow(), 0);
        QCOMPARE(TickedBoxes(window), QStringList({"chk_t28_lung"}));
        QCOMPARE(Find<QLabel>(window, "lbl_int_tiss28_score")->text(), QString());

        // Ticks made on one day are gone when another day is chosen.
        window.show();
        // The window must be exposed so that the day list has item rectangles for ChooseDay to
        // click.
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        Find<QTabWidget>(window, "tab_int")->setCurrentIndex(1);
        // This tick is never stored. Choosing the 11th reloads the boxes from that day's row and
        // drops it.
        Find<QCheckBox>(window, "chk_t28_tubus")->setChecked(true);
        ChooseDay(*days, 1);
        QCOMPARE(TickedBoxes(window), QStringList({"chk_t28_cvl"}));
        QCOMPARE(Find<QLabel>(window, "lbl_int_tiss28_score")->text(), QString("17"));
        // Choosing the day that is already current also reloads its stored ticks, so a tick made
        // on the page is lost.
        Find<QCheckBox>(window, "chk_t28_tubus")->setChecked(true);
        ChooseDay(*days, 1);
        QCOMPARE(TickedBoxes(window), QStringList({"chk_t28_cvl"}));
    }

    void aStayWithoutSurveyDaysShowsAnEmptyPage()
    {
        WindowInstallation inst;
        // Every TISS row is deleted, not only those of this stay.
        inst.Department().Execute("DELETE FROM \"Satzart 3 - TISS28\"");
        frmInt window(inst.Context, inst.FirstDepartment());
        QCOMPARE(Find<QListWidget>(window, "lst_erhebung_tiss")->count(), 0);
        QCOMPARE(TickedBoxes(window), QStringList());
        QCOMPARE(Find<QLabel>(window, "lbl_int_tiss28_score")->text(), QString());
    }

    // The hospital label is still filled without the type-1 row, while the stay's own fields stay
    // empty. The day list is still filled from the TISS rows.
    void aStayWithoutItsTypeOneRowShowsEmptyBaseData()
    {
        WindowInstallation inst;
        // The whole type-1 table is emptied, so no stay has its row.
        inst.Department().Execute("DELETE FROM \"Satzart 1 - Patientenadministration Intensiv\"");
        frmInt window(inst.Context, inst.FirstDepartment());
        QCOMPARE(Find<QLabel>(window, "lbl_int_ka_id")->text(), QString("K002 - Krankenhaus Nordstad "));
        for (const char* name : {"lbl_int_kis_id", "lbl_int_dob", "lbl_int_adm_date"})
            QCOMPARE(Find<QLabel>(window, name)->text(), QString());
        QCOMPARE(Find<QLineEdit>(window, "txt_int_dis_date")->text(), QString());
        // With no stored outcome, the ICU list sits on its empty item 0.
        QCOMPARE(Find<QComboBox>(window, "cmb_int_icu_outcome")->currentIndex(), 0);
        QCOMPARE(Find<QListWidget>(window, "lst_erhebung_tiss")->count(), 2);
    }

    // Imported data are never editable; data of this installation become so at the first page switch.
    void pagesAreEnabledOnlyForInternalData_data()
    {
        QTest::addColumn<QString>("origin");
        QTest::addColumn<bool>("enabled");
        QTest::addColumn<QColor>("text");
        // Imported fields are drawn in blue and this installation's own fields in black.
        QTest::newRow("external") << "EXTERN" << false << QColor(Qt::blue);
        QTest::newRow("internal") << "INTERN" << true << QColor(Qt::black);
    }
    void pagesAreEnabledOnlyForInternalData()
    {
        QFETCH(QString, origin);
        QFETCH(bool, enabled);
        QFETCH(QColor, text);
        // The origin is written into the admin rows and into the report context before the window
        // reads them.
        WindowInstallation inst(origin.toStdString());
        frmInt window(inst.Context, inst.FirstDepartment());
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        auto* tabs = Find<QTabWidget>(window, "tab_int");
        auto* basePage = Find<QWidget>(window, "fra_tab_0");
        auto* tissPage = Find<QWidget>(window, "fra_tab_1");
        auto* dayFrame = Find<QGroupBox>(window, "fra_erhebung");

        // Before any page switch, both pages are disabled for either origin and the day frame is
        // hidden.
        QVERIFY(!basePage->isEnabled());
        QVERIFY(!tissPage->isEnabled());
        QVERIFY(!dayFrame->isVisible());
        for (const char* name :
             {"txt_int_dis_date", "cmb_int_icu_outcome", "txt_int_hosp_dis_date", "cmb_int_hosp_mort"})
            QCOMPARE(Find<QWidget>(window, name)->palette().color(QPalette::Text), text);

        // Only the page just made current can be enabled, and only for internal data; the day
        // frame shows with the TISS page.
        tabs->setCurrentIndex(1);
        QCOMPARE(tissPage->isEnabled(), enabled);
        QVERIFY(!basePage->isEnabled());
        QVERIFY(dayFrame->isVisible());
        // Switching back enables the base page for internal data, disables the TISS page again and
        // hides the day frame.
        tabs->setCurrentIndex(0);
        QCOMPARE(basePage->isEnabled(), enabled);
        QVERIFY(!tissPage->isEnabled());
        QVERIFY(!dayFrame->isVisible());
    }

    // A page that takes no input is still drawn to be read: every control in its normal colours (the
    // fields in those of their origin), none greyed out.
    void disabledPagesAreDrawnInTheirNormalColours_data()
    {
        QTest::addColumn<QString>("origin");
        QTest::addColumn<QColor>("fieldText");
        QTest::newRow("external") << "EXTERN" << QColor(Qt::blue);
        QTest::newRow("internal") << "INTERN" << QColor(Qt::black);
    }
    void disabledPagesAreDrawnInTheirNormalColours()
    {
        QFETCH(QString, origin);
        QFETCH(QColor, fieldText);
        WindowInstallation inst(origin.toStdString());
        frmInt window(inst.Context, inst.FirstDepartment());
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        // The application palette is the reference for the normal colours of labels and check box
        // captions.
        const QPalette normal = QApplication::palette();

        for (const char* name : {"fra_tab_0", "fra_tab_1"}) {
            auto* page = Find<QWidget>(window, name);
            QVERIFY(!page->isEnabled());
            // Every child of both pages must itself be disabled. For six colour roles, its
            // disabled colour must equal its active one. The failure text names the control, its
            // class and the role number.
            for (const QWidget* control : page->findChildren<QWidget*>()) {
                const QPalette& shown = control->palette();
                const QString what = control->objectName() + " " + control->metaObject()->className();
                QVERIFY2(!control->isEnabled(), qPrintable(what));
                for (const auto role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText, QPalette::Base,
                                        QPalette::Window, QPalette::Button}) {
                    QVERIFY2(shown.color(QPalette::Disabled, role) == shown.color(QPalette::Active, role),
                             qPrintable(what + " " + QString::number(role)));
                }
            }
        }
        // The labels' disabled text colour must be the application's active text colour, so their
        // text is not greyed.
        for (const char* name :
             {"lbl_int_ka_id", "lbl_int_kis_id", "lbl_int_dob", "lbl_int_adm_date", "lbl_int_tiss28_score"}) {
            QCOMPARE(Find<QLabel>(window, name)->palette().color(QPalette::Disabled, QPalette::WindowText),
                     normal.color(QPalette::Active, QPalette::WindowText));
        }
        QCOMPARE(Find<QCheckBox>(window, "chk_t28_lung")->palette().color(QPalette::Disabled, QPalette::WindowText),
                 normal.color(QPalette::Active, QPalette::WindowText));
        // The fields keep their origin colour for text even when disabled, and their background is
        // the same in both states.
        for (const char* name :
             {"txt_int_dis_date", "cmb_int_icu_outcome", "txt_int_hosp_dis_date", "cmb_int_hosp_mort"}) {
            const QPalette field = Find<QWidget>(window, name)->palette();
            QCOMPARE(field.color(QPalette::Disabled, QPalette::Text), fieldText);
            QCOMPARE(field.color(QPalette::Disabled, QPalette::Base), field.color(QPalette::Active, QPalette::Base));
        }
    }

    // Two columns of 14 items in the order of the printed form, each caption left of its box.
    void theItemsStandInTwoSortedColumns()
    {
        WindowInstallation inst;
        frmInt window(inst.Context, inst.FirstDepartment());
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        // The TISS page is made current so that its boxes are laid out before their positions are
        // read.
        Find<QTabWidget>(window, "tab_int")->setCurrentIndex(1);

        QList<std::pair<QPoint, QString>> shown;  // box position, caption
        // Only labels whose buddy is a check box count. Each must lie left of its box, with
        // centres no more than 4 pixels apart vertically.
        for (auto* label : window.findChildren<QLabel*>()) {
            auto* box = qobject_cast<QCheckBox*>(label->buddy());
            if (box == nullptr) continue;
            QVERIFY(label->x() < box->x());
            QVERIFY(qAbs(label->geometry().center().y() - box->geometry().center().y()) <= 4);
            shown.append({box->pos(), label->text()});
        }
        // 28 pairs: two columns of 14.
        QCOMPARE(shown.size(), 28);
        // Sorting by x and then y reads the first column top to bottom, then the second. Boxes of
        // one column must share exactly the same x for this grouping to hold.
        std::sort(shown.begin(), shown.end(), [](const auto& a, const auto& b) {
            return a.first.x() != b.first.x() ? a.first.x() < b.first.x() : a.first.y() < b.first.y();
        });
        QStringList captions;
        for (const auto& [position, caption] : shown)
            captions << caption;
        // The order follows the printed form rather than a plain sort: "Medikation einm.vasoaktiv"
        // comes after "Medikation mehrfach". The trailing blanks of two captions are part of the
        // compared text.
        QCOMPARE(captions, QStringList({"Atemtherapie",
                                        "Atemunterstützung",
                                        "Beatmung mechanisch",
                                        "Beh.metabolischer Entgl.",
                                        "Diagn./Therapie außer IBS",
                                        "Diurese aktiv",
                                        "Drainagenpflege",
                                        "Ernährung enteral",
                                        "Ernährung parenteral",
                                        "Flüssigkeitsersatz massiv",
                                        "Harnbilanzierung",
                                        "Hirndruckmessung",
                                        "Intervention einfach",
                                        "Interventionen mehrfach",
                                        "Kardiopulm.Reanimation",
                                        "Katheter arteriell",
                                        "Katheter zentralvenös ",
                                        "Labor",
                                        "Medikation einmalig",
                                        "Medikation mehrfach",
                                        "Medikation einm.vasoaktiv",
                                        "Medikation mehrf.vasoaktiv",
                                        "Nierenersatztherapie",
                                        "Pulmonaliskatheter",
                                        "Routineverbandswechsel ",
                                        "Standard-Monitoring",
                                        "Tubuspflege",
                                        "Verbandswechsel häufig"}));
        // Each caption names the field its box shows.
        for (auto* label : window.findChildren<QLabel*>()) {
            // These two pairs are checked by name because their box names do not follow from the
            // caption text.
            if (label->text() == "Katheter zentralvenös ")
                QCOMPARE(label->buddy()->objectName(), QString("chk_t28_cvl"));
            if (label->text() == "Medikation einm.vasoaktiv")
                QCOMPARE(label->buddy()->objectName(), QString("chk_t28_s_vasodr"));
        }
        // The legend must appear in some label of the window.
        bool legend = false;
        for (auto* label : window.findChildren<QLabel*>())
            legend |= label->text() == "... TISS28-Items schließen einander aus";
        QVERIFY(legend);
    }
};

}  // namespace kalmora

// QTEST_MAIN runs the private slots in order. The moc include is needed because the Q_OBJECT class
// is defined in this source file.
QTEST_MAIN(kalmora::frmIntTest)
#include "frmIntTest.moc"
