/*
 * Turns printf-style entries into prefixed lines and sends them to a file, the console, message
 * boxes and subscribers. Write, WriteWithFlags and their wide forms drop an entry by IsLogged,
 * format it and pass it to WriteLine, which picks the outputs by combining call flags with output
 * flags. Settings and the open file sit in one State reached through S(), whose recursive mutex is
 * held while settings change or lines are written. Level and output flags have to be set before
 * SetFile, because it opens the file only when both allow it; Configure keeps that order.
 */
#include "core/Klog.h"

#include "core/MessageNotifier.h"
#include "core/StringUtilities.h"
#include "core/UtfConversion.h"
#include "platform/UserFolders.h"

#include <boost/dll/runtime_symbol_info.hpp>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <mutex>
#include <vector>

namespace Klog
{
using Kve::ucs2_to_utf8;
using Kve::utf32_to_utf8;
using Kve::vformat_string;
using Kve::vformat_wstring;

namespace
{

const std::string kRule(80, '=');

class LogFileStream
{
public:
    // The banner gets no time here: as the first member of State the file is destroyed last, when
    // the time source StopText would ask is already gone.
    ~LogFileStream() { Close(); }
    bool IsOpen() const { return m_file.is_open(); }
    void Open(const std::string& path, bool append, const std::string& startText);
    void Close(const std::string& stopText = {});
    void WriteText(const std::string& text)
    {
        m_file << text;
    }
    void Flush() { m_file.flush(); }

private:
    std::ofstream m_file;
};

struct State
{
    LogFileStream file;
    std::string path;
    std::string appName;
    // 0 or less drops everything, 1 passes errors and fatals, 2 adds infos and warnings, 3 adds
    // the rest; see IsLogged.
    std::int32_t level = 0;
    std::int32_t outputFlags = 0;
    std::int32_t defaultCallFlags = 0;
    // Fraction digits of the seconds in the stamp; a negative value means no stamp at all.
    std::int32_t timeDecimals = 0;
    bool localTime = true;
    bool splitLines = true;
    std::function<CKVETime(bool)> timeSource;
    // Recursive because Configure and WriteDefault call SetFile while they already hold it, and a
    // subscriber may log from inside WriteLine.
    std::recursive_mutex mutex; // entries from several threads must not interleave
};

State& S()
{
    // Built on first use, so logging from another file's static initialiser finds a complete
    // state.
    static State state;
    return state;
}

// Callers hold the mutex, since the time source can be replaced at run time.
CKVETime Now()
{
    State& s = S();
    if (s.timeSource)
        return s.timeSource(s.localTime);
    CKVETime t;
    s.localTime ? t.SetLocalNow() : t.SetUtcNow();
    return t;
}

std::string DateText(const CKVETime& t)
{
    return t.Format("%d/%m/%Y");
}

std::string StartText()
{
    const CKVETime t = Now();
    return DateText(t) + " " + t.FormatTimeOfDayStd(0, ':') + " " + (S().localTime ? "LTZ" : "UTC");
}

std::string StopText()
{
    const CKVETime t = Now();
    return DateText(t) + " " + t.FormatTimeOfDayStd(0, ':');
}

void CloseFile()
{
    if (S().file.IsOpen())
        S().file.Close(StopText());
}

// Does nothing when a file is already open, so a change of file has to close the old one first, as
// SetFile does. Failure is silent: IsOpen stays false and WriteLine then skips the file.
void LogFileStream::Open(const std::string& path, bool append, const std::string& startText)
{
    if (IsOpen())
        return;
    const std::filesystem::path p(path);
    // A path ending in a separator names no file; leaving here also avoids creating its folders.
    if (p.filename().empty())
        return;
    std::error_code ec;
    const std::filesystem::path parent = p.parent_path();
    if (!parent.empty() && !std::filesystem::is_directory(parent, ec) &&
        !std::filesystem::create_directories(parent, ec))
        return;
    m_file.open(path, append ? std::ios::out | std::ios::app : std::ios::out | std::ios::trunc);
    if (!m_file.is_open())
        return;
    m_file << "\n" << kRule << "\n===================== Logging Started " << startText << " ==================\n\n";
    m_file.flush();
}

void LogFileStream::Close(const std::string& stopText)
{
    if (!IsOpen())
        return;
    m_file << "\n===================== Logging Stopped " << stopText << " ======================\n" << kRule << "\n\n";
    m_file.flush();
    m_file.close();
}

std::string Formatted(const char* format, va_list args)
{
    return format ? vformat_string(format, args) : std::string();
}

std::string FormattedW(const wchar_t* format, va_list args)
{
    if (!format)
        return {};
    // Each wchar_t is taken as one whole code point, which relies on the 32-bit wchar_t of this
    // platform.
    const std::wstring wide = vformat_wstring(format, args);
    return utf32_to_utf8(std::u32string(wide.begin(), wide.end()));
}

// Empty parts are dropped: "a||b" gives "a" and "b", and an empty text gives no segment, hence no
// line. With split off the text comes back whole, even when empty.
std::vector<std::string> Segments(const std::string& text, bool split)
{
    if (!split)
        return {text};
    // One separator serves the whole text, so once the byte 0xA6 occurs, a "|" is ordinary text.
    const char separator = text.find('\xA6') != std::string::npos ? '\xA6' : '|';
    std::vector<std::string> out;
    std::size_t start = 0;
    for (;;)
    {
        const std::size_t end = text.find(separator, start);
        const std::string part = text.substr(start, end == std::string::npos ? std::string::npos : end - start);
        if (!part.empty())
            out.push_back(part);
        if (end == std::string::npos)
            return out;
        start = end + 1;
    }
}

} // namespace

Subscribers& GetSubscribers()
{
    static Subscribers subscribers;
    return subscribers;
}

void Configure(std::int32_t level, std::int32_t outputFlags, std::int32_t defaultCallFlags, const char* path,
               bool append, std::int32_t timeDecimals, bool localTime, bool splitLines)
{
    std::lock_guard lock(S().mutex);
    State& s = S();
    s.level = level;
    s.outputFlags = outputFlags;
    s.defaultCallFlags = defaultCallFlags;
    // 0 means "keep the current setting" here; SetTimeDecimals is the way to store a 0.
    if (timeDecimals != 0)
        s.timeDecimals = timeDecimals;
    s.localTime = localTime;
    s.splitLines = splitLines;
    // Comes last because SetFile reads the level and flags stored above. A null path leaves the
    // current file as it is.
    SetFile(path, append);
}

void SetFile(const char* path, bool append)
{
    if (!path)
        return;
    std::lock_guard lock(S().mutex);
    State& s = S();
    // Kept even when no file is opened now, so that SetOutputMode can open it later.
    s.path = path;
    if (s.level != 0 && (s.outputFlags & 1))
    {
        CloseFile();
        s.file.Open(s.path, append, StartText());
    }
    // Only the first path names the application: "logs/survey.log" gives "survey", and a later
    // path or an earlier SetAppName is not overridden.
    if (s.appName.empty())
        s.appName = std::filesystem::path(s.path).stem().string();
}

void SetFileW(std::u16string_view path, bool append)
{
    const std::string utf8 = ucs2_to_utf8(path);
    SetFile(utf8.c_str(), append);
}

void SetAppName(const char* name)
{
    if (!name)
        return;
    std::lock_guard lock(S().mutex);
    S().appName = name;
}

void SetAppNameW(std::u16string_view name)
{
    const std::string utf8 = ucs2_to_utf8(name);
    SetAppName(utf8.c_str());
}

// Turning message boxes on leaves the file bit alone and ignores openNow. Turning them off also
// switches the file on: flags 14 become 12, then 13.
void SetOutputMode(bool messageBoxes, bool openNow)
{
    std::lock_guard lock(S().mutex);
    State& s = S();
    if (messageBoxes)
    {
        s.outputFlags |= 2;
        return;
    }
    s.outputFlags = (s.outputFlags & ~2) | 1;
    if (openNow && !s.file.IsOpen() && !s.path.empty())
    {
        // Lifts an inert logger to errors and fatals; unlike in WriteDefault, the raised level
        // stays.
        if (s.level == 0)
            s.level = 1;
        s.file.Open(s.path, true, StartText());
    }
}

void EnableMessageBoxes(bool enable)
{
    std::lock_guard lock(S().mutex);
    S().outputFlags = enable ? (S().outputFlags | 2) : (S().outputFlags & ~2);
}

bool MessageBoxesEnabled()
{
    return (S().outputFlags & 2) != 0;
}

// Swaps the flags and returns the old ones for a later restore. No file is opened or closed, so
// setting bit 0 without an open file writes nothing.
std::int32_t SetFlags(std::int32_t flags)
{
    std::lock_guard lock(S().mutex);
    return std::exchange(S().outputFlags, flags);
}

std::int32_t SetLevel(std::int32_t level)
{
    std::lock_guard lock(S().mutex);
    return std::exchange(S().level, level);
}

std::int32_t SetDefaultCallFlags(std::int32_t flags)
{
    std::lock_guard lock(S().mutex);
    return std::exchange(S().defaultCallFlags, flags);
}

std::int32_t SetTimeDecimals(std::int32_t decimals)
{
    std::lock_guard lock(S().mutex);
    return std::exchange(S().timeDecimals, decimals);
}

std::int32_t EnableTimeStamp(bool enable)
{
    std::lock_guard lock(S().mutex);
    const std::int32_t old = S().timeDecimals;
    // Enabling keeps a precision already set (3 stays 3) and turns -1 into 0. Disabling overwrites
    // it, so the returned old value is needed to bring it back.
    S().timeDecimals = enable ? std::max(old, 0) : -1;
    return old;
}

std::int32_t GetFlags()
{
    return S().outputFlags;
}

std::int32_t GetLevel()
{
    return S().level;
}

std::int32_t GetDefaultCallFlags()
{
    return S().defaultCallFlags;
}

std::int32_t GetTimeDecimals()
{
    return S().timeDecimals;
}

bool HasTimeStamp()
{
    return S().timeDecimals >= 0;
}

// The path, application name and time settings survive. The file is closed first, with its stop
// time in the banner.
void Stop()
{
    std::lock_guard lock(S().mutex);
    CloseFile();
    S().level = 0;
    S().outputFlags = 0;
    // 12 includes bit 2, so entries using the default call flags stay out of the file until these
    // flags are set again.
    S().defaultCallFlags = 12;
}

bool IsLogged(int severity)
{
    const std::int32_t level = S().level;
    if (level <= 0)
        return false;
    if (severity == Error || severity == Fatal)
        return true;
    if (severity == Info || severity == Warning)
        return level >= 2;
    return level >= 3;
}

std::string DefaultLogPath()
{
    // Without a known folder the result is the relative path "KVE/Logs/...", which depends on the
    // current directory.
    const std::filesystem::path folder =
        Kve::Platform::KnownFolderPath(Kve::Platform::kFolderLocalAppData).value_or("") / "KVE" / "Logs";
    std::filesystem::path program;
    try
    {
        program = boost::dll::program_location().string();
    }
    catch (const std::exception&)
    {
        throw std::runtime_error("boost::dll::program_location() failed");
    }
    // An extension is replaced, not added to: "tool.v2" gives "tool.log".
    return (folder / program.filename().replace_extension(".log")).string();
}

void Write(int severity, const char* format, ...)
{
    // Tested before formatting, so a dropped entry costs no text building.
    if (!IsLogged(severity))
        return;
    va_list args;
    va_start(args, format);
    const std::string text = Formatted(format, args);
    va_end(args);
    WriteLine(S().defaultCallFlags, severity, text);
}

void WriteW(int severity, const wchar_t* format, ...)
{
    if (!IsLogged(severity))
        return;
    va_list args;
    va_start(args, format);
    const std::string text = FormattedW(format, args);
    va_end(args);
    WriteLine(S().defaultCallFlags, severity, text);
}

void WriteWithFlags(std::int32_t callFlags, int severity, const char* format, ...)
{
    if (!IsLogged(severity))
        return;
    va_list args;
    va_start(args, format);
    const std::string text = Formatted(format, args);
    va_end(args);
    WriteLine(callFlags, severity, text);
}

void WriteWithFlagsW(std::int32_t callFlags, int severity, const wchar_t* format, ...)
{
    if (!IsLogged(severity))
        return;
    va_list args;
    va_start(args, format);
    const std::string text = FormattedW(format, args);
    va_end(args);
    WriteLine(callFlags, severity, text);
}

namespace
{

// For one call: the file output on, a level of 0 raised to 1, the default
// file opened when no file is; flags and level restored afterwards.
void WriteDefault(int severity, const std::string& text)
{
    std::lock_guard lock(S().mutex);
    State& s = S();
    const std::int32_t flags = s.outputFlags;
    const std::int32_t level = s.level;
    s.outputFlags |= 1;
    if (s.level == 0)
        s.level = 1;
    if (!s.file.IsOpen())
    {
        const std::string path = DefaultLogPath();
        // Opens the file because the flag and level were raised above. An older log is truncated,
        // but the file then stays open, so following calls add to it.
        SetFile(path.c_str(), false);
    }
    // Call flags 0 ask for no message box, so nobody waits for a user while the lock is held here.
    WriteLine(0, severity, text);
    s.outputFlags = flags;
    s.level = level;
}

} // namespace

// IsLogged is not asked, so every severity is passed on, even at level 0.
void WriteToDefaultFile(int severity, const char* format, ...)
{
    va_list args;
    va_start(args, format);
    const std::string text = Formatted(format, args);
    va_end(args);
    WriteDefault(severity, text);
}

void WriteToDefaultFileW(int severity, const wchar_t* format, ...)
{
    va_list args;
    va_start(args, format);
    const std::string text = FormattedW(format, args);
    va_end(args);
    WriteDefault(severity, text);
}

// The level is not tested here; callers that want filtering ask IsLogged first. An output needs
// its bit in the output flags, while the call flags request box and console but veto file and
// subscribers.
void WriteLine(std::int32_t callFlags, int severity, const std::string& text)
{
    // The box is shown without the lock: a worker's message waits for the
    // GUI thread, which may want to log meanwhile.
    bool box = false;
    {
        std::lock_guard lock(S().mutex);
        box = (callFlags & 1) && (S().outputFlags & 2);
    }
    if (box)
        Kve::ShowMessage(text, MessageBoxCaption(severity), MessageBoxIcon(severity));
    std::lock_guard lock(S().mutex);
    State& s = S();
    const std::string prefix = SeverityPrefix(severity);
    const bool toFile = !(callFlags & 4) && (s.outputFlags & 1) && s.file.IsOpen();
    const bool toSubscribers = !(callFlags & 16) && (s.outputFlags & 8);
    const bool toConsole = (callFlags & 2) && (s.outputFlags & 4);

    CKVETime time;
    std::string stamp;
    // Taken once, so all segments of an entry share one time. With stamps off, subscribers receive
    // a default-constructed time.
    if ((toFile || toSubscribers) && s.timeDecimals >= 0)
    {
        time = Now();
        stamp = DateText(time) + " " + time.FormatTimeOfDayStd(s.timeDecimals, ':') + " -> ";
    }
    bool first = true;
    for (const std::string& segment : Segments(text, s.splitLines))
    {
        const std::string line = prefix + segment + "\n";
        if (toConsole)
            std::fwrite(line.data(), 1, line.size(), stdout);
        // Subscribers get the bare segment, without prefix or line end, and run under the lock, so
        // they must not wait for another thread that logs.
        if (toSubscribers)
            GetSubscribers()(time, static_cast<eSeverity>(severity), segment);
        if (toFile)
        {
            // Later segments get blanks of the stamp's width: with 0 decimals that is 10 + 1 + 8 +
            // 4 = 23, which aligns the prefixes. Without a stamp they are indented by one blank.
            const std::string field = first ? stamp : std::string(stamp.empty() ? 1 : stamp.size(), ' ');
            s.file.WriteText(field + " " + line);
        }
        first = false;
    }
    if (toConsole)
        std::fflush(stdout);
    // Flushed once per entry, so a crash afterwards does not lose lines still in the stream's
    // buffer.
    if (toFile)
        s.file.Flush();
}

void WriteLineW(std::int32_t callFlags, int severity, std::u16string_view text)
{
    WriteLine(callFlags, severity, ucs2_to_utf8(text));
}

std::string SeverityPrefix(int severity)
{
    switch (severity)
    {
    case Info:
        return "INFO   : ";
    case Warning:
        return "WARNING: ";
    case Error:
        return "ERROR  : ";
    case Fatal:
        return "FATAL  : ";
    default:
        return "DEBUG  : ";
    }
}

std::string MessageBoxCaption(int severity)
{
    static const char* const words[] = {"Info", "Warning", "Error", "Fatal"};
    // The range check guards the array: 4, negative and unknown values all read "Debug".
    const char* word = severity >= 0 && severity <= 3 ? words[severity] : "Debug";
    // Without an application name the original took the foreground window's
    // title; library code here has no window, so the caption is the word.
    const std::string& app = S().appName;
    return app.empty() ? std::string(word) : app + " : " + word;
}

std::int32_t MessageBoxIcon(int severity)
{
    switch (severity)
    {
    case Warning:
        return Kve::kMbIconWarning;
    case Error:
    case Fatal:
        return Kve::kMbIconError;
    default:
        return Kve::kMbIconInformation;
    }
}

void SetTimeSource(std::function<CKVETime(bool local)> source)
{
    std::lock_guard lock(S().mutex);
    S().timeSource = std::move(source);
}

} // namespace Klog
