#pragma once
// The decisions the editor takes when it opens on a request: which layout
// file it opens, which kind it edits, which buttons it shows and which item
// page it shows first. Free of widgets so that tests drive them directly.

#include "editor/EditorRequest.h"

#include <functional>
#include <string>

class CRynex;
class CRynexItem;

using FileExistsTest = std::function<bool(const std::string&)>;

/// The layout file to open: the request's layout path when it names an
/// existing file, else its result path under the same test, else, in free
/// editing with auto-retrieve on, the last layout; empty when none exists.
std::string ChooseStartLayout(const EditorRequest& request, bool autoRetrieve,
                              const std::string& lastLayout, const FileExistsTest& exists);

/// The kind edited when the layout of `loadedKind` (-1: none) was opened
/// for `fixedKind`: free editing never keeps a Controller layout (Display
/// instead).
int ChooseStartMode(int fixedKind, int defaultMode, int loadedKind);

struct EditorButtons
{
    const char* okText;
    bool cancelShown;
    bool applyShown;
};

/// Free editing: "Close" alone; a fixed kind: "OK", "Cancel" and "Apply".
EditorButtons ChooseEditorButtons(int fixedKind);

struct StartPage
{
    /// False for an index that names no item or sub-item.
    bool shown = false;
    CRynexItem* item = nullptr;
};

/// The page of the request's item and sub-item indices; `shown` is false
/// when the item index is -1 or either index is out of range (the sub-item
/// index -1 means the item itself).
StartPage ChooseStartPage(const CRynex& layout, int itemIndex, int subItemIndex);

/// Save writes in place only inside the kind's layout folder (a plain
/// substring test); a layout without a path or elsewhere goes to Save As.
bool NeedsSaveAs(const std::string& layoutPath, const std::string& kindFolder);
