/*
 * One table of types serves the lookups from type to extension, from path to type and the building
 * of dialog filters. Comparing paths ignores case, and a type missing from the table falls back to
 * the plain extension.
 */
#include "cad/bfz/ProjectFileTypes.h"

#include <array>
#include <filesystem>

#include <boost/algorithm/string/predicate.hpp>

namespace Kve::cad
{
namespace
{
struct file_type_row {
    unsigned type;
    const char* extension;
    const char* caption;
};

// Filters list their segments in this order, so moving a row changes the dialog.
constexpr std::array<file_type_row, 9> rows = {{
    {1, "bfzline", "Line Planning Files"},
    {2, "bfzback", "Background Files"},
    {4, "bfzdes", "Design Model Files"},
    {8, "bfzanno", "Annotation Files"},
    {16, "bfzvom", "Vertical Model Files"},
    {32, "vyxhom", "Shift Model Files"},
    {64, "bfzarea", "Area Files"},
    {128, "bfzcont", "Contour or Sounding Files"},
    {no_file_type, "bfz", "BFZ Files"},
}};

std::string segment(const std::string& caption, const std::string& extension)
{
    return caption + " (*." + extension + ")|*." + extension + "|";
}
} // namespace

std::string file_type_extension(unsigned type)
{
    for (const auto& r : rows)
        if (r.type == type)
            return r.extension;
    return "bfz";
}

std::wstring file_type_wextension(unsigned type)
{
    const std::string narrow = file_type_extension(type);
    // Widening char by char is enough because the extensions are plain ASCII.
    return {narrow.begin(), narrow.end()};
}

unsigned file_type_from_path(const std::string& path)
{
    const std::string extension = std::filesystem::path(path).extension().string();
    if (extension.empty())
        return no_file_type;
    // Type 0 comes first of all values with the plain extension.
    if (boost::algorithm::iequals(extension, ".bfz"))
        return 0;
    // The last row is passed over, since its extension was answered with 0 above.
    for (const auto& r : rows)
        if (r.type != no_file_type && boost::algorithm::iequals(extension, std::string(".") + r.extension))
            return r.type;
    return no_file_type;
}

std::string file_type_filter(unsigned types, bool addFinalBar, const std::string& caption)
{
    std::string filter;
    // With a caption, `types` is looked up as one value; without, it is a bit set, so 5 gives the
    // segments of 1 and 4.
    if (!caption.empty())
        filter = segment(caption, file_type_extension(types));
    else
        for (const auto& r : rows)
            if (types & r.type)
                filter += segment(r.caption, r.extension);
    if (addFinalBar)
        filter += "|";
    return filter;
}
} // namespace Kve::cad
