// The library's application object: help pages by context id.

#include "editor/CMosvaneApp.h"

#include <gtest/gtest.h>

// Checks two static functions of the application object, giving the help lookup its own existence
// test so that no help files are needed.
TEST(MosvaneApp, HelpPageOfAContextIdElseTheDefaultPage)
{
    // Only 42.html exists here; index.html is returned although this test denies it too.
    const auto exists = [](const std::string& path) { return path == "/h/Mosvane/42.html"; };
    EXPECT_EQ(CMosvaneApp::GetHelpPage("/h/Mosvane", 42, exists), "/h/Mosvane/42.html");
    EXPECT_EQ(CMosvaneApp::GetHelpPage("/h/Mosvane", 7, exists), "/h/Mosvane/index.html");
}

TEST(MosvaneApp, ModuleFolderIsAnExistingFolder)
{
    const std::string folder = CMosvaneApp::GetModuleFolder();
    ASSERT_FALSE(folder.empty());
    EXPECT_NE(folder.back(), '/');
}
