#pragma once
// String values of a file's version information in the block "040904b0".

#include "core/VersionData.h"

#include <cstdint>
#include <optional>
#include <string>

namespace Kve
{

class CVersionResource
{
public:
    CVersionResource() = default;
    ~CVersionResource() { Free(); }

    /// The file when it exists, else the running program.
    bool Load(const std::string& path);
    bool Reload();
    void Free();
    bool IsLoaded() const { return m_loaded; }
    bool GetString(const std::string& name, std::string& value) const;

private:
    std::string m_path;
    bool m_loaded = false;
    std::optional<VersionData> m_data;
    std::uint32_t m_size = 0;
};

} // namespace Kve
