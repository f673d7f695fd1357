#include "core/CountedStrings.h"

#include <algorithm>
#include <vector>

namespace Kve
{

void WriteCount(IArchive& archive, std::uint32_t count)
{
    if (count < 0xFF) {
        archive.WriteUInt8(static_cast<std::uint8_t>(count));
        return;
    }
    archive.WriteUInt8(0xFF);
    if (count < 0xFFFE) {
        archive.WriteUInt16(static_cast<std::uint16_t>(count));
        return;
    }
    archive.WriteUInt16(0xFFFF);
    archive.WriteUInt32(count);
}

std::uint32_t ReadCount(IArchive& archive)
{
    std::uint8_t byte = 0;
    archive.ReadUInt8(byte);
    // After the escape byte the count continues in the 16-bit form.
    return byte < 0xFF ? byte : ReadCount16(archive);
}

void WriteCount16(IArchive& archive, std::uint32_t count)
{
    if (count < 0xFFFF) {
        archive.WriteUInt16(static_cast<std::uint16_t>(count));
        return;
    }
    archive.WriteUInt16(0xFFFF);
    archive.WriteUInt32(count);
}

std::uint32_t ReadCount16(IArchive& archive)
{
    std::uint16_t word = 0;
    archive.ReadUInt16(word);
    if (word < 0xFFFF)
        return word;
    std::uint32_t full = 0;
    archive.ReadUInt32(full);
    return full;
}

void WriteCountedString(IArchive& archive, const std::string& text)
{
    WriteCount(archive, static_cast<std::uint32_t>(text.size()));
    archive.WriteBytes(text.data(), text.size());
}

void ReadCountedString(IArchive& archive, std::string& text)
{
    text.clear();
    const std::uint32_t count = ReadCount(archive);
    if (count == 0)
        return;
    // Read in slices so that a damaged count cannot make us allocate far
    // more than the stream holds: the archive throws at its end first.
    constexpr std::uint32_t slice = 64 * 1024;
    std::vector<char> buffer;
    bool terminated = false;
    for (std::uint32_t done = 0; done < count;) {
        const std::uint32_t n = std::min(slice, count - done);
        buffer.resize(n);
        archive.ReadBytes(buffer.data(), n);
        done += n;
        if (terminated)
            continue;
        const auto zero = std::find(buffer.begin(), buffer.end(), '\0');
        text.append(buffer.begin(), zero);
        terminated = zero != buffer.end();
    }
}

void WritePaddedString(IArchive& archive, const std::string& text, std::uint32_t fieldSize)
{
    if (fieldSize == 0)
        return;
    WriteCount(archive, fieldSize);
    const std::size_t used = std::min<std::size_t>(text.size(), fieldSize);
    archive.WriteBytes(text.data(), used);
    const std::vector<char> zeros(fieldSize - used, '\0');
    archive.WriteBytes(zeros.data(), zeros.size());
}

} // namespace Kve
