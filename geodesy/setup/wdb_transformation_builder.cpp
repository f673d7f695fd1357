// The datum transformations of a survey database: every record 206 with
// its rotation point (188), epochs (247) and rates (246) becomes a
// transformation definition between two datums already built.

#include "geodesy/definitions/norway_offshore_transformation.h"
#include "geodesy/definitions/null_transformation.h"
#include "geodesy/definitions/transformation_geographic.h"
#include "geodesy/definitions/transformation_grid.h"
#include "geodesy/definitions/transformation_matrix_epoch.h"
#include "geodesy/definitions/transformation_polynomial.h"
#include "geodesy/operations/coordinate_manager.h"
#include "geodesy/setup/db_init.h"
#include "geodesy/setup/legacy_transformation_codes.h"

#include <boost/algorithm/string/predicate.hpp>

#include <memory>
#include <optional>

namespace Kve::geo2::db
{
namespace
{

// Status 11 marks the datums and the link that add_harn creates itself. The writer drops
// transformations carrying the same value, so both constants have to stay equal.
constexpr std::int32_t added_status = 11;

// Records 206, 188, 246, 247 share the two datum numbers at 0 and 4.
constexpr std::size_t source_at = 0, target_at = 4, flags_at = 8, rotation_unit_at = 12,
                      model_at = 16, type_at = 20, variant_at = 24, values_at = 32;
// Record 188: the point at 16 to 39 counts only when the flag at 8 is 1.
constexpr std::size_t point_flag_at = 8, point_at = 16;
// Record 247: the kind at 8 decides where the second epoch lies, 24 for kind 1 and 32 for kind 2.
// Kind 3 has none of its own.
constexpr std::size_t epoch_kind_at = 8, reference_epoch_at = 16, second_epoch_1_at = 24,
                      second_epoch_2_at = 32;

// Three consecutive doubles. With values_at = 32 the translation fills 32 to 55, the rotation 56
// to 79, and the scale follows at 80.
vertex3d triple(const std::uint8_t* r, std::size_t at)
{
    return {get_f64(r, at), get_f64(r, at + 8), get_f64(r, at + 16)};
}

/// The first record of the id with the same two datum numbers.
const std::uint8_t* matching(const record_index& index, std::int32_t id,
                             const std::uint8_t* transformation)
{
    const auto found = index.find(id);
    if (found == index.end())
        return nullptr;
    // The order of the two numbers matters: a record for 2 to 1 does not match a transformation
    // from 1 to 2.
    for (const std::uint8_t* r : found->second)
        if (get_i32(r, source_at) == get_i32(transformation, source_at) &&
            get_i32(r, target_at) == get_i32(transformation, target_at))
            return r;
    return nullptr;
}

// Factors are radians per unit. The codes 0 and 1 are the ones fill_matrix_head writes at offset
// 12, so a change here needs the same change there.
unit_of_measure rotation_unit(std::int32_t code)
{
    switch (code)
    {
    case 0:
        return {"arcsecond", "\"", unit_type_angle, 4.84813681109536e-6, {"EPSG", 9104}};
    case 1:
        // C2 B5 is the micro sign in UTF-8. The hex escape ends before "rad" because r is no hex
        // digit.
        return {"microradian", "\xC2\xB5rad", unit_type_angle, 1e-6, {"EPSG", 9109}};
    default:
        return unit_of_measure(1.0, 0);
    }
}

// Case is ignored and the parts may stand anywhere, so both "NAD27" and "nad 1927" contain "NAD"
// and "27".
bool contains_both(const std::string& name, const char* a, const char* b)
{
    return boost::algorithm::icontains(name, a) && boost::algorithm::icontains(name, b);
}

/// The matrix M of a record 206 with its rotation point, epochs and rates.
std::unique_ptr<transformation_matrix> make_matrix(const record_index& index, const std::uint8_t* r,
                                                   std::int32_t type, const unit_of_measure& linear)
{
    // The kind starts as the legacy type and selects the constructor at the end: a rotation point
    // turns it into 10, epochs turn it into 20, and 30 survives epochs unchanged.
    std::int32_t kind = type;
    vertex3d origin{0.0, 0.0, 0.0};
    if (const std::uint8_t* point = matching(index, record_ids::rotation_point, r);
        point && get_i32(point, point_flag_at) == 1)
    {
        kind = 10;
        origin = triple(point, point_at);
    }
    std::int32_t epoch_kind = 0;
    double reference_epoch = 0.0, second_epoch = 0.0;
    helmert_rates rates;
    // Epochs are looked up only when the index has rate records at all. Without them the matrix
    // stays a plain one, whatever record 247 says.
    if (index.count(record_ids::transformation_rates))
    {
        const std::uint8_t* epochs = matching(index, record_ids::transformation_epochs, r);
        epoch_kind = epochs ? get_i32(epochs, epoch_kind_at) : 0;
        if (epoch_kind >= 1 && epoch_kind <= 3)
        {
            // Type 30 must be kept, because the epoch constructor receives kind == 30 as its last
            // argument.
            if (kind != 30)
                kind = 20;
            const double reference = get_f64(epochs, reference_epoch_at);
            // A reference epoch of 1900 or less counts as not set: both epochs and the rates then
            // stay at their defaults, while the epoch kind is kept.
            if (reference > 1900.0)
            {
                reference_epoch = reference;
                const double second =
                    get_f64(epochs, epoch_kind == 1 ? second_epoch_1_at : second_epoch_2_at);
                // Kind 1 with 2005.0 at 16 and 2010.0 at 24 gives a second epoch of 2010.0; kind 3
                // repeats 2005.0; a second value of 1900 or less becomes 0.0.
                second_epoch = epoch_kind == 3 ? reference : (second > 1900.0 ? second : 0.0);
                if (const std::uint8_t* rate = matching(index, record_ids::transformation_rates, r))
                    rates = {triple(rate, values_at), triple(rate, values_at + 24),
                             get_f64(rate, values_at + 48)};
            }
        }
        else
            epoch_kind = 0;
    }
    const vertex3d translation = triple(r, values_at);
    const vertex3d rotation = triple(r, values_at + 24);
    const double scale = get_f64(r, values_at + 48);
    const unit_of_measure angular = rotation_unit(get_i32(r, rotation_unit_at));
    const unit_of_measure ppm = unit_of_measure::part_per_million();
    // Bit 0 set means convention 0 and bit 0 clear means convention 1, the reverse of what the
    // digits suggest. The writer sets the bit for rotation_conv() 0.
    const std::int32_t convention = (get_i32(r, flags_at) & 1) ? 0 : 1;
    const std::int32_t stored_variant = get_i32(r, variant_at);
    // Values other than 1 and 2 are read as variant 0 rather than rejected.
    const std::int32_t variant = stored_variant == 1 || stored_variant == 2 ? stored_variant : 0;
    switch (kind)
    {
    case 10:
        return std::make_unique<transformation_matrix>(translation, rotation, origin, scale, linear,
                                                       angular, ppm, convention, variant);
    case 20:
    case 30:
        // The origin goes in here too, so a rotation point found above is not lost when epochs
        // change the kind from 10 to 20.
        return std::make_unique<transformation_matrix_epoch>(
            epoch_kind, reference_epoch, second_epoch, translation, rotation, origin, scale, rates,
            linear, angular, ppm, convention, variant, kind == 30);
    default:
        return std::make_unique<transformation_matrix>(translation, rotation, scale, linear,
                                                       angular, ppm, convention, variant);
    }
}

// Turns one record at a time into a definition in the manager. It keeps references to the index
// and the manager, so both must outlive it, and it reads the manager's linear unit once, so that
// unit must be set before construction.
class transformation_builder
{
public:
    transformation_builder(const record_index& index, coordinate_manager& manager)
        : m_index(index), m_manager(manager), m_models(model_registries()),
          m_linear(complete_unit_of_measure(manager.linear_unit(), unit_type_length))
    {
    }

    // Resolves the datum numbers to names, finds the legacy type through the shift model and hands
    // over to the add method for that type. A record that cannot be used is skipped silently.
    void build(const std::uint8_t* r)
    {
        const std::int32_t s = get_i32(r, source_at), t = get_i32(r, target_at);
        // Datum numbers in the records start at 1 and the manager's indexes at 0, so number 1 is
        // index 0 and anything below 1 names no datum.
        if (s < 1 || t < 1)
            return;
        std::string source = m_manager.get_datum_name(s - 1);
        std::string target = m_manager.get_datum_name(t - 1);
        if ((source.empty() && target.empty()) || boost::algorithm::iequals(source, "??") ||
            boost::algorithm::iequals(target, "??"))
            return;
        const std::int32_t model_id = get_i32(r, model_at);
        // Model id 0 is not looked up. Without a model the file name is empty, and the types that
        // need a grid file then add nothing.
        const std::optional<survey_shift_model> model =
            model_id != 0 ? m_models->shift_model(model_id) : std::nullopt;
        const std::int32_t type = record_legacy_type(get_i32(r, type_at), model_id, *m_models);
        std::unique_ptr<transformation_matrix> matrix = make_matrix(m_index, r, type, m_linear);
        // Points into the local optional, so it is valid only until build returns.
        const survey_shift_model* info = model ? &*model : nullptr;
        const std::string file = model ? model->file_name : std::string();
        switch (type)
        {
        case 1:
        {
            // Model 101 gives variant 1, model 201 variant 2, and any other model variant 0.
            const std::int32_t variant = model_id == 101 ? 1 : model_id == 201 ? 2 : 0;
            norway_offshore_transformation north_sea(variant);
            add_with_authority(source, target, &north_sea, info);
            break;
        }
        case 2:
            // The grid is added with NAD 27 on the source side, so a record stored the other way
            // round has its ends swapped first.
            if (contains_both(target, "NAD", "27"))
                std::swap(source, target);
            // The target takes its base name only if the manager already has a datum of that name;
            // otherwise the stored name stays.
            if (const std::string base = harn_base_name(target, "NAD", "27");
                m_manager.find_datum(base))
                target = base;
            add_grid(source, target, file.empty() ? nullptr : make_nadcon_transformation(file),
                     info);
            break;
        case 3:
            add_harn(source, target, file, info);
            break;
        case 6:
            // This grid and the one of type 16 are made from the manager's map projection. Without
            // a projection add_grid gets null and the record adds nothing.
            add_grid(source, target,
                     projection() ? make_ostn02_transformation(projection()) : nullptr, info);
            break;
        case 16:
            add_grid(source, target,
                     projection() ? make_ostn15_transformation(projection()) : nullptr, info);
            break;
        case 12:
            add_grid(source, target, file.empty() ? nullptr : make_ntv2_transformation(file), info);
            break;
        case 7:
        {
            // The polynomial runs from the TM 75 or TM 65 datum. Swapping the names alone would
            // leave the matrix pointing the wrong way, so it is inverted along with them.
            if (contains_both(target, "TM", "75") || contains_both(target, "TM", "65"))
            {
                std::swap(source, target);
                matrix->invert();
            }
            // The factory may return null, in which case nothing is added. The matrix stays owned
            // by this method and lives until after the add.
            std::unique_ptr<transformation> polynomial(make_osi_osni_polynomial(matrix.get()));
            if (polynomial)
                add_with_authority(source, target, polynomial.get(), info);
            break;
        }
        case 11:
            add_geographic(source, target, r);
            break;
        // All remaining types are treated as matrices; make_matrix has already chosen between the
        // plain and the epoch form.
        default:
            add_matrix(source, target, std::move(matrix), type, info);
            break;
        }
    }

private:
    const transform* projection() { return m_manager.get_map_projection(); }

    void add_with_authority(const std::string& source, const std::string& target, transformation* t,
                            const survey_shift_model* info)
    {
        // An index of -1 means that nothing was added, so there is no definition to give an
        // authority to.
        const std::int32_t added = m_manager.add_transformation(source, target, t, true);
        if (added != -1)
            set_definition_authority(1, info, &m_manager, added);
    }

    void add_grid(const std::string& source, const std::string& target, transformation_grid* grid,
                  const survey_shift_model* info)
    {
        // Takes ownership of the grid at once, which lets callers pass a factory result or null
        // directly; null adds nothing.
        std::unique_ptr<transformation_grid> owned(grid);
        if (owned)
            add_with_authority(source, target, owned.get(), info);
    }

    void add_geographic(const std::string& source, const std::string& target, const std::uint8_t* r)
    {
        // The offsets are tied to the ellipsoids of both ends, so both datums must exist in the
        // manager.
        const geodetic_datum* a = m_manager.find_datum(source);
        const geodetic_datum* b = m_manager.find_datum(target);
        if (!a || !b)
            return;
        // The translations are in the survey unit, as every record kind's.
        const double metres = m_linear.factor() > 0.0 ? m_linear.factor() : 1.0;
        // With a survey unit of factor 0.3048, a stored 100 becomes 30.48 metres. The writer
        // divides by the same factor.
        transformation_geographic offset(a->ellipsoid(), b->ellipsoid(), get_f64(r, values_at) * metres,
                                         get_f64(r, values_at + 8) * metres,
                                         get_f64(r, values_at + 16) * metres, true, false);
        m_manager.add_transformation(source, target, &offset, true);
    }

    // Adds the grid shift and also ties the base datum of NAD 83 to WGS 84 by a null
    // transformation. Base datum and link are made even when the model has no file and the grid is
    // left out.
    void add_harn(const std::string& source, const std::string& target, const std::string& file,
                  const survey_shift_model* info)
    {
        std::string nad83;
        // The target is tested first, so it wins when both names contain NAD 83.
        if (contains_both(target, "NAD", "83"))
            nad83 = target;
        else if (contains_both(source, "NAD", "83"))
            nad83 = source;
        else
            return;
        const std::int32_t d_index = m_manager.find_datum_index(nad83);
        const geodetic_datum* d = d_index >= 0 ? m_manager.get_datum(d_index) : nullptr;
        if (!d)
            return;
        const std::string base = harn_base_name(nad83, "NAD", "83");
        // The datum's own index is excluded, otherwise a datum whose name already equals the base
        // name would be found as its own base.
        if (m_manager.find_datum_index_excluding(base, d_index) < 0)
        {
            geodetic_datum copy(base, d->ellipsoid(), d->meridian());
            copy.set_status(added_status);
            m_manager.add_datum(copy);
        }
        add_grid(source, target, file.empty() ? nullptr : make_nadcon_transformation(file), info);
        std::string wgs84 =
            m_manager.wgs84_datum() ? m_manager.wgs84_datum()->name() : std::string();
        // Without a WGS 84 datum in the manager one is created here, and its own name is used for
        // the link. If that fails, the grid shift stays but the link is not made.
        if (wgs84.empty())
        {
            geodetic_datum added(datum_ellipsoid(), datum_meridian::greenwich());
            added.set_status(added_status);
            if (m_manager.add_datum(added) < 0)
                return;
            wgs84 = added.name();
        }
        null_transformation link(0);
        // The status lets the writer recognise the link as made here and not as survey data.
        link.set_status(added_status);
        m_manager.add_transformation(wgs84, base, &link, true);
    }

    void add_matrix(std::string source, std::string target,
                    std::unique_ptr<transformation_matrix> matrix, std::int32_t type,
                    const survey_shift_model* info)
    {
        source = harn_base_name_only(source);
        target = harn_base_name_only(target);
        // After the HARN suffix is gone both ends can be the same datum, which needs no
        // transformation.
        if (source == target)
            return;
        // An identity matrix is added only where it creates the first connection between the two
        // datums; it never joins an existing definition.
        if (matrix->is_identity() && m_manager.find_transformation_definition(source, target))
            return;
        // The matrix gives up ownership here and the last argument is false, unlike the other
        // calls, which pass true for objects that end with their scope.
        const std::int32_t added =
            m_manager.add_transformation(source, target, matrix.release(), false);
        // Only types 4, 5 and 8 carry the authority of their shift model; other matrices are added
        // without one.
        if (added != -1 && (type == 4 || type == 5 || type == 8))
            set_definition_authority(1, info, &m_manager, added);
    }

    /// The name without its last " (HARN)" (end trimmed); other names unchanged.
    static std::string harn_base_name_only(const std::string& name)
    {
        return name.find(" (HARN)") == std::string::npos ? name
                                                         : harn_base_name(name, "\x01", "\x01");
    }

    // Neither the index nor the manager is owned.
    const record_index& m_index;
    coordinate_manager& m_manager;
    std::shared_ptr<const survey_model_registries> m_models;
    unit_of_measure m_linear;
};

} // namespace

// The datums must already be in the manager in record order, because build finds them by number. A
// null manager or an index without records 206 leaves everything as it is.
void build_transformations(const record_index& index, coordinate_manager* manager)
{
    if (!manager)
        return;
    const auto found = index.find(record_ids::transformation);
    if (found == index.end())
        return;
    transformation_builder builder(index, *manager);
    // Stored order matters: whether an identity matrix is added depends on the definitions made
    // from earlier records.
    for (const std::uint8_t* r : found->second)
        builder.build(r);
}

} // namespace Kve::geo2::db
