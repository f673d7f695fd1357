/*
 * Sets up a coordinate transformation from a header list, a database file or WKT text, and answers
 * datum and height queries on it. Each init overload runs begin_init, reads its source into a
 * coordinate manager and hands that to finish_init; a std::exception is written to cerr and not
 * passed on. The height methods first ask heights_apply whether there is anything to do, then get
 * the separation from the selected manager. The vertical heights flag decides whether the
 * requested coordinate kinds keep their height bit, so it affects later set_systems calls.
 */
#include "geodesy/legacy_survey/CGeoTransformBase.h"

#include <exception>
#include <iostream>

#include "geodesy/definitions/GeodesyConstants.h"
#include "geodesy/definitions/geodetic_datum.h"
#include "geodesy/legacy_datum/Geo2FrontEnd.h"
#include "geodesy/legacy_survey/GeodeticRecordCollector.h"
#include "geodesy/setup/db_init.h"
#include "geodesy/setup/wdb_parser.h"
#include "geodesy/wkt/wkt_builder.h"
#include "geodesy/wkt/wkt_writer.h"

using namespace Kve::geo2;
using Kve::geo2::wkt::wkt_builder;
using Kve::geo2::wkt::wkt_writer;

namespace
{
// Either of these bits marks a kind as grid coordinates; grid_difference tests for both at once.
constexpr coordinate_kind GridBits = kind_bits::projected | kind_bits::engineering;
}

// m_owner is not copied: the library start belongs to the object that made it, and a copied flag
// would lead to a second Shutdown for one Startup.
CGeoTransformBase::CGeoTransformBase(const CGeoTransformBase& other)
    : coordinate_transform(other), m_vertical_heights(other.m_vertical_heights)
{
}

CGeoTransformBase& CGeoTransformBase::operator=(const CGeoTransformBase& other)
{
    if (this != &other)
    {
        coordinate_transform::operator=(other);
        // Ownership of the library start stays as it was on both sides, for the same reason as in
        // the copy constructor.
        m_vertical_heights = other.m_vertical_heights;
    }
    return *this;
}

CGeoTransformBase::~CGeoTransformBase()
{
    if (m_owner)
        stop_library();
}

bool CGeoTransformBase::set_systems_by_index(std::int32_t source, coordinate_kind source_kind,
                                             std::int32_t target, coordinate_kind target_kind)
{
    // Both kinds pass through height_kind, so source and target agree on whether vertical heights
    // take part.
    return coordinate_transform::set_systems_by_index(source, height_kind(source_kind), target,
                                                      height_kind(target_kind));
}

bool CGeoTransformBase::set_systems(const std::string& source, coordinate_kind source_kind,
                                    const std::string& target, coordinate_kind target_kind)
{
    return coordinate_transform::set_systems(source, height_kind(source_kind), target,
                                             height_kind(target_kind));
}

CGeoTransformBase::coordinate_kind CGeoTransformBase::height_kind(coordinate_kind kind) const
{
    // The mask 0xFFDF clears bit 0x20 and keeps the other low bits: 0x61 becomes 0x41. With the
    // flag set, the kind passes unchanged.
    return m_vertical_heights ? kind : static_cast<coordinate_kind>(kind & 0xFFDF);
}

std::int32_t CGeoTransformBase::resolve_datum(std::int32_t number)
{
    coordinate_manager* manager = selected_manager();
    if (!manager)
        return number;
    // Zero stands for the current datum, not for index 0, and both -1 and -2 stand for WGS 84.
    // Other numbers go through the manager's lookup, and without a manager the number comes back
    // unresolved.
    if (number == 0)
        return manager->current_datum_index();
    if (number == -1 || number == -2)
        return manager->wgs84_datum_index(true);
    return manager->resolve_datum_index(number);
}

void CGeoTransformBase::start_library()
{
    // Repeated init calls start the library once per object, which matches the single Shutdown in
    // stop_library.
    if (m_owner)
        return;
    Geo2Library().Startup();
    // Set only after Startup has returned, so a Startup that throws leaves nothing to shut down.
    m_owner = true;
}

void CGeoTransformBase::stop_library()
{
    if (!m_owner)
        return;
    // Cleared before the call, so a further stop_library on this object does nothing.
    m_owner = false;
    Geo2Library().Shutdown();
}

void CGeoTransformBase::begin_init()
{
    start_library();
    // Old content goes before the new source is read, so an init that fails later does not bring
    // it back.
    clear_points_and_units();
}

void CGeoTransformBase::finish_init(const coordinate_manager* manager, bool vertical_heights)
{
    // A null manager is allowed and appends nothing; the flag and the hook below still take
    // effect.
    if (manager)
        append_manager(*manager);
    // Stored before on_initialised, so that an override of the hook sees the new setting. If
    // reading the source throws, this is not reached and the previous setting remains.
    m_vertical_heights = vertical_heights;
    on_initialised();
}

void CGeoTransformBase::init(CHdrList& list, bool vertical_heights)
{
    try
    {
        begin_init();
        const db::geodetic_record_map records = CollectGeodeticRecords(list);
        db::wdb_parser parser;
        // The parser is used here only as the holder of the manager that db::init fills from the
        // indexed records.
        db::init(IndexGeodeticRecords(records), &parser.manager, true);
        finish_init(&parser.manager, vertical_heights);
    }
    catch (const std::exception& e)
    {
        std::cerr << "CGeoTransformBase::init (CHdrList& HdrList) - " << e.what() << std::endl;
    }
}

void CGeoTransformBase::init(const std::filesystem::path& database, bool vertical_heights)
{
    try
    {
        begin_init();
        db::wdb_parser parser(database.string(), true);
        finish_init(&parser.manager, vertical_heights);
    }
    catch (const std::exception& e)
    {
        std::cerr << "CGeoTransformBase::init (boost::filesystem::path& database) - " << e.what()
                  << std::endl;
    }
}

void CGeoTransformBase::init(const std::string& wkt_string, bool vertical_heights)
{
    try
    {
        begin_init();
        coordinate_manager manager;
        wkt_builder builder;
        // Unreadable text that gives false does not stop the set-up: finish_init then gets null
        // and completes without new systems. Only an exception skips it.
        const bool read = builder.read_string(wkt_string, manager, true);
        finish_init(read ? &manager : nullptr, vertical_heights);
    }
    catch (const std::exception& e)
    {
        std::cerr << "CGeoTransformBase::init (std::string& wkt_string) - " << e.what()
                  << std::endl;
    }
}

std::string CGeoTransformBase::get_wkt()
{
    coordinate_manager* manager = selected_manager();
    return manager ? wkt_writer().coordinate_manager_to_text(*manager, false) : std::string();
}

const geodetic_datum& CGeoTransformBase::get_datum(std::int32_t number)
{
    coordinate_manager* manager = selected_manager();
    const geodetic_datum* datum = manager ? manager->get_datum(resolve_datum(number)) : nullptr;
    // Falls back to the shared default object, so callers get a valid reference even for an
    // unknown datum or without a manager.
    return datum ? *datum : default_geodetic_datum;
}

const datum_ellipsoid& CGeoTransformBase::get_ellipsoid(std::int32_t number)
{
    const geodetic_datum& datum = get_datum(number);
    // The address comparison recognises the fallback returned by get_datum; a datum that merely
    // has equal values still gives its own ellipsoid.
    return &datum == &default_geodetic_datum ? default_ellipsoid : datum.ellipsoid();
}

const datum_meridian& CGeoTransformBase::get_prime_meridian(std::int32_t number)
{
    const geodetic_datum& datum = get_datum(number);
    return &datum == &default_geodetic_datum ? default_meridian : datum.meridian();
}

std::string CGeoTransformBase::current_datum_name()
{
    coordinate_manager* manager = selected_manager();
    return manager ? manager->get_datum_name(manager->current_datum_index()) : std::string();
}

bool CGeoTransformBase::heights_apply(bool& identity) const
{
    // Tells the caller why the answer is false: identity true means there is nothing to convert,
    // identity false means the transformation is not valid.
    identity = is_identity();
    return !identity && is_valid();
}

double CGeoTransformBase::separation(const vertex3d& point, std::int32_t datum,
                                     coordinate_kind kind, bool sign)
{
    try
    {
        coordinate_manager* manager = selected_manager();
        // A negative index means the datum lookup failed. As with an exception below, the result
        // is 0, so a height corrected by it stays unchanged.
        if (!manager || datum < 0)
            return 0;
        return manager->vertical_separation(
            coordinate(std::string(), datum, kind, {point.x, point.y, point.z}), sign);
    }
    catch (const std::exception&)
    {
        return 0;
    }
}

std::int32_t CGeoTransformBase::target_datum_index()
{
    coordinate_manager* manager = selected_manager();
    // Looks up the forward target by name and falls back to the current datum if the manager does
    // not know it. A manager must be selected, since it is used without a test.
    const std::int32_t datum = manager->datum_index(forward_request().target.name);
    return datum >= 0 ? datum : manager->current_datum_index();
}

double CGeoTransformBase::vertical_offset_at(const vertex3d& point, coordinate_kind kind)
{
    bool identity = false;
    if (!heights_apply(identity))
        return 0;
    return separation(point, target_datum_index(), kind, true);
}

double CGeoTransformBase::vertical_offset_at_datum(const vertex3d& point, std::int32_t number,
                                                   coordinate_kind kind)
{
    bool identity = false;
    if (!heights_apply(identity))
        return 0;
    // Uses the manager's lookup directly, so the special meanings that resolve_datum gives to 0,
    // -1 and -2 are not applied by this class here.
    return separation(point, selected_manager()->resolve_datum_index(number), kind, true);
}

CGeoTransformBase::vertex3d CGeoTransformBase::to_vertical_height(const vertex3d& point,
                                                                  coordinate_kind kind)
{
    bool identity = false;
    if (!heights_apply(identity))
        return point;
    // Only z changes: a height of 50.0 with a separation of 45.0 becomes 5.0. The separation is
    // requested with sign false here, but with true in vertical_offset_at.
    return {point.x, point.y, point.z - separation(point, target_datum_index(), kind, false)};
}

CGeoTransformBase::vertex3d CGeoTransformBase::to_vertical_height_at_datum(const vertex3d& point,
                                                                           std::int32_t number,
                                                                           coordinate_kind kind)
{
    bool identity = false;
    if (!heights_apply(identity))
        return point;
    const std::int32_t datum = selected_manager()->resolve_datum_index(number);
    return {point.x, point.y, point.z - separation(point, datum, kind, false)};
}

CGeoTransformBase::vertex3d CGeoTransformBase::grid_difference(const vertex3d& a, const vertex3d& b,
                                                               coordinate_kind kind)
{
    const auto difference = [](const vertex3d& p, const vertex3d& q) {
        return vertex3d{p.x - q.x, p.y - q.y, p.z - q.z};
    };
    bool identity = false;
    // An identity transformation still gives the plain difference of the inputs, while an invalid
    // one gives a zero vector.
    if (!heights_apply(identity))
        return identity ? difference(a, b) : vertex3d{};
    // Points already in grid coordinates need no projection, so their difference is taken
    // directly.
    if (kind & GridBits)
        return difference(a, b);
    const coordinate& target = forward_request().target;
    // Without a grid kind on the target there is nothing to project to, and the result is zero.
    if (!(target.kind & GridBits))
        return vertex3d{};
    try
    {
        // Source and target datum are the same, so both points are taken to be on the target datum
        // already and only their kind changes. They are projected separately and subtracted
        // afterwards, because a difference of angles is not a grid distance.
        const vertex3d ga =
            transform_point_by_index(a, target.datum, kind, target.datum, target.kind);
        const vertex3d gb =
            transform_point_by_index(b, target.datum, kind, target.datum, target.kind);
        return difference(ga, gb);
    }
    catch (const std::exception&)
    {
        return vertex3d{};
    }
}
