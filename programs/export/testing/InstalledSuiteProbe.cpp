// Asks the suite's own look-ups for one installed data file each, from the
// folder this program is run in: the installed-suite test copies it into
// the installed program folder, beside the programs, and runs it there.
//   kve_installed_probe template   the export template a new layout takes
//   kve_installed_probe colours    the colour cell's name of 255,0,255
//   kve_installed_probe attributes the attribute definitions of a new CAD project
//   kve_installed_probe crs CODE   the name of an EPSG coordinate system
// Prints what it found; exit status 0 found, 1 not found, 2 wrong use.

#include "cad/engine/CTMProjectFile.h"
#include "core/ProgramInfo.h"
#include "editor/EditorFiles.h"
#include "geodesy/setup/epsg_dataset.h"
#include "geodesy/setup/geo2_startup.h"
#include "geodesy/setup/process_registries.h"
#include "layout/CRynexXml.h"
#include "ui/GridCellComboColor.h"

#include <QWidget>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace
{

int Template()
{
    // The folder the editor hands its new layouts (CMosvaneDlg): the program's own.
    NewLayoutSettings settings;
    settings.mode = 0;
    settings.useTemplateXml = true;
    settings.templateFolder = Kve::GetModulePath(true);
    CRynexXml layout;
    NewLayout(layout, settings);
    std::printf("%s\n", layout.header.name.c_str());
    return layout.header.name == "Template" ? 0 : 1;
}

int Colours()
{
    const CGridCellComboColorRGB cell;
    const std::string name = cell.GetColourName(0xFF00FF);
    std::printf("%s\n", name.c_str());
    return name == "magenta" ? 0 : 1;
}

int Attributes()
{
    const std::filesystem::path project =
        std::filesystem::temp_directory_path() / ("kve-probe-" + std::to_string(::getpid()) + ".pro");
    int count = 0;
    {
        CTMProjectFile file(project.c_str(), 1, 0, 1);
        file.Engine().TM_GetNumAttribDefs(&count);
    }
    std::error_code error;
    std::filesystem::remove(project, error);
    std::printf("%d\n", count);
    return count > 0 ? 0 : 1;
}

int Crs(const char* code)
{
    Kve::geo2::geo2_startup();
    const std::string name = Kve::geo2::get_epsg_dataset()->crs_name(std::atoll(code));
    std::printf("%s\n", name.c_str());
    Kve::geo2::geo2_shutdown();
    return name.empty() ? 1 : 0;
}

} // namespace

int main(int argc, char** argv)
{
    const std::string what = argc > 1 ? argv[1] : "";
    if (what == "template" && argc == 2)
        return Template();
    if (what == "colours" && argc == 2)
        return Colours();
    if (what == "attributes" && argc == 2)
        return Attributes();
    if (what == "crs" && argc == 3)
        return Crs(argv[2]);
    std::fputs("Usage: kve_installed_probe template | colours | attributes | crs CODE\n", stderr);
    return 2;
}
