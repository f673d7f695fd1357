#include "ui/GridCtrl.h"
#include "GuiTestApp.h"

#include <gtest/gtest.h>

TEST(GridCtrl, Builds)
{
    GuiTestApp();
    CGridCtrl grid(3, 3, 1, 1);
    EXPECT_EQ(grid.GetRowCount(), 3);
}
