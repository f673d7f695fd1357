// Ping views against `cat` on the same 1 GiB point-data file: every ping
// through PingIterator::Next as a lazy ping, its view built and one beam's
// position read from the record bytes.

#include "pointdata/IProgress.h"
#include "pointdata/benchmarks/BenchYwd.h"
#include "pointdata/ywd2/PingIterator.h"

using namespace Kve::YWD2;

int main()
{
    return KveBench::RunAgainstCat("Ping views", "PingIterator::Next + view", 0.9,
                                   [](YWDFileCollection& collection)
                                   {
                                       PingIterator it(&collection, &IProgress::Default());
                                       LazyPing lazy;
                                       double sum = 0;
                                       while (it.Next(lazy))
                                           if (lazy.LoadView())
                                               sum += lazy.View()->GetValidatedFootprintPosition(0).z;
                                       if (sum == 0)
                                           std::abort();
                                   });
}
