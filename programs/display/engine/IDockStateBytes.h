#pragma once
// A frame whose docking state travels as bytes (Qt's saveState), so that a
// settings file can keep it under "BarState" as a "bin.base64" value.

#include <cstdint>
#include <vector>

namespace Kve
{

class IDockStateBytes
{
public:
    virtual ~IDockStateBytes() = default;
    virtual std::vector<std::uint8_t> SaveDockStateBytes() = 0;
    /// False when the bytes are no docking state of this frame; the bars stay.
    virtual bool RestoreDockStateBytes(const std::vector<std::uint8_t>& bytes) = 0;
};

} // namespace Kve
