#pragma once

#include "storage/Department.h"

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace kalmora {

class Database;
class Installation;
class UserInterface;

// One department of the report list: its row of "Dateiverwaltung" and the line the list shows.
struct DepartmentLine {
    Department Unit;
    std::string Status;  // as stored: "EXTERN" for a department filled by imports
    std::string Text;

    bool operator==(const DepartmentLine&) const = default;
};

// The line: KANR, hospital name (20), ABTEILUNG, department name (41), database file from column 85,
// status from column 98.
std::string DepartmentLineText(std::string_view kanr, std::string_view hospitalName, std::string_view abteilung,
                               std::string_view departmentName, std::string_view databaseFile, std::string_view status);

// The line of a department, with the names the reference tables give it and its stored status.
DepartmentLine MakeDepartmentLine(Department unit, std::string_view hospitalName, std::string_view departmentName,
                                  std::string_view status);

// Every row of "Dateiverwaltung" in stored order. A name missing from the reference tables shows as
// blanks.
std::vector<DepartmentLine> ReadDepartmentLines(Database& admin);
std::vector<DepartmentLine> ReadDepartmentLines(const Installation& installation);

// Pieces of the shown line for the texts around the list.
// Columns 1-28: the hospital text of the status bar and the report header.
std::string_view HospitalTextOf(const DepartmentLine& line);
// Columns 29-72: the department text shown while deleting and in the analysis.
std::string_view DepartmentTextOf(const DepartmentLine& line);
// Columns 30-73: the department of the report header and the patient level's status bar.
std::string_view DepartmentTitleOf(const DepartmentLine& line);
// Columns 30-81: the department as the analysis and the export name it.
std::string_view DepartmentNameTextOf(const DepartmentLine& line);
// The status begins with "E".
bool IsExternal(const DepartmentLine& line);

// False, after Notice::NoDataImported, when no department has been imported yet; every action of the list but
// closing checks this first.
bool CheckDataImported(const Installation& installation, UserInterface& ui);

// Deletes the chosen departments' database files and rows after Notice::NothingSelected (none chosen)
// and Question::RemoveReports. Holds the system data lock, so it never runs beside an import. A department whose file
// cannot be deleted keeps its row, and is reported; one whose file is already gone loses its row.
// Every department whose row is gone is added to `gone` as soon as it is, so that the list can show
// what is left also after a later failure. Returns the number of departments deleted.
std::size_t DeleteDepartments(const Installation& installation, const std::vector<DepartmentLine>& chosen,
                              std::vector<Department>& gone, UserInterface& ui);

}  // namespace kalmora
