#pragma once
// The "Fixing" items (140 to 147): the fix definition of the recording, the
// same for the export of recorded data and for the online outputs.

struct sFixDef;
class CRynexItem;

/// True for the ids 140 to 147.
bool IsFixSettingItem(int itemId);

/// Gives a fixing item its value from the fix definition; `lineLength` is
/// the length of the current survey line (0 without one). Values that the
/// fix mode does not use are no data.
void SetFixSettingValue(CRynexItem& item, const sFixDef& fix, double lineLength);
