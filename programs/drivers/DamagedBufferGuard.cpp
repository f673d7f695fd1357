/*
 * Counts each step given up and passes its message to the once-only report.
 */
#include "programs/drivers/DamagedBufferGuard.h"

#include "online/BufferDamage.h"

namespace Kve::Drivers
{

void DamagedBufferGuard::Report(const std::string& what)
{
    ++skipped_;
    Online::ReportOnce(what, "the cycle is skipped");
}

} // namespace Kve::Drivers
