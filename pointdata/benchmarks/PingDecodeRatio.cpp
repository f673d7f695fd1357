// Full ping decode against `cat` on the same 1 GiB point-data file: every
// ping through PingIterator::ReadNext into a CPing (validated ping and raw
// footprints decoded, as the iterator's defaults ask).

#include "pointdata/IProgress.h"
#include "pointdata/benchmarks/BenchYwd.h"
#include "pointdata/ywd2/PingIterator.h"

using namespace Kve::YWD2;

int main()
{
    return KveBench::RunAgainstCat("Full ping decode", "PingIterator::ReadNext", 0.7,
                                   [](YWDFileCollection& collection)
                                   {
                                       PingIterator it(&collection, &IProgress::Default());
                                       std::int32_t system, transducer;
                                       CPing p;
                                       std::uint64_t beams = 0;
                                       while (it.ReadNext(system, transducer, p))
                                           beams += p.beams.size();
                                       if (beams == 0)
                                           std::abort();
                                   });
}
