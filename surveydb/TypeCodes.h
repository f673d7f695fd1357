/*
 * Turns the integer codes and definition records of a survey database into texts, tree image
 * numbers, default values and yes/no answers. Callers holding a bare code use the functions that
 * take an integer, while those holding a record pass it by pointer, where none may be a case to
 * answer, or by reference, where a record must exist. Answers depend on the arguments, so calls
 * need no set-up and no order. Object, system, node and observation types share one integer type,
 * so the compiler cannot notice a code handed to the wrong family.
 */
#pragma once
// The vocabulary of survey database codes: coordinate kinds, datums,
// heights, filters, object references, tide texts, and the types of
// objects, systems, nodes and observations with their defaults and
// predicates. Pure functions; texts are Windows-1252.
#include <cstdint>
#include <string>

#include "surveydb/DefinitionRecords.h"

// Forward declarations suffice because the lists appear here only as reference parameters of
// IsBundleObservation. Users of this header are spared the list definitions; code that builds or
// reads a list must include them itself.
class CObsDefList;
class CNodeDefList;
class CObjDefList;
class CSysDefList;

std::string CoordinateKindName(std::int32_t code, bool upper);
std::string CoordinateKindShortName(std::int32_t code, bool upper);
std::string DatumName(std::int32_t code, bool upper);
std::string HeightName(std::int32_t code, bool upper);
std::string FilterKindName(std::int32_t code);
std::string ObjectReferenceName(std::int32_t reference);
std::string ObjectReferenceText(std::int32_t reference, const sObjDef* object);
std::string TideSourceTypeText(std::int32_t kind);
std::string TideResultStatusText(std::int32_t state);
std::string ObjectTypeName(std::int32_t type);
std::string SystemTypeName(std::int32_t type);
std::string NodeTypeName(std::int32_t type);
std::string ObservationTypeName(std::int32_t type, bool combined, std::int32_t systemType);

std::string ObservationDefinitionName(const sObsDef* d);
std::string NodeDefinitionName(const sNodeDef* d);
std::string ObjectDefinitionName(const sObjDef* d);
std::string SystemDefinitionName(const sSysDef* d);
// The overload is picked by the record's static type, so a literal nullptr is ambiguous among
// these three; pass a typed pointer instead. The system form has its own name and does not take
// part in that choice.
std::string DefinitionNameOr(const sObsDef* d, const std::string& fallback);
std::string DefinitionNameOr(const sNodeDef* d, const std::string& fallback);
std::string DefinitionNameOr(const sObjDef* d, const std::string& fallback);
std::string SystemDefinitionNameOr(const sSysDef* d, const std::string& fallback);

int ObservationTreeImage(std::int32_t type);
int NodeTreeImage(std::int32_t type);
// Both flags are plain bools side by side, so swapping them compiles without complaint. Keep the
// order at each call.
int NodeTreeImageWithState(std::int32_t type, bool first, bool second);
int ObjectTreeImage(std::int32_t type, std::int32_t objectId);

float DefaultObservationTimeout(std::int32_t type);
float DefaultObservationSecondTimeout(std::int32_t type);
float DefaultObservationStdDev(std::int32_t type);
// The type comes before the unit kind, and both are 32-bit integers; a swapped pair compiles and
// simply asks about another type.
float DefaultObservationStdDevInUnit(std::int32_t type, std::int32_t unitKind, double soundVelocity);
std::int32_t ObservationUnitKind(std::int32_t type);
int ObservationGroupSize(const sObsDef& d);
int ObservationVerticalSense(const sObsDef* d);

// Observation predicates on the type.
bool IsBearingObservation(const sObsDef& d);
// These predicates take the record by reference and so have no answer for none. A caller holding a
// pointer has to rule out null before dereferencing it.
bool IsRotationObservation(const sObsDef& d);
bool IsTrueOrMagneticBearing(const sObsDef& d);
bool IsGridBearingOrCourse(const sObsDef& d);
bool IsAngularObservation(const sObsDef& d);
bool IsGpsObservation(const sObsDef& d);
bool IsDifferentialCorrection(const sObsDef& d);
bool IsUsblObservation(const sObsDef& d);
bool IsPositionObservation(const sObsDef& d);
bool IsOffsetObservation(const sObsDef& d);
bool IsRotationXyz(const sObsDef& d);
bool IsPitchRollHeave(const sObsDef& d);
bool IsHeaveObservation(const sObsDef& d);
bool IsHeaveOrRovDepth(const sObsDef& d);
bool IsPitchOrRotationXy(const sObsDef& d);
bool IsRangeOrLayback(const sObsDef& d);
bool IsHeightAidingObservation(const sObsDef& d);
bool IsVerticalObservation(const sObsDef& d);
bool IsHeightInputObservation(const sObsDef& d);
bool IsGenericObservation(const sObsDef& d);
bool IsTargetObservation(const sObsDef& d);
bool IsTideObservation(const sObsDef& d);
bool IsTideOrDraftObservation(const sObsDef& d);
bool IsPpsObservation(const sObsDef& d);
bool IsAdcpObservation(const sObsDef& d);
bool IsSidescanObservation(const sObsDef& d);
bool IsSurveySensorObservation(const sObsDef& d);
bool IsAcousticSurveyObservation(const sObsDef& d);
bool IsValueObservation(const sObsDef& d);
// ... that also read the second node or the number.
bool IsNodeToNodeBearing(const sObsDef& d);
bool IsHeadingObservation(const sObsDef& d);
bool IsHeadingOrRotationZ(const sObsDef& d);
bool IsOrientationObservation(const sObsDef& d);
bool IsNumberedDirection(const sObsDef& d);
bool IsNumberedSpeed(const sObsDef& d);
bool IsNumberedVerticalSpeed(const sObsDef& d);
bool IsNumberedSingleNodeObservation(const sObsDef& d);
bool IsPositioningObservation(const sObsDef& d);
bool IsComputationObservation(const sObsDef& d);
// Takes a pointer, unlike the observation predicates around it, so the record's address is passed
// rather than the record.
bool HasNegativeObsNumber(const sObsDef* d);
bool IsVesselSensorWithNegativeNumber(const sObsDef& d);
bool IsBundleObservation(const sObsDef& d, const CNodeDefList& nodes, const CObjDefList& objects,
                         const CSysDefList& systems);
// On a type code.
bool IsDirectValueType(std::int32_t type, bool excludeBearings);
// For callers that have only the type code and no record to pass.
bool IsGpsPseudoRangeCarrierOrDopplerType(std::int32_t type);
bool IsHyperbolicOrGpsCodePhaseType(std::int32_t type);
bool IsRovDepthType(std::int32_t type);
bool NeverMatchingType(std::int32_t type);

// System predicates (false for none).
bool IsComputedSystem(const sSysDef* s);
// Since none yields false, negating a call does not give the opposite class:
// !IsSensorSystem(nullptr) is true. Test the pointer first where "some other system" is meant.
bool IsSensorSystem(const sSysDef* s);
bool IsPositioningSystem(const sSysDef* s);
bool IsNavigationOrUnderwaterSystem(const sSysDef* s);
bool IsUsblOrLaybackSystem(const sSysDef* s);
bool IsTrackedSystem(const sSysDef* s);
bool IsAttitudeSystem(const sSysDef* s);
bool IsBundleSystem(const sSysDef* s);
bool IsAcousticSurveySystem(const sSysDef* s);
bool IsSurveySensorSystem(const sSysDef* s);
bool IsSinglebeamSystem(const sSysDef* s);
bool IsMultibeamSystem(const sSysDef* s);
bool IsSidescanSystem(const sSysDef* s);
bool IsMagnetometerSystem(const sSysDef* s);
bool IsDredgingSystem(const sSysDef* s);
bool IsAdcpSystem(const sSysDef* s);
bool IsTimingSystem(const sSysDef* s);
bool IsOutputSystem(const sSysDef* s);
bool IsComputedAttitudeSystem(const sSysDef* s);
bool IsComputedHeightSystem(const sSysDef* s);

// Object predicates: record forms (false for none) and code forms.
bool IsVesselObjectType(std::int32_t t);
// Code and record forms do not pair up completely: the submerged test exists only for a code,
// while the not-celestial and extra tests exist only for a record.
bool IsSurfaceObjectType(std::int32_t t);
bool IsCelestialObjectType(std::int32_t t);
bool IsTowedOrFixedObjectType(std::int32_t t);
bool IsPipeBundleObjectType(std::int32_t t);
bool IsLineObjectType(std::int32_t t);
bool IsNotLineObjectType(std::int32_t t);
bool IsPhysicalObjectType(std::int32_t t);
bool IsPhysicalObjectTypeExceptLinkTool(std::int32_t t);
bool IsPointObjectType(std::int32_t t);
bool IsSubmergedObjectType(std::int32_t t);
bool IsVesselObject(const sObjDef* o);
bool IsSurfaceObject(const sObjDef* o);
bool IsCelestialObject(const sObjDef* o);
// Not the same as !IsCelestialObject(o). With no object both functions return false, whereas the
// negation would return true. IsNotLineObject differs from !IsLineObject in the same way.
bool IsNotCelestialObject(const sObjDef* o);
bool IsTowedOrFixedObject(const sObjDef* o);
bool IsPipeBundleObject(const sObjDef* o);
bool IsLineObject(const sObjDef* o);
bool IsNotLineObject(const sObjDef* o);
bool IsPhysicalObject(const sObjDef* o);
bool IsPhysicalObjectExceptLinkTool(const sObjDef* o);
bool IsPointObject(const sObjDef* o);
bool HasObjectExtra(const sObjDef* o);

// Node predicates.
bool IsKnownPositionNode(const sNodeDef& n);
bool IsComputedNode(const sNodeDef& n);
bool IsFixedOrComputedNode(const sNodeDef& n);
