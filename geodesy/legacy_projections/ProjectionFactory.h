#pragma once
// Builds a projection from a projection type (1..23) and its parameters,
// optionally wrapped in a local grid and given a correction grid.
//
// Parameters P1..P7: latitude and longitude of origin (radians), false
// easting and northing (storage unit), scale factor, and two parameters of
// the kind. Local grid parameters L1..L12 are read for kinds 1001 and 1002.

#include <array>
#include <filesystem>
#include <functional>
#include <memory>

class CProjection;
class CCorrectionGrid;
struct sEllipsoid;

using ProjectionParameters = std::array<double, 7>;
using LocalGridParameters = std::array<double, 12>;

/// Null for a type outside 1..23. The caller owns the result; a local grid
/// owns the projection inside it.
std::unique_ptr<CProjection> CreateProjection(int type, int localGridKind, int correctionShiftId,
                                              int correctionGridKind,
                                              const ProjectionParameters& p,
                                              const LocalGridParameters& l,
                                              sEllipsoid* ellipsoid);

/// The same without a correction grid.
std::unique_ptr<CProjection> CreateProjectionWithoutGrid(int type, int localGridKind,
                                                         const ProjectionParameters& p,
                                                         const LocalGridParameters& l,
                                                         sEllipsoid* ellipsoid);

/// Where correction grids come from: given a shift id and grid kind, the
/// loaded grid pair, or null when its files are missing or the id is
/// unknown. Without a source no projection gets a correction grid.
using CorrectionGridSource =
    std::function<std::unique_ptr<CCorrectionGrid>(int shiftId, int gridKind)>;
void SetCorrectionGridSource(CorrectionGridSource source);

/// The folder that holds the RD correction library (absolute; empty for
/// none). Only this folder is searched.
void SetRdnaptransLibraryFolder(const std::filesystem::path& folder);
