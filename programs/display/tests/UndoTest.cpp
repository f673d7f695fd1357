/*
 * Drives the undo and redo stacks through the name in a layout's header. AddUndo stores a state
 * before it is edited; Undo puts it back into the caller's layout and keeps the replaced state for
 * Redo. The last test checks that the document, file name and number format travel with it.
 */
#include "programs/display/engine/CRynexUndo.h"

#include <gtest/gtest.h>

using namespace Kve;

namespace
{

void Name(CRynexXml& layout, const std::string& name)
{
    layout.header.name = name;
}

TEST(RynexUndo, StacksKeepTwentyEntries)
{
    CRynexUndo undo;
    CRynexXml layout;
    for (int i = 0; i < 25; ++i)
    {
        Name(layout, "v" + std::to_string(i));
        undo.AddUndo(&layout, "");
    }
    EXPECT_EQ(undo.UndoCount(), 20U);
    CRynexXml current;
    // Of v0 to v24 the entries v5 to v24 remain, so the twentieth undo lands on v5.
    for (int i = 0; i < 20; ++i)
        undo.Undo(current);
    EXPECT_EQ(current.header.name, "v5") << "the five oldest are gone";
    EXPECT_EQ(undo.RedoCount(), 20U);
}

TEST(RynexUndo, UndoRedoRoundTrip)
{
    CRynexUndo undo;
    CRynexXml current;
    undo.Undo(current);
    EXPECT_FALSE(undo.CanRedo()) << "an empty undo stack pushes nothing";

    Name(current, "before");
    undo.AddUndo(&current, "");
    Name(current, "after");
    undo.Undo(current);
    EXPECT_EQ(current.header.name, "before");
    undo.Redo(current);
    EXPECT_EQ(current.header.name, "after");

    // Leaves "after" on the redo stack for the push that follows.
    undo.Undo(current);
    undo.AddUndo(&current, "");
    EXPECT_TRUE(undo.CanRedo()) << "a new push keeps the redo stack";

    // The null entry takes a place above "before"; were it dropped, the next undo would bring
    // "before" back instead of leaving "kept".
    undo.AddUndo(nullptr, "");
    Name(current, "kept");
    undo.Undo(current);
    EXPECT_EQ(current.header.name, "kept") << "an empty entry changes nothing";

    undo.Clear();
    EXPECT_FALSE(undo.CanUndo());
    EXPECT_FALSE(undo.CanRedo());
}

/// A layout whose document names a file and writes reals its own way, as
/// one loaded from a file and then edited can.
class NamedLayout : public CRynexXml
{
public:
    void SetDocumentTexts(const std::string& fileName, const std::string& numberFormat)
    {
        m_strFileName = fileName;
        m_strNumberFormat = numberFormat;
    }
};

TEST(RynexUndo, EntriesKeepTheDocumentsFileNameAndNumberFormat)
{
    CRynexUndo undo;
    NamedLayout current;
    current.header.name = "old";
    current.SetDocumentTexts("Display A.xml", "%.3lf");
    ASSERT_TRUE(current.SetDoc("<tbl_Generic><Layout Name=\"old\"/></tbl_Generic>"));
    undo.AddUndo(&current, "");

    // Each value differs from the stored one, so a text missing from the entry would still read
    // "Display B.xml" or "%.1lf" after the undo.
    current.header.name = "new";
    current.SetDocumentTexts("Display B.xml", "%.1lf");
    ASSERT_TRUE(current.SetDoc("<tbl_Generic><Layout Name=\"new\"/></tbl_Generic>"));
    undo.Undo(current);
    EXPECT_EQ(current.header.name, "old");
    EXPECT_EQ(current.GetFileName(), "Display A.xml");
    EXPECT_EQ(current.GetNumberFormat(), "%.3lf");
    EXPECT_NE(current.GetDoc().find("\"old\""), std::string::npos);

    undo.Redo(current);
    EXPECT_EQ(current.header.name, "new");
    EXPECT_EQ(current.GetFileName(), "Display B.xml") << "the redo entry took them from the current layout";
    EXPECT_EQ(current.GetNumberFormat(), "%.1lf");
    EXPECT_NE(current.GetDoc().find("\"new\""), std::string::npos);
}

} // namespace
