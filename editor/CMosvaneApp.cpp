#include "editor/CMosvaneApp.h"

#include "core/CCrashHandler.h"
#include "core/FileSystemUtilities.h"

#include <dlfcn.h>

#include <filesystem>
#include <mutex>

bool CMosvaneApp::InitInstance()
{
    static std::once_flag once;
    static bool installed = false;
    std::call_once(once, [] {
        Kve::CCrashHandler::FullDump = true;
        installed = Kve::CCrashHandler::Install();
    });
    return installed;
}

std::string CMosvaneApp::GetModuleFolder()
{
    Dl_info info{};
    if (::dladdr(reinterpret_cast<void*>(&CMosvaneApp::GetModuleFolder), &info) == 0 || !info.dli_fname)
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
