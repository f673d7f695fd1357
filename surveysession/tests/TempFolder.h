/*
 * Gives a test its own folder for the lifetime of a TempFolder object, and whole-file helpers to
 * fill and read files in it. The helpers work in binary mode, so bytes and line ends pass
 * unchanged.
 */
#pragma once
// A fresh folder under the system's temporary folder, removed with the object.

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

class TempFolder
{
public:
    TempFolder()
    {
        // mkdtemp writes the unique name over the six X characters in place, so it needs a string
        // it can change.
        std::string pattern = (std::filesystem::temp_directory_path() / "kve-session-XXXXXX").string();
        m_path = ::mkdtemp(pattern.data());
    }
    ~TempFolder()
    {
        // The overload with an error code reports failure without a file system exception, which
        // must not leave a destructor.
        std::error_code ec;
        std::filesystem::remove_all(m_path, ec);
    }
    const std::filesystem::path& Path() const { return m_path; }
    std::filesystem::path operator/(const std::string& name) const { return m_path / name; }

private:
    std::filesystem::path m_path;
};

inline void WriteBytes(const std::filesystem::path& path, const std::vector<unsigned char>& bytes)
{
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

inline void WriteText(const std::filesystem::path& path, const std::string& text)
{
    std::ofstream out(path, std::ios::binary);
    out << text;
}

inline std::string ReadText(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}
