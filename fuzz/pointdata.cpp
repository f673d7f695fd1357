// Point-data files: the file's own records read one by one, then the file
// as a collection walked ping by ping with every beam flattened. Damage
// in a record is reported with the archive's error; nothing else may
// escape.

#include "core/CKVETime.h"
#include "core/IArchive.h"
#include "fuzz/FuzzInput.h"
#include "pointdata/IProgress.h"
#include "pointdata/ywd2/AttributeContainer.h"
#include "pointdata/ywd2/BeamFlattening.h"
#include "pointdata/ywd2/PingIterator.h"
#include "pointdata/ywd2/PingView.h"
#include "pointdata/ywd2/RefPositionIterator.h"
#include "pointdata/ywd2/SpatialIndex.h"
#include "pointdata/ywd2/YWDFileCollection.h"
#include "pointdata/ywd2/YWDFile.h"
#include "pointdata/ywd2/MetaData.h"
#include "pointdata/ywd2/CYWDCoverageContainer.h"
#include "pointdata/ywd2/CHistory.h"
#include "pointdata/ywd2/CYWDNodeData.h"
#include "pointdata/ywd2/SystemExtents.h"

using namespace Kve::YWD2;

namespace
{

// Runs one reading step and swallows only the archive's own exception, the accepted answer to
// damage; another exception type passes through and ends the run. The input is read first as a
// single file, then as a collection, with a guard around each pass. Inside the first pass most
// steps have a guard of their own, so damage in one record kind does not keep the next from being
// read.
template <typename F>
void Guarded(F f)
{
    try
    {
        f();
    }
    catch (const Kve::IArchiveException&)
    {
    }
}

void Flatten(const PingIterator& it, const IPing& ping)
{
    BeamRecord beam;
    AttributeRow row;
    // A damaged count is held to 4096, and a zero or negative one gives no beams.
    const std::int32_t beams = std::min<std::int32_t>(ping.GetBeamCount(), 4096);
    for (std::int32_t b = 0; b < beams; ++b)
    {
        it.FillBeamRecord(ping, b, beam);
        it.FillAttributeRow(ping, b, row);
    }
}

void ReadFile(const std::string& path, bool mapped)
{
    YWDFile f(mapped);
    if (!f.Open(path, YWDFile::ReadOnly))
        return;
    MetaData meta;
    // This read has no guard of its own: an archive error here leaves the whole function for the
    // caller's guard, and the collection walk still follows.
    const bool hasMeta = f.ReadMetaData(meta);
    Guarded([&] { SystemExtentsContainer e; f.ReadExtents(e); });
    Guarded([&] { CYWDCoverageContainer c; f.ReadCoverage(c); });
    Guarded([&] { SpatialIndex s; f.ReadSpatialIndex(s); });
    Guarded([&] { CHistory h; f.ReadHistory(h); });
    Guarded([&] { CKVETime a, b; f.GetRecordingTimes(a, b); f.GetNodeTimeSpan(a, b); });
    Guarded([&] { CYWDNodeData a, b; f.ReadFirstNodeRange(a, b); });
    (void)f.ListPingStreams();
    (void)f.CountRecords(2010, -1, -1);
    if (hasMeta)
        for (const CSystem& s : meta.systems)
            if (!s.transducers.empty())
                Guarded([&] { f.LacksExtendedPingData(s); });
}

void WalkCollection(const std::string& path)
{
    YWDFileCollection c(path, true, 100);
    c.LoadAllExtents();
    c.LoadAllCoverages();
    c.LoadAllSpatialIndexes();
    (void)c.TotalPingCount();
    PingIterator it(&c, &IProgress::Default());
    it.SetOptions(true, true, true, true, {&AttributeCatalogue::Get().At(AttrClassification)});
    LazyPing lazy;
    // The limit is tested before Next, so the walk stops after 200 pings without fetching another.
    for (int n = 0; n < 200 && it.Next(lazy); ++n)
    {
        // The full ping and the view are flattened by the same code, each only if it loads.
        if (lazy.LoadPing())
            Flatten(it, *lazy.Ping());
        if (lazy.LoadView())
            Flatten(it, *lazy.View());
    }
    RefPositionIterator refs(&c, {}, false);
    refs.Reset();
    CYWDNodeData node;
    for (int n = 0; n < 200 && refs.Next(node); ++n)
    {
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const KveFuzz::MemoryFile file(data, size);
    // The parity of the input length picks the constructor's mapped flag: 1000 bytes pass true,
    // 1001 pass false, so no input byte is spent on the choice.
    Guarded([&] { ReadFile(file.Path(), size % 2 == 0); });
    Guarded([&] { WalkCollection(file.Path()); });
    return 0;
}
