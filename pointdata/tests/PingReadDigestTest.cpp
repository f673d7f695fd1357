// Every ping of generated point-data files, decoded and as a view, folded
// into one digest per way of reading and compared with the digests the
// reader gave before its reads were made faster: the record bytes each ping
// was built from, every getter of the ping interface for every beam, and
// the decoded ping written back.

#include "core/ByteVectorArchive.h"
#include "core/testing/Fnv1aDigest.h"
#include "pointdata/IProgress.h"
#include "pointdata/tests/SyntheticYwd.h"
#include "pointdata/tests/TempDir.h"
#include "pointdata/ywd2/PingIterator.h"
#include "pointdata/ywd2/YWDFileCollection.h"

#include <gtest/gtest.h>

using namespace Kve::YWD2;
using namespace PointDataTest;
using KveTest::Fnv1aDigest;

namespace
{

// Folds x, y and z in that order. The digest depends on the order of its input, so the sequence of
// Add calls in these helpers is part of the expected values in the test below: adding, dropping or
// moving one changes the constants.
void AddPosition(Fnv1aDigest& d, const Position& p)
{
    d.Add(p.x);
    d.Add(p.y);
    d.Add(p.z);
}

// Takes the interface, so a decoded CPing and a view pass through the same getters in the same
// order. The beam count goes in ahead of the beams, which keeps pings of different widths apart.
void AddPing(Fnv1aDigest& d, const IPing& p)
{
    d.Add(p.GetFileIndex());
    d.Add(p.GetRecordOffset());
    d.Add(p.GetSystemKey());
    d.Add(p.GetTransducerKey());
    d.Add(p.GetPingId());
    d.Add(p.GetPingNumber());
    d.Add(p.GetTime().Day());
    d.Add(p.GetTime().Seconds());
    d.Add(p.GetTimeSeconds());
    d.Add(p.GetUnixTime());
    d.Add(p.GetWord1());
    d.Add(p.GetWord2());
    AddPosition(d, p.GetReferencePosition1());
    AddPosition(d, p.GetReferencePosition2());
    const TpuInputValues t = p.GetTpuInput();
    for (double v : {t.soundVelocity, t.horizontalTpu, t.verticalTpu, t.roll, t.pitch, t.heading})
        d.Add(v);
    d.Add(p.GetValue1());
    // Starts at zero so that the value folded is defined whatever GetStatus writes.
    std::uint32_t status = 0;
    p.GetStatus(status);
    d.Add(status);
    d.Add(p.GetTide());
    d.Add(p.HasTpu());
    d.Add(p.HasLaunchAngles());
    d.Add(p.GetMeanDepth(1));
    d.Add(p.GetMeanDepth(3));
    d.Add(p.GetBeamCount());
    for (std::int32_t i = 0; i < p.GetBeamCount(); ++i)
    {
        AddPosition(d, p.GetBeamOrigin1(i));
        AddPosition(d, p.GetBeamOrigin2(i));
        AddPosition(d, p.GetRawOffset(i));
        AddPosition(d, p.GetValidatedOffset(i));
        AddPosition(d, p.GetBeamOriginBelow(i));
        AddPosition(d, p.GetRawFootprintPosition(i));
        AddPosition(d, p.GetValidatedFootprintPosition(i));
        d.Add(p.GetBeamId(i));
        // The getter returns a pointer. The status it points at is folded, since an address would
        // differ from run to run.
        d.Add(*p.GetBeamStatus(i));
        d.Add(p.GetBeamQuality(i));
        d.Add(p.GetBeamIntensity(i));
        d.Add(p.GetTravelTime(i));
        // The TPU getters are called only for pings that report having TPU values. HasTpu itself
        // is already in the digest, so gaining or losing the values changes the result either way.
        if (p.HasTpu())
        {
            d.Add(p.GetHorizontalTpu(i));
            d.Add(p.GetVerticalTpu(i));
        }
        if (p.HasLaunchAngles())
        {
            d.Add(p.GetLaunchAzimuth(i));
            d.Add(p.GetLaunchDepression(i));
        }
    }
}

void AddRaw(Fnv1aDigest& d, const RawPingMemory& raw)
{
    d.Add(raw.systemKey);
    d.Add(raw.transducerKey);
    d.Add(raw.records.size());
    for (const RawRecord& r : raw.records)
    {
        d.Add(r.fileIndex);
        d.Add(r.recordOffset);
        d.Add(r.header.type);
        d.Add(r.header.version);
        d.Add(r.header.slot);
        // The length goes in before the bytes, so the same bytes split differently between two
        // records give a different digest.
        d.Add(r.Bytes().size());
        d.Add(r.Bytes().data(), r.Bytes().size());
    }
}

// Serializes the ping as version 7 and folds the length and the bytes, which also catches decoded
// state that the getters do not show.
void AddWrittenBack(Fnv1aDigest& d, const CPing& p)
{
    std::vector<char> bytes;
    Kve::ByteVectorArchive ar(bytes);
    p.serialize_to(ar, 7);
    d.Add(bytes.size());
    d.Add(bytes.data(), bytes.size());
}

struct Digests
{
    std::uint64_t decoded = 0;
    std::uint64_t views = 0;
};

// Reads the collection twice with the same options, first into a CPing and then through views.
// Each pass has its own iterator, whose scope ends before the next one starts, and its own digest,
// so a mismatch tells which way of reading changed.
Digests ReadEveryPing(const std::string& path, bool withCompanions)
{
    YWDFileCollection c(path, true, 100);
    Fnv1aDigest decoded, views;
    {
        PingIterator it(&c, &IProgress::Default());
        if (withCompanions)
            it.SetOptions(true, true, true, true,
                          {&AttributeCatalogue::Get().At(AttrClassification)});
        std::int32_t system = 0, transducer = 0;
        // One object takes every ping in turn, so anything left over from the ping before would
        // show in the digest.
        CPing p;
        int n = 0;
        while (it.ReadNext(system, transducer, p))
        {
            decoded.Add(system);
            decoded.Add(transducer);
            AddPing(decoded, p);
            AddWrittenBack(decoded, p);
            ++n;
        }
        // The number of pings closes the digest, so the point where reading ended counts too.
        decoded.Add(n);
    }
    {
        PingIterator it(&c, &IProgress::Default());
        if (withCompanions)
            it.SetOptions(true, true, true, true,
                          {&AttributeCatalogue::Get().At(AttrClassification)});
        LazyPing lazy;
        int n = 0;
        while (it.Next(lazy))
        {
            // The record bytes are folded before the view is loaded, so a ping that yields no view
            // still contributes its records and the result of LoadView.
            AddRaw(views, *lazy.Raw());
            views.Add(lazy.LoadView());
            if (lazy.View())
            {
                AddPing(views, *lazy.View());
                // Only beam 0 is sampled here. A null pointer folds '-' in place of a value.
                const char* value = lazy.View()->AttributeValue(AttrClassification, 0);
                views.Add(value ? *value : '-');
            }
            ++n;
        }
        views.Add(n);
    }
    return {decoded.Value(), views.Value()};
}

} // namespace

TEST(PingReadDigest, DecodedPingsAndViewsAsTheReaderGaveThemBefore)
{
    TempDir dir;
    const std::string small = dir.File("small.ywd"), large = dir.File("large.ywd");
    // The assertions stop the test here if the generator wrote something else, before digests of
    // the wrong data are compared.
    ASSERT_EQ(WriteSyntheticYwd(small, {20, 16}), 60);
    ASSERT_EQ(WriteSyntheticYwd(large, {100, 512}), 300);
    struct Case
    {
        // A reference to one of the two path strings above, which outlive the table.
        const std::string& path;
        bool withCompanions;
        Digests expected;
    };
    // These values pin the generator as well as the reader: a change to the synthetic files or to
    // the order of the Add calls alters them too.
    const Case cases[] = {
        {small, false, {0x19f916bd7199cfe7, 0xa51e07b191ca31f4}},
        {small, true, {0x29f24e233ae04637, 0xe5e6640042456e63}},
        {large, false, {0xb13d7f095009780c, 0x625db12303d520a7}},
        {large, true, {0x9e5ac5388a479b94, 0x13b243cfd513db63}},
    };
    for (const Case& c : cases)
    {
        const Digests got = ReadEveryPing(c.path, c.withCompanions);
        // An expectation rather than an assertion, so one run reports both digests of all four
        // cases, in hex as the table writes them.
        EXPECT_EQ(got.decoded, c.expected.decoded)
            << c.path << " " << c.withCompanions << std::hex << " decoded 0x" << got.decoded;
        EXPECT_EQ(got.views, c.expected.views)
            << c.path << " " << c.withCompanions << std::hex << " views 0x" << got.views;
    }
}
