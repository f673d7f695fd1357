#pragma once
// The spheroid list of the older datum layer: numbered ellipsoids read from
// the text file "SPHEROID.DAT" (current directory), found by id (or second
// code), by name or by axes. The shift definitions use 23 for WGS 84 and
// 24 for GRS 1980.
//
// File: a header line ("V<n>" gives version n, else 0; never a record),
// then one record per line, fields separated by "*":
//   version >= 1: id * name * semi-major axis * inverse flattening [* code]
//   version 0:    name * semi-major axis * inverse flattening [* code]
//                 (the id is the record's position, counting from 1)
// Empty lines and lines starting with "#" are skipped. An inverse
// flattening above 1000 makes the entry a sphere.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

class CSpheroidInfo
{
public:
    std::int32_t id = -1;
    std::string name;
    double semiMajor = 0.0;
    double semiMinor = 0.0;
    double inverseFlattening = 0.0;
    double unitFactor = 1.0;
    std::int32_t code = -1;

    void Reset() { *this = CSpheroidInfo(); }
    bool ParseLine(const std::string& line, int version, int position);
    /// Relative differences of at most 1e-10 in a and 3e-9 in 1/f; a
    /// difference that cannot be formed (0/0) counts as a match.
    bool MatchesAxes(double a, double inverseFlattening, double scale) const;
};

class CSpheroidList
{
public:
    static constexpr const char* FileName = "SPHEROID.DAT";

    void RemoveAll() { m_entries.clear(); }
    std::size_t GetCount() const { return m_entries.size(); }
    bool Exists() const;
    bool Load() { return ReadFile(FileName); }
    /// False when the file cannot be opened or read (entries read so far
    /// stay).
    bool ReadFile(const std::filesystem::path& path);
    /// By id, or by a code above 0.
    CSpheroidInfo* FindById(int id) const;
    /// Ignoring case and surrounding white space.
    CSpheroidInfo* FindByName(const std::string& name) const;
    CSpheroidInfo* FindByAxes(double a, double inverseFlattening) const;

private:
    std::vector<std::unique_ptr<CSpheroidInfo>> m_entries;
};

double SemiMinorAxis(double a, double inverseFlattening);
double InverseFlattening(double a, double b);
/// Name of the spheroid id (or code) in "SPHEROID.DAT"; empty when none.
std::string GetSpheroidName(int id);
/// The spheroid id of an ellipsoid with this authority code, or else with
/// these axes (metres) in "SPHEROID.DAT"; -1 when none.
int SpheroidIdOfEllipsoid(int authorityCode, double a, double flattening);
