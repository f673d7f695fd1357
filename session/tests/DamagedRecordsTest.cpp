// The session's readers of stored records, settings and metadata fed
// damaged copies of what their writers produce: no crash, no sanitizer
// report, only the archive's own errors, no allocation sized by a damaged
// count, and whatever a reader accepts its writer can store and read again.

#include "session/AdcpRecords.h"
#include "session/AnchorSimulation.h"
#include "session/CProjectSettings.h"
#include "session/CTideSettingsContainer.h"
#include "session/CVelocityProfile.h"
#include "session/MFCArchiveWrapper.h"
#include "session/MonitorCollections.h"
#include "session/PipeHandlingResults.h"
#include "session/ProjectMetadata.h"
#include "session/TideResultsContainers.h"

#include "core/tests/MutationSupport.h"

#include "RecordTestSupport.h"
#include "TempFolder.h"
#include "TideSamples.h"

#include <gtest/gtest.h>

#include <cctype>
#include <functional>

using KveTest::AllocationGuard;
using KveTest::AllocationLimit;
using KveTest::Mutator;

namespace
{

using namespace Kve::Tides;
using TideSamples::Time;

// Two results alike but for the node give the container more than one element, so a damaged count
// can turn out too low as well as too high.
CTideStrategyResultsContainer TideStrategyResults()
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
        results.Add(std::move(r));
    }
    return results;
}

CTideSourceResultsContainer TideSourceResults()
{
    CTideSourceResultsContainer results;
    CTideSourceResult r;
    r.SetTime(Time(60000, 10.0));
    r.SetSourceId(5);
    r.SetFirstValue(1.5);
    results.Add(r.Clone());
    r.SetSourceId(6);
    results.Add(r.Clone());
    return results;
}

// Two classes in one collection make the reader choose a class for each element, a step damaged
// bytes can upset. The seabed entry keeps its defaults apart from the name.
Kve::Monitor::CMonitorSettingsCollection MonitorSettings()
{
    using namespace Kve::Monitor;
    CMonitorSettingsCollection collection;
    auto pool = std::make_unique<CDynamicMoonPoolSettings>();
    pool->SetName("Pool");
    pool->SetFilePath("C:\\m\\area.txt");
    pool->SetEntry(1.0, 4.0);
    pool->SetEntry(2.0, 6.0);
    collection.Add(std::move(pool));
    auto seabed = std::make_unique<CSeabedCollisionSettings>();
    seabed->SetName("Seabed");
    collection.Add(std::move(seabed));
    return collection;
}

// Warnings, alarms and a polygon sit in one result and an error in the other, so each of these
// lists is in the sample with at least one element.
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

Kve::Anchor::AnchorHandlingResults AnchorResults()
{
    using namespace Kve::Anchor;
    AnchorHandlingResults results;
    // The spread has to yield at least two anchors, since the next line writes to the second.
    SimulateAnchorSpread(results, Point3{100.0, 200.0, -30.0}, 50.0, 2);
    results.anchors[1].secondText = "second";
    // A few vertices show the catenary's form; more only slow the test down.
    for (auto& anchor : results.anchors)
        for (auto* catenary : {&anchor.catenary, &anchor.workWireCatenary})
            if (catenary->vertices.size() > 2)
                catenary->vertices.resize(2);
    // A tug is added by hand with one vertex in its second catenary, so that reading a vertex
    // nested in a catenary nested in a tug is covered too.
    TugResult tug;
    tug.id = 4;
    tug.text = "tug";
    CatenaryVertex v;
    v.x = 1;
    v.flags = 1;
    tug.secondCatenary.AddVertex(v);
    results.tugs.push_back(tug);
    return results;
}

Kve::Pipe::PipeHandlingResults PipeResults()
{
    Kve::Pipe::PipeHandlingResults pipe;
    pipe.touchdown.kp = 1234.0;
    pipe.text = "lay";
    return pipe;
}

std::string AdcpResultsBytes()
{
    using namespace Kve::Adcp;
    AdcpResultsMap results;
    for (std::int32_t key : {7, 9})
    {
        AdcpResultEntry entry;
        // The value at 20 repeats the map key, and the one at 36 equals the number of cells added
        // below.
        entry.record.Set<std::int32_t>(20, key);
        entry.record.Set<std::int32_t>(36, 2);
        entry.cells.resize(2);
        results[key] = entry;
    }
    std::vector<char> bytes;
    // The archive writes into bytes, so the vector is complete only after serialize_to.
    Kve::ByteVectorArchive out(bytes);
    CAdcpResultsSerializer::serialize_to(out, results);
    return std::string(bytes.begin(), bytes.end());
}

std::string AdcpSettingsBytes()
{
    using namespace Kve::Adcp;
    AdcpSettingsMap settings;
    for (std::int32_t key : {10, 20})
    {
        AdcpSettingsRecord record;
        record.Set<std::int32_t>(20, key);
        settings[key] = record;
    }
    std::vector<char> bytes;
    Kve::ByteVectorArchive out(bytes);
    CAdcpSettingsSerializer::serialize_to(out, settings);
    return std::string(bytes.begin(), bytes.end());
}

// One reader: good bytes from its writer, and a read that, when it
// succeeds, also writes what it read and reads that back.
struct RecordReader
{
    std::string name;
    std::string sample;
    // Takes the interface, so one function serves both kinds of archive under test. A refusal of
    // the damaged input leaves it as an exception, while a failed second read is reported as a
    // test failure.
    std::function<void(Kve::IArchive&)> readAndRewrite;
};

template <class T>
RecordReader ObjectReader(const std::string& name, const T& sample)
{
    const auto bytes = ToBytes(sample);
    // The bytes are made here, once; the function captures nothing, so sample need not outlive
    // this call.
    return {name, std::string(bytes.begin(), bytes.end()), [](Kve::IArchive& archive)
            {
                T read;
                read.serialize_from(archive);
                const auto again = ToBytes(read);
                T back;
                // ReadFailure gives an empty text when the read succeeds. Only readability is
                // checked here; MapReader also compares the values.
                EXPECT_EQ(ReadFailure(again, back), "") << "what was read cannot be read again once written";
            }};
}

template <class Map, class Serializer>
RecordReader MapReader(const std::string& name, std::string sample)
{
    return {name, std::move(sample), [](Kve::IArchive& archive)
            {
                Map read;
                Serializer::serialize_from(archive, read);
                std::vector<char> again;
                Kve::ByteVectorArchive out(again);
                Serializer::serialize_to(out, read);
                Map back;
                Kve::ByteVectorArchive in(again);
                EXPECT_NO_THROW(Serializer::serialize_from(in, back));
                // Whatever a damaged copy was read as must survive a write and a read unchanged.
                EXPECT_EQ(back, read);
            }};
}

// The position in this list is the test parameter. There are ten entries, matching Range(0, 10)
// below; a new one is not run until the range grows.
std::vector<RecordReader> Readers()
{
    return {
        ObjectReader("tide settings", TideSamples::SampleSettings()),
        ObjectReader("tide strategy results", TideStrategyResults()),
        ObjectReader("tide source results", TideSourceResults()),
        ObjectReader("monitor settings", MonitorSettings()),
        ObjectReader("monitor results", MonitorResults()),
        ObjectReader("velocity profile", VelocityProfile()),
        ObjectReader("anchor results", AnchorResults()),
        ObjectReader("pipe results", PipeResults()),
        MapReader<Kve::Adcp::AdcpResultsMap, Kve::Adcp::CAdcpResultsSerializer>("ADCP results", AdcpResultsBytes()),
        MapReader<Kve::Adcp::AdcpSettingsMap, Kve::Adcp::CAdcpSettingsSerializer>("ADCP settings",
                                                                                 AdcpSettingsBytes()),
    };
}

// The damaged copies of one sample: every cut, counts over every offset,
// and random edits.
template <class Check>
void ForEachDamagedCopy(const std::string& sample, std::uint32_t seed, int randomEdits, Check check)
{
    // Lengths run from 0 up to one byte short, so the undamaged sample is not among the cuts.
    for (std::size_t n = 0; n < sample.size(); ++n)
        check(sample.substr(0, n), "cut at " + std::to_string(n));
    std::size_t index = 0;
    for (const std::string& copy : KveTest::CountsAtEveryOffset(sample))
        check(copy, "count copy " + std::to_string(index++));
    // A fixed seed yields the same edits on each run, so the number in the text finds a failing
    // copy again.
    Mutator mutate(seed);
    for (int i = 0; i < randomEdits; ++i)
        check(mutate.Mutate(sample), "random copy " + std::to_string(i));
}

} // namespace

class DamagedRecordStream : public ::testing::TestWithParam<std::size_t>
{
protected:
    static const RecordReader& Reader()
    {
        // Built on first use and shared by the tests run in this process; at() throws if the
        // parameter lies beyond the list.
        static const std::vector<RecordReader> readers = Readers();
        return readers.at(GetParam());
    }
};

TEST_P(DamagedRecordStream, ByteArchiveThrowsOnlyArchiveErrors)
{
    const RecordReader& reader = Reader();
    {
        // The undamaged sample has to read first; otherwise the refusals further down would prove
        // nothing about damage.
        std::vector<char> good(reader.sample.begin(), reader.sample.end());
        Kve::ByteVectorArchive in(good);
        ASSERT_NO_THROW(reader.readAndRewrite(in));
    }
    AllocationGuard guard;
    // The seed differs for each reader and from the 3000 series of the other test, so the random
    // edits are not simply repeated.
    ForEachDamagedCopy(reader.sample, 2000 + static_cast<std::uint32_t>(GetParam()), 1500,
                       [&](const std::string& input, const std::string& what)
                       {
                           std::vector<char> bytes(input.begin(), input.end());
                           Kve::ByteVectorArchive in(bytes);
                           // Reset after the input has been copied, so the largest allocation is
                           // the reader's own.
                           guard.Reset();
                           // Only IArchiveException is caught; any other exception leaves the body
                           // and fails the test. A copy that reads without error is accepted too.
                           try
                           {
                               reader.readAndRewrite(in);
                           }
                           catch (const Kve::IArchiveException&)
                           {
                           }
                           // The limit depends on the input's length, so a few bytes claiming a
                           // huge count must be refused before memory is taken for it. ASSERT
                           // leaves this lambda only; the remaining copies are still tried.
                           ASSERT_LE(guard.Largest(), AllocationLimit(input.size())) << what;
                       });
}

// The same records inside a class-library archive, as the session file
// holds them.
TEST_P(DamagedRecordStream, ClassArchiveFailsWithTheFileNamed)
{
    const RecordReader& reader = Reader();
    AllocationGuard guard;
    ForEachDamagedCopy(reader.sample, 3000 + static_cast<std::uint32_t>(GetParam()), 500,
                       [&](const std::string& input, const std::string& what)
                       {
                           // The name given here is what a CArchiveException has to report; an
                           // IArchiveException is accepted without one.
                           CArchive archive(std::vector<std::uint8_t>(input.begin(), input.end()), "session.dat");
                           Kve::MFCArchiveWrapper in(archive);
                           guard.Reset();
                           try
                           {
                               reader.readAndRewrite(in);
                           }
                           catch (const Kve::IArchiveException&)
                           {
                           }
                           catch (const CArchiveException& e)
                           {
                               EXPECT_EQ(e.m_strFileName, "session.dat") << what;
                           }
                           ASSERT_LE(guard.Largest(), AllocationLimit(input.size())) << what;
                       });
}

// Test names may not hold spaces, so "tide settings" becomes tidesettings. The list is built anew
// because Reader() is protected and needs the parameter of a running test.
std::string RecordName(const ::testing::TestParamInfo<std::size_t>& info)
{
    const std::vector<RecordReader> readers = Readers();
    std::string name;
    for (char c : readers.at(info.param).name)
        if (std::isalnum(static_cast<unsigned char>(c)))
            name += c;
    return name;
}

INSTANTIATE_TEST_SUITE_P(Records, DamagedRecordStream, ::testing::Range<std::size_t>(0, 10), RecordName);

namespace
{

std::string GoodSettingsFile(const std::string& path)
{
    // Values off their defaults wherever the file holds a text.
    CProjectSettings settings(0, 1);
    settings.SetAlternateRoot("/alt/root");
    settings.SetUserName("surveyor");
    settings.SetLocalFolderMask(0x12345678);
    CArchive out(path);
    settings.SerializeFile(out, false);
    return std::string(out.GetBytes().begin(), out.GetBytes().end());
}

struct SettingsSnapshot
{
    std::string root, user, job, carried, templateDb;
    std::uint32_t mask = 0;
    std::int32_t option9 = 0;
    // Compares every member, so a field added here and in Snapshot joins the checks by itself.
    bool operator==(const SettingsSnapshot&) const = default;
};

// What the file holds; the project's folder and name follow the path tried.
SettingsSnapshot Snapshot(const CProjectSettings& s)
{
    return {s.GetAlternateRoot(), s.GetUserName(), s.GetJobNumber(),
            s.GetCarriedText(), s.GetTemplateDatabase(), s.GetLocalFolderMask(), s.GetOption(9)};
}

} // namespace

TEST(DamagedRecords, DamagedSettingsFileFailsNamingItAndKeepsTheLoadedProject)
{
    TempFolder tmp;
    // Separate folders keep the good file intact while damaged copies are written over the other.
    const auto good = tmp / "Good" / "project.zgx";
    const auto damaged = tmp / "Other" / "project.zgx";
    std::filesystem::create_directories(good.parent_path());
    std::filesystem::create_directories(damaged.parent_path());
    const std::string sample = GoodSettingsFile(good.string());
    WriteText(good, sample);

    CProjectSettings settings(0, 1);
    ASSERT_EQ(settings.Reload(good.c_str()), 1);
    const SettingsSnapshot loaded = Snapshot(settings);
    ASSERT_EQ(loaded.root, "/alt/root");

    int failures = 0;
    AllocationGuard guard;
    // Load throws on a refusal, which must name the file and leave the project as it was. Damage
    // that is accepted may change values; the good file is then loaded again, so that the next
    // copy starts from the same state.
    auto check = [&](const std::string& input, const std::string& what)
    {
        WriteText(damaged, input);
        guard.Reset();
        try
        {
            settings.Load(damaged.c_str());
        }
        catch (const CArchiveException& e)
        {
            ++failures;
            EXPECT_EQ(e.m_strFileName, damaged.string()) << what;
            EXPECT_EQ(Snapshot(settings), loaded) << what << ": a refused file changed the project";
        }
        ASSERT_LE(guard.Largest(), AllocationLimit(input.size())) << what;
        if (Snapshot(settings) != loaded)
        {
            ASSERT_EQ(settings.Reload(good.c_str()), 1);
        }
    };
    // Cuts inside the texts and across the fixed fields, counts at the texts.
    for (std::size_t n = 0; n < sample.size(); n += n < 64 ? 1 : 97)
        check(sample.substr(0, n), "cut at " + std::to_string(n));
    // Counts go over the first 48 bytes only, and the untouched rest is put back behind them.
    for (const std::string& copy : KveTest::CountsAtEveryOffset(sample.substr(0, 48)))
        check(copy + sample.substr(48), "count in the texts");
    Mutator mutate(4000);
    for (int i = 0; i < 150; ++i)
        check(mutate.Mutate(sample), "random copy " + std::to_string(i));
    // Fewer refusals would mean that damage goes unnoticed. The cuts alone number about 200: one
    // at each of the first 64 lengths, then one every 97 bytes over some 13,000.
    EXPECT_GT(failures, 100);
    EXPECT_EQ(settings.Reload((tmp / "missing" / "project.zgx").c_str()), 0);
    EXPECT_EQ(Snapshot(settings).user, loaded.user);
}

TEST(DamagedRecords, DamagedMetadataFileIsNeverWrittenOver)
{
    TempFolder tmp;
    const auto path = tmp / "kve.project";
    {
        auto metadata = ProjectMetadata::Open(path);
        metadata->SetUser("surveyor");
        metadata->SetDescription("line one\nline two");
        metadata->SetCrsWkt("GEOGCS[\"WGS 84\"]");
        ASSERT_TRUE(metadata->Save());
    }
    const std::string sample = ReadText(path);
    // Pieces of markup for the edits to work with, so copies break the structure and not just
    // single letters. 1e999 is beyond the range of a double.
    const std::vector<std::string> tokens = {"<", "</", "/>", ">", "<user>", "</user>", "<!--", "-->",
                                             "<![CDATA[", "]]>", "&", "&#x", "\"", "<version>1e999</version>"};
    Mutator mutate(5000, tokens);
    AllocationGuard guard;
    for (int i = 0; i < 700; ++i)
    {
        const std::string input = mutate.Mutate(sample);
        WriteText(path, input);
        guard.Reset();
        auto metadata = ProjectMetadata::Open(path);
        (void)metadata->GetUser();
        (void)metadata->GetCreationDateTime();
        // Set even when the file could not be read: Save must then refuse the change and not
        // replace the file.
        metadata->SetUser("changed");
        const bool saved = metadata->Save();
        ASSERT_LE(guard.Largest(), AllocationLimit(input.size())) << "iteration " << i;
        if (!saved)
        {
            // A failed Save must leave the damaged file as it was, byte for byte.
            EXPECT_EQ(ReadText(path), input) << "iteration " << i;
            continue;
        }
        // A successful Save has to leave a file that opens without failure and holds the change.
        auto again = ProjectMetadata::Open(path);
        EXPECT_FALSE(again->HasFailed()) << "iteration " << i;
        EXPECT_EQ(again->GetUser(), "changed") << "iteration " << i;
    }
}

TEST(DamagedRecords, DeeplyNestedMetadataFileIsRefusedNotACrash)
{
    TempFolder tmp;
    const auto path = tmp / "kve.project";
    // 200000 levels would exhaust the stack of a parser that calls itself for each one; 1000 tries
    // a modest depth.
    for (int depth : {1000, 200000})
    {
        const std::string input = KveTest::Nested("<a>", "</a>", depth);
        WriteText(path, input);
        auto metadata = ProjectMetadata::Open(path);
        EXPECT_FALSE(metadata->GetUser());
        metadata->SetUser("changed");
        // Either outcome is allowed; only a failed Save ties the file to its old content.
        if (!metadata->Save())
        {
            EXPECT_EQ(ReadText(path), input);
        }
    }
}
