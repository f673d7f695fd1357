#pragma once
// The current sound velocity profile: samples of the water column at one
// place and time, serving the "Sound Velocity" layout items and the
// echosounder depth computation.
//
// Stored form (little-endian; counted text = the counted-string form):
//   sample, version 1 (58 bytes): uint8 1; uint8 flags; double depth, velocity,
//     temperature, salinity, conductivity, density, pressure
//   profile, version 5: uint8 5; int32 id; double time, latitude, longitude,
//     real 1, real 2; int32 integer 1, integer 2; counted name; double extra 1,
//     extra 2, real 3, real 4; int32 n; n samples; counted second text
//   Older versions stop earlier: 1 has id, time, position and the samples;
//   2 adds the settings; 3 the name; 4 everything but the second text.

#include "core/ISerializable.h"

#include <array>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace Kve::Svp
{

/// Column flags of a sample, used to choose a column for statistics and sorting.
enum Column : std::uint32_t
{
    Depth = 1,
    Velocity = 2,
    Temperature = 4,
    Salinity = 8,
    Conductivity = 16,
    Density = 32,
    Pressure = 64
};

class CVelocityProfileItem : public Kve::ISerializable
{
public:
    void serialize_to(Kve::IArchive& archive, unsigned version) const override;
    void serialize_from(Kve::IArchive& archive) override;
    /// The value of one column; 0 for a flag that names no column.
    double ColumnValue(std::uint32_t column) const;
    bool operator==(const CVelocityProfileItem& o) const;

    std::uint8_t flags = 0;
    double depth = 0.0;
    double velocity = 0.0;
    double temperature = 0.0;
    double salinity = 0.0;
    double conductivity = 0.0;
    double density = 0.0;
    double pressure = 0.0;
};

class CVelocityProfile : public Kve::ISerializable
{
public:
    static constexpr double kLatestTime = 2145916799.0; // 2037-12-31 23:59:59 UTC

    void serialize_to(Kve::IArchive& archive, unsigned version) const override;
    void serialize_from(Kve::IArchive& archive) override;
    virtual void Clear();
    /// Linear interpolation in samples of ascending depth; `segment` receives
    /// the index of the sample the result was found at or after (unchanged
    /// for an empty profile, which gives 0).
    virtual double GetVelocityAtDepth(double depth, int& segment) const;
    virtual double GetVelocityAtDepth(double depth) const;

    /// Statistic 1 minimum, 2 maximum, 3 mean of the column over all samples;
    /// any other statistic the last sample's value. 0 for an empty profile.
    double GetColumnStatistic(std::uint32_t column, int statistic) const;
    /// Ascending by the column (flags 2 to 64; any other flag sorts by depth).
    void SortByColumn(std::uint32_t column);

    /// Seconds since 1970; a time outside 0 to kLatestTime is stored as 0.
    void SetTime(double seconds);
    double GetTime() const { return m_time; }

    std::vector<CVelocityProfileItem>& Samples() { return m_samples; }
    const std::vector<CVelocityProfileItem>& Samples() const { return m_samples; }

    std::int32_t profileId = -1;
    double latitude = 0.0;
    double longitude = 0.0;
    double extra1 = 0.0;
    double extra2 = 0.0;
    double real1 = 0.0;
    double real2 = 0.0;
    std::int32_t integer1 = -1;
    std::int32_t integer2 = -1;
    std::string name;
    std::string secondText;
    double real3 = 43200.0;
    double real4 = 43200.0;

private:
    std::vector<CVelocityProfileItem> m_samples;
    double m_time = 0.0;
};

/// Plausibility limits (lower, upper) of the seven sample columns, for values
/// in a unit of `unitFactor` metres; only depth and velocity depend on it.
struct CVelocityProfileLimits
{
    explicit CVelocityProfileLimits(double unitFactor);

    /// lower <= value <= upper of the pair (0 depth ... 6 pressure); NaN is never inside.
    bool Inside(int pair, double value) const
    {
        return value >= limits[pair].first && value <= limits[pair].second;
    }

    std::array<std::pair<double, double>, 7> limits;
};

} // namespace Kve::Svp
