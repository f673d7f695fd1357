/*
 * Supplies the definitions of datum shifts by id, from a text file or from the geodesy library,
 * depending on one process-wide source setting. With source 0, Load reads the whole file into the
 * list and Find only searches it. With source 1, Load just starts the library, and Find creates
 * each missing entry on first request and keeps it. Such entries come from the built-in table, the
 * prime meridians or the library's model registry, in a common CShiftInfo form.
 */
#include "geodesy/legacy_datum/CShiftList.h"

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <system_error>

#include "core/Klog.h"
#include "geodesy/definitions/datum_meridian.h"
#include "geodesy/legacy_datum/DatumTrafoSetup.h"
#include "geodesy/legacy_datum/CSpheroidList.h"
#include "geodesy/legacy_datum/Geo2FrontEnd.h"
#include "geodesy/legacy_projections/ModelFileSearch.h"
#include "geodesy/setup/legacy_transformation_codes.h"
#include "geodesy/setup/model_registries.h"
#include "geodesy/setup/process_registries.h"

namespace
{
int& Source()
{
    // 1 stands for the geodesy library and 0 for the file; with any other value the list is
    // unavailable. The reference returned lets SetShiftListSource assign through it.
    static int source = 1;
    return source;
}

struct Builtin
{
    int id, kind, type, parameters, from, to, projection;
    const char* name;
    const char* description;
    double value;
};

// Ids must stay unique: GetBuiltinShiftInfo runs through the whole table, so a later duplicate
// would replace an earlier row. Rows of kind 15 have a projection type in place of a target
// spheroid, for example 157 with to = 0 and projection = 6.
const Builtin Builtins[] = {
    {0, 0, 1, 7, 0, 0, 0, "", "Helmert 7-Parameter Transformation", 0.0},
    {1, 1, 1, 7, 7, 23, 0, "", "WGS84 to ED50 via ED87 (Interpolation)", 1.28},
    {51, 4, 1, 10, 2, 24, 0, "", "ETRS89 to RD (RDNAPTRANS 2000)", 0.01},
    {52, 5, 1, 10, 2, 24, 0, "", "ETRS89 to RD (RDNAPTRANS 2004)", 0.01},
    {53, 6, 1, 7, 1, 24, 0, "", "ETRS89 to OSGB36 Grid (OSTN02)", 0.1},
    {54, 7, 1, 7, 30, 24, 0, "", "ETRS89 to Irish Grid (OSi/OSNI)", 0.4},
    {55, 16, 1, 7, 1, 24, 0, "", "ETRS89 to OSGB36 Grid (OSTN15)", 0.1},
    {58, 8, 1, 10, 2, 24, 0, "", "ETRS89 to RD (RDNAPTRANS 2008)", 0.01},
    {59, 9, 1, 7, 2, 24, 0, "", "ETRS89 to RD (RDNAPTRANS 2018)", 0.01},
    {60, 20, 1, 7, 0, 0, 0, "", "Time-dependent Helmert Transformation", 0.0},
    {61, 11, 1, 3, 0, 0, 0, "", "Abridged Molodensky Transformation", 0.0},
    {100, 10, 1, 10, 0, 0, 0, "", "Molodensky 10-Parameter Transformation", 0.0},
    {101, 1, 1, 7, 7, 23, 0, "", "WGS84 to ED50 via ED87 (South of 62N)", 1.28},
    {157, 15, 2, 0, 7, 0, 6, "BD72LB72", "BD72/LB72 correctiegrid (Belgium)", 0.01},
    {158, 15, 2, 0, 2, 0, 14, "RDNAPTRANS", "RDNAPTRANS correctiegrid", 0.01},
    {159, 19, 1, 7, 2, 24, 0, "", "ETRS89 to Pseudo-RD (2018)", 0.01},
    {201, 1, 1, 7, 7, 23, 0, "", "WGS84 to ED50 via ED87 (OGP S&P 10)", 4.6},
};

std::vector<std::string> Split(const std::string& line)
{
    std::vector<std::string> tokens;
    std::size_t start = 0;
    for (;;)
    {
        // Empty fields are kept so that later columns hold their place: "a,,b" gives three tokens
        // and an empty line gives one. There is no quoting, so a comma always ends a field.
        const auto end = line.find(',', start);
        tokens.push_back(line.substr(start, end == std::string::npos ? end : end - start));
        if (end == std::string::npos)
            return tokens;
        start = end + 1;
    }
}

/// DDD.MMSS (degrees, two digits of minutes, then seconds) in degrees.
double PackedToDegrees(double packed)
{
    // For 2.2014025, d is 2, m is 220 - 200 = 20 and s is 22014.025 - 22000 = 14.025, which gives
    // 2.337229 degrees. Truncation towards zero gives all three parts the sign of the input.
    const double d = std::trunc(packed);
    const double m = std::trunc(packed * 100) - 100 * d;
    const double s = packed * 10000 - (100 * m + 10000 * d);
    return d + m / 60 + s / 3600;
}

constexpr int kHarnKind = 3;
constexpr int kGrs80Spheroid = 24;
constexpr int kWgs84Spheroid = 23;
constexpr std::int32_t kAccuracyParameter = 26;

/// The spheroid id of a model's ellipsoid; 0 when the model gives none.
int SpheroidIdOfModel(const Kve::geo2::datum_ellipsoid& e, bool harn)
{
    // Written as a negated test so that NaN axes are rejected too. A flattening of 0, a sphere, is
    // accepted.
    if (!(e.semi_major_axis() > 0.0 && e.flattening() >= 0.0))
        return 0;
    // GRS 1980 is tested before WGS 84 because the two are almost equal; an ellipsoid that passes
    // both tests gets id 24.
    if (harn || e.is_grs80(3, 0.0001))
        return kGrs80Spheroid;
    if (e.is_wgs84(3, 0.0001))
        return kWgs84Spheroid;
    return SpheroidIdOfEllipsoid(e.authority_ref().code(), e.semi_major_axis(), e.flattening());
}
} // namespace

int GetShiftListSource() { return Source(); }
void SetShiftListSource(int source) { Source() = source; }

bool CShiftInfo::Links(int a, int b, int wanted) const
{
    // The direction of the entry does not matter: one from 7 to 23 links (7, 23) as well as (23,
    // 7).
    const bool fromIn = fromSpheroid == a || fromSpheroid == b;
    const bool toIn = toSpheroid == a || toSpheroid == b;
    return fromIn && toIn && id == wanted;
}

bool CShiftInfo::ParseLine(const std::string& line, int version)
{
    Reset();
    if (version >= 0)
    {
        const auto t = Split(line);
        std::size_t i = 0;
        // Reading past the last field yields an empty string, which atoi and atof turn into 0, so
        // a short line still gives an entry.
        auto next = [&] { return i < t.size() ? t[i++] : std::string(); };
        id = std::atoi(next().c_str());
        const std::string type = next();
        definitionType = type == "A" ? 1 : type == "F" ? 2 : 0;
        // Version 0 lines have no kind column, and kind then keeps its value from Reset. It has to
        // be read before the two spheroid fields, since it decides what the second one means:
        // "157,F,15,7,6" sets projectionType to 6 and toSpheroid to 0.
        if (version >= 1)
            kind = std::atoi(next().c_str());
        fromSpheroid = std::atoi(next().c_str());
        const int second = std::atoi(next().c_str());
        if (kind == 15)
            projectionType = second, toSpheroid = 0;
        else
            toSpheroid = second, projectionType = 0;
        name = next();
        description = next();
        value = std::atof(next().c_str());
    }
    if (IsMeridianShiftId(id))
    {
        // The file holds a meridian's longitude in packed form, while the entry keeps decimal
        // degrees, as GetMeridianShiftInfo does.
        value = PackedToDegrees(value);
        parameterCount = 1;
    }
    else
        parameterCount = GetShiftKindParameterCount(kind);
    return true;
}

void CShiftInfo::FromModel(Kve::geo2::grid_model_parameters parameters)
{
    const std::int32_t code = parameters.get_code();
    // The program's own definition takes precedence over a library model with the same code.
    if (IsMeridianShiftId(code) || IsBuiltinShiftId(code))
    {
        *this = GetBuiltinShiftInfo(code);
        return;
    }
    const std::string& file = parameters.file_name();
    id = code;
    kind = Kve::geo2::legacy_shift_code_of_method(parameters.method_authority().code(), file, true);
    definitionType = file.empty() ? 1 : 2;
    parameterCount = GetShiftKindParameterCount(kind);
    fromSpheroid = SpheroidIdOfModel(parameters.source_ellipsoid(), kind == kHarnKind);
    // Entries of this kind name no target spheroid, and their source is always set to id 24.
    toSpheroid = kind == kHarnKind ? 0 : SpheroidIdOfModel(parameters.target_ellipsoid(), false);
    projectionType = 0;
    if (!file.empty())
        name = SearchShiftFile(file, "");
    // The model's own name comes first. Failing that, the description is built from the file name,
    // with the area in brackets if there is one.
    if (const std::string model = parameters.name(); !model.empty())
        description = model;
    else if (!file.empty())
    {
        description = ExtractFileName(file, true);
        if (const std::string area = parameters.area().name(); !area.empty())
            description += " (" + area + ")";
    }
    // In entries made from a model, value is the accuracy. It keeps its default when the model
    // states none, so accuracy() is not read unset.
    if (parameters.is_set(kAccuracyParameter))
        value = parameters.accuracy();
}

bool IsBuiltinShiftId(int id)
{
    for (const Builtin& b : Builtins)
        if (b.id == id)
            return true;
    return false;
}

// Both bounds belong to the range, which makes 20 ids.
bool IsMeridianShiftId(int id) { return id >= 8901 && id <= 8920; }

CShiftInfo GetMeridianShiftInfo(int id)
{
    CShiftInfo info;
    if (!IsMeridianShiftId(id))
        return info;
    const auto meridian = Kve::geo2::datum_meridian::construct_from_code(id);
    info.id = id;
    info.kind = 8900;
    info.definitionType = 1;
    info.parameterCount = 1;
    info.fromSpheroid = info.toSpheroid = info.projectionType = 0;
    info.description = meridian.name();
    // Converts radians to degrees; 0.1 rad becomes 5.7296.
    info.value = meridian.longitude() * 57.29577951308232;
    return info;
}

CShiftInfo GetBuiltinShiftInfo(int id)
{
    if (IsMeridianShiftId(id))
        return GetMeridianShiftInfo(id);
    // An unknown id returns this default entry without any error, so callers test the id first.
    CShiftInfo info;
    for (const Builtin& b : Builtins)
        if (b.id == id)
        {
            info.id = b.id;
            info.kind = b.kind;
            info.definitionType = b.type;
            info.parameterCount = b.parameters;
            info.fromSpheroid = b.from;
            info.toSpheroid = b.to;
            info.projectionType = b.projection;
            info.name = b.name;
            info.description = b.description;
            info.value = b.value;
        }
    return info;
}

bool CShiftList::IsAvailable() const
{
    // Only asks whether models are present. Unlike Load, it does not start the library.
    if (Source() == 1)
        return geo2_has_shift_models();
    // With the error code, a failing file system query returns false instead of throwing.
    std::error_code ec;
    return Source() == 0 && std::filesystem::exists(FileName, ec);
}

bool CShiftList::Load()
{
    if (Source() == 1)
    {
        geo2_start_if_needed();
        return geo2_has_shift_models();
    }
    return Source() == 0 && ReadFile();
}

bool CShiftList::ReadFile(const std::filesystem::path& path)
{
    // This ends the life of every entry, so pointers obtained from Find before are no longer
    // valid. A file that cannot be opened leaves the list empty.
    RemoveAll();
    std::ifstream in(path);
    if (!in)
        return false;
    std::string line;
    int version = 0;
    bool header = true;
    while (std::getline(in, line))
    {
        // Files with CRLF line ends leave a '\r' here; without its removal a blank line would not
        // count as empty and would become an entry.
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (header)
        {
            if (!line.empty() && line[0] == '#')
                continue;
            // The first line not starting with '#' is used up as the header, whatever it holds.
            // "V1" gives version 1; a line without the V gives version 0 and is still not read as
            // an entry.
            version = !line.empty() && line[0] == 'V' ? std::atoi(line.c_str() + 1) : 0;
            header = false;
            continue;
        }
        if (line.empty() || line[0] == '#')
            continue;
        auto info = std::make_unique<CShiftInfo>();
        info->ParseLine(line, version);
        m_entries.push_back(std::move(info));
    }
    // Reaching the end of the file does not set bad(), only a real read error does. The entries
    // read up to then stay in the list.
    if (in.bad())
    {
        Klog::WriteWithFlags(0, Klog::Warning, "%s", ("Error reading " + path.string()).c_str());
        return false;
    }
    return true;
}

CShiftInfo* CShiftList::Find(int id)
{
    // The entries are held by pointer, so a result stays valid while the list grows, until
    // RemoveAll.
    for (const auto& e : m_entries)
        if (e->id == id)
            return e.get();
    return Source() == 1 ? CreateEntry(id) : nullptr;
}

CShiftInfo* CShiftList::CreateEntry(int id)
{
    if (!IsMeridianShiftId(id) && !IsBuiltinShiftId(id))
    {
        geo2_start_if_needed();
        const auto model = Kve::geo2::get_shift_model_registry()->find_by_key(Kve::geo2::model_key_from(id));
        // A miss is not stored, so the next Find for this id asks the registry again.
        if (!model)
            return nullptr;
        auto info = std::make_unique<CShiftInfo>();
        info->FromModel(model->to_grid_model_parameters());
        m_entries.push_back(std::move(info));
        return m_entries.back().get();
    }
    m_entries.push_back(std::make_unique<CShiftInfo>(GetBuiltinShiftInfo(id)));
    return m_entries.back().get();
}

bool CShiftList::GetIdAndKind(int id, std::int32_t& idOut, std::int32_t& kindOut)
{
    const CShiftInfo* e = Find(id);
    // -1 marks an id that was not found, since 0 is a valid id and kind in the built-in table.
    idOut = e ? e->id : -1;
    kindOut = e ? e->kind : -1;
    return e != nullptr;
}

bool CShiftList::GetShift(int id, std::int32_t& idOut, std::int32_t& kindOut,
                          std::int32_t& typeOut, std::int32_t& countOut)
{
    const CShiftInfo* e = Find(id);
    idOut = e ? e->id : -1;
    kindOut = e ? e->kind : -1;
    typeOut = e ? e->definitionType : -1;
    countOut = e ? e->parameterCount : GetShiftKindParameterCount(-1);
    return e != nullptr;
}

bool CShiftList::GetIdAndKind(int id, std::int16_t& idOut, std::int16_t& kindOut)
{
    // The 32-bit overload sets both on every path, so they need no initial values. The narrowing
    // keeps -1 and ids such as 8901, but values must fit 16 bits: 40000 would come out as -25536.
    std::int32_t i, k;
    const bool found = GetIdAndKind(id, i, k);
    idOut = static_cast<std::int16_t>(i);
    kindOut = static_cast<std::int16_t>(k);
    return found;
}

bool CShiftList::GetShift(int id, std::int16_t& idOut, std::int16_t& kindOut,
                          std::int16_t& typeOut, std::int16_t& countOut)
{
    std::int32_t i, k, t, c;
    const bool found = GetShift(id, i, k, t, c);
    idOut = static_cast<std::int16_t>(i);
    kindOut = static_cast<std::int16_t>(k);
    typeOut = static_cast<std::int16_t>(t);
    countOut = static_cast<std::int16_t>(c);
    return found;
}
