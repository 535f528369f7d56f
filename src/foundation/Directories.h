#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

// Where the directory lists of the dialogs go, and which drive a directory lies on.
namespace kalmora {

// Where the directory lists open for a label's text: that directory when it is an existing one
// given by a full path, else the home directory when it exists, else the root.
std::filesystem::path DirectoryToBrowse(std::string_view labelText, const std::filesystem::path& home);

// Whether the directory's entries can be listed.
bool DirectoryReadable(const std::filesystem::path& directory);

// The roots offered as drives: the system's root ("/", or the Windows drive "C:/") first, then the
// others in name order, each once.
std::vector<std::string> OrderVolumeRoots(std::vector<std::string> roots, std::string_view systemRoot);

// The root among `roots` on which the directory lies: the longest one that contains it, drive letters
// in either case and either separator alike; empty when none does (a network share's "\\server\share").
std::string VolumeOf(std::string_view directory, const std::vector<std::string>& roots);

}  // namespace kalmora
