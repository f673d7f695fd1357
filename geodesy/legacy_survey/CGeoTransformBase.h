#pragma once
// The transformation front end of the older datum layer: a geodesy
// library transform that holds one start of the library, is set up from a
// survey database or a WKT text, maps the database's datum numbers onto
// the datums of its current coordinate set-up and answers height
// questions for its target system. A concrete class supplies
// `on_initialised`.
//
// Heights on the vertical datum (kind bit 0x20) reach the system set-up
// only while vertical heights are enabled.

#include <cstdint>
#include <filesystem>
#include <string>

#include "geodesy/operations/coordinate_manager.h"
#include "geodesy/operations/coordinate_transform.h"

class CHdrList;
struct sDatumDef;

class CGeoTransformBase : public Kve::geo2::coordinate_transform
{
public:
    using coordinate_kind = Kve::geo2::coordinate_kind;
    using vertex3d = Kve::geo2::vertex3d;

    CGeoTransformBase() = default;
    /// The copy holds no start of the library.
    CGeoTransformBase(const CGeoTransformBase& other);
    CGeoTransformBase& operator=(const CGeoTransformBase& other);
    ~CGeoTransformBase() override;

    bool set_systems_by_index(std::int32_t source, coordinate_kind source_kind, std::int32_t target,
                              coordinate_kind target_kind) override;
    bool set_systems(const std::string& source, coordinate_kind source_kind,
                     const std::string& target, coordinate_kind target_kind) override;

    virtual void enable_vertical_heights() { m_vertical_heights = true; }
    virtual void disable_vertical_heights() { m_vertical_heights = false; }
    bool vertical_heights() const { return m_vertical_heights; }
    /// Called last by every successful `init`.
    virtual void on_initialised() = 0;
    /// A survey datum number as a datum index of the current set-up: 0 the
    /// survey datum, -1 and -2 WGS 84 (else an ITRF datum), other numbers
    /// through the set-up's selectors; unchanged without a set-up.
    virtual std::int32_t resolve_datum(std::int32_t number);
    virtual coordinate_kind height_kind(coordinate_kind kind) const;

    /// Takes a start of the library unless this object holds one.
    void start_library();
    /// Gives back the start this object holds.
    void stop_library();
    bool owns_library() const { return m_owner; }

    /// A new current set-up from the geodetic header records of a header
    /// list, from a survey database file, or from a WKT text. Errors go to
    /// the standard error stream; an unreadable WKT text leaves the set-up
    /// list as it was. Each takes a start of the library unless this object
    /// holds one.
    void init(CHdrList& list, bool vertical_heights);
    void init(const std::filesystem::path& database, bool vertical_heights);
    void init(const std::string& wkt_string, bool vertical_heights);

    /// The current set-up as WKT in the writer's default form; empty without one.
    std::string get_wkt();
    /// The datum at `resolve_datum(number)`, its ellipsoid and meridian; the
    /// library's WGS 84 defaults without a set-up or such a datum.
    const Kve::geo2::geodetic_datum& get_datum(std::int32_t number);
    const Kve::geo2::datum_ellipsoid& get_ellipsoid(std::int32_t number);
    const Kve::geo2::datum_meridian& get_prime_meridian(std::int32_t number);
    std::string current_datum_name();

    // Set-ups and lookups by a datum definition record. Errors go to the
    // standard error stream and give false, null or -1.
    bool init_coordinate_transform(const sDatumDef& def);
    bool init_coordinate_manager(const sDatumDef& def);
    bool init_vertical_datum(const sDatumDef& def);
    /// The same heights in both definitions (the second is the mean-sea-level one).
    bool check_vertical_datums(const sDatumDef& def, const sDatumDef& msl);
    Kve::geo2::geodetic_datum* get_horizontal_datum(const sDatumDef& def);
    Kve::geo2::vertical_datum* get_vertical_datum(const sDatumDef& def);
    /// The first set-up of the list that knows the datum; -1 when none does.
    std::int32_t get_horizontal_datum_index(const sDatumDef& def);
    std::int32_t get_vertical_datum_index(const sDatumDef& def);

    // Heights for the target system of the forward pair. Identity pairs keep
    // heights; without a usable pair the offsets are 0 and points unchanged.
    double vertical_offset_at(const vertex3d& point, coordinate_kind kind);
    double vertical_offset_at_datum(const vertex3d& point, std::int32_t number,
                                    coordinate_kind kind);
    vertex3d to_vertical_height(const vertex3d& point, coordinate_kind kind);
    vertex3d to_vertical_height_at_datum(const vertex3d& point, std::int32_t number,
                                         coordinate_kind kind);
    vertex3d grid_difference(const vertex3d& a, const vertex3d& b, coordinate_kind kind);

protected:
    /// Steps shared by every `init` after the set-up is built: appended and
    /// made current, the heights flag stored, `on_initialised` called.
    void begin_init();
    void finish_init(const Kve::geo2::coordinate_manager* manager, bool vertical_heights);

private:
    /// 0 when the forward pair is the identity or unusable (see `usable`).
    bool heights_apply(bool& identity) const;
    double separation(const vertex3d& point, std::int32_t datum, coordinate_kind kind, bool sign);
    std::int32_t target_datum_index();

    bool m_owner = false;
    bool m_vertical_heights = false;
};
