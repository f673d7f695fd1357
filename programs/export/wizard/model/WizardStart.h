#pragma once
// Whether tarnik runs its wizard: decided before any of the wizard's (Qt)
// libraries are loaded, so that a command-line run never loads them.
#include <cstdint>
#include <string>
#include <vector>

// True when the arguments ask for the wizard: none, or only the OGP mode
// ("P111" or "P211", any case), which is then set.
bool WizardArguments(const std::vector<std::string>& args, std::int32_t& ogpMode);

// True when a display the user can see is there (an offscreen platform
// does not count: nobody could answer the wizard).
bool CanShowWizard();
