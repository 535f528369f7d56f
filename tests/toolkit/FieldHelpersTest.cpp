/*
 * Tests the field helpers. ValidateNumberInput rewrites a line edit's number in German notation
 * with the given decimals and digit limit, and reports a refusal through the UserInterface passed
 * in. Here that is a ScriptedUserInterface, which records messages instead of showing them.
 * ApplyFieldColours colours a field by the kind of data it holds.
 */
#include "toolkit/FieldHelpers.h"

#include "testsupport/ScriptedUserInterface.h"

#include <QApplication>
#include <QLineEdit>
#include <QTest>

namespace kalmora {

class FieldHelpersTest : public QObject {
    Q_OBJECT

private slots:
    void numberFieldIsReformattedAndStaysSoOnTheSecondVisit_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("decimals");
        QTest::addColumn<int>("maxDigits");
        QTest::addColumn<QString>("shown");
        // A decimal comma is kept and the number is padded to two decimals.
        QTest::newRow("DGKP with decimal comma") << "12,5" << 2 << 6 << "12,50";
        // Grouping dots are accepted and written back in place.
        QTest::newRow("DGKP with grouping") << "1.234,5" << 2 << 7 << "1.234,50";
        QTest::newRow("beds") << "12" << 0 << 3 << "12";
        // A zero with no decimals is shown as an empty field.
        QTest::newRow("zero beds show nothing") << "0" << 0 << 3 << "";
    }
    void numberFieldIsReformattedAndStaysSoOnTheSecondVisit()
    {
        QFETCH(QString, typed);
        QFETCH(int, decimals);
        QFETCH(int, maxDigits);
        QFETCH(QString, shown);
        ScriptedUserInterface ui;
        QLineEdit field;
        field.setText(typed);
        QVERIFY(ValidateNumberInput(field, ui, decimals, maxDigits, false));
        QCOMPARE(field.text(), shown);
        // The second pass gets the reformatted text and must leave it unchanged, so leaving a
        // field again neither alters it nor reports anything.
        QVERIFY(ValidateNumberInput(field, ui, decimals, maxDigits, false));
        QCOMPARE(field.text(), shown);
        QVERIFY(ui.Messages().empty());
    }

    void refusedNumberShowsTheErrorBox()
    {
        ScriptedUserInterface ui;
        QLineEdit field;
        field.setText("12345");
        // With two decimals, 12345 would need seven digits, one more than the six allowed.
        QVERIFY(!ValidateNumberInput(field, ui, 2, 6, false));
        QCOMPARE(ui.Messages().size(), size_t(1));
        QCOMPARE(QString::fromStdString(ui.Messages().front().Text), QString("Maximal 6 Stellen zulässig!"));
        QCOMPARE(QString::fromStdString(ui.Messages().front().Title), QString(" Dorvan - Error "));

        field.setText("abc");
        QVERIFY(!ValidateNumberInput(field, ui, 2, 6, false));
        // A refused text stays as typed, so the user can correct it.
        QCOMPARE(field.text(), QString("abc"));
        QCOMPARE(QString::fromStdString(ui.Messages().back().Text), QString("Die Eingabe ist ungültig!"));
    }

    void externalDataIsBlueOnButtonFace()
    {
        QLineEdit field;
        // EXTERN gives blue text on the button colour; INTERN gives black on white.
        ApplyFieldColours(field, "EXTERN");
        QCOMPARE(field.palette().color(QPalette::Text), QColor(Qt::blue));
        QCOMPARE(field.palette().color(QPalette::Base), QApplication::palette().color(QPalette::Button));
        ApplyFieldColours(field, "INTERN");
        QCOMPARE(field.palette().color(QPalette::Text), QColor(Qt::black));
        QCOMPARE(field.palette().color(QPalette::Base), QColor(Qt::white));
    }
};

}  // namespace kalmora

QTEST_MAIN(kalmora::FieldHelpersTest)
#include "FieldHelpersTest.moc"
