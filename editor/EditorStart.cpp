#include "editor/EditorStart.h"

#include "layout/CRynex.h"

std::string ChooseStartLayout(const EditorRequest& request, bool autoRetrieve,
                              const std::string& lastLayout, const FileExistsTest& exists)
{
    const auto usable = [&](const std::string& path) { return !path.empty() && exists(path); };
    const std::string layoutPath = ReadFixedText(request.LayoutPath);
    if (usable(layoutPath))
        return layoutPath;
    const std::string resultPath = ReadFixedText(request.ResultPath);
    if (usable(resultPath))
        return resultPath;
    if (autoRetrieve && request.Kind == -1 && usable(lastLayout))
        return lastLayout;
    return {};
}

int ChooseStartMode(int fixedKind, int defaultMode, int loadedKind)
{
    int mode = fixedKind != -1 ? fixedKind : defaultMode;
    if (loadedKind != -1)
        mode = loadedKind;
    if (fixedKind == -1 && mode == LayoutKindController)
        mode = LayoutKindDisplay;
    return mode;
}

EditorButtons ChooseEditorButtons(int fixedKind)
{
    if (fixedKind == -1)
        return {"Close", false, false};
    return {"OK", true, true};
}

StartPage ChooseStartPage(const CRynex& layout, int itemIndex, int subItemIndex)
{
    StartPage page;
    if (itemIndex < 0 || itemIndex >= layout.GetItemCount())
        return page;
    CRynexItem* item = layout.GetItem(itemIndex);
    if (!item)
        return page;
    if (subItemIndex == -1)
    {
        page.shown = true;
        page.item = item;
        return page;
    }
    if (subItemIndex < 0 || subItemIndex >= item->GetSubItemCount())
        return page;
    page.shown = true;
    page.item = item->subItems[subItemIndex].get();
    return page;
}

bool NeedsSaveAs(const std::string& layoutPath, const std::string& kindFolder)
{
    return layoutPath.empty() || layoutPath.find(kindFolder) == std::string::npos;
}
