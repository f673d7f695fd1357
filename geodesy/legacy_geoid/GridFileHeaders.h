#pragma once
// The headers of the published binary grid formats that geoid and level
// models read, decoded from their first bytes (all little-endian unless
// said otherwise):
//
// NGS geoid grid (44 bytes): 0 f64 south, 8 f64 west, 16 f64 lat spacing,
//   24 f64 lon spacing, 32 i32 rows, 36 i32 columns, 40 i32 kind (1).
// NRCan BYN (80 bytes): 0 i32 south, 4 north, 8 west, 12 east (seconds),
//   16 u16 lat spacing, 18 u16 lon spacing (seconds), 20/22 u16 unused,
//   24 f64 scale, 32 u16 value size (4), rest unused.
// Surfer 6 (56 bytes): 0 "DSBB", 4 i16 columns, 6 i16 rows, 8 f64 xlo,
//   16 xhi, 24 ylo, 32 yhi, 40 zlo, 48 zhi.
// NOAA GTX (40 bytes, either byte order): 0 f64 south, 8 f64 west,
//   16 f64 lat spacing, 24 f64 lon spacing, 32 i32 rows, 36 i32 columns.
// IFE (72 bytes): six bounds of three i32 (degrees, minutes, 1/10000 s).

#include <cstdint>
#include <string>

struct sGtxHeader
{
    double south, west, latStep, lonStep;
    std::uint32_t rows, columns;
    bool bigEndian;
};

/// Decodes 40 header bytes. The byte order is the one whose values fill
/// exactly `fileSize` bytes (40 + 4 per node); when neither or both do
/// (or the size is unknown, -1), a count with upper 16 bits set marks a
/// big-endian file.
sGtxHeader DecodeGtxHeader(const unsigned char* bytes, std::int64_t fileSize);

/// One IFE bound: |d| + |m|/60 + |s|/36000000, negative when d is.
double IfeBound(const unsigned char* triple);

/// Whether a GTX file name marks a VERTCON grid (values in millimetres,
/// of the opposite sign).
bool IsVertconFileName(const std::string& path);
