#pragma once
// A folder that stands for the model search while seeds are written: the
// current folder (searched for model files under "Geoid") and the product
// folders; everything is put back after.

#include "geodesy/legacy_geoid/CGeoidInfo.h"

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace KveFuzz
{

class ModelFolder
{
public:
    explicit ModelFolder(const std::filesystem::path& folder) : m_old(std::filesystem::current_path())
    {
        for (const char* name : {"KVE_CONFIG_HOME", "KVE_COMMON_HOME"})
        {
            const char* old = std::getenv(name);
            m_env.emplace_back(name, old ? std::optional<std::string>(old) : std::nullopt);
            ::setenv(name, (folder / name).c_str(), 1);
        }
        std::filesystem::create_directories(folder / "Geoid");
        std::filesystem::current_path(folder);
        SetGeoidModelSource(0);
    }
    ~ModelFolder()
    {
        SetGeoidModelSource(1);
        std::filesystem::current_path(m_old);
        for (const auto& [name, old] : m_env)
            old ? (void)::setenv(name, old->c_str(), 1) : (void)::unsetenv(name);
    }
    ModelFolder(const ModelFolder&) = delete;
    ModelFolder& operator=(const ModelFolder&) = delete;

private:
    std::filesystem::path m_old;
    std::vector<std::pair<const char*, std::optional<std::string>>> m_env;
};

} // namespace KveFuzz
