#pragma once
// The common base of the data sources of a geoid or level model: the
// source's file (or library) name, the scale, offset and no-data value of
// its heights, the codes of its file layout and the extent of its area.
//
// Axis 1 is latitude (geographic layouts), easting (projected) or local x;
// axis 2 is longitude, northing or local y. Geographic limits are degrees.

#include <cstdint>
#include <string>

/// The value that marks a missing height.
inline constexpr double kNoHeight = -999.0;

/// Open flags of a model's data file: the file type of the definition.
inline constexpr int kBinaryFileType = 0x8000;
inline constexpr int kTextFileType = 0x4000;

class CGeoidData
{
public:
    explicit CGeoidData(const char* name);
    CGeoidData(const char* name, const CGeoidData& other);
    virtual ~CGeoidData() = default;
    CGeoidData(const CGeoidData&) = delete;
    CGeoidData& operator=(const CGeoidData&) = delete;

    /// Open for reading (exclusive), for writing (created, exclusive) and for
    /// loading (others may read): false for the base.
    virtual bool Open(int typeFlags);
    virtual bool Create(int typeFlags);
    virtual bool Load(int typeFlags);
    virtual void Abort() {}
    virtual void Close() {}
    virtual bool IsOpen() const { return false; }

    /// Recomputes nodes1, nodes2 and count; returns count.
    std::int32_t UpdateSize();
    /// Node count along one axis of a six-value extent (min, max, del).
    static std::int32_t NodesOf(double minimum, double maximum, double spacing);
    /// Node counts of a six-value extent (min1, max1, del1, min2, max2, del2).
    static std::int32_t RowsOf(const double* six) { return NodesOf(six[0], six[1], six[2]); }
    static std::int32_t ColumnsOf(const double* six) { return NodesOf(six[3], six[4], six[5]); }
    /// Rounds the limits to 0.001 arc-second (geographic formats) or 0.001
    /// (projected formats).
    void RoundBounds();
    /// Stores header value `position` (file order of the format) into the
    /// limits; unit 1 (seconds of arc) divides it by 3600.
    void SetBound(int position, double value, int unit);
    /// The limit index (0 min1, 1 max1, 2 del1, 3 min2, 4 max2, 5 del2) of
    /// header position `position` for `format`; -1 when the format lists none.
    static int BoundIndexOf(int format, int position);
    /// Longitude `x` brought into the range of `extent`'s second axis.
    double WrapLongitude(double x, const CGeoidData& extent) const;
    /// The same for a longitude of header floats (arc-seconds or degrees as
    /// the header holds them), folding only beyond 180.
    float WrapHeaderLongitude(float x, const CGeoidData& extent) const;
    static bool IsLatitude(double x) { return x > -90.0 && x <= 90.0; }
    /// Whether the columns of a geographic extent go round the earth: its
    /// last column one spacing short of its first plus a turn. Such a grid
    /// has no edge in longitude; its last column neighbours its first.
    bool SpansTurn() const;
    /// The same of longitude limits and spacing in degrees.
    static bool SpansTurn(double minimum, double maximum, double spacing);
    /// Longitude `x` folded into [minimum, minimum + 360).
    static double FoldedIntoTurn(double x, double minimum);

    double& Bound(int index);
    double Bound(int index) const;
    /// offset + scale·value (offset + value when scale is 0) − height; the
    /// missing value passes unchanged.
    double Scaled(double value, double height) const;

    std::string name;
    double scale = 1.0;
    double offset = 0.0;
    double noData = kNoHeight;
    std::int32_t format = 0;
    std::int32_t axisSwap = 0;
    std::int32_t storageOrder = 0;
    std::int32_t valueType = 0;
    std::int32_t byteOrder = 0;
    std::int32_t count = 0;
    std::int32_t nodes1 = 0;
    std::int32_t nodes2 = 0;
    double min1 = 0.0, max1 = 0.0, del1 = 0.0;
    double min2 = 0.0, max2 = 0.0, del2 = 0.0;

protected:
    /// Copies scale, offset, noData and the first `integers` of the eight
    /// layout integers of `other`; with `limits` the six limits as well.
    void CopyLayout(const CGeoidData& other, int integers, bool limits);
};
