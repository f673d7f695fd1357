/*
 * Tells whether an output's update setting is unusable for its trigger kind; kinds other than 0 to
 * 6 pass.
 */
#include "programs/export/engine/LayoutUpdateCheck.h"

bool UpdateNotSet(const CQOutput& output) {
  const int kind = output.triggerKind;
  const std::int32_t firstCode = output.systemUpdates.empty() ? 1 : output.systemUpdates.front();
  // Written as a negated range so that a NaN rate also counts as not set.
  if (kind == 0 || kind == 5) return !(output.updateRate >= 0.01 && output.updateRate <= kLongestTimeStep);
  if (kind == 6) return firstCode == 0 && output.updateRate == 0.0;
  if (kind >= 1 && kind <= 4) return !output.systemUpdates.empty() && firstCode < 1;
  return false;
}
