#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace kalmora {

// A department as the user names it: "KANR/ABTEILUNG", without blanks.
struct DepartmentKey {
    std::string HospitalNumber;
    std::string DepartmentCode;

    // The key of "KANR/ABTEILUNG": nothing unless one "/" parts two non-empty names.
    static std::optional<DepartmentKey> Parse(std::string_view text);
    std::string Text() const;

    bool operator==(const DepartmentKey&) const = default;
    bool operator<(const DepartmentKey& other) const
    {
        return HospitalNumber != other.HospitalNumber ? HospitalNumber < other.HospitalNumber
                                                      : DepartmentCode < other.DepartmentCode;
    }
};

// A registered department: its row of "Dateiverwaltung" as far as the files need it.
struct Department {
    std::string HospitalNumber;  // "KANR" as stored
    std::string DepartmentCode;  // "ABTEILUNG" as stored
    std::string DatabaseFile;    // "MDB_DATEI" as its name in the system data directory

    // The stored names without the blanks that pad them.
    DepartmentKey Key() const;

    bool operator==(const Department&) const = default;
};

// The database file name held in "MDB_DATEI" (a fixed column of twelve characters): its first twelve
// characters without the blanks that pad them.
std::string DatabaseFileName(std::string_view stored);

}  // namespace kalmora
