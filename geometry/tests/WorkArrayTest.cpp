// Working storage handed out again: blocks live at the same time never
// overlap, each holds what was written into it until it is released, and
// blocks of every size class (heap, plain pages, huge pages, beyond what a
// thread keeps) come and go in any order, here and on other threads.
#include "geometry/testing/Lcg.h"
#include <gtest/gtest.h>

#include <cstdint>
#include <thread>
#include <vector>

#include "geometry/WorkArray.h"

using Kve::cg::WorkArray;

namespace
{
struct Live {
    WorkArray<std::uint64_t> block;
    std::uint64_t tag;
};

// Every word of a block carries its tag and index, so a block handed out
// twice, or one shorter than asked for, shows in the check.
void Fill(Live& live)
{
    for (std::size_t i = 0; i < live.block.size(); ++i)
        live.block[i] = live.tag ^ i;
}

bool Intact(Live& live)
{
    for (std::size_t i = 0; i < live.block.size(); ++i)
        if (live.block[i] != (live.tag ^ i))
            return false;
    return true;
}

// Random sizes from a few words to 12 MiB, with repeats of earlier sizes
// (which are what the kept blocks serve), and more at once than a thread
// keeps.
void Churn(std::uint64_t seed, int steps)
{
    Kve::Testing::Lcg rng(seed);
    const std::size_t words[] = {3, 8191, 8192, 20000, 131072, 200000, 262144, 1u << 20, 3u << 19};
    std::vector<Live> live;
    for (int step = 0; step < steps; ++step) {
        if (live.size() < 8 && (live.empty() || rng.Next() < 0.6)) {
            const std::size_t n = words[static_cast<std::size_t>(rng.Next() * std::size(words))];
            live.push_back(Live{WorkArray<std::uint64_t>(n), seed * 1000003 + static_cast<std::uint64_t>(step)});
            Fill(live.back());
        } else {
            const auto at = static_cast<std::size_t>(rng.Next() * static_cast<double>(live.size()));
            ASSERT_TRUE(Intact(live[at])) << "step " << step;
            live.erase(live.begin() + static_cast<std::ptrdiff_t>(at));
        }
    }
    for (Live& l : live)
        ASSERT_TRUE(Intact(l));
}
} // namespace

TEST(WorkArray, BlocksNeverOverlapAndKeepTheirContents)
{
    Churn(1, 200);
    std::vector<std::thread> threads;
    for (std::uint64_t t = 2; t < 5; ++t)
        threads.emplace_back(Churn, t, 100);
    for (auto& t : threads)
        t.join();
}
