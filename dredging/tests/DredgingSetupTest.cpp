// The dredging set-up record against records packed independently by
// tests/data/make_setup_records.py from the layout tables.
#include <gtest/gtest.h>

#include "core/CKVERegistry.h"
#include "core/tests/SettingsTestFolder.h"
#include "dredging/CDredgingSetup.h"

#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

using namespace Kve::Dredging;

namespace {

// Reads a whole binary fixture into memory. A file that cannot be opened gives an empty vector,
// not an error.
std::vector<std::uint8_t> Fixture(const std::string& name)
{
    std::ifstream in(std::string(KVE_TEST_DATA_DIR) + "/" + name, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// Checks the values that the fixtures of all four versions share. The layer name is an argument
// because versions 1 and 2 decode to an empty one, and production.choice is left to the callers
// because version 1 derives it differently. Doubles are compared exactly, since decoding must not
// alter them.
void ExpectDesignAndProduction(const CDredgingSetup& s, bool withLayerName)
{
    EXPECT_EQ(s.design.type, LayeredGrid);
    EXPECT_EQ(s.design.fileName, "D:\\designs\\channel.grd");
    EXPECT_EQ(s.design.layerIndex, 2);
    EXPECT_EQ(s.design.layerName, withLayerName ? "Layer B" : "");
    EXPECT_EQ(s.design.manualDepth, -12.5);
    EXPECT_EQ(s.design.toleranceAbove, 0.2);
    EXPECT_EQ(s.design.toleranceBelow, 0.3);
    EXPECT_EQ(s.design.manualDepthIsMinimum, 1);
    EXPECT_EQ(s.production.integer1, 11);
    EXPECT_EQ(s.production.integer2, 12);
    EXPECT_EQ(s.production.integer3, 13);
    EXPECT_EQ(s.production.real1, 1.5);
    EXPECT_EQ(s.production.integer4, 14);
    EXPECT_EQ(s.production.real2, 2.5);
    EXPECT_EQ(s.production.integer5, 15);
    EXPECT_EQ(s.production.real3, 3.5);
    ASSERT_EQ(s.production.table.size(), 10u);
    EXPECT_EQ(s.production.table[9], 4.5);
    EXPECT_EQ(s.various.value, 77.25);
}

// Holds for versions 2 to 4. Version 1 carries just three of the dumping values and is checked
// separately.
void ExpectDumping(const CDredgingSetup& s)
{
    const auto& d = s.dumping;
    EXPECT_EQ(d.material.name, "Sand");
    EXPECT_EQ(d.material.integer1, 31);
    EXPECT_EQ(d.material.real1, 1.1);
    EXPECT_EQ(d.material.real5, 1.6);
    EXPECT_EQ(d.integer1, 41);
    EXPECT_EQ(d.real1, 9.5);
    EXPECT_EQ(d.real2, 8.5);
    EXPECT_EQ(d.integer2, 42);
    EXPECT_EQ(d.integer3, 43);
    EXPECT_EQ(d.integer4, 44);
    EXPECT_EQ(d.integer5, 45);
    EXPECT_EQ(d.real3, 0.75);
    EXPECT_EQ(d.real4, 0.25);
    EXPECT_EQ(d.flags, (std::vector<std::int32_t>{100, 101, 102, 103, 104, 105, 106, 107, 108, 109}));
}

} // namespace

TEST(DredgingSetup, Version4DecodesAndEncodesToTheSameBytes)
{
    const auto bytes = Fixture("setup_v4.bin");
    ASSERT_EQ(bytes.size(), 1700u);
    CDredgingSetup s;
    ASSERT_TRUE(s.Decode(bytes.data(), bytes.size()));
    ExpectDesignAndProduction(s, true);
    ExpectDumping(s);
    EXPECT_EQ(s.production.choice, 2);
    auto& p2 = s.emHoist.GetProvider(2);
    EXPECT_EQ(p2.name, "Starboard");
    EXPECT_EQ(p2.integer1, 22);
    EXPECT_EQ(p2.real1, 6.0);
    EXPECT_EQ(p2.pair, (std::vector<double>{18.0, 13.0}));
    EXPECT_EQ(p2.integer2, 32);
    EXPECT_EQ(p2.enabled, 1);
    EXPECT_EQ(p2.integer3, 42);

    // The buffer starts as 0xCD, so a byte that Encode leaves unwritten, padding included, shows
    // up as a difference from the fixture.
    std::vector<std::uint8_t> out(s.GetEncodedSize(), 0xCD);
    ASSERT_TRUE(s.Encode(out.data()));
    EXPECT_EQ(out, bytes);
}

TEST(DredgingSetup, OlderLayoutsDecode)
{
    // One object decodes both records in turn. It still holds "Layer B" from version 3 when
    // version 2 is read, so the empty name expected then also shows that Decode clears old values.
    CDredgingSetup s;
    for (const char* name : {"setup_v3.bin", "setup_v2.bin"}) {
        SCOPED_TRACE(name);
        const auto bytes = Fixture(name);
        ASSERT_TRUE(s.Decode(bytes.data(), bytes.size()));
        ExpectDesignAndProduction(s, std::string(name) == "setup_v3.bin");
        ExpectDumping(s);
        // These layouts describe a single hoist provider, which lands in slot 1 while slot 2 stays
        // at its defaults.
        auto& p1 = s.emHoist.GetProvider(1);
        EXPECT_EQ(p1.name, "Winch");
        EXPECT_EQ(p1.integer1, 21);
        EXPECT_EQ(p1.real1, 6.5);
        EXPECT_EQ(p1.pair, (std::vector<double>{15.0, 7.5}));
        EXPECT_EQ(p1.integer2, 22);
        EXPECT_EQ(p1.enabled, 1);
        EXPECT_EQ(s.emHoist.GetProvider(2), CDredgingEMHoistProviderSettings(2));
        // Checked by itself because the providers' equality operator does not look at enabled.
        EXPECT_EQ(s.emHoist.GetProvider(2).enabled, 0);
    }
}

TEST(DredgingSetup, Version3WithStoredProviderId2DisablesProvider1)
{
    const auto bytes = Fixture("setup_v3_id2.bin");
    CDredgingSetup s;
    ASSERT_TRUE(s.Decode(bytes.data(), bytes.size()));
    auto& p1 = s.emHoist.GetProvider(1);
    EXPECT_EQ(p1.id, 1);
    // The stored id 2 does not move the data to slot 2. Slot 1 keeps its own id and takes over the
    // values, such as the pair, but is switched off.
    EXPECT_EQ(p1.enabled, 0);
    EXPECT_EQ(p1.pair, (std::vector<double>{15.0, 7.5}));
    EXPECT_EQ(s.emHoist.GetProvider(2), CDredgingEMHoistProviderSettings(2));
}

TEST(DredgingSetup, Version1TakesInvertedChoiceAndThreeDumpingValues)
{
    // The stored flag is turned round on reading: 0 becomes choice 2 and 1 becomes choice 0.
    for (auto [name, choice] : {std::pair{"setup_v1_flag0.bin", 2}, std::pair{"setup_v1_flag1.bin", 0}}) {
        SCOPED_TRACE(name);
        const auto bytes = Fixture(name);
        CDredgingSetup s;
        ASSERT_TRUE(s.Decode(bytes.data(), bytes.size()));
        ExpectDesignAndProduction(s, false);
        EXPECT_EQ(s.production.choice, choice);
        // These three values come from the record. The dumping fields checked after them keep
        // their defaults, for example real1 at 10.0 where the newer fixtures have 9.5.
        EXPECT_EQ(s.dumping.material.real4, 1.4);
        EXPECT_EQ(s.dumping.material.real5, 1.6);
        EXPECT_EQ(s.dumping.real2, 8.5);
        EXPECT_EQ(s.dumping.material.name, "Undefined");
        EXPECT_EQ(s.dumping.real1, 10.0);
        EXPECT_EQ(s.dumping.flags, std::vector<std::int32_t>(10, 1));
    }
}

TEST(DredgingSetup, RefusedRecordsLeaveTheDefaults)
{
    auto bytes = Fixture("setup_v4.bin");
    const CDredgingSetup defaults;
    struct Case { const char* what; std::int32_t version; std::size_t size; };
    // Versions 1 to 4 are accepted. The short cases are one byte below the required size, 1700 for
    // version 4 and 748 for version 1, and three bytes cannot even hold the version number.
    for (const Case& c : {Case{"version 0", 0, 1700}, Case{"version 5", 5, 1700},
                          Case{"short version 4", 4, 1699}, Case{"short version 1", 1, 747},
                          Case{"no version", 4, 3}}) {
        SCOPED_TRACE(c.what);
        auto copy = bytes;
        std::memcpy(copy.data(), &c.version, 4);
        CDredgingSetup s;
        // A changed field before the call shows that a refused Decode puts the defaults back and
        // does not just return early.
        s.design.manualDepth = 3.0;
        EXPECT_FALSE(s.Decode(copy.data(), c.size));
        EXPECT_EQ(s, defaults);
        EXPECT_EQ(s.dumping.material.name, "Undefined");
    }
}

TEST(DredgingSetup, DefaultAndEditedSetupsRoundTrip)
{
    CDredgingSetup s;
    std::vector<std::uint8_t> out(1700);
    ASSERT_TRUE(s.Encode(out.data()));
    CDredgingSetup back;
    // A value that differs from the default has to be overwritten by Decode for the comparison to
    // hold.
    back.various.value = 1;
    ASSERT_TRUE(back.Decode(out.data(), out.size()));
    EXPECT_EQ(back, s);

    s.design.fileName = std::string(300, 'f');
    s.emHoist.GetProvider(1).enabled = 1;
    s.emHoist.GetProvider(2).integer3 = 9;
    s.Encode(out.data());
    ASSERT_TRUE(back.Decode(out.data(), out.size()));
    // A name of 300 characters comes back cut to 259.
    EXPECT_EQ(back.design.fileName, std::string(259, 'f'));
    // The comparison of whole set-ups would not notice a lost enabled or integer3, so both are
    // read back one by one.
    EXPECT_EQ(back.emHoist.GetProvider(1).enabled, 1);
    EXPECT_EQ(back.emHoist.GetProvider(2).integer3, 9);
}

TEST(DredgingSetup, ProvidersOutsideTheTwoSlotsThrow)
{
    CDredgingEMHoistSettings hoist;
    // Valid ids are 1 and 2, not zero-based indexes, so 0 is refused just like 3.
    EXPECT_THROW(hoist.GetProvider(3), ProviderNotAvailableException);
    EXPECT_THROW(hoist.SetProvider(CDredgingEMHoistProviderSettings(0)), ProviderNotAvailableException);
    CDredgingEMHoistProviderSettings p(2);
    p.name = "Aft";
    hoist.SetProvider(p);
    std::vector<CDredgingEMHoistProviderSettings> all{p, p, p};
    // The vector's former contents are replaced, not added to: three entries go in and two come
    // out. The provider with id 2 sits at index 1.
    hoist.GetProviders(all);
    ASSERT_EQ(all.size(), 2u);
    EXPECT_EQ(all[1].name, "Aft");

    CDredgingEMHoistProviderSettings q = p;
    q.enabled = 1;
    q.integer3 = 5;
    // enabled and integer3 take no part in equality, so a change in these two alone also does not
    // count as a change in values.
    EXPECT_EQ(q, p);
    EXPECT_FALSE(q.ChangedOnlyInValues(p));
    q.real1 = 1;
    // The result is true when a number such as real1 differs while the name still matches. Equal
    // providers give false, and so does a different name, even with real1 changed as well.
    EXPECT_TRUE(q.ChangedOnlyInValues(p));
    q.name = "x";
    EXPECT_FALSE(q.ChangedOnlyInValues(p));
}

TEST(DredgingSetup, SettingsRoundTripAndMissingValues)
{
    // Declared before the settings object, so it is destroyed after it.
    KveTest::ScopedSettingsFolder folder;
    Kve::CKVERegistry settings("Dredge", 2, 1);
    CDredgingSetup s;
    s.design.manualDepth = 0;
    // Nothing has been saved yet, and Load reports that by returning false.
    EXPECT_FALSE(s.Load(settings));

    CDredgingSetup saved;
    saved.design.layerName = "Finished";
    saved.various.value = 2.5;
    saved.Save(settings);
    ASSERT_TRUE(s.Load(settings));
    // The manual depth set to 0 above must also have been replaced by the stored one.
    EXPECT_EQ(s, saved);
}
