// The attribute catalogue and the JSON form of attribute descriptions.

#include "pointdata/ywd2/AttributeCatalogue.h"

#include <gtest/gtest.h>
#include <json/reader.h>
#include <json/writer.h>

using namespace Kve::YWD2;

// Numbers outside the known types, here 12, -1 and 99, fall back to the name "none" or size 0.
// Names are matched with case, so "Float" is unknown and gives 0. A custom type has no size of its
// own and also answers 0.
TEST(AttributeTypes, NamesAndSizes)
{
    EXPECT_EQ(AttributeTypeName(0), "none");
    EXPECT_EQ(AttributeTypeName(12), "none");
    EXPECT_EQ(AttributeTypeName(-1), "none");
    EXPECT_EQ(AttributeTypeName(8), "int16_t");
    EXPECT_EQ(AttributeTypeFromName("none"), 0);
    EXPECT_EQ(AttributeTypeFromName("Float"), 0);
    EXPECT_EQ(AttributeTypeFromName("custom"), 11);
    EXPECT_EQ(AttributeTypeSize(AttributeCustom), 0);
    EXPECT_EQ(AttributeTypeSize(99), 0);
    EXPECT_EQ(AttributeTypeSize(AttributeInt64), 8);
}

// Position in the catalogue, the index field and the list of names must agree for every entry,
// because the Attr constants are used as positions.
TEST(AttributeCatalogue, HoldsTheTwentyNineAttributesInNameOrder)
{
    const auto& cat = AttributeCatalogue::Get();
    ASSERT_EQ(cat.Count(), AttributeCount);
    const auto names = cat.Names();
    for (std::int32_t i = 0; i < cat.Count(); ++i)
    {
        EXPECT_EQ(cat.At(i).index, i);
        EXPECT_EQ(cat.At(i).name, names[static_cast<std::size_t>(i)]);
        // A child has no position of its own in the catalogue, which -1 expresses.
        for (const Attribute& child : cat.At(i).children)
            EXPECT_EQ(child.index, -1);
        const Attribute& a = cat.At(i);
        // Each default byte is checked up to the attribute's size. RGB8 alone defaults to 0xFF in
        // all its bytes, which is white; the others are zero.
        const bool white = a.name == "RGB8";
        for (std::int32_t b = 0; b < a.size; ++b)
            EXPECT_EQ(a.defaultValue[b], white ? 0xFF : 0x00) << a.name;
    }
    // Pins the constant to the sorted position. Capitals sort before small letters, so "TPU" at 22
    // comes just before "Tide" at 23; a new name sorting earlier would shift both.
    EXPECT_EQ(cat.Find("TPU")->index, AttrTPU);
    EXPECT_EQ(AttrTPU, 22);
    EXPECT_EQ(cat.Find("Tide")->index, 23);
    EXPECT_EQ(cat.Find("nope"), nullptr);
    const std::pair<const char*, int> sizes[] = {{"Motion", 12},         {"RGB8", 3},
                                                 {"FootprintStatus", 8}, {"TransducerPosition", 24},
                                                 {"RecordNumber", 1},    {"NIR", 2}};
    for (const auto& [name, size] : sizes)
        EXPECT_EQ(cat.Find(name)->size, size) << name;
    EXPECT_EQ(cat.Find("RGB8")->children[0].type, AttributeInt8);
    EXPECT_EQ(cat.Find("PositionMode")->type, AttributeInt32);
}

TEST(Attribute, JsonFormRoundTripsAndKeepsStoredSizes)
{
    const auto& cat = AttributeCatalogue::Get();
    Json::StreamWriterBuilder w;
    w["indentation"] = "";
    // Object members are written in name order, so the whole text can be compared. The size 8 of
    // the custom type is the sum of its two float children.
    EXPECT_EQ(
        Json::writeString(w, cat.At(AttrLaunchAngle).ToJson()),
        "{\"attribute_name\":\"LaunchAngle\",\"attribute_size\":8,\"attribute_type\":\"custom\","
        "\"children\":[{\"attribute_name\":\"Horizontal\",\"attribute_size\":4,\"attribute_type\":"
        "\"float\"},"
        "{\"attribute_name\":\"Vertical\",\"attribute_size\":4,\"attribute_type\":\"float\"}]}");
    const Json::Value beam = cat.At(AttrBeamId).ToJson();
    EXPECT_FALSE(beam.isMember("children"));
    const Attribute back = Attribute::FromJson(beam);
    EXPECT_EQ(back.name, "BeamId");
    EXPECT_EQ(back.type, AttributeUInt32);
    EXPECT_EQ(back.size, 4);
    // Neither the index nor the default value is part of the JSON form, so they come back as -1
    // and null.
    EXPECT_EQ(back.index, -1);
    EXPECT_EQ(back.defaultValue, nullptr);

    // The stored size wins over the size of the type: a "double" stored with size 3 stays at 3.
    Json::Value odd;
    odd["attribute_name"] = "X";
    odd["attribute_type"] = "double";
    odd["attribute_size"] = 3;
    EXPECT_EQ(Attribute::FromJson(odd).size, 3);
    // Missing members are no error and leave an empty name, type 0 and size 0.
    const Attribute empty = Attribute::FromJson(Json::Value(Json::objectValue));
    EXPECT_TRUE(empty.name.empty());
    EXPECT_EQ(empty.type, 0);
    EXPECT_EQ(empty.size, 0);
    // A member of the wrong kind, unlike a missing one, throws.
    odd["attribute_size"] = "three";
    EXPECT_THROW(Attribute::FromJson(odd), Json::Exception);
}

TEST(AttributeRegistry, ReRegisteringMovesToTheEndAndDuplicateNamesFail)
{
    AttributeRegistry r;
    auto* a = new AttributeDefinition{Attribute("A", AttributeFloat), {}};
    auto* b = new AttributeDefinition{Attribute("B", AttributeFloat), {}};
    EXPECT_TRUE(r.RegisterAttribute(a));
    EXPECT_TRUE(r.RegisterAttribute(b));
    // False here means the definition was already registered, yet the call has an effect: a moves
    // behind b, so the pending order becomes b, a.
    EXPECT_FALSE(r.RegisterAttribute(a));
    EXPECT_EQ(r.Pending(), (std::vector<AttributeDefinition*>{b, a}));
    auto* dup = new AttributeDefinition{Attribute("A", AttributeDouble), {}};
    // A second object with a name already in use. The clash is expected from the finalising call
    // below, so the result of this one is not checked.
    r.RegisterAttribute(dup);
    try
    {
        r.FinaliseAttributeCatalogue();
        // Reached only when nothing was thrown; without it a missing exception would pass
        // unnoticed.
        FAIL();
    }
    catch (const std::runtime_error& e)
    {
        EXPECT_STREQ(e.what(), "Duplicate attribute name: A");
    }
}
