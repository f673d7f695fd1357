#pragma once
// Geodetic parameters of a point-data file.
//
// Version 2 (written; 107 bytes by default): i32 version, counted wkt,
// counted reserved (empty), f64 reserved x 2, f64 convToMeters, counted
// unitName, i32 reserved, u16 n, n x f64 parameters. Version 1 lacks
// convToMeters and unitName.

#include "core/ISerializable.h"

#include <cstdint>
#include <string>
#include <vector>

namespace Kve::YWD2
{

class CGeodetic : public ISerializable
{
public:
    std::int32_t version = 2;
    std::string wkt;
    double convToMeters = 1.0;
    std::string unitName = "Meters";
    std::vector<double> parameters = std::vector<double>(8, 0.0);

    void Reset();
    void serialize_to(IArchive& archive, unsigned version) const override;
    void serialize_from(IArchive& archive) override;
    bool operator==(const CGeodetic& o) const
    {
        return version == o.version && wkt == o.wkt && convToMeters == o.convToMeters &&
               unitName == o.unitName && parameters == o.parameters;
    }
    bool operator!=(const CGeodetic& o) const { return !(*this == o); }
};

} // namespace Kve::YWD2
