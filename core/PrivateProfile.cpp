#include "core/PrivateProfile.h"

#include "core/ReplaceFile.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string_view>
#include <vector>

namespace Kve
{

namespace
{

std::string_view Trim(std::string_view s)
{
    const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
    while (!s.empty() && blank(s.front()))
        s.remove_prefix(1);
    while (!s.empty() && blank(s.back()))
        s.remove_suffix(1);
    return s;
}

bool SameText(std::string_view a, std::string_view b)
{
    return a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(), [](unsigned char x, unsigned char y) {
               return std::tolower(x) == std::tolower(y);
           });
}

// One line of the file, its end-of-line bytes included.
struct ProfileLine
{
    std::string text;
    std::optional<std::string> section; // set on a "[name]" line
    std::string key;                    // set on a "key=value" line
    std::string_view Value() const
    {
        const auto eq = text.find('=');
        return eq == std::string::npos ? std::string_view{} : Trim(std::string_view(text).substr(eq + 1));
    }
};

std::vector<ProfileLine> SplitLines(const std::string& bytes)
{
    std::vector<ProfileLine> lines;
    std::size_t start = 0;
    while (start < bytes.size())
    {
        const auto end = bytes.find('\n', start);
        const auto next = end == std::string::npos ? bytes.size() : end + 1;
        ProfileLine line{bytes.substr(start, next - start), std::nullopt, {}};
        const auto body = Trim(line.text);
        if (!body.empty() && body.front() == '[')
        {
            const auto close = body.find(']');
            line.section = std::string(Trim(body.substr(1, close == std::string_view::npos ? body.npos : close - 1)));
        }
        else if (const auto eq = body.find('='); eq != std::string_view::npos)
        {
            line.key = std::string(Trim(body.substr(0, eq)));
        }
        lines.push_back(std::move(line));
        start = next;
    }
    return lines;
}

std::optional<std::string> ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return std::nullopt;
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

// The line index of the section's header, or the lines' size.
std::size_t FindSection(const std::vector<ProfileLine>& lines, const std::string& section)
{
    for (std::size_t i = 0; i < lines.size(); ++i)
        if (lines[i].section && SameText(*lines[i].section, Trim(section)))
            return i;
    return lines.size();
}

std::optional<std::string> FindValue(const std::string& section, const std::string& key,
                                     const std::string& path)
{
    const auto bytes = ReadFile(path);
    if (!bytes)
        return std::nullopt;
    const auto lines = SplitLines(*bytes);
    for (std::size_t i = FindSection(lines, section) + 1; i < lines.size() && !lines[i].section; ++i)
    {
        if (!SameText(lines[i].key, Trim(key)) || lines[i].key.empty())
            continue;
        std::string_view value = lines[i].Value();
        if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') &&
            value.back() == value.front())
            value = value.substr(1, value.size() - 2);
        return std::string(value.substr(0, kProfileValueLength));
    }
    return std::nullopt;
}

} // namespace

std::string GetPrivateProfileText(const std::string& section, const std::string& key,
                                  const std::string& fallback, const std::string& path)
{
    return FindValue(section, key, path).value_or(fallback.substr(0, kProfileValueLength));
}

std::vector<std::string> GetPrivateProfileSectionNames(const std::string& path)
{
    std::vector<std::string> names;
    if (const auto bytes = ReadFile(path))
        for (auto& line : SplitLines(*bytes))
            if (line.section)
                names.push_back(std::move(*line.section));
    return names;
}

std::vector<std::string> GetPrivateProfileKeyNames(const std::string& section, const std::string& path)
{
    std::vector<std::string> names;
    const auto bytes = ReadFile(path);
    if (!bytes)
        return names;
    const auto lines = SplitLines(*bytes);
    for (std::size_t i = FindSection(lines, section) + 1; i < lines.size() && !lines[i].section; ++i)
        if (!lines[i].key.empty())
            names.push_back(lines[i].key);
    return names;
}

int GetPrivateProfileInteger(const std::string& section, const std::string& key, int fallback,
                             const std::string& path)
{
    const auto value = FindValue(section, key, path);
    if (!value)
        return fallback;
    errno = 0;
    const long n = std::strtol(value->c_str(), nullptr, 10);
    if (errno == ERANGE || n > INT32_MAX || n < INT32_MIN)
        return n < 0 ? INT32_MIN : INT32_MAX;
    return static_cast<int>(n);
}

bool WritePrivateProfileText(const std::string& section, const std::string& key,
                             const std::string& value, const std::string& path, std::string* error)
{
    std::string bytes;
    std::error_code ec;
    if (std::filesystem::exists(path, ec))
    {
        auto read = ReadFile(path);
        if (!read)
        {
            if (error)
                *error = "Cannot read the settings file \"" + path + "\"";
            return false;
        }
        bytes = std::move(*read);
    }
    auto lines = SplitLines(bytes);
    const std::string entry = std::string(Trim(key)) + "=" + value + "\r\n";
    const std::size_t header = FindSection(lines, section);
    if (header == lines.size())
    {
        if (!bytes.empty() && bytes.back() != '\n')
            lines.back().text += "\r\n";
        lines.push_back({"[" + std::string(Trim(section)) + "]\r\n", section, {}});
        lines.push_back({entry, std::nullopt, key});
    }
    else
    {
        std::size_t last = header; // the last non-blank line of the section
        std::size_t i = header + 1;
        bool replaced = false;
        for (; i < lines.size() && !lines[i].section; ++i)
        {
            if (!lines[i].key.empty() && SameText(lines[i].key, Trim(key)))
            {
                lines[i].text = entry;
                replaced = true;
                break;
            }
            if (!Trim(lines[i].text).empty())
                last = i;
        }
        if (!replaced)
        {
            if (lines[last].text.empty() || lines[last].text.back() != '\n')
                lines[last].text += "\r\n";
            lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(last + 1), {entry, std::nullopt, key});
        }
    }
    std::string out;
    for (const auto& line : lines)
        out += line.text;
    std::string why;
    if (!ReplaceFileContents(path, out, why))
    {
        if (error)
            *error = why;
        return false;
    }
    return true;
}

} // namespace Kve
