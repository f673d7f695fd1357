#pragma once
// The error of a file that opened but could not be read to the end.

#include <filesystem>
#include <stdexcept>

namespace Kve
{

class file_read_error : public std::runtime_error
{
public:
    explicit file_read_error(const std::filesystem::path& path)
        : std::runtime_error("cannot read from " + path.string()), path_(path)
    {
    }
    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};

} // namespace Kve
