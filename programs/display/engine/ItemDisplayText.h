#pragma once
// The text a display shows for one item, by its view kind: the value alone,
// with its unit, reference, time reference or statistic, behind the item's
// name or its source and name, or the user's view specifier with its
// #-codes filled in. The label part and the value part are kept apart so
// that the display can align the values of a column.

#include <string>

class CRynexItem;
class CRynexViewProperty;

namespace Kve
{

/// Windows-1252 texts; `full` is what a plain drawing shows.
struct ItemDisplayText
{
    std::string full;
    std::string label;
    std::string value;
};

/// The texts of `item` under `view`; `runningIndex` is the item's number
/// among the items composed in this pass (the "#S" code of kind 6).
ItemDisplayText ComposeItemText(const CRynexItem& item, int runningIndex, const CRynexViewProperty& view);

} // namespace Kve
