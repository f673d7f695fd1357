#include "programs/drivers/DamagedBufferGuard.h"

#include "core/Klog.h"

#include <errno.h>

#include <cstdio>

namespace Kve::Drivers
{

DamagedBufferGuard::DamagedBufferGuard() : program_(program_invocation_short_name) {}

void DamagedBufferGuard::Report(const std::string& what)
{
    ++skipped_;
    // A damaged buffer stays damaged for many cycles: one report each.
    if (!reported_.insert(what).second)
        return;
    Klog::Write(Klog::Error, "%s: %s; the cycle is skipped", program_.c_str(), what.c_str());
    // The log is off unless configured: the report also goes where the
    // controller collects its programs' diagnostics.
    std::fprintf(stderr, "%s: %s; the cycle is skipped\n", program_.c_str(), what.c_str());
    std::fflush(stderr);
}

} // namespace Kve::Drivers
