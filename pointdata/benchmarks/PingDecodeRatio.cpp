// Full ping decode against `cat` on the same 1 GiB point-data file: every
// ping through PingIterator::ReadNext into a CPing (validated ping and raw
// footprints decoded, as the iterator's defaults ask).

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
        "Full ping decode, " + std::filesystem::path(path).filename().string(),
        {"cat", [&] { return KveBench::CatRead(path); }},
        {{"PingIterator::ReadNext",
          [&]
          {
              PingIterator it(&collection, &IProgress::Default());
              std::int32_t system, transducer;
              CPing p;
              std::uint64_t beams = 0;
              while (it.ReadNext(system, transducer, p))
                  beams += p.beams.size();
              if (beams == 0)
                  std::abort();
              return size;
          },
          0.7}});
}
