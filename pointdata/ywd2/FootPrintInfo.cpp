/*
 * Fills, stores, reloads and walks a four-level tree of ordered maps whose leaves are lists of
 * small entries. Writing and reading nest in the same order, each level giving its count before
 * its keys, so a change to one side needs the same change on the other. The iterator keeps one
 * position per level plus an index into the leaf list. It points into the container without owning
 * it, so the container must outlive it, and clearing or reloading the container calls for Reset
 * before the next step.
 */
#include "pointdata/ywd2/FootPrintInfo.h"

#include "core/IArchive.h"

namespace Kve::YWD2::FootPrintInfo
{

void Container::Add(const FootPrintInfoItem& item, std::uint8_t flag)
{
    // Missing levels are created on the way down, and equal paths append: two items at (1, 2, 3,
    // 4) give one list of two entries in the order added.
    map_[item.level1][item.level2][item.level3][item.level4].push_back({item.value, flag});
}

namespace
{

template <typename Map> std::int32_t Size(const Map& m)
{
    return static_cast<std::int32_t>(m.size());
}

// Reads a count and that many keyed children; the count only loops, every
// key and entry is read from the archive before it is stored.
template <typename Map, typename ReadChild>
void ReadLevel(IArchive& ar, Map& out, ReadChild readChild)
{
    std::int32_t n = 0;
    ar.ReadInt32(n);
    for (std::int32_t i = 0; i < n; ++i)
    {
        std::int32_t key = 0;
        ar.ReadInt32(key);
        // A repeated key reaches the same child again, so its contents are merged, not replaced.
        // At level 1 the cast undoes the widening done on write: -3 is stored as a 32-bit -3 and
        // narrowed back to int8.
        readChild(out[static_cast<typename Map::key_type>(key)]);
    }
}

} // namespace

void Container::serialize_to(IArchive& ar, unsigned) const
{
    ar.WriteUInt8(1).WriteInt32(Size(map_));
    for (const auto& [k1, l2] : map_)
    {
        ar.WriteInt32(k1).WriteInt32(Size(l2));
        for (const auto& [k2, l3] : l2)
        {
            ar.WriteInt32(k2).WriteInt32(Size(l3));
            for (const auto& [k3, l4] : l3)
            {
                ar.WriteInt32(k3).WriteInt32(Size(l4));
                for (const auto& [k4, entries] : l4)
                {
                    ar.WriteInt32(k4).WriteInt32(Size(entries));
                    for (const auto& e : entries)
                        ar.WriteUInt16(e.value).WriteUInt8(e.flag);
                }
            }
        }
    }
}

void Container::serialize_from(IArchive& ar)
{
    map_.clear();
    std::uint8_t version = 0;
    ar.ReadUInt8(version);
    if (version != 1)
        ar.ReportError(7, "YWD PIPE MARKER SOURCE INFO");
    // Filled aside and moved in after the last level is read, so a read that throws leaves the
    // container empty, not half loaded.
    Level1 read;
    ReadLevel(ar, read,
              [&](Level2& l2)
              {
                  ReadLevel(ar, l2,
                            [&](Level3& l3)
                            {
                                ReadLevel(ar, l3,
                                          [&](Level4& l4)
                                          {
                                              ReadLevel(
                                                  ar, l4,
                                                  [&](std::vector<FootPrintInfoEntry>& entries)
                                                  {
                                                      std::int32_t n = 0;
                                                      ar.ReadInt32(n);
                                                      for (std::int32_t i = 0; i < n; ++i)
                                                      {
                                                          FootPrintInfoEntry e;
                                                          ar.ReadUInt16(e.value);
                                                          ar.ReadUInt8(e.flag);
                                                          entries.push_back(e);
                                                      }
                                                  });
                                          });
                            });
              });
    map_ = std::move(read);
}

ContainerIterator::ContainerIterator(const Container& container) : container_(&container)
{
    Reset();
}

bool ContainerIterator::SettleFrom4()
{
    // Skips empty or used-up lists. entry_ restarts at 0 with each step, since an index of 2 left
    // from one list would skip two entries of the next.
    for (; i4_ != i3_->second.end(); ++i4_, entry_ = 0)
        if (entry_ < i4_->second.size())
            return true;
    return false;
}

bool ContainerIterator::SettleFrom3()
{
    for (; i3_ != i2_->second.end(); ++i3_)
    {
        if (SettleFrom4())
            return true;
        // The lower positions are set before the loop moves i3_, and only if a next node exists,
        // because an end iterator must not be dereferenced.
        if (std::next(i3_) != i2_->second.end())
        {
            i4_ = std::next(i3_)->second.begin();
            entry_ = 0;
        }
    }
    return false;
}

bool ContainerIterator::SettleFrom2()
{
    for (; i2_ != i1_->second.end(); ++i2_)
    {
        if (i3_ != i2_->second.end() && SettleFrom3())
            return true;
        if (auto n = std::next(i2_); n != i1_->second.end())
        {
            i3_ = n->second.begin();
            if (i3_ != n->second.end())
                i4_ = i3_->second.begin();
            entry_ = 0;
        }
    }
    return false;
}

bool ContainerIterator::SettleFrom1()
{
    const Level1& m = container_->Map();
    for (; i1_ != m.end(); ++i1_)
    {
        // After Next the lower positions still stand inside this branch, so the search resumes
        // there instead of going back to its first child.
        if (i2_ != i1_->second.end() && SettleFrom2())
            return true;
        if (auto n = std::next(i1_); n != m.end())
        {
            i2_ = n->second.begin();
            if (i2_ != n->second.end())
            {
                i3_ = i2_->second.begin();
                if (i3_ != i2_->second.end())
                    i4_ = i3_->second.begin();
            }
            entry_ = 0;
        }
    }
    return false;
}

bool ContainerIterator::Reset()
{
    const Level1& m = container_->Map();
    // Set first so that the early return for an empty map leaves a finished iterator.
    atEnd_ = true;
    entry_ = 0;
    i1_ = m.begin();
    if (i1_ == m.end())
        return false;
    i2_ = i1_->second.begin();
    if (i2_ != i1_->second.end())
    {
        i3_ = i2_->second.begin();
        if (i3_ != i2_->second.end())
            i4_ = i3_->second.begin();
    }
    atEnd_ = !SettleFrom1();
    return !atEnd_;
}

bool ContainerIterator::Next(FootPrintInfoItem& out, std::uint8_t& flag)
{
    if (atEnd_ || !IsValid())
        return false;
    const FootPrintInfoEntry& e = i4_->second[entry_];
    out = {i1_->first, i2_->first, i3_->first, i4_->first, e.value};
    flag = e.flag;
    ++entry_;
    // Settles on the following entry at once, so atEnd_ turns true while the last entry is handed
    // out: with one entry, the first call returns true and the second false.
    atEnd_ = !SettleFrom1();
    return true;
}

bool ContainerIterator::IsValid() const
{
    const Level1& m = container_->Map();
    // Tested from the outermost level inward, as each test guards the dereference in the next.
    return !atEnd_ && i1_ != m.end() && i2_ != i1_->second.end() && i3_ != i2_->second.end() &&
           i4_ != i3_->second.end() && entry_ < i4_->second.size();
}

} // namespace Kve::YWD2::FootPrintInfo
