#pragma once
// Tarnik started without export arguments: the wizard on a display.
#include <cstdint>
#include <string>
#include <vector>

class CTarnikApp;

// True when the arguments ask for the wizard: none, or only the OGP mode
// ("P111" or "P211", any case), which is then set.
bool WizardArguments(const std::vector<std::string>& args, std::int32_t& ogpMode);

// True when a display the user can see is there (an offscreen platform
// does not count: nobody could answer the wizard).
bool CanShowWizard();
// Builds the application object of Qt, runs the wizard and, on Finish, the
// export; returns the run's exit status.
int RunWizardProgram(CTarnikApp& app, int& argc, char** argv);
