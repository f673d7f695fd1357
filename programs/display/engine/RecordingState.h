#pragma once
// The document's recording state and what the controller's recording
// commands make of it. 0 to 2 are the real-time family, 3 to 5 replay.

#include <cstdint>

namespace Kve
{

enum RecordingState : std::int32_t
{
    RecordingIdle = 0,
    Recording = 1,
    RecordingPaused = 2,
    ReplayIdle = 3,
    Replaying = 4,
    ReplayPaused = 5,
};

inline bool IsRealTimeState(std::int32_t state) { return state >= 0 && state <= 2; }
inline bool IsReplayState(std::int32_t state) { return state >= 3 && state <= 5; }

inline std::int32_t StateAfterRecord(std::int32_t) { return Recording; }
inline std::int32_t StateAfterPlay(std::int32_t) { return Replaying; }
/// Other values stay as they are.
inline std::int32_t StateAfterStop(std::int32_t state)
{
    return IsRealTimeState(state) ? RecordingIdle : IsReplayState(state) ? ReplayIdle : state;
}
inline std::int32_t StateAfterPause(std::int32_t state)
{
    return IsRealTimeState(state) ? RecordingPaused : IsReplayState(state) ? ReplayPaused : state;
}

} // namespace Kve
