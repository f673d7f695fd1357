#pragma once
// The display's ten line slots (the current line and the main lines 1 to 9)
// as the session names them, and the mark of the slots whose line has a
// history of runs.

#include <array>
#include <cstdint>
#include <string>

class CSession;
class CSurveyLine;
namespace SessionHistory
{
class CHistory;
}

namespace Kve
{

constexpr std::size_t kSurveyLineSlots = 10;
/// Line flag of a slot whose line the session history knows.
constexpr std::uint32_t kLineHasHistory = 0x100;

/// Empties every slot and fills it from the session: slot 0 with the
/// current line, slots 1 to 9 with the lines of the main-line entries. In
/// replay slot 0 instead takes the session's line named by slot 0's line
/// record (file name at byte 0, record number at byte 456). Returns the name
/// of the session's next line, empty when there is none.
std::string UpdateSurveyLines(CSession& session, const std::uint8_t* slot0Record, bool realTime,
                              std::array<CSurveyLine, kSurveyLineSlots>& slots);

/// Sets kLineHasHistory on the slots whose line has a history, clears it on
/// the others.
void MarkLinesWithHistory(const SessionHistory::CHistory& history, std::array<CSurveyLine, kSurveyLineSlots>& slots);

} // namespace Kve
