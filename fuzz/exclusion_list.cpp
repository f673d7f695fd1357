// The transformation exclusion list the maintenance run writes and the
// catalogue reads: the input read as a list file; the codes it gives must
// be those of its lines that are neither blank nor comments.

#include "fuzz/FuzzInput.h"
#include "geodesy/wkt/exclusion_list.h"

#include <set>
#include <stdexcept>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const KveFuzz::MemoryFile file(data, size);
    std::set<std::int32_t> codes{-1};
    if (!Kve::geo2::wkt::read_exclusion_list_file(file.Path(), codes))
        throw std::logic_error("an existing list is not read");
    std::size_t lines = 0;
    for (std::size_t at = 0; at < size;)
    {
        std::size_t end = at;
        while (end < size && data[end] != '\n')
            ++end;
        const std::size_t length = end - at - (end > at && data[end - 1] == '\r' ? 1 : 0);
        lines += length > 0 && data[at] != '#';
        at = end + 1;
    }
    if (codes.size() > lines)
        throw std::logic_error("more codes than lines");
    return 0;
}
