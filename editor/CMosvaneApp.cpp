#include "editor/CMosvaneApp.h"

#include "core/FileSystemUtilities.h"

#include <dlfcn.h>
#include <link.h>

#include <filesystem>

bool CMosvaneApp::InitInstance()
{
    // The library is unloaded after each call: signal handlers (or threads)
    // of its own would be left pointing into unmapped code. Faults inside a
    // call are the calling program's, reported by its own crash handler.
    return true;
}

namespace
{

// The loaded editor library's file. With the editor's code in a library of
// its own (a build of shared libraries) that library is not the one the
// programs loaded, and its folder holds neither the version nor the help.
std::string LoadedEditorLibrary()
{
    std::string found;
    ::dl_iterate_phdr(
        [](dl_phdr_info* info, std::size_t, void* data)
        {
            const std::filesystem::path path = info->dlpi_name ? info->dlpi_name : "";
            if (path.filename() != "libmosvane.so")
                return 0;
            *static_cast<std::string*>(data) = path.string();
            return 1;
        },
        &found);
    return found;
}

} // namespace

std::string CMosvaneApp::GetModuleFolder()
{
    std::string file = LoadedEditorLibrary();
    Dl_info info{};
    if (file.empty() && ::dladdr(reinterpret_cast<void*>(&CMosvaneApp::GetModuleFolder), &info) != 0 && info.dli_fname)
        file = info.dli_fname;
    if (file.empty())
        return {};
    std::error_code error;
    const auto path = std::filesystem::canonical(file, error);
    return error ? std::string() : path.parent_path().string();
}

std::string CMosvaneApp::GetHelpPage(const std::string& helpFolder, unsigned contextId,
                                     const std::function<bool(const std::string&)>& exists)
{
    const std::string page = helpFolder + "/" + std::to_string(contextId) + ".html";
    if (exists(page))
        return page;
    return helpFolder + "/index.html";
}

bool CMosvaneApp::WinHelp(unsigned contextId)
{
    const std::string folder = GetModuleFolder() + "/Help/Mosvane";
    const std::string page = GetHelpPage(folder, contextId, [](const std::string& path) {
        std::error_code error;
        return std::filesystem::is_regular_file(path, error);
    });
    return Kve::OpenDocument(page);
}
