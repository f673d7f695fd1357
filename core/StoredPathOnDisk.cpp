/*
 * Translates paths between the layouts' character set and the UTF-8 names on disk.
 * StoredPathOnDisk works step by step between slashes and asks the disk which spelling of a
 * doubtful step exists. DiskPathToStored goes the other way without touching the disk, and
 * StoredPathRefusal words the message for a path it turns down.
 */
#include "core/StoredPathOnDisk.h"

#include "core/AnsiText.h"

#include <algorithm>
#include <filesystem>
#include <string_view>
#include <system_error>

namespace Kve
{

namespace
{

bool IsAscii(std::string_view text)
{
    return std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

// A lone 0xB0 is no lead byte and fails, while 0xC2 0xB0 passes as one two-byte character. Leads
// 0xC0 and 0xC1 are refused because they could only spell ASCII in two bytes.
bool IsUtf8(std::string_view text)
{
    for (std::size_t at = 0; at < text.size();)
    {
        const auto lead = static_cast<unsigned char>(text[at]);
        const std::size_t length = lead < 0x80 ? 1 : (lead >> 5) == 0x6 ? 2 : (lead >> 4) == 0xE ? 3 : (lead >> 3) == 0x1E ? 4 : 0;
        if (length == 0 || at + length > text.size() || (length == 2 && lead < 0xC2))
            return false;
        for (std::size_t next = 1; next < length; ++next)
            if ((static_cast<unsigned char>(text[at + next]) & 0xC0) != 0x80)
                return false;
        at += length;
    }
    return true;
}

bool Exists(const std::string& path)
{
    // With an error code, a path that cannot be examined counts as absent instead of throwing.
    std::error_code error;
    return std::filesystem::exists(path, error);
}

} // namespace

std::string StoredPathOnDisk(const std::string& stored)
{
    if (IsAscii(stored))
        return stored;
    std::string disk;
    std::size_t from = 0;
    while (from <= stored.size())
    {
        const std::size_t to = std::min(stored.find('/', from), stored.size());
        const std::string_view step(stored.data() + from, to - from);
        if (IsAscii(step))
            disk.append(step);
        else
        {
            const std::string converted = AnsiToUtf8(step);
            // `disk` already holds the resolved parent steps, so both spellings are looked up in
            // the real parent folder. When both or neither exist, the converted name wins.
            const bool keptAsItStands =
                IsUtf8(step) && !Exists(disk + converted) && Exists(disk + std::string(step));
            disk += keptAsItStands ? std::string(step) : converted;
        }
        if (to == stored.size())
            break;
        disk += '/';
        from = to + 1;
    }
    return disk;
}

bool DiskPathToStored(const std::string& utf8, std::string& stored)
{
    constexpr char kNoByte = '\0';
    // The zero byte marks characters without a counterpart, so a zero already in the input is
    // refused too. `stored` changes only on success.
    std::string text = Utf8ToAnsi(utf8, kNoByte);
    if (text.find(kNoByte) != std::string::npos || utf8.find(kNoByte) != std::string::npos)
        return false;
    stored = std::move(text);
    return true;
}

std::string StoredPathRefusal(const std::string& utf8, StoredPathKind kind)
{
    // (messages are texts of the layouts' character set: the letter it
    // lacks shows as "?")
    const std::string what = kind == StoredPathKind::Folder ? "folder" : "file";
    return "The " + what + " \"" + Utf8ToAnsi(utf8) +
           "\" holds a character that a layout cannot store (layouts hold Western European letters only).\n\n"
           "Please choose or create a " + what + " whose name uses none.";
}

} // namespace Kve
