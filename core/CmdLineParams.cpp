#include "core/CmdLineParams.h"

#include <array>
#include <stdexcept>
#include <string_view>

namespace Kve
{
namespace
{

constexpr std::array<std::string_view, 4> kKeyNames = {"mode", "database", "project-settings",
                                                       "export-format"};

constexpr const char* kNotAKey = "Supplied argument is not part of eCmdLineParamKey";

std::string NameOfKey(eCmdLineParamKey key)
{
    const auto index = static_cast<std::int32_t>(key);
    if (index < 0 || index >= static_cast<std::int32_t>(kKeyNames.size()))
        throw std::invalid_argument(kNotAKey);
    return std::string(kKeyNames[static_cast<std::size_t>(index)]);
}

} // namespace

eCmdLineParamKey CmdLineParamKeyFromName(const std::string& name)
{
    for (std::size_t i = 0; i < kKeyNames.size(); ++i)
        if (kKeyNames[i] == name)
            return static_cast<eCmdLineParamKey>(i);
    throw std::invalid_argument(kNotAKey);
}

void FormatCmdLineParams(std::string& out, const CmdLineParams& params)
{
    out.clear();
    for (const auto& [name, value] : params)
    {
        if (name.find('"') != std::string::npos || value.find('"') != std::string::npos)
        {
            out.clear();
            throw std::invalid_argument("One of the arguments names and/or values contains a quote (\")");
        }
        out += "--" + name + "=\"" + value + "\" ";
    }
    const std::size_t end = out.find_last_not_of(" \t\r\n");
    out.resize(end == std::string::npos ? 0 : end + 1);
}

void BuildCmdLineParams(std::string& out, const CmdLineParamsByKey& params)
{
    CmdLineParams named;
    for (const auto& [key, value] : params)
        named[NameOfKey(key)] = value;
    FormatCmdLineParams(out, named);
}

void ParseCmdLineParams(CmdLineParams& out, const std::string& text)
{
    out.clear();
    std::size_t pos = 0;
    while (text.size() >= pos + 2)
    {
        const std::size_t dashes = text.find("--", pos);
        if (dashes == std::string::npos)
            return;
        const std::size_t nameStart = dashes + 2;
        if (nameStart >= text.size())
            return;
        const std::size_t equals = text.find('=', nameStart);
        if (equals == std::string::npos)
            return;
        std::size_t valueStart = equals + 1;
        std::size_t valueEnd;
        if (valueStart < text.size() && text[valueStart] == '"')
        {
            ++valueStart;
            valueEnd = text.find('"', valueStart);
        }
        else
        {
            valueEnd = text.find("--", valueStart);
        }
        if (valueEnd == std::string::npos)
            valueEnd = text.size();
        out[text.substr(nameStart, equals - nameStart)] = text.substr(valueStart, valueEnd - valueStart);
        pos = valueEnd;
    }
}

void ParseCmdLineParamsByKey(CmdLineParamsByKey& out, const std::string& text)
{
    CmdLineParams named;
    ParseCmdLineParams(named, text);
    for (const auto& [name, value] : named)
    {
        for (std::size_t i = 0; i < kKeyNames.size(); ++i)
            if (kKeyNames[i] == name)
                out[static_cast<eCmdLineParamKey>(i)] = value;
    }
}

} // namespace Kve
