#pragma once

#include "storage/Database.h"
#include "storage/Department.h"
#include "storage/FileSafety.h"

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace kalmora {

struct Settings;

// The files of one installation: the system data directory with the admin database, the template,
// the lock, the scratch databases and the department databases, and the export directory the user's
// files go to. Built from the settings; a directory they give as a relative path or not at all is
// refused (SettingsPathError) when a file in it is asked for, so nothing is ever read or written
// relative to the working directory or the root.
class Installation {
public:
    explicit Installation(const Settings& settings);
    Installation(std::string systemDataPath, std::string exportDataPath);

    // Throws SettingsPathError, naming the settings key, unless the system data directory is a full path.
    void RequireSystemDirectory() const;
    std::filesystem::path SystemDirectory() const;
    std::filesystem::path AdminDatabase() const;
    std::filesystem::path TemplateDatabase() const;
    std::filesystem::path LockFile() const;
    // A file of the system data directory by its name, which always stays inside the directory.
    std::filesystem::path SystemFile(std::string_view name) const;
    std::filesystem::path DatabaseOf(const Department& department) const;

    // The directories as the settings hold them, for the texts that name them.
    const std::string& SystemDataPath() const { return m_systemDataPath; }
    const std::string& ExportDataPath() const { return m_exportDataPath; }
    // The refusal of a system data directory that is not a full path, naming its key.
    std::optional<std::string> SystemDirectoryRefusal() const;
    // The refusal of the first of the two directories that is not a full path, naming its key.
    std::optional<std::string> DirectoryRefusal() const;
    void RequireExportDirectory() const;
    // Where the diagnostic log goes: the system data directory, or an empty path when the settings
    // give none (the log then stays unwritten rather than landing elsewhere).
    std::filesystem::path LogDirectory() const;

    std::filesystem::path ExportDirectory() const;
    // A file the user names in the export directory; blanks around the name are not part of it.
    std::filesystem::path ExportFile(std::string_view name) const;

    // Opens a database of the installation to read it, settling first under the lock what a killed
    // writer left (see OpenForReading).
    Database OpenForReading(const std::filesystem::path& file) const;
    Database OpenAdminForReading() const;
    // A department's database to read; throws StorageError when the department names no file.
    Database OpenForReading(const Department& department) const;
    // The admin database to write; the caller holds the lock.
    Database OpenAdminForWriting() const;

    // Takes the lock that keeps two runs on this installation's data apart.
    ExclusiveLock TakeLock() const;

private:
    std::string m_systemDataPath;
    std::string m_exportDataPath;
};

}  // namespace kalmora
