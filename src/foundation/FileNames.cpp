/*
 * Checks typed file names: one that would reach outside its directory, and one that fits the short
 * 8.3 form.
 */
#include "foundation/FileNames.h"

#include "foundation/FixedText.h"

namespace kalmora {

bool NameLeavesDirectory(std::string_view name)
{
    const std::string_view trimmed = TrimBlanks(name);
    // Blanks around the name do not hide ".." or a separator of either kind.
    return trimmed.find_first_of("/\\") != std::string_view::npos || trimmed == "." || trimmed == "..";
}

bool IsShortFileName(std::string_view name)
{
    if (name.find_first_not_of(' ') == std::string_view::npos || NameLeavesDirectory(name)) return false;

    const auto point = name.find('.');
    // A point after the eighth character fails, for example "ABCDEFGHI.TXT" with its point at
    // index 9.
    if (point != std::string_view::npos && point > 8) return false;
    if (name.size() > 12) return false;

    // Trailing blanks are not looked at, leading ones are (and fail).
    const std::size_t checked = name.find_last_not_of(' ') + 1;
    for (std::size_t i = 0; i < checked; ++i) {
        const auto code = static_cast<unsigned char>(name[i]);
        // Blanks, most punctuation and everything outside ASCII fail; separators in this range
        // were already refused.
        if (code < '.' || code > 'z') return false;
    }
    return true;
}

}  // namespace kalmora
