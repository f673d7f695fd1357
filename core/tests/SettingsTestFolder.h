#pragma once
// Points the settings store and the data folders at a fresh temporary
// folder for one test, so no test touches the user's real settings.

#include <cstdlib>
#include <filesystem>
#include <string>

#include <unistd.h>

namespace KveTest
{

class ScopedSettingsFolder
{
public:
    ScopedSettingsFolder()
    {
        static int counter = 0;
        m_root = std::filesystem::temp_directory_path() /
                 ("kve-test-" + std::to_string(::getpid()) + "-" + std::to_string(++counter));
        std::filesystem::create_directories(m_root);
        Set("KVE_CONFIG_HOME", m_root / "config");
        Set("KVE_DATA_HOME", m_root / "data");
        Set("KVE_COMMON_HOME", m_root / "common");
        Set("KVE_DOCUMENTS_HOME", m_root / "documents");
    }
    ~ScopedSettingsFolder()
    {
        for (const char* v : {"KVE_CONFIG_HOME", "KVE_DATA_HOME", "KVE_COMMON_HOME", "KVE_DOCUMENTS_HOME"})
            ::unsetenv(v);
        std::error_code ec;
        std::filesystem::remove_all(m_root, ec);
    }
    const std::filesystem::path& Root() const { return m_root; }
    std::filesystem::path Database() const { return m_root / "config" / "settings.sqlite"; }

private:
    static void Set(const char* name, const std::filesystem::path& value) { ::setenv(name, value.c_str(), 1); }
    std::filesystem::path m_root;
};

} // namespace KveTest
