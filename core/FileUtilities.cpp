/*
 * Wraps C streams and file calls with byte swapping, 64-bit positions, temporary names and
 * whole-file reading. The two swapped stream functions share SwapBytes, and both temporary-name
 * functions take their folder from FirstTempVariable. Failures come back as counts, null, empty
 * text or a result code.
 */
#include "core/FileUtilities.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <cstdlib>
#include <cstring>
#include <vector>

#include <strings.h>
#include <unistd.h>

namespace Kve
{
namespace
{

constexpr const char* kTempVariables[] = {"JYXTMP", "TEMP", "TMPDIR", "TMP"};

const char* FirstTempVariable()
{
    for (const char* name : kTempVariables)
        if (const char* value = std::getenv(name))
            return value;
    return nullptr;
}

} // namespace

void SwapBytes(void* address, std::size_t itemSize, std::size_t count)
{
    if (itemSize < 2)
        return;
    auto* bytes = static_cast<unsigned char*>(address);
    // Each item is reversed on its own, so the items keep their order: 01 02 03 04 becomes 04 03
    // 02 01.
    for (std::size_t i = 0; i < count; ++i)
        std::reverse(bytes + i * itemSize, bytes + (i + 1) * itemSize);
}

std::size_t fread_swapped(void* buffer, std::size_t itemSize, std::size_t count, std::FILE* stream,
                          int byteOrder)
{
    // Tested before reading, so an unknown code leaves the stream position alone.
    if (byteOrder != ByteOrderSwapped && byteOrder != ByteOrderNative)
        return 0;
    const std::size_t read = std::fread(buffer, itemSize, count, stream);
    // Only complete items are swapped; bytes of a broken last item stay as read.
    if (byteOrder == ByteOrderSwapped)
        SwapBytes(buffer, itemSize, read);
    return read;
}

std::size_t fwrite_swapped(const void* data, std::size_t itemSize, std::size_t count, std::FILE* stream,
                           int byteOrder)
{
    if (byteOrder == ByteOrderNative)
        return std::fwrite(data, itemSize, count, stream);
    if (byteOrder != ByteOrderSwapped)
        return 0;
    const auto* bytes = static_cast<const unsigned char*>(data);
    std::vector<unsigned char> copy(bytes, bytes + itemSize * count);
    SwapBytes(copy.data(), itemSize, count);
    return std::fwrite(copy.data(), itemSize, count, stream);
}

int fseek64(std::FILE* stream, std::int64_t offset, int origin)
{
    return fseeko(stream, static_cast<off_t>(offset), origin);
}

std::int64_t ftell64(std::FILE* stream) { return static_cast<std::int64_t>(ftello(stream)); }

std::FILE* wfopen(const std::filesystem::path& fileName, const char* mode)
{
    return std::fopen(fileName.c_str(), mode);
}

std::unique_ptr<char[]> TempVariableName()
{
    const char* value = FirstTempVariable();
    if (!value)
        return nullptr;
    const std::size_t length = std::strlen(value);
    auto copy = std::make_unique<char[]>(length + 1);
    // The extra byte copies the terminator.
    std::memcpy(copy.get(), value, length + 1);
    return copy;
}

std::string MakeTempFileName(const std::string& prefix)
{
    const char* value = FirstTempVariable();
    std::filesystem::path folder;
    if (value && *value)
    {
        folder = value;
    }
    else
    {
        std::error_code ignored;
        folder = std::filesystem::temp_directory_path(ignored);
        if (folder.empty())
            folder = "/tmp";
    }
    // mkstemp needs the six X at the end and overwrites them in place, so `name` holds the final
    // name afterwards.
    std::string name = (folder / (prefix + "XXXXXX")).string();
    const int fd = mkstemp(name.data());
    if (fd < 0)
        return {};
    // Only the descriptor is closed; the empty file stays, and the caller has to delete it.
    close(fd);
    return name;
}

int stricmp_null(const char* a, const char* b)
{
    // Two null pointers also give -1, so they do not compare as equal.
    if (!a)
        return -1;
    if (!b)
        return 1;
    return strcasecmp(a, b);
}

WholeFileRead ReadWholeFile(const std::filesystem::path& path, std::string& bytes)
{
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec))
        return WholeFileRead::CannotOpen;
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return WholeFileRead::CannotOpen;
    bytes.assign(std::istreambuf_iterator<char>(in), {});
    // Reaching the end does not set bad(). After a failure `bytes` may hold the part read so far;
    // when the file cannot be opened it is unchanged.
    return in.bad() ? WholeFileRead::Failed : WholeFileRead::Read;
}

} // namespace Kve
