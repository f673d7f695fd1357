#pragma once
// Convex coverage outline per system and transducer (record type 17).
//
// Version 2: i32 2, u32 entries, per entry i32 systemId, i32 transducerId,
//   i32 n, n x (f64 x, f64 y).
// Version 1: i32 1, i32 entries, per entry i32 systemId, i32 transducerId,
//   i32 1 (ignored), Count16 n, n x (f64 x, f64 y, f64 0 ignored).

#include "core/ISerializable.h"

#include <cstdint>
#include <map>
#include <vector>

namespace Kve::YWD2
{

struct OutlinePoint
{
    double x = 0;
    double y = 0;
    bool operator==(const OutlinePoint&) const = default;
};

using Outline = std::vector<OutlinePoint>;

class CYWDCoverageContainer : public ISerializable
{
public:
    std::map<std::int32_t, std::map<std::int32_t, Outline>> outlines;

    void Clear() { outlines.clear(); }
    bool IsEmpty() const { return outlines.empty(); }
    std::int32_t GetEntryCount() const;
    static std::int32_t CurrentVersion() { return 2; }
    bool operator==(const CYWDCoverageContainer& o) const { return outlines == o.outlines; }
    bool operator!=(const CYWDCoverageContainer& o) const { return !(*this == o); }

    void serialize_to(IArchive& archive, unsigned version) const override;
    void serialize_from(IArchive& archive) override;
};

} // namespace Kve::YWD2
