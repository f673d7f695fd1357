// The window title and the page captions.

#include "editor/EditorTitle.h"

#include <gtest/gtest.h>

// Pins the exact text, doubled blanks included, that FormatEditorTitle builds from an editor state
// and GetPageCaption from a page and two further arguments.
TEST(EditorTitle, TitlesOfFileStateKindAndPage)
{
    struct Case
    {
        EditorTitleState state;
        const char* expected;
    };
    // An empty path comes out as Untitled, a full path is cut to its file name, and kind 9, which
    // has no name of its own, as Unknown.
    const Case cases[] = {
        {{"", true, 0, 2, 0, 2, true}, "Untitled [modified] - Mosvane Export Layout Editor -  [locked] OVERVIEW -  Layout"},
        {{"/a/b/Survey.xml", false, 1, 0, 0, 1, true}, "Survey.xml - Mosvane Driver Layout Editor -  OVERVIEW - Driver"},
        {{"/a/D.xml", false, 2, 1, 19, 22, true},
         "D.xml - Mosvane Display Layout Editor -  [locked] RAW DATA -  Multibeam Echosounder"},
        {{"L.xml", false, 3, 0, 0, 0, true}, "L.xml - Mosvane Log File Layout Editor -  OVERVIEW  OVERVIEW"},
        {{"x.xml", false, 9, 4, 0, 5, false}, "x.xml - Mosvane Unknown Layout Editor -  OVERVIEW -  Save"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FormatEditorTitle(c.state), c.expected);
}

TEST(EditorTitle, PageCaptions)
{
    EXPECT_EQ(GetPageCaption(1, 3, true), "Log File");
    EXPECT_EQ(GetPageCaption(5, 0, true), "Save As...");
    // The last argument alone turns page 5 from "Save As..." into " Save".
    EXPECT_EQ(GetPageCaption(5, 0, false), " Save");
    EXPECT_EQ(GetPageCaption(50, 0, true), " Sound Velocity\rProfile");
    EXPECT_EQ(GetPageCaption(53, 0, true), " Ywd");
    // Pages 54 and -1 give an empty caption.
    EXPECT_EQ(GetPageCaption(54, 0, true), "");
    EXPECT_EQ(GetPageCaption(-1, 0, true), "");
}
