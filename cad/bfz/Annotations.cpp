#include "cad/bfz/Annotations.h"

#include <sstream>

// Boost's JSON reader still names bind's placeholders unqualified and so
// includes the header that declares them globally; asking for that keeps its
// deprecation notice out of the build.
#define BOOST_BIND_GLOBAL_PLACEHOLDERS
#include <boost/property_tree/json_parser.hpp>
#include <boost/property_tree/ptree.hpp>

namespace Kve::Annotations
{
std::vector<sAnnotationInfo> read_annotations(const std::string& json)
{
    if (json.empty())
        return {};
    try
    {
        boost::property_tree::ptree tree;
        std::istringstream in(json);
        boost::property_tree::read_json(in, tree);
        std::vector<sAnnotationInfo> result;
        for (const auto& [key, entry] : tree.get_child("Annotations"))
        {
            sAnnotationInfo info(entry.get<std::int32_t>("ID"));
            info.name = entry.get<std::string>("Name");
            info.description = entry.get<std::string>("Description");
            if (auto files = entry.get_child_optional("LinkedFiles"))
                for (const auto& [fileKey, file] : *files)
                    info.linked_files.push_back(file.data());
            result.push_back(std::move(info));
        }
        return result;
    }
    catch (const std::exception&)
    {
        return {};
    }
}

std::vector<sAnnotationInfo> read_annotations(const Kve::cad::primitive& object)
{
    return read_annotations(object.texts.value_or(Kve::cad::fourcc("info"), ""));
}
} // namespace Kve::Annotations
