#pragma once

#include <string_view>

namespace kalmora {

// A short file name (at most 8 characters, a point, at most 3) of a file in the directory it is
// joined to: printable characters from "." to "z" only, blanks allowed only at its end.
bool IsShortFileName(std::string_view name);

// A name that holds a directory separator or names the directory itself or its parent: joined to a
// directory, it would reach a file elsewhere.
bool NameLeavesDirectory(std::string_view name);

}  // namespace kalmora
