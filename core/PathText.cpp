#include "core/PathText.h"

#include <boost/algorithm/string/case_conv.hpp>
#include <boost/algorithm/string/predicate.hpp>
#include <boost/algorithm/string/replace.hpp>

namespace Kve
{
namespace
{

constexpr const char* kSeparators = "\\/";
constexpr const char* kFileNameForbidden = "\\?*/&:><\"|";

bool IsSeparator(char c) { return c == '\\' || c == '/'; }

std::size_t LastSeparator(const std::string& path) { return path.find_last_of(kSeparators); }

// Position of the extension's dot, or npos when the file name has none.
std::size_t ExtensionDot(const std::string& path)
{
    const std::size_t dot = path.rfind('.');
    const std::size_t separator = LastSeparator(path);
    if (dot == std::string::npos || (separator != std::string::npos && dot < separator))
        return std::string::npos;
    return dot;
}

std::string Cleaned(const std::string& text, const char* forbidden, bool replace, char replacement)
{
    std::string out;
    out.reserve(text.size());
    for (char c : text)
    {
        if (std::char_traits<char>::find(forbidden, std::char_traits<char>::length(forbidden), c))
        {
            if (replace)
                out += replacement;
        }
        else
            out += c;
    }
    return out;
}

} // namespace

std::string GetFileName(const std::string& path, bool withoutExtension)
{
    const std::size_t separator = LastSeparator(path);
    if (separator == std::string::npos)
        return path;
    std::string name = path.substr(separator + 1);
    if (withoutExtension)
        if (const std::size_t dot = name.rfind('.'); dot != std::string::npos)
            name.erase(dot);
    return name;
}

std::string GetFolderOfPath(const std::string& path, bool withoutSeparator)
{
    const std::size_t separator = LastSeparator(path);
    if (separator == std::string::npos)
        return {};
    return path.substr(0, withoutSeparator ? separator : separator + 1);
}

std::string RemoveFileExtension(const std::string& path)
{
    const std::size_t dot = ExtensionDot(path);
    return dot == std::string::npos ? path : path.substr(0, dot);
}

std::string GetFileExtension(const std::string& path, bool withDot)
{
    const std::size_t dot = ExtensionDot(path);
    if (dot == std::string::npos)
        return {};
    return path.substr(withDot ? dot : dot + 1);
}

void SetFileExtension(std::string& path, const std::string& extension, bool onlyIfNone)
{
    const std::string base = RemoveFileExtension(path);
    if (onlyIfNone && base != path)
        return;
    path = base;
    if (extension.empty())
        return;
    if (extension.front() != '.')
        path += '.';
    path += extension;
}

std::string ChangeFileExtension(const std::string& path, const std::string& extension, bool onlyIfNone)
{
    std::string copy = path;
    SetFileExtension(copy, extension, onlyIfNone);
    return copy;
}

void ReplaceExtensionText(std::string& path, std::string oldExtension, std::string newExtension)
{
    if (oldExtension.empty() || oldExtension.front() != '.')
        oldExtension.insert(0, 1, '.');
    if (newExtension.empty() || newExtension.front() != '.')
        newExtension.insert(0, 1, '.');
    for (bool upper : {false, true})
    {
        const std::string from = upper ? boost::to_upper_copy(oldExtension) : boost::to_lower_copy(oldExtension);
        const std::string to = upper ? boost::to_upper_copy(newExtension) : boost::to_lower_copy(newExtension);
        if (path.find(from) != std::string::npos)
        {
            boost::replace_all(path, from, to);
            return;
        }
    }
}

std::string WithReplacedExtension(const std::string& path, const std::string& oldExtension,
                                  const std::string& newExtension)
{
    std::string copy = path;
    ReplaceExtensionText(copy, oldExtension, newExtension);
    return copy;
}

void SplitPath(const std::string& path, std::string& drive, std::string& folder, std::string& title,
               std::string& extension)
{
    constexpr std::size_t kLimit = 255;
    std::string rest = path;
    drive.clear();
    if (rest.size() >= 2 && rest[1] == ':')
    {
        drive = rest.substr(0, 2);
        rest.erase(0, 2);
    }
    const std::size_t separator = LastSeparator(rest);
    folder = separator == std::string::npos ? std::string() : rest.substr(0, separator + 1);
    std::string name = separator == std::string::npos ? rest : rest.substr(separator + 1);
    const std::size_t dot = name.rfind('.');
    extension = dot == std::string::npos ? std::string() : name.substr(dot);
    title = dot == std::string::npos ? name : name.substr(0, dot);
    for (std::string* part : {&folder, &title, &extension})
        if (part->size() > kLimit)
            part->resize(kLimit);
}

std::string JoinPath(const std::string& first, const std::string& second)
{
    if (first.empty())
        return second;
    if (second.empty())
        return first;
    const bool firstEnds = IsSeparator(first.back());
    const bool secondBegins = IsSeparator(second.front());
    if (firstEnds && secondBegins)
        return first + second.substr(1);
    if (!firstEnds && !secondBegins)
        return first + '/' + second;
    return first + second;
}

std::string GetTextBeforeBlank(const std::string& text) { return text.substr(0, text.find(' ')); }

bool IsVisibleName(const std::string& name) { return !name.empty() && name.front() != '.'; }

bool IsValidFileName(const std::string& name)
{
    return !name.empty() && MakeValidFileName(name, false) == name;
}

std::string MakeValidFileName(const std::string& name, bool replace, char replacement)
{
    return Cleaned(name, kFileNameForbidden, replace, replacement);
}

std::string MakeValidPath(const std::string& path, bool replace, char replacement)
{
    if (!replace)
        return Cleaned(path, "?*:><\"|", false, replacement);
    std::string out = Cleaned(path, "?*><\"|", true, replacement);
    // A drive letter's colon stands right before the first separator.
    const std::size_t firstSeparator = out.find_first_of(kSeparators);
    const std::size_t keep = firstSeparator == 2 ? 3 : 0;
    for (std::size_t i = keep; i < out.size(); ++i)
        if (out[i] == ':')
            out[i] = replacement;
    return out;
}

std::string CompactPathText(const std::string& path, std::size_t maximumLength)
{
    const std::size_t first = path.find_first_of(kSeparators);
    if (path.size() <= maximumLength || first == std::string::npos)
        return path;
    const std::string head = path.substr(0, first + 1) + "...";
    std::string rest = path.substr(first + 1);
    std::string text = path;
    std::size_t from = 0; // the remainder starts with a separator after the first round
    while (text.size() > maximumLength)
    {
        const std::size_t next = rest.find_first_of(kSeparators, from);
        if (next == std::string::npos)
            break;
        rest.erase(0, next);
        from = 1;
        text = head + rest;
    }
    return text;
}

std::string CompactPathToWidth(const std::string& path, const std::function<int(const std::string&)>& textWidth,
                               int width)
{
    std::string drive, folder, title, extension;
    SplitPath(path, drive, folder, title, extension);
    if (folder.empty() || textWidth(path) <= width)
        return path;
    const std::string name = title + extension;
    if (textWidth(drive + name) > width)
        return path;
    const char separator = folder.front();
    const std::string ellipsis = std::string(1, separator) + "..." + separator;
    std::string rest = folder.substr(1);
    while (!rest.empty())
    {
        const std::size_t next = rest.find_first_of(kSeparators);
        rest = next == std::string::npos ? std::string() : rest.substr(next + 1);
        const std::string candidate = drive + ellipsis + rest + name;
        if (textWidth(candidate) <= width)
            return candidate;
    }
    return drive + ellipsis + name;
}

bool EqualsNoCase(const std::string& string, const char* text)
{
    return text && boost::iequals(string, text);
}

} // namespace Kve
