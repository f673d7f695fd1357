/*
 * Writes and reads a pipe result through an archive, compares two results, and picks doubles out
 * of its raw blocks. A result delegates to its members' own serialize methods in one fixed order,
 * and serialize_from must follow the order of serialize_to because the stream holds no field
 * names. Construction fills the computation block with defaults, and Reset gets the same ones by
 * assigning a new object.
 */
#include "session/PipeHandlingResults.h"

#include "session/ArchiveErrors.h"

#include <cstring>

namespace Kve::Pipe
{
namespace
{
// Copies the value in the machine's own byte order, and memcpy makes any offset usable whatever
// the alignment. Nothing checks the range, so offset + sizeof(T) must stay within N.
template <class T, std::size_t N>
void Put(std::array<std::uint8_t, N>& block, std::size_t offset, T value)
{
    std::memcpy(block.data() + offset, &value, sizeof(T));
}

// Defaults of the computation block: four (0, -1) int32 pairs, the working
// values of the pipe computation, and the option word 6 at offset 312.
std::array<std::uint8_t, 320> DefaultComputationBlock()
{
    // Zero-filled first, so the bytes not set below, including the first int32 of each pair, stay
    // 0.
    std::array<std::uint8_t, 320> block{};
    // The -1 values land at offsets 4, 12, 20 and 28; for pair 3 that is 3 * 8 + 4.
    for (std::size_t pair = 0; pair < 4; ++pair)
        Put<std::int32_t>(block, pair * 8 + 4, -1);
    const std::pair<std::size_t, double> values[] = {{40, 33.7},  {48, 18.5},  {56, 12.343}, {64, 8.0},
                                                     {72, 3.0},   {80, 15.0},  {168, 87.6},  {176, 100.0},
                                                     {184, 7.0},  {192, 120.0}};
    for (const auto& [offset, value] : values)
        Put(block, offset, value);
    Put<std::int32_t>(block, 312, 6);
    return block;
}
} // namespace

void PipePosition::serialize_to(Kve::IArchive& archive, unsigned) const
{
    unsigned char raw[136];
    position.WriteRaw(raw);
    std::memcpy(raw + 120, &dx, 8);
    std::memcpy(raw + 128, &kp, 8);
    archive.WriteUInt8(1).WriteBytes(raw, sizeof raw);
}

void PipePosition::serialize_from(Kve::IArchive& archive)
{
    ReadTaggedVersionOne(archive, "PipePosition");
    unsigned char raw[136];
    archive.ReadBytes(raw, sizeof raw);
    position.ReadRaw(raw);
    std::memcpy(&dx, raw + 120, 8);
    std::memcpy(&kp, raw + 128, 8);
}

PipeHandlingResults::PipeHandlingResults() : computationBlock(DefaultComputationBlock()) {}

void PipeHandlingResults::serialize_to(Kve::IArchive& archive, unsigned) const
{
    archive.WriteUInt8(5).WriteUInt32(integer1);
    time.serialize_to(archive, 0);
    for (const auto* p : {&touchdown, &flopForward, &position3, &position4})
        p->serialize_to(archive, 0);
    archive.WriteString(text).WriteDouble(real1).WriteDouble(real2).WriteDouble(real3).WriteDouble(real4);
    catenary.serialize_to(archive, 0);
    archive.WriteBytes(block1.data(), block1.size());
    for (const auto* p : {&position5, &position6, &position7})
        p->serialize_to(archive, 0);
    archive.WriteBytes(computationBlock.data(), computationBlock.size());
    archive.WriteBytes(tensionBlock.data(), tensionBlock.size());
}

void PipeHandlingResults::serialize_from(Kve::IArchive& archive)
{
    std::uint8_t version = 0;
    archive.ReadUInt8(version);
    // Tags 1 to 5 share the layout up to the catenary, so one reading path serves them all.
    if (version < 1 || version > 5)
        ReportUnsupportedTag(archive, "PipeHandlingResults");
    archive.ReadUInt32(integer1);
    time.serialize_from(archive);
    for (auto* p : {&touchdown, &flopForward, &position3, &position4})
        p->serialize_from(archive);
    archive.ReadString(text);
    for (double* r : {&real1, &real2, &real3, &real4})
        archive.ReadDouble(*r);
    catenary.serialize_from(archive);
    // A new object keeps its constructor defaults in the members below; a reused one keeps its
    // earlier contents unless Reset is called first.
    if (version < 5)
        return;
    archive.ReadBytes(block1.data(), block1.size());
    for (auto* p : {&position5, &position6, &position7})
        p->serialize_from(archive);
    archive.ReadBytes(computationBlock.data(), computationBlock.size());
    archive.ReadBytes(tensionBlock.data(), tensionBlock.size());
}

// The real members compare as numbers, so a NaN in one makes a result unequal even to itself. The
// raw blocks compare byte by byte, so there 0.0 and -0.0 differ.
bool PipeHandlingResults::operator==(const PipeHandlingResults& o) const
{
    return integer1 == o.integer1 && time == o.time && touchdown == o.touchdown && flopForward == o.flopForward &&
           position3 == o.position3 && position4 == o.position4 && text == o.text && real1 == o.real1 &&
           real2 == o.real2 && real3 == o.real3 && real4 == o.real4 && catenary == o.catenary &&
           block1 == o.block1 && position5 == o.position5 && position6 == o.position6 &&
           position7 == o.position7 && computationBlock == o.computationBlock && tensionBlock == o.tensionBlock;
}

double PipeHandlingResults::BlockDouble(const std::array<std::uint8_t, 320>& block, std::size_t offset)
{
    double value = 0.0;
    // Subtracting from the block size keeps a huge offset from wrapping round, as offset + 8
    // could. The last offset accepted is 320 - 8 = 312.
    if (offset <= block.size() - sizeof value)
        std::memcpy(&value, block.data() + offset, sizeof value);
    return value;
}

double PipeHandlingResults::TensionAt(std::size_t offset) const
{
    double value = 0.0;
    // Same bound for the 136-byte block: 128 is the last offset that yields stored bytes.
    if (offset <= tensionBlock.size() - sizeof value)
        std::memcpy(&value, tensionBlock.data() + offset, sizeof value);
    return value;
}

} // namespace Kve::Pipe
