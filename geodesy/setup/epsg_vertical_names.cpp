// Vertical CRS and vertical datum codes of free-text names: keyword rules for
// the datums written in many ways, then the dataset's name indexes.

#include "geodesy/setup/epsg_dataset.h"

#include <algorithm>
#include <cctype>
#include <initializer_list>
#include <utility>
#include <vector>

namespace Kve::geo2
{

namespace
{

/// The lower-cased name and its first space- or underscore-separated token.
struct prepared_name
{
    std::string text;
    std::string first_token;

    explicit prepared_name(const std::string& name) : text(name)
    {
        // The lambda takes an unsigned char because std::tolower is undefined for negative values,
        // which bytes of accented letters can be where char is signed.
        std::transform(text.begin(), text.end(), text.begin(),
                       [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
        // Without a separator the search gives npos, and substr then takes the whole name as the
        // first token.
        const std::size_t end = text.find_first_of(" _");
        first_token = text.substr(0, end);
    }
    // Matches anywhere, even inside a longer word. Short keywords therefore catch unrelated names,
    // and the order of the rules below matters.
    bool has(const char* word) const { return text.find(word) != std::string::npos; }
    bool has_any(std::initializer_list<const char*> words) const
    {
        return std::any_of(words.begin(), words.end(), [&](const char* w) { return has(w); });
    }
    bool ends_with(const std::string& suffix) const
    {
        return text.size() >= suffix.size() &&
               text.compare(text.size() - suffix.size(), suffix.size(), suffix) == 0;
    }
    bool ends_with_any(std::initializer_list<const char*> suffixes) const
    {
        return std::any_of(suffixes.begin(), suffixes.end(),
                           [&](const char* s) { return ends_with(s); });
    }
    // An exact match for words too short to search for freely: "nap height" qualifies, "naples"
    // does not.
    bool first_token_is(const char* word) const { return first_token == word; }
};

/// "reference des altitudes francaises" with U+FFFD for each accented letter.
const std::string replacement_character_french =
    "r\xEF\xBF\xBD"
    "f\xEF\xBF\xBDrence des altitudes fran\xEF\xBF\xBD"
    "aises";

// Accepts the name with plain letters as well as with its accents lost to replacement characters.
bool is_french_altimetric(const prepared_name& n)
{
    return (n.has("raf") && n.has("09")) || n.has("reference des altitudes francaises") ||
           n.has(replacement_character_french.c_str()) || n.has("francaises");
}

using version_list = std::initializer_list<std::pair<const char*, epsg_code>>;

/// The code of the first version the name holds; 0 when none.
epsg_code first_version(const prepared_name& n, version_list versions)
{
    // The order of the list decides, not the position in the name. A longer year has to stand
    // before a shorter one it contains: "rh2000" holds both "2000" and "00".
    for (const auto& [word, code] : versions)
        if (n.has(word))
            return code;
    return 0;
}

/// A rule's answer: a code, a datum code still to be turned into a CRS, or
/// nothing (the name indexes decide).
struct rule_answer
{
    // Zero means no answer whatever is_datum says, as when a datum rule matched but found no
    // version.
    epsg_code code = 0;
    bool is_datum = false;
};

// The first rule whose keywords match decides, even if it finds no version. A bare "egm" thus
// returns 0 and goes to the name indexes rather than to the rules below, so a new rule must be
// placed with the earlier keywords in mind.
rule_answer crs_rule(const prepared_name& n)
{
    const auto datum = [](epsg_code code) { return rule_answer{code, true}; };
    const auto crs = [](epsg_code code) { return rule_answer{code, false}; };
    // Two digits cover both spellings of the year: "egm08" and "egm2008" each give 3855.
    if (n.has_any({"egm", "earth gravitational model"}))
        return crs(first_version(n, {{"08", 3855}, {"96", 5773}, {"84", 5798}}));
    if (n.has_any({"ordnance", "odn", "newlyn", "osgm", "ostn"}))
    {
        const epsg_code version = first_version(n, {{"orkney", 5740}, {"offshore", 7707}});
        // Without a regional word the name gets the general code 5701.
        return crs(version ? version : 5701);
    }
    if (n.has("poolbeg"))
        return datum(5152);
    if (n.has("belfast"))
        return crs(5732);
    if (n.has("taw") && n.has("dng"))
        return crs(5710);
    // These names answer with a datum because the CRS depends on the unit: "navd88 (ftus)" gives
    // datum 5103, and the caller then asks for its CRS in unit 9003.
    if (n.has_any({"north american vertical datum", "national geodetic vertical datum", "navd",
                   "ngvd"}))
        return datum(first_version(n, {{"29", 5102}, {"88", 5103}}));
    // A name without "28" is taken as the newer system, even when it states no year.
    if (n.has_any({"canadian geodetic vertical datum", "cgvd"}))
        return crs(n.has("28") ? 5713 : 6647);
    if (n.has("lallemand"))
        return crs(5719);
    if (n.has("ngf") && n.has("ign"))
        return crs(first_version(n, {{"69", 5720}, {"78", 5721}}));
    if (is_french_altimetric(n))
        return crs(5720);
    if (n.has("rac") && n.has("09"))
        return crs(5721);
    if (n.has_any({"european vertical reference frame", "evrf"}))
        return crs(first_version(n, {{"2007", 5621}, {"2000", 5730}}));
    if (n.has_any({"australia", "ahd"}))
        return crs(n.has("tasmania") ? 5712 : 5711);
    if (n.has_any({"dvr", "danish"}))
        return crs(5799);
    if (n.has_any({"jgd", "jsld", "japan"}))
        return crs(first_version(n, {{"69", 5723}, {"72", 6693}, {"00", 6694}, {"11", 6695}}));
    if (n.has_any({"shd", "singapore"}))
        return crs(6916);
    // Standing before the "nn" rule matters, since "finn" contains "nn" and would be caught there.
    if (n.has("n60") || (n.has("finn") && n.has("60")))
        return crs(5717);
    if (n.first_token_is("nap") || n.has("amsterdam"))
        return crs(5709);
    if (n.has_any({"dhhn", "deutsche"}))
        return crs(first_version(n, {{"92", 5783}, {"85", 5784}}));
    // Two letters alone would match far too much, so a year is demanded as well. "rh2000" gives
    // 5613, "rh70" 5718 and "rh00" 5615.
    if ((n.has("rh") && n.has("00")) || (n.has("rh") && n.has("70")))
        return crs(first_version(n, {{"2000", 5613}, {"70", 5718}, {"00", 5615}}));
    // This is one of the loosest keywords. A word that merely contains "nn", with neither year
    // present, gives 0 and is left to the indexes.
    if (n.has_any({"nn", "normalnull"}))
        return crs(first_version(n, {{"2000", 5941}, {"54", 5776}}));
    if (n.has_any({"fvr09", "faroe"}))
        return crs(5317);
    return {};
}

// Runs parallel to crs_rule but returns datum codes, with 0 for no answer. The keywords are not
// identical in both, for example "rikets" here and "rh" there, so a change to one rule has to be
// weighed for the other.
epsg_code datum_rule(const prepared_name& n)
{
    if (n.has_any({"egm", "earth gravitational model"}))
        return first_version(n, {{"08", 1027}, {"96", 5171}, {"84", 5203}});
    if (n.has_any({"ordnance", "odn", "newlyn", "osgm", "ostn"}))
    {
        const epsg_code version = first_version(n, {{"orkney", 5138}, {"offshore", 1164}});
        return version ? version : 5101;
    }
    if (n.has("poolbeg"))
        return 5152;
    if (n.has_any({"belfast", "lough"}))
        return 5131;
    if (n.has("taw") && n.has("dng"))
        return 5110;
    if (n.has_any({"north american vertical datum", "national geodetic vertical datum", "navd",
                   "ngvd"}))
        return first_version(n, {{"29", 5102}, {"88", 5103}});
    if (n.has_any({"canadian geodetic vertical datum", "cgvd"}))
        return n.has("28") ? 5114 : 1127;
    if (n.has("lallemand"))
        return 5118;
    if (n.has_any({"nivellement general de la france", "ngf"}) && n.has("ign"))
        return first_version(n, {{"69", 5119}, {"78", 5120}});
    if (is_french_altimetric(n))
        return 5119;
    if (n.has("rac") && n.has("09"))
        return 5120;
    if (n.has_any({"european vertical reference frame", "evrf"}))
        return first_version(n, {{"2007", 5215}, {"2000", 5129}});
    if (n.has_any({"australia", "ahd"}))
        return n.has("tasmania") ? 5112 : 5111;
    // A word for normal or null picks the older datum code 5132; other Danish names get 5206.
    if (n.has_any({"dvr", "danish", "dansk"}))
        return n.has_any({"normal", "nul", "null"}) ? 5132 : 5206;
    if (n.has_any({"jgd", "jsld", "japan"}))
        return first_version(n, {{"69", 5122}, {"72", 1129}, {"00", 1130}, {"11", 1131}});
    if (n.has_any({"shd", "singapore"}))
        return 1140;
    if (n.first_token_is("n60") || n.has("helsinki"))
        return 5116;
    if (n.first_token_is("nap") || n.has("amsterdam"))
        return 5109;
    // The years 16 and 12 are known here but not in crs_rule, where such names fall to the name
    // indexes.
    if (n.has_any({"dhhn", "deutsche"}))
        return first_version(n, {{"92", 5181}, {"85", 5182}, {"16", 1170}, {"12", 1161}});
    if (n.has_any({"prvd", "puerto rico"}))
        return 1123;
    // As with "rh", 2000 is tested before 00, so that only a name such as one with 1900 reaches
    // 5209.
    if (n.has("rikets"))
        return first_version(n, {{"2000", 5208}, {"70", 5117}, {"00", 5209}});
    if (n.has_any({"nzvd", "zealand"}))
        return first_version(n, {{"09", 1039}, {"16", 1169}});
    return 0;
}

// The tests go from metres to survey feet to plain feet, and the first hit wins. A name that
// states no unit is taken to be in metres.
epsg_code unit_of_name(const prepared_name& n)
{
    if (n.ends_with_any({"(m)", "_m", " m"}) || n.has_any({"meter", "metre"}))
        return 9001;
    if (n.has("br36"))
        return 9095;
    // Has to precede the plain foot test, because "us survey foot" also contains "foot" and would
    // end up as 9002.
    if (n.ends_with_any({"(ftus)", "_ftus", " ftus"}) || n.has_any({"usft", "survey"}))
        return 9003;
    if (n.ends_with_any({"(ft)", "_ft", " ft"}) || n.has_any({"feet", "foot"}))
        return 9002;
    return 9001;
}

} // namespace

// Tries the keyword rules, then the datum index and last the CRS index, going on to the next step
// when one gives 0.
epsg_code epsg_dataset::vertical_crs_code_from_name(const std::string& name)
{
    const prepared_name n(name);
    // The unit and the direction the name states choose the datum's CRS.
    const auto crs_of_datum = [&](epsg_code datum) {
        return vertical_crs_for_datum(datum, n.has("depth") ? "DOWN" : "UP", unit_of_name(n));
    };
    const rule_answer answer = crs_rule(n);
    // A CRS given directly by a rule is final; the unit or depth stated in the name does not alter
    // it.
    if (answer.code != 0 && !answer.is_datum)
        return answer.code;
    if (answer.code != 0)
    {
        const epsg_code crs = crs_of_datum(answer.code);
        // If the datum has no CRS in the stated unit and direction, the full name is tried in the
        // CRS index instead.
        return crs != 0 ? crs : code_by_name(m_vertical_crs_codes, name);
    }
    // The index lookups get the name as the caller wrote it, not the lower-cased copy. A datum
    // found without a fitting CRS is passed over.
    if (const epsg_code datum = code_by_name(m_vertical_datum_codes, name); datum != 0)
        if (const epsg_code crs = crs_of_datum(datum); crs != 0)
            return crs;
    return code_by_name(m_vertical_crs_codes, name);
}

epsg_code epsg_dataset::vertical_datum_code_from_name(const std::string& name) const
{
    // The rules come before the index, so a name that matches a keyword gets the rule's code even
    // if the index lists it otherwise.
    if (const epsg_code code = datum_rule(prepared_name(name)); code != 0)
        return code;
    return code_by_name(m_vertical_datum_codes, name);
}

} // namespace Kve::geo2
