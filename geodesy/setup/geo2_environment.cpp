/*
 * Finds predefined definitions by code or name and composes their WKT, using a list that the
 * environment points to but does not own. Both indexes hold positions in that list, so they fit
 * only the contents load_index last saw, and lookups find nothing before it has run. Reading
 * definitions from a text file is a separate step that touches no index.
 */
#include "geodesy/setup/geo2_environment.h"

#include <fstream>

namespace Kve::geo2
{

void geo2_environment::load_index()
{
    m_predefined->load();
    const auto items = m_predefined->items();
    for (std::size_t i = 0; i < items.size(); ++i)
    {
        m_code_index[static_cast<std::uint32_t>(items[i]->code)] = i;
        m_name_index[items[i]->name] = i;
    }
}

void geo2_environment::release()
{
    m_predefined->clear();
    m_code_index.clear();
    m_name_index.clear();
}

geo2_environment::pointer geo2_environment::at_position(std::size_t position) const
{
    const auto items = m_predefined->items();
    // The range check covers an index that outlived its list: position 3 after the list was
    // emptied elsewhere gives null, not a read past the end.
    return position < items.size() ? items[position] : nullptr;
}

geo2_environment::pointer geo2_environment::find_by_code(std::uint32_t code) const
{
    const auto found = m_code_index.find(code);
    return found == m_code_index.end() ? nullptr : at_position(found->second);
}

geo2_environment::pointer geo2_environment::find_by_name(const std::string& name) const
{
    const auto found = m_name_index.find(name);
    return found == m_name_index.end() ? nullptr : at_position(found->second);
}

std::string geo2_environment::wkt_by_code(std::uint32_t code) const
{
    const pointer found = find_by_code(code);
    // The dataset is dereferenced once a definition is found, so it must not be null by then.
    return found ? found->wkt(*m_dataset, m_geoids, m_shifts) : std::string();
}

std::string geo2_environment::wkt_by_name(const std::string& name) const
{
    const pointer found = find_by_name(name);
    return found ? found->wkt(*m_dataset, m_geoids, m_shifts) : std::string();
}

std::vector<std::shared_ptr<predefined_info>> read_predefined_info(const std::string& path)
{
    std::vector<std::shared_ptr<predefined_info>> list;
    if (path.empty())
        return list;
    try
    {
        // A file that cannot be opened leaves the stream failed, so the loop never runs and the
        // list stays empty.
        std::ifstream in(path);
        std::string line;
        while (std::getline(in, line))
        {
            // Stripped before the empty test, so a blank line with a CRLF ending is skipped too.
            if (!line.empty() && line.back() == '\r')
                line.pop_back();
            if (line.empty() || line[0] == '#')
                continue;
            auto info = std::make_shared<predefined_info>();
            if (info->read(line))
                list.push_back(std::move(info));
        }
    }
    catch (const std::exception&)
    {
        // What was read so far is kept.
    }
    return list;
}

} // namespace Kve::geo2
