/*
 * Reads an id-list text in two independent ways. ParseSourceSelection classifies it as one code or
 * a single number, and ParseIdListText expands it into numbers, with ParseIdList as the entry for
 * an item. A result of List from the first tells the caller that the second has the details.
 */
#include "layout/SourceSelection.h"

#include "layout/CRynexItem.h"
#include "core/TextTrim.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>

namespace
{
std::string Upper(std::string text)
{
    // The unsigned char parameter matters because toupper is undefined for negative values, which
    // plain char can hold for bytes above 127.
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    return text;
}

std::string Trim(const std::string& text)
{
    return Kve::TrimText(text, " \t\r\n");
}

void ReplaceAll(std::string& text, const std::string& from, const std::string& to)
{
    // The search resumes after the inserted text, so a replacement is not scanned again. The text
    // searched for must not be empty.
    for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
}

// The leading decimal number of a text as the C library reads it, but
// wide enough that a number too long for 32 bits stays above the limit
// instead of wrapping into range.
long long ReadNumber(const std::string& text)
{
    const long long value = std::strtoll(text.c_str(), nullptr, 10);
    return value;
}
} // namespace

std::int32_t ParseSourceSelection(const std::string& input)
{
    const std::string text = Upper(Trim(input));
    // Whole words are compared before the list test below, since "CENTER" and "NADIR" contain
    // letters that would otherwise mark them as lists.
    if (text.empty() || text == "NONE")
        return SourceSelection::None;
    if (text == "ALL")
        return SourceSelection::All;
    if (text == "CENTER")
        return SourceSelection::Center;
    if (text == "NADIR")
        return SourceSelection::Nadir;
    if (text == "ANY")
        return SourceSelection::Any;
    if (text.find_first_of("-,STPR") != std::string::npos || text.find("..") != std::string::npos)
        return SourceSelection::List;
    // Text that does not start with a digit counts as 0 and so becomes 1, as does "0". "7" stays
    // 7, and 5000000000 is held at the 32-bit maximum.
    const long long n = std::isdigit(static_cast<unsigned char>(text.front())) ? ReadNumber(text) : 0;
    return n < 2 ? 1 : static_cast<std::int32_t>(std::min<long long>(n, INT32_MAX));
}

bool ParseIdListText(const std::string& text, std::vector<std::int32_t>& numbers)
{
    numbers.clear();
    std::size_t start = 0;
    while (start <= text.size())
    {
        const std::size_t comma = text.find(',', start);
        std::string part = Upper(text.substr(start, comma == std::string::npos ? std::string::npos : comma - start));
        // Rewriting comes before the dash search so that both range spellings and the codes end as
        // plain numbers: "3..5" becomes "3-5", and "TL-SR" becomes "1-4", giving 1, 2, 3, 4.
        ReplaceAll(part, "..", "-");
        static const char* const kCodes[] = {"SL", "TL", "TP", "TR", "SR"};
        for (int i = 0; i < 5; ++i)
            ReplaceAll(part, kCodes[i], std::to_string(i));
        const std::size_t dash = part.find('-');
        long long first = ReadNumber(part);
        long long last = dash == std::string::npos ? first : ReadNumber(part.substr(dash + 1));
        // Clamped to the numbers a list can hold before the walk: a range
        // such as 0-2000000000 gives the same numbers without billions of
        // steps.
        first = std::max(first, 0LL);
        last = std::min(last, static_cast<long long>(SourceSelection::MaxListNumber));
        // A descending range such as "5-3" adds nothing, nor does 12000, because last is then 9999
        // and lies below first.
        for (long long n = first; n <= last; ++n)
            numbers.push_back(static_cast<std::int32_t>(n));
        if (comma == std::string::npos)
            break;
        start = comma + 1;
    }
    return !numbers.empty();
}

bool ParseIdList(const CRynexItem& item, std::vector<std::int32_t>& numbers)
{
    return ParseIdListText(item.GetIdListText(), numbers);
}
