// The binary record readers: the byte archive's primitives and
// DeserializeFromBytes, the class-library archive, the session records
// (tide, monitoring, velocity profile, anchor and pipe results, ADCP maps)
// and the project settings file. The first input byte picks the reader,
// the rest is what it reads. Every reader fails only with its archive
// error; what it read must write and read again.

#include "core/ByteVectorArchive.h"
#include "core/CArchive.h"
#include "core/CountedStrings.h"
#include "core/IArchive.h"
#include "core/SerializeBytes.h"
#include "fuzz/FuzzInput.h"
#include "session/AdcpRecords.h"
#include "session/AnchorHandlingResults.h"
#include "session/CProjectSettings.h"
#include "session/CTideSettingsContainer.h"
#include "session/CVelocityProfile.h"
#include "session/MonitorCollections.h"
#include "session/PipeHandlingResults.h"
#include "session/TideResultsContainers.h"

#include <stdexcept>
#include <vector>

namespace
{

void Primitives(std::vector<char>& bytes)
{
    Kve::ByteVectorArchive in(bytes);
    std::string text;
    Kve::ReadCountedString(in, text);
    (void)Kve::ReadCount(in);
    (void)Kve::ReadCount16(in);
    in.ReadString(text);
    std::int32_t i = 0;
    double d = 0;
    bool b = false;
    in.ReadInt32(i);
    in.ReadDouble(d);
    in.ReadBool(b);
    Kve::ReadCountedString(in, text);
}

void ClassArchive(const std::vector<char>& bytes)
{
    CArchive in(std::vector<std::uint8_t>(bytes.begin(), bytes.end()), "fuzz.dat");
    try
    {
        std::string text;
        in.ReadString(text);
        (void)in.ReadCount();
        std::int32_t i = 0;
        double d = 0;
        in >> i >> d;
        in.ReadString(text);
    }
    catch (const CArchiveException&)
    {
    }
}

template <class Read>
void ReadAgain(Read read)
{
    try
    {
        read();
    }
    catch (const Kve::IArchiveException& e)
    {
        throw std::logic_error(std::string("what was read does not read again once written: ") + e.what());
    }
}

// What was read writes, and that reads again.
template <class T>
void Object(const std::vector<char>& bytes)
{
    T read;
    Kve::DeserializeFromBytes(read, bytes);
    std::vector<char> again;
    Kve::SerializeToBytes(again, read, 0);
    T back;
    ReadAgain([&] { Kve::DeserializeFromBytes(back, again); });
}

template <class Map, class Serializer>
void MapRecord(std::vector<char>& bytes)
{
    Map read;
    Kve::ByteVectorArchive in(bytes);
    Serializer::serialize_from(in, read);
    std::vector<char> again;
    Kve::ByteVectorArchive out(again);
    Serializer::serialize_to(out, read);
    Map back;
    Kve::ByteVectorArchive in2(again);
    ReadAgain([&] { Serializer::serialize_from(in2, back); });
    if (!(back == read))
        throw std::logic_error("a record map changed on its way through its writer");
}

void SettingsFile(const std::vector<char>& bytes)
{
    const KveFuzz::MemoryFile file(bytes.data(), bytes.size());
    CProjectSettings settings(0, 1);
    try
    {
        settings.Load(file.Path().c_str());
        (void)settings.GetUserName();
        (void)settings.GetAlternateRoot();
    }
    catch (const CArchiveException&)
    {
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0)
        return 0;
    std::vector<char> bytes(data + 1, data + size);
    try
    {
        switch (data[0] % 13)
        {
        case 0: Primitives(bytes); break;
        case 1: ClassArchive(bytes); break;
        case 2: Object<Kve::Tides::CTideSettingsContainer>(bytes); break;
        case 3: Object<Kve::Tides::CTideStrategyResultsContainer>(bytes); break;
        case 4: Object<Kve::Tides::CTideSourceResultsContainer>(bytes); break;
        case 5: Object<Kve::Monitor::CMonitorSettingsCollection>(bytes); break;
        case 6: Object<Kve::Monitor::CMonitorResultsCollection>(bytes); break;
        case 7: Object<Kve::Svp::CVelocityProfile>(bytes); break;
        case 8: Object<Kve::Anchor::AnchorHandlingResults>(bytes); break;
        case 9: Object<Kve::Pipe::PipeHandlingResults>(bytes); break;
        case 10: MapRecord<Kve::Adcp::AdcpResultsMap, Kve::Adcp::CAdcpResultsSerializer>(bytes); break;
        case 11: MapRecord<Kve::Adcp::AdcpSettingsMap, Kve::Adcp::CAdcpSettingsSerializer>(bytes); break;
        default: SettingsFile(bytes); break;
        }
    }
    catch (const Kve::IArchiveException&)
    {
    }
    return 0;
}
