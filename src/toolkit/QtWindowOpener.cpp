/*
 * Opens dialogs modally, restoring their remembered place before and saving it after, and hands
 * the main window and its status bar to the screen once one is set.
 */
#include "toolkit/QtWindowOpener.h"

#include <QDialog>

namespace kalmora {

QtWindowOpener::QtWindowOpener() : m_places(UserWindowPlacesFile()) {}

QtWindowOpener::QtWindowOpener(QString placesFile) : m_places(std::move(placesFile)) {}

int QtWindowOpener::ShowModal(QDialog& dialog)
{
    m_places.Restore(dialog);
    const int result = dialog.exec();
    m_places.Remember(dialog);
    return result;
}

bool QtWindowOpener::RestorePlace(QWidget& window)
{
    return m_places.Restore(window);
}

void QtWindowOpener::RememberPlace(const QWidget& window)
{
    m_places.Remember(window);
}

void QtWindowOpener::MainWindowShown(QWidget& window, PanelStatusBar& statusBar)
{
    // Without UseScreen this does nothing.
    if (m_screen == nullptr) return;
    m_screen->SetMainWindow(&window);
    m_screen->SetStatusBar(&statusBar);
}

}  // namespace kalmora
