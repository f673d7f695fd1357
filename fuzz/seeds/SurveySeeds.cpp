// Seeds of the survey database targets: a database with its main lists, one
// with recorded raw records chained from its header, a results file with
// every list and its event blocks, and the result buffers as the
// controller publishes them.

#include "fuzz/seeds/Seeds.h"

#include "core/ByteVectorArchive.h"
#include "core/CKVETime.h"
#include "platform/IpcName.h"
#include "core/TimeRecord.h"
#include "session/AdcpRecords.h"
#include "session/AnchorHandlingResults.h"
#include "session/MonitorCollections.h"
#include "session/PipeHandlingResults.h"
#include "surveydb/AllDatabaseLists.h"
#include "surveydb/CDbIterator.h"
#include "surveydb/CHdrList.h"
#include "surveydb/CKVEDatabase.h"
#include "surveydb/CKVEFile.h"
#include "surveydb/RawRecordCodes.h"
#include "surveydb/SerializedResultBuffers.h"
#include "surveydb/tests/ResultsFileLists.h"
#include "surveydb/tests/TestSupport.h"

#include <unistd.h>

#include <cstring>

namespace KveFuzz
{

namespace
{

using surveydb_test::Bytes;

// Saves one set of lists and loads the file into a second, empty set through a separate
// CKVEDatabase, so the single system counted at the end can only have come from the file. The seed
// is the saved file, byte for byte.
Seed MainListsDatabase(const std::filesystem::path& folder)
{
    const auto path = folder / "main.db";
    AllDatabaseLists l;
    l.header.SetVersion(700, CKVEDatabase::kCurrentVersion);
    // The record is a fixed 48 bytes. Only the six letters are copied, and the zero fill after
    // them ends the name.
    std::vector<std::uint8_t> unit(48, 0);
    std::memcpy(unit.data(), "Meters", 6);
    l.header.AddRecord(153, 48, unit.data(), -1);
    std::vector<std::uint8_t> node(56, 0);
    node[0] = 1;
    node[4] = 1;
    // The name starts at byte 8, behind the two values set above, and the zeroed rest of the 56
    // bytes ends it.
    std::memcpy(node.data() + 8, "Antenna", 7);
    l.header.AddRecord(201, 56, node.data(), -1);
    sSysDef gnss{};
    gnss.nSystemId = 12;
    gnss.nSystemType = 12;
    std::strcpy(gnss.szName, "DGNSS");
    l.systems.Append(gnss);
    l.history.AddEntry(1, 0, nullptr, false);
    CKVEDatabase db(false);
    Require(db.Save(path.string(), false, 0, &l.header, &l.history, &l.systems, &l.objects, &l.observations,
                    &l.nodes),
            "database save");
    AllDatabaseLists back;
    CKVEDatabase reader(false);
    Require(reader.Load(path.string(), false, 0, &back.header, &back.history, &back.systems, &back.objects,
                        &back.observations, &back.nodes, back.Definitions(), 0) &&
                back.systems.GetCount() == 1,
            "database with main lists");
    return {"main-lists.db", SlurpFile(path)};
}

// Heartbeats (150), fixes (216) and raw records (157) chained in block 7.
Seed RecordedDatabase(const std::filesystem::path& folder)
{
    // The records are written before the header block, because the header entries must hold the
    // start of each chain and that is known only once the records are in the file.
    const auto path = folder / "rec.db";
    CHdrList header;
    header.SetVersion(700, 18);
    // These entries start without data or link and serve as chain heads: 149 for the heartbeats
    // (150), 215 for the fixes (216) and 157 for the raw records, which share its number. Their
    // nLink is filled in after the loop.
    header.AddRecord(149, 4, nullptr, -1);
    header.AddRecord(215, 4, nullptr, -1);
    header.AddRecord(157, 4, nullptr, -1);
    {
        // The writing file lives in its own scope and is closed at the end of it, before the same
        // path is opened again for reading.
        CKVEFile f;
        Require(f.Open(path, CKVEFile::modeCreate), "recorded database create");
        f.WriteValue(std::int32_t{2});
        const std::uint64_t base = f.BeginBlock();
        // Index 0 is the heartbeat chain, 1 the fixes and 2 the raw records; -1 stands for a chain
        // with no record yet. AppendChainedRecord keeps both ends up to date, which is why first[]
        // can go into the header afterwards.
        std::int32_t first[3] = {-1, -1, -1}, last[3] = {-1, -1, -1};
        // Six passes give six heartbeats at seconds 10 to 15, fixes at i = 0 and 3 (10.5 and 13.5)
        // and raw records at i = 1, 3 and 5 (11.25, 13.25 and 15.25). Times rise within each chain
        // but not across the block: at i = 3 the fix at 13.5 is appended before the raw record at
        // 13.25.
        for (int i = 0; i < 6; ++i)
        {
            std::uint8_t hb[24] = {};
            // Four 0xFF bytes read as a 32-bit -1, the same value the raw record below puts in its
            // first field.
            std::memset(hb, 0xFF, 4);
            SetRawRecordTime(150, hb, CKVETime::FromTimeRecord(TimeRecord{60000, 0, 10.0 + i}));
            f.AppendChainedRecord(hb, sizeof hb, first[0], last[0], base);
            if (i % 3 == 0)
            {
                std::uint8_t fx[56] = {};
                std::memset(fx, 0xFF, 4);
                SetRawRecordTime(216, fx, CKVETime::FromTimeRecord(TimeRecord{60000, 0, 10.5 + i}));
                f.AppendChainedRecord(fx, sizeof fx, first[1], last[1], base);
            }
            if (i % 2 == 1)
            {
                Bytes r;
                // The fields up to the seconds take 4 + 4 + 4 + 4 + 8 = 24 bytes. The next line
                // adds the data length i, four zero bytes and i bytes of data, so a record is 32 +
                // i bytes long: 33, 35 and 37.
                r.put<std::int32_t>(-1).zeros(4).put<std::int32_t>(60000).zeros(4).put(10.25 + i);
                r.put<std::int32_t>(i).zeros(4).zeros(static_cast<std::size_t>(i));
                f.AppendChainedRecord(r.data().data(), static_cast<std::uint32_t>(r.size()), first[2], last[2], base);
            }
        }
        // The block length is the distance from base to the current position, so this has to
        // follow the last appended record and precede any other write.
        f.EndBlock(base, f.GetPosition() - base, 7);
        // The links must be set before WriteBlock, which would otherwise store the header entries
        // with their initial -1.
        header.FindEntry(149, 1)->nLink = first[0];
        header.FindEntry(215, 1)->nLink = first[1];
        header.FindEntry(157, 1)->nLink = first[2];
        header.WriteBlock(f, false);
        f.Close();
    }
    CKVEFile f;
    Require(f.Open(path, CKVEFile::modeRead), "recorded database open");
    CHdrList h;
    Require(h.ReadBlock(f, 0, 0), "recorded database header");
    // Walks the raw record chain from its header entry. Three records are expected, from i = 1, 3
    // and 5, and the error code is tested as well because Next also ends the loop when it fails.
    CDbIterator it(f, h, 157, 1);
    int n = 0;
    while (it.Next(true))
        ++n;
    Require(n == 3 && it.GetError() == 0, "recorded raw record chain");
    return {"recorded.db", SlurpFile(path)};
}

} // namespace

std::vector<Seed> DatabaseSeeds()
{
    const auto folder = SeedTempFolder("database");
    // Both functions return the file contents in memory, so the folder can be removed as soon as
    // the list is built.
    std::vector<Seed> seeds{MainListsDatabase(folder), RecordedDatabase(folder)};
    std::filesystem::remove_all(folder);
    return seeds;
}

std::vector<Seed> ResultsSeeds()
{
    const auto folder = SeedTempFolder("results");
    const auto path = folder / "line.res";
    surveydb_test::ResultsFileLists l;
    // The entries refer to each other by number: adjustment 3 is also the first key of the node
    // results and second nodes, and node 10001 is the id of the node defined here.
    sNodeDef node{};
    node.nNodeId = 10001;
    node.nNodeNumber = 1;
    std::strcpy(node.szName, "Antenna");
    l.nodes.Append(node);
    l.fix.Create();
    l.fix.Get()->nFirst = 0;
    l.fix.Get()->nLast = 48;
    std::strcpy(l.adjustments.FindOrAdd(3)->szName, "Main");
    l.obsResults.FindOrAdd(5, 7);
    l.nodeResults.FindOrAdd(3, 10001)->nFirst = 0;
    l.secondNodes.FindOrAdd(3, 10002);
    Require(l.Write(path.string()), "results file write");
    surveydb_test::ResultsFileLists back;
    CKVEResultsFile f;
    // Reads into a fresh set of lists; the one node counted is the Antenna appended above.
    Require(back.Read(f, path.string(), 9) && back.nodes.GetCount() == 1, "results file");
    std::vector<Seed> seeds{{"line.res", SlurpFile(path)}};
    std::filesystem::remove_all(folder);
    return seeds;
}

std::vector<Seed> ResultBufferSeeds()
{
    const CKVETime now = CKVETime::FromTimeRecord(TimeRecord{60000, 0, 12.5});
    // The process id in the prefix keeps seed builders running at the same time from sharing
    // buffers, and the common prefix lets one call at the end remove all of them.
    const std::string prefix = "KVE_SEEDS_" + std::to_string(getpid()) + "_";
    std::vector<Seed> seeds;
    // Puts the reader number in front of the buffer as one raw byte, not as a digit. The
    // count-and-character constructor keeps a 0 byte, so the ADCP seed really starts with zero.
    auto add = [&](const char* name, int reader, const std::vector<char>& bytes) {
        seeds.push_back({name, std::string(1, static_cast<char>(reader)) + std::string(bytes.begin(), bytes.end())});
    };
    {
        Kve::Adcp::AdcpResultsMap results;
        Kve::Adcp::AdcpResultEntry entry;
        entry.cells.resize(2);
        results[4] = entry;
        // Writer and reader are two objects on one name. The && chain fixes the order: the buffer
        // is created and filled before the reader opens it, and a failing step stops the rest.
        CSerializedIpcBuffer writer(prefix + "ADCP", 124), reader(prefix + "ADCP", 124);
        Require(writer.Create() && writer.Write(results, now) && reader.Open(), "ADCP buffer");
        Kve::Adcp::AdcpResultsMap back;
        bool changed = false;
        Require(reader.Read(back, changed), "ADCP buffer read");
        add("adcp-results", 0, writer.Bytes());
    }
    {
        Kve::Monitor::CMonitorResultsCollection results;
        auto r = std::make_unique<Kve::Monitor::CDynamicMoonPoolResults>();
        r->SetMonitorId(10);
        r->SetValid(true);
        r->AddWarning("warning");
        // The collection takes over the pointer, so r has to be fully set up before this line and
        // must not be used after it.
        results.Add(std::move(r));
        CSerializedIpcBuffer writer(prefix + "MONITOR", 126), reader(prefix + "MONITOR", 126);
        Require(writer.Create() && writer.Write(results, now) && reader.Open(), "monitor buffer");
        Kve::Monitor::CMonitorResultsCollection back;
        bool changed = false;
        Require(reader.Read(back, changed), "monitor buffer read");
        add("monitor-results", 1, writer.Bytes());
    }
    {
        Kve::Anchor::AnchorHandlingResults results;
        results.anchors.resize(2);
        results.anchors[0].name = "A1";
        results.anchors[0].catenary.AddVertex(Kve::Anchor::CatenaryVertex{});
        results.tugs.resize(1);
        results.tugs[0].text = "tug";
        // The results are serialized by hand into this vector, and the same bytes go to the buffer
        // and into the seed. The two blocks above instead let the writer serialize and take its
        // Bytes().
        std::vector<char> bytes;
        Kve::ByteVectorArchive a(bytes);
        results.serialize_to(a, 0);
        CAnchorResultBuffer writer(prefix + "ANCHOR"), reader(prefix + "ANCHOR");
        Require(writer.Create() && writer.WriteBytes(bytes, now) && reader.Open(), "anchor buffer");
        Kve::Anchor::AnchorHandlingResults back;
        bool changed = false;
        Require(reader.Read(back, changed) && back.anchors.size() == 2, "anchor buffer read");
        add("anchor-results", 4, bytes);
    }
    {
        Kve::Pipe::PipeHandlingResults results;
        results.text = "pipe";
        results.catenary.AddVertex(Kve::Anchor::CatenaryVertex{});
        std::vector<char> bytes;
        Kve::ByteVectorArchive a(bytes);
        results.serialize_to(a, 0);
        // Same order as for the anchors: serialize, publish, open, read back. The text is compared
        // after reading, so an empty result does not pass.
        CPipeResultBuffer writer(prefix + "PIPE"), reader(prefix + "PIPE");
        Require(writer.Create() && writer.WriteBytes(bytes, now) && reader.Open(), "pipe buffer");
        Kve::Pipe::PipeHandlingResults back;
        bool changed = false;
        Require(reader.Read(back, changed) && back.text == "pipe", "pipe buffer read");
        add("pipe-results", 5, bytes);
    }
    // Runs after the blocks above have closed, when every writer and reader on this prefix has
    // been destroyed.
    Kve::Platform::RemoveIpcObjectsWithPrefix(prefix);
    // Raw observation records: the kind after the reader byte, then the record.
    for (int kind : {83, 85, 94, 152, 216})
    {
        // The stored byte is kind + 1, so 83 is written as 84 and the highest, 216, as 217, which
        // still fits in one byte.
        std::string record(1, static_cast<char>(kind + 1));
        record += std::string(64, '\0');
        // Index 1 + 4 skips the kind byte, so this sets byte 4 of the 64-byte record. With the
        // reader byte in front, each seed is 1 + 1 + 64 = 66 bytes.
        record[1 + 4] = 3;
        seeds.push_back({"raw-" + std::to_string(kind), std::string(1, '\x06') + record});
    }
    return seeds;
}

} // namespace KveFuzz
