// The front end's set-ups and lookups by a datum definition record.
#include <cstring>
#include <exception>
#include <iostream>

#include "geodesy/definitions/geodetic_datum.h"
#include "geodesy/definitions/vertical_datum.h"
#include "geodesy/legacy_datum/DatumDefinitionRecords.h"
#include "geodesy/legacy_survey/CGeoTransformBase.h"
#include "geodesy/setup/vertical_datum_definition.h"

using namespace Kve::geo2;

namespace
{
/// The bytes of the record both layouts share.
constexpr std::size_t ComparedBytes = 572;

// Decodes the raw bytes of the record, so the record has to stay laid out the way the reader
// expects.
db::vertical_datum_definition Definition(const sDatumDef& def)
{
    return db::read_vertical_datum_definition(reinterpret_cast<const std::uint8_t*>(&def));
}

void Report(const char* operation, const std::exception& e)
{
    std::cerr << "CGeoTransformBase::" << operation << " - " << e.what() << std::endl;
}

// Text made up only of blanks becomes empty: the search then gives npos, npos + 1 wraps to 0, and
// everything is erased. With two letters and three spaces the last kept character is at 1, so
// erasing starts at 2.
std::string TrimmedRight(std::string text)
{
    text.erase(text.find_last_not_of(" \t\r\n") + 1);
    return text;
}
} // namespace

// Sets this transform up from the record's horizontal datum with ellipsoidal heights (0x8212) to
// the current datum with vertical-datum heights (0x8222). It needs a selected set-up that finds
// the datum; otherwise the systems are left as they were.
bool CGeoTransformBase::init_coordinate_transform(const sDatumDef& def)
{
    try
    {
        const geodetic_datum* datum = get_horizontal_datum(def);
        if (!selected_manager() || !datum)
            return false;
        return set_systems(datum->name(), 0x8212, current_datum_name(), 0x8222);
    }
    catch (const std::exception& e)
    {
        Report("init_coordinate_transform (sDatumDef& DatumDef)", e);
        return false;
    }
}

bool CGeoTransformBase::init_coordinate_manager(const sDatumDef& def)
{
    try
    {
        if (!selected_manager())
            return false;
        // init_vertical_datum works on whichever set-up is selected, so the first one is selected
        // beforehand. The earlier selection is not restored here.
        select_first_manager();
        managers().ensure_all();
        return init_vertical_datum(def);
    }
    catch (const std::exception& e)
    {
        Report("init_coordinate_manager (sDatumDef& DatumDef)", e);
        return false;
    }
}

// Replaces the vertical datum of the selected set-up. The result is that of is_usable(), so true
// does not by itself mean that the definition gave a datum.
bool CGeoTransformBase::init_vertical_datum(const sDatumDef& def)
{
    try
    {
        coordinate_manager* manager = selected_manager();
        if (!manager)
            return false;
        db::clear_vertical_datums(manager);
        // Emptied before the new datum is tried, so that a definition that yields none does not
        // leave the old name behind.
        manager->set_name(component::vertical, std::string());
        if (const vertical_datum* created =
                db::vertical_datum_from_definition(Definition(def), manager))
            manager->set_name(component::vertical, TrimmedRight(created->name()));
        // Comes after the datums and the name have changed, so that the operations are built from
        // the new state.
        manager->rebuild_operations();
        return is_usable();
    }
    catch (const std::exception& e)
    {
        Report("init_vertical_datum (sDatumDef& DatumDef)", e);
        return false;
    }
}

bool CGeoTransformBase::check_vertical_datums(const sDatumDef& def, const sDatumDef& msl)
{
    try
    {
        // Equal leading bytes settle the question without decoding. Records that differ here can
        // still count as equal, because their decoded definitions are compared next.
        if (std::memcmp(&def, &msl, ComparedBytes) == 0)
            return true;
        return db::vertical_datum_definitions_equal(Definition(def), Definition(msl),
                                                    selected_manager());
    }
    catch (const std::exception& e)
    {
        Report("check_vertical_datums (sDatumDef& DatumMSL)", e);
        return false;
    }
}

geodetic_datum* CGeoTransformBase::get_horizontal_datum(const sDatumDef& def)
{
    try
    {
        coordinate_manager* manager = selected_manager();
        return manager ? db::datum_for_selector(&def.datumNumber, manager) : nullptr;
    }
    catch (const std::exception& e)
    {
        Report("get_horizontal_datum (sDatumDef& DatumDef)", e);
        return nullptr;
    }
}

vertical_datum* CGeoTransformBase::get_vertical_datum(const sDatumDef& def)
{
    try
    {
        coordinate_manager* manager = selected_manager();
        return manager ? db::find_vertical_datum_for_definition(Definition(def), manager) : nullptr;
    }
    catch (const std::exception& e)
    {
        Report("get_vertical_datum (sDatumDef& DatumDef)", e);
        return nullptr;
    }
}

std::int32_t CGeoTransformBase::get_horizontal_datum_index(const sDatumDef& def)
{
    try
    {
        // Looks through the set-ups without selecting them. An exception ends the whole search, so
        // later set-ups are not tried and the result is -1.
        for (std::int32_t i = 0; i < managers().count(); ++i)
            if (db::datum_for_selector(&def.datumNumber, managers().get_manager(i)))
                return i;
    }
    catch (const std::exception& e)
    {
        Report("get_horizontal_datum_index (sDatumDef& DatumDef)", e);
    }
    return -1;
}

std::int32_t CGeoTransformBase::get_vertical_datum_index(const sDatumDef& def)
{
    try
    {
        // Decoded once for the whole loop, and inside the try block so that a failure to decode
        // also ends in -1.
        const db::vertical_datum_definition definition = Definition(def);
        for (std::int32_t i = 0; i < managers().count(); ++i)
            if (db::find_vertical_datum_for_definition(definition, managers().get_manager(i)))
                return i;
    }
    catch (const std::exception& e)
    {
        Report("get_vertical_datum_index (sDatumDef& DatumDef)", e);
    }
    return -1;
}
