#pragma once
// What the survey database's geodesy (reader and writer) asks of the
// process-wide geoid and shift model registries: is a registry empty, the
// shift model description of a model id, of an EPSG transformation code or
// of a shift file, and the grid model parameters of a geoid model.
//
// By default these are the process-wide registries of the library; tests
// connect their own.

#include "geodesy/definitions/grid_model_item.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace Kve::geo2::db
{

/// The facts of a shift model description that the records use.
struct survey_shift_model
{
    std::int64_t key = -1;                 // identity key; a record's model id names it
    std::int32_t method_code = -1;         // EPSG method code
    std::int32_t transformation_code = -1; // EPSG transformation code
    bool own_authority = false;            // the description is the system's own (authority "KVE")
    std::string file_name;                 // the model's (first) shift file
};

class survey_model_registries
{
public:
    virtual ~survey_model_registries() = default;
    virtual bool shift_models_empty() const = 0;
    virtual bool geoid_models_empty() const = 0;
    virtual std::optional<survey_shift_model> shift_model(std::int64_t key) const = 0;
    virtual std::optional<survey_shift_model>
    shift_model_for_epsg(std::int32_t transformation_code) const = 0;
    /// The description whose shift file has this stem (no folder, no extension).
    virtual std::optional<survey_shift_model>
    shift_model_for_file(const std::string& stem) const = 0;
    /// The geoid (or level) model's grid parameters by key, the file name as a hint.
    virtual std::shared_ptr<const grid_model_item>
    geoid_model(std::int64_t key, const std::string& file_name) const = 0;
};

/// The registries in use (the process-wide ones unless others are
/// connected); the caller keeps them for the length of one read or write.
std::shared_ptr<const survey_model_registries> model_registries();
/// Connects the registries; null reconnects the process-wide ones.
void set_model_registries(std::shared_ptr<const survey_model_registries> registries);

/// The code a model key stands for in an authority or an int32 field:
/// the key when it lies below 2147483647 (and fits), else 2147483647.
std::int32_t model_key_code(std::int64_t key);

} // namespace Kve::geo2::db
