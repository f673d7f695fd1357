#pragma once
// A projection correction grid pair held as two open files: easting and
// northing corrections over a regular grid of projected coordinates, read
// node by node when needed. Both files alike (little-endian):
//
//   0  float32 xMin   4  float32 xMax   8  float32 dx (> 0)
//   12 float32 yMin   16 float32 yMax   20 float32 dy (> 0)
//   24 float32 × columns × rows  node values
//
// columns = round((xMax − xMin)/dx) + 1, rows likewise. Kinds 6, 15 and 16
// store rows from the north, each west to east; every other kind columns
// from the east, each south to north. Only the easting file's header is
// read; the northing file is taken to have the same layout.

#include <cstdint>
#include <fstream>
#include <string>

#include "geodesy/legacy_projections/CProjection.h"

class CCorrectionGridPair : public CCorrectionGrid
{
public:
    /// The pair "<base>E.bin" and "<base>N.bin".
    CCorrectionGridPair(const std::string& baseName, double noData, int kind);
    CCorrectionGridPair(const std::string& eastName, const std::string& northName, double noData,
                        int kind);

    int Kind() const override { return m_kind; }
    bool ApplyForward(double& easting, double& northing) const override;
    /// Iterates the forward correction to 0.001 units, at most 50 passes.
    bool ApplyInverse(double& easting, double& northing) const override;

    int Columns() const { return m_columns; }
    int Rows() const { return m_rows; }
    int NodeIndex(int column, int row) const;
    void Close();

private:
    void Open(const std::string& eastPath, const std::string& northPath, int kind);
    bool ReadHeader(const std::string& eastPath);
    bool ReadValue(int file, int column, int row, float& value) const;
    bool Interpolate(int file, double fx, double fy, double u, double v, double& value) const;

    mutable std::ifstream m_east;
    mutable std::ifstream m_north;
    int m_kind = -1;
    std::int32_t m_nodeCount = 0;
    std::int32_t m_columns = 0, m_rows = 0;
    bool m_rowOrder = false;
    double m_noData = -999.0;
    double m_xMin = 0, m_xMax = 0, m_dx = 0, m_yMin = 0, m_yMax = 0, m_dy = 0;
    std::int64_t m_dataOffset = 24;
};

/// Base name + "E"/"N" reduced to its file name, ".bin" appended unless the
/// name holds it, searched in the "Shift" folders.
std::string CorrectionGridPath(const std::string& name);
bool CorrectionGridFilesExist(const std::string& baseName);
bool CorrectionGridFilesExist(const std::string& eastName, const std::string& northName);

/// Makes the projections of the older layer take their correction grids
/// from the shift definitions (once per process).
void InstallCorrectionGridSource();
