// The vertical datum record (228) of the survey datum: geoid and level
// model, their files, a fixed vertical offset and the combined accuracy.
// One record is written in every conversion.

#include "geodesy/definitions/geoid_model.h"
#include "geodesy/operations/coordinate_manager.h"
#include "geodesy/setup/wdb_formatter.h"
#include "geodesy/setup/wdb_report.h"

#include <boost/algorithm/string/predicate.hpp>

#include <cmath>

namespace Kve::geo2::db
{
namespace
{

const std::string prefix = "Kve::geo2::db::wdb_formatter::handle_vertical_datums";

constexpr std::size_t block_a = 16, block_b = 592, block_size = 576;
constexpr std::size_t index_at = 0, geoid_at = 4, level_at = 276, offset_at = 552,
                      accuracy_at = 560;

/// The record as a new survey database holds it for the datum index: both
/// definitions name the datum, no geoid model (0) and no level model (1000).
record_buffer initialised_record(std::int32_t datum_index)
{
    record_buffer record(
        static_cast<std::size_t>(geodetic_record_size(record_ids::vertical_datum)));
    put_i32(record.data(), 8, -999);
    for (const std::size_t block : {block_a, block_b})
    {
        std::uint8_t* d = record.data() + block;
        put_i32(d, index_at, datum_index);
        put_i32(d, geoid_at, datum_index < 0 ? 0 : datum_index);
        put_i32(d, level_at, datum_index < 0 ? 0 : datum_index);
        put_i32(d, level_at + 4, 1000);
    }
    return record;
}

bool is_model_file(const std::string& file)
{
    return boost::algorithm::iends_with(file, ".bfzvom") ||
           boost::algorithm::iends_with(file, ".pro");
}

/// Reference, id and file of a geoid (at geoid_at) or level (at level_at) model.
void put_model(std::uint8_t* d, std::size_t at, const geoid_model& model)
{
    put_i32(d, at + 4, model.code());
    const std::string file = model.file_name();
    if (is_model_file(file))
        put_i32(d, at, model.datum_reference().index());
    else
    {
        const datum_ellipsoid& e = model.ellipsoid();
        if (e.is_wgs84(3, 0.0001))
            put_i32(d, at, -2);
        else if (e.is_grs80(3, 0.0001))
            put_i32(d, at, -3);
        else if (e.is_wgs84(2, 0.0001))
            put_i32(d, at, -2);
        else if (e.is_grs80(2, 0.0001))
            put_i32(d, at, -3);
    }
    std::fill(d + at + 8, d + at + 8 + 264, 0);
    put_text(d, at + 8, 260, file);
}

double combined(double acc, double accuracy)
{
    return acc == 0.0 ? accuracy : std::sqrt(acc * acc + accuracy * accuracy);
}

} // namespace

bool wdb_formatter::handle_vertical_datums(coordinate_manager& manager,
                                           geodetic_record_map& records)
{
    record_buffer record = initialised_record(manager.current_datum_index());
    const vertical_datum* vertical = manager.survey_vertical_datum();
    if (!vertical)
    {
        append_record(records, record_ids::vertical_datum, record);
        return true;
    }
    std::uint8_t* d = record.data() + block_a;
    put_i32(d, index_at, vertical->reference_index());
    const double unit = manager.linear_unit().factor();
    double acc = 0.0;
    for (const vertical_model* model : vertical->models())
    {
        if (!model)
            continue;
        switch (model->variant())
        {
        case 1:
            report(prefix,
                   ": vertical_model.variant() returned deprecated value: gvid_geoid_model");
            break;
        case 3:
            report(prefix,
                   ": vertical_model.variant() returned unsupported value: gvid_grid_shift_model");
            break;
        case 2:
            if (const auto* offset = dynamic_cast<const fixed_vertical_offset*>(model))
            {
                if (offset->is_valid())
                    put_f64(d, offset_at, offset->offset() / unit);
                if (acc == 0.0)
                    acc = offset->accuracy();
            }
            break;
        case 11:
        case 12:
            if (const auto* geoid = dynamic_cast<const geoid_model*>(model))
            {
                put_model(d, model->variant() == 11 ? geoid_at : level_at, *geoid);
                acc = combined(acc, geoid->model_accuracy());
            }
            break;
        default:
            report(prefix, ": vertical_model.variant() returned unknown value: " +
                               std::to_string(model->variant()));
            break;
        }
    }
    // A level model or an offset without a geoid model needs the reserved
    // geoid id 1, whose tenth of a metre joins the accuracy.
    if (get_i32(d, geoid_at + 4) == 0 &&
        ((get_i32(d, level_at + 4) != 1000 && get_i32(d, level_at + 4) != 0) ||
         get_f64(d, offset_at) != 0.0))
    {
        put_i32(d, geoid_at + 4, 1);
        acc = std::sqrt(acc * acc + 0.010000000000000002);
    }
    put_f64(d, accuracy_at, acc / unit);
    std::copy(d, d + block_size, record.data() + block_b);
    append_record(records, record_ids::vertical_datum, record);
    return true;
}

} // namespace Kve::geo2::db
