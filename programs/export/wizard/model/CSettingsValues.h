#pragma once
// The values the settings dialog edits, copied from and back into the
// program's settings ("SkipRuninRawData" shown inverted as "include run-in").
#include <cstdint>
#include <string>

#include "programs/export/engine/CTarnikApp.h"

namespace Kve::Wizard {

struct CSettingsValues {
  std::int32_t timeResolution = 0;
  std::int32_t columnView = 0;
  bool repeatWizard = true;
  bool pointDataSupport = false;
  bool informUser = false;
  std::string textAfterSuccess, textAfterCancel;
  bool includeRunIn = false;

  static CSettingsValues From(const TarnikSettings& settings);

  // What taking the values back means for the wizard.
  struct Outcome {
    bool refillBatchTable = false;  // the time resolution changed
    bool warnSupportYwd = false;    // point-data support was switched on (message 2008)
  };
  Outcome ApplyTo(TarnikSettings& settings) const;

  static constexpr const char* kSupportYwdWarning =
      "Support YWD will only be effective the next time you start the Export Wizard";
};

}  // namespace Kve::Wizard
