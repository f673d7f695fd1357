/*
 * Turns the kernel's running processor-time counters into a smoothed load percentage. Each
 * accepted sample is the busy share of the time since the previous one, and the result is the
 * average of the samples in a small ring. GetCpuLoad reads the counters, then updates the shared
 * sampler under its lock.
 */
#include "core/CCpuLoadMeter.h"

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <sstream>
#include <string>

namespace
{

std::uint32_t TickCount()
{
    using namespace std::chrono;
    return static_cast<std::uint32_t>(
        duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

} // namespace

void CCpuLoadMeter::Sampler::Touch(std::uint32_t tickMs) { m_lastTick = tickMs; }

std::uint16_t CCpuLoadMeter::Sampler::Update(std::uint32_t tickMs, const Times& times)
{
    // Unsigned subtraction gives the right distance when the 32-bit tick count wraps: from
    // 0xFFFFFF9C to 200 is 300 ms, so a new sample is taken.
    if (((tickMs - m_lastTick) & 0x7FFFFFFFu) <= 200)
        return m_lastResult;
    m_lastTick = tickMs;
    // The first counters only serve as a base, since a load needs two readings.
    if (!m_hasBase)
    {
        m_hasBase = true;
        m_base = times;
        m_lastResult = 0;
        return 0;
    }
    // `kernel` already holds the idle time. If kernel grows by 80, of which 60 are idle, and user
    // by 20, the total is 100 and the load 40 percent.
    const std::uint64_t total = (times.kernel - m_base.kernel) + (times.user - m_base.user);
    const std::uint64_t idle = times.idle - m_base.idle;
    const std::uint32_t sample =
        total == 0 || idle > total ? 0 : static_cast<std::uint32_t>((total - idle) * 100 / total);
    m_base = times;
    m_ring[m_next] = sample;
    m_next = (m_next + 1) % 5;
    // Until the ring is full, the average covers only the samples taken so far.
    m_count = std::min<std::uint32_t>(m_count + 1, 5);
    std::uint32_t sum = 0;
    for (std::uint32_t i = 0; i < m_count; ++i)
        sum += m_ring[i];
    m_lastResult = static_cast<std::uint16_t>(sum / m_count);
    return m_lastResult;
}

CCpuLoadMeter::CCpuLoadMeter()
{
    std::lock_guard<std::mutex> lock(SharedLock());
    Shared().Touch(TickCount());
}

std::uint16_t CCpuLoadMeter::GetCpuLoad()
{
    Times times;
    QuerySystemTimes(times.idle, times.kernel, times.user);
    std::lock_guard<std::mutex> lock(SharedLock());
    return Shared().Update(TickCount(), times);
}

void CCpuLoadMeter::QuerySystemTimes(std::uint64_t& idle, std::uint64_t& kernel, std::uint64_t& user)
{
    idle = kernel = user = 0;
    std::ifstream in("/proc/stat");
    std::string line;
    // The space after "cpu" selects the line for the whole machine, not one for a single
    // processor.
    if (!std::getline(in, line) || line.rfind("cpu ", 0) != 0)
        return;
    std::istringstream fields(line.substr(4));
    std::uint64_t v[8] = {}; // user nice system idle iowait irq softirq steal
    for (std::uint64_t& f : v)
        fields >> f;
    // Clock ticks to 100-ns units.
    const std::uint64_t scale = 10000000ull / static_cast<std::uint64_t>(::sysconf(_SC_CLK_TCK));
    // Waiting for I/O counts as idle. At 100 clock ticks per second the scale is 100000.
    idle = (v[3] + v[4]) * scale;
    kernel = (v[2] + v[5] + v[6] + v[7]) * scale + idle;
    user = (v[0] + v[1]) * scale;
}

CCpuLoadMeter::Sampler& CCpuLoadMeter::Shared()
{
    static Sampler sampler;
    return sampler;
}

std::mutex& CCpuLoadMeter::SharedLock()
{
    static std::mutex lock;
    return lock;
}
