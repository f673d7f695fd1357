/*
 * Finds the dataset transformations that cannot be built or run here, and keeps their codes with
 * the reasons in a text file. For each code the dataset lists, a text is fetched, parsed into a
 * tree and given a trial build in a temporary coordinate manager; a non-empty answer from that
 * trial becomes a line of the list. Horizontal transformations are tried as they stand, vertical
 * ones together with a compound system made for them. Writer and reader share one path, and the
 * reader takes back the codes alone, not the reasons.
 */
#include "geodesy/wkt/exclusion_list.h"

#include "core/ReplaceFile.h"
#include "geodesy/operations/coordinate_manager.h"
#include "geodesy/operations/settings.h"
#include "geodesy/setup/geoid_model_info.h"
#include "geodesy/setup/model_registries.h"
#include "geodesy/setup/shift_model_info.h"
#include "geodesy/shifts/model_file_list.h"
#include "geodesy/wkt/wkt_builder.h"
#include "geodesy/wkt/wkt_object.h"
#include "geodesy/wkt/wkt_text_utilities.h"

#include <fstream>

namespace Kve::geo2::wkt
{

namespace
{

constexpr const char* list_file_name = "transformation_exclusion_list.dat";
// The leading # makes the reader skip this line.
constexpr const char* header = "# KVE Exclusion list - Version 1.0\n";

// The code must come first: the reader cuts at the first comma, so further commas in the reason do
// no harm.
std::string line_of(epsg_code code, const std::string& reason)
{
    return std::to_string(code) + ", " + reason + "\n";
}

/// The vertical CRS code of the first VERT_CS's EPSG authority; 0 when none.
epsg_code vertical_crs_code(const wkt_object& tree)
{
    const wkt_object* vertical = tree.find("VERT_CS");
    const wkt_object* authority = vertical ? vertical->find_child_with_name("AUTHORITY", "EPSG") : nullptr;
    return authority ? authority->attribute_as_int(1) : 0;
}

std::string node_name(const wkt_object& tree)
{
    // A parsed text has a document root above its top node, so the name is taken one level down;
    // an empty tree gives an empty name.
    const wkt_object* top = tree.is_document_root() ? tree.first_child() : &tree;
    return top ? top->name() : std::string();
}

} // namespace

std::string exclusion_list_path()
{
    // The writer's fixed folder of other systems is the public geodesy
    // folder here, where the reader looks.
    return settings::file_path(list_file_name, path_kinds::public_folder, directory_kinds::unnamed);
}

// An empty result means the trial passed, so each failing path has to return some text.
std::string manager_problems_text(const wkt_object& tree)
{
    // Declared outside the try block so that its message can still be read after an exception.
    wkt_builder builder;
    try
    {
        coordinate_manager manager;
        if (builder.read(tree, manager, true))
        {
            manager.build_operations();
            model_file_list files;
            for (const auto& [role, name] : manager.files())
                files.add_file(name, role);
            return files.failure_text();
        }
    }
    catch (const std::exception& error)
    {
        // The builder's own message, where it left one, wins over the exception's text.
        if (builder.message.empty())
            builder.message = error.what();
    }
    return builder.message.empty() ? "Error occurred creating coordinate manager" : builder.message;
}

// Returns the TRANSFORM node alone, not the whole text around it, and an empty string when there
// is none.
std::string replace_geographic_crs(epsg_dataset& dataset, const std::string& text,
                                   epsg_code replacement, epsg_code replaced)
{
    wkt_object tree(text);
    wkt_object* transform = tree.find("TRANSFORM");
    if (transform == nullptr)
        return {};
    // The loop does not stop at the first match, so source and target are both replaced when both
    // carry the replaced code.
    for (std::int32_t i = 0; i < transform->child_count(); ++i)
    {
        wkt_object* child = transform->get_child(i);
        if (!child->keyword_is("GEOGCS") || epsg_authority_code(*child) != replaced)
            continue;
        std::string messages;
        const wkt_object parsed(dataset.crs_to_wkt(replacement, 0, 0, messages));
        child->clear();
        // The node below the document root is copied, so that the GEOGCS itself and not a root
        // lands inside the TRANSFORM.
        if (const wkt_object* node = parsed.first_child())
            *child = *node;
    }
    return transform->write(false);
}

// The shift registry is asked first, then the geoids, then the dataset. The replacement acts only
// on a text from the shift registry, and only when both codes are non-zero; the other two sources
// ignore it.
std::string transformation_text(epsg_dataset& dataset, const geoid_model_registry& geoids,
                                const shift_model_registry& shifts, epsg_code code,
                                epsg_code replacement, epsg_code replaced)
{
    const auto code32 = static_cast<std::int32_t>(code);
    if (const auto shift = shifts.find_by_code(code32))
        return replacement != 0 && replaced != 0
                   ? replace_geographic_crs(dataset, shift->wkt_text, replacement, replaced)
                   : shift->wkt_text;
    if (const auto geoid = geoids.find_by_code(code32))
        return geoid->output_wkt();
    std::string messages;
    return dataset.transformation_to_wkt(code, epsg_dataset::param_mt_form, messages, 0);
}

std::string vertical_transformation_text(epsg_dataset& dataset, const geoid_model_registry& geoids,
                                         epsg_code code)
{
    if (const auto geoid = geoids.find_by_code(static_cast<std::int32_t>(code)))
        return geoid->output_wkt();
    std::string messages;
    return dataset.height_transformation_to_wkt(code, epsg_dataset::param_mt_form, false, messages);
}

// The dataset's own compound system is preferred. Otherwise one is composed from the two texts:
// names A and B give COMPD_CS["A + B",...] with the horizontal system first. The tree is empty
// when either side has no text.
wkt_object compound_crs_wkt(epsg_dataset& dataset, epsg_code horizontal, epsg_code vertical)
{
    std::string messages;
    if (const epsg_code compound = dataset.compound_crs_for(horizontal, vertical); compound != 0)
        return wkt_object(dataset.crs_to_wkt(compound, 0, 0, messages));
    const std::string h = dataset.crs_to_wkt(horizontal, 0, 0, messages);
    const std::string v = dataset.vertical_crs_to_wkt(vertical, messages);
    if (h.empty() || v.empty())
        return {};
    const std::string name = node_name(wkt_object(h)) + " + " + node_name(wkt_object(v));
    return wkt_object("COMPD_CS[\"" + name + "\"," + h + "," + v + "]");
}

std::string exclusion_list_text(epsg_dataset& dataset, const geoid_model_registry& geoids,
                                const shift_model_registry& shifts)
{
    std::string out = header;
    std::vector<epsg_code> horizontal;
    std::vector<epsg_code> vertical;
    // A failed query leaves the header alone, which reads back as an empty set of codes.
    if (!dataset.transformation_codes_by_domain(horizontal, vertical))
        return out;
    for (const epsg_code code : horizontal)
    {
        wkt_object tree(transformation_text(dataset, geoids, shifts, code));
        tree.spaces_in_names();
        if (const std::string problems = manager_problems_text(tree); !problems.empty())
            out += line_of(code, problems);
    }
    for (const epsg_code code : vertical)
    {
        const wkt_object transform(vertical_transformation_text(dataset, geoids, code));
        const epsg_code crs = vertical_crs_code(transform);
        // Without this code no compound system can be formed for the trial, so the entry is listed
        // at once.
        if (crs == 0)
        {
            out += line_of(code, "No vertical CRS found");
            continue;
        }
        // A height transformation is tried at geographic positions, so WGS 84 (4326) serves as the
        // horizontal part for each vertical system.
        wkt_object tree = compound_crs_wkt(dataset, 4326, crs);
        tree.add_child(transform);
        tree.spaces_in_names();
        if (const std::string problems = manager_problems_text(tree); !problems.empty())
            out += line_of(code, problems);
    }
    return out;
}

bool write_exclusion_list(epsg_dataset& dataset, const geoid_model_registry& geoids,
                          const shift_model_registry& shifts)
{
    std::string error;
    // The whole list is built before the file is replaced, so an exception during the trials
    // leaves the earlier file as it was.
    return ReplaceFileContents(exclusion_list_path(), exclusion_list_text(dataset, geoids, shifts),
                               error);
}

// The set is cleared first, so a file that cannot be opened gives false and no codes, not the
// caller's old ones.
bool read_exclusion_list_file(const std::string& path, std::set<std::int32_t>& codes)
{
    codes.clear();
    std::ifstream in(path, std::ios::binary);
    if (!in.is_open())
        return false;
    for (std::string line; std::getline(in, line);)
    {
        // Binary mode can leave the carriage return of a CRLF ending on the line; without this a
        // blank line would not count as empty.
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (line.empty() || line.front() == '#')
            continue;
        // "1234, reason, more" yields 1234; a line without a comma is passed whole, and a repeated
        // code is kept once.
        codes.insert(text_to_int(line.substr(0, line.find(','))));
    }
    // Reaching the end sets the eof and fail bits but not bad, so only a real read error gives
    // false; codes read before it stay in the set.
    return !in.bad();
}

bool read_exclusion_list(std::set<std::int32_t>& codes)
{
    return read_exclusion_list_file(exclusion_list_path(), codes);
}

} // namespace Kve::geo2::wkt
