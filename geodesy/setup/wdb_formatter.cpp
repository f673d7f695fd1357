// The formatter's entry, its survey unit record (153) and the geodetic
// datum records (13).

#include "geodesy/setup/wdb_formatter.h"

#include "geodesy/operations/coordinate_manager.h"
#include "geodesy/setup/wdb_report.h"

#include <boost/algorithm/string/find.hpp>

#include <algorithm>
#include <cmath>

namespace Kve::geo2::db
{
namespace
{

const std::string formatter_prefix = "Kve::geo2::db::wdb_formatter::";
// Built from formatter_prefix, which must stay defined first: objects in one source file are
// initialised in the order of their definitions.
const std::string datums_prefix = formatter_prefix + "handle_geodetic_datums";

constexpr std::int32_t added_status = 11;

/// The name without the last occurrence of the text (when it occurs).
std::string without_last(const std::string& name, const std::string& text)
{
    const auto found = boost::algorithm::find_last(name, text);
    if (found.empty())
        return name;
    std::string result = name;
    result.erase(static_cast<std::size_t>(found.begin() - name.begin()), text.size());
    return result;
}

} // namespace

void append_record(geodetic_record_map& records, std::int32_t id, const record_buffer& record)
{
    records[id].push_back(record);
}

std::vector<std::uint8_t> header_block_bytes(const geodetic_record_map& records)
{
    std::vector<std::uint8_t> block;
    for (const auto& [id, payloads] : records)
        for (const record_buffer& payload : payloads)
        {
            const std::size_t at = block.size();
            // An entry is 13 bytes longer than its payload: size at 0, flag byte at 4, id at 5,
            // payload from 9, then the four-byte link. The zero fill supplies flag and link. A
            // 48-byte payload takes 61 bytes. data() is fetched after the resize because growth
            // can move the buffer.
            block.resize(at + 9 + payload.size() + 4, 0);
            put_i32(block.data(), at, static_cast<std::int32_t>(payload.size()));
            put_i32(block.data(), at + 5, id);
            std::copy(payload.begin(), payload.end(),
                      block.begin() + static_cast<std::ptrdiff_t>(at + 9));
        }
    return block;
}

wdb_formatter::wdb_formatter()
{
    const auto models = model_registries();
    if (models->shift_models_empty())
        report(formatter_prefix + "wdb_formatter", ": Encountered empty shift_model_list object.");
    if (models->geoid_models_empty())
        report(formatter_prefix + "wdb_formatter", ": Encountered empty geoid_model_list object.");
}

bool wdb_formatter::convert_geo_hdrlist(coordinate_manager& manager, geodetic_record_map& records)
{
    const unit_of_measure& unit = manager.linear_unit();
    // These bytes are filled before the handlers run because survey_unit_factor() reads the factor
    // back from them; until then it gives 0.
    m_survey_unit.fill(0);
    put_text(m_survey_unit.data(), 0, 35, unit.name());
    put_f64(m_survey_unit.data(), 40, unit.factor());
    append_record(records, record_ids::survey_unit,
                  record_buffer(m_survey_unit.begin(), m_survey_unit.end()));

    // Every handler runs whatever the others answer.
    bool ok = handle_geodetic_datums(manager, records);
    // The call stands left of && so that an earlier false cannot short-circuit it.
    ok = handle_map_projection(manager, records) && ok;
    ok = handle_engineering_grid(manager, records) && ok;
    ok = handle_transformations(manager, records) && ok;
    ok = handle_vertical_datums(manager, records) && ok;
    return ok;
}

bool wdb_formatter::handle_geodetic_datums(coordinate_manager& manager,
                                           geodetic_record_map& records)
{
    const std::int32_t n = manager.datum_count();
    if (n == 0)
    {
        report(datums_prefix, ": coordinate_manager::datum_count() returned zero geodetic datums");
        return false;
    }
    const double s = survey_unit_factor();
    for (std::int32_t i = 0; i < n; ++i)
    {
        const geodetic_datum* datum = manager.get_datum(i);
        if (!datum)
        {
            report(datums_prefix, ": coordinate_manager::get_datum returned nullptr");
            return false;
        }
        if (datum->status() == added_status)
        {
            notice(datums_prefix, ": dropping geodetic_datum: " + datum->name() + ":" +
                                      std::to_string(i) + " (status added)");
            continue;
        }
        record_buffer record(geodetic_record_size(record_ids::datum));
        std::uint8_t* r = record.data();
        // The number is the manager's index plus one, not a running count, so a dropped datum
        // leaves a gap: with index 1 dropped, indexes 0 and 2 are written as 1 and 3.
        put_i32(r, 0, i + 1);
        const datum_meridian& meridian = datum->meridian();
        std::string name = without_last(datum->name(), " (HARN)");
        // When reading, build_geodetic_datums restores this suffix from the meridian code if the
        // longitude is not 0.
        name = without_last(name, " (" + meridian.name() + ")");
        put_text(r, 4, 18, name);
        const datum_ellipsoid& ellipsoid = datum->ellipsoid();
        put_text(r, 23, 19, ellipsoid.name());
        const Kve::geo2::authority& code = meridian.authority_ref();
        // The code field is an int16, so codes above 32767 do not fit. A meridian that fails the
        // test leaves code and type 0 here.
        if (code.name_ref() == "EPSG" && code.code() >= 0 && code.code() <= INT16_MAX)
        {
            put_i16(r, 44, static_cast<std::int16_t>(code.code()));
            put_i16(r, 46, 8900);
        }
        const double a = ellipsoid.semi_major_axis();
        const double u = ellipsoid.unit().factor();
        const double f = ellipsoid.flattening();
        put_f64(r, 48, a / u);
        put_f64(r, 56, u);
        // 1/f does not exist for a sphere, so a huge number is written instead, or 0 when the axis
        // is not positive either.
        put_f64(r, 64, f == 0.0 ? (a > 0.0 ? 99999999999999.0 : 0.0) : 1.0 / f);
        // Restates the axis in the survey unit: a = 6378137, u = 1 and s = 0.3048 give about
        // 20925646.33 with factor 0.3048. A zero s, as when the survey unit has not been filled,
        // keeps the datum's own unit and avoids a division by zero.
        if (s != 0.0 && std::fabs(s - u) > 1e-9)
        {
            put_f64(r, 48, (a / u) * u / s);
            put_f64(r, 56, s);
        }
        append_record(records, record_ids::datum, record);
    }
    return true;
}

namespace
{

const std::string transformations_prefix = formatter_prefix + "handle_transformations";

// `keep` answers true for the numbers that stay. A list emptied here remains in the map under its
// id, and header_block_bytes writes nothing for it.
template <typename keep_t>
bool erase_datum_records(geodetic_record_map& records, keep_t keep, const std::string& reason)
{
    auto found = records.find(record_ids::datum);
    if (found == records.end())
        return false;
    bool erased = false;
    auto& list = found->second;
    for (auto it = list.begin(); it != list.end();)
    {
        const std::int32_t number = get_i32(it->data(), 0);
        if (keep(number))
        {
            ++it;
            continue;
        }
        // Logged before the erase, which destroys the payload the name is read from. Subtracting
        // one gives back the manager's index.
        notice(transformations_prefix, ": dropping geodetic_datum: " + get_text(it->data(), 4, 19) +
                                           ":" + std::to_string(number - 1) + " (" + reason + ")");
        it = list.erase(it);
        erased = true;
    }
    return erased;
}

} // namespace

// The two overloads work in opposite senses: one number names what goes, two numbers name what
// stays. From records 1, 2 and 3, passing 2 leaves 1 and 3, while passing 1 and 2 leaves those
// two.
bool remove_datum_record(geodetic_record_map& records, std::int32_t n, const std::string& reason)
{
    return erase_datum_records(
        records, [n](std::int32_t number) { return number != n; }, reason);
}

bool remove_datum_record(geodetic_record_map& records, std::int32_t a, std::int32_t b,
                         const std::string& reason)
{
    return erase_datum_records(
        records, [a, b](std::int32_t number) { return number == a || number == b; }, reason);
}

} // namespace Kve::geo2::db
