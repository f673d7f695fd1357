// Choosing the published transformation between two CRSs: the most
// accurate one of an accepted method whose area of use covers enough of the
// requested area, and the vertical offsets between heights.

#include "geodesy/setup/epsg_dataset.h"
#include "geodesy/setup/connection_statements.h"

#include <sqlite3.h>

#include <cmath>

namespace Kve::geo2
{

namespace
{

// Ranks the rows of the coordinate operation table and hands back the code of the winner, with 0
// meaning that none qualified. One query reads the candidates for a CRS pair, and rows are dropped
// by method, deprecation and area overlap before the rest compete on accuracy. The outer searches
// repeat that query with looser overlap limits and then with the CRSs swapped. Areas come from a
// shared table, where a user-defined area sits under its own code and is used like a published
// one. The vertical offset search stands apart and reports a reversed match through a negative
// code.
constexpr double unknown_accuracy = 999.0;
constexpr epsg_code vertical_offset_method = 9616;

double accuracy_of(sqlite3_stmt* s, int column)
{
    // SQLite gives 0.0 for a NULL column, so a missing accuracy would otherwise rank as perfect;
    // as 999 it loses to a published one such as 5.0.
    const double accuracy = sqlite3_column_double(s, column);
    return accuracy == 0.0 ? unknown_accuracy : accuracy;
}

struct box
{
    double west, south, east, north;
    // Square degrees, not ground area; it serves for ratios and for spotting an empty box.
    double size() const { return (east - west) * (north - south); }
    bool overlaps(const box& o) const
    {
        // The comparisons are strict, so boxes that merely share an edge do not overlap.
        return west < o.east && o.west < east && south < o.north && o.south < north;
    }
    void shift_beyond_antimeridian()
    {
        // A box across the antimeridian is held with east above 180. Moving 170..190 to -190..-170
        // lets it meet a box held as -180..-170.
        if (east > 180.0)
        {
            west -= 360.0;
            east -= 360.0;
        }
    }
};

} // namespace

const code_set& epsg_dataset::method_set(int selector)
{
    // Selectors other than 1 and 2 fall through to the parametric methods, so an unknown value is
    // not an error.
    if (selector == 2)
        return helmert_methods;
    if (selector == 1)
        return supported_transformation_methods();
    return parametric_methods();
}

bool epsg_dataset::is_not_grid_file_method(epsg_code method_code)
{
    return grid_file_methods.count(method_code) == 0;
}

// The result is the share of the first area that the second covers, so the order of arguments
// matters. With 0..10 by 0..10 first and 5..20 by 0..10 second, the common part is 50 and the
// result 50/100 = 0.5; swapped, it is 50/150.
double epsg_dataset::area_overlap(epsg_code first, epsg_code second)
{
    // Code 0 stands for no restriction and counts as full cover, whereas a nonzero code without an
    // area gives 0.0.
    if (first == 0 || second == 0)
        return 1.0;
    load_areas();
    area_of_use<double> a;
    area_of_use<double> b;
    if (!get_area(first, a) || !get_area(second, b))
        return 0.0;
    box one{a.west(), a.south(), a.east(), a.north()};
    box two{b.west(), b.south(), b.east(), b.north()};
    if (!one.overlaps(two))
    {
        // The shift is tried after a plain comparison fails, since moving one box of a pair that
        // already overlaps could part them.
        one.shift_beyond_antimeridian();
        two.shift_beyond_antimeridian();
        if (!one.overlaps(two))
            return 0.0;
    }
    const box common{std::max(one.west, two.west), std::max(one.south, two.south),
                     std::min(one.east, two.east), std::min(one.north, two.north)};
    // An area without width or height would make the division below meaningless.
    if (one.size() == 0.0 || two.size() == 0.0)
        return 0.0;
    return common.size() / one.size();
}

bool epsg_dataset::area_centre(epsg_code code, double& longitude, double& latitude)
{
    load_areas();
    area_of_use<double> area;
    if (!get_area(code, area))
        return false;
    // The mean of an area across the antimeridian can pass 180, so it is wrapped back: 170..200
    // gives 185, which becomes -175.
    longitude = (area.west() + area.east()) / 2.0;
    if (longitude > 180.0)
        longitude -= 360.0;
    else if (longitude < -180.0)
        longitude += 360.0;
    latitude = (area.south() + area.north()) / 2.0;
    return true;
}

void epsg_dataset::set_user_area(double west, double east, double south, double north)
{
    // West greater than east means the area crosses the antimeridian; 170 and -170 are stored as
    // 170..190, the form area_overlap expects.
    if (west > east)
        east += 360.0;
    area_of_use<double> area("USER-DEFINED", west, east, south, north);
    area.set_authority(authority("EPSG", static_cast<std::int32_t>(user_area_code)));
    std::lock_guard lock(m_mutex);
    // There is one slot for the user area, so a second call replaces the first.
    m_areas.insert_or_assign(user_area_code, std::move(area));
}

epsg_code epsg_dataset::find_transformation_with_overlap(epsg_code source, epsg_code target,
                                                         epsg_code area, int selector,
                                                         std::string& version,
                                                         double threshold)
{
    if (source == 0 && target == 0)
        return 0;
    std::string text =
        "SELECT coord_op_code,coord_tfm_version,coord_op_accuracy,area_of_use_code,"
        "coord_op_method_code,deprecated FROM epsg_coordoperation WHERE "
        "coord_op_type='transformation'";
    // A source listed in m_rotation_targets also matches rows published for its twin, so both
    // codes go into the query.
    const auto twin = m_rotation_targets.find(source);
    if (source != 0 && twin != m_rotation_targets.end())
        text += " AND (source_crs_code=?1 OR source_crs_code=?2) AND target_crs_code=?3";
    else if (source != 0)
        text += " AND source_crs_code=?1" + std::string(target != 0 ? " AND target_crs_code=?3"
                                                                     : "");
    else
        text += " AND target_crs_code=?3";
    const cached_statement statement = prepare_kept(m_db, text);
    sqlite3_stmt* raw = statement.get();
    if (!statement)
    {
        report_error(statement.result(), nullptr, "");
        return 0;
    }
    // The placeholders are numbered, so the three binds can stay the same for each form of the
    // text; SQLite refuses a bind to a number the text lacks, and that result is ignored here.
    sqlite3_bind_int64(raw, 1, source);
    sqlite3_bind_int64(raw, 2, twin != m_rotation_targets.end() ? twin->second : 0);
    sqlite3_bind_int64(raw, 3, target);
    const code_set& methods = method_set(selector);
    epsg_code best = 0;
    double best_rank = 1000000.0;
    std::string best_version;
    while (sqlite3_step(raw) == SQLITE_ROW)
    {
        const epsg_code code = sqlite3_column_int(raw, 0);
        const epsg_code row_area = sqlite3_column_int(raw, 3);
        // A deprecated transformation is never the answer: its successor is in the table.
        if (code == 0 || methods.count(sqlite3_column_int(raw, 4)) == 0 ||
            sqlite3_column_int(raw, 5) != 0 || !(area_overlap(area, row_area) > threshold))
            continue;
        // A row made for exactly the requested area gets 999 taken off. With accuracy 5 it ranks
        // -994, ahead of a 0.1 row elsewhere, and even with unknown accuracy it ranks 0.
        const double rank = accuracy_of(raw, 2) -
                            (row_area == area && area != 0 ? unknown_accuracy : 0.0);
        // On equal ranks the row read first stays, and the query sets no order.
        if (rank < best_rank)
        {
            best_rank = rank;
            best = code;
            const unsigned char* v = sqlite3_column_text(raw, 1);
            // SQLite's text pointer is valid just until the next step, so the version is copied at
            // once; NULL becomes an empty string.
            best_version = v ? reinterpret_cast<const char*>(v) : "";
        }
    }
    // The caller's version is left untouched when nothing was found.
    if (best != 0)
        version = best_version;
    return best;
}

epsg_code epsg_dataset::find_transformation(epsg_code source, epsg_code target, epsg_code area,
                                            int selector, std::string& version)
{
    // The limits loosen from pass to pass, so good cover outweighs accuracy: an overlap of 0.5
    // fails at 0.75 and passes at 0.25. The final -1.0 admits rows with an overlap of 0.0.
    for (const double threshold : {1.0, 0.75, 0.25, -1.0})
        if (const epsg_code code = find_transformation_with_overlap(source, target, area,
                                                                    selector, version, threshold))
            return code;
    return 0;
}

epsg_code epsg_dataset::find_transformation_either_way(epsg_code source, epsg_code target,
                                                       epsg_code area, int selector,
                                                       std::string& version)
{
    // The stated direction runs through all its limits first, so a forward row with poor cover
    // still wins over a well-covering reverse one. The code does not show which direction matched.
    if (const epsg_code code = find_transformation(source, target, area, selector, version))
        return code;
    return find_transformation(target, source, area, selector, version);
}

// Code and offset are to be read only when the result is true, as code may already be set when no
// parameter value is found.
bool epsg_dataset::find_vertical_offset(epsg_code source, epsg_code target, epsg_code& code,
                                        double& offset)
{
    if (!m_db)
        return false;
    code = 0;
    double best = 1000000.0;
    const std::string pass =
        "SELECT coord_op_code,coord_op_accuracy FROM epsg_coordoperation WHERE "
        "source_crs_code=?1 AND target_crs_code=?2 AND coord_op_method_code=" +
        std::to_string(vertical_offset_method) + ";";
    // Both directions compete on accuracy in one running best. Forward goes first and the test is
    // strict, so a tie keeps the forward row.
    for (const bool reverse : {false, true})
    {
        const cached_statement statement = prepare_kept(m_db, pass);
        sqlite3_stmt* raw = statement.get();
        if (!statement)
        {
            report_error(statement.result(), nullptr, "");
            continue;
        }
        sqlite3_bind_int64(raw, 1, reverse ? target : source);
        sqlite3_bind_int64(raw, 2, reverse ? source : target);
        while (sqlite3_step(raw) == SQLITE_ROW)
            if (const double accuracy = accuracy_of(raw, 1); accuracy < best)
            {
                best = accuracy;
                const epsg_code row_code = sqlite3_column_int(raw, 0);
                // The minus sign records that the row was published from target to source.
                code = reverse ? -row_code : row_code;
            }
    }
    if (code == 0)
        return false;
    bool found = false;
    run_with_code("SELECT parameter_value,uom_code FROM epsg_coordoperationparamvalue WHERE "
                  "coord_op_code=?1;",
                  std::llabs(code), [&](sqlite3_stmt* s) {
                      double value = sqlite3_column_double(s, 0);
                      const epsg_code unit_code = sqlite3_column_int(s, 1);
                      unit_of_measure unit;
                      // Values not already in unit 9001 are scaled by their unit's factor; if the
                      // unit is not found the number stays as stored.
                      if (unit_code != 9001 && find_unit(unit_code, unit))
                          value *= unit.factor();
                      // A reversed row changes sign: a stored 0.5 comes out as -0.5.
                      offset = code < 0 ? -value : value;
                      found = true;
                  });
    return found;
}

} // namespace Kve::geo2
