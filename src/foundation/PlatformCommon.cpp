// The platform functions that the C++ library gives alike on every system.
#include "foundation/Platform.h"

#include <fstream>
#include <iterator>
#include <system_error>

namespace kalmora::platform {

namespace fs = std::filesystem;

// A failure to open is reported as permission_denied whatever its cause, and a stream left bad
// after reading is reported as io_error. Reaching the end sets only eof and fail, which are not
// failures here. A simulated read fault throws before the file is opened.
std::string ReadFileBytes(const fs::path& file)
{
    const auto failure = [&file](std::errc error) {
        return fs::filesystem_error("read", file, std::make_error_code(error));
    };
    if (OperationFailureSimulated("read", file)) throw failure(std::errc::io_error);
    std::ifstream in(file, std::ios::binary);
    if (!in) throw failure(std::errc::permission_denied);
    std::string content{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    if (in.bad()) throw failure(std::errc::io_error);
    return content;
}

fs::path UserConfigDirectoryFor(const char* xdgConfigHome, const char* home)
{
    // A relative XDG_CONFIG_HOME is invalid and to be ignored.
    if (xdgConfigHome != nullptr && fs::path(xdgConfigHome).is_absolute()) return fs::path(xdgConfigHome) / "kalmora";
    // An empty HOME is treated as unset, so the result is empty and not a relative
    // ".config/kalmora".
    if (home != nullptr && *home != '\0') return fs::path(home) / ".config" / "kalmora";
    return {};
}

bool RemoveFile(const fs::path& file)
{
    if (OperationFailureSimulated("remove", file)) {
        throw fs::filesystem_error("remove", file, std::make_error_code(std::errc::io_error));
    }
    // Returns false when there was no file; the throwing overload reports any other failure as
    // filesystem_error.
    return fs::remove(file);
}

}  // namespace kalmora::platform
