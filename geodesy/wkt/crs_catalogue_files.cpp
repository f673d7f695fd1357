// The catalogue files: "pl_coords.wkt" (predefined systems), "user_coords.dat"
// (the user's catalogue) and "pl_user_coords.dat" (the export). One item a
// line: a version header, group lines "<dir=\"name\">" and "</dir>", and
// one WKT text per entry; groups nest and the writer indents by two spaces
// per open group.

#include "geodesy/wkt/crs_catalogue.h"

#include "core/ReplaceFile.h"

#include <cstdio>
#include <filesystem>
#include <fstream>

namespace Kve::geo2::wkt
{

namespace
{

constexpr const char* header_format = "<Plimo Coordinate System File Version - Version %lf>";
constexpr std::string_view group_opening = "<dir=\"";
constexpr std::string_view group_closing = "</dir>";

std::string header_line(double version)
{
    char text[96];
    std::snprintf(text, sizeof text, header_format, version);
    return std::string(text) + "\n";
}

/// Trailing line ends and spaces removed, leading spaces and tabs skipped.
std::string_view trimmed(std::string_view line)
{
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r' || line.back() == ' '))
        line.remove_suffix(1);
    while (!line.empty() && (line.front() == ' ' || line.front() == '\t'))
        line.remove_prefix(1);
    return line;
}

bool equal_ignoring_case(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) !=
            std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

bool is_user_section(std::string_view name)
{
    return name == catalogue_sections::common_systems || name == catalogue_sections::user_systems ||
           name == catalogue_sections::user_vertical_datums;
}

/// The state of one file read.
struct read_state
{
    crs_catalogue_group* current = nullptr;
    crs_catalogue_group* last_closed = nullptr;
    std::int32_t depth = 0;
    bool skip = false;
};

} // namespace

std::string crs_catalogue::path_of_kind(std::int32_t kind) const
{
    return kind == predefined ? m_predefined_path : kind == user ? m_user_path : std::string();
}

std::int32_t crs_catalogue::read_file(std::int32_t kind)
{
    const std::string path = path_of_kind(kind);
    std::ifstream in;
    if (!path.empty())
        in.open(path, std::ios::binary);
    if (!in.is_open())
    {
        m_last_message = "Could not open the coordinate system database";
        // A user file that exists but cannot be read must not be replaced
        // by the near-empty catalogue of a first run.
        std::error_code error;
        if (kind == user && !path.empty() && std::filesystem::exists(path, error))
        {
            m_user_file_writable = false;
            m_last_message += ": " + path;
        }
        return -1;
    }
    const std::int32_t rc = read_lines(in, kind);
    if (rc == -1 && kind == user)
    {
        m_user_file_writable = false;
        m_last_message = "The coordinate system database is of a newer version: " + path;
    }
    return rc;
}

std::int32_t crs_catalogue::read_lines(std::istream& in, std::int32_t kind)
{
    std::string line;
    std::getline(in, line);
    double version = 0;
    if (std::sscanf(line.c_str(), header_format, &version) != 1)
        version = 0;
    if (!(version <= (kind == predefined ? 2.0 : 1.0)))
        return -1;

    if (!m_root)
        make_group("", nullptr);
    if (!m_common_vertical_datums)
        make_group(catalogue_sections::common_vertical_datums, m_root.get());
    read_state state;
    state.current = m_root.get();

    while (std::getline(in, line))
    {
        const std::string_view item = trimmed(line);
        if (item.empty())
            continue;
        if (item.starts_with(group_opening))
        {
            std::string_view name = item.substr(group_opening.size());
            name = name.substr(0, name.find('"'));
            if (state.depth == 0)
                state.skip = kind == predefined ? is_user_section(name) : !is_user_section(name);
            if (!state.skip)
            {
                crs_catalogue_group* reused = state.last_closed;
                if (state.depth == 1 && reused != nullptr && reused->entries.empty() &&
                    reused->groups.empty())
                {
                    reused->name = name;
                    state.current = reused;
                }
                else
                    state.current = make_group(name, state.current);
            }
            ++state.depth;
        }
        else if (item.starts_with(group_closing))
        {
            // A surplus closing line at the top level closes nothing.
            if (state.depth == 0)
                continue;
            state.last_closed = state.current;
            if (!state.skip && state.current->parent != nullptr)
                state.current = state.current->parent;
            if (--state.depth == 0)
                state.skip = false;
        }
        else if (!state.skip)
            read_entry_line(item, state.current);
    }
    return in.bad() ? -1 : 0;
}

void crs_catalogue::read_entry_line(std::string_view line, crs_catalogue_group* group)
{
    if (group != m_user_systems)
    {
        add_entry(line, group, true, false);
        return;
    }
    for (const crs_catalogue_entry* e : group->entries)
        if (equal_ignoring_case(e->wkt, line))
            return;
    if (is_trivial_text(line))
    {
        m_last_message = "Trivial CRS found in User-Defined section";
        return;
    }
    add_entry(line, group, true, true);
}

void crs_catalogue::write_group(std::string& out, const crs_catalogue_group* group,
                                std::int32_t& indent)
{
    // Depth first with an explicit stack: a file may nest groups very deeply.
    struct frame
    {
        const crs_catalogue_group* group;
        std::size_t next_child;
    };
    std::vector<frame> stack;
    const auto open = [&](const crs_catalogue_group* g) {
        out.append(static_cast<std::size_t>(indent), ' ');
        out += "<dir=\"" + g->name + "\">\n";
        indent += 2;
        for (const crs_catalogue_entry* e : g->entries)
            if (e->persist)
            {
                out.append(static_cast<std::size_t>(indent), ' ');
                out += e->wkt + "\n";
            }
        stack.push_back({g, 0});
    };
    open(group);
    while (!stack.empty())
    {
        frame& top = stack.back();
        if (top.next_child < top.group->groups.size())
        {
            open(top.group->groups[top.next_child++].get());
            continue;
        }
        stack.pop_back();
        indent -= 2;
        out.append(static_cast<std::size_t>(indent), ' ');
        out += "</dir>\n";
    }
}

std::int32_t crs_catalogue::save_user_file()
{
    if (!m_user_file_writable || m_user_path.empty())
        return -1;
    std::string out = header_line(1.0);
    std::int32_t indent = 0;
    for (const crs_catalogue_group* group : {m_common_systems, m_user_systems, m_user_vertical_datums})
        if (group != nullptr)
            write_group(out, group, indent);
    std::string error;
    if (!ReplaceFileContents(m_user_path, out, error))
    {
        m_last_message = error;
        return -1;
    }
    return 0;
}

std::int32_t crs_catalogue::export_file()
{
    if (m_export_path.empty())
        return -1;
    m_dataset->set_naming_mode(1);
    std::string out = header_line(1.0);

    // The fixed list, not the user's common list; entries owned here only.
    crs_catalogue_group common;
    common.name = catalogue_sections::common_systems;
    std::vector<crs_catalogue_entry> entries(common_epsg_codes().size());
    std::int32_t count = 0;
    for (const std::int32_t code : common_epsg_codes())
    {
        crs_catalogue_entry& e = entries[static_cast<std::size_t>(count++)];
        std::string notes;
        e.wkt = m_dataset->crs_to_wkt(code, 0, 1, notes);
        common.entries.push_back(&e);
    }
    std::int32_t indent = 0;
    write_group(out, &common, indent);
    if (!m_user_systems)
        make_group(catalogue_sections::user_systems, m_root ? m_root.get() : make_group("", nullptr));
    write_group(out, m_user_systems, indent);
    if (m_user_vertical_datums)
        write_group(out, m_user_vertical_datums, indent);
    m_dataset->set_naming_mode(0);

    std::string error;
    if (!ReplaceFileContents(m_export_path, out, error))
        return -1;
    return count;
}

} // namespace Kve::geo2::wkt
