#pragma once
// Label and value rows that describe a datum transformation definition in
// property lists, the names of its shift options, the predicates that tell
// which rows apply, and the UTM zone of the survey projection. Each row
// operation fills a label (starting as "Undefined") and a value (starting
// empty), trims both and returns the value's length.

#include <string>

class CDatumTrafo;

int DatumPropertyCount(const CDatumTrafo& trafo);
int GetDatumProperty(const CDatumTrafo& trafo, int index, int row, std::string& label,
                     std::string& value);
int ShiftPropertyCount(const CDatumTrafo& trafo);
/// Transformation number 1..3; rows 0..14.
int GetSevenParameterProperty(const CDatumTrafo& trafo, int number, int row, std::string& label,
                              std::string& value);
int GetTenParameterProperty(const CDatumTrafo& trafo, int number, int row, std::string& label,
                            std::string& value);
std::string GetShiftOptionName(const CDatumTrafo& trafo, int index, int transformation);
std::string GetShiftOptionKindName(const CDatumTrafo& trafo, int index, int transformation);

bool IsTimeDependentTransformation(const CDatumTrafo& trafo, int side, int k);
bool IsSevenParameterTransformation(const CDatumTrafo& trafo, int side, int k);
bool IsTenParameterTransformation(const CDatumTrafo& trafo, int side, int k);
bool IsMeridianTransformation(const CDatumTrafo& trafo, int side, int k);
bool IsNorthSeaOnSide(const CDatumTrafo& trafo, int side, int k);
/// Kinds 4, 5, 8 and 9.
bool IsRdnaptransOnSide(const CDatumTrafo& trafo, int side, int k);
/// Kinds 6 and 16.
bool IsOstnOnSide(const CDatumTrafo& trafo, int side, int k);
bool IsOsiOnSide(const CDatumTrafo& trafo, int side, int k);
bool HasHarnOnSide(const CDatumTrafo& trafo, int side);
bool HasNadconOnSide(const CDatumTrafo& trafo, int side);
bool Wgs84LevelOnSide(const CDatumTrafo& trafo, int side, int level);
bool Grs80LevelOnSide(const CDatumTrafo& trafo, int side, int level);
bool GetUtmZone(const CDatumTrafo& trafo, int& zone);
