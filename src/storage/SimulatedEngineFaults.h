#pragma once

namespace kalmora {

// In a test build, puts the engine's file access behind one that simulates the faults a test names
// (testsupport/SimulatedEngineFaults.cpp); in the shipped programs it does nothing. Called once,
// before the first database is opened.
void RegisterSimulatedEngineFaults();

}  // namespace kalmora
