#pragma once

#include <string>

namespace kalmora {

// The key of a stay in a department database, its fields as stored: the admission number ("KIS_ID",
// ten characters), the birth date ("DOB", JJJJMMTT) and the admission time ("ADM_DATE",
// JJJJMMTTHHMM). Every table of a department database finds a stay's rows by it.
struct StayKey {
    std::string KisId;
    std::string Dob;
    std::string AdmDate;

    bool operator==(const StayKey&) const = default;
};

}  // namespace kalmora
