/*
 * Works on WKT both as raw text and as parsed trees: characters are filtered before parsing, nodes
 * are cut out of trees, and texts are compared by what remains. The comparing functions parse
 * their arguments into trees of their own, while the removal functions change the tree they are
 * given. Removing an authority by name and matching a GEOGCS both start from the first top node,
 * so a parsed document and a bare node are handled alike. No state is kept between calls; the EPSG
 * dataset comes from the caller and is asked only about a GEOGCS without an EPSG authority.
 */
#include "geodesy/wkt/wkt_text_utilities.h"

#include "core/ReplaceFile.h"
#include "geodesy/setup/crs_identification.h"
#include "geodesy/setup/epsg_dataset.h"
#include "geodesy/wkt/wkt_object.h"

#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <limits>

namespace Kve::geo2::wkt
{

// One pass with two flags, at most one of them set at a time. For example, GEOGCS[ "WGS 84" ]
// becomes GEOGCS["WGS 84"]: the blanks beside the brackets go, the one in the name stays. After a
// quote that is never closed, white space is kept to the end of the text.
std::string strip_wkt_whitespace(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    bool in_double = false;
    bool in_single = false;
    for (const char c : text)
    {
        // Plain char may be signed, in which case bytes from 0x80 up would be negative and the
        // comparison below would never hold.
        const auto byte = static_cast<unsigned char>(c);
        if (byte >= 0x80)
            continue;
        if (c == '"' && !in_single)
            in_double = !in_double;
        else if (c == '\'' && !in_double)
            in_single = !in_single;
        else if (!in_double && !in_single &&
                 (c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'))
            continue;
        out += c;
    }
    return out;
}

namespace
{

// The range test comes first so that the result for high bytes does not depend on the C locale;
// the unsigned value also keeps std::isalnum within its defined argument range.
bool is_ascii_alnum(char c)
{
    const auto u = static_cast<unsigned char>(c);
    return u < 0x80 && std::isalnum(u);
}

/// The first top node of a parsed text or the node itself.
wkt_object* first_top_node(wkt_object& tree)
{
    // A document root has no keyword of its own, so its first child stands for it. Any other node
    // without a keyword gives null, which callers must test.
    if (tree.is_document_root())
        return tree.get_child(0);
    return tree.keyword().empty() ? nullptr : &tree;
}

const wkt_object* first_top_node(const wkt_object& tree)
{
    if (tree.is_document_root())
        return tree.get_child(0);
    return tree.keyword().empty() ? nullptr : &tree;
}

bool remove_direct_authority(wkt_object& tree, std::string_view authority_name)
{
    // Looks only among the children of the first top node, so authorities of nested nodes such as
    // a DATUM or UNIT stay in place.
    wkt_object* top = first_top_node(tree);
    if (top == nullptr)
        return false;
    const wkt_object* found = top->find_child_with_name("AUTHORITY", authority_name);
    return found != nullptr && top->remove_node(found);
}

epsg_code geogcs_code(epsg_dataset& dataset, const wkt_object& geogcs)
{
    // An authority written in the text wins over the dataset lookup; its attribute 1 is the code,
    // after the authority name. Without one, the node is written out again as text and identified
    // from its content.
    if (const wkt_object* authority = geogcs.find_child_with_name("AUTHORITY", "EPSG"))
        return authority->attribute_as_int(1);
    crs_identification found;
    dataset.identify_crs(geogcs.write(false), found);
    return found.geographic_crs;
}

} // namespace

// A separator is remembered in gap and written only when the next word starts, so runs of
// separators give one "_" and none leads or trails. For example, "WGS 84 / UTM" gives WGS_84_UTM,
// and the two stretches "A","B" give A_B.
std::string quoted_words_identifier(std::string_view text)
{
    std::string out;
    bool in_quotes = false;
    bool in_word = false;
    bool gap = false;
    for (const char c : text)
    {
        if (c == '"' || c == '\'')
        {
            in_quotes = !in_quotes;
            gap = gap || in_word;
            in_word = false;
        }
        else if (in_quotes && is_ascii_alnum(c))
        {
            if (gap && !out.empty())
                out += '_';
            gap = false;
            in_word = true;
            out += c;
        }
        else if (in_word)
        {
            in_word = false;
            gap = true;
        }
    }
    return out;
}

std::int32_t text_to_int(std::string_view text)
{
    // strtol needs a terminated string, which a string_view does not promise. errno is cleared
    // because strtol leaves it alone on success, so an old ERANGE would otherwise be taken for
    // this call's.
    const std::string copy(text);
    char* end = nullptr;
    errno = 0;
    const long value = std::strtol(copy.c_str(), &end, 10);
    // Trailing characters are accepted, so "4326abc" gives 4326. "3000000000" gives 0 through the
    // limits where long has 64 bits and through ERANGE where it has 32. A caller cannot tell a
    // failure from a text that really says 0.
    if (end == copy.c_str() || errno == ERANGE || value < std::numeric_limits<std::int32_t>::min() ||
        value > std::numeric_limits<std::int32_t>::max())
        return 0;
    return static_cast<std::int32_t>(value);
}

bool is_geocentric_keyword(std::string_view text)
{
    return text == "GEOCCS";
}

bool detach_metadata(wkt_object& node)
{
    if (!node.is_document_root() || !node.children().back().keyword_is("METADATA"))
        return false;
    node.remove_child_at(node.child_count() - 1);
    return true;
}

bool split_metadata(wkt_object& node, wkt_object& metadata)
{
    if (!node.is_document_root() || !node.children().back().keyword_is("METADATA"))
        return false;
    // The copy must be taken before the removal, which destroys the child that back() refers to.
    metadata = node.children().back();
    node.remove_child_at(node.child_count() - 1);
    return true;
}

bool replace_metadata(wkt_object& node, const wkt_object& metadata)
{
    if (!node.keyword().empty())
        return false;
    // The old METADATA goes first, so the list never holds two and the checks below see only the
    // remaining nodes. The new node is appended, which keeps it last, where detach_metadata and
    // split_metadata look for it.
    detach_metadata(node);
    if (!node.attributes().empty() || node.children().empty())
        return false;
    node.add_child(metadata);
    return true;
}

bool remove_kve_authority(wkt_object& tree)
{
    return remove_direct_authority(tree, "KVE");
}

bool remove_epsg_authority(wkt_object& tree)
{
    return remove_direct_authority(tree, "EPSG");
}

bool remove_authorities(wkt_object& tree)
{
    return remove_keyword(tree, "AUTHORITY");
}

// True means that the tree had children to search, not that a node with the keyword was found.
bool remove_keyword(wkt_object& tree, std::string_view keyword)
{
    if (tree.children().empty())
        return false;
    tree.remove_all(keyword);
    return true;
}

bool remove_name_only_keyword(wkt_object& tree, std::string_view keyword)
{
    if (tree.children().empty())
        return false;
    tree.remove_name_only(keyword);
    return true;
}

bool is_time_dependent(const wkt_object& tree)
{
    return tree.find_with_name("PARAM_MT", "time_dependent_coordinate_frame") != nullptr ||
           tree.find_with_name("PARAM_MT", "time_dependent_position_vector") != nullptr;
}

std::vector<std::string> geoid_model_files(std::string_view text)
{
    std::vector<std::string> files;
    for (const wkt_object& parameter :
         wkt_object(text).find_all_with_name("PARAMETER", "geoid_model_file"))
        files.push_back(parameter.attribute_as_string(1));
    return files;
}

bool wkt_texts_equivalent(std::string_view a, std::string_view b, bool compare_names)
{
    return wkt_object(a).equivalent(wkt_object(b), compare_names);
}

bool wkt_texts_equivalent_ignoring(std::string_view a, std::string_view b,
                                   const std::vector<std::string>& keywords, bool compare_names)
{
    // Both trees are local, so nodes can be removed before comparing without touching anything of
    // the caller's.
    wkt_object trees[2] = {wkt_object(a), wkt_object(b)};
    for (wkt_object& tree : trees)
    {
        if (tree.children().empty())
            continue;
        for (const std::string& keyword : keywords)
            tree.remove_all(keyword);
        if (!compare_names)
        {
            // With names ignored, a node that holds nothing but a name would still count as a
            // structural difference, so such nodes are removed as well.
            tree.remove_all("PROJECTION_NAME");
            tree.remove_name_only("DATUM");
        }
    }
    return trees[0].equivalent(trees[1], compare_names);
}

bool wkt_texts_same_crs(std::string_view a, std::string_view b)
{
    return wkt_texts_equivalent_ignoring(a, b, {"METADATA", "AUTHORITY", "UNIT"}, false);
}

std::string find_matching_geogcs(epsg_dataset& dataset, std::string_view a, std::string_view b)
{
    if (a.empty() || b.empty())
        return {};
    const wkt_object tree_a(a);
    const wkt_object* first = first_top_node(tree_a);
    if (first == nullptr || !first->keyword_is("GEOGCS"))
        return {};
    // Code 0 stands for an unidentified system. Going on with it would match any candidate in b
    // that could not be identified either.
    const epsg_code code = geogcs_code(dataset, *first);
    if (code == 0)
        return {};
    // The first candidate with the same code wins, even if its names or parameters are written
    // differently from those in a.
    for (const wkt_object& candidate : wkt_object(b).find_all("GEOGCS"))
        if (geogcs_code(dataset, candidate) == code)
            return candidate.write(false);
    return {};
}

bool write_text_file(std::string_view text, const std::string& path)
{
    // Receives the reason for a failure, which is dropped here; the caller learns only success or
    // failure.
    std::string error;
    return ReplaceFileContents(path, text, error);
}

} // namespace Kve::geo2::wkt
