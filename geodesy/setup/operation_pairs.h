#pragma once
// The ends of the dataset's coordinate operations, read in one pass when
// the dataset opens. A pair set-up asks which transformations join two
// systems and which longitude rotation turns one into the other; the table
// has no index on its ends, so each such question asked of SQLite reads
// every operation. Asked here, it costs a binary search, with the answer
// the query gives.

#include <cstdint>
#include <vector>

namespace Kve::geo2
{

class operation_pairs
{
public:
    /// One operation as the table holds it. An end the table leaves empty
    /// (NULL) is null_end: no system's code matches it.
    struct operation
    {
        std::int64_t code = 0;
        std::int64_t source = 0;
        std::int64_t target = 0;
        std::int64_t method = 0;
        /// The deprecated flag is 0 (not NULL, not another value).
        bool current = false;
        /// Of the type "transformation" (not a conversion or a concatenation).
        bool transformation = false;
    };
    static constexpr std::int64_t null_end = INT64_MIN;

    void clear() { m_by_ends.clear(); }
    /// Takes the operation; an operation with an empty end is left out.
    void add(const operation& op);
    /// Orders what was added; call once all operations are in.
    void finish();

    /// The transformations not deprecated from a to b or from b to a, in
    /// ascending code (the table's own order).
    std::vector<std::int64_t> transformations_between(std::int64_t a, std::int64_t b) const;
    /// The lowest-coded operation not deprecated of the method from source
    /// to target; 0 when there is none.
    std::int64_t first_of_method(std::int64_t source, std::int64_t target, std::int64_t method) const;

private:
    /// The operations of the unordered pair {a, b}, in ascending code.
    std::pair<std::vector<operation>::const_iterator, std::vector<operation>::const_iterator>
    of_pair(std::int64_t a, std::int64_t b) const;

    std::vector<operation> m_by_ends;
};

} // namespace Kve::geo2
