#pragma once
// Footprint information of a ping: a four-level ordered index of small
// entries, kept, compared, copied and stored with the ping.
//
// Stored form, version 1: u8 version; i32 count of level-1 keys; per key in
// order: i32 key (the int8 sign-extended), i32 count of its level-2 keys,
// and so on down to level 4, whose keys carry i32 n and n entries of
// u16 value, u8 flag. An empty container is 01 00 00 00 00.

#include "core/ISerializable.h"

#include <cstdint>
#include <map>
#include <vector>

namespace Kve::YWD2::FootPrintInfo
{

struct FootPrintInfoEntry
{
    std::uint16_t value = 0;
    std::uint8_t flag = 0;
    bool operator==(const FootPrintInfoEntry&) const = default;
};

struct FootPrintInfoItem
{
    std::int8_t level1 = 0;
    std::int32_t level2 = 0;
    std::int32_t level3 = 0;
    std::int32_t level4 = 0;
    std::uint16_t value = 0;
};

using Level4 = std::map<std::int32_t, std::vector<FootPrintInfoEntry>>;
using Level3 = std::map<std::int32_t, Level4>;
using Level2 = std::map<std::int32_t, Level3>;
using Level1 = std::map<std::int8_t, Level2>;

class Container : public ISerializable
{
public:
    void Add(const FootPrintInfoItem& item, std::uint8_t flag);
    void Clear() { map_.clear(); }
    bool IsEmpty() const { return map_.empty(); }
    const Level1& Map() const { return map_; }

    bool operator==(const Container& o) const { return map_ == o.map_; }
    bool operator!=(const Container& o) const { return !(*this == o); }

    void serialize_to(IArchive& archive, unsigned version) const override;
    // Keeps what it reads, so that rewriting a ping keeps its information.
    void serialize_from(IArchive& archive) override;

private:
    Level1 map_;
};

class ContainerIterator
{
public:
    explicit ContainerIterator(const Container& container);
    virtual ~ContainerIterator() = default;

    bool Reset();
    bool Next(FootPrintInfoItem& out, std::uint8_t& flag);
    bool IsValid() const;

private:
    bool SettleFrom1();
    bool SettleFrom2();
    bool SettleFrom3();
    bool SettleFrom4();

    bool atEnd_ = true;
    const Container* container_;
    Level1::const_iterator i1_;
    Level2::const_iterator i2_;
    Level3::const_iterator i3_;
    Level4::const_iterator i4_;
    std::size_t entry_ = 0;
};

} // namespace Kve::YWD2::FootPrintInfo
