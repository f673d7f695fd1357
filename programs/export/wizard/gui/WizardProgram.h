#pragma once
// Tarnik started without export arguments: the wizard on a display.
class CTarnikApp;

// True when a display the user can see is there (an offscreen platform
// does not count: nobody could answer the wizard).
bool CanShowWizard();
// Builds the application object of Qt, runs the wizard and, on Finish, the
// export; returns the run's exit status.
int RunWizardProgram(CTarnikApp& app, int& argc, char** argv);
