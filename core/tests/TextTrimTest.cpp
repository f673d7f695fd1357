#include "core/FileNameOf.h"
#include "core/TextTrim.h"

#include <gtest/gtest.h>

#include <cctype>
#include <string>
#include <tuple>

using namespace Kve;

namespace
{
/// A text, the characters named, the result.
using Row = std::tuple<const char*, const char*, const char*>;
} // namespace

// The readers that trimmed with std::isspace now name kCSpaceBlanks: the
// two must take the same bytes, or a stored text would read differently.
TEST(TextTrim, CSpaceBlanksAreWhatIsspaceTakes)
{
    for (int c = 0; c < 256; ++c)
    {
        const bool listed = kCSpaceBlanks.find(static_cast<char>(c)) != std::string_view::npos;
        EXPECT_EQ(listed, std::isspace(c) != 0) << "byte " << c;
    }
}

TEST(TextTrim, TrimsOnlyTheNamedCharactersAtBothEnds)
{
    const Row cases[] = {
        {"  a b  ", " ", "a b"},
        {"\t a \r\n", " \t", "a \r\n"}, // a line end survives a blank-and-tab trim
        {"\t a \r\n", " \t\r\n", "a"},
        {"\va\f", " \t\r\n", "\va\f"},
        {"\va\f", " \t\r\n\v\f", "a"},
        {" \t\r\n", " \t\r\n", ""},
        {"", " ", ""},
        {"a", "", "a"},
    };
    for (const auto& [text, blanks, expected] : cases)
        EXPECT_EQ(TrimText(text, blanks), expected) << '"' << text << "\" by \"" << blanks << '"';
}

TEST(FileNameOf, TakesThePartAfterTheLastNamedSeparator)
{
    const Row cases[] = {
        {"C:\\Survey\\Line 1.res", "/\\", "Line 1.res"},
        {"/data/a\\b.txt", "/\\", "b.txt"},
        {"/data/a\\b.txt", "/", "a\\b.txt"}, // a backslash is part of a Linux name
        {"C:\\a/b\\c.txt", "\\", "c.txt"},
        {"folder/", "/\\", ""},
        {"name.txt", "/\\", "name.txt"},
        {"", "/\\", ""},
    };
    for (const auto& [path, separators, expected] : cases)
        EXPECT_EQ(FileNameOf(path, separators), expected) << path;
}
