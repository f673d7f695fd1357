#include "layout/EchosounderItems.h"

#include "core/LittleEndian.h"
#include "layout/tests/EvaluationTestSupport.h"
#include "surveydb/DefinitionRecords.h"

#include <gtest/gtest.h>

#include <array>

using namespace EvaluationTest;

namespace
{

// A record of 20 m below the transducer, sounded at 1500 m/s (flag 1),
// with a valid heave of 0.5 m (flag 4) and ping number 77.
std::array<std::uint8_t, 80> Record()
{
    std::array<std::uint8_t, 80> r{};
    Kve::PutLE<double>(r.data(), 40, 20.0);
    Kve::PutLE<double>(r.data(), 32, 1500.0);
    Kve::PutLE<float>(r.data(), 60, 0.5f);
    Kve::PutLE<std::uint16_t>(r.data(), 68, 1 | 4);
    Kve::PutLE<std::uint32_t>(r.data(), 72, 77);
    return r;
}

} // namespace

// The recorded depth stands with or without an echosounder definition;
// the corrected depth needs one (velocity mode 0: the velocity as used).
TEST(EchosounderItems, RecordedDepthAlwaysCorrectedOnlyWithADefinition)
{
    const auto record = Record();
    const sEsDtmDef definition{};
    for (const sEsDtmDef* given : {static_cast<const sEsDtmDef*>(nullptr), &definition})
    {
        auto group = MakeGroup(179, {184, 186, 188, 191});
        auto corrected = std::make_unique<CRynexItem>(184);
        corrected->property.flags |= 0x8;
        group->AddSubItem(std::move(corrected));
        EchosounderSource source;
        source.record = record.data();
        source.time = CKVETime::FromUnixSeconds(1000.0);
        source.definition = given;
        EvaluateEchosounderValues(*group, CKVETime::FromUnixSeconds(1001.0), source);
        EXPECT_NEAR(std::stod(group->subItems[0]->valueText), 20.0, 1e-9);
        EXPECT_TRUE(HasValue(Sub(*group, 186)));
        EXPECT_NEAR(std::stod(Sub(*group, 188).valueText), 0.5, 1e-9);
        EXPECT_EQ(Sub(*group, 191).valueText, "77");
        CRynexItem& correctedDepth = *group->subItems.back();
        EXPECT_EQ(HasValue(correctedDepth), given != nullptr);
        if (given)
        {
            EXPECT_NEAR(std::stod(correctedDepth.valueText), 20.0, 1e-9);
        }
    }
}
