#pragma once
// The bound on the display's end once the controller has told it to exit
// (or has gone): a window that cannot close in time (a box nobody answers,
// a GUI thread that is blocked or starved) must not keep the controller
// waiting until it kills the display.

#include <chrono>
#include <functional>
#include <string>

namespace Kve
{

/// How long the display may take to end after the controller's exit: well
/// above the few tenths of a second a close takes, even on a loaded
/// machine, and below the 20 s after which a controller gives up on it.
constexpr std::chrono::milliseconds kExitDeadline{15000};

/// From the first call on, a thread of its own ends the process with
/// status 1 unless the process has ended within `bound`: it writes
/// `message` to standard error, runs `beforeEnd` (what the static objects
/// would have removed: their destructors do not run) and ends. Later calls
/// change nothing. Ending this way loses no stored file: layouts are
/// replaced whole by a rename and the settings store keeps a journal.
void ArmExitDeadline(std::chrono::milliseconds bound, const std::string& message,
                     std::function<void()> beforeEnd = {});

} // namespace Kve
