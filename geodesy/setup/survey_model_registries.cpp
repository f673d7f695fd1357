/*
 * Answers the survey records' questions about shift and geoid models from the process-wide
 * registries, or from an implementation connected in their place. model_registries hands out a
 * shared pointer and set_model_registries swaps it atomically, so a caller holding the former
 * object keeps it alive through a swap.
 */
#include "geodesy/setup/survey_model_registries.h"

#include "geodesy/setup/process_registries.h"

#include <atomic>
#include <limits>

namespace Kve::geo2::db
{
namespace
{

/// A model description as the records see it.
std::optional<survey_shift_model> from_description(const std::shared_ptr<shift_model_info>& info)
{
    if (!info)
        return std::nullopt;
    survey_shift_model model;
    model.key = Kve::geo2::model_key_code(info->key);
    // A code of 0 means none in the description, while the records use -1 for that.
    model.method_code = info->grid_code != 0 ? info->grid_code : -1;
    model.transformation_code = info->code != 0 ? info->code : -1;
    model.file_name = info->grid_file_stem;
    return model;
}

class process_registries final : public survey_model_registries
{
public:
    bool shift_models_empty() const override { return get_shift_model_registry()->empty(); }
    bool geoid_models_empty() const override { return get_geoid_model_registry()->empty(); }
    std::optional<survey_shift_model> shift_model(std::int64_t key) const override
    {
        std::optional<survey_shift_model> found =
            from_description(get_shift_model_registry()->find_by_key(model_key_from(key)));
        // from_description passes the key through Kve::geo2::model_key_code; the caller's own key
        // replaces that result, so the answer carries exactly the identity asked for.
        if (found)
            found->key = key;
        return found;
    }
    std::optional<survey_shift_model> shift_model_for_epsg(std::int32_t code) const override
    {
        return from_description(get_shift_model_registry()->find_by_code(code));
    }
    std::optional<survey_shift_model> shift_model_for_file(const std::string& stem) const override
    {
        return from_description(get_shift_model_registry()->find_by_file_stem(stem));
    }
    std::shared_ptr<const grid_model_item> geoid_model(std::int64_t key,
                                                       const std::string& file_name) const override
    {
        const auto info = get_geoid_model_registry()->find_or_make(
            model_key_from(key), file_name, [] { return get_epsg_dataset(); });
        if (!info)
            return nullptr;
        return std::make_shared<grid_model_parameters>(info->to_grid_model_parameters());
    }
};

std::shared_ptr<const survey_model_registries>& connected()
{
    // Made on first use, which C++ guarantees happens once even with concurrent callers.
    static std::shared_ptr<const survey_model_registries> registries =
        std::make_shared<process_registries>();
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
        registries = std::make_shared<process_registries>();
    std::atomic_store(&connected(), std::move(registries));
}

std::int32_t model_key_code(std::int64_t key)
{
    // 2147483646 is returned as it is, while 2147483647 and 5000000000 both give 2147483647. A key
    // below the int32 range, such as -3000000000, gives 2147483647 too.
    constexpr std::int64_t top = std::numeric_limits<std::int32_t>::max();
    return key < top && key >= std::numeric_limits<std::int32_t>::min()
               ? static_cast<std::int32_t>(key)
               : static_cast<std::int32_t>(top);
}

} // namespace Kve::geo2::db
