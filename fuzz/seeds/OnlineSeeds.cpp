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

std::string Text(const std::vector<std::uint8_t>& bytes) { return std::string(bytes.begin(), bytes.end()); }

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
    SelectAllSessionParts(object);
    CArchive archive(bytes, "seed");
    SerializeOrThrow(object, archive);
}

} // namespace

std::vector<Seed> FiredEventSeeds()
{
    std::vector<Seed> seeds;
    const Kve::Event::CFiredEvent events[] = {FiredEvent(5, 1, ""), FiredEvent(7, 42, "Pipeline crossing"),
                                              FiredEvent(-1, 0, std::string(300, 'x'))};
    int n = 0;
    for (const auto& event : events)
    {
        std::vector<char> bytes;
        Kve::ByteVectorArchive out(bytes);
        event.serialize_to(out, 0);
        Kve::Event::CFiredEvent back;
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
        Require(ArchiveWholeSession(session, bytes), "session");
        CSession back;
        ReadBack(bytes, back);
        Require(back.SequenceNr == 12, "session");
        seeds.push_back({"session", std::string(1, '\0') + Text(bytes)});
    }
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
        Require(back == history, "session history");
        seeds.push_back({"history_" + std::to_string(lines), std::string(1, '\1') + Text(bytes)});
    }
    return seeds;
}

} // namespace KveFuzz
