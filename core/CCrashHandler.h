#pragma once
// Writes the crash log of a program that ends by a fatal signal:
// <local application data>/KVE/CrashDumps/<program file>/CrashLog_<program>_<yyyymmdd-hhmmss>.txt,
// written on a thread of its own while the faulting thread waits. The
// process then ends with the signal (never with success), and the system
// writes a core file where its limits allow: the memory dumps of the
// original platform have no other form here.

#include "platform/CrashSignals.h"

#include <cstdint>
#include <ctime>
#include <string>

namespace Kve
{

class CCrashHandler
{
public:
    /// Kept for programs that set it; a core file stands for both dumps.
    static bool FullDump;
    /// Cleared by the first handling; later crashes write nothing.
    static bool Armed;

    /// Sets FullDump and installs the handler for this process.
    static bool Install();
    /// Writes the crash files for `context`; always 0.
    static std::int32_t Handle(const Platform::CrashContext* context);
};

void GetCrashDumpFolder(std::string& path, bool create);
/// The program's file name ("Unknown" when it cannot be had).
void GetCrashProgramName(std::string& name, bool withoutExtension);
/// The local time as "yyyymmdd-hhmmss".
void GetCrashTimeStamp(std::string& text);
/// "m/d/yyyy hh:mm:ss" in local time with even seconds; empty on failure.
void FormatFileTimeLocal(std::time_t time, std::string& text);
/// Writes the crash log; false when the file cannot be created.
bool WriteCrashLog(const std::string& path, const Platform::CrashContext* context, const char* callerName);

/// The description of an exception code ("an Access Violation" ...).
const char* ExceptionDescription(std::uint32_t code);
/// The exception code that stands for a signal of the system.
std::uint32_t ExceptionCodeOfSignal(int signal, int code, std::uintptr_t faultAddress, std::uintptr_t sp);

} // namespace Kve
