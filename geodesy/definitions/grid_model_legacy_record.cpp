// The older model list names file formats, units and interpolations with
// its own keywords; most are the block's, the others are translated here so
// that a model described only by the list reads its file as a described
// model does.

#include "geodesy/definitions/grid_model_item.h"

#include "core/StringUtilities.h"
#include "geodesy/operations/grid_keywords.h"

#include <array>
#include <cstdlib>
#include <filesystem>
#include <utility>

namespace Kve::geo2
{

namespace
{

using field_list = std::vector<std::pair<std::int32_t, std::string>>;

std::string field_text(const field_list& fields, std::int32_t number)
{
    for (const auto& [field, text] : fields)
        if (field == number)
            return text;
    return {};
}

/// The list's keyword in the block's words; the keyword itself where they agree.
template <std::size_t N>
std::string block_keyword(const std::string& keyword, const std::array<std::pair<const char*, const char*>, N>& aliases)
{
    for (const auto& [list_word, block_word] : aliases)
        if (string_equals(keyword, list_word, true))
            return block_word;
    return keyword;
}

const std::array<std::pair<const char*, const char*>, 6> format_aliases = {
    {{"llh", "llhdata"}, {"ign", "lldign"}, {"enh", "enhdata"}, {"nvt2", "ntv2"}, {"tin", "bfz"},
     {"bfzvom", "bfz"}}};
const std::array<std::pair<const char*, const char*>, 2> interpolation_aliases = {
    {{"bfz", "tin"}, {"bfzvom", "tin"}}};

/// The ellipsoid of the list's file datum words, as the older layer reads them.
void set_file_datum(grid_model_parameters& block, const std::string& word)
{
    if (string_equals(word, "wgs84", true) || string_equals(word, "itrf", true))
        block.set_ellipsoid(datum_ellipsoid::construct_wgs84(), false);
    else if (string_starts_with(word, "itrf", true) || string_equals(word, "grs80", true) ||
             string_equals(word, "nad83", true) || string_equals(word, "etrs89", true))
        block.set_ellipsoid(datum_ellipsoid::grs_1980(), false);
}

/// Folder and name of a file given with or without its folder.
void set_file(grid_model_parameters& block, const std::string& path)
{
    const std::filesystem::path file(path);
    if (file.has_parent_path())
        block.set_folder(file.parent_path().string(), false);
    block.set_file_name(file.filename().string(), false);
}

bool number_of(const std::string& text, double& value)
{
    char* end = nullptr;
    value = std::strtod(text.c_str(), &end);
    return !text.empty() && end != text.c_str();
}

} // namespace

grid_model_parameters grid_model_parameters::from_legacy_record(const field_list& fields)
{
    grid_model_parameters block;
    block.set_code_text(field_text(fields, 0), false);
    block.set_name(field_text(fields, 1));
    if (const std::string file = field_text(fields, 14); !file.empty())
        set_file(block, file);
    if (const std::string format = field_text(fields, 15); !format.empty())
        block.set_file_format_text(block_keyword(format, format_aliases), false);
    if (const std::string unit = field_text(fields, 16); grid_units_from_name(unit) >= 0)
        block.set_file_unit_text(unit, false);
    std::string interpolation = field_text(fields, 18);
    if (interpolation.empty())
        interpolation = field_text(fields, 6);
    if (!interpolation.empty())
        block.set_interpolation(block_keyword(interpolation, interpolation_aliases), false);
    set_file_datum(block, field_text(fields, 7));
    double value = 0.0;
    if (number_of(field_text(fields, 20), value))
        block.set_data_mask(value, false);
    if (number_of(field_text(fields, 26), value))
        block.set_accuracy(value, false);
    std::string kind = field_text(fields, 27);
    for (char& c : kind)
        if (c == '_')
            c = ' ';
    if (!kind.empty())
        block.set_variant(kind, false);
    return block;
}

} // namespace Kve::geo2
