/*
 * Copies the stored settings into the dialog's values and back, turning integers into booleans and
 * flipping the run-in flag, which is stored as "skip" but edited as "include". ApplyTo also
 * reports which changes need a reaction from the wizard.
 */
#include "programs/export/wizard/model/CSettingsValues.h"

namespace Kve::Wizard {

CSettingsValues CSettingsValues::From(const TarnikSettings& s) {
  CSettingsValues v;
  v.timeResolution = s.formatTime;
  v.columnView = s.showAllColumns;
  v.repeatWizard = s.askRepeatExport != 0;
  v.informUser = s.speech != 0;
  v.textAfterSuccess = s.speechOnFinish;
  v.textAfterCancel = s.speechOnCancel;
  v.includeRunIn = s.skipRunInRawData == 0;
  v.pointDataSupport = s.supportYwd != 0;
  return v;
}

CSettingsValues::Outcome CSettingsValues::ApplyTo(TarnikSettings& s) const {
  Outcome outcome;
  // Both outcome flags compare the old settings with the new values, so they must be computed
  // before the assignments below overwrite s.
  outcome.refillBatchTable = s.formatTime != timeResolution;
  outcome.warnSupportYwd = pointDataSupport && s.supportYwd == 0;
  s.formatTime = timeResolution;
  s.showAllColumns = columnView;
  s.askRepeatExport = repeatWizard ? 1 : 0;
  s.speech = informUser ? 1 : 0;
  s.speechOnFinish = textAfterSuccess;
  s.speechOnCancel = textAfterCancel;
  s.skipRunInRawData = includeRunIn ? 0 : 1;
  s.supportYwd = pointDataSupport ? 1 : 0;
  return outcome;
}

}  // namespace Kve::Wizard
