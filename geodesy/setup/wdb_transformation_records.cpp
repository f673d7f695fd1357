// The transformation records (206 with 188, 246 and 247) of a coordinate
// manager's datum transformations: HARN shifts marked in the datum
// records, null and added transformations dropped, the first remaining one
// written between datum numbers 1 and 2, unconnected datum records pruned.

#include "geodesy/definitions/norway_offshore_transformation.h"
#include "geodesy/definitions/null_transformation.h"
#include "geodesy/definitions/transformation_geographic.h"
#include "geodesy/definitions/transformation_grid.h"
#include "geodesy/definitions/transformation_matrix_epoch.h"
#include "geodesy/definitions/transformation_polynomial.h"
#include "geodesy/operations/coordinate_manager.h"
#include "geodesy/setup/legacy_transformation_codes.h"
#include "geodesy/setup/wdb_formatter.h"
#include "geodesy/setup/wdb_report.h"

#include <cmath>
#include <memory>

namespace Kve::geo2::db
{
namespace
{

const std::string prefix = "Kve::geo2::db::wdb_formatter::handle_transformations";
// Must equal the status the builder gives to the links it creates, or those would be written as
// real transformations.
constexpr std::int32_t added_status = 11;
// The legacy type of a HARN shift, the same 3 the builder sends to add_harn. It is also the mark
// at offset 46 of a datum record.
constexpr std::int32_t harn_type = 3;

// Fills 24 bytes from the offset. Rotations keep the default factor, since only lengths change
// with the survey unit.
void put_triple(std::uint8_t* r, std::size_t at, const vertex3d& v, double factor = 1.0)
{
    put_f64(r, at, v.x * factor);
    put_f64(r, at + 8, v.y * factor);
    put_f64(r, at + 16, v.z * factor);
}

/// Lengths of a transformation in the survey unit of factor `survey`: both
/// readers take a record's translations and rotation point in the survey
/// unit, whatever unit the transformation keeps them in.
double to_survey_unit(const transformation& t, double survey)
{
    const double linear = t.linear_unit().factor();
    // A translation of 10 kept in metres (factor 1.0) with a survey factor of 0.3048 is multiplied
    // by 1 / 0.3048 and stored as about 32.81. A factor of zero or less on either side leaves
    // lengths unchanged.
    return survey > 0.0 && linear > 0.0 && linear != survey ? linear / survey : 1.0;
}

/// The texts of one matrix filler (the plain and the epoch matrix word them differently).
struct matrix_texts
{
    // The first three texts get the offending number appended; the two unit texts are reported as
    // they are.
    std::string variant, convention, matrix_variant, angle_unit, scale_unit;
};

// Initialised by position, so the texts must keep the order of the fields.
const matrix_texts plain_texts{
    ": We encountered an unsupported transformation_matrix variant: ",
    ": transformation_matrix().rotation_conv() returned a unsupported value: ",
    ": transformation_matrix().matrix_variant() returned a unsupported value: ",
    ": transformation_matrix().angle_unit() returned a unsupported value.",
    ": transformation_matrix().scale_unit() returned a unsupported value."};
const matrix_texts epoch_texts{
    ": We encountered an unsupported transformation_matrix_epoch variant:",
    ": transform_matrix_epoch().rotation_conv() returned a unsupported value: ",
    ": transformation_matrix_epoch().matrix_variant() returned a unsupported value: ",
    ": transform_matrix_epoch().angle_unit() returned a unsupported value.",
    ": transform_matrix_epoch().scale_unit() returned a unsupported value."};

/// Legacy codes, convention, variant and rotation unit of a matrix into record 206.
bool fill_matrix_head(const transformation_matrix& m, std::int32_t type, std::int32_t model,
                      const matrix_texts& texts, std::uint8_t* r)
{
    // Either code being -1 means the matrix has no legacy form, so nothing is written to the
    // record.
    if (type == -1 || model == -1)
    {
        report(prefix, texts.variant + std::to_string(m.method_variant()));
        return false;
    }
    put_i32(r, 20, type);
    put_i32(r, 16, model);
    // Only bit 0 is touched and other flags survive. Convention 1 is stored by leaving the bit
    // clear, which is how the reader takes it.
    if (m.rotation_conv() == 0)
        put_i32(r, 8, get_i32(r, 8) | 1);
    else if (m.rotation_conv() != 1)
    {
        report(prefix, texts.convention + std::to_string(m.rotation_conv()));
        return false;
    }
    // The reader knows the variants 0, 1 and 2 and turns others into 0, so another variant would
    // change silently on the way back.
    if (m.matrix_variant() < 0 || m.matrix_variant() > 2)
    {
        report(prefix, texts.matrix_variant + std::to_string(m.matrix_variant()));
        return false;
    }
    put_i32(r, 24, m.matrix_variant());
    // The record has room for a code and not for a factor, so a unit equivalent to neither
    // microradian nor arcsecond cannot be stored.
    if (m.angle_unit().is_equivalent(unit_of_measure::microradian()))
        put_i32(r, 12, 1);
    else if (m.angle_unit().is_equivalent(unit_of_measure::arcsecond()))
        put_i32(r, 12, 0);
    else
    {
        report(prefix, texts.angle_unit);
        return false;
    }
    return true;
}

// Writes head, translation, rotation and scale into record 206. The scale unit is checked last, so
// on false the record is partly filled and must not be appended.
bool handle_transform_matrix(const transformation_matrix& m, double survey, std::uint8_t* r206)
{
    if (!fill_matrix_head(m, legacy_code_of_matrix(m, true), legacy_code_of_matrix(m, false),
                          plain_texts, r206))
        return false;
    put_triple(r206, 32, m.translation(), to_survey_unit(m, survey));
    put_triple(r206, 56, m.rotation());
    put_f64(r206, 80, m.scale_difference());
    // The record holds no scale unit and the reader assumes parts per million, so any other unit
    // is refused.
    if (!m.scale_unit().is_equivalent(unit_of_measure::part_per_million()))
    {
        report(prefix, plain_texts.scale_unit);
        return false;
    }
    return true;
}

// Spreads one epoch matrix over three records: the values at the reference epoch into 206, the
// rates into 246 and the epochs into 247.
bool handle_transform_matrix_epoch(const transformation_matrix_epoch& m, double survey,
                                   transformation_record_set& set)
{
    if (!fill_matrix_head(m, legacy_code_of_matrix_epoch(m, true),
                          legacy_code_of_matrix_epoch(m, false), epoch_texts, set.r206.data()))
        return false;
    std::uint8_t* r247 = set.r247.data();
    switch (m.epoch_type)
    {
    case 1:
    case 2:
        put_i32(r247, 8, m.epoch_type);
        put_f64(r247, 16, m.reference_epoch);
        // The reader picks the second epoch by the same rule, 24 for type 1 and 32 for type 2.
        put_f64(r247, m.epoch_type == 1 ? 24 : 32, m.target_epoch);
        break;
    // Type 3 stores no second epoch, because the reader takes the reference epoch for it.
    case 3:
        put_i32(r247, 8, 3);
        put_f64(r247, 16, m.reference_epoch);
        break;
    default:
        report(prefix, ": transformation_matrix_epoch() seems to be of an unknown epoch type: " +
                           std::to_string(m.epoch_type));
        return false;
    }
    // One factor serves translation and translation rates alike, so that both stay in the same
    // unit.
    const double length = to_survey_unit(m, survey);
    put_triple(set.r206.data(), 32, m.reference_translation(), length);
    put_triple(set.r206.data(), 56, m.reference_rotation());
    put_f64(set.r206.data(), 80, m.reference_scale());
    put_triple(set.r246.data(), 32, m.rates().translation, length);
    put_triple(set.r246.data(), 56, m.rates().rotation);
    put_f64(set.r246.data(), 80, m.rates().scale);
    if (!m.scale_unit().is_equivalent(unit_of_measure::part_per_million()) &&
        !m.scale_unit().is_equivalent(unit_of_measure::part_per_billion()))
    {
        report(prefix, epoch_texts.scale_unit);
        return false;
    }
    return true;
}

// A point at exactly zero leaves flag and point untouched. The reader treats a record without flag
// 1 as having no rotation point and uses zero itself, so the result is the same.
bool update_shift_record(const transformation_matrix& m, double survey, std::uint8_t* r188)
{
    const vertex3d& origin = m.origin();
    if (origin.x != 0.0 || origin.y != 0.0 || origin.z != 0.0)
    {
        put_i32(r188, 8, 1);
        put_triple(r188, 16, origin, to_survey_unit(m, survey));
    }
    return true;
}

// Stores the matrix that precedes the polynomial, then the polynomial's own codes. The
// coefficients are not written.
bool handle_transform_poly(const transformation_polynomial& p, double survey,
                           transformation_record_set& set)
{
    if (const auto* matrix = dynamic_cast<const transformation_matrix*>(p.pre_transformation()))
    {
        // The reader rebuilds the polynomial from the stored matrix. Doing the same here and
        // comparing the result shows whether the records can reproduce this polynomial; one that
        // differs in coefficients or area is refused.
        std::unique_ptr<transformation_polynomial> made(make_osi_osni_polynomial(matrix));
        if (!made || !same_polynomial(*made, p))
        {
            report(prefix, ": We encountered an unsupported transformation_polynomial()");
            return false;
        }
        if (!handle_transform_matrix(*matrix, survey, set.r206.data()))
        {
            report(prefix, ": We encountered an error while executing handle_transform_matrix()");
            return false;
        }
        update_shift_record(*matrix, survey, set.r188.data());
    }
    const std::int32_t type = legacy_code_of_polynomial(p, true);
    if (type == -1)
    {
        report(prefix, ": We encountered an unsupported transformation_polynomial variant: " +
                           std::to_string(p.method_variant()));
        return false;
    }
    // Replaces the type and model that handle_transform_matrix has just stored for the matrix, so
    // these lines have to come after it.
    put_i32(set.r206.data(), 20, type);
    put_i32(set.r206.data(), 16, legacy_code_of_polynomial(p, false));
    return true;
}

// Gives name and code in the form EPSG:9104, for report lines only.
std::string authority_text(const Kve::geo2::authority& a)
{
    return a.name() + ":" + std::to_string(a.code());
}

// The record names a grid through its shift model id, which comes from the authority and not from
// the grid itself.
bool handle_transform_grid(const transformation_grid& g, const Kve::geo2::authority& a,
                           std::uint8_t* r206)
{
    const std::int32_t type = legacy_code_of_grid(g, true);
    const std::string described = legacy_transformation_name(type) + ":" + authority_text(a);
    if (type == -1)
        report(prefix, ": We encountered an unknown shift model (type: " + std::to_string(type) +
                           "): " + described);
    std::int32_t id = -1;
    if (!get_shift_model_info(a, id))
    {
        report(prefix, ": We encountered an unsupported shift model (type: " +
                           std::to_string(type) + "): " + described);
        return false;
    }
    // An authority can be recognised and still yield no usable id: KVE with code -1 returns true
    // and leaves the id at -1.
    if (id == -1)
    {
        report(prefix, ": We encountered an unknown shift model (type: " + std::to_string(type) +
                           " id: " + std::to_string(id) + "): " + described);
        return false;
    }
    put_i32(r206, 20, type);
    put_i32(r206, 16, id);
    return true;
}

// Completes a filled set and appends its four records. Record 206 must be final before the call,
// since the others copy from it.
void add_shift_records(transformation_record_set& set, geodetic_record_map& records)
{
    // The reader finds the companion records by the pair of datum numbers, so all three need the
    // pair of record 206.
    for (record_buffer* r : {&set.r188, &set.r246, &set.r247})
    {
        put_i32(r->data(), 0, get_i32(set.r206.data(), 0));
        put_i32(r->data(), 4, get_i32(set.r206.data(), 4));
    }
    // Twenty bytes, 8 to 27: flags, rotation unit, model, type and variant. The rates thus carry
    // the same head as their transformation.
    std::copy(set.r206.begin() + 8, set.r206.begin() + 28, set.r246.begin() + 8);
    append_record(records, record_ids::transformation, set.r206);
    append_record(records, record_ids::rotation_point, set.r188);
    append_record(records, record_ids::transformation_rates, set.r246);
    append_record(records, record_ids::transformation_epochs, set.r247);
}

std::vector<record_buffer>* datum_records(geodetic_record_map& records)
{
    // Uses find and not the index operator, which would create an empty list of datum records.
    const auto found = records.find(record_ids::datum);
    return found == records.end() ? nullptr : &found->second;
}

record_buffer* datum_record_at(geodetic_record_map& records, std::int32_t position)
{
    std::vector<record_buffer>* list = datum_records(records);
    // Positions start at 0. A missing list or a position outside it gives null, and a returned
    // pointer holds only as long as the list is not changed.
    if (!list || position < 0 || static_cast<std::size_t>(position) >= list->size())
        return nullptr;
    return &(*list)[static_cast<std::size_t>(position)];
}

/// Moves the datum at `position` to number 2 and the one at position 1 to position + 1.
void renumber(geodetic_record_map& records, std::int32_t position)
{
    // Only the numbers at offset 0 change; the records keep their places. For position 3, the
    // record at index 3 gets number 2 and the one at index 1 gets number 4.
    if (record_buffer* r = datum_record_at(records, position))
    {
        put_i32(r->data(), 0, 2);
        if (record_buffer* second = datum_record_at(records, 1))
            put_i32(second->data(), 0, position + 1);
    }
}

/// Fills the record set by the transformation's class; false after reporting.
bool fill_records(const transformation* t, const Kve::geo2::authority& a, double survey,
                  transformation_record_set& set)
{
    // Adds a second, general line after the specific one and returns false, so it can end an "or"
    // chain.
    const auto failed = [](const char* what)
    {
        report(prefix, std::string(": We encountered an error while executing ") + what + "()");
        return false;
    };
    // The casts are tried in turn and the first class that fits fills the records. A null
    // transformation needs no branch, because handle_transformations drops it beforehand.
    if (const auto* g = dynamic_cast<const transformation_grid*>(t))
        return handle_transform_grid(*g, a, set.r206.data()) || failed("handle_transform_grid");
    if (const auto* g = dynamic_cast<const transformation_geographic*>(t))
    {
        // The type code is checked before anything is written; -1 means the variant has no legacy
        // form.
        const std::int32_t type = legacy_code_of_geographic(*g, true);
        if (type == -1)
        {
            report("Kve::geo2::db::wdb_formatter::handle_transform_geo",
                   ": We encountered an unsupported transformation_geographic variant: " +
                       std::to_string(g->method_variant()));
            return failed("handle_transform_geo");
        }
        // Translations in metres, written in the survey unit like every
        // record kind's: both readers take them so.
        put_triple(set.r206.data(), 32, g->offsets(), survey > 0.0 ? 1.0 / survey : 1.0);
        put_i32(set.r206.data(), 20, type);
        put_i32(set.r206.data(), 16, legacy_code_of_geographic(*g, false));
        return true;
    }
    if (const auto* n = dynamic_cast<const norway_offshore_transformation*>(t))
    {
        const std::int32_t type = legacy_code_of_norway_offshore(*n, true);
        if (type == -1)
        {
            report("Kve::geo2::db::wdb_formatter::handle_transform_norway",
                   ": We encountered an unsupported norway_offshore_transformation variant: " +
                       std::to_string(n->method_variant()));
            return failed("handle_transform_norway");
        }
        put_i32(set.r206.data(), 20, type);
        put_i32(set.r206.data(), 16, legacy_code_of_norway_offshore(*n, false));
        return true;
    }
    if (const auto* p = dynamic_cast<const transformation_polynomial*>(t))
        return handle_transform_poly(*p, survey, set) || failed("handle_transform_poly");
    // The epoch matrix derives from the plain matrix, so it has to be tested first. The other way
    // round it would be written without its epochs and rates.
    if (const auto* e = dynamic_cast<const transformation_matrix_epoch*>(t))
    {
        // Only method variant 3 passes its origin on to record 188.
        if (e->method_variant() == 3 && !update_shift_record(*e, survey, set.r188.data()))
            return failed("update_shift_record");
        return handle_transform_matrix_epoch(*e, survey, set) ||
               failed("handle_transform_matrix_epoch");
    }
    if (const auto* m = dynamic_cast<const transformation_matrix*>(t))
    {
        if (m->method_variant() == 3 && !update_shift_record(*m, survey, set.r188.data()))
            return failed("update_shift_record");
        return handle_transform_matrix(*m, survey, set.r206.data()) ||
               failed("handle_transform_matrix");
    }
    return false;
}

} // namespace

// Maps an authority to a shift model id. The id is reset to -1 first, so a false return leaves a
// defined value behind.
bool get_shift_model_info(const Kve::geo2::authority& value, std::int32_t& model_id)
{
    model_id = -1;
    if (value.name_ref() == "KVE")
    {
        // For KVE the code is the model id itself, so KVE:101 gives 101.
        model_id = value.code();
        return true;
    }
    if (value.name_ref() == "EPSG")
    {
        // EPSG codes go through the model registry; a code it does not know ends in false like a
        // foreign authority.
        if (const auto model = model_registries()->shift_model_for_epsg(value.code()))
        {
            model_id = model_key_code(model->key);
            return true;
        }
    }
    return false;
}

// Compares all numbers exactly except the valid area, whose limits may differ by less than the
// tolerance.
bool same_polynomial(const transformation_polynomial& a, const transformation_polynomial& b)
{
    constexpr double area_tolerance = 1.5696105811844187e-05;
    const auto near = [](double x, double y, double tolerance)
    { return std::fabs(x - y) < tolerance; };
    const auto same_point = [](const vertex3d& x, const vertex3d& y)
    { return x.x == y.x && x.y == y.y && x.z == y.z; };
    // Exact comparison is strict on purpose of the check: a and b must agree in origin, factors
    // and degree before areas and coefficients are looked at.
    if (a.method_variant() != b.method_variant() || !same_point(a.origin(), b.origin()) ||
        a.src_factor() != b.src_factor() || a.tgt_factor() != b.tgt_factor() ||
        a.degree() != b.degree())
        return false;
    const auto& p = a.valid_area();
    const auto& q = b.valid_area();
    if (!near(p.west(), q.west(), area_tolerance) || !near(p.east(), q.east(), area_tolerance) ||
        !near(p.south(), q.south(), area_tolerance) || !near(p.north(), q.north(), area_tolerance))
        return false;
    if (a.coefficients_a() != b.coefficients_a() || a.coefficients_b() != b.coefficients_b())
        return false;
    const auto* ma = dynamic_cast<const transformation_matrix*>(a.pre_transformation());
    const auto* mb = dynamic_cast<const transformation_matrix*>(b.pre_transformation());
    // Without a matrix on both sides the polynomials are equal only if both lack one. A preceding
    // transformation of another class counts as lacking one.
    if (!ma || !mb)
        return !ma && !mb;
    return same_point(ma->translation(), mb->translation()) &&
           same_point(ma->rotation(), mb->rotation()) && same_point(ma->origin(), mb->origin()) &&
           ma->scale_difference() == mb->scale_difference();
}

// Walks the definitions, writes at most one from the loop and then tidies the datum records. These
// must already be in the map, at the positions of the manager's datum indexes. Returns false
// without datums or when a transformation cannot be stored.
bool wdb_formatter::handle_transformations(coordinate_manager& manager,
                                           geodetic_record_map& records)
{
    const std::int32_t n = manager.datum_count();
    const std::int32_t m = manager.definition_count();
    if (n == 0)
    {
        report(prefix, ": coordinate_manager::datum_count() returned zero geodetic datums");
        return false;
    }
    // A chain or tree of n datums has n - 1 transformations, 3 for 4 datums. Another count is
    // reported, but the work goes on.
    if (n != m + 1)
        report(prefix, ": Unexpected number of transformations found (transformation_count: " +
                           std::to_string(m) + ") (datum_count: " + std::to_string(n) + ")");
    std::int32_t written = 0;
    for (std::int32_t j = 0; j < m; ++j)
    {
        transformation_definition* definition = manager.get_transformation_definition(j);
        const transformation* t = definition ? definition->get_transformation() : nullptr;
        if (!t)
            continue;
        // Manager indexes start at 0; the record numbers made from them further down are one
        // higher.
        std::int32_t s = definition->source_end().index(),
                     target = definition->target_end().index();
        const Kve::geo2::authority a = definition->authority();
        const std::string link = definition->source_end().name() + ":" + std::to_string(s) +
                                 " => " + definition->target_end().name() + ":" +
                                 std::to_string(target);
        // A HARN shift gets no transformation record of its own. Its model id and type go into the
        // datum record with the lower index of the two ends.
        if (legacy_code_of_transformation(t, true) == harn_type)
        {
            std::int32_t id = -1;
            if (!get_shift_model_info(a, id))
                report(prefix, ": get_shift_model_info() failed to find HARN shift for " +
                                   authority_text(a));
            else if (id > INT16_MAX || id < INT16_MIN)
                // Stored in 16 bits the id would name another model.
                report(prefix, ": get_shift_model_info() failed to find HARN shift for " +
                                   authority_text(a));
            else if (record_buffer* r = datum_record_at(records, std::min(s, target)))
            {
                // The pair at 44 and 46 is the mark that the final step looks for when no
                // transformation was written.
                put_i16(r->data(), 44, static_cast<std::int16_t>(id));
                put_i16(r->data(), 46, harn_type);
            }
            else
                report(prefix, ": no geodetic datum record for the HARN shift " + link);
            continue;
        }
        if (dynamic_cast<const null_transformation*>(t))
        {
            // A null transformation makes its two datums equivalent, so the one with the higher
            // number goes. Indexes 0 and 2 remove datum number 3.
            remove_datum_record(records, std::max(s, target) + 1, "null transform");
            notice(prefix, ": dropping transformation: " + link + " (null transform)");
            continue;
        }
        if (t->status() == added_status)
        {
            notice(prefix, ": dropping transformation: " + link + " (status added)");
            continue;
        }
        // The loop ends at the next definition that would need a record. HARN shifts and dropped
        // definitions met before it are still handled.
        if (written == 1)
            break;
        // With source 0 and target 3, renumber gives the datum at index 3 the number 2, and target
        // becomes 1, so the record runs from 1 to 2.
        if (target > 1)
        {
            if (s != 0)
                target = 0;
            else
                renumber(records, target);
            target = 1;
        }
        // The mirrored case: with source 3 and target 0 the datum at index 3 gets number 2 and the
        // record runs from 2 to 1.
        if (s > 1)
        {
            if (target != 0)
                s = 0;
            else
                renumber(records, s);
            s = 1;
        }
        ++written;
        transformation_record_set set;
        put_i32(set.r206.data(), 0, s + 1);
        put_i32(set.r206.data(), 4, target + 1);
        // A failure stops everything. HARN marks, removed datums and new numbers made so far stay
        // in the caller's map.
        if (!fill_records(t, a, survey_unit_factor(), set))
            return false;
        add_shift_records(set, records);
    }
    // Fetched only now, because the loop may have removed datum records.
    std::vector<record_buffer>* datums = datum_records(records);
    const std::size_t d = datums ? datums->size() : 0;
    // The index operator creates an empty list when there is none; the last step removes it again.
    const auto& transformations = records[record_ids::transformation];
    const std::size_t w = transformations.size();
    if (d >= 2 && w == 0)
    {
        const std::int32_t n0 = get_i32((*datums)[0].data(), 0),
                           n1 = get_i32((*datums)[1].data(), 0);
        // A HARN mark on one of the first two datums is a connection in itself, so both datums are
        // kept.
        if (get_i16((*datums)[0].data(), 46) == harn_type ||
            get_i16((*datums)[1].data(), 46) == harn_type)
        {
            // This record set has the two datum numbers but no transformation values, which
            // connects the datums for a HARN shift alone.
            transformation_record_set set;
            put_i32(set.r206.data(), 0, n0);
            put_i32(set.r206.data(), 4, n1);
            add_shift_records(set, records);
        }
        else
            remove_datum_record(records, std::max(n0, n1), "no transform");
    }
    else if (d >= 3 && w == 1)
    {
        // One transformation joins two datums, so with three or more at least one is unconnected.
        // Pruning runs only when both ends carry the numbers 1 or 2.
        const std::int32_t a = get_i32(transformations[0].data(), 0),
                           b = get_i32(transformations[0].data(), 4);
        if (a <= 2 && b <= 2)
            remove_datum_record(records, a, b, "missing transform");
    }
    // Keeps the map free of a record kind without records, which the lookup above may have
    // created.
    if (records[record_ids::transformation].empty())
        records.erase(record_ids::transformation);
    return true;
}

} // namespace Kve::geo2::db
