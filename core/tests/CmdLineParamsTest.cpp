/*
 * Pins down the command line format in both directions: text to a map of names and values, and
 * back to text. Writing quotes each value and orders the parameters by name, so reading the result
 * restores the same map. A second pair of functions works with enum keys instead of names, and its
 * reader merges into the given map where the plain reader replaces it.
 */
#include "core/CmdLineParams.h"

#include <gtest/gtest.h>

using namespace Kve;

TEST(CmdLineParams, Reading)
{
    // An unquoted value runs up to the next "--", so "export " keeps its space, while a quoted one
    // ends at its closing quote and may contain "--". Text before the first "--" is skipped, and a
    // repeated name takes the last value.
    const std::pair<std::string, CmdLineParams> cases[] = {
        {"--mode=export --database=x", {{"mode", "export "}, {"database", "x"}}},
        {"--mode=\"a--b\"", {{"mode", "a--b"}}},
        {"--database=\"C:\\d.db\" --mode=\"export\"", {{"database", "C:\\d.db"}, {"mode", "export"}}},
        {"prog.exe --my name=\"v\"", {{"my name", "v"}}},
        {"--a=\"1\" --a=\"2\"", {{"a", "2"}}},
        {"--a=\"open", {{"a", "open"}}},
        {"--a=", {{"a", ""}}},
        {"--a=\"1\" --b", {{"a", "1"}}}, // reading stops, what was read stays
        {"no dashes", {}},
        {"--mode", {}},
        {"--", {}},
        {"", {}},
    };
    for (const auto& [text, expected] : cases)
    {
        // Starts with an entry that no case expects, so a reader that failed to clear the map
        // would show up even for empty text.
        CmdLineParams params{{"old", "value"}};
        ParseCmdLineParams(params, text);
        EXPECT_EQ(params, expected) << text;
    }
}

TEST(CmdLineParams, WritingAndReadingBack)
{
    const CmdLineParams params{{"mode", "export"}, {"database", "C:\\d.db"}, {"x", "a -- b"}, {"empty", ""}};
    std::string text;
    FormatCmdLineParams(text, params);
    EXPECT_EQ(text, "--database=\"C:\\d.db\" --empty=\"\" --mode=\"export\" --x=\"a -- b\"");
    CmdLineParams back;
    ParseCmdLineParams(back, text);
    EXPECT_EQ(back, params);

    FormatCmdLineParams(text, {});
    EXPECT_EQ(text, "");

    // The format has no escape for a quote, so one in a value or in a name is refused.
    for (const CmdLineParams& quoted : {CmdLineParams{{"a", "say \"hi\""}}, CmdLineParams{{"a\"", "x"}}})
    {
        // Refilled for each case, so the empty text checked below must come from the failing call.
        text = "previous";
        try
        {
            FormatCmdLineParams(text, quoted);
            ADD_FAILURE();
        }
        catch (const std::invalid_argument& e)
        {
            EXPECT_STREQ(e.what(), "One of the arguments names and/or values contains a quote (\")");
        }
        EXPECT_EQ(text, "");
    }
}

TEST(CmdLineParams, Keys)
{
    EXPECT_EQ(CmdLineParamKeyFromName("project-settings"), CmdLineParamProjectSettings);
    EXPECT_THROW(CmdLineParamKeyFromName("Mode"), std::invalid_argument);

    std::string text;
    BuildCmdLineParams(text, {{CmdLineParamDatabase, "d"}, {CmdLineParamMode, "m"}});
    EXPECT_EQ(text, "--database=\"d\" --mode=\"m\"");
    EXPECT_THROW(BuildCmdLineParams(text, {{static_cast<eCmdLineParamKey>(4), "x"}}), std::invalid_argument);

    CmdLineParamsByKey byKey{{CmdLineParamExportFormat, "kept"}, {CmdLineParamMode, "old"}};
    // Overwrites the mode, adds the database and keeps the export format. The unknown name is
    // skipped, although looking up such a name directly throws.
    ParseCmdLineParamsByKey(byKey, "--mode=\"new\" --unknown=\"u\" --database=\"d\"");
    EXPECT_EQ(byKey, (CmdLineParamsByKey{{CmdLineParamMode, "new"},
                                         {CmdLineParamDatabase, "d"},
                                         {CmdLineParamExportFormat, "kept"}}));
}
