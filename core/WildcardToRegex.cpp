#include "core/WildcardToRegex.h"

#include <cstring>

std::string WildcardToRegex(const std::string& pattern)
{
    const std::string& source = pattern.empty() ? std::string("*") : pattern;
    std::string regex;
    regex.reserve(source.size() * 2);
    for (char c : source) {
        if (c == '*') {
            regex += ".*";
        } else if (c == '?') {
            regex += '.';
        } else {
            if (c != '\0' && std::strchr("\\^.$|()[]{}+/", c))
                regex += '\\';
            regex += c;
        }
    }
    return regex;
}
