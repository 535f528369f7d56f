/*
 * Writes a file beside its target and puts it in place only once it is complete. The constructor
 * creates the sibling exclusively, either at a fixed "building" name or at a hidden name with a
 * random number. Stream opens it for writing, and KeepPermissionsOf may copy another file's
 * permissions onto it. Commit or CommitNew then flush, set permissions, sync and move it onto the
 * target. Until one of them sets m_placed, the destructor discards the sibling together with its
 * "-journal", "-wal" and "-shm" side files, and the free functions recognise such sibling names.
 */
#include "foundation/SafeFile.h"

#include "foundation/Platform.h"

#include <algorithm>
#include <random>
#include <string>
#include <system_error>

namespace kalmora {

namespace fs = std::filesystem;

namespace {

// Random names tried before construction gives up with file_exists.
constexpr int kUniqueNameAttempts = 100;

fs::path WithSuffix(const fs::path& file, std::string_view suffix)
{
    auto result = file;
    result += suffix;
    return result;
}

void RemoveWithSideFiles(const fs::path& file) noexcept
{
    // The empty suffix removes the file itself; errors are ignored, so files that don't exist are
    // simply passed over.
    for (const char* suffix : {"", "-journal", "-wal", "-shm"}) {
        std::error_code ignored;
        fs::remove(WithSuffix(file, suffix), ignored);
    }
}

[[noreturn]] void ThrowWriteFailure(const fs::path& file)
{
    throw fs::filesystem_error("write", file, std::make_error_code(std::errc::io_error));
}

bool AllDigits(std::string_view text)
{
    // Empty text is refused, so a bare ".name.tmp" without a number is not taken for a temporary.
    return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

}  // namespace

std::string_view WithoutSideFileSuffix(std::string_view name)
{
    for (std::string_view side : {"-journal", "-wal", "-shm"}) {
        // At most one side suffix is stripped, e.g. "a.db-wal" becomes "a.db".
        if (name.ends_with(side)) return name.substr(0, name.size() - side.size());
    }
    return name;
}

bool IsBuildingName(std::string_view name)
{
    name = WithoutSideFileSuffix(name);
    // Strictly longer, so a name that is nothing but the suffix is not a building name.
    return name.size() > kBuildingSuffix.size() && name.ends_with(kBuildingSuffix);
}

bool IsHiddenTemporaryOf(std::string_view name, std::string_view target)
{
    name = WithoutSideFileSuffix(name);
    const std::string prefix = '.' + std::string(target) + ".tmp";
    // Example: target "data.db" and name ".data.db.tmp123-wal": "-wal" is stripped, the prefix
    // ".data.db.tmp" matches and "123" is all digits, so it is true.
    return name.starts_with(prefix) && AllDigits(name.substr(prefix.size()));
}

SafeFile::SafeFile(fs::path target, Sibling sibling) : m_target(std::move(target))
{
    // Only a file (or a link, which is replaced itself) gives way: never a directory or a device.
    std::error_code error;
    const auto status = fs::symlink_status(m_target, error);
    // symlink_status does not follow links, so a link is judged as itself. A status error, such as
    // a missing target, lets construction go on.
    if (!error && fs::exists(status) && !fs::is_regular_file(status) && !fs::is_symlink(status)) {
        throw fs::filesystem_error(
            "replace", m_target,
            std::make_error_code(fs::is_directory(status) ? std::errc::is_a_directory : std::errc::invalid_argument));
    }
    if (sibling == Sibling::Fixed) {
        m_path = WithSuffix(m_target, kBuildingSuffix);
        // Leftovers of an earlier fixed sibling are removed first so that the exclusive creation
        // can succeed.
        RemoveWithSideFiles(m_path);
        if (!platform::CreateFileExclusively(m_path)) {
            throw fs::filesystem_error("create", m_path, std::make_error_code(std::errc::file_exists));
        }
        return;
    }
    std::random_device random;
    for (int attempt = 0; attempt < kUniqueNameAttempts; ++attempt) {
        m_path = m_target;
        // The name has the form IsHiddenTemporaryOf recognises: "." + filename + ".tmp" + number.
        m_path.replace_filename('.' + m_target.filename().string() + ".tmp" + std::to_string(random()));
        if (platform::CreateFileExclusively(m_path)) return;
    }
    // After every attempt failed, m_path holds the last name tried.
    throw fs::filesystem_error("create", m_path, std::make_error_code(std::errc::file_exists));
}

SafeFile::~SafeFile()
{
    if (!m_placed) Discard();
}

std::ostream& SafeFile::Stream()
{
    if (!m_stream.is_open()) {
        // Opened lazily on the first call and truncated, so the empty file made by the constructor
        // is written from its start.
        m_stream.open(m_path, std::ios::binary | std::ios::trunc);
        if (!m_stream) ThrowWriteFailure(m_path);
    }
    return m_stream;
}

void SafeFile::CloseStream() noexcept
{
    if (m_stream.is_open()) m_stream.close();
}

void SafeFile::KeepPermissionsOf(const fs::path& file)
{
    std::error_code error;
    const auto status = fs::status(file, error);
    if (error || !fs::exists(status)) return;
    // replace sets exactly the source's bits; m_keepPermissions becomes true only on success and
    // picks the branch in FinishWriting.
    fs::permissions(m_path, status.permissions(), fs::perm_options::replace, error);
    m_keepPermissions = !error;
}

void SafeFile::FinishWriting()
{
    if (m_stream.is_open()) {
        m_stream.flush();
        // The state after flush is taken before close, and close's own failure is checked as well,
        // so either failure throws.
        const bool written = static_cast<bool>(m_stream);
        m_stream.close();
        if (!written || !m_stream) ThrowWriteFailure(m_path);
    }
    // A copy takes the permissions of its source; what is put in place is never open to others, and
    // what a run makes is open to the installation's group.
    if (m_keepPermissions) {
        platform::RestrictToOwnerAndGroup(m_path);
    } else {
        platform::ShareWithGroup(m_path);
    }
    // Synced before any rename, so the content is on disk before the target's name points to it.
    platform::SyncFile(m_path);
}

namespace {

// The folder's sync after a rename: the target is in place either way.
std::error_code SyncFolderOf(const fs::path& target) noexcept
{
    try {
        platform::SyncDirectory(target.parent_path());
        return {};
    } catch (const fs::filesystem_error& error) {
        return error.code();
    } catch (...) {
        return std::make_error_code(std::errc::io_error);
    }
}

}  // namespace

std::error_code SafeFile::Commit()
{
    FinishWriting();
    platform::RenameReplacing(m_path, m_target);
    // Set only after the rename succeeded; if RenameReplacing throws, the destructor still removes
    // the sibling. A failed folder sync is returned, not thrown.
    m_placed = true;
    return SyncFolderOf(m_target);
}

std::error_code SafeFile::CommitNew()
{
    FinishWriting();
    // A hard link refuses an existing target; where the file system has no hard links, a rename is
    // atomic as well, though it would replace a file made meanwhile.
    std::error_code error;
    fs::create_hard_link(m_path, m_target, error);
    if (error) {
        // An existing target throws with m_placed still false, so the destructor removes the
        // sibling.
        if (fs::exists(m_target)) throw fs::filesystem_error("create", m_target, error);
        platform::RenameReplacing(m_path, m_target);
        m_placed = true;
    } else {
        m_placed = true;
        std::error_code ignored;
        // After the link both names refer to one file; removing the sibling name leaves the target
        // intact.
        fs::remove(m_path, ignored);
    }
    return SyncFolderOf(m_target);
}

void SafeFile::Discard() noexcept
{
    if (m_stream.is_open()) m_stream.close();
    // Side files go too, in case the written file was used as a database.
    RemoveWithSideFiles(m_path);
}

}  // namespace kalmora
