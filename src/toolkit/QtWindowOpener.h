#pragma once

#include "toolkit/QtUserInterface.h"
#include "toolkit/WindowOpener.h"
#include "toolkit/WindowPlaces.h"

namespace kalmora {

// Opens windows modally by running their own event loop until they close. Each window opens where
// the user had it last and at the size the user gave it.
class QtWindowOpener : public WindowOpener {
public:
    // The places are kept in the user's configuration directory.
    QtWindowOpener();
    explicit QtWindowOpener(QString placesFile);

    int ShowModal(QDialog& dialog) override;
    bool RestorePlace(QWidget& window) override;
    void RememberPlace(const QWidget& window) override;
    void MainWindowShown(QWidget& window, PanelStatusBar& statusBar) override;

    // The screen whose boxes and status bar follow the main window.
    void UseScreen(QtUserInterface& screen) { m_screen = &screen; }

private:
    WindowPlaces m_places;
    QtUserInterface* m_screen = nullptr;
};

}  // namespace kalmora
