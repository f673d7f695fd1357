/*
 * Answers questions about a datum transformation set-up and builds ellipsoids and projections from
 * it. The counting and model tests read the fixed-size arrays of the set-up directly. The shift
 * kind queries share one constant table, with a few kinds tested by number instead. The two
 * builders at the end convert raw record fields into the arguments of the projection library and
 * return objects the caller owns.
 */
#include "geodesy/legacy_datum/DatumTrafoSetup.h"

#include "geodesy/legacy_datum/CorrectionGridFiles.h"

#include "geodesy/legacy_projections/CProjection.h"
#include "geodesy/legacy_projections/ProjectionFactory.h"
#include "geodesy/legacy_projections/sEllipsoid.h"

#include <cmath>
#include <cstring>
#include <cctype>
#include <map>

int CountDatums(const sDatumTrafoSetup& setup)
{
    int count = 0;
    // Slots are filled from the front: the first zero number ends the count, and datums after a
    // gap are not counted. The bound is tested first so that a full array is not read past its
    // fifth slot.
    while (count < 5 && setup.datums[count].number != 0)
        ++count;
    return count;
}

int CountTransformations(const sDatumTrafoSetup& setup)
{
    int count = 0;
    // An entry needs both ends; one with only a source or only a target ends the count like an
    // empty one.
    while (count < 4 && setup.transformations[count].fromDatum != 0 &&
           setup.transformations[count].toDatum != 0)
        ++count;
    return count;
}

// Judges the ellipsoid numbers, not the datum number. The axis is in the slot's own unit, and an
// inverse flattening of 0 makes the slot unusable. NaN values fail as well.
bool IsUsableDatumSlot(const sDatumTrafoSetup& setup, int index)
{
    if (index < 0 || index > 4)
        return false;
    const sDatumRecord& slot = setup.datums[index];
    return slot.semiMajor > 1.0 && slot.inverseFlattening > 0;
}

bool DatumDefHasModel(const sDatumDef& def)
{
    // The user ids 900 and 1900 lie inside the two ranges and count as models; geoid 0 and 1 and
    // level 1000 do not. Level ids are expected in current form: an old 900 counts only once
    // NormaliseDatumDef has made it 1900. An offset counts with either sign, so -0.5 is enough on
    // its own.
    return IsGeoidModelId(def.geoidModelId) || IsLevelModelId(def.levelModelId) ||
           std::fabs(def.fixedVerticalOffset) > 0.001;
}

bool VerticalRecordHasModel(const sVerticalDatumRecord& record)
{
    // Only the definition from the set-up is asked; the one in use does not affect the result.
    return DatumDefHasModel(record.setupDefinition);
}

bool SetupHasVerticalModel(const sDatumTrafoSetup& setup)
{
    // Only the first vertical definition decides.
    return DatumDefHasModel(setup.verticalDefinitions[0]);
}

namespace
{
// One row of the kind table. The two flags separate kinds that a datum carries as an option on its
// ellipsoid from kinds that stand as a transformation of their own; kind 15 is neither.
struct ShiftKind
{
    const char* name;
    int parameters;
    bool datumOption;
    bool transformation;
};

const std::map<int, ShiftKind>& ShiftKinds()
{
    // Built on the first call and constant afterwards, so the row pointers given out by FindKind
    // stay valid until the program ends.
    static const std::map<int, ShiftKind> kinds = {
        {0, {"7-Parameter", 7, false, true}},   {1, {"North Sea", 7, false, true}},
        {2, {"NADCON", 0, false, true}},        {3, {"HARN", 0, true, false}},
        {4, {"RDNAPTRANS", 10, false, true}},   {5, {"RDNAPTRANS", 10, false, true}},
        {6, {"OSTN02", 7, false, true}},        {7, {"OSI/OSNI", 7, false, true}},
        {8, {"RDNAPTRANS", 10, false, true}},   {9, {"RDNAPTRANS", 7, false, true}},
        {10, {"10-Parameter", 10, false, true}}, {11, {"Molodensky", 3, false, true}},
        {12, {"NTv2 Shift", 0, false, true}},   {13, {"Grid Shift", 0, false, true}},
        {14, {"GR3D Shift", 0, false, true}},   {15, {"Grid Shift", 0, false, false}},
        {16, {"OSTN15", 7, false, true}},       {19, {"RDNAPTRANS", 7, false, true}},
        {20, {"7-Parameter", 7, false, true}},  {30, {"10-Parameter", 10, false, true}},
        {8900, {"Meridian", 1, true, false}},
    };
    return kinds;
}

const ShiftKind* FindKind(int kind)
{
    const auto it = ShiftKinds().find(kind);
    return it == ShiftKinds().end() ? nullptr : &it->second;
}
} // namespace

std::string GetShiftKindName(int kind)
{
    const ShiftKind* k = FindKind(kind);
    // An unknown kind gives an empty name.
    return k ? k->name : "";
}

int GetShiftKindParameterCount(int kind)
{
    const ShiftKind* k = FindKind(kind);
    // An unknown kind such as 17 reports 7 parameters, whereas 0 is the answer for known kinds
    // such as NADCON, so 0 does not mean unknown.
    return k ? k->parameters : 7;
}

bool IsDatumOptionKind(int kind)
{
    const ShiftKind* k = FindKind(kind);
    return k && k->datumOption;
}

// True does not promise that CreateDatumShift can make the shift: kinds 9, 13, 14 and 19 are
// transformations here but yield null there.
bool IsTransformationKind(int kind)
{
    const ShiftKind* k = FindKind(kind);
    return k && k->transformation;
}

bool IsGridShiftModelKind(int kind) { return kind == 15; }

bool IsMeridianKind(int kind) { return kind == 8900; }

// Kinds 20 and 30 have the same names and parameter counts as 0 and 10, so neither the name nor
// the count tells them apart; the number has to be tested.
bool IsTimeDependentKind(int kind) { return kind == 20 || kind == 30; }

// The order matters: 8900 must come first. 8901 has no row in the kind table, so the other queries
// treat it as unknown.
bool IsMeridianPair(int kind1, int kind2) { return kind1 == 8900 && kind2 == 8901; }

// Returns the text with its %s places unfilled. The caller has to supply strings to match the id:
// one for 43002, two for 43029, three for 43005 or 43006, none for 43010. An unknown id gives an
// empty string.
std::string GetSetupMessage(int id)
{
    static const std::map<int, const char*> messages = {
        {43000, "Please verify that Database Setup is using the correct geodetic datums and that "
                "the required geodetic files are found.\n\nFailure to do so may result in "
                "incorrect survey positioning."},
        {43001, "Please verify that Database Setup is using the correct vertical datums and that "
                "the required geoid model files are found.\n\nFailure to do so may result in "
                "incorrect survey positioning."},
        {43002, "Setup file %s was not found in the Tovra search paths."},
        {43003, "Geoid file %s was not found in the Tovra search paths."},
        {43004, "Shift file %s was not found in the Tovra search paths."},
        {43005, "%s Files %s and %s were not found in the Tovra search paths."},
        {43006, "Geoid Model %s could not be found in the %s in the Tovra search paths.\n\n[%s]\n"},
        {43007, "Level Model %s could not be found in the %s in the Tovra search paths.\n\n[%s]\n"},
        {43008, "Survey Datum will be used for Chart Datum or Mean Water Level Model."},
        {43009, "Geoid Model will be used for Chart Datum or Mean Water Level Model."},
        {43010, "No height model files available"},
        {43011, "No height datum model available"},
        {43012, "No geoid height model available"},
        {43013, "No height level model available"},
        {43014, "Vertical model file not defined"},
        {43015, "Vertical model file not linked"},
        {43016, "Absolute geoid model file not defined"},
        {43017, "Relative level model file not defined"},
        {43018, "Vertical models do not use terrain engine project files (*.pro) anymore."},
        {43019, "Create a new BFZ model file or convert old model file to *.bfzvom file."},
        {43020, "No Survey Datum defined"},
        {43021, "No Survey Datum ellipsoid available"},
        {43022, "Invalid map projection defined"},
        {43023, "Invalid geoid model defined"},
        {43024, "Invalid shift model defined"},
        {43025, "No Chart Datum defined"},
        {43026, "Chart Datum selection requires WGS84 datum or GRS80 datum and \ndatum "
                "transformation between WGS84 or GRS80 and Survey Datum."},
        {43027, "Mean Water Level Model requires WGS84 datum or GRS80 datum and \ndatum "
                "transformation between WGS84 or GRS80 and Survey Datum."},
        {43028, "GNSS system requires WGS84 datum and \ndatum transformation between WGS84 and "
                "Survey Datum."},
        {43029, "\n--File Found--\n%s\n\n--File(s) Not Found--\n%s"},
    };
    const auto it = messages.find(id);
    return it == messages.end() ? std::string() : it->second;
}

std::unique_ptr<sEllipsoid> EllipsoidFromDatumSlot(const sDatumRecord& slot)
{
    // The name field may fill all 20 bytes without a terminating zero, so the length is bounded.
    std::string name(slot.spheroidName, strnlen(slot.spheroidName, 20));
    // Trailing blanks from padded records are dropped, and a name of blanks alone becomes empty.
    // The cast is needed because isspace is undefined for negative char values.
    while (!name.empty() && std::isspace(static_cast<unsigned char>(name.back())))
        name.pop_back();
    // The axis goes in unconverted, with its unit factor beside it; multiplying here as well would
    // apply the factor twice.
    return sEllipsoid::FromInverseFlattening(name, slot.semiMajor, 0, slot.inverseFlattening,
                                             slot.metresPerUnit, 0);
}

std::unique_ptr<CProjection> CreateProjectionFromSetup(const sDatumTrafoSetup& setup,
                                                       sEllipsoid* ellipsoid)
{
    // The grid source is installed before the projection is created, because the correction shift
    // id and grid kind are passed on below.
    InstallCorrectionGridSource();
    ProjectionParameters p;
    LocalGridParameters l;
    // The byte counts come from the set-up's arrays, so both parameter blocks must be at least
    // that large and share the same element layout.
    std::memcpy(p.data(), setup.projectionParameters, sizeof setup.projectionParameters);
    std::memcpy(l.data(), setup.localGridParameters, sizeof setup.localGridParameters);
    return CreateProjection(setup.projectionType, setup.localGridType, setup.correctionShiftId,
                            setup.correctionGridKind, p, l, ellipsoid);
}
