#pragma once
// The page captions of the editor's shortcut bar and the editor's window
// title, which shows the file, its state, the kind and the selected page.

#include <cstdint>
#include <string>

/// "Export", "Driver", "Display", "Log File", "Controller"; "Unknown".
std::string GetKindName(int kind);

/// The caption of a page id; "\r" breaks a bar caption. Page 1 is the
/// name of `mode`, page 5 "Save As..." or " Save" by `saveAsSave`; ids
/// without a page give an empty caption.
std::string GetPageCaption(int pageId, int mode, bool saveAsSave);

struct EditorTitleState
{
    std::string layoutPath; ///< empty: "Untitled"
    bool modified = false;
    int mode = 1;
    std::int32_t lockFlags = 0; ///< header lock values 1 and 2
    int selectedGroup = 0;
    int selectedPage = 1;
    bool saveAsSave = true;
};

/// "<file>[ [modified]] - Mosvane <kind> Layout Editor - [ [locked]]
/// <group> [-] <page>", line breaks as spaces.
std::string FormatEditorTitle(const EditorTitleState& state);
