#pragma once
// The registry of one coordinate set-up: its geodetic datums, the
// transformation definitions linking pairs of them, the vertical datums and
// the survey datum's projection and local grid. It builds one operation per
// datum and per definition, the conversions within each datum and, from the
// graph of datums linked by definitions, a chain for every ordered pair of
// datums; points travel through those. One manager serves one thread at a
// time: the last source and target points are plain members.

#include "geodesy/definitions/engineering_datum.h"
#include "geodesy/definitions/geodetic_datum.h"
#include "geodesy/definitions/transformation_definition.h"
#include "geodesy/definitions/unit_of_measure.h"
#include "geodesy/definitions/vertical_datum.h"
#include "geodesy/operations/operation.h"
#include "geodesy/operations/operation_owner.h"
#include "geodesy/operations/operation_sequences.h"
#include "geodesy/operations/prepared_chain.h"
#include "geodesy/operations/projection.h"
#include "geodesy/projections/engineering_grid.h"
#include "geodesy/projections/map_projection.h"

#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace Kve::geo2
{

/// The transformation moves points: neither absent, nor a null link, nor
/// a matrix of zero translations, rotations and scale.
bool is_datum_shift(const transformation* t);

class transformation_matrix;

/// Component codes of the set-up (equal to the coordinate kind bits of the same things).
namespace component
{
inline constexpr std::int32_t survey_datum = 2;
inline constexpr std::int32_t projection = 4;
inline constexpr std::int32_t engineering = 8;
inline constexpr std::int32_t coordinate_system = 12;
inline constexpr std::int32_t vertical = 32;
inline constexpr std::int32_t manager = 255;
} // namespace component

/// Why a datum serves as the WGS 84 reference.
namespace reference_kinds
{
inline constexpr std::int32_t none = -1;
inline constexpr std::int32_t added_wgs84 = 11;
inline constexpr std::int32_t named_wgs84 = 12;
inline constexpr std::int32_t named_itrf = 22;
inline constexpr std::int32_t grs80 = 33;
} // namespace reference_kinds

/// A prepared pair of systems for repeated conversions.
struct transformation_request
{
    coordinate source;
    coordinate target;
    std::uint16_t input_units = 0;
    std::uint16_t output_units = 0;
};

class coordinate_manager : public authorized_alias_item, public operation_owner
{
public:
    coordinate_manager();
    coordinate_manager(const coordinate_manager& other);
    coordinate_manager& operator=(const coordinate_manager& other);
    ~coordinate_manager() override;

    void clear();

    // ---- Datum list ------------------------------------------------------
    std::int32_t datum_count() const { return static_cast<std::int32_t>(m_datums.size()); }
    geodetic_datum* get_datum(std::int32_t selector);
    std::int32_t resolve_datum_index(std::int32_t selector);
    std::string get_datum_name(std::int32_t selector);
    std::int32_t find_datum_index(const std::string& name) const;
    geodetic_datum* find_datum(const std::string& name);
    std::int32_t find_datum_index_excluding(const std::string& name, std::int32_t excluded) const;
    geodetic_datum* find_datum_excluding(const std::string& name, std::int32_t excluded);
    std::int32_t find_datum_index_with_words(const std::vector<std::string>& words) const;
    std::int32_t find_datum_index_with_words_excluding(const std::vector<std::string>& words,
                                                       std::int32_t excluded) const;
    geodetic_datum* find_datum_with_words(const std::vector<std::string>& words);
    geodetic_datum* find_datum_with_words_excluding(const std::vector<std::string>& words, std::int32_t excluded);
    std::int32_t count_datums_with_words(const std::vector<std::string>& words) const;
    geodetic_datum* find_equal_datum(const geodetic_datum& datum);
    geodetic_datum* find_datum_by_ellipsoid(const std::vector<std::string>& words, const geodetic_datum& reference);
    geodetic_datum* find_datum_by_ellipsoid(const std::vector<std::string>& words, const geodetic_datum& reference,
                                            const std::vector<datum_match>& modes);
    std::int32_t datum_index(const std::string& name) const;
    std::int32_t add_datum(const geodetic_datum& datum);
    std::int32_t add_datum_and_select(const geodetic_datum& datum);
    std::int32_t rename_datum(geodetic_datum* datum, const std::string& name);
    std::int32_t rename_datum(const std::string& old_name, const std::string& new_name);
    std::int32_t replace_datum(std::int32_t selector, const geodetic_datum& datum);
    std::int32_t replace_datum(const std::string& name, const geodetic_datum& datum);
    std::int32_t datum_order(const std::string& first, const std::string& second) const;
    std::int32_t datum_order(std::int32_t first, std::int32_t second) const;

    // ---- Survey datum ----------------------------------------------------
    geodetic_datum* get_survey_datum();
    std::int32_t select_datum(const std::string& name);
    void set_survey_datum_name(const std::string& name) { set_name(component::survey_datum, name); }
    bool ensure_survey_datum();
    std::int32_t current_datum_index();
    std::int32_t current_datum_index_unstored() const;
    const authorized_alias_item& survey_datum_identity() const { return m_survey_identity; }
    void set_survey_datum_authority(const Kve::geo2::authority& value);
    std::string survey_datum_long_name();
    std::int32_t survey_datum_index() const { return m_survey_index; }

    // ---- Transformation definitions ----------------------------------------
    std::int32_t add_transformation(const std::string& source, const std::string& target, transformation* t,
                                    bool clone);
    std::int32_t add_transformation_definition(const transformation_definition& definition);
    transformation_definition* find_transformation_definition(const std::string& source, const std::string& target);
    transformation* find_transformation(const std::string& source, const std::string& target);
    transformation_definition* get_transformation_definition(std::int32_t index);
    std::int32_t transformation_definition_index(std::int32_t a, std::int32_t b) const;
    std::int32_t definition_count() const { return static_cast<std::int32_t>(m_definitions.size()); }

    // ---- Names and authorities by component code -----------------------------
    void set_name(std::int32_t code, const std::string& name);
    std::string get_name(std::int32_t code, bool fallback);
    void set_authority(std::int32_t code, const Kve::geo2::authority& value);
    void set_authority(std::int32_t code, const std::string& authority_name, std::int32_t number);
    void set_authority(std::int32_t code, const std::string& authority_name, const std::string& code_text);
    Kve::geo2::authority get_authority(std::int32_t code, bool fallback);
    bool get_authority(std::int32_t code, std::string& name_out, std::int32_t& number_out, bool fallback);
    bool get_authority(std::int32_t code, std::string& name_out, std::string& code_out, bool fallback);
    using authorized_alias_item::set_name;

    // ---- Components of the survey datum ------------------------------------
    projection& get_projection() { return m_projection; }
    void set_projection(const projection& value);
    void reset_projection();
    void set_map_projection(map_projection* value, bool clone);
    map_projection* get_map_projection() { return m_projection.map_transform(); }
    map_projection* map_projection_for(const std::string& datum_name);
    map_projection* map_projection_for(std::int32_t datum);
    /// The component rule: the survey datum's components for the survey datum
    /// (or a name absent from the map), null for any other datum.
    projection* projection_for(const std::string& datum_name) { return projection_for(datum_index(datum_name)); }
    projection* projection_for(std::int32_t datum) { return is_survey_datum(datum) ? &m_projection : nullptr; }
    void set_projection_grid(shift_grid* grid, bool copy)
    {
        set_up_changed();
        m_projection.set_correction_grid(grid, copy);
    }
    shift_grid* get_projection_grid() { return m_projection.correction_grid(); }
    shift_grid* projection_grid_for(const std::string& datum_name) { return projection_grid_for(datum_index(datum_name)); }
    shift_grid* projection_grid_for(std::int32_t datum) { return is_survey_datum(datum) ? get_projection_grid() : nullptr; }
    engineering_datum& get_engineering_datum() { return m_engineering; }
    engineering_datum* engineering_datum_for(const std::string& datum_name)
    {
        return engineering_datum_for(datum_index(datum_name));
    }
    engineering_datum* engineering_datum_for(std::int32_t datum) { return is_survey_datum(datum) ? &m_engineering : nullptr; }
    /// Hands the local grid to the engineering datum (taken over, or cloned with `clone`).
    void set_local_grid(engineering_grid* grid, bool clone)
    {
        set_up_changed();
        m_engineering.set_grid(grid, clone);
    }
    const engineering_grid* local_grid_for(const std::string& datum_name) { return local_grid_for(datum_index(datum_name)); }
    const engineering_grid* local_grid_for(std::int32_t datum) { return is_survey_datum(datum) ? get_local_grid() : nullptr; }
    void set_engineering_datum(const engineering_datum& value);
    void reset_engineering_datum();
    const engineering_grid* get_local_grid() const { return m_engineering.grid(); }
    /// A transverse Mercator UTM zone on the survey datum's ellipsoid ("UTM zone 31N", EPSG 16031).
    map_projection* set_utm_projection(std::int32_t zone, bool north);
    /// A copy of the definition, its models bound to the set-up's datums; returns its position.
    std::int32_t add_vertical_datum(const vertical_datum& value);
    /// Replaces the vertical datum of the horizontal datum the definition
    /// names (or adds it when that datum has none); returns its position.
    std::int32_t set_vertical_datum(const vertical_datum& value);
    /// The datum's vertical datum; a new one (named as given) when it has none.
    vertical_datum* add_vertical_datum(const std::string& name, const std::string& datum_name);
    /// The vertical datum of the datum (an absent name: the survey datum's).
    vertical_datum* find_vertical_datum(const std::string& datum_name) { return get_vertical_datum(datum_index(datum_name)); }
    vertical_datum* survey_vertical_datum() { return get_vertical_datum(m_survey_index); }
    /// The models of the datum's vertical datum when it has any, else null.
    const std::vector<vertical_model*>* vertical_models_for(std::int32_t datum);
    const std::vector<vertical_model*>* vertical_models_for(const std::string& datum_name)
    {
        return vertical_models_for(datum_index(datum_name));
    }
    const std::vector<vertical_model*>* vertical_models_for() { return vertical_models_for(m_survey_index); }
    /// The n-th fixed vertical offset (all of them for -1) of the datum's (-1: the survey datum's) vertical datum.
    double fixed_offset_sum(std::int32_t datum, std::int32_t n);
    double fixed_offset_sum(std::int32_t datum, std::int32_t n, const unit_of_measure& unit);
    /// Fixed vertical offsets of the datum's vertical datum, created when needed; nothing for exactly 0.
    vertical_model* add_fixed_vertical_offset(const std::string& datum_name, double metres);
    vertical_model* find_fixed_vertical_offset(const std::string& datum_name, double metres);
    /// All fixed offsets replaced by this one; true when added or when it is exactly 0.
    bool set_fixed_vertical_offset(const std::string& datum_name, double metres);
    /// The unit forms: the value in `unit`; nothing within 2.220446049250313e-16 of 0.
    vertical_model* add_fixed_vertical_offset(const std::string& datum_name, double value, const unit_of_measure& unit);
    vertical_model* find_fixed_vertical_offset(const std::string& datum_name, double value,
                                               const unit_of_measure& unit);
    bool set_fixed_vertical_offset(const std::string& datum_name, double value, const unit_of_measure& unit);
    /// The offset equal to `old_metres` removed and `metres` added; true when
    /// added or when `metres` is exactly 0.
    bool replace_fixed_vertical_offset(const std::string& datum_name, double metres, double old_metres);
    /// True when added.
    bool replace_fixed_vertical_offset(const std::string& datum_name, double value, double old_value,
                                       const unit_of_measure& unit);
    /// Geoid models of the datum's vertical datum; the model's own datum by
    /// name (must exist) or by selector.
    vertical_model* add_geoid_model(const std::string& datum_name, const grid_model_item& block,
                                    const std::string& model_datum, std::int32_t variant);
    vertical_model* add_geoid_model(const std::string& datum_name, const grid_model_item& block,
                                    std::int32_t model_selector, std::int32_t variant);
    vertical_model* add_geoid_model(const std::string& datum_name, const geoid& value,
                                    const std::string& model_datum, std::int32_t variant);
    vertical_model* add_geoid_model(const std::string& datum_name, const geoid& value, std::int32_t model_selector,
                                    std::int32_t variant);
    vertical_model* find_geoid_model(const std::string& datum_name, std::int32_t variant,
                                     const std::string& file_name, const std::string& model_datum);
    vertical_model* find_geoid_model(const std::string& datum_name, std::int32_t variant,
                                     const std::string& file_name, std::int32_t model_selector);
    vertical_model* find_geoid_model(const std::string& datum_name, const geoid& value,
                                     const std::string& model_datum);
    vertical_model* find_geoid_model(const std::string& datum_name, const geoid& value, std::int32_t model_selector);
    void clear_vertical_datums()
    {
        set_up_changed();
        m_vertical_datums.clear();
    }
    std::int32_t vertical_datum_count() const { return static_cast<std::int32_t>(m_vertical_datums.size()); }
    /// The vertical datum at its position in the list.
    vertical_datum* vertical_datum_at(std::int32_t position);
    /// The first vertical datum referring to the datum, or null.
    vertical_datum* get_vertical_datum(std::int32_t datum) { return vertical_datum_for(datum); }
    vertical_datum* vertical_datum_for(std::int32_t datum);
    const vertical_datum* vertical_datum_for(std::int32_t datum) const;

    // ---- Point factors and geodesics of the survey datum ---------------------
    /// Cached for points within about 100 m of the last one.
    double convergence_at(const xyz& p, coordinate_kind kind);
    vertex scale_factors_at(const xyz& p, coordinate_kind kind);
    double cached_convergence() const;
    vertex cached_scale_factors() const;
    double grid_convergence(const vertex& g) const;
    double line_direction_correction(const vertex& g1, const vertex& g2) const;
    vertex point_scale_factors(const vertex& g) const;
    double line_scale_factor(const vertex& g1, const vertex& g2) const;
    vertex survey_geodesic_direct(const vertex& g, double distance, double azimuth);
    /// The point (of `kind` on the survey datum) brought to geographic radians first.
    vertex survey_geodesic_direct(const xyz& p, coordinate_kind kind, double distance, double azimuth);
    std::pair<double, double> survey_geodesic_inverse(const xyz& p1, const xyz& p2, coordinate_kind kind);
    std::pair<double, double> survey_geodesic_inverse(const vertex& g1, const vertex& g2);
    std::pair<double, double> datum_geodesic_inverse(const vertex& g1, const vertex& g2, std::int32_t datum);

    // ---- Units ------------------------------------------------------------
    const unit_of_measure& linear_unit() const { return m_linear_unit; }
    const unit_of_measure& angular_unit() const { return m_angular_unit; }
    void set_linear_unit(const unit_of_measure& value) { m_linear_unit = value; }
    void set_angular_unit(const unit_of_measure& value) { m_angular_unit = value; }

    // ---- Operations and chains ---------------------------------------------
    bool is_prepared() const { return m_prepared; }
    bool is_built() const { return !m_datum_operations.empty() || !m_definition_operations.empty(); }
    void prepare();
    bool check_definitions();
    void bind_vertical_datum(vertical_datum& value);
    /// Adds the grid files of the geoid models to the file list (component code 3).
    void collect_geoid_files();
    /// Adds the grid's first, second and height file names (component codes 1, 2, 3), those given.
    void add_grid_files(const shift_grid* grid);
    /// The correction files the set-up uses: (component code 1, 2 or 3, file name).
    const std::vector<std::pair<std::int32_t, std::string>>& files() const { return m_files; }
    void adopt_linear_unit();
    void adopt_angular_unit();
    void build_operations();
    void rebuild_operations();
    void ensure_operations();
    void rebuild_name_map();
    void refresh_operation_lists();
    void build_operation_graph();
    void apply_chain(coordinate& c, std::int32_t datum, coordinate_kind base);
    void convert_within_datum(coordinate& c, coordinate_kind base);
    void clear_operation_lists();
    void clear_chains()
    {
        operations_changed();
        m_chains.clear();
    }
    void clear_conversions()
    {
        operations_changed();
        m_conversions.clear();
    }
    const datum_transformation* find_chain(std::int32_t source, std::int32_t target) const;

    // ---- Points -----------------------------------------------------------
    coordinate_kind native_kind(bool si) const;
    coordinate_kind normalize_kind(std::int32_t datum, coordinate_kind kind) const;
    static coordinate_kind unit_bits(coordinate_kind kind) { return kind & kind_bits::unit_byte; }
    static coordinate_kind base_kind(coordinate_kind kind);
    double linear_factor(coordinate_kind kind) const;
    double angular_factor(coordinate_kind kind) const;
    double degree_factor(coordinate_kind kind) const;
    coordinate_kind to_base_units(coordinate_kind kind, xyz& p) const;
    void from_base_units(coordinate_kind kind, xyz& p) const;
    void set_source(const xyz& p, std::int32_t datum, coordinate_kind base);
    void set_source(const coordinate& c);
    void set_source(const xyz& p, const std::string& datum_name, coordinate_kind kind);
    void set_source_at(const xyz& p, std::int32_t datum, coordinate_kind kind);
    xyz get_target(std::int32_t datum, coordinate_kind kind, std::uint16_t& status);
    xyz get_target(const std::string& datum_name, coordinate_kind kind, std::uint16_t& status);
    xyz get_target(const std::string& datum_name, coordinate_kind kind);
    xyz get_target(std::int32_t datum, coordinate_kind kind);
    void get_target(coordinate& c);
    void set_source_and_target(const xyz& p, std::int32_t datum, coordinate_kind source_kind,
                               coordinate_kind target_kind);
    void ensure_target(std::int32_t datum, coordinate_kind base);
    void invalidate_results();
    bool prepare_request(const std::string& source, coordinate_kind source_kind, const std::string& target,
                         coordinate_kind target_kind, transformation_request& request);
    bool prepare_request(std::int32_t source, coordinate_kind source_kind, std::int32_t target,
                         coordinate_kind target_kind, transformation_request& request);
    void transform_request(xyz& out, const xyz& in, const transformation_request& request);
    /// Whether transform_request replays the request's learnt steps (they
    /// are plain transforms and have matched the operations' results).
    bool replays(const transformation_request& request) const;
    double vertical_separation(const coordinate& c, bool sign);
    double vertical_separation(const xyz& p, const std::string& datum_name, coordinate_kind kind, bool sign);
    const coordinate& source_coordinate() const { return m_source; }
    const coordinate& target_coordinate() const { return m_target; }
    /// How many conversions get_target ran (reused targets do not count).
    std::int64_t conversion_count() const { return m_conversion_count; }

    // ---- operation_owner ----------------------------------------------------
    operation* find_operation(std::int32_t operation_kind, coordinate_kind kind, std::int32_t datum) override;
    operation* find_operation(std::int32_t operation_kind, coordinate_kind kind, const std::string& datum_name) override;
    operation* find_any_operation(coordinate_kind kind, std::int32_t datum) override;
    operation* find_any_operation(coordinate_kind kind, const std::string& datum_name) override;
    operation* find_datum_operation(std::int32_t operation_kind, std::int32_t datum) override;
    operation* find_datum_operation(std::int32_t operation_kind, const std::string& datum_name) override;
    void convert(coordinate& c, std::int32_t datum, coordinate_kind base_kind) override;
    void convert(coordinate& c, const std::string& datum_name, coordinate_kind base_kind) override;
    void set_area_policy(std::int32_t mode) override { m_area_policy.set_mode(mode); }
    error_policy& area_policy() override { return m_area_policy; }
    void set_input_policy(std::int32_t mode) override { m_input_policy.set_mode(mode); }
    error_policy& input_policy() override { return m_input_policy; }

    // ---- Reference datums ----------------------------------------------------
    std::int32_t wgs84_datum_index(bool allow_itrf);
    std::int32_t find_wgs84_datum_index(bool allow_itrf) const;
    geodetic_datum* wgs84_datum() { return get_datum(wgs84_datum_index(true)); }
    std::string wgs84_datum_name() { return get_datum_name(m_wgs84_index); }
    std::string reference_datum_name(bool use_reference);
    std::int32_t grs80_datum_index(bool allow_itrf) const;
    bool has_grs80_datum(bool allow_itrf);
    void set_wgs84_datum(const std::string& name);
    void set_reference(std::int32_t kind, std::int32_t index);
    void force_reference(std::int32_t kind, std::int32_t index);
    std::int32_t reference_kind();
    std::int32_t stored_reference_kind() const { return m_reference_kind; }
    std::int32_t reference_index() const { return m_reference_index; }
    bool reference_is_named();
    bool ensure_wgs84_datum(bool allow_itrf);
    std::int32_t add_default_wgs84_datum();
    std::int32_t add_grs80_datum();
    std::int32_t closest_ellipsoid_datum(const datum_ellipsoid& reference, std::vector<std::int32_t>& candidates) const;
    std::int32_t datum_nearest_in_year(std::int32_t year, const std::vector<std::int32_t>& candidates) const;
    std::int32_t datum_with_shortest_chain(std::int32_t target, const std::vector<std::int32_t>& candidates) const;
    transformation_matrix* survey_to_wgs84_matrix();
    /// The epoch of every time-dependent matrix definition (0: today); returns how many changed.
    std::int32_t set_epoch(double epoch);

private:
    /// The first datum that is WGS 84 by its definition: its code, or a WGS 84
    /// name on the WGS 84 ellipsoid with no shift of its own to another datum
    /// (GDAL names a datum "... using towgs84=..."); -1 when none is.
    std::int32_t find_wgs84_datum_by_definition() const;
    bool is_wgs84_by_definition(std::int32_t index) const;
    void rename_references(const std::string& old_name, const std::string& new_name);
    void apply_rule_r(std::int32_t a, std::int32_t b, std::int32_t c, std::int32_t found);
    std::int32_t link_added_datum(const geodetic_datum& added, const datum_ellipsoid& reference, bool is_wgs84);
    void bind_to_survey_datum(operation* op);
    bool is_survey_datum(std::int32_t datum);
    void reset_cached_factors();
    bool factors_are_cached(const xyz& p, coordinate_kind kind) const;
    bool refresh_factors(const xyz& p, coordinate_kind kind);
    void drop_results();
    /// Whether the source record already holds p in these systems (its
    /// conversions are then reused).
    bool source_holds(const xyz& p, std::int32_t datum, coordinate_kind base) const;
    /// The source record set to p, every operation's results dropped.
    void start_source(const xyz& p, std::int32_t datum, coordinate_kind base);
    /// Hands the source to every operation: set_source's work that a
    /// prepared chain's conversion leaves until an operation is asked.
    void offer_source();
    /// The operation lists, conversions or chains changed: prepared chains
    /// refer to them and start over.
    void operations_changed() { ++m_operations_generation; }
    /// A definition of a built set-up changed: its operations and chains
    /// are rebuilt before the next conversion, which would otherwise go
    /// through the old ones (or through operations already deleted).
    void set_up_changed();
    /// The rebuild a change left pending; the source point set before it stays.
    void follow_set_up();
    prepared_chain* prepared_chain_for(const transformation_request& request);

    bool m_prepared = false;
    unit_of_measure m_linear_unit;
    unit_of_measure m_angular_unit;
    std::deque<geodetic_datum> m_datums; // a deque keeps the datums in place as it grows
    std::deque<transformation_definition> m_definitions;
    std::deque<vertical_datum> m_vertical_datums;
    projection m_projection;
    engineering_datum m_engineering;
    std::map<std::string, std::int32_t> m_name_map;
    std::vector<operation*> m_datum_operations;      // owned by the datums
    std::vector<operation*> m_definition_operations; // owned by the definitions
    chain_registry m_chains;
    conversion_registry m_conversions;
    coordinate m_source;
    coordinate m_target;
    double m_convergence;
    double m_scale_factors[2];
    authorized_alias_item m_survey_identity;
    authorized_alias_item m_system_identity;
    std::int32_t m_survey_index = -1;
    std::int32_t m_wgs84_index = -1;
    std::int32_t m_reference_kind = -1;
    std::int32_t m_reference_index = -1;
    error_policy m_input_policy{error_policy::not_set};
    error_policy m_area_policy{error_policy::not_set};
    std::vector<std::pair<std::int32_t, std::string>> m_files;
    std::int64_t m_conversion_count = 0;
    // The requests' prepared chains (a forward and a reverse request, say);
    // never copied: they point into this manager's operations.
    prepared_chain m_prepared_chains[2];
    std::uint64_t m_operations_generation = 1;
    std::size_t m_next_prepared = 0;
    // A prepared chain converted the source without handing it to the
    // operations: their results belong to an earlier point.
    bool m_operations_behind = false;
    // Operations were built once (and not cleared since); a change of the
    // set-up then leaves a rebuild pending until the next conversion.
    bool m_was_built = false;
    bool m_set_up_changed = false;
};

} // namespace Kve::geo2
