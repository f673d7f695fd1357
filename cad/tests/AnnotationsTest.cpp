// Annotation lists in the "info" text of CAD objects.

#include "cad/bfz/Annotations.h"
#include "cad/model/Objects.h"

#include <gtest/gtest.h>

using Kve::Annotations::read_annotations;

// An ID may be a number or a string, even padded with blanks, and "LinkedFiles" may be absent. One
// unusable entry empties the whole list.
TEST(Annotations, ReadsCompleteListsOnly)
{
    const std::string two = R"({"Annotations": [
        {"ID": "12", "Name": "Wreck", "Description": "north side", "LinkedFiles": ["a.jpg", 5, true, null, {}, []]},
        {"ID": 3, "Name": "Pipe", "Description": "", "LinkedFiles": []},
        {"ID": " 4 ", "Name": "n", "Description": "d"}], "Other": 1})";
    const auto list = read_annotations(two);
    ASSERT_EQ(list.size(), 3u);
    EXPECT_EQ(list[0].id, 12);
    EXPECT_EQ(list[0].name, "Wreck");
    // Numbers, true and null become their text, while a nested object or list becomes an empty
    // string and keeps its place.
    EXPECT_EQ(list[0].linked_files, (std::vector<std::string>{"a.jpg", "5", "true", "null", "", ""}));
    EXPECT_EQ(list[1].id, 3);
    EXPECT_TRUE(list[1].linked_files.empty());
    EXPECT_EQ(list[2].id, 4);
    EXPECT_TRUE(list[2].linked_files.empty());

    // In the third text the first entry is complete, yet it goes too because the second lacks a
    // description. The ID 99999999999 lies beyond the 32-bit range.
    const std::string broken[] = {
        "",
        "plain words",
        R"({"Annotations": [{"ID": 1, "Name": "a", "Description": "b"}, {"ID": 2, "Name": "c"}]})",
        R"({"Annotations": [{"ID": 12.5, "Name": "a", "Description": "b"}]})",
        R"({"Annotations": [{"ID": "abc", "Name": "a", "Description": "b"}]})",
        R"({"Annotations": [{"ID": 99999999999, "Name": "a", "Description": "b"}]})",
        R"({"Notes": []})",
    };
    for (const auto& text : broken)
        EXPECT_TRUE(read_annotations(text).empty()) << text;

    // An object's annotations come from its "info" text; without that text the list is empty.
    Kve::cad::point_3d p;
    EXPECT_TRUE(read_annotations(p).empty());
    p.texts[Kve::cad::fourcc("info")] = two;
    EXPECT_EQ(read_annotations(p).size(), 3u);
}
