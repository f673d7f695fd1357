// Seeds of the online readers: fired events as the controller's ring
// records carry them, event template collections of the event settings,
// and the session and session-history archives of the controller's buffers
// (first byte 0 the session, 1 the history), each read back.

#include "fuzz/seeds/Seeds.h"

#include "core/ByteVectorArchive.h"
#include "core/CArchive.h"
#include "geometry/CSurveyLine.h"
#include "online/CFiredEvent.h"
#include "online/EventTemplate.h"
#include "online/SessionBuffers.h"
#include "online/SessionHistory.h"
#include "surveysession/CSession.h"

namespace KveFuzz
{

namespace
{

// Built from the range and not from a C string, so zero bytes inside an archive are kept.
std::string Text(const std::vector<std::uint8_t>& bytes) { return std::string(bytes.begin(), bytes.end()); }

// An empty comment leaves property 100 out altogether, so an event carries one property or two;
// the read-back check compares that number.
Kve::Event::CFiredEvent FiredEvent(std::int32_t id, std::int32_t number, const std::string& comment)
{
    Kve::Event::CFiredEvent event;
    event.m_GenEventEntry.EventId = id;
    event.m_GenEventEntry.EventNumber = number;
    if (!comment.empty())
        event.m_GenEventEntry.SetTextProperty(100, comment, true);
    event.m_GenEventEntry.SetNumberProperty(101, 12.5, false);
    return event;
}

// Ids count up from 10 and the action repeats after three: a count of 3 gives ids 10, 11 and 12
// with actions 0, 1 and 2. A count of 0 gives an empty collection.
Kve::Event::TemplateCollection Templates(int count)
{
    Kve::Event::TemplateCollection templates;
    for (int i = 0; i < count; ++i)
    {
        Kve::Event::Template entry;
        entry.Id.TemplateId = 10 + i;
        entry.Id.Code = "EV" + std::to_string(i);
        entry.Value1 = i;
        entry.Action = i % 3;
        templates.Templates.push_back(entry);
    }
    return templates;
}

// The object is taken by non-const reference because SerializeOrThrow serves both directions; an
// archive made without bytes stores, one made over bytes, as in ReadBack, loads.
template <class T>
std::vector<std::uint8_t> Archived(T& object)
{
    CArchive archive;
    SerializeOrThrow(object, archive);
    return archive.GetBytes();
}

template <class T>
void ReadBack(const std::vector<std::uint8_t>& bytes, T& object)
{
    // The parts are selected on the receiving object before the load, for every type that comes
    // through here.
    SelectAllSessionParts(object);
    CArchive archive(bytes, "seed");
    SerializeOrThrow(object, archive);
}

} // namespace

std::vector<Seed> FiredEventSeeds()
{
    std::vector<Seed> seeds;
    // The cases are an event without a comment, one with a short comment, and one with id -1 whose
    // 300 characters are more than a single byte can count.
    const Kve::Event::CFiredEvent events[] = {FiredEvent(5, 1, ""), FiredEvent(7, 42, "Pipeline crossing"),
                                              FiredEvent(-1, 0, std::string(300, 'x'))};
    int n = 0;
    for (const auto& event : events)
    {
        std::vector<char> bytes;
        Kve::ByteVectorArchive out(bytes);
        event.serialize_to(out, 0);
        Kve::Event::CFiredEvent back;
        // The cast picks the archive constructor for a const vector, the reading one; the plain
        // vector above is written to.
        Kve::ByteVectorArchive in(static_cast<const std::vector<char>&>(bytes));
        back.serialize_from(in);
        Require(back.GetEventId() == event.GetEventId() &&
                    back.m_GenEventEntry.Properties.size() == event.m_GenEventEntry.Properties.size(),
                "fired event");
        seeds.push_back({"event_" + std::to_string(n++), std::string(bytes.begin(), bytes.end())});
    }
    return seeds;
}

std::vector<Seed> EventTemplateSeeds()
{
    std::vector<Seed> seeds;
    // Covers an empty collection, a single template and several.
    for (int count : {0, 1, 3})
    {
        Kve::Event::TemplateCollection templates = Templates(count);
        const std::vector<std::uint8_t> bytes = Archived(templates);
        Kve::Event::TemplateCollection back;
        ReadBack(bytes, back);
        Require(back.Templates.size() == templates.Templates.size(), "event templates");
        seeds.push_back({"templates_" + std::to_string(count), Text(bytes)});
    }
    return seeds;
}

std::vector<Seed> SessionArchiveSeeds()
{
    std::vector<Seed> seeds;
    {
        CSession session;
        session.SequenceNr = 12;
        std::vector<std::uint8_t> bytes;
        // A session is stored through its own function, which reports failure by its result, where
        // Archived relies on SerializeOrThrow.
        Require(ArchiveWholeSession(session, bytes), "session");
        CSession back;
        ReadBack(bytes, back);
        Require(back.SequenceNr == 12, "session");
        seeds.push_back({"session", std::string(1, '\0') + Text(bytes)});
    }
    // The history without lines still carries the statistics row, so it is not an empty object.
    // With two lines the runs get kinds 1 and 2.
    for (int lines : {0, 2})
    {
        SessionHistory::CHistory history;
        history.Stats.Rows[0] = {4, 1, 3, 25, 75};
        for (int i = 0; i < lines; ++i)
        {
            const CSurveyLine line("Block A", "Line " + std::to_string(i), 0, i, 0);
            SessionHistory::CMetaData run;
            run.Kind = 1 + i;
            history.AddLineEvent(&line, run);
        }
        const std::vector<std::uint8_t> bytes = Archived(history);
        SessionHistory::CHistory back;
        ReadBack(bytes, back);
        // Histories are compared as whole objects, while the session check above looks at the
        // sequence number alone.
        Require(back == history, "session history");
        seeds.push_back({"history_" + std::to_string(lines), std::string(1, '\1') + Text(bytes)});
    }
    return seeds;
}

} // namespace KveFuzz

#include "core/MultiIPCBuffer.h"
#include "platform/IpcName.h"
#include "surveydb/CIpcBlockBuffer.h"
#include "surveydb/CNodeDefList.h"
#include "surveydb/CObjDefList.h"
#include "surveydb/CObsDefList.h"
#include "surveydb/CSysDefList.h"
#include "surveydb/DefinitionRecords.h"

#include <cstring>
#include <unistd.h>

namespace KveFuzz
{

namespace
{

/// One block of the controller_definitions input: record count, 16-bit
/// record size, the records (one record's room even when there are none).
template <class R>
std::string DefinitionBlock(const std::vector<R>& records)
{
    // The count has one byte and the record size two, low byte first, so a block can describe at
    // most 255 records; a record of 300 bytes would give 44 and then 1. The records are appended
    // as they lie in memory, so the seed follows the struct layout of the build.
    std::string block;
    block += static_cast<char>(records.size());
    block += static_cast<char>(sizeof(R) & 0xFF);
    block += static_cast<char>((sizeof(R) >> 8) & 0xFF);
    for (const R& record : records)
        block.append(reinterpret_cast<const char*>(&record), sizeof record);
    return block;
}

// Count 0, record size 1 and one byte of room, which RequireDefinitions steps over even when there
// are no records. The length is passed because the text starts with a zero byte and would
// otherwise end there.
std::string EmptyBlock() { return std::string("\0\1\0\0", 4); }

/// The systems, nodes and observations of an input, read back through a
/// settings buffer as the target reads them.
void RequireDefinitions(const std::string& input, std::size_t systems, std::size_t nodes, std::size_t observations)
{
    // The process id and a running number give each call a buffer name of its own.
    static int made = 0;
    const std::string name = "KVE_SEED_DEFS_" + std::to_string(getpid()) + "_" + std::to_string(++made);
    CSysDefList systemList;
    CNodeDefList nodeList;
    CObsDefList observationList;
    {
        CIpcBlockBuffer settings(name, 1);
        Require(settings.Lock(), "definitions buffer");
        std::size_t at = 0;
        // Block ids follow the order in the input, starting at 1. A block needs its full
        // three-byte header; one or two bytes left at the end are ignored.
        for (std::int32_t id = 1; at + 3 <= input.size(); ++id)
        {
            const auto count = static_cast<std::uint8_t>(input[at]);
            const std::uint32_t size = static_cast<std::uint8_t>(input[at + 1]) | (static_cast<std::uint8_t>(input[at + 2]) << 8);
            at += 3;
            // A block without records still takes the room of one: count 0 with size 1 gives 1
            // byte, so an EmptyBlock uses up four bytes in all.
            const std::uint32_t bytes = std::max<std::uint32_t>(count, 1) * size;
            settings.AddBlocks(1, &id, &bytes, &size);
            // AddBlocks was given the room, which is never less than one record, so the real count
            // is set apart from it. Buffer indexes start at 0, ids at 1.
            settings.Buffer().SetRecordCount(static_cast<std::uint32_t>(id - 1), count);
            // A block whose data stops short copies what is left; the position then moves by the
            // same amount and ends exactly at the input's end.
            std::memcpy(settings.Buffer().GetBlockData(static_cast<std::uint32_t>(id - 1)), input.data() + at,
                        std::min<std::size_t>(bytes, input.size() - at));
            at += std::min<std::size_t>(bytes, input.size() - at);
        }
        // Blocks 3, 4 and 5 hold systems, nodes and observations, so the callers must join their
        // blocks in that order.
        systemList.LoadFromIpc(settings, 3);
        nodeList.LoadFromIpc(settings, 4);
        observationList.LoadFromIpc(settings, 5);
        settings.Unlock();
    }
    // Stands outside the inner scope, so the buffer object is gone before its shared objects are
    // removed by name.
    Kve::Platform::RemoveIpcObjectsWithPrefix(name);
    Require(systemList.GetCount() == systems && nodeList.GetCount() == nodes &&
                observationList.GetCount() == observations,
            "controller definitions");
}

// The struct starts zeroed and the copy stops one short of the array, so a name that is too long
// is cut but still ends in a zero.
sSysDef System(std::int32_t id, std::int32_t type, const char* name)
{
    sSysDef system{};
    system.nSystemId = id;
    system.nSystemType = type;
    std::strncpy(system.szName, name, sizeof system.szName - 1);
    return system;
}

sNodeDef Node(std::int32_t id, const char* name)
{
    sNodeDef node{};
    node.nNodeId = id;
    node.nNodeType = 3;
    std::strncpy(node.szName, name, sizeof node.szName - 1);
    return node;
}

sObsDef Observation(std::int32_t id, std::int32_t system, std::int32_t type, std::int32_t from, std::int32_t to)
{
    sObsDef observation{};
    observation.nObsId = id;
    observation.nSystemId = system;
    observation.nObsType = type;
    observation.nFromNodeId = from;
    observation.nToNodeId = to;
    return observation;
}

} // namespace

std::vector<Seed> ControllerDefinitionSeeds()
{
    std::vector<Seed> seeds;
    // Six empty blocks make 24 bytes, and all three lists must come back with no entries.
    const std::string none = EmptyBlock() + EmptyBlock() + EmptyBlock() + EmptyBlock() + EmptyBlock() + EmptyBlock();
    RequireDefinitions(none, 0, 0, 0);
    seeds.push_back({"empty", none});

    sObjDef vessel{};
    vessel.nObjectId = 1;
    // The same number as the id of the Antenna node further down.
    vessel.nSetting252 = 40001;
    // Both observations belong to system 5. Number 50 runs between the two nodes listed here,
    // while 51 has 0 at both ends, which is the id of neither; system 6 has no observation. The
    // object block is second and is not among the counts checked.
    const std::string survey = EmptyBlock() + DefinitionBlock(std::vector<sObjDef>{vessel}) +
                               DefinitionBlock(std::vector<sSysDef>{System(5, 24, "Layback"), System(6, 3, "MRU")}) +
                               DefinitionBlock(std::vector<sNodeDef>{Node(40001, "Antenna"), Node(40002, "Fish")}) +
                               DefinitionBlock(std::vector<sObsDef>{Observation(50, 5, 97, 40001, 40002),
                                                                    Observation(51, 5, 11, 0, 0)}) +
                               EmptyBlock();
    RequireDefinitions(survey, 2, 2, 2);
    seeds.push_back({"layback", survey});

    // The two empty blocks in front are needed to bring the systems to place 3.
    const std::string systemsOnly = EmptyBlock() + EmptyBlock() +
                                    DefinitionBlock(std::vector<sSysDef>{System(1, 1, "Echosounder"), System(2, 2, "USBL"),
                                                                         System(3, 12, "GNSS")}) +
                                    EmptyBlock() + EmptyBlock() + EmptyBlock();
    RequireDefinitions(systemsOnly, 3, 0, 0);
    seeds.push_back({"systems", systemsOnly});
    return seeds;
}

} // namespace KveFuzz
