#pragma once
// Evaluators of the items that take their values from the result buffers
// other programs of the survey system publish: ADCP current profiles,
// anchor positions, catenary computations and bargetrack results; and the
// small name tables they use.

#include "core/CKVETime.h"

#include <cstdint>
#include <string>
#include <vector>

class CRynex;
class CRynexItem;
class CRynexShared;
class CSysDefList;

/// ADCP items (group 500). With a list or "all" selection the cell numbers
/// go out and no value is set.
void EvaluateAdcpItem(CRynexShared& shared, CRynexItem& group, const CKVETime& referenceTime,
                      std::vector<std::int32_t>& cells);
std::string GetCatenaryMethodName(int method);
std::string GetTouchdownMethodName(int method);

/// "[not selected]" (0), then every distinct system id 1 of the layout's
/// top-level items in ascending order, named by the system or "[unknown] (id)".
void GetLayoutSystemChoices(const CRynex& layout, const CSysDefList* systems, std::vector<std::string>& names,
                            std::vector<std::uint32_t>& values);
