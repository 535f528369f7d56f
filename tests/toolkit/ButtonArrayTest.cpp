/*
 * Qt Test cases for ButtonArray, which names each button it holds "<array>_<index>" and reports a
 * click through its Clicked signal with that index. The cases check buttons made by the array,
 * radio buttons made elsewhere and added to it, and that an index cannot be taken twice while its
 * button lives.
 */
#include "toolkit/ButtonArray.h"

#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QVBoxLayout>
#include <QSignalSpy>
#include <QTest>

#include <stdexcept>

namespace kalmora {

class ButtonArrayTest : public QObject {
    Q_OBJECT

private slots:
    void elementsAreNamedAndClickedByIndex_data()
    {
        QTest::addColumn<QString>("array");
        QTest::addColumn<QList<int>>("indexes");
        // One row with contiguous indexes and one with gaps, so naming and lookup cannot depend on
        // position.
        QTest::newRow("buttons 0 and 1") << "cmd_erg" << QList<int>{0, 1};
        QTest::newRow("indexes with gaps") << "cmd_imp" << QList<int>{1, 3, 7};
    }
    void elementsAreNamedAndClickedByIndex()
    {
        QFETCH(QString, array);
        QFETCH(QList<int>, indexes);
        QWidget window;
        ButtonArray buttons(array);
        for (int index : indexes) {
            buttons.AddButton(index, QString("Knopf %1").arg(index), &window);
        }
        // The spy is made after the buttons are added, so it records only the clicks below.
        QSignalSpy clicked(&buttons, &ButtonArray::Clicked);

        for (int index : indexes) {
            auto* button = window.findChild<QPushButton*>(QString("%1_%2").arg(array).arg(index));
            QVERIFY(button != nullptr);
            QCOMPARE(buttons.Button(index), button);
            QTest::mouseClick(button, Qt::LeftButton);
            // takeFirst removes each emission, so every click is checked on its own.
            QCOMPARE(clicked.takeFirst().at(0).toInt(), index);
        }
        // Count is the number of buttons added: 3 in the gapped row, not the highest index 7 plus
        // one.
        QCOMPARE(buttons.Count(), indexes.size());
        // Index 2 is in neither row, so Button finds nothing there.
        QVERIFY(buttons.Button(2) == nullptr);
    }

    void optionButtonsJoinAnArray()
    {
        QWidget window;
        auto* layout = new QVBoxLayout(&window);
        ButtonArray plaus("opt_plaus");
        // Added in the order 1, 0, so each index comes from the call and not from the order of
        // adding.
        for (int index : {1, 0}) {
            auto* option = new QRadioButton(QString("Option %1").arg(index));
            layout->addWidget(option);
            plaus.Add(index, option);
        }
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QSignalSpy clicked(&plaus, &ButtonArray::Clicked);
        QTest::mouseClick(window.findChild<QRadioButton*>("opt_plaus_1"), Qt::LeftButton);
        QTest::mouseClick(window.findChild<QRadioButton*>("opt_plaus_0"), Qt::LeftButton);
        QCOMPARE(clicked.size(), 2);
        QCOMPARE(clicked.at(0).at(0).toInt(), 1);
        QCOMPARE(clicked.at(1).at(0).toInt(), 0);
        // The radio buttons share one parent and so are auto-exclusive: clicking 0 last leaves 0
        // checked and 1 unchecked.
        QVERIFY(plaus.Button(0)->isChecked());
        QVERIFY(!plaus.Button(1)->isChecked());
    }

    void anIndexIsTakenOnceAndFreedWithItsButton()
    {
        QWidget window;
        ButtonArray buttons("cmd_abta");
        buttons.AddButton(0, "&Kopieren", &window);
        // A second button on an index that is already taken throws std::logic_error.
        QVERIFY_THROWS_EXCEPTION(std::logic_error, buttons.AddButton(0, "B&eenden", &window));
        // Deleting the button frees its index: the lookup returns nullptr and the index can be
        // taken again under the same object name.
        delete buttons.Button(0);
        QVERIFY(buttons.Button(0) == nullptr);
        QCOMPARE(buttons.AddButton(0, "&Kopieren", &window)->objectName(), QString("cmd_abta_0"));
    }
};

}  // namespace kalmora

// QTEST_MAIN provides main and runs each private slot; the moc include is needed because the
// Q_OBJECT class is declared in this .cpp file.
QTEST_MAIN(kalmora::ButtonArrayTest)
#include "ButtonArrayTest.moc"
