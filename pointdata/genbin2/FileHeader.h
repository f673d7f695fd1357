#pragma once
// In-memory copy of a record file's header.
//
// Layout 2 (256 bytes, the one written):
// | offset | type     | field                                              |
// |--------|----------|----------------------------------------------------|
// | 0      | int32    | marker, 1                                          |
// | 4      | int32    | format version                                     |
// | 8      | char[20] | format name, NUL-padded, at most 19 characters     |
// | 28     | int32    | layout version, 2                                  |
// | 32     | uint32   | offset of the stream index record (0 = none yet)   |
// | 36     | byte[220]| user data, carried over unchanged                  |
//
// Layout 1 (254 bytes, read only):
// | 0      | char[20] | format name (no NUL needed)                        |
// | 20     | int32    | format version                                     |
// | 24     | int32    | layout version, 1                                  |
// | 28     | uint64   | offset of the stream index record (< 512)          |
// | 36     | byte[218]| user data                                          |

#include <cstdint>
#include <string>
#include <vector>

namespace Kve::GenBin2
{

struct FileHeader
{
    std::int32_t formatVersion = 0;
    std::string formatName;
    std::int32_t layoutVersion = 0;
    std::uint32_t indexOffset = 0;
    std::vector<char> userData;

    static constexpr std::uint32_t kLayout2Size = 256;
    static constexpr std::uint32_t kLayout1Size = 254;

    bool IsEmpty() const { return layoutVersion == 0 || formatVersion == 0 || formatName.empty(); }
};

} // namespace Kve::GenBin2
