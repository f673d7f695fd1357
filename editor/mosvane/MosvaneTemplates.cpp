// Writes the editor's four layout templates into a folder:
//   mosvane_templates <folder>
// Each is the new layout the editor makes for its kind, so a program that
// finds them beside itself starts its layouts the same way.

#include "editor/EditorFiles.h"
#include "layout/CRynexDefaultProperty.h"
#include "layout/CRynexXml.h"

#include <cstdio>
#include <filesystem>
#include <system_error>

int main(int argc, char** argv)
{
    if (argc != 2)
    {
        std::fprintf(stderr, "usage: mosvane_templates <folder>\n");
        return 64;
    }
    const std::filesystem::path folder(argv[1]);
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    if (error)
    {
        std::fprintf(stderr, "mosvane_templates: cannot make %s: %s\n", argv[1], error.message().c_str());
        return 1;
    }
    const CRynexDefaultProperty defaults;
    const std::vector<std::string> noFonts;
    for (int kind = 0; kind <= 3; ++kind)
    {
        NewLayoutSettings settings;
        settings.mode = kind;
        settings.defaults = &defaults;
        settings.fontNames = &noFonts;
        CRynexXml layout;
        NewLayout(layout, settings);
        layout.header.name = "Template";
        const std::string path = (folder / GetTemplateFileName(kind)).string();
        if (!layout.Save(path))
        {
            std::fprintf(stderr, "mosvane_templates: cannot write %s\n", path.c_str());
            return 1;
        }
    }
    return 0;
}
