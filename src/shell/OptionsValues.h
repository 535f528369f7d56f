#pragma once

#include "foundation/Conversions.h"
#include "foundation/Directories.h"
#include "foundation/Settings.h"
#include "foundation/UserInterface.h"

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// What the options dialog decides, apart from its widgets: which values it shows for the settings,
// how its date boxes are checked, how a confirmed dialog writes the settings back, and where its
// directory lists may go.
namespace kalmora {

inline constexpr int kMindestStdEntries = 25;  // "0" to "24"

// The contents of the dialog's controls.
struct OptionsValues {
    // Texts of the two directory labels: a directory as held, the root shown as "/".
    std::string ImportDirectory;
    std::string ExportDirectory;
    bool StrictPlausibility = false;  // "Strenge Prüfung (Error)" chosen
    int MindestStdIndex = 0;          // selected entry of the minimum hours, its text is the number
    // Texts of the two date boxes, TT.MM.JJJJ or empty.
    std::string Erhebungvon;
    std::string Erhebungbis;
    bool MehrfachTISS = false;
    bool ErsatzTISS = false;
};

// The values the dialog opens with.
OptionsValues LoadOptions(const Settings& settings);

// Takes a confirmed dialog's values into the settings and writes every key but "SystemDataPath"
// to the settings file. A failing write is reported by WriteIniValue (and logged in the system data
// directory) and the others still happen.
void SaveOptions(const OptionsValues& values, Settings& settings, SettingsFile& file, UserInterface& ui);


}  // namespace kalmora
