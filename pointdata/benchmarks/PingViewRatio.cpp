// Ping views against `cat` on the same 1 GiB point-data file: every ping
// through PingIterator::Next as a lazy ping, its view built and one beam's
// position read from the record bytes.

#include "core/testing/CatRead.h"
#include "core/testing/InterleavedRatio.h"
#include "pointdata/IProgress.h"
#include "pointdata/benchmarks/BenchYwd.h"
#include "pointdata/ywd2/PingIterator.h"
#include "pointdata/ywd2/YWDFileCollection.h"

using namespace Kve::YWD2;

int main()
{
    const std::string path = KveBench::BenchYwdFile();
    const std::uint64_t size = std::filesystem::file_size(path);
    YWDFileCollection collection(path, true, 100);
    return KveBench::RunInterleaved(
        "Ping views, " + std::filesystem::path(path).filename().string(),
        {"cat", [&] { return KveBench::CatRead(path); }},
        {{"PingIterator::Next + view",
          [&]
          {
              PingIterator it(&collection, &IProgress::Default());
              LazyPing lazy;
              double sum = 0;
              while (it.Next(lazy))
                  if (lazy.LoadView())
                      sum += lazy.View()->GetValidatedFootprintPosition(0).z;
              if (sum == 0)
                  std::abort();
              return size;
          },
          0.9}});
}
