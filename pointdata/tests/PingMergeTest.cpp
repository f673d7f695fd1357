// Taking over the beams of another ping.

#include "pointdata/tests/SyntheticYwd.h"

#include <gtest/gtest.h>

using namespace Kve::YWD2;
using namespace PointDataTest;

TEST(PingMerge, BeamsKeepTheirPositionsRelativeToTheNewPing)
{
    CPing target = SyntheticPing(1, 1, 0, 4);
    CPing source = SyntheticPing(1, 1, 1, 6);
    source.SetReferencePosition(3, 1003.0, 5001.5, -1.0);
    source.beams[5].beamId = 40;
    // Offsets are re-expressed against the reference positions only, so
    // beams without origins carry their positions over exactly.
    target.beamOrigins.clear();
    source.beamOrigins.clear();
    std::vector<Position> validated, raw;
    for (std::int32_t i = 0; i < source.GetBeamCount(); ++i)
    {
        validated.push_back(source.GetValidatedFootprintPosition(i));
        raw.push_back(source.GetRawFootprintPosition(i));
    }
    target.beams[2].status.status = 0xFFFFFFFFu; // a beam slot that counts as free
    target.MergeBeamsFrom(source, true);
    EXPECT_EQ(target.timeSeconds, source.timeSeconds);
    // Ids 0, 1, 3 replaced; 2 (free slot), 4 and 40 appended.
    ASSERT_EQ(target.beams.size(), 7u);
    EXPECT_EQ(target.IndexOfBeam(40), 6);
    EXPECT_EQ(target.IndexOfBeam(2), 4);
    const std::pair<std::uint16_t, std::size_t> where[] = {{0, 0}, {1, 1}, {3, 3},
                                                           {2, 2}, {4, 4}, {40, 5}};
    for (auto [id, k] : where)
    {
        const std::int32_t at = target.IndexOfBeam(id);
        ASSERT_GE(at, 0);
        EXPECT_NEAR(target.GetValidatedFootprintPosition(at).x, validated[k].x, 0.006) << id;
        EXPECT_NEAR(target.GetValidatedFootprintPosition(at).z, validated[k].z, 0.006) << id;
        EXPECT_NEAR(target.GetRawFootprintPosition(at).y, raw[k].y, 0.006) << id;
    }
    EXPECT_EQ(target.footprintInfo, source.footprintInfo);

    CPing noRaw = SyntheticPing(1, 1, 0, 3);
    noRaw.rawFootprints.footprints.clear();
    const CPing before = noRaw;
    noRaw.MergeBeamsFrom(source, true);
    EXPECT_EQ(noRaw, before);
}
