/*
 * Starts the graphical program. It creates the Qt application, loads the German translations from
 * the data directory, and bundles the settings file, settings, screen interface and window opener
 * into one AppContext. It then works out where a first installation would go, shows the start-up
 * window and runs the event loop. When the loop ends, it deletes every window still standing
 * before the objects the context refers to go out of scope.
 */
#include "app/AppContext.h"
#include "toolkit/GermanLanguage.h"
#include "toolkit/ProductPicture.h"
#include "toolkit/QtUserInterface.h"
#include "toolkit/QtText.h"
#include "toolkit/QtWindowOpener.h"
#include "app/frmTop.h"
#include "foundation/Platform.h"
#include "foundation/Settings.h"
#include "storage/ReferenceData.h"

#include <QApplication>
#include <QDir>
#include <QIcon>
#include <QWidget>

#include <ctime>
#include <filesystem>
#include <vector>

int main(int argc, char* argv[])
{
    QApplication application(argc, argv);
    QApplication::setApplicationName("Kalmora");
    QApplication::setWindowIcon(QIcon(kalmora::ProductPicture(64)));
    const auto dataDirectory = kalmora::DataDirectoryOf(kalmora::ProgramDirectoryOfProcess());
    // An empty data directory passes an empty translations path instead of a path built relative
    // to nothing.
    kalmora::UseGermanLanguage(application, dataDirectory.empty()
                                                ? QString()
                                                : kalmora::PathToQt(dataDirectory / "translations"));

    kalmora::SettingsFile settingsFile = kalmora::SettingsFileForProcess();
    kalmora::Settings settings;
    kalmora::QtUserInterface ui;
    kalmora::QtWindowOpener windows;
    windows.UseScreen(ui);
    kalmora::AppContext context{settingsFile, settings, ui, windows};

    // A start without a settings file offers to set up an installation, as `kalmora-cli setup` does.
    kalmora::FirstStartPlaces firstStart;
    const std::filesystem::path documents = kalmora::platform::UserDocumentsFolder();
    firstStart.Directory =
        (documents.empty() ? kalmora::PathFromQt(QDir::homePath()) : documents) / "Kalmora";
    firstStart.ReferenceDirectory =
kalmora::ShippedReferenceDirectory(dataDirectory).value_or("");
    // tm_year counts from 1900, so a tm_year of 124 gives 2024.
    firstStart.Year = kalmora::platform::LocalTime(std::time(nullptr)).tm_year + 1900;

    auto* startup = new kalmora::frmTop(context, kalmora::CommandLineFromArguments(kalmora::platform::ProgramArguments(argc, argv)), firstStart);
    startup->show();
    const int status = QApplication::exec();

    // "Beenden" leaves the windows standing; they go before the context they refer to.
    std::vector<QWidget*> windowsLeft;
    // Only parentless windows are taken, because deleting a parent also deletes its child windows,
    // which would otherwise be deleted twice.
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (window->parentWidget() == nullptr) windowsLeft.push_back(window);
    }
    // The list is collected first, so that no loop reads a widget that an earlier delete has
    // already removed.
    for (QWidget* window : windowsLeft) {
        delete window;
    }
    return status;
}
