#pragma once
// The words an item's attributes take by name, as the reader knows them:
// what a message offers for a misspelt word and what the layout guide lists.

#include <string>
#include <vector>

/// The `Datum` words, the survey's own first ("Survey", written for none).
std::vector<std::string> DatumWords();
/// The `Unit` names in the order of their unit types.
std::vector<std::string> UnitNames();
/// The `Orientation` words, the heading's own first ("Hdg", written for none).
std::vector<std::string> OrientationWords();
/// The `Operator` words (long names) in the order of their types.
std::vector<std::string> OperatorWords();
