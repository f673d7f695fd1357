#pragma once
// The process-wide geoid model factory: prototypes of the geoid classes
// under their interpolation keyword, cloned for each model definition. A
// definition that names no interpolation is a TIN when its format or file
// name says so (Bfz CAD files, CAD-engine projects); a project file is read
// from the Bfz export of the same name in the geoid folders.

#include <memory>
#include <string>

namespace Kve::geo2
{

class geoid;
class grid_model_item;

class geoid_factory
{
public:
    geoid_factory();
    ~geoid_factory();
    /// A clone stored under the keyword, replacing one held before.
    void add(const std::string& keyword, const geoid& prototype);
    void clear();
    /// A clone of the prototype (keyword lower-cased, "pro" taken as "tin"), or null.
    geoid* clone(const std::string& keyword) const;

private:
    struct prototypes;
    std::unique_ptr<prototypes> m_prototypes;
};

geoid_factory& get_geoid_factory();
/// A new model for the definition (owned by the caller), or null: null for
/// code -1 and for a definition whose kind cannot be told.
geoid* make_geoid_model(const grid_model_item& definition);
void add_geoid_prototype(const std::string& keyword, const geoid& prototype);
void clear_geoid_factory();
void release_geoid_factory();
geoid* clone_geoid_prototype(const std::string& keyword);
/// A file name holding ".pro" (any case) gets the extension ".bfzvom" and an
/// empty folder: true. Otherwise nothing changes.
bool redirect_pro_file(grid_model_item& model);

} // namespace Kve::geo2
