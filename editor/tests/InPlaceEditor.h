#pragma once
// The editor as a program opens it on a layout file inside its kind's layout
// folder, where OK saves in place.

#include "editor/CMosvaneDlg.h"
#include "editor/EditorRequest.h"
#include "layout/CRynexXml.h"
#include "layout/LayoutFolders.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <memory>
#include <string>

/// `name` in the current project's layout folder of `kind`, which is made.
inline std::filesystem::path InPlaceLayoutPath(int kind, const std::string& name)
{
    CRynexXml probe;
    const std::filesystem::path folder = GetLayoutFolder(kind, probe.Project());
    EXPECT_FALSE(folder.empty());
    std::filesystem::create_directories(folder);
    return folder / name;
}

/// The editor initialised from a request of `kind` naming `path`; a Save As
/// question fails the test.
inline std::unique_ptr<CMosvaneDlg> OpenInPlaceEditor(int kind, const std::filesystem::path& path)
{
    EditorRequest request = MakeEditorRequest();
    request.Kind = kind;
    std::strcpy(request.LayoutPath, path.c_str());
    auto dialog = std::make_unique<CMosvaneDlg>(&request, nullptr);
    dialog->AskSaveAsPath = [](const std::string&, const std::string&)
    {
        ADD_FAILURE() << "a layout inside its folder is saved in place";
        return std::string();
    };
    dialog->InitFromRequest();
    return dialog;
}
