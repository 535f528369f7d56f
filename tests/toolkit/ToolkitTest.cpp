/*
 * Tests the Qt side of the user interface. QtUserInterface shows message boxes for
 * AskConfirmation, ShowNotice and ShowGeneralError, sets the wait cursor through nested
 * BusyPointer guards, writes status texts to a PanelStatusBar, fills the clipboard and runs
 * pending events. Further tests check the status bar's panel widths and UseGermanLanguage. Message
 * boxes are modal, so each box test starts a polling timer before the call that opens the box. The
 * timer then records and closes the box from inside the box's own event loop.
 */
#include "toolkit/GermanLanguage.h"
#include "toolkit/PanelStatusBar.h"
#include "toolkit/QtUserInterface.h"
#include "foundation/Messages.h"

#include <QAbstractButton>
#include <QApplication>
#include <QClipboard>
#include <QDialogButtonBox>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>
#include <QTest>

#include <algorithm>
#include <functional>
#include <optional>

namespace kalmora {

namespace {

// Records what a message box showed before it is closed.
struct ShownBox {
    QString Title;
    QString Text;
    QMessageBox::Icon Icon = QMessageBox::NoIcon;
    QStringList Buttons;
};

// Waits for the message box the next call opens, records it and closes it with `close`.
void WhenBoxOpens(ShownBox& shown, std::function<void(QMessageBox&)> close)
{
    // The timer lives on the heap because it must outlive this function and keep firing inside the
    // modal loop of the next box. It deletes itself once it has found that box.
    auto* poll = new QTimer;
    poll->setInterval(10);
    QObject::connect(poll, &QTimer::timeout, [poll, &shown, close] {
        // Until the box is up there is no active modal message box, and the tick waits for the
        // next one.
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (box == nullptr) return;
        // The timer is stopped before closing, so a later tick cannot record and close the box a
        // second time while closing runs events.
        poll->stop();
        poll->deleteLater();
        shown.Title = box->windowTitle();
        shown.Text = box->text();
        shown.Icon = box->icon();
        for (const QAbstractButton* button : box->buttons()) {
            shown.Buttons << button->text();
        }
        // Sorting makes the comparison independent of the platform's button order.
        shown.Buttons.sort();
        // Closing the box ends its modal loop, which lets the call that opened it return.
        close(*box);
    });
    poll->start();
}

void ClickButton(QMessageBox& box, QMessageBox::StandardButton which)
{
    QTest::mouseClick(box.button(which), Qt::LeftButton);
}

// Shows one box; the answer when it is a question.
using ShowBox = std::function<std::optional<MessageAnswer>(UserInterface&)>;

// Wraps a question as a ShowBox that returns the user's answer.
ShowBox Ask(Question question)
{
    return [question](UserInterface& ui) { return std::optional(AskConfirmation(ui, question)); };
}

// Wraps a notice, which has no answer, so the ShowBox returns nullopt.
ShowBox Tell(Notice notice)
{
    return [notice](UserInterface& ui) {
        ShowNotice(ui, notice);
        return std::optional<MessageAnswer>();
    };
}

}  // namespace

class ToolkitTest : public QObject {
    Q_OBJECT

private slots:
    void messageBoxesAreGermanWithTheirTitleAndIcon_data()
    {
        QTest::addColumn<ShowBox>("show");
        QTest::addColumn<QString>("closedBy");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("icon");
        QTest::addColumn<QStringList>("buttons");
        QTest::addColumn<std::optional<MessageAnswer>>("result");

        // Adds one table row from its eight values in column order.
        const auto row = [](const char* name, const ShowBox& show, const QString& closedBy, const QString& title,
                            const QString& text, int icon, const QStringList& buttons,
                            std::optional<MessageAnswer> result) {
            QTest::newRow(name) << show << closedBy << title << text << icon << buttons << result;
        };
        // The titles and texts keep their leading and trailing blanks, and are compared exactly.
        const QString notice = " Programmhinweis ";
        const QString question = " Änderungen speichern ?";
        const QString initialise =
            " Alle zu den ausgewählten Abteilungen im Kalmora vorhandenen Daten vor dem Import löschen? ?";
        const QString removeReports = " Ausgewählte Intensivberichte entfernen ?";
        const QStringList yesNo{"&Ja", "&Nein"};
        // Questions and notices use the warning icon; only the general error uses the critical
        // icon.
        const int warning = QMessageBox::Warning;
        const ShowBox save = Ask(Question::SaveChanges);
        const ShowBox initialiseDepartments = Ask(Question::InitialiseDepartments);
        const ShowBox error = [](UserInterface& ui) {
            ShowGeneralError(ui, "Die Eingabe ist ungültig!");
            return std::optional<MessageAnswer>();
        };
        row("question answered yes", save, "yes", notice, question, warning, yesNo, MessageAnswer::Yes);
        row("question answered no", save, "no", notice, question, warning, yesNo, MessageAnswer::No);
        // Escape closes a question with a no.
        row("question closed with Escape is a no", save, "escape", notice, question, warning, yesNo, MessageAnswer::No);
        // For saving changes, Enter takes yes.
        row("question confirmed with Enter is a yes", save, "enter", notice, question, warning, yesNo,
            MessageAnswer::Yes);
        // One Enter must not delete stored data.
        row("initialise confirmed with Enter is a no", initialiseDepartments, "enter", notice, initialise, warning,
            yesNo, MessageAnswer::No);
        row("initialise closed with Escape is a no", initialiseDepartments, "escape", notice, initialise, warning,
            yesNo, MessageAnswer::No);
        row("initialise answered yes", initialiseDepartments, "yes", notice, initialise, warning, yesNo,
            MessageAnswer::Yes);
        // Removing reports deletes too, so Enter gives no, as it does when initialising.
        row("removing reports confirmed with Enter is a no", Ask(Question::RemoveReports), "enter", notice,
            removeReports, warning, yesNo, MessageAnswer::No);
        row("notice", Tell(Notice::NoDataImported), "ok", notice, " Es wurden noch keine Daten importiert!", warning,
            {"OK"}, std::nullopt);
        // The general error box has its own title and a single OK button, and here Escape closes
        // it.
        row("general error", error, "escape", " Dorvan - Error ", "Die Eingabe ist ungültig!", QMessageBox::Critical,
            {"OK"}, std::nullopt);
    }
    void messageBoxesAreGermanWithTheirTitleAndIcon()
    {
        QFETCH(ShowBox, show);
        QFETCH(QString, closedBy);
        QFETCH(QString, title);
        QFETCH(QString, text);
        QFETCH(int, icon);
        QFETCH(QStringList, buttons);
        QFETCH(std::optional<MessageAnswer>, result);

        QtUserInterface ui;
        ShownBox shown;
        // The row's closedBy name picks exactly one of these closing actions.
        WhenBoxOpens(shown, [closedBy](QMessageBox& box) {
            if (closedBy == "yes") ClickButton(box, QMessageBox::Yes);
            if (closedBy == "no") ClickButton(box, QMessageBox::No);
            if (closedBy == "ok") ClickButton(box, QMessageBox::Ok);
            if (closedBy == "escape") QTest::keyClick(&box, Qt::Key_Escape);
            if (closedBy == "enter") QTest::keyClick(&box, Qt::Key_Return);
        });
        // The box's modal loop runs the poll timer, so show returns only after the timer has
        // closed the box.
        const std::optional<MessageAnswer> answer = show(ui);

        QCOMPARE(shown.Title, title);
        QCOMPARE(shown.Text, text);
        QCOMPARE(int(shown.Icon), icon);
        QCOMPARE(shown.Buttons, buttons);
        QCOMPARE(answer, result);
    }

    void busyPointerNestsAndEndsWithTheOutermostGuard()
    {
        QtUserInterface ui;
        QVERIFY(QApplication::overrideCursor() == nullptr);
        {
            BusyPointer outer(ui);
            {
                BusyPointer inner(ui);
                QCOMPARE(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
            }
            // Ending the inner guard leaves the wait cursor in place, because the outer guard
            // still holds it.
            QVERIFY(QApplication::overrideCursor() != nullptr);
            QCOMPARE(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
        }
        // Only the end of the outer guard removes the override cursor entirely.
        QVERIFY(QApplication::overrideCursor() == nullptr);
    }

    void statusTextGoesToTheMainWindowsPanels()
    {
        QtUserInterface ui;
        ui.SetStatusText(1, " Analyse...");  // no main window yet: nowhere, and no harm
        PanelStatusBar bar("MainStatusBar");
        // From here on, status texts go to this bar, by panel number counted from 1.
        ui.SetStatusBar(&bar);
        ui.SetStatusText(1, " Überprüfe Datensatz 12 ... (1/3)");
        ui.SetStatusText(3, " 125101 - Intensivstation ");
        // The call for panel 5 must not fail; panels 2 and 4, which are never set, stay empty.
        ui.SetStatusText(5, "beyond the panels");
        // Panel 1's label is found by the name the bar gives it, the bar's name followed by _1.
        QCOMPARE(bar.findChild<QLabel*>("MainStatusBar_1")->text(), QString(" Überprüfe Datensatz 12 ... (1/3)"));
        QCOMPARE(bar.PanelText(2), QString());
        QCOMPARE(bar.PanelText(3), QString(" 125101 - Intensivstation "));
        QCOMPARE(bar.PanelText(4), QString());
    }

    void panelsKeepTheirRatioWhateverTheirTexts()
    {
        QWidget window;
        auto* bar = new PanelStatusBar("MainStatusBar");
        auto* layout = new QVBoxLayout(&window);
        layout->setContentsMargins(0, 0, 0, 0);
        // The stretch pushes the bar to the bottom, and the zero margins give it the window's full
        // width.
        layout->addStretch();
        layout->addWidget(bar);
        window.resize(1400, 200);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));

        const auto widths = [bar] {
            QList<int> result;
            for (int panel = 1; panel <= PanelStatusBar::kPanelCount; ++panel) {
                result << bar->Panel(panel)->width();
            }
            return result;
        };
        const auto checkRatio = [](const QList<int>& w) {
            // The first four panels must split their total width 3:1:2:1, seven units in all, each
            // within 6 pixels of its share. For example, a total of 1400 would give 600, 200, 400
            // and 200.
            const double unit = (w[0] + w[1] + w[2] + w[3]) / 7.0;
            const QList<int> parts{3, 1, 2, 1};
            for (int i = 0; i < 4; ++i) {
                if (std::abs(w[i] - parts[i] * unit) > 6) return false;
            }
            return true;
        };
        QVERIFY2(
            checkRatio(widths()),
            qPrintable(QString("%1 %2 %3 %4").arg(widths()[0]).arg(widths()[1]).arg(widths()[2]).arg(widths()[3])));
        const QList<int> before = widths();
        // A text of 300 X, far wider than panel 2, must leave every panel's width as it was.
        bar->SetPanelText(2, QString(300, 'X'));
        // Running events lets any relayout the text triggers happen before the widths are compared
        // again.
        QApplication::processEvents();
        QCOMPARE(widths(), before);
    }

    void clipboardHoldsTheTextAsGiven()
    {
        QtUserInterface ui;
        // The tab and the lone carriage return must reach the clipboard unchanged, with no
        // line-end conversion.
        ui.SetClipboardText("Datei\tKA\rK001_2024.txt\tK001");
        QCOMPARE(QApplication::clipboard()->text(), QString("Datei\tKA\rK001_2024.txt\tK001"));
    }

    void pendingTimersRunWhileALoopLetsEventsRun()
    {
        QtUserInterface ui;
        bool ticked = false;
        // A zero-delay single shot fires only when events are processed, so ticked shows that
        // ProcessPendingEvents ran it.
        QTimer::singleShot(0, [&ticked] { ticked = true; });
        ui.ProcessPendingEvents();
        QVERIFY(ticked);
    }

    void germanNumbersDatesAndQtButtons()
    {
        // UseGermanLanguage fails when Qt's German translation is not installed, and the message
        // says so.
        QVERIFY2(UseGermanLanguage(*QCoreApplication::instance()), "qtbase_de is not installed");
        // In German, a dot groups the thousands and a comma marks the decimals.
        QCOMPARE(QLocale().toString(1234.5, 'f', 2), QString("1.234,50"));
        // 5 March 2024 is a Tuesday; the day and month names come out in German.
        QCOMPARE(QLocale().toString(QDate(2024, 3, 5), "dddd, d. MMMM yyyy"), QString("Dienstag, 5. März 2024"));
        QDialogButtonBox buttons(QDialogButtonBox::Ok | QDialogButtonBox::Cancel | QDialogButtonBox::Yes |
                                 QDialogButtonBox::No);
        QStringList texts;
        for (const QAbstractButton* button : buttons.buttons()) {
            // The mnemonic ampersands are removed and the texts are sorted, so neither shortcut
            // letters nor button order affect the comparison.
            texts << button->text().remove('&');
        }
        texts.sort();
        QCOMPARE(texts, QStringList({"Abbrechen", "Ja", "Nein", "OK"}));
    }
};

}  // namespace kalmora

// QTEST_MAIN creates the application and runs each private slot, feeding the data-driven slot once
// per row.
QTEST_MAIN(kalmora::ToolkitTest)
#include "ToolkitTest.moc"
