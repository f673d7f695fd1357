#include "geodesy/shifts/geoid_factory.h"

#include "geodesy/shifts/geoid_grid.h"

#include <boost/algorithm/string/case_conv.hpp>
#include <boost/algorithm/string/predicate.hpp>

#include <filesystem>
#include <unordered_map>

namespace Kve::geo2
{

struct geoid_factory::prototypes
{
    std::unordered_map<std::string, std::unique_ptr<geoid>> map{8};
};

geoid_factory::geoid_factory() : m_prototypes(std::make_unique<prototypes>())
{
    m_prototypes->map.max_load_factor(1.0f);
    add("bilinear", geoid_grid_bilinear());
    add("spline", geoid_grid_spline());
    add("tin", geoid_tin());
}

geoid_factory::~geoid_factory() = default;

void geoid_factory::add(const std::string& keyword, const geoid& prototype)
{
    m_prototypes->map[keyword].reset(prototype.clone());
}

void geoid_factory::clear() { m_prototypes->map.clear(); }

geoid* geoid_factory::clone(const std::string& keyword) const
{
    std::string key = boost::algorithm::to_lower_copy(keyword);
    if (key == "pro")
        key = "tin";
    const auto found = m_prototypes->map.find(key);
    return found == m_prototypes->map.end() ? nullptr : found->second->clone();
}

namespace
{

std::unique_ptr<geoid_factory>& instance()
{
    static std::unique_ptr<geoid_factory> factory;
    return factory;
}

/// The prototype keyword of a definition; empty when nothing tells.
std::string model_keyword(const grid_model_item& definition)
{
    if (definition.interpolation() != -1)
    {
        switch (definition.interpolation())
        {
        case 0: return "bilinear";
        case 1: return "spline";
        case 2: return "tin";
        default: return {};
        }
    }
    const std::string format = boost::algorithm::to_lower_copy(definition.file_format_text());
    if (definition.file_format() != -1 &&
        (format.find("bfz") != std::string::npos || format.find("pro") != std::string::npos))
        return "tin";
    const std::string name = boost::algorithm::to_lower_copy(definition.file_name());
    for (const char* extension : {".bfzvom", ".bfz", ".pro"})
        if (name.find(extension) != std::string::npos)
            return "tin";
    return {};
}

} // namespace

geoid_factory& get_geoid_factory()
{
    if (!instance())
        instance() = std::make_unique<geoid_factory>();
    return *instance();
}

bool redirect_pro_file(grid_model_item& model)
{
    if (!boost::algorithm::icontains(model.file_name(), ".pro"))
        return false;
    model.set_file_name(std::filesystem::path(model.file_name()).replace_extension(".bfzvom").string(),
                        false);
    model.set_folder("", false);
    return true;
}

namespace
{

geoid* build_model(const grid_model_item& definition, const std::string& keyword)
{
    std::unique_ptr<geoid> model(clone_geoid_prototype(keyword));
    if (!model)
        return nullptr;
    model->copy_assign(definition);
    const bool redirected = redirect_pro_file(*model);
    if (redirected || (!model->file_name().empty() && model->folder().empty()))
        model->locate_geoid_file(model->file_name());
    model->rebuild_model();
    return model.release();
}

} // namespace

geoid* make_geoid_model(const grid_model_item& definition)
{
    return definition.get_code() == -1 ? nullptr : build_model(definition, model_keyword(definition));
}

geoid* make_geoid_grid(const grid_model_item& block)
{
    const std::string keyword = model_keyword(block);
    return build_model(block, keyword.empty() ? "bilinear" : keyword);
}

void add_geoid_prototype(const std::string& keyword, const geoid& prototype)
{
    get_geoid_factory().add(keyword, prototype);
}

void clear_geoid_factory() { get_geoid_factory().clear(); }

void release_geoid_factory() { instance().reset(); }

geoid* clone_geoid_prototype(const std::string& keyword)
{
    return keyword.empty() ? nullptr : get_geoid_factory().clone(keyword);
}

} // namespace Kve::geo2
