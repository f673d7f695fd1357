// Seeds of the archive and metadata targets: every session record, the
// archives' primitive forms and the project settings file, written by
// their writers. An archive seed's first byte picks its reader (as the
// target reads it).

#include "fuzz/seeds/Seeds.h"

#include "core/ByteVectorArchive.h"
#include "core/CArchive.h"
#include "core/CountedStrings.h"
#include "core/SerializeBytes.h"
#include "session/AdcpRecords.h"
#include "session/AnchorHandlingResults.h"
#include "session/AnchorSimulation.h"
#include "session/CProjectSettings.h"
#include "session/CVelocityProfile.h"
#include "session/MonitorCollections.h"
#include "session/PipeHandlingResults.h"
#include "session/ProjectMetadata.h"
#include "session/TideResultsContainers.h"
#include "session/tests/TideSamples.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <unistd.h>

namespace KveFuzz
{

namespace
{

using namespace Kve::Tides;
using TideSamples::Time;

// The reader number must fit in one byte. Reader 0 still adds a real zero byte, since the string
// is built from a count and a character: two bytes of data become a seed of three.
std::string Tagged(int reader, const std::vector<char>& bytes)
{
    return std::string(1, static_cast<char>(reader)) + std::string(bytes.begin(), bytes.end());
}

// Compares bytes instead of objects, so T needs no equality operator, only a default constructor
// and support for both serialize calls.
template <class T>
Seed ObjectSeed(const std::string& name, int reader, const T& object)
{
    std::vector<char> bytes;
    Kve::SerializeToBytes(bytes, object, 0);
    T back;
    Kve::DeserializeFromBytes(back, bytes); // throws when it does not read back
    // Writing the object that was read must give the same bytes again. A value lost in reading
    // shows up only if it differs from what a default T holds, so sample objects should carry
    // values other than the defaults.
    std::vector<char> again;
    Kve::SerializeToBytes(again, back, 0);
    Require(again == bytes, name);
    return {name, Tagged(reader, bytes)};
}

// The counterpart of ObjectSeed for maps whose format lives in a separate serializer class. Here
// the map that was read is compared with the original by operator==, so the entry types must be
// comparable.
template <class Map, class Serializer>
Seed MapSeed(const std::string& name, int reader, const Map& map)
{
    std::vector<char> bytes;
    Kve::ByteVectorArchive out(bytes);
    Serializer::serialize_to(out, map);
    Map back;
    Kve::ByteVectorArchive in(bytes);
    Serializer::serialize_from(in, back);
    Require(back == map, name);
    return {name, Tagged(reader, bytes)};
}

// Two results that differ only in their node id, 3 and 4, so the container holds more than one
// element.
CTideStrategyResultsContainer StrategyResults()
{
    CTideStrategyResultsContainer results;
    for (std::uint32_t node : {3u, 4u})
    {
        auto r = std::make_unique<CTideStrategyResult>();
        r->SetTime(Time(60000, 3600.5));
        r->SetNodeId(node);
        r->SetStrategyId(4);
        r->SetTide(-0.5);
        r->SetSecondTime(Time(60001, 7.0));
        // The container takes over the result, so r is empty after this line and must not be used
        // again.
        results.Add(std::move(r));
    }
    return results;
}

// The result is a local value and the container is given a clone of it, in contrast to
// StrategyResults, which moves its objects in.
CTideSourceResultsContainer SourceResults()
{
    CTideSourceResultsContainer results;
    CTideSourceResult r;
    r.SetTime(Time(60000, 10.0));
    r.SetSourceId(5);
    r.SetFirstValue(1.5);
    results.Add(r.Clone());
    return results;
}

// Puts two different settings classes into one collection, so a single seed covers both kinds of
// element. The second has only its name set and otherwise keeps its defaults.
Kve::Monitor::CMonitorSettingsCollection MonitorSettings()
{
    using namespace Kve::Monitor;
    CMonitorSettingsCollection collection;
    auto pool = std::make_unique<CDynamicMoonPoolSettings>();
    pool->SetName("Pool");
    pool->SetFilePath("C:\\m\\area.txt");
    pool->SetEntry(1.0, 4.0);
    collection.Add(std::move(pool));
    auto seabed = std::make_unique<CSeabedCollisionSettings>();
    seabed->SetName("Seabed");
    collection.Add(std::move(seabed));
    return collection;
}

// Between them the two results fill the warning, alarm and error lists, each with one text, and
// give the first a safe area of three points.
Kve::Monitor::CMonitorResultsCollection MonitorResults()
{
    using namespace Kve::Monitor;
    CMonitorResultsCollection results;
    auto pool = std::make_unique<CDynamicMoonPoolResults>();
    pool->SetMonitorId(3);
    pool->SetValid(true);
    pool->AddWarning("w1");
    pool->AddAlarm("a1");
    pool->SetSafeArea({{1, 2}, {3, 4}, {5, 6}});
    results.Add(std::move(pool));
    auto seabed = std::make_unique<CSeabedCollisionResults>();
    seabed->SetMonitorId(4);
    seabed->AddError("e1");
    results.Add(std::move(seabed));
    return results;
}

// The velocity falls by one for each unit of depth: 1500, 1490 and 1480 at depths 0, 10 and 20.
Kve::Svp::CVelocityProfile VelocityProfile()
{
    Kve::Svp::CVelocityProfile profile;
    profile.name = "cast 1";
    profile.secondText = "probe";
    for (double depth : {0.0, 10.0, 20.0})
    {
        Kve::Svp::CVelocityProfileItem sample;
        sample.flags = 3;
        sample.depth = depth;
        sample.velocity = 1500 - depth;
        profile.Samples().push_back(sample);
    }
    return profile;
}

// Takes its anchors from the simulation and then cuts them down, which keeps the seed small while
// the structure stays that of a simulated result.
Kve::Anchor::AnchorHandlingResults AnchorResults()
{
    using namespace Kve::Anchor;
    AnchorHandlingResults results;
    SimulateAnchorSpread(results, Point3{100.0, 200.0, -30.0}, 50.0, 2);
    // Pointers to both catenaries let the inner loop shorten them in place. The size test matters
    // because resize would otherwise pad a shorter line with default vertices.
    for (auto& anchor : results.anchors)
        for (auto* catenary : {&anchor.catenary, &anchor.workWireCatenary})
            if (catenary->vertices.size() > 2)
                catenary->vertices.resize(2);
    TugResult tug;
    tug.id = 4;
    tug.text = "tug";
    results.tugs.push_back(tug);
    return results;
}

// The number set at 20 repeats the map key, 7 or 9, and the 2 set at 36 equals the number of
// cells.
Kve::Adcp::AdcpResultsMap AdcpResults()
{
    using namespace Kve::Adcp;
    AdcpResultsMap results;
    for (std::int32_t key : {7, 9})
    {
        AdcpResultEntry entry;
        entry.record.Set<std::int32_t>(20, key);
        entry.record.Set<std::int32_t>(36, 2);
        entry.cells.resize(2);
        results[key] = entry;
    }
    return results;
}

// As in AdcpResults, each record carries its own map key at 20; the rest of the record keeps its
// default content.
Kve::Adcp::AdcpSettingsMap AdcpSettings()
{
    using namespace Kve::Adcp;
    AdcpSettingsMap settings;
    for (std::int32_t key : {10, 20})
    {
        AdcpSettingsRecord record;
        record.Set<std::int32_t>(20, key);
        settings[key] = record;
    }
    return settings;
}

// Mixes small and large values of the counted forms: 70000 is beyond 16 bits, and the
// 300-character string has a length beyond one byte. The order of the calls is the order of the
// bytes in the seed.
Seed PrimitivesSeed()
{
    std::vector<char> bytes;
    Kve::ByteVectorArchive out(bytes);
    Kve::WriteCountedString(out, "short");
    Kve::WriteCount(out, 70000);
    Kve::WriteCount16(out, 12);
    out.WriteString("plain");
    out.WriteInt32(-5).WriteDouble(2.5).WriteUInt8(1);
    Kve::WriteCountedString(out, std::string(300, 'x'));
    return {"primitives", Tagged(0, bytes)};
}

// Covers similar values through the CArchive class. The braces around -5 fix its type as a 32-bit
// integer, which selects the stream operator and so the number of bytes written.
Seed ClassArchiveSeed()
{
    CArchive out("sample.dat");
    out.WriteString("short");
    out.WriteCount(70000);
    out << std::int32_t{-5} << 2.5;
    out.WriteString(std::string(300, 'y'));
    const auto& bytes = out.GetBytes();
    return {"class-archive", Tagged(1, std::vector<char>(bytes.begin(), bytes.end()))};
}

// Binary mode keeps every byte as it is on disk. A file that can't be opened gives an empty string
// and no exception, so callers have to check the content by other means.
std::string Slurp(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The process id keeps two runs at the same time apart. Within one run the same word gives the
// same folder, and an existing folder is accepted with its contents, so each user removes it
// before the word is used again.
std::filesystem::path TempFolder(const char* what)
{
    const auto folder = std::filesystem::temp_directory_path() /
                        ("kve-seeds-" + std::string(what) + "-" + std::to_string(getpid()));
    std::filesystem::create_directories(folder);
    return folder;
}

// Goes through a real file because Reload takes a path. The archive only collects the bytes; this
// function writes them to disk itself.
Seed SettingsSeed()
{
    const auto folder = TempFolder("settings");
    const auto path = folder / "project.zgx";
    {
        CProjectSettings settings(0, 1);
        settings.SetAlternateRoot("/alt/root");
        settings.SetUserName("surveyor");
        settings.SetLocalFolderMask(0x12345678);
        CArchive out(path.string());
        settings.SerializeFile(out, false);
        // The stream is a temporary that is destroyed at the end of this statement, so the file is
        // flushed and closed before Reload opens it.
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(out.GetBytes().data()),
                   static_cast<std::streamsize>(out.GetBytes().size()));
    }
    CProjectSettings back(0, 1);
    const int loaded = back.Reload(path.c_str());
    const std::string bytes = Slurp(path);
    // The file is already in memory, and the folder goes before the check, so a failed check
    // leaves nothing behind.
    std::filesystem::remove_all(folder);
    Require(loaded == 1 && back.GetUserName() == "surveyor", "project settings file");
    // The byte 0x0C is 12, the reader number after the 11 of the last map seed.
    return {"settings-file", std::string(1, '\x0C') + bytes};
}

} // namespace

// The numbers run from 0 to 12 without a gap, 12 being added inside SettingsSeed. They are part of
// the input format: renumbering one here without the target sends the seed to another reader.
std::vector<Seed> ArchiveSeeds()
{
    return {
        PrimitivesSeed(),
        ClassArchiveSeed(),
        ObjectSeed("tide-settings", 2, TideSamples::SampleSettings()),
        ObjectSeed("tide-strategy-results", 3, StrategyResults()),
        ObjectSeed("tide-source-results", 4, SourceResults()),
        ObjectSeed("monitor-settings", 5, MonitorSettings()),
        ObjectSeed("monitor-results", 6, MonitorResults()),
        ObjectSeed("velocity-profile", 7, VelocityProfile()),
        ObjectSeed("anchor-results", 8, AnchorResults()),
        ObjectSeed("pipe-results", 9, [] { Kve::Pipe::PipeHandlingResults p; p.touchdown.kp = 1234.0; p.text = "lay"; return p; }()),
        MapSeed<Kve::Adcp::AdcpResultsMap, Kve::Adcp::CAdcpResultsSerializer>("adcp-results", 10, AdcpResults()),
        MapSeed<Kve::Adcp::AdcpSettingsMap, Kve::Adcp::CAdcpSettingsSerializer>("adcp-settings", 11, AdcpSettings()),
        SettingsSeed(),
    };
}

// Has no reader byte in front: the seed is the file itself. The description holds a line break, an
// ampersand and angle brackets, and the coordinate system text holds quotes, so the XML has
// characters that need care.
std::vector<Seed> MetadataSeeds()
{
    const auto folder = TempFolder("metadata");
    const auto path = folder / "kve.project";
    {
        // The inner scope ends the writing object's life before the same path is opened again, so
        // the check below works on what was saved.
        auto metadata = ProjectMetadata::Open(path);
        metadata->SetUser("surveyor");
        metadata->SetDescription("line one\nline two & <three>");
        metadata->SetCrsWkt("GEOGCS[\"WGS 84\"]");
        Require(metadata->Save(), "metadata save");
    }
    auto back = ProjectMetadata::Open(path);
    Require(!back->HasFailed() && back->GetUser() == "surveyor", "metadata file");
    const std::string bytes = Slurp(path);
    std::filesystem::remove_all(folder);
    return {{"project-metadata.xml", bytes}};
}

// Shared with the other seed files.
std::string SlurpFile(const std::filesystem::path& path) { return Slurp(path); }
// Slurp and TempFolder sit in the unnamed namespace and can't be linked from outside; these
// wrappers make them available to the other seed files.
std::filesystem::path SeedTempFolder(const char* what) { return TempFolder(what); }

} // namespace KveFuzz
