#include "editor/GeneratorRuns.h"

#include "core/MessageNotifier.h"
#include "editor/CControllerViewGenerator.h"
#include "editor/CDiaGenerateKML.h"
#include "editor/CMosvaneDlg.h"
#include "layout/LayoutFolders.h"

#include <filesystem>

namespace
{
constexpr int kUserDefinedStyle = 4;
} // namespace

bool SaveGeneratedLayout(CMosvaneDlg& editor, const CRynex& generated, const std::string& fileName)
{
    editor.Layout.CopyFrom(generated);
    const std::string folder = GetLayoutFolder(editor.Layout.header.kind, editor.Layout.Project());
    if (folder.empty())
        return false;
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    const std::string path = (std::filesystem::path(folder) / fileName).string();
    if (!editor.Layout.Save(path))
        return false;
    editor.SetModified(false);
    return true;
}

bool RunControllerViewCommand(CMosvaneDlg& editor, int style, bool save)
{
    const CControllerViewGenerator generator(style);
    if (save)
        return SaveGeneratedLayout(editor, generator, "ControllerView.xml");
    editor.Layout.CopyFrom(generator);
    editor.Layout.header.controller.style = kUserDefinedStyle;
    editor.SetModified(true);
    return true;
}

bool RunKmlCommand(CMosvaneDlg& editor, const KmlSourceChoices& choices)
{
    auto store = EditorSettings::OpenStore();
    CDiaGenerateKML dialog(store.get(), choices, &editor);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    dialog.Generator().Generate();
    if (!SaveGeneratedLayout(editor, dialog.Generator(), "KML EXPORT.xml"))
        return false;
    Kve::ShowMessage("Successfully generated a layout for exporting your vessel track to Google Earth's KML file format:\n\n"
                     "Layout KML EXPORT\n\nEnable this layout and continue with the Export Wizard.\n\n"
                     "After a successful export you may open the kml file using Google Earth.", "Mosvane", Kve::kMbOk | Kve::kMbIconInformation);
    return true;
}

bool RunRequestedGenerator(CMosvaneDlg& editor)
{
    switch (editor.Generator.kind)
    {
    case GeneratorKind::ControllerView: return RunControllerViewCommand(editor, editor.Generator.style, true);
    case GeneratorKind::Kml: return RunKmlCommand(editor, editor.SourceChoices ? editor.SourceChoices() : KmlSourceChoices{});
    default: return false;
    }
}
