#pragma once
// A temporary current directory holding the list files and grid files of
// the shift tests, and writers of the grid file formats.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <unistd.h>
#include <vector>

#include "geodesy/legacy_datum/CShiftList.h"

namespace legacy_datum_test
{

/// Switches the current directory to a new folder and the shift list to
/// the file source for the life of the object.
struct WorkFolder
{
    std::filesystem::path path;
    std::filesystem::path old = std::filesystem::current_path();
    int oldSource = GetShiftListSource();

    WorkFolder()
    {
        char pattern[] = "/tmp/kve_shifts_XXXXXX";
        path = mkdtemp(pattern);
        std::filesystem::current_path(path);
        setenv("KVE_CONFIG_HOME", (path / "config").c_str(), 1);
        SetShiftListSource(0);
    }
    ~WorkFolder()
    {
        SetShiftListSource(oldSource);
        std::filesystem::current_path(old);
        std::filesystem::remove_all(path);
    }
    void Write(const std::string& relative, const std::string& text) const
    {
        std::filesystem::create_directories((path / relative).parent_path());
        std::ofstream(path / relative, std::ios::binary) << text;
    }
    void WriteBytes(const std::string& relative, const std::vector<char>& bytes) const
    {
        std::filesystem::create_directories((path / relative).parent_path());
        std::ofstream(path / relative, std::ios::binary).write(bytes.data(), bytes.size());
    }
    /// SPHEROID.DAT with WGS 84 (23), GRS 1980 (24), Clarke 1866 (5),
    /// International 1924 (7) and Airy 1830 (1).
    void WriteSpheroids() const
    {
        Write("SPHEROID.DAT", "V1\n"
                              "1*Airy 1830*6377563.396*299.3249646*7001\n"
                              "5*Clarke 1866*6378206.4*294.9786982*7008\n"
                              "7*International 1924*6378388*297*7022\n"
                              "23*WGS 84*6378137*298.257223563*7030\n"
                              "24*GRS 1980*6378137*298.257222101*7019\n");
    }
};

struct Bytes
{
    std::vector<char> data;
    template <typename T> Bytes& Put(T v)
    {
        const char* p = reinterpret_cast<const char*>(&v);
        data.insert(data.end(), p, p + sizeof v);
        return *this;
    }
    Bytes& Text(const std::string& s, std::size_t size)
    {
        std::string padded = s;
        padded.resize(size, ' ');
        data.insert(data.end(), padded.begin(), padded.end());
        return *this;
    }
};

/// A grid definition and its latitude and longitude shifts (arc-seconds;
/// longitude positive west) by column and row.
struct GridValues
{
    int columns, rows;
    double xMin, yMin, dx, dy;
    std::function<double(int, int)> latitudeShift, longitudeShift;
};

inline std::vector<char> NadconFile(const GridValues& g, bool latitude)
{
    Bytes b;
    b.Text("KVE test grid", 56).Text("NADGRD", 8);
    b.Put<std::int32_t>(g.columns).Put<std::int32_t>(g.rows).Put<std::int32_t>(1);
    b.Put<float>(static_cast<float>(g.xMin)).Put<float>(static_cast<float>(g.dx));
    b.Put<float>(static_cast<float>(g.yMin)).Put<float>(static_cast<float>(g.dy));
    b.Put<float>(0.0f);
    b.data.resize(4 * (g.columns + 1), 0);
    for (int r = 0; r < g.rows; ++r)
    {
        b.Put<std::int32_t>(0);
        for (int c = 0; c < g.columns; ++c)
            b.Put<float>(static_cast<float>(latitude ? g.latitudeShift(c, r) : g.longitudeShift(c, r)));
    }
    return b.data;
}

/// The same values as an NTv2 file with one sub-grid.
inline std::vector<char> Ntv2File(const GridValues& g)
{
    Bytes b;
    auto i32 = [&](const char* key, std::int32_t v) { b.Text(key, 8).Put(v).Put<std::int32_t>(0); };
    auto f64 = [&](const char* key, double v) { b.Text(key, 8).Put(v); };
    auto txt = [&](const char* key, const char* v) { b.Text(key, 8).Text(v, 8); };
    i32("NUM_OREC", 11);
    i32("NUM_SREC", 11);
    i32("NUM_FILE", 1);
    txt("GS_TYPE", "SECONDS");
    txt("VERSION", "NTv2.0");
    txt("SYSTEM_F", "NAD27");
    txt("SYSTEM_T", "NAD83");
    f64("MAJOR_F", 6378206.4);
    f64("MINOR_F", 6356583.8);
    f64("MAJOR_T", 6378137.0);
    f64("MINOR_T", 6356752.314);
    txt("SUB_NAME", "GRID1");
    txt("PARENT", "NONE");
    txt("CREATED", "");
    txt("UPDATED", "");
    const double xMax = g.xMin + (g.columns - 1) * g.dx, yMax = g.yMin + (g.rows - 1) * g.dy;
    f64("S_LAT", g.yMin * 3600);
    f64("N_LAT", yMax * 3600);
    f64("E_LONG", -xMax * 3600);
    f64("W_LONG", -g.xMin * 3600);
    f64("LAT_INC", g.dy * 3600);
    f64("LONG_INC", g.dx * 3600);
    i32("GS_COUNT", g.columns * g.rows);
    // South to north, each row from east to west.
    for (int r = 0; r < g.rows; ++r)
        for (int c = g.columns - 1; c >= 0; --c)
            b.Put<float>(static_cast<float>(g.latitudeShift(c, r)))
                .Put<float>(static_cast<float>(g.longitudeShift(c, r)))
                .Put<float>(0.0f)
                .Put<float>(0.0f);
    b.Text("END", 8).Put<double>(0);
    return b.data;
}

/// A smooth test grid over part of the United States.
inline GridValues TestGrid()
{
    GridValues g;
    g.columns = 30;
    g.rows = 20;
    g.xMin = -100;
    g.yMin = 35;
    g.dx = 0.25;
    g.dy = 0.25;
    g.latitudeShift = [](int c, int r) { return 0.3 + 0.011 * c - 0.007 * r + 0.002 * c * r; };
    g.longitudeShift = [](int c, int r) { return -1.2 + 0.02 * c + 0.013 * r - 0.001 * c * r; };
    return g;
}

} // namespace legacy_datum_test
