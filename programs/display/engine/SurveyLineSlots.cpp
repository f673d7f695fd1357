/*
 * Refills the display's line slots with copies of the session's lines, then marks those with a
 * history. MarkLinesWithHistory looks up what the slots hold at that moment, so it belongs after
 * UpdateSurveyLines.
 */
#include "programs/display/engine/SurveyLineSlots.h"

#include "geometry/CSurveyLine.h"
#include "online/SessionHistory.h"
#include "surveysession/CSession.h"

#include <cstring>
#include <stdexcept>

namespace Kve
{
namespace
{

constexpr std::size_t kLineNameSize = 260;
constexpr std::size_t kRecordNumberAt = 456;

const CSurveyLine* MainLineOf(CSession& session, int slot)
{
    try
    {
        const sAddMainLine& main = session.GetMainLine(slot);
        // A name that fills the whole array has no terminator, so its length is bounded by the
        // array size.
        return session.FindSurveyLine(std::string(main.FileName, strnlen(main.FileName, sizeof main.FileName)),
                                      main.RecordNumber);
    }
    catch (const std::invalid_argument&)
    {
        return nullptr; // a session without its ten main-line entries
    }
}

const CSurveyLine* ReplayedLineOf(const CSession& session, const std::uint8_t* record)
{
    if (!record)
        return nullptr;
    const char* name = reinterpret_cast<const char*>(record);
    std::int32_t number = 0;
    // Copied bytewise because the record is a plain byte buffer with no promised alignment. The
    // record must be at least 460 bytes long, 456 plus the four of the number.
    std::memcpy(&number, record + kRecordNumberAt, sizeof number);
    return session.FindSurveyLine(std::string(name, strnlen(name, kLineNameSize)), number);
}

} // namespace

std::string UpdateSurveyLines(CSession& session, const std::uint8_t* slot0Record, bool realTime,
                              std::array<CSurveyLine, kSurveyLineSlots>& slots)
{
    for (std::size_t slot = 0; slot < slots.size(); ++slot)
    {
        // Cleared before the lookup so that a slot whose line is not found does not keep the
        // previous one.
        slots[slot].Clear();
        const CSurveyLine* line = nullptr;
        if (slot == 0)
            line = realTime ? session.GetCurrentLine() : ReplayedLineOf(session, slot0Record);
        else
            line = MainLineOf(session, static_cast<int>(slot));
        if (line)
            slots[slot] = *line;
    }
    const CSurveyLine* next = session.GetNextLine();
    return next ? next->LineName() : std::string();
}

void MarkLinesWithHistory(const SessionHistory::CHistory& history, std::array<CSurveyLine, kSurveyLineSlots>& slots)
{
    for (CSurveyLine& slot : slots)
    {
        SessionHistory::CLineHistory found;
        const bool known = history.GetLineHistory(&slot, found);
        // Changes this one bit and keeps the slot's other flags; the history found is not used
        // further.
        slot.SetFlags(known ? slot.Flags() | kLineHasHistory : slot.Flags() & ~kLineHasHistory);
    }
}

} // namespace Kve
