// The shipped programs simulate no faults: they link this instead of the test builds' simulation
// (testsupport/SimulatedFaults.cpp), so that no setting of theirs can switch a protection off.
#include "foundation/Platform.h"

namespace kalmora::platform {

bool FaultSimulated(std::string_view)
{
    return false;
}

bool OperationFailureSimulated(std::string_view, const std::filesystem::path&)
{
    return false;
}

}  // namespace kalmora::platform
