#include "dredging/CDredgingSetup.h"

#include "core/ISettingsProvider.h"
#include "core/LittleEndian.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace Kve::Dredging {

namespace {

constexpr std::size_t kTextField = 260;

// Sequential access to a record whose size was checked before.
class RecordReader
{
public:
    explicit RecordReader(const std::uint8_t* data) : m_data(data) {}
    template <class T> T Get()
    {
        const T v = GetLE<T>(m_data, m_pos);
        m_pos += sizeof(T);
        return v;
    }
    std::string Text()
    {
        const char* field = reinterpret_cast<const char*>(m_data + m_pos);
        m_pos += kTextField;
        return std::string(field, strnlen(field, kTextField));
    }

private:
    const std::uint8_t* m_data;
    std::size_t m_pos = 0;
};

class RecordWriter
{
public:
    explicit RecordWriter(std::uint8_t* data) : m_data(data) {}
    template <class T> void Put(T v)
    {
        PutLE<T>(m_data, m_pos, v);
        m_pos += sizeof(T);
    }
    void Text(const std::string& text)
    {
        std::memset(m_data + m_pos, 0, kTextField);
        std::memcpy(m_data + m_pos, text.data(), std::min(text.size(), kTextField - 1));
        m_pos += kTextField;
    }

private:
    std::uint8_t* m_data;
    std::size_t m_pos = 0;
};

void ReadTable(RecordReader& r, std::vector<double>& table)
{
    table.clear();
    for (int i = 0; i < 10; ++i)
        table.push_back(r.Get<double>());
}

// Layouts 1 to 3 carry a single provider without enabled state.
void ReadShortProvider(RecordReader& r, CDredgingEMHoistSettings& hoist)
{
    const auto storedId = r.Get<std::int32_t>();
    auto& first = hoist.GetProvider(1);
    first.id = storedId;
    first.name = r.Text();
    first.integer1 = r.Get<std::int32_t>();
    first.real1 = r.Get<double>();
    first.pair[1] = r.Get<double>();
    first.integer2 = r.Get<std::int32_t>();
    first.enabled = storedId == 1 ? 1 : 0;
    first.id = 1;
    hoist.GetProvider(2).enabled = 0;
}

void ReadFullProvider(RecordReader& r, CDredgingEMHoistProviderSettings& p)
{
    p.id = r.Get<std::int32_t>();
    p.name = r.Text();
    p.integer1 = r.Get<std::int32_t>();
    p.real1 = r.Get<double>();
    p.pair = {r.Get<double>(), r.Get<double>()};
    p.integer2 = r.Get<std::int32_t>();
    p.enabled = r.Get<std::int32_t>();
    p.integer3 = r.Get<std::int32_t>();
}

void WriteFullProvider(RecordWriter& w, const CDredgingEMHoistProviderSettings& p)
{
    w.Put(p.id);
    w.Text(p.name);
    w.Put(p.integer1);
    w.Put(p.real1);
    w.Put(p.pair.at(0));
    w.Put(p.pair.at(1));
    w.Put(p.integer2);
    w.Put(p.enabled);
    w.Put(p.integer3);
}

void ReadProduction(RecordReader& r, CDredgingProductionSettings& p)
{
    p.integer1 = r.Get<std::int32_t>();
    p.integer2 = r.Get<std::int32_t>();
    p.integer3 = r.Get<std::int32_t>();
    p.real1 = r.Get<double>();
    p.choice = r.Get<std::int32_t>();
    p.integer4 = r.Get<std::int32_t>();
    p.real2 = r.Get<double>();
    p.integer5 = r.Get<std::int32_t>();
    p.real3 = r.Get<double>();
    ReadTable(r, p.table);
}

// Version 1 interleaves three dumping values with the production values.
void ReadProductionVersion1(RecordReader& r, CDredgingProductionSettings& p, CDredgingDumping& d)
{
    p.integer1 = r.Get<std::int32_t>();
    d.material.real4 = r.Get<double>();
    p.integer2 = r.Get<std::int32_t>();
    p.real1 = r.Get<double>();
    p.integer3 = r.Get<std::int32_t>();
    d.material.real5 = r.Get<double>();
    p.choice = r.Get<std::int32_t>() == 0 ? 2 : 0;
    p.integer4 = r.Get<std::int32_t>();
    p.real2 = r.Get<double>();
    d.real2 = r.Get<double>();
    p.integer5 = r.Get<std::int32_t>();
    p.real3 = r.Get<double>();
    ReadTable(r, p.table);
}

void ReadDumping(RecordReader& r, CDredgingDumping& d)
{
    d.material.integer1 = r.Get<std::int32_t>();
    d.material.name = r.Text();
    d.material.real1 = r.Get<double>();
    d.material.real2 = r.Get<double>();
    d.material.real3 = r.Get<double>();
    d.material.real4 = r.Get<double>();
    d.material.real5 = r.Get<double>();
    d.integer1 = r.Get<std::int32_t>();
    d.real1 = r.Get<double>();
    d.real2 = r.Get<double>();
    d.integer2 = r.Get<std::int32_t>();
    d.integer3 = r.Get<std::int32_t>();
    d.integer5 = r.Get<std::int32_t>();
    d.integer4 = r.Get<std::int32_t>();
    d.real3 = r.Get<double>();
    d.real4 = r.Get<double>();
    d.flags.clear();
    for (int i = 0; i < 10; ++i)
        d.flags.push_back(r.Get<std::int32_t>());
}

} // namespace

bool CDredgingSetup::operator==(const CDredgingSetup& o) const
{
    return design == o.design && production == o.production && emHoist == o.emHoist &&
           dumping == o.dumping && various == o.various;
}

void CDredgingSetup::Reset()
{
    design.Reset();
    production.Reset();
    emHoist.Reset();
    dumping.Reset();
    various.Reset();
}

std::size_t CDredgingSetup::RecordSize(std::int32_t version)
{
    switch (version) {
    case 1: return 748;
    case 2: return 1120;
    case 3: return 1380;
    case 4: return kEncodedSize;
    default: return 0;
    }
}

bool CDredgingSetup::Decode(const std::uint8_t* data, std::size_t size)
{
    Reset();
    if (data == nullptr || size < sizeof(std::int32_t))
        return false;
    RecordReader r(data);
    const auto version = r.Get<std::int32_t>();
    const std::size_t needed = RecordSize(version);
    if (needed == 0 || size < needed)
        return false;

    design.type = r.Get<std::int32_t>();
    design.fileName = r.Text();
    design.layerIndex = r.Get<std::int32_t>();
    if (version >= 3)
        design.layerName = r.Text();
    design.manualDepth = r.Get<double>();
    design.toleranceAbove = r.Get<double>();
    design.toleranceBelow = r.Get<double>();
    design.manualDepthIsMinimum = r.Get<std::int32_t>();

    if (version == 1)
        ReadProductionVersion1(r, production, dumping);
    else
        ReadProduction(r, production);

    if (version == 4) {
        ReadFullProvider(r, emHoist.GetProvider(1));
        ReadFullProvider(r, emHoist.GetProvider(2));
    } else {
        ReadShortProvider(r, emHoist);
    }
    if (version >= 2)
        ReadDumping(r, dumping);
    various.value = r.Get<double>();
    return true;
}

bool CDredgingSetup::Encode(std::uint8_t* buffer) const
{
    RecordWriter w(buffer);
    w.Put<std::int32_t>(4);
    w.Put(design.type);
    w.Text(design.fileName);
    w.Put(design.layerIndex);
    w.Text(design.layerName);
    w.Put(design.manualDepth);
    w.Put(design.toleranceAbove);
    w.Put(design.toleranceBelow);
    w.Put(design.manualDepthIsMinimum);

    const auto& p = production;
    w.Put(p.integer1);
    w.Put(p.integer2);
    w.Put(p.integer3);
    w.Put(p.real1);
    w.Put(p.choice);
    w.Put(p.integer4);
    w.Put(p.real2);
    w.Put(p.integer5);
    w.Put(p.real3);
    for (int i = 0; i < 10; ++i)
        w.Put(p.table.at(i));

    std::vector<CDredgingEMHoistProviderSettings> providers;
    emHoist.GetProviders(providers);
    for (const auto& provider : providers)
        WriteFullProvider(w, provider);

    const auto& d = dumping;
    w.Put(d.material.integer1);
    w.Text(d.material.name);
    for (double v : {d.material.real1, d.material.real2, d.material.real3, d.material.real4,
                     d.material.real5})
        w.Put(v);
    w.Put(d.integer1);
    w.Put(d.real1);
    w.Put(d.real2);
    w.Put(d.integer2);
    w.Put(d.integer3);
    w.Put(d.integer5);
    w.Put(d.integer4);
    w.Put(d.real3);
    w.Put(d.real4);
    for (int i = 0; i < 10; ++i)
        w.Put(d.flags.at(i));
    w.Put(various.value);
    return true;
}

bool CDredgingSetup::Load(ISettingsProvider& settings)
{
    std::uint32_t size = 0;
    // A damaged size must not drive a huge allocation; records are far smaller.
    constexpr std::uint32_t kLargestPlausible = 1u << 20;
    if (!settings.ReadDword("Dredging Setup Size", size) || size == 0 || size > kLargestPlausible)
        return false;
    std::vector<std::uint8_t> bytes(size);
    if (!settings.ReadBinary("Dredging Setup", bytes.data(), size))
        return false;
    return Decode(bytes.data(), bytes.size());
}

void CDredgingSetup::Save(ISettingsProvider& settings) const
{
    std::vector<std::uint8_t> bytes(kEncodedSize);
    Encode(bytes.data());
    settings.WriteDword("Dredging Setup Size", kEncodedSize);
    settings.WriteBinary("Dredging Setup", bytes.data(), kEncodedSize);
}

} // namespace Kve::Dredging
