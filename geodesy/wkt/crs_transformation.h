#pragma once
// Point transformation between two coordinate reference systems given as
// descriptions. Each side is copied into an endpoint; points travel through
// each side's coordinate manager and WGS 84, each side completed with the
// EPSG transformations to WGS 84 the dataset chooses. All point operations
// of all transformations in the process are serialised by one lock, since
// the coordinate managers cache their last points.

#include "geodesy/operations/coordinate.h"
#include "geodesy/projections/vertex.h"
#include "geodesy/wkt/crs_description.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

namespace Kve::geo2
{
class combine;
class geodetic_datum;
class geoid_model_registry;
class grid_position_operation;
class grid_position_shift;
class installed_grids;
class transform;
class transformation;
class transformation_matrix;
} // namespace Kve::geo2

namespace Kve::geo2::wkt
{

/// The one lock of every point operation of every transformation.
std::mutex& crs_transformation_lock();

/// The EPSG tables of the transformation set-up.
epsg_code preferred_transformation(epsg_dataset& dataset, epsg_code from, epsg_code to,
                                   epsg_code area, epsg_code& second);
/// The preferred chain when every step of it can run (no grid file missing); 0 otherwise.
/// `grids`, when given, holds the grids a set-up opened.
epsg_code runnable_preferred_transformation(epsg_dataset& dataset, epsg_code from, epsg_code to,
                                            epsg_code area, epsg_code& second, installed_grids* grids = nullptr);
/// The grid file the EPSG operation needs and cannot open; empty when it
/// needs none or its grid opens.
std::string missing_grid_file(epsg_dataset& dataset, epsg_code code, epsg_code system,
                              installed_grids* grids = nullptr);
std::int32_t vertical_model_id(epsg_dataset& dataset, epsg_code vertical, epsg_code area);
bool is_harn(epsg_code code);
bool is_nad83_realisation(epsg_code code);
bool is_csrs(epsg_code code);
bool is_british_national_grid(epsg_code code);

/// One side of a transformation: a private copy of its description and the
/// names and kinds with which points enter and leave its coordinate manager.
class transformation_endpoint
{
public:
    transformation_endpoint(epsg_dataset& dataset, const crs_description* description, bool source_side);
    transformation_endpoint(const transformation_endpoint& other);
    transformation_endpoint& operator=(const transformation_endpoint&) = delete;
    void assign(const transformation_endpoint& other);
    void clear();

    crs_description description;
    const crs_description* source_description = nullptr;
    std::string datum_name;
    std::string wgs84_datum_name;
    coordinate_kind kind = 0;
    coordinate_kind wgs84_kind = 0;
    bool is_wgs84_geographic = true;
    bool is_source_side = false;
    /// Why the side cannot be completed to WGS 84 (a geoid model not
    /// installed); empty when nothing stands in the way.
    std::string refusal;
    /// The dataset's transformation the side was completed to WGS 84 by,
    /// where its text names no shift of its own: it serves only the points
    /// its area of use holds. 0 for none.
    epsg_code completed_by = 0;
    /// The geoid model of a compound side's vertical system (installed or
    /// not); 0 where it has none.
    std::int32_t vertical_model = 0;

private:
    void reset();
    void take_manager_facts();
};

/// Adds the TRANSFORM nodes to WGS 84 the dataset chooses for the side and
/// rebuilds it; false when nothing was found or the rebuild failed.
bool complete_to_wgs84(transformation_endpoint& endpoint, geoid_model_registry* registry);
std::string wgs84_name_of(coordinate_manager* manager);
/// The geographic 2D system of a geographic 3D or geocentric system's
/// datum (the dataset's transformations are between those); any other
/// code itself.
epsg_code geographic_2d_twin(epsg_dataset& dataset, epsg_code code);
/// Two transformations that link two systems through a third datum (the
/// least summed accuracy); middle 0 when the dataset has none.
struct third_datum_link
{
    epsg_code middle = 0;
    epsg_code first = 0;
    bool first_forward = true;
    epsg_code second = 0;
    bool second_forward = true;
};
third_datum_link find_third_datum_link(epsg_dataset& dataset, epsg_code from, epsg_code to, epsg_code area);
/// The common part of two areas (west, east, south, north; east below
/// west across the antimeridian); false when they do not meet.
bool common_area(const double a[4], const double b[4], double common[4]);
/// The datum of the system, the ensemble it is a realisation of and the
/// ensemble's realisations, or those of the ensemble it is: the datums
/// PROJ passes its points to unchanged.
std::vector<epsg_code> ensemble_relatives(epsg_dataset& dataset, epsg_code system);
/// The geocentric system of the system's datum (the frames' transformations
/// are between those); 0 when the dataset has none.
epsg_code geocentric_system_of(epsg_dataset& dataset, epsg_code system);
/// The dataset's text of the transformation; one the search found for the
/// longitude-rotation twin of `system` (NTF for NTF (Paris)) is written
/// from the system itself, so that it links to that system's datum.
std::string epsg_transformation_text(epsg_dataset& dataset, epsg_code code, epsg_code system);

class crs_transformation
{
public:
    crs_transformation(epsg_dataset& dataset, geoid_model_registry* registry);
    crs_transformation(epsg_dataset& dataset, geoid_model_registry* registry,
                       const crs_description* source, const crs_description* target,
                       std::int32_t setup_mode);
    crs_transformation(epsg_dataset& dataset, geoid_model_registry* registry,
                       const crs_description* source, const crs_description* target,
                       epsg_code transformation_code, bool forward, std::int32_t setup_mode);
    crs_transformation(const crs_transformation&) = delete;
    crs_transformation& operator=(const crs_transformation&) = delete;
    ~crs_transformation();

    void reset();
    void rebuild();
    bool set_mode(std::int32_t mode);

    std::int32_t status() const { return m_status; }
    std::int32_t grid_status() const { return m_grid_status; }
    std::string status_text() const { return status_text_of(m_status); }
    std::string grid_status_text() const { return grid_status_text_of(m_grid_status); }
    static std::string status_text_of(std::int32_t status);
    static std::string grid_status_text_of(std::int32_t status);
    void mark_failed() { m_status = 3; }
    void note_grid_flags(std::uint32_t flags);
    static std::uint16_t kind_units(std::uint8_t kind);

    bool valid() const { return m_valid; }
    bool ready() const { return m_ready; }
    bool same_system() const { return m_same_system; }
    bool wraps() const { return m_wraps; }
    void set_wraps(bool value) { m_wraps = value; }
    bool time_dependent() const { return m_time_dependent; }
    std::int32_t mode() const { return m_mode; }
    const transformation_endpoint* source() const { return m_source.get(); }
    const transformation_endpoint* target() const { return m_target.get(); }

    // ---- Points: transform_2d/3d do not lock; the others lock per point ------
    /// With a height, the position moves at it, as PROJ moves a position
    /// given with a third coordinate.
    void transform_2d(double& x, double& y, const double* height = nullptr);
    void transform_3d(double& x, double& y, double& z);
    void transform_point(double& x, double& y, double& z);
    void transform_point(vertex3d& p);
    void transform_point_2d(double& x, double& y);
    void transform_arrays(std::int64_t count, double* xs, double* ys, double* zs);
    void transform_arrays_2d(std::int64_t count, double* xs, double* ys);
    void transform_rings(std::vector<std::vector<std::pair<double, double>>>& rings);

    // ---- Queries ----------------------------------------------------------------
    bool is_same_system(bool use_horizontal_codes) const;
    bool needs_datum_transformation() const;
    bool reference_point(double& x, double& y, double& z) const;
    bool warm_up();
    bool crosses_antimeridian(double x1, double x2, double y);
    bool wgs84_parameters(std::array<double, 7>& out) const;
    static bool matrix_parameters(const transformation_matrix* item, std::array<double, 7>& out);
    std::int32_t model_file_count() const;
    void set_epoch(double t);
    std::string non_wgs84_wkt_text() const;
    /// The text of the direct path's EPSG transformation (of a pair
    /// chosen at each point, the one that served the last point); where
    /// none runs, the reason the points fail (the refusal).
    std::string transformation_text() const;
    /// Of a pair chosen at each point, the transformation that ranks first,
    /// as PROJ lists the pair's operations for the area of interest: its
    /// name and code (0 for a chain of the library's). False for a pair
    /// with one way, or none.
    bool first_ranked(std::string& name, epsg_code& code) const;
    /// Why the points fail although both systems were read, or why the
    /// last point failed; empty otherwise.
    const std::string& refusal_text() const { return m_refusal.empty() ? m_point_refusal : m_refusal; }
    double vertical_scale() const;
    epsg_code find_transformation_in_box(const std::array<double, 4>* box, epsg_code source,
                                         epsg_code target);
    static bool has_plain_geometry(coordinate_manager& manager);
    static bool is_simple(const transformation_endpoint& endpoint);

    /// The fallback path: each side completed to WGS 84.
    bool prepare_via_wgs84();

    // ---- Direct path set-up -------------------------------------------------------
    /// False for a manager whose set-up the direct path cannot reproduce.
    bool supports_direct(coordinate_manager* manager) const;
    bool use_own_transformation(const wkt_object* node, transformation_endpoint* endpoint,
                                bool& grid_used, bool forward);
    /// The geocentric chain between the two datums' ellipsoids.
    bool make_datum_part(const transformation* item, const geodetic_datum* d0,
                         const geodetic_datum* d1, bool forward, double pm_source,
                         double pm_target);
    void set_from_epsg_code(epsg_code code);
    void set_datum_part_from_text(std::string_view text, bool forward);
    bool has_datum_part() const { return m_datum_part != nullptr; }
    bool has_grid_shift() const
    {
        return m_grid_shift != nullptr ||
               std::any_of(m_candidates.begin(), m_candidates.end(), [](const auto& c) { return c.grid != nullptr; });
    }

private:
    void make_endpoints(const crs_description* source, const crs_description* target);
    bool set_up(epsg_code code, std::int32_t setup_mode, bool forward);
    /// The pair's transformation when it is a grid file's (a code of the
    /// dataset's search with every method the library runs); 0 otherwise.
    epsg_code grid_transformation(epsg_code from, epsg_code to, epsg_code area);
    /// Reads the TRANSFORM node and builds the datum part from it.
    bool datum_part_from_node(const wkt_object& node, bool forward, bool& grid_used);
    /// The projections of the direct path and the area of the search.
    epsg_code direct_projections(bool& area_from_projection);
    void register_common_area() const;
    /// transform_2d and transform_3d before a failed point is given its reason.
    void transform_2d_unnamed(double& x, double& y, const double* height);
    void transform_3d_unnamed(double& x, double& y, double& z);
    /// A failed point without a reason is given one.
    void name_the_failure();
    /// "The transformation" and the name of the direct path's TRANSFORM.
    std::string transformation_name() const;
    /// With a height (metres), the datum part moves it too.
    void direct_2d(double& x, double& y, double* height = nullptr);
    /// Runs one computation step, setting the status of a failing library
    /// call (4 for an invalid argument, -1 for any other error).
    template <typename Step>
    void guarded(Step step);
    /// A grid item's shift as the grid of the direct path, in either direction.
    bool make_grid_part(const transformation* item, bool forward);
    /// The grid-shifted point; false where the grid does not serve it.
    bool grid_shifted(const vertex3d& p, vertex3d& q);
    /// Whether the grid could not be read when first used (the point's
    /// refusal names the file then).
    bool grid_unreadable(const std::shared_ptr<grid_position_operation>& grid);
    /// The same through the given grid, in either direction.
    bool shifted_by(grid_position_operation& grid, bool reverse, const vertex3d& p, vertex3d& q);
    /// The pair's own transformations as candidates chosen at each point;
    /// false when the pair has none the direct path runs. Given the datums
    /// of each end, those between any systems of them.
    bool set_up_by_point(epsg_code from, epsg_code to, const std::vector<epsg_code>* from_datums = nullptr,
                         const std::vector<epsg_code>* to_datums = nullptr);
    /// Where the two datums have no transformation of their own: none
    /// between realisations of one ensemble (or two WGS 84 datums); with a
    /// side of ellipsoidal heights, the transformations between the
    /// datums' ensembles' realisations, else chains through a third datum.
    bool set_up_across_datums(epsg_code from, epsg_code to);
    /// Chains of two transformations through a third datum, each between
    /// any systems of its datums, chosen at each point.
    bool set_up_through_third_datum(epsg_code from, epsg_code to, epsg_code from_datum, epsg_code to_datum);
    /// An ensemble end (ETRS89) reached from a frame through the frame's
    /// time-dependent transformations to the ensemble's realisations
    /// (ITRF2014 to ETRF2014 (2)), each realisation then passing into its
    /// ensemble unchanged at the ensemble's accuracy, chosen at each point.
    bool set_up_through_ensemble_member(epsg_code from, epsg_code to, const std::vector<epsg_code>& from_datums,
                                        const std::vector<epsg_code>& to_datums);
    /// Keeps the candidates with a time-dependent leg; false, the pair's
    /// text dropped, where none is left.
    bool time_dependent_only();
    /// set_up_by_point; where a side holds ellipsoidal heights, or the two
    /// systems have no transformation of their own, over the
    /// transformations between any systems of the two datums.
    bool set_up_by_point_of_frames(epsg_code from, epsg_code to);
    /// The steps of a concatenated operation chained as the datum part;
    /// `text` the steps' texts. A chain with one grid step leaves the grid
    /// as the grid shift, the steps before it as the datum part and those
    /// after it in `after_grid`.
    bool concatenated_part(epsg_code code, bool forward, epsg_code from, epsg_code to, std::string& text,
                           std::unique_ptr<combine>& after_grid);
    /// The point through the candidate that serves it; false where none
    /// does. `entered` is the point as it entered (projected coordinates
    /// of a projected source, in metres).
    bool candidate_shifted(const vertex3d& entered, vertex3d& p);
    void finish();
    /// Longitude rotation and geographic offsets with a height offset.
    static bool is_offset_method(epsg_code method);
    /// The rotation from one system to its twin (negative: reversed); 0 when none.
    epsg_code longitude_rotation_between(epsg_code from, epsg_code to) const;
    /// A longitude rotation as the chain's next step; false for another method.
    bool append_rotation(epsg_code code, bool forward, combine& chain) const;
    /// The offsets of the operation (negative code: reversed) as the direct path.
    bool offset_operation(epsg_code code, bool forward);
    /// A geographic 3D or geocentric system of the dataset: its heights are
    /// ellipsoidal and move with the datum.
    bool has_ellipsoidal_heights(const transformation_endpoint& side) const;
    /// The side has its own way to WGS 84 or is on a WGS 84 datum.
    static bool knows_wgs84(const transformation_endpoint& side);
    /// The two transformations through a third datum, as the direct path's datum part.
    bool chain_through_third_datum(epsg_code from, epsg_code to, epsg_code area);
    /// The refusal of a pair no datum shift is known for.
    static std::string no_shift_known(const transformation_endpoint& source, const transformation_endpoint& target);
    /// Notes why the operation asked for by code does not run; false.
    bool refuse_operation(epsg_code code, const std::string& why);
    /// The pair's own grid transformation cannot run: refused naming the file.
    bool refused_for_grid(epsg_code code, const std::string& file);
    void set_endpoint_epoch(transformation_endpoint* endpoint, double t);
    /// Into WGS 84 through the source side (radians, metres), then out
    /// through the target side; false where a side's transformation is not
    /// for the point.
    bool through_managers(vertex3d& p);
    /// Holds the points through the managers to the areas of use of the
    /// transformations the sides were completed by.
    void hold_to_completed_areas();
    /// Whether the source point (radians or metres) lies beyond the area of
    /// use of a side's transformation; the point's refusal says which.
    bool beyond_completed_areas(const vertex3d& p);
    /// With a compound side, the pair of the two sides' horizontal systems
    /// as the way positions go; where it has none, the pair's refusal.
    void pair_horizontal_parts();
    /// The position through that pair, moved at the height given; false,
    /// the point refused, where it has no answer.
    bool horizontal_pair_moved(double& x, double& y, double height);
    /// A compound pair's point: the position by the horizontal pair, the
    /// height as m_compound_heights says.
    void transform_compound_3d(double& x, double& y, double& z);

    epsg_dataset* m_dataset;
    geoid_model_registry* m_registry;
    bool m_ready = false;
    /// The chosen transformation names a grid that could not be made
    /// ready: points fail rather than take another way unasked.
    bool m_missing_grid = false;
    /// Why the operation asked for, or any datum shift, is not applied;
    /// the points fail. Kept by `reset`, so that a failed set-up says why.
    std::string m_refusal;
    /// Why the last point failed: no transformation is for it there.
    std::string m_point_refusal;
    /// The areas of use the points through the managers are held to.
    struct held_area
    {
        double west = 0.0, east = 0.0, south = 0.0, north = 0.0;
        std::string refusal;
    };
    std::vector<held_area> m_held_areas;
    /// The source's projection inverted, to hold its points to those areas.
    std::unique_ptr<transform> m_held_source_inverse;
    /// The time-dependent TRANSFORM the direct path's datum part was built
    /// from, and its direction: set_epoch builds the part again from it.
    std::unique_ptr<wkt_object> m_time_dependent_node;
    bool m_time_dependent_forward = true;
    /// Metres added to heights on the direct path (geographic offsets with a height offset).
    double m_height_offset = 0.0;
    /// Both ends hold ellipsoidal heights: the direct path's datum part
    /// changes them, where between other systems heights are carried.
    bool m_heights_through_datum_part = false;
    /// The source holds ellipsoidal heights, the target does not: the datum
    /// part moves the position from the point's height, as PROJ does, and
    /// the height is carried.
    bool m_position_at_source_height = false;
    bool m_vertical_through_managers = false;
    bool m_valid = false;
    bool m_wgs84_equivalence = true;
    bool m_same_system = false;
    bool m_wraps = false;
    bool m_time_dependent = false;
    std::int32_t m_status = 0;
    std::int32_t m_grid_status = 0;
    std::int32_t m_mode = 0;
    std::unique_ptr<transformation_endpoint> m_source;
    std::unique_ptr<transformation_endpoint> m_target;
    std::unique_ptr<wkt_object> m_transformation_tree;
    /// With a compound side: the two horizontal systems and their pair.
    std::unique_ptr<crs_description> m_horizontal_source;
    std::unique_ptr<crs_description> m_horizontal_target;
    std::unique_ptr<crs_transformation> m_horizontal;
    /// How that pair's heights go: as given where a side holds none;
    /// carried (in the target's unit and direction only, as PROJ's ballpark
    /// carries them) where a compound side's vertical system has no geoid
    /// model; else through the sides' geoid models.
    enum class compound_heights
    {
        as_given,
        carried,
        through_models
    };
    compound_heights m_compound_heights = compound_heights::as_given;
    double m_carried_height_factor = 1.0;
    std::unique_ptr<transform> m_source_projection_inverse;
    std::unique_ptr<transform> m_target_projection;
    std::unique_ptr<combine> m_datum_part;
    std::shared_ptr<grid_position_operation> m_grid_shift;
    /// The grids the set-up opened, each once; none after it.
    std::unique_ptr<installed_grids> m_set_up_grids;
    /// The grid runs in reverse: the iterated inverse of its shift.
    bool m_grid_reverse = false;
    /// The sub-grid that served the last point (owned by m_grid_shift).
    grid_position_shift* m_current_shift = nullptr;
    /// A transformation of the pair that may serve a point: the one of
    /// least accuracy figure whose area holds the point (on a tie the
    /// smaller area) serves it, as PROJ chooses.
public:
    struct point_candidate
    {
        epsg_code code = 0;
        std::string text;
        /// The operation's name as PROJ names it ("Inverse of" when reversed).
        std::string name;
        /// Its single operations: a concatenated operation counts its steps.
        std::size_t steps = 1;
        /// About how many steps PROJ's pipeline of it has.
        std::size_t pipeline_steps = 0;
        /// Metres; negative when the dataset does not say.
        double accuracy = -1.0;
        /// How much of the pair's area of interest its area holds.
        double area_of_interest_part = 0.0;
        double west = 0.0, east = 0.0, south = 0.0, north = 0.0;
        bool offshore = false;
        /// On a projected source, the area's boxes as that projection draws
        /// it (min x, min y, max x, max y): one each side of the antimeridian
        /// for an area across it.
        std::vector<std::array<double, 4>> drawn_boxes;
        /// With a grid, the steps before it (a chain's rotation to Greenwich).
        std::unique_ptr<combine> datum_part;
        std::shared_ptr<grid_position_operation> grid;
        bool grid_reverse = false;
        /// The steps of a chain after its grid.
        std::unique_ptr<combine> after_grid;
        /// The transformation runs forward, and depends on time.
        bool forward = true;
        bool time_dependent = false;
        /// A geographic 2D step in a chain through a third datum: it moves
        /// the position and leaves the height.
        bool keeps_height = false;
        /// A chain with a time-dependent leg: each leg's text and direction,
        /// from which set_epoch builds the chain again.
        struct leg
        {
            std::string text;
            bool forward = true;
            bool time_dependent = false;
            bool keeps_height = false;
        };
        std::vector<leg> legs;
        /// A way the library does not build: a point it serves is refused
        /// with this reason rather than given another way's answer.
        std::string refusal;
        bool holds(double longitude, double latitude) const;
    };

private:
    std::vector<point_candidate> m_candidates;
    /// The candidate that served the last point (or refused it); none
    /// before a point is taken.
    static constexpr std::size_t no_candidate = static_cast<std::size_t>(-1);
    std::size_t m_served_candidate = no_candidate;
    /// Where none of the pair's own transformations runs, the chains
    /// set_up_by_point tries: through a third geographic 2D system, none, or
    /// through a third datum with legs between any of its systems; or none,
    /// the pair's own time-dependent transformations kept as its candidates.
    enum class chain_search
    {
        geographic_2d,
        none,
        third_datum,
        own_in_time
    };
    chain_search m_chain_search = chain_search::geographic_2d;
    /// Building the legs of a chain with a side off Greenwich: each leg's
    /// datum part turns about its own ends' meridians.
    bool m_leg_meridians = false;
    double m_leg_from_meridian = 0.0, m_leg_to_meridian = 0.0;
    /// A point no candidate holds passes unchanged (both systems WGS 84
    /// alike, and PROJ's null ballpark serves where no candidate does).
    bool m_outside_candidates_unchanged = false;
    /// The pair's transformations that run here (with `parametric_only`,
    /// neither grids nor concatenated ones) as candidates, without those a
    /// candidate supersedes; false when one depends on time, unless such
    /// ones are kept (built at the library's epoch).
    bool pair_candidates(epsg_code from, epsg_code to, bool parametric_only, std::vector<point_candidate>& found,
                         const std::vector<epsg_code>* from_datums = nullptr,
                         const std::vector<epsg_code>* to_datums = nullptr, bool keep_time_dependent = false);
    /// Chains of two parametric transformations through a third geographic
    /// system, each leg the dataset's, whose areas meet within the area of
    /// interest (west, east, south, north). Given the ends' datums, through
    /// a third datum, each leg between any systems of the datums.
    void add_third_system_chains(epsg_code from, epsg_code to, const double interest_box[4],
                                 const std::vector<epsg_code>* from_datums = nullptr,
                                 const std::vector<epsg_code>* to_datums = nullptr);
    /// With a side off Greenwich: chains of two of the dataset's
    /// transformations through a system both sides link to (a rotation to
    /// a twin on Greenwich, grids and concatenated operations among them),
    /// as PROJ chains them there.
    void add_chains_off_greenwich(epsg_code from, epsg_code to, const double interest_box[4]);
    /// Builds each chain with a time-dependent leg again at the epoch.
    bool rebuild_chains_at(double t);
    /// Where a realisation links a frame to an ensemble (ITRF2014 through
    /// WGS 84 (G2139)): the realisation's candidates take the ensemble's
    /// accuracy too, and each way through a regional system that would
    /// serve a point instead is a refusing candidate.
    void add_regional_refusals(epsg_code from_datum, epsg_code to_datum, const std::vector<epsg_code>& passed);
    /// The candidates as they rank, each with its area (the first few).
    std::string named_with_areas() const;
    /// The candidate that serves the point, as PROJ picks it; the count of
    /// candidates where none does.
    std::size_t candidate_at(double longitude, double latitude, const vertex3d* entered,
                             const std::vector<bool>& excluded) const;
};

} // namespace Kve::geo2::wkt
