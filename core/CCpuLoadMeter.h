#pragma once
// The processor load of the whole machine in percent, smoothed over the
// last five samples taken at least 200 ms apart. The sampling state is
// process-wide: all meters share one ring and one 200 ms window.

#include <cstdint>
#include <mutex>

class CCpuLoadMeter
{
public:
    /// Processor times since boot in 100-ns units; `kernel` includes `idle`
    /// as the original platform counts them.
    struct Times
    {
        std::uint64_t idle = 0;
        std::uint64_t kernel = 0;
        std::uint64_t user = 0;
    };

    /// The sampling rules, apart from the clock and the system's counters.
    class Sampler
    {
    public:
        /// Starts the 200 ms window at `tickMs`.
        void Touch(std::uint32_t tickMs);
        /// The load at `tickMs` given the counters read then; the last
        /// result within 200 ms of the last sample; 0 for the first sample.
        std::uint16_t Update(std::uint32_t tickMs, const Times& times);

    private:
        std::uint32_t m_lastTick = 0;
        std::uint16_t m_lastResult = 0;
        bool m_hasBase = false;
        Times m_base;
        std::uint32_t m_ring[5] = {};
        std::uint32_t m_count = 0;
        std::uint32_t m_next = 0;
    };

    CCpuLoadMeter();
    std::uint16_t GetCpuLoad();
    /// From /proc/stat; all three 0 when it cannot be read.
    static void QuerySystemTimes(std::uint64_t& idle, std::uint64_t& kernel, std::uint64_t& user);

private:
    static Sampler& Shared();
    static std::mutex& SharedLock();
};
