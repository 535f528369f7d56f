/*
 * Turns the two directory settings into the paths of one installation's files and opens its
 * databases. Each path is built on request from the setting texts kept as given. The reading opens
 * go through the lock file, so what a killed writer left is settled before reading. The writing
 * open and TakeLock leave holding the lock to the caller.
 */
#include "storage/Installation.h"

#include "foundation/Settings.h"
#include "storage/Schema.h"

namespace kalmora {

Installation::Installation(const Settings& settings) : Installation(settings.SystemDataPath, settings.ExportDataPath) {}

Installation::Installation(std::string systemDataPath, std::string exportDataPath)
    : m_systemDataPath(std::move(systemDataPath)), m_exportDataPath(std::move(exportDataPath))
{}

void Installation::RequireSystemDirectory() const
{
    RequireFullPath("SystemDataPath", m_systemDataPath);
}

std::filesystem::path Installation::SystemDirectory() const
{
    return DataFilePath(m_systemDataPath, "");
}

std::filesystem::path Installation::AdminDatabase() const
{
    return SystemFile(kAdminDatabaseFile);
}

std::filesystem::path Installation::TemplateDatabase() const
{
    return SystemFile(kTemplateDatabaseFile);
}

std::filesystem::path Installation::LockFile() const
{
    // The setting is checked before the lock file is named, so a missing or relative system
    // directory is refused before any lock is attempted.
    RequireSystemDirectory();
    return SystemFile(kLockFileName);
}

std::filesystem::path Installation::SystemFile(std::string_view name) const
{
    return DataFilePath(m_systemDataPath, name);
}

std::filesystem::path Installation::DatabaseOf(const Department& department) const
{
    return SystemFile(department.DatabaseFile);
}

std::optional<std::string> Installation::SystemDirectoryRefusal() const
{
    return RelativePathText("SystemDataPath", m_systemDataPath);
}

std::optional<std::string> Installation::DirectoryRefusal() const
{
    // The system directory is checked first, so its refusal is the one reported when both settings
    // are relative.
    if (auto refusal = SystemDirectoryRefusal()) return refusal;
    return RelativePathText("ExportDataPath", m_exportDataPath);
}

void Installation::RequireExportDirectory() const
{
    RequireFullPath("ExportDataPath", m_exportDataPath);
}

std::filesystem::path Installation::LogDirectory() const
{
    return HeldDirectoryPath(m_systemDataPath).value_or(std::filesystem::path());
}

std::filesystem::path Installation::ExportDirectory() const
{
    return DataFilePath(m_exportDataPath, "");
}

std::filesystem::path Installation::ExportFile(std::string_view name) const
{
    return DataFilePath(m_exportDataPath, TrimBlanks(name));
}

Database Installation::OpenForReading(const std::filesystem::path& file) const
{
    return kalmora::OpenForReading(LockFile(), file);
}

Database Installation::OpenForReading(const Department& department) const
{
    // With an empty name, SystemFile would give the directory itself (SystemDirectory passes ""
    // the same way), so it is refused before any open.
    if (department.DatabaseFile.empty()) throw StorageError("Keine Datenbankdatei eingetragen.");
    return OpenForReading(DatabaseOf(department));
}

Database Installation::OpenAdminForReading() const
{
    return OpenForReading(AdminDatabase());
}

Database Installation::OpenAdminForWriting() const
{
    // This does not go through kalmora::OpenForReading, so no leftover journal or previous file is
    // settled first.
    return Database(AdminDatabase());
}

ExclusiveLock Installation::TakeLock() const
{
    // LockFile throws SettingsPathError before the lock is tried when the system directory setting
    // is not a full path.
    return ExclusiveLock(LockFile());
}

}  // namespace kalmora
