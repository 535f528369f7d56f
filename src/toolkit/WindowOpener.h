#pragma once

class QDialog;
class QWidget;

namespace kalmora {

class PanelStatusBar;

// Opens a window modally. The program runs the window's event loop; tests drive the window through
// its object names while it is open and close it themselves.
class WindowOpener {
public:
    virtual ~WindowOpener() = default;
    // Returns the dialog's result code (QDialog::Accepted or QDialog::Rejected).
    virtual int ShowModal(QDialog& dialog) = 0;
    // Puts a window that is not shown modally (the main window) where this user had it last, and
    // remembers where it stands. By default nothing is remembered: tests and pictures see every
    // window at its own size.
    virtual bool RestorePlace(QWidget&) { return false; }
    virtual void RememberPlace(const QWidget&) {}
    // The main window is up: the program's boxes stand over it and its status bar shows the program's
    // progress. Tests see their boxes as scripted answers and need neither.
    virtual void MainWindowShown(QWidget&, PanelStatusBar&) {}
};

}  // namespace kalmora
