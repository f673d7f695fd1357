#pragma once
// The ring buffers a scenario asks the controller to fill before the commands.
#include "online/tests/controller/ControllerScenario.h"

void WriteScenarioRings(const ControllerScenario& s);
