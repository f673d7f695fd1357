#include "programs/display/engine/CRynexUndo.h"

#include <gtest/gtest.h>

namespace Kve
{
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

    undo.Undo(current);
    undo.AddUndo(&current, "");
    EXPECT_TRUE(undo.CanRedo()) << "a new push keeps the redo stack";

    undo.AddUndo(nullptr, "");
    Name(current, "kept");
    undo.Undo(current);
    EXPECT_EQ(current.header.name, "kept") << "an empty entry changes nothing";

    undo.Clear();
    EXPECT_FALSE(undo.CanUndo());
    EXPECT_FALSE(undo.CanRedo());
}

} // namespace
} // namespace Kve
