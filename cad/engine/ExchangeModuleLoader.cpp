// Finds and loads the GDAL exchange module once per process: beside the
// running program first (where a shipped program finds it), then where the
// build tree made it (every program and test program of a build).
#include "cad/engine/ExchangeFeatures.h"

#include <dlfcn.h>

#include <filesystem>
#include <mutex>

namespace Kve::TM
{

namespace
{

constexpr const char* kModuleName = "libkve_cad_gdal.so";

std::vector<std::string> ModuleCandidates()
{
    std::vector<std::string> out;
    std::error_code ec;
    const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (!ec)
        out.push_back((program.parent_path() / kModuleName).string());
#ifdef KVE_CAD_GDAL_MODULE
    out.emplace_back(KVE_CAD_GDAL_MODULE);
#endif
    return out;
}

struct LoadedModule
{
    const ExchangeModule* module = nullptr;
    std::string why;
};

LoadedModule Load()
{
    LoadedModule loaded;
    std::string tried;
    for (const std::string& path : ModuleCandidates())
    {
        std::error_code ec;
        if (!std::filesystem::exists(path, ec))
        {
            tried += (tried.empty() ? "" : ", ") + path;
            continue;
        }
        // Kept for the life of the process: GDAL's drivers stay registered.
        void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (!handle)
        {
            const char* error = dlerror();
            loaded.why = "the exchange module " + path + " cannot be loaded" + (error ? std::string(": ") + error : "");
            return loaded;
        }
        const auto entry = reinterpret_cast<ExchangeModuleEntry>(dlsym(handle, "KveCadExchangeModule"));
        const ExchangeModule* module = entry ? entry() : nullptr;
        if (!module || module->version != kExchangeModuleVersion)
        {
            loaded.why = "the exchange module " + path + " is not of this build";
            return loaded;
        }
        loaded.module = module;
        return loaded;
    }
    loaded.why = "the exchange module " + std::string(kModuleName) + " is missing (looked for " + tried + ")";
    return loaded;
}

} // namespace

const ExchangeModule* LoadExchangeModule(std::string& why)
{
    static std::once_flag once;
    static LoadedModule loaded;
    std::call_once(once, [] { loaded = Load(); });
    why = loaded.why;
    return loaded.module;
}

} // namespace Kve::TM
