/*
 * Turns the records of a survey header into one sDatumTrafoSetup and loads it into a CDatumTrafo.
 * BuildSetupRecord takes its steps in a fixed order: link to WGS 84, transformations, datums and
 * ellipsoid, projection and local grid, then file and height model checks. The header is not only
 * read: shift ids, datum options, axis factors and reversed transformations are written into its
 * own records. The two load functions build into a local set-up and hand it on only when that
 * succeeded. Report level 0 is silent, 1 adds messages and shift file checks, 2 also looks at the
 * second vertical definition.
 */
#include "geodesy/legacy_survey/SetupFromHeaderList.h"

#include <algorithm>
#include <cstring>

#include "core/DmsValue.h"
#include "core/Klog.h"
#include "geodesy/legacy_datum/DatumRecordTests.h"
#include "geodesy/legacy_datum/Geo2FrontEnd.h"
#include "geodesy/legacy_datum/ShiftFileChecks.h"
#include "geodesy/legacy_datum/TransformationOptions.h"
#include "geodesy/legacy_datum/TransformationRecordReversal.h"
#include "geodesy/legacy_geoid/HeightModelChecks.h"
#include "geodesy/legacy_projections/CProjection.h"
#include "geodesy/legacy_projections/sEllipsoid.h"
#include "surveydb/CHdrList.h"
#include "surveydb/CSysDefList.h"
#include "surveydb/FixedText.h"
#include "surveydb/HeaderRecordQueries.h"

namespace
{
constexpr double RadPerDeg = 0.017453292519943295;

/// A header record with at least `size` bytes, else null: a short record is
/// damaged and is not read past its end.
std::uint8_t* Record(const CHdrList& h, std::int32_t id, int n, std::size_t size)
{
    sHdrEntry* e = h.FindEntry(id, n);
    return e && e->data.size() >= size ? e->pData() : nullptr;
}

template <typename T>
T Read(const std::uint8_t* r, std::size_t at)
{
    T v;
    std::memcpy(&v, r + at, sizeof v);
    return v;
}

double Angle(const std::uint8_t* r, std::size_t at)
{
    DmsValue v;
    std::memcpy(&v, r + at, sizeof v);
    return DmsToRadians(v);
}

void Report(int level, int message)
{
    if (level >= 1)
        Klog::WriteWithFlags(0, Klog::Warning, "%s", GetSetupMessage(message).c_str());
}

/// The parameter record and the byte offsets of P1..P7 by projection type.
struct ParameterLayout
{
    std::int32_t record;
    int lat, lon, p3, p4, p5;
    int p6, p7;         // -1 none
    bool p6Angle, p7Angle; // DMS angle; otherwise a double
    // Read only when the matching angle flag is false; the double is then in degrees and becomes
    // radians.
    bool p6Degrees, p7Degrees;
};

// Covers each type from 1 to 23; for others `l` stays unset and must not be used.
bool LayoutOf(int type, ParameterLayout& l)
{
    switch (type)
    {
    case 1: case 2: case 3: case 4: case 23:
        l = {17, 4, 20, 48, 40, 56, -1, -1, false, false, false, false};
        return true;
    case 7: case 11: case 17:
        l = {18, 0, 16, 40, 32, 48, -1, -1, false, false, false, false};
        return true;
    case 8:
        l = {19, 32, 48, 72, 64, 80, -1, -1, false, false, false, false};
        return true;
    case 5: case 20:
        l = {19, 32, 48, 72, 64, 80, 0, -1, true, false, false, false};
        return true;
    case 6: case 19: case 21: case 22:
        l = {19, 32, 48, 72, 64, 80, 0, 16, true, true, false, false};
        return true;
    case 9: case 13:
        l = {20, 0, 16, 88, 80, 96, 64, 72, false, false, true, true};
        return true;
    case 10: case 14: case 18:
        l = {22, 0, 16, 40, 32, 48, 56, -1, true, false, false, false};
        return true;
    case 12:
        l = {21, 0, 16, 56, 48, 64, 32, 40, false, false, false, true};
        return true;
    case 15: case 16:
        l = {237, 0, 16, 40, 32, 48, 56, 88, true, false, false, false};
        return true;
    default:
        return false;
    }
}

void FillProjectionParameters(sDatumTrafoSetup& s, const CHdrList& h)
{
    ParameterLayout l;
    if (!LayoutOf(s.projectionType, l))
        return;
    // The record must reach the end of its furthest field, 16 bytes for a DMS angle and 8 for a
    // double. Type 15 starts from 56 (P5 at 48), rises to 72 for the angle at 56 and to 96 for the
    // double at 88.
    std::size_t need = std::max({l.lat + 16, l.lon + 16, l.p3 + 8, l.p4 + 8, l.p5 + 8});
    if (l.p6 >= 0)
        need = std::max<std::size_t>(need, l.p6 + (l.p6Angle ? 16 : 8));
    if (l.p7 >= 0)
        need = std::max<std::size_t>(need, l.p7 + (l.p7Angle ? 16 : 8));
    const std::uint8_t* r = Record(h, l.record, 1, need);
    if (!r)
        return;
    double* p = s.projectionParameters;
    p[0] = Angle(r, l.lat);
    p[1] = Angle(r, l.lon);
    p[2] = Read<double>(r, l.p3);
    p[3] = Read<double>(r, l.p4);
    p[4] = Read<double>(r, l.p5);
    auto value = [&](int at, bool angle, bool degrees) {
        if (angle)
            return Angle(r, at);
        const double v = Read<double>(r, at);
        return degrees ? v * RadPerDeg : v;
    };
    if (l.p6 >= 0)
        p[5] = value(l.p6, l.p6Angle, l.p6Degrees);
    if (l.p7 >= 0)
        p[6] = value(l.p7, l.p7Angle, l.p7Degrees);
}

void CopyText(char* out, std::size_t capacity, const std::uint8_t* in, std::size_t maxLength)
{
    const char* text = reinterpret_cast<const char*>(in);
    // The source may lack a terminator, hence the bounded length. One byte is held back for the
    // closing zero, so the capacity must be at least 1: 0 - 1 would wrap to a huge size.
    const std::size_t n = std::min(strnlen(text, maxLength), capacity - 1);
    std::memset(out, 0, capacity);
    std::memcpy(out, text, n);
}

/// Step 5: shift ids from the shift list, rates following their
/// transformation, datum options moved onto the datums, RD correction ids.
void ResolveTransformations(CHdrList& h)
{
    const int n = h.CountRecords(206);
    for (int i = 1; i <= n; ++i)
    {
        auto* t = reinterpret_cast<sTransformationRecord*>(Record(h, 206, i, 88));
        if (!t)
            continue;
        auto* rate = reinterpret_cast<sTransformationRecord*>(
            FindDatumEpoch246(h, t->fromDatum, t->toDatum));
        bool lookupFailed = false;
        if (t->shiftId > 0 && t->shiftKind == 0)
            lookupFailed = !ResolveShiftId(*t);
        // Copied after the look-up so that the rates get the resolved id; after a failed look-up
        // they keep their own.
        if (!lookupFailed && rate)
        {
            rate->shiftId = t->shiftId;
            rate->shiftKind = t->shiftKind;
            rate->setting1 = t->setting1;
            rate->setting2 = t->setting2;
        }
        auto* from = reinterpret_cast<sDatumRecord*>(FindDatumRecord(h, t->fromDatum));
        auto* to = reinterpret_cast<sDatumRecord*>(FindDatumRecord(h, t->toDatum));
        // Works on the datum records inside the header, which are copied into the set-up later.
        if (from && to)
            ApplyDatumOption(*t, *from, *to);
        std::uint8_t* projection = Record(h, 16, 1, 80);
        // Only type 14 with both correction fields still 0 is looked up; ids already present are
        // kept.
        if (projection && Read<std::int32_t>(projection, 0) == 14 &&
            Read<std::int16_t>(projection, 76) == 0 && Read<std::int16_t>(projection, 78) == 0)
            ResolveRdnaptransIds(*t, projection);
    }
}

/// Step 8: the first four transformations, each reversed to run towards
/// datum 1 when it ran from it, with their companion records.
void CopyTransformations(sDatumTrafoSetup& s, CHdrList& h)
{
    const int n = std::min(h.CountRecords(206), 4);
    for (int k = 0; k < n; ++k)
    {
        std::uint8_t* t = Record(h, 206, k + 1, 88);
        if (!t)
            continue;
        // Read before any reversal: the companion records are looked up by the pair as stored.
        const std::int32_t a = Read<std::int32_t>(t, 0), b = Read<std::int32_t>(t, 4);
        std::uint8_t* pivot = FindDatumShift188(h, a, b);
        std::uint8_t* rate = FindDatumEpoch246(h, a, b);
        std::uint8_t* epoch = FindDatumEpoch247(h, a, b);
        if (a == 1)
        {
            // Works on the header's records, so 1 to 3 is stored as 3 to 1 from now on. The epoch
            // record is not passed along and gets its ends exchanged by hand below.
            ReverseDatumShift(t, pivot, rate, nullptr);
            if (epoch)
            {
                auto* e = reinterpret_cast<sEpochRecord*>(epoch);
                std::swap(e->fromDatum, e->toDatum);
            }
        }
        // The upgrade's default between two datums is no shift anybody
        // gave: its slot stays empty, and no position crosses it.
        if (Read<std::int32_t>(t, 4) == 1 && !h.FindEntry(206, k + 1)->bUpgradeDefault)
            std::memcpy(&s.transformations[k], t, 88);
        if (pivot)
            std::memcpy(&s.rotationPoints[k], pivot, 40);
        if (rate)
            std::memcpy(&s.rates[k], rate, 88);
        if (epoch)
            std::memcpy(&s.epochs[k], epoch, 40);
    }
}

void FillLocalGrid(sDatumTrafoSetup& s, const CHdrList& h)
{
    const std::uint8_t* r = Record(h, 236, 1, 176);
    if (!r)
        return;
    s.localGridType = Read<std::int32_t>(r, 0);
    // Replaces the name taken from record 16, as this runs after it.
    CopyText(s.projectionName, sizeof s.projectionName, r + 16, 59);
    double* l = s.localGridParameters;
    // The last double starts at 80 + 8 * 11 = 168 and ends at 176, the length asked of the record.
    for (int i = 0; i < 12; ++i)
        l[i] = Read<double>(r, 80 + 8 * i);
    bool model = false;
    if (const std::uint8_t* v = Record(h, 228, 1, sizeof(sVerticalDatumRecord)))
    {
        sVerticalDatumRecord record;
        std::memcpy(&record, v, sizeof record);
        model = VerticalRecordHasModel(record);
    }
    if (s.localGridType == 1001)
    {
        // Zero stands for a value not given. The order matters: entry 4 gets its default before
        // entry 5 copies it, so 0 and 0 become 1 and 1, while 1.0002 and 0 become 1.0002 twice.
        if (l[4] == 0)
            l[4] = 1.0;
        if (l[10] == 0)
            l[10] = 1.0;
        if (l[5] == 0)
            l[5] = l[4];
        if (l[11] == 0)
            l[11] = l[10];
        l[3] *= RadPerDeg;
        l[9] *= RadPerDeg;
        // A vertical record with a model switches these two entries off; type 1002 loses four.
        if (model)
            l[2] = l[8] = 0;
    }
    else if (s.localGridType == 1002 && model)
        l[2] = l[5] = l[8] = l[11] = 0;
}

bool HasTransformationToDatumOne(const CHdrList& h, int wgs84Index)
{
    // Indexes count from 0, datum numbers from 1: index 2 asks for a shift from datum 3.
    return HasDatumShift(h, wgs84Index + 1, 1);
}

/// Height models are given in WGS 84 (or GRS 80): a set-up using them needs
/// that datum and, when it is not the survey datum, a transformation to it.
bool LacksWgs84Link(const CHdrList& h, int wgs84Index)
{
    return wgs84Index < 0 || (wgs84Index > 0 && !HasTransformationToDatumOne(h, wgs84Index));
}

std::uint32_t UsesHeightModels(const sDatumDef& d, int reportLevel)
{
    // The leading :: is needed: this overload hides the global function of the same name.
    return ::UsesHeightModels(d.geoidModelId, d.levelModelId, FixedText(d.geoidFileName),
                              FixedText(d.levelFileName), nullptr, reportLevel);
}

/// The chart datum's models (and, from report level 2, the mean water
/// level's, as a warning only) against the WGS 84 link.
bool CheckVerticalModels(sDatumTrafoSetup& s, const CHdrList& h, int level)
{
    constexpr std::uint32_t kUsesModel = 0x4;
    constexpr std::uint32_t kModelProblems = 0xCCC0;
    const bool lacksWgs84 = LacksWgs84Link(h, s.wgs84DatumIndex);
    s.modelStatus |= UsesHeightModels(s.verticalDefinitions[0], level >= 1 ? 1 : 0);
    if ((s.modelStatus & kUsesModel) && lacksWgs84)
    {
        Report(level, 43026);
        return false;
    }
    // The use bits are cleared between the two calls; otherwise 0x4 from the first definition
    // would raise the warning for the second. The higher problem bits stay in the status.
    s.modelStatus &= ~0xFu;
    if (level >= 2)
    {
        const int report = (s.modelStatus & kModelProblems) == 0 ? 1 : 0;
        s.modelStatus |= UsesHeightModels(s.verticalDefinitions[1], report);
        if ((s.modelStatus & kUsesModel) && lacksWgs84)
            Report(level, 43027);
        s.modelStatus &= ~0xFu;
    }
    return true;
}
} // namespace

// On false the set-up may be half filled and the header already changed, so the caller must not
// use the set-up.
bool BuildSetupRecord(sDatumTrafoSetup* setup, CHdrList* header, const CSysDefList* systems,
                      int level)
{
    if (!setup || !header)
        return false;
    CHdrList& h = *header;
    sDatumTrafoSetup& s = *setup;
    geo2_start_if_needed();
    // The loops below take number 0 as an unused slot, which this clearing provides.
    std::memset(&s, 0, sizeof s);

    const std::uint8_t* r139 = Record(h, 139, 1, 4);
    s.record139Value = r139 ? Read<float>(r139, 0) : 18.0f;
    const std::uint8_t* r153 = Record(h, 153, 1, 48);
    s.metresPerSurveyUnit = r153 ? Read<double>(r153, 40) : 1.0;

    if (!HasDatumOne(h))
    {
        Report(level, 43020);
        return false;
    }
    s.wgs84DatumIndex = GetWgs84DatumIndex(h, true);
    s.gnssFlags = 0;
    if (systems && systems->HasSatelliteNavigationSystem())
    {
        const int w = s.wgs84DatumIndex;
        // Index 0 is datum 1 itself and needs no transformation; any other needs one to datum 1.
        if (w < 0 || (w > 0 && !HasTransformationToDatumOne(h, w)))
        {
            Report(level, 43028);
            return false;
        }
        // TargetIndex in the node conversions reads this bit before it picks the WGS 84 side.
        s.gnssFlags |= 1u;
    }

    // Must come before the datums and transformations are copied, as it writes ids and options
    // into those header records.
    ResolveTransformations(h);

    std::unique_ptr<sEllipsoid> validation;
    const int datumCount = h.CountRecords(13);
    for (int i = 1; i <= datumCount; ++i)
    {
        std::uint8_t* d = Record(h, 13, i, 72);
        if (!d)
            continue;
        FixAxisUnitFactor(d);
        sDatumRecord datum;
        std::memcpy(&datum, d, sizeof datum);
        // The slot follows the datum number, not the record's position: number 4 goes to slot 3.
        // Numbers outside 1 to 9 are left out.
        if (datum.number >= 1 && datum.number <= 9)
            s.datums[datum.number - 1] = datum;
        if (datum.number == 1 && datum.semiMajor > 1.0 && datum.inverseFlattening > 0)
        {
            const std::string name(datum.datumName, strnlen(datum.datumName, 19));
            validation = sEllipsoid::FromInverseFlattening(
                name, datum.semiMajor, 0, datum.inverseFlattening, datum.metresPerUnit,
                s.metresPerSurveyUnit);
        }
    }
    if (!validation)
    {
        Report(level, 43021);
        return false;
    }
    // Taken first, because installing the ellipsoid as default may move ownership out of
    // `validation`. The projection below needs the pointer in either case.
    sEllipsoid* ellipsoid = validation.get();
    const bool installed = SetDefaultEllipsoidIfNone(validation);

    CopyTransformations(s, h);

    if (const std::uint8_t* r16 = Record(h, 16, 1, 80))
    {
        s.projectionType = Read<std::int32_t>(r16, 0);
        s.correctionShiftId = Read<std::int16_t>(r16, 76);
        s.correctionGridKind = Read<std::int16_t>(r16, 78);
        CopyText(s.projectionName, sizeof s.projectionName, r16 + 16, 59);
        if (s.projectionType >= 1 && s.projectionType <= 23)
            FillProjectionParameters(s, h);
    }
    FillLocalGrid(s, h);

    std::unique_ptr<CProjection> projection;
    if (s.projectionType != 0 && s.projectionType <= 23)
        projection = CreateProjectionFromSetup(s, ellipsoid);
    if (!projection)
    {
        // Defaults are withdrawn only if this call installed the ellipsoid; those of an earlier
        // set-up stay.
        if (installed)
            ReleaseProcessDefaults();
        Report(level, 43022);
        return false;
    }
    // The two defaults belong together: when the projection cannot join the ellipsoid installed
    // here, the ellipsoid is withdrawn too.
    if (installed && !SetDefaultProjectionIfNone(projection))
        ReleaseProcessDefaults();
    // A projection not installed as default (and an ellipsoid not
    // installed) go with their owners here.
    projection.reset();
    // After the projection, which was created with a pointer to this ellipsoid.
    validation.reset();

    s.modelStatus = 0;
    if (level >= 1)
    {
        if (s.projectionType != 14)
            s.modelStatus |= CheckShiftFiles(s.correctionShiftId, true);
        for (int i = 0; i < 5 && s.datums[i].number != 0; ++i)
            s.modelStatus |= CheckShiftFiles(s.datums[i].optionShiftId, true);
        for (int k = 0; k < 4 && s.transformations[k].fromDatum != 0 &&
                        s.transformations[k].toDatum != 0;
             ++k)
            s.modelStatus |= CheckShiftFiles(s.transformations[k].shiftId, true);
        // Leftover use bits would otherwise pass the 0x4 test in CheckVerticalModels.
        s.modelStatus &= ~0xFu;
    }

    if (const std::uint8_t* v = Record(h, 228, 1, sizeof(sVerticalDatumRecord)))
    {
        sVerticalDatumRecord record;
        std::memcpy(&record, v, sizeof record);
        s.verticalDefinitions[0] = record.setupDefinition;
        s.verticalDefinitions[1] = record.definition;
        if (!CheckVerticalModels(s, h, level))
            return false;
    }
    return true;
}

// A failed build leaves the object with reset records. On success the records go in before the
// state and the sides, and Build comes last.
void LoadFromHeaderListUnattached(CDatumTrafo& trafo, CHdrList& header,
                                  const CSysDefList* systems, int surveyIndex, int otherIndex,
                                  int reportLevel)
{
    trafo.ResetRecords();
    sDatumTrafoSetup built{};
    if (!BuildSetupRecord(&built, &header, systems, reportLevel))
        return;
    trafo.SetBuiltRecords(built);
    trafo.InitState();
    trafo.SetSides(surveyIndex, otherIndex);
    trafo.Build();
}

void LoadFromHeaderList(CDatumTrafo& trafo, CHdrList& header, const CSysDefList* systems,
                        int surveyIndex, int otherIndex, int reportLevel)
{
    if (trafo.GetState() != 0)
        trafo.Clear();
    trafo.ResetRecords();
    sDatumTrafoSetup built{};
    if (BuildSetupRecord(&built, &header, systems, reportLevel))
    {
        trafo.SetBuiltRecords(built);
        trafo.InitState();
        trafo.SetSides(surveyIndex, otherIndex);
        trafo.Build();
    }
    // Runs after a failed build too, whereas the unattached form returns early then and attaches
    // no work points in either case.
    trafo.AttachWorkPoints();
}
