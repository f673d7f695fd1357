#include "geodesy/legacy_survey/DatasetDatumShift.h"

#include <array>
#include <memory>
#include <string>

#include "core/StringUtilities.h"
#include "geodesy/definitions/transformation_matrix.h"
#include "geodesy/operations/coordinate_manager.h"
#include "geodesy/setup/epsg_dataset.h"
#include "geodesy/setup/process_registries.h"

using namespace Kve::geo2;

namespace
{
constexpr epsg_code Wgs84Datum = 6326;
constexpr epsg_code Wgs84Ellipsoid = 7030;

/// The dataset's code of the datum: its own EPSG identity, else its name's
/// (a legacy or ESRI name through the alias tables); 0 when unknown.
epsg_code DatasetCode(epsg_dataset& dataset, const geodetic_datum& datum)
{
    const authorized_index_item& identity = datum.datum_identity();
    if (identity.code() > 0 && Kve::string_equals(identity.authority_ref().name(), "EPSG", true))
        return identity.code();
    if (const epsg_code code = dataset.geodetic_datum_code(datum.name()))
        return code;
    return dataset.geodetic_datum_code(dataset.aliased_datum_name(datum.name()));
}

/// Whether a definition of the text shifts the datum to another.
bool HasShiftOfItsOwn(coordinate_manager& manager, const std::string& datum)
{
    for (std::int32_t i = 0; i < manager.definition_count(); ++i)
    {
        const transformation_definition* definition = manager.get_transformation_definition(i);
        if (definition && !definition->is_generated() &&
            Kve::string_equals(definition->source_end().name(), datum, true) &&
            is_datum_shift(definition->get_transformation()))
            return true;
    }
    return false;
}

/// The seven position-vector values of the dataset's shift of the datum to
/// WGS 84 that a text can carry; false when it has none.
bool DatasetShiftValues(epsg_dataset& dataset, epsg_code datum, std::array<double, 7>& values)
{
    const std::optional<epsg_datum_row> row = dataset.datum_row(datum);
    if (!row || datum == Wgs84Datum || row->ellipsoid != Wgs84Ellipsoid)
        return false;
    const epsg_code geographic = dataset.geographic_crs_of_datum(datum);
    bool inverse = false;
    const epsg_code operation = geographic ? dataset.text_shift_operation(geographic, 0, inverse) : 0;
    if (operation == 0 || !dataset.towgs84_values(operation, values))
        return false;
    // The reverse turns every sign: its rotations are small enough.
    if (inverse)
        for (double& value : values)
            value = value == 0.0 ? 0.0 : -value;
    return true;
}
} // namespace

bool AddDatasetDatumShift(coordinate_manager& manager)
{
    epsg_dataset* dataset = get_epsg_dataset();
    const geodetic_datum* survey = manager.get_survey_datum();
    if (!dataset || !survey || HasShiftOfItsOwn(manager, survey->name()))
        return false;
    const std::int32_t named = manager.find_wgs84_datum_index(false);
    if (named >= 0 && named == manager.find_datum_index(survey->name()))
        return false;
    std::array<double, 7> v{};
    if (!DatasetShiftValues(*dataset, DatasetCode(*dataset, *survey), v))
        return false;
    const geodetic_datum datum = *survey;
    std::string target;
    if (named >= 0)
        target = manager.get_datum_name(named);
    else
    {
        const geodetic_datum added(datum_ellipsoid::construct_wgs84(), datum_meridian::greenwich());
        manager.add_datum(added);
        target = added.name();
        manager.set_wgs84_datum(target);
    }
    transformation_matrix shift({v[0], v[1], v[2]}, {v[3], v[4], v[5]}, v[6], unit_of_measure::meter(),
                                unit_of_measure::arcsecond(), unit_of_measure::part_per_million(),
                                position_vector_rotation, 1);
    manager.add_transformation(datum.name(), target, &shift, true);
    return true;
}
