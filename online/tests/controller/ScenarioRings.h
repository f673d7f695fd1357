#pragma once
// The ring buffers, the session history and the session a scenario asks
// the controller to own and fill before the commands; they live until the
// controller ends.
#include "online/tests/controller/ControllerScenario.h"

// False when a buffer cannot be made or written.
bool WriteScenarioRings(const ControllerScenario& s);

class CIpcBlockBuffer;

// Makes the scenario's plain buffers (as owner) with their records; false
// when one cannot be made or written.
bool WriteScenarioBuffers(const ControllerScenario& s);
// The scenario buffer `name`, or `settings` for "_SETTINGS"; null when the
// scenario has no such buffer.
CIpcBlockBuffer* ScenarioBuffer(const std::string& name, CIpcBlockBuffer* settings);
// Writes one item of a scenario buffer, or of `settings` for "_SETTINGS";
// false when the buffer, block or item is not there.
bool ApplyScenarioWrite(const ScenarioWrite& write, CIpcBlockBuffer* settings);
