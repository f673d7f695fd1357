#pragma once
// One segment of a CAD-engine polyline as the engine hands its segment
// arrays over (96 bytes, twelve doubles). KPs are kilometres here and
// metres in survey lines.

#include <cstddef>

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
