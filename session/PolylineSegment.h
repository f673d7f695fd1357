#pragma once
// One segment of a CAD-engine polyline as the engine hands its segment
// arrays over (96 bytes, twelve doubles). KPs are kilometres here and
// metres in survey lines.

#include "cad/engine/TMRecords.h"

#include <cstddef>
#include <cstring>

struct sPolylineSegment
{
    double Unused;
    double StartX, StartY, StartZ;
    double EndX, EndY, EndZ;
    double KpStartKm;
    double KpEndKm;
    double Radius; ///< 0 straight
    double Attribute1;
    double Attribute2;
};
static_assert(sizeof(sPolylineSegment) == 96);
static_assert(offsetof(sPolylineSegment, KpStartKm) == 56);

// The engine's own segment has the same 96 bytes: two int32 (record and
// start vertex) where the unused value is, then the same eleven doubles.
static_assert(sizeof(TMSegment) == sizeof(sPolylineSegment));
static_assert(offsetof(TMSegment, x1) == offsetof(sPolylineSegment, StartX));
static_assert(offsetof(TMSegment, attr2) == offsetof(sPolylineSegment, Attribute2));

inline sPolylineSegment AsPolylineSegment(const TMSegment& segment)
{
    sPolylineSegment s;
    std::memcpy(&s, &segment, sizeof s);
    return s;
}
