#pragma once

#include "foundation/Settings.h"
#include "reports/ReportSelection.h"
#include "storage/Installation.h"
#include "toolkit/WindowOpener.h"

namespace kalmora {

class UserInterface;

// The program-wide state the windows share: the settings file, the loaded settings, the ways to
// reach the screen, and the report windows' selection. The program, and each test, makes its own.
struct AppContext {
    SettingsFile& IniFile;
    Settings& Config;
    UserInterface& Ui;
    WindowOpener& Windows;
    ReportSelection Reports{};

    // The installation as the settings give it now; the options and the set-up change them.
    Installation Files() const { return Installation(Config); }
};

}  // namespace kalmora
