/*
 * Tests DirectoryBrowser, which ties together a drive combo box, a directory tree over a
 * file-system model and, when a label name is given, a path label. MoveTo sets all of them and
 * emits Moved but not Chosen. A choice the user makes in either list goes to the acceptance
 * callback given at construction. Only an accepted choice emits Chosen; a refused one moves both
 * lists back to where they stood. Each test works in its own temporary directory.
 */
#include "toolkit/DirectoryBrowser.h"

#include "toolkit/PathLabel.h"
#include "toolkit/QtText.h"
#include "support/TempDir.h"

#include <QComboBox>
#include <QDir>
#include <QFileSystemModel>
#include <QSignalSpy>
#include <QTreeView>
#include <QSignalSpy>
#include <QTest>

#include <filesystem>
#include <set>

namespace kalmora {

namespace {

namespace fs = std::filesystem;

// Turns a path into a QString so that paths compare, and print on failure, as Qt strings.
QString Q(const fs::path& path)
{
    return QString::fromStdString(path.string());
}

// Where the tree stands.
QString TreeDirectory(const QTreeView& tree)
{
    // Reads the path of the tree's current index from its file-system model, in native separators
    // so it matches the temporary directory's path.
    return QDir::toNativeSeparators(static_cast<const QFileSystemModel*>(tree.model())->filePath(tree.currentIndex()));
}

}  // namespace

class DirectoryBrowserTest : public QObject {
    Q_OBJECT

private slots:
    void movingTakesTheDriveListAndThePathAlong()
    {
        test::TempDir dir;
        DirectoryBrowser browser(
            "lst_drive", "lst_dir", [](const fs::path&) { return true; }, "lbl_dir");
        QSignalSpy moved(&browser, &DirectoryBrowser::Moved);
        QSignalSpy chosen(&browser, &DirectoryBrowser::Chosen);

        browser.MoveTo(dir.Path());

        QCOMPARE(Q(browser.Directory()), Q(dir.Path()));
        QCOMPARE(TreeDirectory(browser.DirectoryList()), Q(dir.Path()));
        // The drive shown is a volume that holds the directory.
        QVERIFY(browser.DriveList().currentIndex() >= 0);
        // The drive is checked as a prefix of the directory in forward slashes, ignoring case, so
        // a drive letter matches whichever case it is shown in.
        QVERIFY2(QDir::fromNativeSeparators(Q(dir.Path())).startsWith(browser.DriveList().currentText(), Qt::CaseInsensitive),
                 qPrintable(browser.DriveList().currentText()));
        QCOMPARE(browser.findChild<PathLabel*>("lbl_dir")->Path(), QDir::toNativeSeparators(Q(dir.Path())));
        QCOMPARE(moved.count(), 1);
        // MoveTo is a move made by the program, not a choice by the user, so Chosen stays silent.
        QCOMPARE(chosen.count(), 0);

        DirectoryBrowser withoutPath("lst_drive", "lst_dir", [](const fs::path&) { return true; });
        QVERIFY(withoutPath.findChild<PathLabel*>() == nullptr);
    }

    // The user's choice in either list is asked about; a refused one puts both lists back.
    void userChoiceIsAcceptedOrPutBack_data()
    {
        QTest::addColumn<bool>("byDrive");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("directory accepted") << false << true;
        QTest::newRow("directory refused") << false << false;
        QTest::newRow("drive accepted") << true << true;
        QTest::newRow("drive refused") << true << false;
    }
    void userChoiceIsAcceptedOrPutBack()
    {
        QFETCH(bool, byDrive);
        QFETCH(bool, accepted);
        test::TempDir dir;
        // The sub directory gives the tree a child to choose.
        fs::create_directories(dir / "sub");
        std::set<fs::path> asked;
        DirectoryBrowser browser("lst_drive", "lst_dir", [&](const fs::path& directory) {
            asked.insert(directory);
            return accepted;
        });
        browser.MoveTo(dir.Path());
        const QString driveBefore = browser.DriveList().currentText();
        // The spies start after MoveTo, so the counts below cover the user's choice alone.
        QSignalSpy moved(&browser, &DirectoryBrowser::Moved);
        QSignalSpy chosen(&browser, &DirectoryBrowser::Chosen);

        fs::path choice = dir / "sub";
        if (byDrive) {
            // The expected choice is the root path, taken to be the first entry of the drive list.
            choice = PathFromQt(QDir::rootPath());
            browser.DriveList().setCurrentIndex(0);
            // Setting the index does not emit activated, which Qt fires only for the user's picks,
            // so the test emits it by hand.
            emit browser.DriveList().activated(0);
        } else {
            auto* model = static_cast<QFileSystemModel*>(browser.DirectoryList().model());
            browser.DirectoryList().setCurrentIndex(model->index(Q(choice)));
        }

        // The callback is asked exactly once, and only about the chosen directory.
        QCOMPARE(asked, std::set<fs::path>{choice});
        const fs::path standing = accepted ? choice : dir.Path();
        QCOMPARE(Q(browser.Directory()), Q(standing));
        QCOMPARE(TreeDirectory(browser.DirectoryList()), Q(standing));
        QCOMPARE(browser.DriveList().currentText(), accepted && byDrive ? QDir::rootPath() : driveBefore);
        // Moved fires once either way: to the choice when it is accepted, or back to the old
        // directory when it is refused.
        QCOMPARE(moved.count(), 1);
        QCOMPARE(Q(moved.front().front().value<fs::path>()), Q(standing));
        QCOMPARE(chosen.count(), accepted ? 1 : 0);
    }
};

}  // namespace kalmora

QTEST_MAIN(kalmora::DirectoryBrowserTest)
#include "DirectoryBrowserTest.moc"
