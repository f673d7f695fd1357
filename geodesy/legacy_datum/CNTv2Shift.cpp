/*
 * Shifts positions between two datums with the offsets of a grid file. CNTv2Grid owns the opened
 * file and applies it forward or backward, while CNTv2Shift decides which of its two ellipsoids
 * counts as the file's source. LoadNTv2Grid or SetGrid must supply the grid before Prepare, and
 * Prepare must run before points are shifted, because it sets the two ends that ShiftGeographic
 * compares with. The geocentric forms pass through geographic coordinates and end in the same
 * method.
 */
#include "geodesy/legacy_datum/CNTv2Shift.h"

#include "core/Klog.h"
#include "core/StringUtilities.h"
#include "geodesy/legacy_datum/CShiftList.h"
#include "geodesy/legacy_projections/GeoPoints.h"
#include "geodesy/legacy_projections/ModelFileSearch.h"
#include "geodesy/legacy_projections/sEllipsoid.h"
#include "geodesy/setup/installed_grid.h"
#include "geodesy/setup/process_registries.h"
#include "geodesy/shifts/grid_shift_operation.h"
#include "geodesy/shifts/ntv2_loader.h"
#include "geodesy/shifts/shift.h"

using Kve::geo2::grid_position_operation;

namespace
{
constexpr double axis_tolerance = 0.001;

// The file gives its ellipsoids in metres; a survey not kept in metres
// holds its axes in the survey unit.
Kve::geo2::datum_ellipsoid AxesInMetres(const sEllipsoid& e)
{
    // A unit factor of zero or less counts as metres. Axes of 6378.137 with a factor of 1000
    // become 6378137 m.
    const double m = e.metresPerUnit > 0 ? e.metresPerUnit : 1.0;
    return Kve::geo2::datum_ellipsoid::construct_from_ellipsoid(
        e.name, Kve::geo2::ellipsoid::construct_from_axes(e.semiMajor * m, e.semiMinor * m));
}
} // namespace

namespace
{
std::string GridFileName(const std::string& name)
{
    std::string file = ExtractFileName(name, false);
    // The extension is added only when the name does not contain it yet, so a definition may give
    // the name with or without it.
    if (!Kve::string_contains(file, ".gsb", true))
        file += ".gsb";
    return file;
}
} // namespace

std::string NTv2GridPath(const std::string& name) { return SearchShiftFile(GridFileName(name), "Shift"); }

CNTv2Grid::CNTv2Grid(const std::string& fileName) : m_fileName(GridFileName(fileName))
{
    // Exceptions derived from std::exception end here: the object is still constructed, but its
    // kind stays -1, and both Apply methods then return false. Kind 12 is set only with an
    // operation in place, which is why those methods can use m_operation after testing the kind
    // alone.
    try {
        Kve::geo2::ntv2_loader().register_prototype();
        m_shiftModel = std::make_unique<Kve::geo2::shift_ntv2>(fileName);
        // A model names its grid as EPSG does; packages may install it under
        // PROJ's name. Which way it shifts the file's ellipsoids tell.
        bool inverse = false;
        m_operation = Kve::geo2::open_installed_grid(Kve::geo2::get_epsg_dataset(), *m_shiftModel, inverse,
                                                     NTv2GridPath);
        if (m_operation)
            m_kind = 12;
        else
            Release();
    } catch (const std::exception&) {
        Release();
    }
    if (m_kind < 0)
        Klog::WriteWithFlags(0, Klog::Warning, "%s",
                             ("NTv2 grid file " + fileName + ": not found under its name or one it is installed "
                              "as; the datum shift cannot run")
                                 .c_str());
}

CNTv2Grid::~CNTv2Grid() = default;

void CNTv2Grid::Release()
{
    m_kind = -1;
    m_shiftModel.reset();
    m_operation.reset();
}

bool CNTv2Grid::ApplyForward(double& latitude, double& longitude)
{
    if (m_kind < 0)
        return false;
    // The library's point has longitude as x and latitude as y, the reverse of the parameter order
    // here.
    const Kve::geo2::vertex3d p{longitude, latitude, 0.0};
    Kve::geo2::grid_position_shift* s = m_operation->shift_at(p);
    if (!s)
        return false;
    // A point beyond the file's grids has no shift: passed unmoved it would
    // be printed on the other datum hundreds of metres off.
    Kve::geo2::vertex3d q = p;
    if (!s->covers(q, m_operation->flags))
        return false;
    try {
        const Kve::geo2::vertex3d r = s->apply(q);
        // The shift is measured from q and added to p, so any change covers made to q drops out.
        // With p.x = -0.1, q.x = 6.1832 and r.x = 6.1833, the result is -0.0999. Both outputs are
        // written only after apply has returned, so a throw leaves them unchanged.
        latitude = r.y + (p.y - q.y);
        longitude = r.x + (p.x - q.x);
    } catch (const std::exception&) {
        // A cell without data has no shift either.
        return false;
    }
    return true;
}

bool CNTv2Grid::ApplyInverse(double& latitude, double& longitude)
{
    double lat = latitude, lon = longitude;
    if (m_kind < 0)
        return false;
    if (!ApplyForward(lat, lon))
        return false;
    // The difference is the forward shift at this position. If forward takes 0.80000 to 0.80002,
    // the inverse gives 0.79998.
    latitude -= lat - latitude;
    longitude -= lon - longitude;
    return true;
}

bool CNTv2Grid::MatchesSource(const sEllipsoid& e) const
{
    return m_operation && m_operation->source_ellipsoid_equals(AxesInMetres(e), axis_tolerance);
}

bool CNTv2Grid::MatchesTarget(const sEllipsoid& e) const
{
    return m_operation && m_operation->target_ellipsoid_equals(AxesInMetres(e), axis_tolerance);
}

CNTv2Shift::CNTv2Shift() { m_domain = 1; }

CNTv2Shift::~CNTv2Shift()
{
    if (m_grid)
        m_grid->Release();
}

void CNTv2Shift::SetGrid(std::unique_ptr<CNTv2Grid> grid) { m_grid = std::move(grid); }

int CNTv2Shift::Prepare()
{
    // A grid that did not open would pass every point unmoved.
    if (!m_grid || m_grid->Kind() < 0)
        return 0;
    // The order of the tests matters: a source ellipsoid that fits the file's source wins even
    // when other matches exist. The ends are swapped only if the file fits the other way round,
    // and if nothing fits, the shift's own source is taken as the file's source.
    if (m_source && m_grid->MatchesSource(*m_source)) {
        m_from = m_source, m_to = m_target;
    } else if ((m_source && m_grid->MatchesTarget(*m_source)) || (m_target && m_grid->MatchesSource(*m_target))) {
        m_from = m_target, m_to = m_source;
    } else {
        m_from = m_source, m_to = m_target;
    }
    return m_grid && m_from && m_to ? 1 : 0;
}

void CNTv2Shift::ShiftGeographic(const sGeoPoint& in, sGeoPoint& out)
{
    if (!m_grid) {
        CDatumShift::ShiftGeographic(in, out);
        return;
    }
    out.ellipsoid = in.ellipsoid == m_source ? m_target : m_source;
    out.height = in.height;
    double lat = in.latitude, lon = in.longitude;
    bool shifted = true;
    if (in.ellipsoid && in.ellipsoid == m_from)
        shifted = m_grid->ApplyForward(lat, lon);
    else if (in.ellipsoid && in.ellipsoid == m_to)
        shifted = m_grid->ApplyInverse(lat, lon);
    // After a failed shift, lat and lon still hold the input and are written to out all the same.
    // The flag noted here is what tells the caller that the position is not on the other datum.
    NoteShifted(shifted);
    out.latitude = lat;
    out.longitude = NormalizeLongitude(lon);
}

void CNTv2Shift::ShiftGeocentricToGeographic(const sXyzPoint& in, sGeoPoint& out)
{
    if (!m_grid || !in.ellipsoid) {
        CDatumShift::ShiftGeocentricToGeographic(in, out);
        return;
    }
    sGeoPoint g(in.ellipsoid);
    in.ellipsoid->GeocentricToGeographic(in, g);
    ShiftGeographic(g, out);
}

void CNTv2Shift::ShiftGeographicToGeocentric(const sGeoPoint& in, sXyzPoint& out)
{
    if (!m_grid) {
        CDatumShift::ShiftGeographicToGeocentric(in, out);
        return;
    }
    sGeoPoint g(in.ellipsoid);
    ShiftGeographic(in, g);
    // ShiftGeographic has put the other datum's ellipsoid into g, and the geocentric coordinates
    // must be computed on that one, not on the input's.
    out.ellipsoid = g.ellipsoid;
    if (g.ellipsoid)
        g.ellipsoid->GeographicToGeocentric(g, out);
}

void CNTv2Shift::ShiftGeocentric(const sXyzPoint& in, sXyzPoint& out)
{
    if (!m_grid || !in.ellipsoid) {
        CDatumShift::ShiftGeocentric(in, out);
        return;
    }
    sGeoPoint g(in.ellipsoid);
    in.ellipsoid->GeocentricToGeographic(in, g);
    ShiftGeographicToGeocentric(g, out);
}

std::string CNTv2Shift::GridName() const { return m_grid ? m_grid->FileName() : std::string(); }

bool LoadNTv2Grid(int shiftId, CNTv2Shift* shift)
{
    CShiftList shifts;
    shifts.Load();
    // The entry belongs to the local list, so its name has to be used before this function
    // returns. A true result says that a grid object was set, not that its file opened; Prepare
    // reports that.
    const CShiftInfo* definition = shifts.Find(shiftId);
    if (!definition || definition->kind != 12 || !shift)
        return false;
    shift->SetGrid(std::make_unique<CNTv2Grid>(definition->name));
    return true;
}
