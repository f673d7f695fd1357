/*
 * Decides at start-up whether a display is available for the wizard and which export mode the
 * arguments select.
 */
#include "programs/export/wizard/model/WizardStart.h"

#include <cstdlib>
#include <cstring>
#include <strings.h>

bool CanShowWizard() {
  if (std::getenv("DISPLAY") || std::getenv("WAYLAND_DISPLAY")) return true;
  const char* platform = std::getenv("QT_QPA_PLATFORM");
  return platform && *platform && std::strcmp(platform, "offscreen") != 0;
}

bool WizardArguments(const std::vector<std::string>& args, std::int32_t& ogpMode) {
  std::int32_t mode = 0;
  for (const std::string& arg : args) {
    if (strcasecmp(arg.c_str(), "P111") == 0)
      mode = 1;
    else if (strcasecmp(arg.c_str(), "P211") == 0)
      mode = 2;
    else
      return false;
  }
  // Written only once every argument is recognised, so a failure leaves the caller's value alone.
  // No arguments give mode 0, and the last of several wins.
  ogpMode = mode;
  return true;
}
