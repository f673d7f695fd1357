/*
 * Finds the candidate that needs the fewest edits to match a text, ignoring case, and returns an
 * empty string when none is close enough. The search passes its best distance on from candidate to
 * candidate, so the costly table is built only for those that could still win.
 */
#include "layout/NearestName.h"

#include <algorithm>
#include <cctype>
#include <cstddef>

namespace
{

// The cast matters because tolower is undefined for negative char values other than EOF.
char Folded(char c)
{
    return static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
}

// Optimal string alignment: a swap of two neighbours ("NEMA" for "NMEA")
// counts as one edit, as a typist makes it.
std::size_t EditDistance(std::string_view a, std::string_view b)
{
    // One extra row and column hold the distances to an empty prefix.
    const std::size_t width = b.size() + 1;
    std::vector<std::size_t> d((a.size() + 1) * width);
    const auto at = [&](std::size_t i, std::size_t j) -> std::size_t& { return d[i * width + j]; };
    for (std::size_t i = 0; i <= a.size(); ++i)
        at(i, 0) = i;
    for (std::size_t j = 0; j <= b.size(); ++j)
        at(0, j) = j;
    for (std::size_t i = 1; i <= a.size(); ++i)
        for (std::size_t j = 1; j <= b.size(); ++j)
        {
            const std::size_t cost = Folded(a[i - 1]) == Folded(b[j - 1]) ? 0 : 1;
            at(i, j) = std::min({at(i - 1, j) + 1, at(i, j - 1) + 1, at(i - 1, j - 1) + cost});
            if (i > 1 && j > 1 && Folded(a[i - 1]) == Folded(b[j - 2]) && Folded(a[i - 2]) == Folded(b[j - 1]))
                at(i, j) = std::min(at(i, j), at(i - 2, j - 2) + 1);
        }
    return at(a.size(), b.size());
}

} // namespace

std::string NearestName(std::string_view text, const std::vector<std::string>& candidates)
{
    // A third of the length, held between 1 and 3: 2 characters allow 1 edit, 6 allow 2, 12 allow
    // 3.
    const std::size_t limit = std::min<std::size_t>(3, std::max<std::size_t>(1, text.size() / 3));
    std::size_t best = limit + 1;
    const std::string* nearest = nullptr;
    for (const std::string& candidate : candidates)
    {
        // Lengths further apart than the limit cannot be within it.
        const std::size_t gap = candidate.size() > text.size() ? candidate.size() - text.size()
                                                               : text.size() - candidate.size();
        // The gap is a lower bound on the distance, so such a candidate cannot improve on the
        // best. On a tie the earlier candidate stays.
        if (gap >= best)
            continue;
        const std::size_t distance = EditDistance(text, candidate);
        if (distance < best)
        {
            best = distance;
            nearest = &candidate;
        }
    }
    return nearest ? *nearest : std::string();
}
