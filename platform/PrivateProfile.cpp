/*
 * Parses a settings file into nested maps in the constructor and answers lookups from those maps
 * alone. Names pass through Lower both when stored and when looked up, so the two sides must keep
 * using it. Entries before the first section and lines without an equals sign are dropped.
 */
#include "platform/PrivateProfile.h"

#include <algorithm>
#include <cctype>
#include <fstream>

namespace Kve::Platform
{

namespace
{

std::string Lower(std::string text)
{
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

std::string Trim(const std::string& text)
{
    const auto first = text.find_first_not_of(" \t\r\n");
    if (first == std::string::npos)
        return {};
    return text.substr(first, text.find_last_not_of(" \t\r\n") - first + 1);
}

} // namespace

CPrivateProfile::CPrivateProfile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return;
    m_exists = true;
    std::string line;
    std::map<std::string, std::string>* section = nullptr;
    while (std::getline(in, line))
    {
        const std::string text = Trim(line);
        if (text.empty() || text[0] == ';')
            continue;
        if (text[0] == '[')
        {
            const auto close = text.find(']');
            // Without a closing bracket the rest of the line is the name. A repeated section
            // returns the existing map, so its entries are merged.
            section = &m_sections[Lower(Trim(text.substr(1, close == std::string::npos ? std::string::npos : close - 1)))];
            continue;
        }
        const auto equals = text.find('=');
        if (!section || equals == std::string::npos)
            continue;
        std::string value = Trim(text.substr(equals + 1));
        // The length test keeps a lone quote from counting as both ends. Trimming came first, so
        // blanks inside the quotes survive.
        if (value.size() >= 2 && value.front() == '"' && value.back() == '"')
            value = value.substr(1, value.size() - 2);
        section->emplace(Lower(Trim(text.substr(0, equals))), value); // the first of repeated keys holds
    }
}

std::string CPrivateProfile::GetString(const std::string& section, const std::string& key,
                                       const std::string& fallback, std::size_t size) const
{
    std::string value = fallback;
    if (auto s = m_sections.find(Lower(section)); s != m_sections.end())
        if (auto k = s->second.find(Lower(key)); k != s->second.end())
            value = k->second;
    // Handled first because size - 1 would wrap round for zero.
    if (size == 0)
        return {};
    if (value.size() > size - 1)
        value.resize(size - 1);
    return value;
}

} // namespace Kve::Platform
