/*
 * Checks how a file kind, given as a bit value, leads to a dialog filter, a default extension and
 * a folder. A kind that isn't one known bit, such as 0 or 0x3, falls back to the project settings
 * and the project folder. Folders depend on the settings object as well: its alternate root takes
 * over the kinds that may be redirected, unless the local mask holds their bit.
 */
#include "session/CProjectSettings.h"

#include <gtest/gtest.h>

TEST(ProjectFolderKinds, FiltersCaptionsAndExtensions)
{
    struct Case
    {
        std::uint32_t kind;
        const char* filter;
        const char* extension;
    };
    const Case cases[] = {
        {0x200, "Export Files (*.txt)|*.txt|All Files (*.*)|*.*|", "txt"},
        {0x0, "Project Settings (*.zgx)|*.zgx|", ""},
        {0x3, "Project Settings (*.zgx)|*.zgx|", ""},
        {0x8,
         "Line Data Files (*.bfzline; *.bfzarea; *.bfzback; *.bfzcont; *.bfzdes; *.pro)|"
         "*.bfzline; *.bfzarea; *.bfzback; *.bfzcont; *.bfzdes; *.pro|",
         "bfzline"},
        {0x80000, "Geoid Files (*.bfzvom; *.bin)|*.bfzvom; *.bin|", "bfzvom"},
        {0x1000000, "Annotation Files (*.bfzanno)|*.bfzanno|", "bfzanno"},
        {0x40, "Support Files (*.lsf; *.shp; *.par; *.asc; *.zdgraf)|*.lsf; *.shp; *.par; *.asc; *.zdgraf|"
               "All Files (*.*)|*.*|",
         ""},
        {0x40000000, "ENC Overlay Files (*.vbc; *.000)|*.vbc; *.000|", "vbc"},
    };
    for (const auto& c : cases)
    {
        // The filter has captions and patterns in turn, each closed by a bar, so a missing last
        // bar would shift the pairs.
        EXPECT_EQ(CProjectSettings::GetFileFilter(c.kind), c.filter) << std::hex << c.kind;
        EXPECT_EQ(CProjectSettings::GetDefaultExtension(c.kind), c.extension) << std::hex << c.kind;
    }
    EXPECT_EQ(CProjectSettings::GetSubFolderName(0x10000), "\\Export\\PRO");
    EXPECT_EQ(CProjectSettings::GetFileTypeCaption(0x80000000u), "Project Settings");
    // The length is given because the text holds null characters: 24 for the caption, 5 for the
    // pattern and 3 nulls make 32. Without it the string would end after the caption.
    EXPECT_EQ(CProjectSettings::GetDialogFilter(0, true), std::string("Project Settings (*.zgx)\0*.zgx\0\0", 32));
}

TEST(ProjectFolderKinds, FolderUnderProjectOrAlternativeRoot)
{
    CProjectSettings settings(0, 0);
    settings.SetProjectFolder("/p/Harbour");
    settings.SetAlternateRoot("/shared");
    struct Case
    {
        std::uint32_t kind;
        std::uint32_t localMask;
        const char* folder;
    };
    const Case cases[] = {
        {0x4, 0x0, "/shared/GridData/"},        // redirectable, not kept local
        {0x4, 0x4, "/p/Harbour/GridData/"},     // kept local by the mask
        {0x200, 0x0, "/p/Harbour/Export/"},     // never redirected
        {0x3, 0x0, "/p/Harbour/"},              // not a single bit: the project folder
        {0x10000, 0x0, "/p/Harbour/Export/PRO/"},
        {0x200000, 0x0, "/shared/Settings/Display/"},
    };
    for (const auto& c : cases)
    {
        // Set anew for each case, since the object is shared and the mask would otherwise carry
        // over.
        settings.SetLocalFolderMask(c.localMask);
        EXPECT_EQ(settings.GetFolder(c.kind, true), c.folder) << std::hex << c.kind;
    }
    // With no alternate root, a redirectable kind stays under the project even though the mask is
    // 0. Passing false drops the closing slash.
    settings.SetAlternateRoot("");
    settings.SetLocalFolderMask(0);
    EXPECT_EQ(settings.GetFolder(0x4, false), "/p/Harbour/GridData");
    EXPECT_EQ(settings.GetExportFolder(false), "/p/Harbour/Export");
}
