/*
 * Builds grid files in memory by appending numbers and fixed-width texts to a byte vector, which a
 * test can then save to a scratch path. The order of the calls is the file layout, so a field that
 * is added, dropped or given another type shifts everything behind it. Gaps in a header are filled
 * by resizing the vector to an absolute offset. Numbers go out in the byte order of the host
 * unless the big flag reverses them.
 */
#pragma once
// Writers of small NTv2 and GTX files for the tests, following the
// published layouts byte for byte (the readers' own tables).

#include <cstdint>
#include <cstring>
#include <fstream>
#include <functional>
#include <string>
#include <unistd.h>
#include <vector>

namespace KveShiftTest
{

class Bytes
{
public:
    // With big set the bytes are appended last to first, which gives big-endian output on a
    // little-endian host: an int32 of 1 goes from 01 00 00 00 to 00 00 00 01.
    void Raw(const void* p, std::size_t n, bool big = false)
    {
        const auto* b = static_cast<const unsigned char*>(p);
        for (std::size_t i = 0; i < n; ++i)
            data.push_back(big ? b[n - 1 - i] : b[i]);
    }
    // The type of the argument sets the width in the file, which is why callers spell it out:
    // std::int16_t{4} takes two bytes, a plain 4 would take four.
    template <typename T>
    void Put(T v, bool big = false)
    {
        Raw(&v, sizeof v, big);
    }
    // Shorter texts are padded with spaces and longer ones cut, so exactly eight bytes are
    // written: "END" gets five spaces.
    void Text8(const std::string& s)
    {
        char t[8];
        std::memset(t, ' ', 8);
        std::memcpy(t, s.data(), std::min<std::size_t>(s.size(), 8));
        Raw(t, 8);
    }
    void Record(const std::string& key, std::int32_t v)
    {
        Text8(key);
        Put(v);
        // Four zero bytes bring the value to eight, so that integer records are 16 bytes long like
        // those of doubles and texts.
        Put(std::int32_t{0});
    }
    void Record(const std::string& key, double v)
    {
        Text8(key);
        Put(v);
    }
    void Record(const std::string& key, const std::string& v)
    {
        Text8(key);
        Text8(v);
    }
    void Save(const std::string& path) const
    {
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data.data()), static_cast<std::streamsize>(data.size()));
    }
    std::string Text() const { return std::string(data.begin(), data.end()); }
    std::vector<unsigned char> data;
};

/// One NTv2 sub-grid in arc-seconds; shifts in arc-seconds, longitude
/// shifts positive east here (the writer stores them positive west).
struct Ntv2Grid
{
    std::string name;
    std::string parent = "NONE";
    // Both longitudes are positive east, with the western one the smaller; the steps are positive.
    double south, north, west_east_positive, east_east_positive, lat_step, lon_step;
    std::function<void(double lon, double lat, float& dlat, float& dlon_east)> shift;
    // A value of 0 or more goes into GS_COUNT in place of the true count. The nodes written stay
    // the same, so header and data can be made to disagree.
    std::int32_t count_override = -1;
};

inline Bytes Ntv2File(const std::vector<Ntv2Grid>& grids, const std::string& unit = "SECONDS")
{
    Bytes b;
    b.Record("NUM_OREC", std::int32_t{11});
    b.Record("NUM_SREC", std::int32_t{11});
    // The cast is needed, since a size_t converts equally well to int32 and double and the call
    // would be ambiguous.
    b.Record("NUM_FILE", static_cast<std::int32_t>(grids.size()));
    b.Record("GS_TYPE", unit);
    b.Record("VERSION", std::string("NTv2.0"));
    b.Record("SYSTEM_F", std::string("DHDN"));
    b.Record("SYSTEM_T", std::string("ETRS89"));
    b.Record("MAJOR_F", 6377397.155);
    b.Record("MINOR_F", 6356078.963);
    b.Record("MAJOR_T", 6378137.0);
    b.Record("MINOR_T", 6356752.314);
    for (const Ntv2Grid& g : grids) {
        // Adding 0.5 before the cut rounds the quotient, so 2.9999 steps count as 3. The final 1
        // counts the nodes on both borders: 3 steps make 4 rows.
        const int rows = static_cast<int>((g.north - g.south) / g.lat_step + 0.5) + 1;
        const int cols = static_cast<int>((g.east_east_positive - g.west_east_positive) / g.lon_step + 0.5) + 1;
        b.Record("SUB_NAME", g.name);
        b.Record("PARENT", g.parent);
        b.Record("CREATED", std::string("20240101"));
        b.Record("UPDATED", std::string("20240101"));
        b.Record("S_LAT", g.south);
        b.Record("N_LAT", g.north);
        // Negation turns the limits positive west: 36000 to 43200 east gives E_LONG -43200 and
        // W_LONG -36000, so E_LONG is the smaller number.
        b.Record("E_LONG", -g.east_east_positive);
        b.Record("W_LONG", -g.west_east_positive);
        b.Record("LAT_INC", g.lat_step);
        b.Record("LONG_INC", g.lon_step);
        b.Record("GS_COUNT", g.count_override >= 0 ? g.count_override : rows * cols);
        // Rows run from south to north, and columns from east to west, the direction in which
        // positive-west longitude grows.
        for (int r = 0; r < rows; ++r)
            for (int c = cols - 1; c >= 0; --c) {
                float dlat = 0;
                float dlon = 0;
                g.shift(g.west_east_positive + c * g.lon_step, g.south + r * g.lat_step, dlat, dlon);
                b.Put(dlat);
                b.Put(-dlon);
                // Each node has four floats; the last two are its accuracies, left at zero.
                b.Put(0.0f);
                b.Put(0.0f);
            }
    }
    b.Record("END", 0.0);
    return b;
}

/// A GTX grid in degrees; values from f(lon, lat).
inline Bytes GtxFile(double south, double west, double lat_step, double lon_step, std::int32_t rows,
                     std::int32_t cols, const std::function<float(double, double)>& f, bool big)
{
    Bytes b;
    b.Put(south, big);
    b.Put(west, big);
    b.Put(lat_step, big);
    b.Put(lon_step, big);
    b.Put(rows, big);
    b.Put(cols, big);
    // Nodes follow row by row from the south-west corner, with longitude running fastest.
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < cols; ++c)
            b.Put(f(west + c * lon_step, south + r * lat_step), big);
    return b;
}

/// Small grids of the other formats over a plane, one per keyword.
inline double SamplePlane(double x, double y) { return 3 + 0.5 * x - 0.25 * y; }

inline Bytes SampleDsbb()
{
    Bytes b;
    b.Raw("DSBB", 4);
    b.Put(std::uint16_t{4});
    b.Put(std::uint16_t{3});
    for (double v : {10.0, 11.5, 50.0, 51.0, 1.0, 9.0})
        b.Put(v);
    // The plane is taken over column and row numbers, not coordinates: node 5 is column 1, row 1
    // and holds 3 + 0.5 - 0.25 = 3.25.
    for (int i = 0; i < 12; ++i)
        b.Put(static_cast<float>(SamplePlane(i % 4, i / 4)));
    return b;
}

inline Bytes SampleNadcon()
{
    Bytes b;
    b.Raw("NADCON SAMPLE                                           NADGRD  ", 64);
    b.Put(std::int32_t{23});
    b.Put(std::int32_t{3});
    b.Put(std::int32_t{1});
    for (float v : {-100.f, 0.25f, 30.f, 0.25f, 0.f})
        b.Put(v);
    // The header is 64 + 3 × 4 + 5 × 4 = 96 bytes, exactly one record of 24 four-byte values, so
    // nothing is added here.
    b.data.resize(24 * 4, 0);
    // Each row has 24 values for 23 columns. The one at c = 0 is the row's leading value, so the
    // first node of the first row holds 3.5, the plane at c = 1.
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 24; ++c)
            b.Put(static_cast<float>(SamplePlane(c, r)));
    return b;
}

inline Bytes SampleNgs()
{
    Bytes b;
    for (double v : {40.0, 250.0, 0.5, 0.5})
        b.Put(v);
    for (std::int32_t v : {3, 4, 1})
        b.Put(v);
    for (int i = 0; i < 12; ++i)
        b.Put(static_cast<float>(SamplePlane(i % 4, i / 4)));
    return b;
}

inline Bytes SampleNrcan()
{
    Bytes b;
    for (std::int32_t v : {45 * 3600, 46 * 3600, 10 * 3600, 12 * 3600})
        b.Put(v);
    b.Put(std::uint16_t{1800});
    b.Put(std::uint16_t{1800});
    b.Put(std::int16_t{0});
    b.Put(std::int16_t{1});
    b.Put(1000.0);
    b.Put(std::int16_t{4});
    // The fields so far end at byte 34; the resize fills with zeros up to the next field's offset,
    // as do the ones below.
    b.data.resize(40, 0);
    b.Put(std::int16_t{0});
    b.data.resize(48, 0);
    b.Put(std::int16_t{1});
    b.data.resize(80, 0);
    // One degree by two at half a degree makes 3 × 5 nodes. With the factor of 1000 node i reads
    // as i, except the middle one, 7, which holds the no-data number.
    for (int i = 0; i < 15; ++i)
        b.Put(i == 7 ? std::int32_t{9999000} : std::int32_t{1000 * i});
    return b;
}

/// A 24-byte float header (latitude-longitude or east-north) and 3 × 5 nodes.
inline Bytes SampleFloatGrid(std::initializer_list<float> header)
{
    Bytes b;
    for (float v : header)
        b.Put(v);
    for (int i = 0; i < 15; ++i)
        b.Put(static_cast<float>(SamplePlane(i % 5, i / 5)));
    return b;
}

// In arc-seconds this is latitude 45° to 46° and longitude 10° to 12° at half a degree, hence 3 ×
// 5 nodes.
inline Bytes SampleLatLon() { return SampleFloatGrid({162000.f, 165600.f, 1800.f, 36000.f, 43200.f, 1800.f}); }
inline Bytes SampleEastNorth() { return SampleFloatGrid({10.f, 12.f, 0.5f, 45.f, 46.f, 0.5f}); }

// The process id separates runs in parallel; within one process the same name means the same file.
inline std::string ScratchPath(const std::string& name)
{
    return "/tmp/kve_shifts_" + std::to_string(getpid()) + "_" + name;
}

} // namespace KveShiftTest
