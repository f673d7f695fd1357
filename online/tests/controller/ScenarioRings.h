#pragma once
// The ring buffers and the session history a scenario asks the controller
// to own and fill before the commands; they live until the controller ends.
#include "online/tests/controller/ControllerScenario.h"

// False when a buffer cannot be made or written.
bool WriteScenarioRings(const ControllerScenario& s);
