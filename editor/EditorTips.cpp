#include "editor/EditorTips.h"

#include "editor/CMosvaneDlg.h"
#include "editor/EditorSettings.h"

bool EditorTipsShown(const QWidget* parent)
{
    if (const auto* editor = qobject_cast<const CMosvaneDlg*>(parent))
        return editor->Settings.showTooltips != 0;
    EditorSettings settings;
    if (auto store = EditorSettings::OpenStore())
        settings.Read(*store);
    return settings.showTooltips != 0;
}
