#pragma once
// The stopping of a run the wizard started: the user's Cancel asks "Select
// OK to stop the current export operation" before the run stops; SIGTERM
// is not the user and asks nothing: a run in progress stops (what it wrote
// is kept), every window of the program closes and the program ends.
#include <memory>
#include <string>

#include "programs/export/gui/TerminationSignal.h"

class CTarnikApp;

class WizardRunControl {
 public:
  static constexpr const char* kStopQuestion = "Select OK to stop the current export operation";
  // OK and Cancel, a warning, Cancel the default.
  static constexpr int kStopQuestionType = 0x1 | 0x30 | 0x100;

  // Installs the stop question and the SIGTERM handling on `app` (after the
  // Qt application object exists); both go with the object.
  explicit WizardRunControl(CTarnikApp& app);
  ~WizardRunControl();

  bool Ending() const;

 private:
  static bool AskStop(void* context);
  void End();

  CTarnikApp& m_app;
  TerminationSignal m_signal;
};
