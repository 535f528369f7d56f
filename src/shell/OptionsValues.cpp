#include "shell/OptionsValues.h"

#include "foundation/Conversions.h"
#include "foundation/FailureText.h"
#include "foundation/FixedText.h"
#include "foundation/Rounding.h"
#include "foundation/Utf8Path.h"
#include "foundation/Val.h"
#include "storage/Installation.h"

#include <algorithm>
#include <cctype>
#include <system_error>

namespace kalmora {

namespace fs = std::filesystem;

namespace {

bool IsCompactDateText(std::string_view value)
{
    return value.size() == 8 && std::all_of(value.begin(), value.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// A stored value that is no date at all, such as "unknown" of a missing key, would come out as
// letters and dots in the box and be refused as soon as the user leaves it untouched.
std::string DateBoxText(std::string_view compactDate)
{
    return IsCompactDateText(compactDate) ? FormatCompactDate(compactDate, 8) : std::string();
}

// The stored minimum hours has no entry outside "0" to "24"; the dialog then starts at "0".
int MindestStdIndexOf(std::string_view mindestStd)
{
    const double index = RoundHalfToEven(Val(mindestStd));
    return index >= 0 && index < kMindestStdEntries ? static_cast<int>(index) : 0;
}

void SaveDirectory(std::string_view labelText, std::string& heldDirectory, SettingsFile& file, UserInterface& ui,
                   std::string_view key, const fs::path& logDirectory)
{
    heldDirectory = WithoutTrailingSeparator(labelText);
    // The file keeps the separator of a root, so that it reads back as a directory.
    WriteIniValue(file, ui, kPathSection, key, TrimBlanks(labelText), logDirectory, kActionOptions);
}

}  // namespace

OptionsValues LoadOptions(const Settings& settings)
{
    OptionsValues values;
    // Shown as held: the root is held as "/", and an empty value, one that could not be read, names
    // no folder at all.
    values.ImportDirectory = settings.ImportDataPath;
    values.ExportDirectory = settings.ExportDataPath;
    values.StrictPlausibility = StrictChecks(settings);
    values.MindestStdIndex = MindestStdIndexOf(settings.MindestStd);
    values.Erhebungvon = DateBoxText(settings.Erhebungvon);
    values.Erhebungbis = DateBoxText(settings.Erhebungbis);
    values.MehrfachTISS = IsSet(settings.MehrfachTISS);
    values.ErsatzTISS = IsSet(settings.ErsatzTISS);
    return values;
}

void SaveOptions(const OptionsValues& values, Settings& settings, SettingsFile& file, UserInterface& ui)
{
    // The options never change the system data directory, where the log lies.
    const fs::path logDirectory = Installation(settings).LogDirectory();
    const auto write = [&](std::string_view section, std::string_view key, std::string_view value) {
        WriteIniValue(file, ui, section, key, value, logDirectory, kActionOptions);
    };
    SaveDirectory(values.ImportDirectory, settings.ImportDataPath, file, ui, "ImportDataPath", logDirectory);
    SaveDirectory(values.ExportDirectory, settings.ExportDataPath, file, ui, "ExportDataPath", logDirectory);

    // Written at its full width: "Error" goes to the file with two blanks.
    settings.PlausLevel = values.StrictPlausibility ? "Error" : "Warning";
    write(kPlausibilitySection, "PlausLevel", settings.PlausLevel.str());

    // An empty date box stores, and writes, eight blanks.
    settings.Erhebungvon = ParseDisplayDate(values.Erhebungvon, 8);
    write(kClassificationSection, "Erhebungvon", settings.Erhebungvon.str());
    settings.Erhebungbis = ParseDisplayDate(values.Erhebungbis, 8);
    write(kClassificationSection, "Erhebungbis", settings.Erhebungbis.str());

    const std::string mindestStd = std::to_string(std::clamp(values.MindestStdIndex, 0, kMindestStdEntries - 1));
    settings.MindestStd = mindestStd;
    write(kClassificationSection, "MindestStd", mindestStd);

    settings.MehrfachTISS = values.MehrfachTISS ? "J" : "N";
    write(kClassificationSection, "MehrfachTISS", settings.MehrfachTISS.str());
    settings.ErsatzTISS = values.ErsatzTISS ? "J" : "N";
    write(kClassificationSection, "ErsatzTISS", settings.ErsatzTISS.str());
}

}  // namespace kalmora
