#pragma once
// The benchmarks' point-data file: 1 GiB of pings of 256 to 512 beams with
// every companion record, written once to $KVE_BENCH_DIR (default /tmp) and
// kept for later runs.

#include "core/testing/BenchFolder.h"
#include "core/testing/CatRead.h"
#include "core/testing/DropCachedPages.h"
#include "core/testing/InterleavedRatio.h"
#include "pointdata/tests/SyntheticYwd.h"
#include "pointdata/ywd2/YWDFile.h"
#include "pointdata/ywd2/YWDFileCollection.h"

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace KveBench
{

inline std::string BenchYwdFile()
{
    constexpr std::uint64_t kTarget = 1ull << 30;
    const std::string path = (BenchFolder("") / "kve-ywd-1g.ywd").string();
    std::error_code ec;
    if (std::filesystem::file_size(path, ec) >= kTarget && !ec)
        return path;
    using namespace Kve::YWD2;
    YWDFile f;
    f.Open(path, YWDFile::Create);
    CKVETime start;
    start.SetFromTotalSeconds(60000 * 86400.0);
    f.AppendHistoryItem(CHistoryItem(1, start, start));
    std::vector<CPing> shapes;
    for (int beams : {256, 320, 384, 448, 512})
        shapes.push_back(PointDataTest::SyntheticPing(1, 1, 0, beams));
    for (std::uint32_t i = 0; f.RecordFile().Position() < kTarget; ++i)
    {
        CPing& p = shapes[i % shapes.size()];
        p.SetPingId(i);
        p.SetTimeSeconds(60000 * 86400.0 + i * 0.1);
        for (std::uint32_t part = 0; part <= 4; ++part)
            f.AppendPingPart(1, 1 + static_cast<std::int32_t>(i % 2), p, part);
    }
    f.Close();
    return path;
}

// `walk` over the file against `cat` of it, interleaved, each read cold
// (the file's pages dropped before it), as the targets are stated; the exit
// status of RunInterleaved.
inline int RunAgainstCat(const std::string& title, const std::string& name, double target,
                         const std::function<void(Kve::YWD2::YWDFileCollection&)>& walk)
{
    const std::string path = BenchYwdFile();
    const std::uint64_t size = std::filesystem::file_size(path);
    Kve::YWD2::YWDFileCollection collection(path, true, 100);
    const auto cold = [&] { DropCachedPages(path); };
    return RunInterleaved(title + ", " + std::filesystem::path(path).filename().string() + ", cold cache",
                          {"cat", [&] { return CatRead(path); }, 0, cold},
                          {{name,
                            [&]
                            {
                                walk(collection);
                                return size;
                            },
                            target, cold}});
}

} // namespace KveBench
