#include "online/tests/controller/ScenarioRings.h"

void WriteScenarioRings(const ControllerScenario&) {}
