// The shipped programs leave the engine's file access as it is: they link this instead of the test
// builds' shim (testsupport/SimulatedEngineFaults.cpp).
#include "storage/SimulatedEngineFaults.h"

namespace kalmora {

void RegisterSimulatedEngineFaults() {}

}  // namespace kalmora
