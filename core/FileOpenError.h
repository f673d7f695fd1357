#pragma once
// The error of a file that cannot be opened, shared by the text reader here
// and the grid and shift-model loaders above.

#include <filesystem>
#include <stdexcept>

namespace Kve
{

class file_open_error : public std::runtime_error
{
public:
    explicit file_open_error(const std::filesystem::path& path)
        : std::runtime_error("cannot open " + path.string()), path_(path)
    {
    }
    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};

} // namespace Kve
