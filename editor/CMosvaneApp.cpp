#include "editor/CMosvaneApp.h"

#include "core/FileSystemUtilities.h"

#include <dlfcn.h>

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

const void* g_module = nullptr;

} // namespace

void CMosvaneApp::SetModule(const void* address)
{
    g_module = address;
}

std::string CMosvaneApp::GetModuleFolder()
{
    Dl_info info{};
    const void* address = g_module ? g_module : reinterpret_cast<const void*>(&CMosvaneApp::GetModuleFolder);
    if (::dladdr(address, &info) == 0 || !info.dli_fname)
        return {};
    std::error_code error;
    const auto path = std::filesystem::canonical(info.dli_fname, error);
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
