#pragma once
// Tarnik started without export arguments: the wizard on a display.
#include "programs/export/wizard/model/WizardStart.h"

class CTarnikApp;

// Builds the application object of Qt, runs the wizard and, on Finish, the
// export; returns the run's exit status.
int RunWizardProgram(CTarnikApp& app, int& argc, char** argv);
