#pragma once
// Position of each beam id in a ping's beam list. Beams arrive in id order
// almost always, so a sorted vector is built in one pass and looked up by
// binary search, without one allocation per beam.

#include "pointdata/ywd2/Beam.h"

#include <algorithm>
#include <cstdint>
#include <utility>
#include <vector>

namespace Kve::YWD2
{

class BeamIdIndex
{
public:
    using Entry = std::pair<std::uint16_t, std::uint16_t>;

    void clear() { entries_.clear(); }
    std::size_t size() const { return entries_.size(); }

    // The last position of each id wins.
    void Assign(const std::vector<Beam>& beams)
    {
        Entry* out = Fill(beams.size());
        bool ascending = true;
        std::int32_t previous = -1;
        for (std::size_t i = 0; i < beams.size(); ++i)
        {
            const std::uint16_t id = beams[i].beamId;
            ascending &= previous < id;
            previous = id;
            out[i] = {id, static_cast<std::uint16_t>(i)};
        }
        Finish(ascending);
    }

    // For a reader that walks the beams anyway: room for one {id, position}
    // entry per beam, stored by the caller in beam order, then Finish with
    // whether the ids came strictly ascending.
    Entry* Fill(std::size_t n)
    {
        entries_.resize(n);
        return entries_.data();
    }

    void Finish(bool ascending)
    {
        if (ascending)
            return;
        std::stable_sort(entries_.begin(), entries_.end(),
                         [](const auto& a, const auto& b) { return a.first < b.first; });
        std::vector<Entry> unique;
        unique.reserve(entries_.size());
        for (const auto& e : entries_)
        {
            if (!unique.empty() && unique.back().first == e.first)
                unique.back() = e;
            else
                unique.push_back(e);
        }
        entries_ = std::move(unique);
    }

    void Set(std::uint16_t id, std::uint16_t position)
    {
        auto it = LowerBound(id);
        if (it != entries_.end() && it->first == id)
            it->second = position;
        else
            entries_.insert(it, {id, position});
    }

    // -1 when the id is not indexed.
    std::int32_t Find(std::uint16_t id) const
    {
        auto it = std::lower_bound(entries_.begin(), entries_.end(), id,
                                   [](const auto& e, std::uint16_t v) { return e.first < v; });
        return it != entries_.end() && it->first == id ? it->second : -1;
    }

    bool operator==(const BeamIdIndex&) const = default;

private:
    std::vector<std::pair<std::uint16_t, std::uint16_t>>::iterator LowerBound(std::uint16_t id)
    {
        return std::lower_bound(entries_.begin(), entries_.end(), id,
                                [](const auto& e, std::uint16_t v) { return e.first < v; });
    }

    std::vector<std::pair<std::uint16_t, std::uint16_t>> entries_;
};

} // namespace Kve::YWD2
