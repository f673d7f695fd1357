#pragma once
// The side of a datum transformation definition that WGS 84 positions are
// on: its WGS 84 side when it has one, the survey's own when the survey
// datum lies on the WGS 84 ellipsoid. Without either there is no path to
// WGS 84, and a WGS 84 position is no data: a transformation asked for
// WGS 84 would answer with the survey's own coordinates.

class CDatumTrafo;

/// True with the side (kWgs84Side or 0) when WGS 84 positions can be had.
bool Wgs84SideOf(const CDatumTrafo& trafo, int& side);
