#include "core/WildcardMatch.h"

namespace
{

char FoldAscii(char c)
{
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

} // namespace

bool WildcardMatch(std::string_view text, std::string_view pattern)
{
    if (pattern.empty())
        return true;
    // The last "*" seen and where its run started in the text: on a
    // mismatch the run takes one more character and matching goes on
    // after the "*" (no deeper backtracking is ever needed).
    constexpr std::size_t kNone = std::string_view::npos;
    std::size_t t = 0, p = 0, star = kNone, run = 0;
    while (t < text.size())
    {
        if (p < pattern.size() && pattern[p] == '*')
        {
            star = p++;
            run = t;
        }
        else if (p < pattern.size() && (pattern[p] == '?' || FoldAscii(pattern[p]) == FoldAscii(text[t])))
        {
            ++p;
            ++t;
        }
        else if (star != kNone)
        {
            p = star + 1;
            t = ++run;
        }
        else
            return false;
    }
    while (p < pattern.size() && pattern[p] == '*')
        ++p;
    return p == pattern.size();
}
