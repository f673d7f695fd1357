// The small text parsers: dates and times, degrees-minutes-seconds, wildcard
// patterns, command lines, text files with a byte-order mark, and the UTF
// converters. None may throw anything but its documented errors.

#include "core/AnsiText.h"
#include "core/CKVETime.h"
#include "core/CmdLineParams.h"
#include "core/DmsValue.h"
#include "core/TextFile.h"
#include "core/TimeParsing.h"
#include "core/UtfConversion.h"
#include "core/WildcardMatch.h"
#include "core/WildcardToRegex.h"
#include "core/tests/EncodingRoundTrips.h"
#include "fuzz/FuzzInput.h"

#include <regex>
#include <sstream>
#include <stdexcept>

namespace
{

void Times(const std::string& text)
{
    SYSTEMTIME t{};
    double offset = 0;
    int h = 0, m = 0, s = 0, f = 0;
    (void)ParseDateText(text);
    (void)ParseTimeOfDayText(text);
    (void)ParseTimeOfDaySeconds(text);
    (void)ParseIsoDateTime(text, t, &offset);
    (void)ParseTimeFields(text, h, m, s, f);
    (void)ParseDateYmd(text.c_str());
    (void)ParseDateDmy(text.c_str());
    (void)ParseDateMdy(text.c_str());
    (void)ParseTimeToSystemTime(text.c_str());
    (void)ParseTimeToSeconds(text.c_str());
    (void)ParseDottedDate(text);
    try
    {
        (void)CKVETime::FromString(text);
    }
    catch (const std::exception&) // the date-time library's documented errors
    {
    }
}

void Angles(const std::string& text)
{
    double value = 0;
    (void)ParseLatitudeText(text, value);
    (void)ParseLongitudeText(text, value);
    (void)ParseDmsDegrees(text);
    (void)ParseDmsRadians(text.c_str());
    std::string edited = text;
    (void)ParseDmsTextToDegrees(edited, value);
    DmsValue dms{};
    edited = text;
    (void)ParseDmsText(edited, dms, text.size() % 2 == 0);
}

void CommandLinesAndPatterns(const std::string& text)
{
    Kve::CmdLineParams params;
    Kve::ParseCmdLineParams(params, text);
    Kve::CmdLineParamsByKey byKey;
    Kve::ParseCmdLineParamsByKey(byKey, text);
    // The folder listings' matcher takes the pattern as given, against a
    // name made of its own bytes and against the pattern itself.
    (void)WildcardMatch(text, text);
    (void)WildcardMatch(std::string(text.rbegin(), text.rend()), text);
    const std::string pattern = WildcardToRegex(text);
    if (text.size() > 200) // the library's matcher recurses per character
        return;
    try
    {
        (void)std::regex(pattern); // what the pattern is made for must accept it
    }
    catch (const std::regex_error&)
    {
        throw std::logic_error("a wildcard pattern gave no regular expression: " + pattern);
    }
}

void Encodings(const std::string& text)
{
    if (!KveTest::RunEncodingConverters(text))
        throw std::logic_error("UTF-16 and UTF-32 paths disagree");
    try
    {
        std::istringstream in(text);
        (void)Kve::ReadText(in);
    }
    catch (const std::range_error&)
    {
    }
    catch (const std::runtime_error& e)
    {
        if (std::string(e.what()) != "UTF32 is not supported yet")
            throw;
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string text = KveFuzz::Text(data, size);
    Times(text);
    Angles(text);
    CommandLinesAndPatterns(text);
    Encodings(text);
    return 0;
}
