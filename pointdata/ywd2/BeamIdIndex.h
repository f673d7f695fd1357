#pragma once
// Position of each beam id in a ping's beam list. Beams arrive in id order
// almost always, so a sorted vector is built in one pass and looked up by
// binary search, without one allocation per beam.

#include "pointdata/ywd2/Beam.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace Kve::YWD2
{

class BeamIdIndex
{
public:
    using Entry = std::pair<std::uint16_t, std::uint16_t>;

    void clear() { entries_.clear(); }
    std::size_t size() const { return entries_.size(); }

    // Filled in one walk over the beams, by a reader that walks them anyway:
    // Put each beam's id in beam order, then Finish. The last position of
    // each id wins.
    class Builder
    {
    public:
        Builder(BeamIdIndex& index, std::size_t n) : index_(index)
        {
            index.entries_.resize(n);
            out_ = index.entries_.data();
        }

        void Put(std::size_t position, std::uint16_t id)
        {
            ascending_ &= previous_ < id;
            previous_ = id;
            out_[position] = {id, static_cast<std::uint16_t>(position)};
        }

#if defined(__SSE2__)
        // Put four beams at a time, 0-3, then 4-7 and so on, their ids in
        // the low halves of the lanes (the high halves 0). The state of it is
        // the caller's, a local that the stores of a decode cannot reach
        // (they would make the compiler load and store it for every four);
        // EndFours takes it back before any Put or Finish.
        struct Fours
        {
            Entry* out;
            // The lanes still ascending, the last four ids (before the first
            // four: -1 in the last lane), the next four positions in the
            // high halves.
            __m128i order = _mm_set1_epi32(-1);
            __m128i last = _mm_setr_epi32(0, 0, 0, -1);
            __m128i at = _mm_setr_epi32(0, 1 << 16, 2 << 16, 3 << 16);
            std::size_t count = 0;

            void Put(__m128i ids)
            {
                static_assert(sizeof(Entry) == 4 && offsetof(Entry, first) == 0);
                const __m128i before = _mm_or_si128(_mm_slli_si128(ids, 4), _mm_srli_si128(last, 12));
                order = _mm_and_si128(order, _mm_cmpgt_epi32(ids, before));
                last = ids;
                _mm_storeu_si128(reinterpret_cast<__m128i*>(out + count), _mm_or_si128(ids, at));
                at = _mm_add_epi32(at, _mm_set1_epi32(4 << 16));
                count += 4;
            }
        };

        Fours BeginFours() const { return Fours{out_}; }

        void EndFours(const Fours& fours)
        {
            ascending_ &= _mm_movemask_epi8(fours.order) == 0xFFFF;
            if (fours.count != 0)
                previous_ = _mm_extract_epi16(fours.last, 6);
        }
#endif

        void Finish() { index_.Finish(ascending_); }

    private:
        BeamIdIndex& index_;
        Entry* out_ = nullptr;
        bool ascending_ = true;
        std::int32_t previous_ = -1;
    };

    void Assign(const std::vector<Beam>& beams)
    {
        Builder builder(*this, beams.size());
        for (std::size_t i = 0; i < beams.size(); ++i)
            builder.Put(i, beams[i].beamId);
        builder.Finish();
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
    // Sorts and drops repeated ids unless they came strictly ascending.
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

    std::vector<std::pair<std::uint16_t, std::uint16_t>>::iterator LowerBound(std::uint16_t id)
    {
        return std::lower_bound(entries_.begin(), entries_.end(), id,
                                [](const auto& e, std::uint16_t v) { return e.first < v; });
    }

    std::vector<std::pair<std::uint16_t, std::uint16_t>> entries_;
};

} // namespace Kve::YWD2
