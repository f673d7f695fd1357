/*
 * Runs the generator commands against the editor's document. Each command builds a layout in a
 * generator object, after a dialog where one is needed, and copies it over the editor's layout.
 * The saving commands go through SaveGeneratedLayout, which picks the folder from the copied
 * layout. RunRequestedGenerator dispatches on the request's decoded choice.
 */
#include "editor/GeneratorRuns.h"

#include "core/MessageNotifier.h"
#include "editor/CControllerViewGenerator.h"
#include "editor/CDiaGenerateIMCA.h"
#include "editor/CDiaGenerateKML.h"
#include "editor/CDiaGenerateVW.h"
#include "editor/CMosvaneDlg.h"
#include "layout/LayoutFolders.h"

#include <filesystem>

namespace
{
constexpr int kUserDefinedStyle = 4;
} // namespace

bool SaveGeneratedLayout(CMosvaneDlg& editor, const CRynex& generated, const std::string& fileName)
{
    // The copy comes first because the folder is looked up from the kind now in the editor's
    // header. A later failure therefore leaves the generated layout in the editor, unsaved.
    editor.Layout.CopyFrom(generated);
    const std::string folder = GetLayoutFolder(editor.Layout.header.kind, editor.Layout.Project());
    if (folder.empty())
        return false;
    // With an error code the call reports a file system failure without throwing; the result of
    // SaveLayout then decides success.
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    const std::string path = (std::filesystem::path(folder) / fileName).string();
    editor.SetModified(true);
    return editor.SaveLayout(path);
}

bool RunControllerViewCommand(CMosvaneDlg& editor, int style, bool save)
{
    const CControllerViewGenerator generator(style);
    if (save)
        return SaveGeneratedLayout(editor, generator, "ControllerView.xml");
    editor.Layout.CopyFrom(generator);
    // Set after the copy, which would otherwise overwrite it with the generator's own style.
    editor.Layout.header.controller.style = kUserDefinedStyle;
    editor.SetModified(true);
    return true;
}

bool RunKmlCommand(CMosvaneDlg& editor, const KmlSourceChoices& choices)
{
    // Declared before the dialog, so the store outlives the dialog that is given its raw pointer.
    auto store = EditorSettings::OpenStore();
    CDiaGenerateKML dialog(store.get(), choices, &editor);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    dialog.Generator().Generate();
    // A failed save returns false just as a cancel does, and the success message is not shown.
    if (!SaveGeneratedLayout(editor, dialog.Generator(), "KML EXPORT.xml"))
        return false;
    Kve::ShowMessage(
        "Successfully generated a layout for exporting your vessel track to Google Earth's KML "
        "file format:\n\n"
        "Layout KML EXPORT\n\nEnable this layout and continue with the Export Wizard.\n\n"
        "After a successful export you may open the kml file using Google Earth.",
        "Mosvane", Kve::kMbOk | Kve::kMbIconInformation);
    return true;
}

bool RunVisualEditCommand(CMosvaneDlg& editor, const VisualEditSources& sources)
{
    auto store = EditorSettings::OpenStore();
    CDiaGenerateVW dialog(store.get(), sources, &editor);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    CVisualEditGenerator& generator = dialog.Generator();
    const int sensors = static_cast<int>(generator.settings.sensors.size());
    // One layout per chosen sensor, none when the list is empty. Generate runs before each save
    // because the file name is taken from the header name of the layout just made. A failed save
    // stops the run, and files written earlier stay on disk.
    for (int index = 0; index < sensors; ++index)
    {
        generator.Generate(CVisualEditGenerator::Sensor, index);
        if (!SaveGeneratedLayout(editor, generator, generator.header.name + ".xml"))
            return false;
    }
    // The cross profile comes last, so it is the layout the editor holds when the command
    // succeeds.
    for (int kind : {CVisualEditGenerator::RawSurvey, CVisualEditGenerator::CrossProfile})
    {
        generator.Generate(kind, 0);
        if (!SaveGeneratedLayout(editor, generator, generator.header.name + ".xml"))
            return false;
    }
    Kve::ShowMessage(
        "Generated two layouts for exporting raw profiler data to VisualSoft's file format:\n\n"
        "* Layout XP\n* Layout RAWSURVEY\n\nEnable these layouts and continue with the Export "
        "Wizard."
        "\n\nAfter a successful export you may import the data files in VisualEdit Professional "
        "for "
        "further processing.",
        "Mosvane", Kve::kMbOk | Kve::kMbIconInformation);
    return true;
}

bool RunImcaCommand(CMosvaneDlg& editor, CIMCAGenerator& generator, const ImcaSources& sources)
{
    CDiaGenerateIMCA dialog(sources, &editor);
    // The dialog edits its own generator, so a cancel leaves the caller's settings untouched.
    // Refresh follows the copy because the dialog was built before these settings arrived.
    dialog.Generator().CopySettings(generator);
    dialog.Refresh();
    if (dialog.exec() != QDialog::Accepted)
        return false;
    // The accepted settings go back to the caller's generator, and the layout is generated there,
    // not in the dialog's copy.
    generator.CopySettings(dialog.Generator());
    generator.Generate();
    editor.Layout.CopyFrom(generator);
    editor.SetModified(true);
    const bool anchors = generator.settings.messageType == 1;
    Kve::ShowMessage(
        anchors
            ? "Successfully generated an IMCA Anchor Spread Message Layout.\nPlease save the "
              "layout, "
              "in order to use it in the Kelbrin Output Driver\n"
            : "Successfully generated an IMCA Generic Message Layout.\nPlease save the layout, in "
              "order to use it in the Kelbrin Output Driver",
        "Mosvane", Kve::kMbOk | Kve::kMbIconInformation);
    return true;
}

bool RunRequestedGenerator(CMosvaneDlg& editor)
{
    switch (editor.Generator.kind)
    {
    case GeneratorKind::ControllerView:
        return RunControllerViewCommand(editor, editor.Generator.style, true);
    case GeneratorKind::Kml:
        return RunKmlCommand(editor,
                             editor.SourceChoices ? editor.SourceChoices() : KmlSourceChoices{});
    // An unset callback gives default-constructed sources instead of a call through an empty
    // function.
    case GeneratorKind::VisualWorks:
        return RunVisualEditCommand(editor, editor.VisualEditChoices ? editor.VisualEditChoices()
                                                                     : VisualEditSources{});
    default:
        return false;
    }
}
