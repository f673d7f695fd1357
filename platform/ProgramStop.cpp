/*
 * Holds the stop request in a volatile sig_atomic_t, which a signal handler may write.
 */
#include "platform/ProgramStop.h"

#include <csignal>

namespace Kve::Platform
{

namespace
{

volatile std::sig_atomic_t g_stopRequested = 0;

} // namespace

void RequestStop()
{
    g_stopRequested = 1;
}

bool StopRequested()
{
    return g_stopRequested != 0;
}

} // namespace Kve::Platform
