#include "online/BufferDamage.h"

#include "core/Klog.h"
#include "surveydb/CIpcBlockBuffer.h"

#include <errno.h>

#include <cstdio>
#include <mutex>
#include <set>

namespace Kve::Online
{

bool IsBufferDamage(const std::exception& error)
{
    // The buffer layer gives the damage no type of its own: its text is
    // what tells it from a block that vanished under us.
    static constexpr char kDamage[] = "IPCBuffer: damaged block table";
    return std::string(error.what()).rfind(kDamage, 0) == 0;
}

bool ReportOnce(const std::string& what, const char* consequence)
{
    // The display evaluates on its worker thread and guards its steps on
    // another: one set for both.
    static std::mutex lock;
    static std::set<std::string> reported;
    {
        const std::lock_guard<std::mutex> hold(lock);
        // A damaged buffer stays damaged for many cycles: one report each.
        if (!reported.insert(what).second)
            return false;
    }
    const char* program = program_invocation_short_name;
    Klog::Write(Klog::Error, "%s: %s; %s", program, what.c_str(), consequence);
    // The log is off unless configured.
    std::fprintf(stderr, "%s: %s; %s\n", program, what.c_str(), consequence);
    std::fflush(stderr);
    return true;
}

void ReportIfDamaged(const std::exception& error)
{
    if (IsBufferDamage(error))
        ReportOnce(error.what(), "its items show no data");
}

void ReportIfDamaged(CIpcBlockBuffer& buffer)
{
    try
    {
        MultiIPCBuffer& raw = buffer.Buffer();
        // Each block's size passes the table check of the buffer layer.
        for (std::int32_t b = 0; b < raw.GetBlockCount(); ++b)
            (void)raw.GetRecordSize(static_cast<std::uint32_t>(b));
    }
    catch (const std::exception& error)
    {
        ReportIfDamaged(error);
    }
}

} // namespace Kve::Online
