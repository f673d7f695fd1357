// Seeds of the core text readers, written by the core's writers.

#include "fuzz/seeds/Seeds.h"

#include "core/CKVETime.h"
#include "core/CMarkup.h"
#include "core/CmdLineParams.h"
#include "core/DmsValue.h"
#include "core/JsonUtilities.h"
#include "core/TimeTexts.h"
#include "core/UtfConversion.h"

#include <json/json.h>

namespace KveFuzz
{

// Builds small XML, JSON and plain text inputs, partly with the core's writers and partly by hand.
// Both XML documents are checked for being well formed, and the JSON text must parse back to an
// equal value. Among the plain texts just the latitude and the command line are parsed again; the
// others are stored as made.
std::vector<Seed> XmlSeeds()
{
    CMarkup doc;
    doc.AddElem("Layout");
    doc.SetAttrib("Version", 3);
    // This value and the child text below hold characters that XML has to escape; \xB0 is also a
    // lone byte above ASCII, which is not valid UTF-8.
    doc.SetAttrib("Name", "a&b \"quoted\" <x>");
    doc.AddChildElem("Header", "text with \xB0 and &");
    doc.IntoElem();
    doc.AddChildElem("Field");
    doc.SetAttrib("Id", 7);
    doc.OutOfElem();
    doc.AddChildElem("Empty");
    Require(CMarkup(doc.GetDoc()).IsWellFormed(), "markup document");
    std::vector<Seed> seeds{{"markup.xml", doc.GetDoc()}};
    seeds.push_back({"doctype.xml", "<?xml version=\"1.0\"?>\n<!DOCTYPE a [<!ENTITY t \"text\">]>\n"
                                    "<a y=\"&amp;\"><b>&t;</b><![CDATA[<raw>]]><!-- note --><c/></a>\n"});
    Require(CMarkup(seeds.back().bytes).IsWellFormed(), "doctype document");
    return seeds;
}

std::vector<Seed> JsonSeeds()
{
    ::Json::Value value;
    value["name"] = "line\n\"quoted\" \xC3\xA9";
    value["numbers"].append(1);
    // Far beyond the range of a float, so the number survives only if it is written and parsed as
    // a double.
    value["numbers"].append(-2.5e300);
    value["numbers"].append(true);
    value["nested"]["empty"] = ::Json::Value(::Json::objectValue);
    value["schema"]["mode"]["enum"].append("a");
    value["schema"]["mode"]["enum"].append("b");
    value["schema"]["mode"]["enum_values"].append(1);
    value["schema"]["mode"]["enum_values"].append(2);
    const std::string text = Kve::Json::to_string(value);
    Require(Kve::Json::parse(text) == value, "JSON text");
    return {{"value.json", text}};
}

std::vector<Seed> TextSeeds()
{
    std::vector<Seed> seeds;
    const CKVETime time = CKVETime::FromUnixSeconds(1710000000.25);
    seeds.push_back({"datetime", FormatDateTimeText(time, 3, ':')});
    seeds.push_back({"mjd", FormatMjdSeconds(time, 2)});
    double degrees = 0;
    seeds.push_back({"latitude", FormatDegreesByStyle(1, 52.5125, true, true)});
    // Reads the seed pushed last, so it must directly follow the latitude: 52.5125 is 52 degrees
    // 30 minutes 45 seconds.
    Require(ParseLatitudeText(seeds.back().bytes, degrees), "latitude " + seeds.back().bytes);
    seeds.push_back({"longitude", FormatDmsStd(-4.25, 3, false)});
    std::string line;
    Kve::FormatCmdLineParams(line, {{"project", "C:\\Jobs\\North Sea"}, {"mode", "1"}});
    Kve::CmdLineParams params;
    Kve::ParseCmdLineParams(params, line);
    // Checks the number of parameters, not their values; the project path brings backslashes and a
    // space.
    Require(params.size() == 2, "command line " + line);
    seeds.push_back({"cmdline", line});
    // The little-endian byte order mark, so each unit below goes out low byte first: the euro sign
    // U+20AC becomes AC 20, and U+1F600 becomes the surrogate pair D83D DE00, four bytes.
    std::string utf16 = "\xFF\xFE";
    for (char16_t unit : Kve::utf8_to_utf16("text \xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80\r\n"))
        utf16 += {static_cast<char>(unit & 0xFF), static_cast<char>(unit >> 8)};
    seeds.push_back({"utf16-text", utf16});
    seeds.push_back({"wildcard", "*.x?l"});
    return seeds;
}

} // namespace KveFuzz
