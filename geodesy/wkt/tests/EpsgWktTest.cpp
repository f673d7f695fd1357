// Every sampled EPSG coordinate reference system as PROJ writes it in WKT1
// (GDAL and ESRI flavours), made at test time by Debian's python3-pyproj.

#include "geodesy/wkt/const_wkt_object.h"
#include "geodesy/wkt/wkt_lexer.h"
#include "geodesy/wkt/wkt_object.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

using namespace Kve::geo2::wkt;

namespace
{
// Runs a Python script that prints one system per line, splits each line into code, flavour and
// WKT text, and puts each text through the parser, both writers, the read-only view and the
// comparison. The comparison is tested on altered copies: new names must not matter when names are
// ignored, while a slightly moved parameter must.
struct EpsgText
{
    std::string code;
    std::string flavour;
    std::string text;
};

/// Every 16th EPSG CRS code and a few fixed ones: about 430 systems, 830 texts.
std::vector<EpsgText> EpsgTexts()
{
    const std::string command = "/usr/bin/python3 '" KVE_TEST_DATA_DIR "/epsg_wkt1.py' 16";
    FILE* pipe = popen(command.c_str(), "r");
    std::string output;
    if (pipe)
    {
        char buffer[65536];
        for (std::size_t n; (n = fread(buffer, 1, sizeof buffer, pipe)) > 0;)
            output.append(buffer, n);
        // A failed script may have printed part of its list; dropping it all makes the size check
        // in the test fail.
        if (pclose(pipe) != 0)
            output.clear();
    }
    std::vector<EpsgText> texts;
    std::istringstream lines(output);
    for (std::string line; std::getline(lines, line);)
    {
        // Only the first two spaces separate fields, so the text keeps its own. In "4326 X
        // GEOGCS[...]" they are at 4 and 6, and the text starts at 7.
        const auto first = line.find(' ');
        const auto second = line.find(' ', first + 1);
        if (first == std::string::npos || second == std::string::npos)
            continue;
        texts.push_back({line.substr(0, first), line.substr(first + 1, second - first - 1),
                         line.substr(second + 1)});
    }
    return texts;
}

void ForEachNode(wkt_object& node, const std::function<void(wkt_object&)>& visit)
{
    // The node is visited before its children are counted, so a visitor's changes to it are
    // already in place.
    visit(node);
    for (std::int32_t i = 0; i < node.child_count(); ++i)
        ForEachNode(*node.get_child(i), visit);
}

bool EndsWith(const std::string& text, const std::string& suffix)
{
    // The length test must come first, as the unsigned subtraction would wrap for a text shorter
    // than the suffix.
    return text.size() >= suffix.size() &&
           text.compare(text.size() - suffix.size(), suffix.size(), suffix) == 0;
}
} // namespace

TEST(EpsgWkt, RoundTripsAndComparisons)
{
    const std::vector<EpsgText> texts = EpsgTexts();
    ASSERT_GT(texts.size(), 500u) << "python3-pyproj gave too few texts";

    int moved_parameters = 0;
    int failures = 0;
    for (const EpsgText& e : texts)
    {
        SCOPED_TRACE("EPSG:" + e.code + " " + e.flavour);
        const wkt_object tree(e.text);
        ASSERT_TRUE(tree.is_list());
        const std::string compact = tree.write(false);
        if (compact != compact_wkt_text(e.text))
        {
            ADD_FAILURE() << "compact write differs: " << e.text;
            // Stops at the sixth differing text to keep the log short.
            if (++failures > 5)
                return;
            continue;
        }
        EXPECT_EQ(wkt_object(tree.write(true)), tree);
        const const_wkt_object view(e.text);
        EXPECT_EQ(view.write(false), compact);
        EXPECT_EQ(view.write(true), tree.write(true));
        EXPECT_EQ(view.to_wkt_object(), tree);

        wkt_object renamed = tree;
        bool any_renamed = false;
        ForEachNode(renamed,
                    [&](wkt_object& node)
                    {
                        // The call stands left of the "or", so it runs for each matching node even
                        // after one has been renamed.
                        if (node.is_cs() || EndsWith(node.keyword(), "DATUM"))
                            any_renamed =
                                node.set_attribute(0, "renamed " + node.name()) || any_renamed;
                    });
        EXPECT_TRUE(any_renamed);
        EXPECT_TRUE(renamed.equivalent(tree, false));
        EXPECT_TRUE(tree.equivalent(renamed, false));
        EXPECT_FALSE(renamed.equivalent(tree, true));

        wkt_object moved = tree;
        bool any_moved = false;
        ForEachNode(moved,
                    [&](wkt_object& node)
                    {
                        // Changes just the first parameter that is small enough: 500000 is passed
                        // over, 57 becomes 57.00001.
                        if (any_moved || node.keyword() != "PARAMETER" ||
                            std::fabs(node.attribute_as_double(1)) >= 99999.0)
                            return;
                        any_moved = node.set_number(1, node.attribute_as_double(1) + 1e-5);
                    });
        if (any_moved)
        {
            ++moved_parameters;
            EXPECT_FALSE(moved.equivalent(tree, false));
            EXPECT_FALSE(tree.equivalent(moved, false));
        }
    }
    // Guards against the moved comparison being skipped for most texts without notice.
    EXPECT_GT(moved_parameters, 300);
}
