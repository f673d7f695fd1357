#pragma once
// Runs a peer and the project's ways of doing the same work in turn, round
// after round in one process, and prints each project/peer speed ratio
// (peer time / project time) as minimum, median and maximum over the
// rounds. Interleaving puts both under the same machine load, so the ratio
// holds on a busy machine where either time alone would not. The order
// alternates between rounds; one untimed run of the peer warms the file
// cache first (a contender that drops the file's pages before each run
// reads it cold all the same).
//
// The rounds come from KVE_BENCH_ROUNDS (default 5). The exit status is 1
// when a median ratio misses its target.

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

namespace KveBench
{

struct Contender
{
    std::string name;
    // Returns the bytes it read (shown as MB/s).
    std::function<std::uint64_t()> run;
    double target = 0; // the least median ratio; 0 = none
    // Run untimed before each timed run (dropping a file's cached pages for
    // a cold read); none when empty.
    std::function<void()> prepare = {};
};

inline int BenchRounds()
{
    const char* text = std::getenv("KVE_BENCH_ROUNDS");
    const int n = text ? std::atoi(text) : 5;
    return n > 0 ? n : 5;
}

inline double TimeOf(const Contender& c, std::uint64_t& bytes)
{
    if (c.prepare)
        c.prepare();
    const auto start = std::chrono::steady_clock::now();
    bytes = c.run();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Returns 0 when every target is met.
inline int RunInterleaved(const std::string& title, const Contender& peer,
                          const std::vector<Contender>& projects)
{
    const int rounds = BenchRounds();
    std::uint64_t bytes = 0;
    TimeOf(peer, bytes);
    std::vector<double> peerTimes;
    std::vector<std::vector<double>> ratios(projects.size());
    std::vector<std::vector<double>> rates(projects.size() + 1);
    for (int r = 0; r < rounds; ++r)
    {
        std::vector<double> times(projects.size());
        auto runProjects = [&]
        {
            for (std::size_t i = 0; i < projects.size(); ++i)
            {
                times[i] = TimeOf(projects[i], bytes);
                rates[i + 1].push_back(static_cast<double>(bytes) / times[i] / 1e6);
            }
        };
        if (r % 2 == 1)
            runProjects();
        const double peerTime = TimeOf(peer, bytes);
        rates[0].push_back(static_cast<double>(bytes) / peerTime / 1e6);
        if (r % 2 == 0)
            runProjects();
        for (std::size_t i = 0; i < projects.size(); ++i)
            ratios[i].push_back(peerTime / times[i]);
    }
    auto summary = [](std::vector<double> v)
    {
        std::sort(v.begin(), v.end());
        return std::vector<double>{v.front(), v[v.size() / 2], v.back()};
    };
    std::printf("%s (%d interleaved rounds)\n", title.c_str(), rounds);
    const auto peerRate = summary(rates[0]);
    std::printf("  %-28s %8.0f MB/s (median; min %.0f, max %.0f)\n", peer.name.c_str(),
                peerRate[1], peerRate[0], peerRate[2]);
    int status = 0;
    for (std::size_t i = 0; i < projects.size(); ++i)
    {
        const auto rate = summary(rates[i + 1]);
        const auto ratio = summary(ratios[i]);
        std::printf("  %-28s %8.0f MB/s  ratio to %s: min %.2f median %.2f max %.2f",
                    projects[i].name.c_str(), rate[1], peer.name.c_str(), ratio[0], ratio[1],
                    ratio[2]);
        if (projects[i].target > 0)
        {
            const bool met = ratio[1] >= projects[i].target;
            std::printf("  (target %.2f: %s)", projects[i].target, met ? "met" : "MISSED");
            if (!met)
                status = 1;
        }
        std::printf("\n");
    }
    std::fflush(stdout);
    return status;
}

} // namespace KveBench
