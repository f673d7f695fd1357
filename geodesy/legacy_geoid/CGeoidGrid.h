#pragma once
// The grid data source of geoid and level models: a regular grid of heights
// over an extent in two axes, held in memory as 32-bit floats or read node
// by node from its open file, with bilinear and bicubic interpolation.
//
// Storage orders (axisSwap 0; with axisSwap 1 the axes trade roles):
//   0 rows from the north-west to the south-east, row by row
//   1 rows from the south-west to the north-east
//   2 columns from the north-west going south, then east
//   3 columns from the south-west going north, then east
// Value types of on-demand reads: 0 float32, 1 float64, 2 int32, 3 int16.

#include "geodesy/legacy_geoid/CGeoidFile.h"
#include "geodesy/legacy_geoid/GridBlockCache.h"

#include <array>
#include <vector>

class CGeoidGrid : public CGeoidFile
{
public:
    explicit CGeoidGrid(const char* name);
    /// The layout and limits of `source`, its header, and values all -999.
    CGeoidGrid(const char* name, const CGeoidData& source);

    // --- extent ---------------------------------------------------------
    /// Narrows this extent to `other`'s; true when nothing changed.
    bool ClipBounds(const CGeoidData& other);
    /// With `extent`, takes it first (`SetSubArea`); with `create`, fills
    /// the header floats from the limits (arc-seconds when geographic).
    void BuildHeader(bool create, const double* extent = nullptr);
    /// Stores `values` (six floats in file order) as the header; a header
    /// of an own geographic file (code 10) whose spacing is below 1 is in
    /// degrees and turned into seconds; with `apply` the limits follow.
    void ApplyHeader(bool apply, const float* values = nullptr);
    /// Six values in the format's header order, optional spacings (del1, del2).
    void SetSubArea(const double* six, const double* spacings = nullptr);
    /// One header value in the grid's order; a value not yet in seconds of
    /// arc is multiplied by 3600.
    void SetHeaderValue(int index, float value, bool inSeconds);
    bool HasHeader() const { return m_hasHeader; }
    const std::array<float, 6>& Header() const { return m_header; }

    // --- values ---------------------------------------------------------
    /// With scale ≠ 0 sets scale and offset; recounts; drops the values and,
    /// with `allocate`, makes count values of -999. Returns count (0 when
    /// the values could not be allocated).
    std::int32_t Allocate(bool allocate, double newScale, double newOffset);
    /// Copies nodes1 × nodes2 floats; 0 when the dimensions differ.
    std::int32_t SetValues(const float* source, std::int32_t rows, std::int32_t columns);
    void StoreValue(std::int64_t index, float raw);
    void StoreValueIn(std::int64_t index, float raw, float* array, bool applyMask) const;
    /// The node value (from memory, else read from the file).
    double ValueAt(std::int64_t index) const;
    /// One value read from the file at dataOffset; -999 on any failure.
    double ReadValue(std::int64_t index) const;
    bool HasValues() const { return !m_values.empty(); }
    const std::vector<float>& Values() const { return m_values; }

    std::int64_t StorageIndex(std::int64_t k1, std::int64_t k2, std::int64_t n1,
                              std::int64_t n2) const;
    static std::int64_t StorageIndexFor(int order, int swap, std::int64_t k1, std::int64_t k2,
                                        std::int64_t n1, std::int64_t n2);
    std::int64_t IndexOf(double x1, double x2) const;
    /// The index of (x1, x2) in another extent of n1 × n2 nodes, read in
    /// this grid's storage order.
    std::int64_t IndexOf(double x1, double x2, const CGeoidData& extent, std::int64_t n1,
                         std::int64_t n2) const;
    /// Fills this grid with the nearest nodes of a source grid, read in the
    /// source extent's storage order.
    void CopySubArea(const CGeoidData& extent, const float* values, std::int32_t n1,
                     std::int32_t n2);

    // --- interpolation ----------------------------------------------------
    double GetBilinear(double x1, double x2, double height) const;
    /// Bicubic convolution for window 4, natural splines below; bilinear
    /// near gaps and edges.
    double GetSpline(int window, double x1, double x2, double height) const;
    double BilinearCorners(double x1, double x2) const;
    /// Within the limits widened by 1 % of a spacing.
    bool Contains(double x1, double x2) const;

    std::int64_t dataOffset = 0;

    /// Closing or opening a file forgets the blocks read from the last one.
    void Abort() override;

private:
    double FinishHeight(double value, double height) const;
    double NodeValue(std::int64_t k1, std::int64_t k2) const;
    double RawBilinear(double x1, double x2) const;
    double RawSpline(int window, double x1, double x2) const;

    std::vector<float> m_values;
    std::array<float, 6> m_header{};
    bool m_hasHeader = false;
    mutable GridBlockCache m_blocks; // of the open file, for reads node by node
};

/// One record line of an AUSGeoid file: latitude (south, degrees),
/// longitude (east, degrees) and height; false for other lines.
bool ParseAusGeoidRecord(const char* line, double& latitude, double& longitude, double& height);
