#include "geodesy/legacy_datum/TransformationOptions.h"

bool ResolveShiftId(sTransformationRecord&) { return false; }
bool ResolveShiftId(sTransformationRecord&, sTransformationRecord&) { return false; }
void ApplyDatumOption(sTransformationRecord&, sDatumRecord&, sDatumRecord&) {}
void ApplyDatumOption(sTransformationRecord&, sDatumRecord&) {}
void ResolveRdnaptransIds(const sTransformationRecord&, std::uint8_t*) {}
