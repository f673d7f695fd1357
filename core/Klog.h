#pragma once
// The process-wide diagnostic logger: severity-tagged, time-stamped lines to
// a log file, and optionally message boxes, the console and subscribers.
// It starts inert (level 0: every entry dropped) until configured.
//
// A file line is the stamp "dd/mm/yyyy hh:mm:ss[.f] -> ", a blank, the
// 9-character severity prefix and one segment of the text; a text is split
// into segments at the byte 0xA6 when it holds one, else at "|", and later
// segments are indented under the first.

#include "core/CKVETime.h"

#include <boost/signals2/signal.hpp>

#include <cstdarg>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace Klog
{

enum eSeverity : int
{
    Info = 0,
    Warning = 1,
    Error = 2,
    Fatal = 3,
    Debug = 4, ///< every other value is Debug as well
};

/// Output flags: bit 0 file, bit 1 message boxes, bit 2 console, bit 3 subscribers.
/// Call flags: bit 0 message box, bit 1 console, bit 2 not to the file, bit 4 not to subscribers.

using Subscribers = boost::signals2::signal<void(const CKVETime&, eSeverity, const std::string&)>;
Subscribers& GetSubscribers();

void Configure(std::int32_t level, std::int32_t outputFlags, std::int32_t defaultCallFlags, const char* path,
               bool append, std::int32_t timeDecimals, bool localTime, bool splitLines);
void SetFile(const char* path, bool append);
void SetFileW(std::u16string_view path, bool append);
void SetAppName(const char* name);
void SetAppNameW(std::u16string_view name);
void SetOutputMode(bool messageBoxes, bool openNow);
void EnableMessageBoxes(bool enable);
bool MessageBoxesEnabled();
std::int32_t SetFlags(std::int32_t flags);
std::int32_t SetLevel(std::int32_t level);
std::int32_t SetDefaultCallFlags(std::int32_t flags);
std::int32_t SetTimeDecimals(std::int32_t decimals);
std::int32_t EnableTimeStamp(bool enable);
std::int32_t GetFlags();
std::int32_t GetLevel();
std::int32_t GetDefaultCallFlags();
std::int32_t GetTimeDecimals();
bool HasTimeStamp();
/// Closes the file (with its banner) and makes the logger inert.
void Stop();
bool IsLogged(int severity);
/// The local application-data folder / "KVE" / "Logs" / the program's name
/// with ".log". Throws std::runtime_error when the program cannot be found.
std::string DefaultLogPath();

void Write(int severity, const char* format, ...) __attribute__((format(printf, 2, 3)));
void WriteW(int severity, const wchar_t* format, ...);
void WriteWithFlags(std::int32_t callFlags, int severity, const char* format, ...)
    __attribute__((format(printf, 3, 4)));
void WriteWithFlagsW(std::int32_t callFlags, int severity, const wchar_t* format, ...);
void WriteToDefaultFile(int severity, const char* format, ...) __attribute__((format(printf, 2, 3)));
void WriteToDefaultFileW(int severity, const wchar_t* format, ...);
void WriteLine(std::int32_t callFlags, int severity, const std::string& text);
void WriteLineW(std::int32_t callFlags, int severity, std::u16string_view text);

std::string SeverityPrefix(int severity);
std::string MessageBoxCaption(int severity);
std::int32_t MessageBoxIcon(int severity);

/// Where the logger takes the current time from (local flag in, time out);
/// for tests that need fixed time stamps. An empty function restores the clock.
void SetTimeSource(std::function<CKVETime(bool local)> source);

} // namespace Klog
