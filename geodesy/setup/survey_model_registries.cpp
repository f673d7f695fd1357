#include "geodesy/setup/survey_model_registries.h"

#include <atomic>
#include <limits>

namespace Kve::geo2::db
{
namespace
{

class empty_registries final : public survey_model_registries
{
public:
    bool shift_models_empty() const override { return true; }
    bool geoid_models_empty() const override { return true; }
    std::optional<survey_shift_model> shift_model(std::int64_t) const override
    {
        return std::nullopt;
    }
    std::optional<survey_shift_model> shift_model_for_epsg(std::int32_t) const override
    {
        return std::nullopt;
    }
    std::optional<survey_shift_model> shift_model_for_file(const std::string&) const override
    {
        return std::nullopt;
    }
    std::shared_ptr<const grid_model_item> geoid_model(std::int64_t,
                                                       const std::string&) const override
    {
        return nullptr;
    }
};

std::shared_ptr<const survey_model_registries>& connected()
{
    static std::shared_ptr<const survey_model_registries> registries =
        std::make_shared<empty_registries>();
    return registries;
}

} // namespace

std::shared_ptr<const survey_model_registries> model_registries()
{
    return std::atomic_load(&connected());
}

void set_model_registries(std::shared_ptr<const survey_model_registries> registries)
{
    if (!registries)
        registries = std::make_shared<empty_registries>();
    std::atomic_store(&connected(), std::move(registries));
}

std::int32_t model_key_code(std::int64_t key)
{
    constexpr std::int64_t top = std::numeric_limits<std::int32_t>::max();
    return key < top && key >= std::numeric_limits<std::int32_t>::min()
               ? static_cast<std::int32_t>(key)
               : static_cast<std::int32_t>(top);
}

} // namespace Kve::geo2::db
