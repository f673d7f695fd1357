#include "pointdata/ywd2/AttributeContainer.h"

#include "core/IArchive.h"

namespace Kve::YWD2
{

void AttributeContainer::serialize_to(IArchive& ar, unsigned) const
{
    ar.WriteUInt32(pingId).WriteUInt32(static_cast<std::uint32_t>(Count()));
    const std::size_t bytes = Count() * ValueSize();
    if (bytes)
        ar.WriteBytes(values.data(), bytes);
}

void AttributeContainer::ReadValues(IArchive& ar, std::uint16_t version)
{
    if (version != 1)
        ar.ReportError(7, "YWD Attribute Container");
    std::uint32_t count = 0;
    ar.ReadUInt32(pingId);
    ar.ReadUInt32(count);
    // Read in slices so that a false count cannot allocate more than the
    // record holds: the archive throws as soon as the bytes run out.
    const std::uint64_t total = std::uint64_t{count} * ValueSize();
    std::vector<unsigned char> read;
    constexpr std::uint64_t kSlice = 1 << 16;
    for (std::uint64_t done = 0; done < total;)
    {
        const std::uint64_t k = std::min(kSlice, total - done);
        read.resize(static_cast<std::size_t>(done + k));
        ar.ReadBytes(read.data() + done, static_cast<std::size_t>(k));
        done += k;
    }
    values = std::move(read);
}

} // namespace Kve::YWD2
