// Set-up of a datum transformation definition: sides, ellipsoids,
// projections and the datum shift from a set-up record.
#include "geodesy/legacy_datum/CDatumTrafo.h"

#include <cstring>

#include "core/Klog.h"
#include "geodesy/legacy_datum/CDatumShift.h"
#include "geodesy/legacy_datum/DatumRecordTests.h"
#include "geodesy/legacy_datum/DatumOptions.h"
#include "geodesy/legacy_datum/DatumShiftFactory.h"
#include "geodesy/legacy_datum/Geo2FrontEnd.h"
#include "geodesy/legacy_datum/TransformationRecordReversal.h"
#include "geodesy/legacy_projections/CLocalGrid.h"
#include "geodesy/legacy_projections/CProjection.h"
#include "geodesy/legacy_projections/sEllipsoid.h"

namespace
{
const std::uint8_t* Bytes(const sDatumRecord& record)
{
    return reinterpret_cast<const std::uint8_t*>(&record);
}
} // namespace

CDatumTrafo::CDatumTrafo() { InitState(); }

// InitState copies the saved record into the working one, and the saved record starts zeroed, so a
// null set-up builds from all zeros.
CDatumTrafo::CDatumTrafo(const sDatumTrafoSetup* setup, int surveyIndex, int otherIndex)
{
    InitState();
    SetSetupRecord(setup, surveyIndex, otherIndex);
}

CDatumTrafo::~CDatumTrafo()
{
    FreeObjects();
    ReleaseProcessDefaults();
}

// Returns the object to its saved set-up, not to an empty one: m_savedSetup is copied over
// m_setup. A caller that wants another working record must store it after this call.
void CDatumTrafo::InitState()
{
    // The shift points at the ellipsoids and the projections at their
    // ellipsoids, so they go first.
    m_shift.reset();
    m_otherOwned.reset();
    m_surveyOwned.reset();
    m_otherEllipsoid.reset();
    m_surveyEllipsoid.reset();
    m_otherProjection = m_surveyProjection = nullptr;
    m_otherLocalGrid = m_surveyLocalGrid = nullptr;
    m_setup = m_savedSetup;
    m_otherIndex = m_surveyIndex = 0;
    m_wgs84Marker = m_itrfMarker = -1;
    m_flags = 0;
    otherConvergence = surveyConvergence = 0;
    otherScale1 = otherScale2 = surveyScale1 = surveyScale2 = 1.0;
    scratch[0] = scratch[1] = scratch[2] = 0;
}

// Zeroes the working record as well as dropping the objects, but leaves the side indexes, markers,
// flags and saved record as they are.
void CDatumTrafo::FreeObjects()
{
    std::memset(&m_setup, 0, sizeof m_setup);
    m_shift.reset();
    m_otherOwned.reset();
    m_surveyOwned.reset();
    m_otherEllipsoid.reset();
    m_surveyEllipsoid.reset();
    m_otherProjection = m_surveyProjection = nullptr;
    m_otherLocalGrid = m_surveyLocalGrid = nullptr;
}

void CDatumTrafo::Clear()
{
    FreeObjects();
    InitState();
}

// Both records are zeroed before InitState, which would otherwise copy the old saved set-up back.
void CDatumTrafo::ResetRecords()
{
    std::memset(&m_setup, 0, sizeof m_setup);
    std::memset(&m_savedSetup, 0, sizeof m_savedSetup);
    InitState();
}

int CDatumTrafo::GetState() const
{
    if (!m_surveyEllipsoid)
        return 0;
    return m_surveyIndex == m_otherIndex ? 1 : 2;
}

// The order matters: Clear overwrites m_setup, so it precedes the copy; SetSides counts the datums
// of the new record; Build needs the sides; the work points need the built objects. With null, an
// object already built returns to its saved set-up and takes only the new sides.
void CDatumTrafo::SetSetupRecord(const sDatumTrafoSetup* setup, int surveyIndex, int otherIndex)
{
    if (GetState() != 0)
        Clear();
    if (setup)
    {
        m_setup = *setup;
        m_savedSetup = *setup;
    }
    SetSides(surveyIndex, otherIndex);
    Build();
    AttachWorkPoints();
}

void CDatumTrafo::SetSetupRecordKeepSides(const sDatumTrafoSetup* setup)
{
    const int survey = m_surveyIndex, other = m_otherIndex;
    SetSetupRecord(setup, survey, other);
}

// Neither the saved record nor the built objects follow. Rebuild puts the new record into effect,
// while Clear drops it.
void CDatumTrafo::SetWorkingRecord(const sDatumTrafoSetup* setup)
{
    if (setup)
        m_setup = *setup;
}

// Build may reverse a transformation inside m_setup, so the record an object was set up from can
// compare unequal afterwards.
bool CDatumTrafo::IsSameWorkingRecord(const sDatumTrafoSetup* setup) const
{
    return setup && std::memcmp(setup, &m_setup, sizeof m_setup) == 0;
}

void CDatumTrafo::SetBuiltRecords(const sDatumTrafoSetup& setup)
{
    m_setup = setup;
    m_savedSetup = setup;
}

void CDatumTrafo::DefaultSides()
{
    m_surveyIndex = 0;
    if (m_setup.wgs84DatumIndex >= 1)
        m_otherIndex = m_setup.wgs84DatumIndex;
    else
        m_otherIndex = CountDatums(m_setup) >= 2 ? 1 : 0;
}

void CDatumTrafo::Rebuild()
{
    if (GetState() != 0)
    {
        // Clear would restore the saved set-up; a rebuild keeps the working one.
        const sDatumTrafoSetup working = m_setup;
        Clear();
        m_setup = working;
    }
    DefaultSides();
    Build();
    AttachWorkPoints();
}

// The working copy is stored only after InitState, which loads this object's own saved set-up. The
// sides come from DefaultSides, so the two objects can still differ under operator==.
CDatumTrafo& CDatumTrafo::operator=(const CDatumTrafo& other)
{
    if (this == &other)
        return *this;
    const sDatumTrafoSetup working = other.m_setup;
    FreeObjects();
    InitState();
    m_setup = working;
    DefaultSides();
    Build();
    AttachWorkPoints();
    return *this;
}

bool CDatumTrafo::operator==(const CDatumTrafo& other) const
{
    return std::memcmp(&m_setup, &other.m_setup, sizeof m_setup) == 0 &&
           m_surveyIndex == other.m_surveyIndex && m_otherIndex == other.m_otherIndex;
}

// Out-of-range indexes fall back instead of failing. With three datums and wgs84DatumIndex 2, the
// sides (-2, 7) become survey 2 and other 2, which Build treats as one side; with wgs84DatumIndex
// 0 they become 0 and 1.
void CDatumTrafo::SetSides(int s, int o)
{
    const int n = CountDatums(m_setup);
    const int w = m_setup.wgs84DatumIndex;
    if (s >= 0 && s < n)
        m_surveyIndex = s;
    else if (s == kWgs84Side)
        m_surveyIndex = w >= 1 ? w : 0;
    else
        m_surveyIndex = 0;
    if (o >= 0 && o < n)
        m_otherIndex = o;
    else if (o == kWgs84Side || w >= 1)
        m_otherIndex = w >= 1 ? w : 0;
    else
        m_otherIndex = n >= 2 ? 1 : 0;
}

// Also records which datum passed as WGS 84 or ITRF, for ResolveSide. Build makes the survey side
// first, so if both sides pass the same test the marker ends up on the other side.
std::unique_ptr<sEllipsoid> CDatumTrafo::MakeEllipsoid(const sDatumTrafoSetup& setup, int index)
{
    const sDatumRecord& slot = setup.datums[index];
    std::unique_ptr<sEllipsoid> ellipsoid = EllipsoidFromDatumSlot(slot);
    if (GrsDatumTest(Bytes(slot)) == 2 || WgsDatumTest(Bytes(slot)) == 2)
        m_wgs84Marker = index;
    else if (ItrfDatumTest(Bytes(slot)) == 2)
        m_itrfMarker = index;
    if (slot.optionKind == 3)
        AttachHarnGrid(slot, *ellipsoid);
    else if (slot.optionKind == 8900)
        AttachPrimeMeridian(slot, *ellipsoid);
    return ellipsoid;
}

std::unique_ptr<CProjection> CDatumTrafo::MakeProjection(const sDatumTrafoSetup& setup,
                                                         sEllipsoid* ellipsoid)
{
    SetGeographicGrid(setup.projectionType == 1000);
    return CreateProjectionFromSetup(setup, ellipsoid);
}

// Reads m_otherIndex and m_surveyIndex for the two datum records, so both must be final before the
// call. The source is the other side and the target the survey side.
std::unique_ptr<CDatumShift> CDatumTrafo::MakeDatumShift(const sDatumTrafoSetup& setup, int k,
                                                         sEllipsoid* source, sEllipsoid* target)
{
    if (k < 0 || k > 3)
        return nullptr;
    const sTransformationRecord& t = setup.transformations[k];
    // An empty slot is no shift between the two datums, not a zero one.
    if (t.fromDatum == 0 && t.toDatum == 0)
        return nullptr;
    return CreateDatumShiftFromRecords(t.shiftId, t.shiftKind, t, &setup.rotationPoints[k],
                                       &setup.rates[k], &setup.epochs[k],
                                       setup.datums[m_otherIndex], setup.datums[m_surveyIndex],
                                       source, target, &setup);
}

// Settles the indexes before it makes anything from them. An unusable survey slot falls back to
// datum 0, which is taken without a test.
void CDatumTrafo::Build()
{
    if (m_surveyIndex > 4 || (m_surveyIndex != 0 && !IsUsableDatumSlot(m_setup, m_surveyIndex)))
        m_surveyIndex = 0;
    m_surveyEllipsoid = MakeEllipsoid(m_setup, m_surveyIndex);
    m_surveyOwned = MakeProjection(m_setup, m_surveyEllipsoid.get());
    m_surveyProjection = m_surveyOwned.get();
    m_surveyLocalGrid =
        m_surveyProjection && m_surveyProjection->IsLocalGrid() ? m_surveyProjection : nullptr;

    // An unusable other slot collapses the definition to one side: no second ellipsoid, no shift,
    // and GetState reports 1.
    if (m_otherIndex > 4 || m_otherIndex < 0 || !IsUsableDatumSlot(m_setup, m_otherIndex))
        m_otherIndex = m_surveyIndex;
    if (m_otherIndex == m_surveyIndex)
        return;

    m_otherEllipsoid = MakeEllipsoid(m_setup, m_otherIndex);
    m_otherOwned = MakeProjection(m_setup, m_otherEllipsoid.get());
    m_otherProjection = m_otherOwned.get();
    m_otherLocalGrid =
        m_otherProjection && m_otherProjection->IsLocalGrid() ? m_otherProjection : nullptr;

    // Slot k belongs to datum k + 1. Other 2 with survey 0 uses slot 1 as it stands; other 0 with
    // survey 2 gives k = -1, so slot 1 is taken from the survey side and turned round, because the
    // shift is built from other to survey.
    int k = m_otherIndex - 1;
    if (k < 0)
    {
        k = m_surveyIndex - 1;
        ReverseTransformation(k);
    }
    m_shift = MakeDatumShift(m_setup, k, m_otherEllipsoid.get(), m_surveyEllipsoid.get());
    // Only a warning: both sides stay built and GetState still reports 2, so conversions within
    // one side remain possible.
    if (!ShiftUsable())
        Klog::WriteWithFlags(0, Klog::Warning, "%s", GetSetupMessage(43024).c_str());
}

bool CDatumTrafo::ShiftUsable() const { return m_shift && m_shift->IsUsable(); }

// Changes the working record in place; the saved one keeps its direction, so Clear undoes the
// reversal.
void CDatumTrafo::ReverseTransformation(int k)
{
    if (k < 0 || k > 3)
        return;
    auto* t = reinterpret_cast<std::uint8_t*>(&m_setup.transformations[k]);
    auto* r = reinterpret_cast<std::uint8_t*>(&m_setup.rates[k]);
    auto* p = reinterpret_cast<std::uint8_t*>(&m_setup.rotationPoints[k]);
    ReverseDatumShift(t, p, r, nullptr);
    sEpochRecord& e = m_setup.epochs[k];
    // The epoch record is not among those handed to ReverseDatumShift, so its datum pair is
    // swapped here to stay in step.
    std::swap(e.fromDatum, e.toDatum);
}

// The work points hold plain pointers to objects owned elsewhere, so this has to follow each Build
// and each change of active projection. With one side, the other work points borrow the survey
// ellipsoid and projection.
void CDatumTrafo::AttachWorkPoints()
{
    sEllipsoid* survey = m_surveyEllipsoid.get();
    m_surveyGeo.ellipsoid = m_surveyXyz.ellipsoid = m_surveyGrid.ellipsoid = survey;
    m_surveyGrid.projection = m_surveyProjection;
    const bool twoSides = m_otherIndex != m_surveyIndex && m_otherEllipsoid;
    sEllipsoid* other = twoSides ? m_otherEllipsoid.get() : survey;
    m_otherGeo.ellipsoid = m_otherXyz.ellipsoid = m_otherGrid.ellipsoid = other;
    m_otherGrid.projection = twoSides ? m_otherProjection : m_surveyProjection;
}

// The answer is either the survey or the other index, whatever is asked. With survey 0 and other
// 1, side 3 gives 0; side -2 gives 1 if the WGS 84 marker is 1.
int CDatumTrafo::ResolveSide(int side) const
{
    const int w = m_setup.wgs84DatumIndex;
    auto byMarker = [&](int marker) {
        if (marker == m_otherIndex)
            return m_otherIndex;
        if (marker == m_surveyIndex && marker >= 0)
            return m_surveyIndex;
        // Reached when the marker matches neither side; the datum the record itself names as WGS
        // 84 then decides, for an ITRF request as well.
        if (w >= 0 && w == m_otherIndex)
            return m_otherIndex;
        return m_surveyIndex;
    };
    if (side >= 0)
        return side == m_otherIndex && side != m_surveyIndex ? m_otherIndex : m_surveyIndex;
    switch (side)
    {
    case kGnssSide:
        if (w < 0 || (m_setup.gnssFlags & 1u) == 0)
            return m_surveyIndex;
        return w == m_otherIndex ? m_otherIndex : m_surveyIndex;
    case kWgs84Side:
        return byMarker(m_wgs84Marker);
    case kItrfSide:
        return byMarker(m_itrfMarker);
    default:
        return m_surveyIndex;
    }
}

// Sets the bit in the working record only, so Clear or a new set-up replaces it.
void CDatumTrafo::SetGnssFlag(bool on)
{
    if (on)
        m_setup.gnssFlags |= 1u;
    else
        m_setup.gnssFlags &= ~1u;
}

std::uint32_t CDatumTrafo::SetGeographicGrid(bool on)
{
    if (on)
        m_flags |= 1u;
    else
        m_flags &= ~1u;
    return m_flags;
}

namespace
{
/// Points a side's projection at its local grid or at the map projection
/// inside it; false when the side has no local grid.
bool ChooseLocalGrid(CProjection*& projection, CProjection* localGrid, bool local)
{
    if (!localGrid)
        return false;
    // The cast relies on Build, which fills the local grid pointers only with projections that
    // report IsLocalGrid. The local grid pointer itself is not changed, so the choice can be
    // switched back.
    projection = local ? localGrid : static_cast<CLocalGrid*>(localGrid)->Inner();
    return true;
}
} // namespace

// The grid work point keeps its own copy of the projection pointer and must be attached again.
// With one side, the other grid point follows too.
void CDatumTrafo::SelectSurveyLocalGrid(bool local)
{
    if (ChooseLocalGrid(m_surveyProjection, m_surveyLocalGrid, local))
        AttachWorkPoints();
}

void CDatumTrafo::SelectOtherLocalGrid(bool local)
{
    if (ChooseLocalGrid(m_otherProjection, m_otherLocalGrid, local))
        AttachWorkPoints();
}

void CDatumTrafo::SelectLocalGrids(bool local)
{
    SelectSurveyLocalGrid(local);
    SelectOtherLocalGrid(local);
}

// A null record returns before the release, so the process defaults then stay in place.
bool ClearSetupRecord(sDatumTrafoSetup* setup)
{
    if (!setup)
        return false;
    std::memset(setup, 0, sizeof *setup);
    ReleaseProcessDefaults();
    return true;
}

// These defaults belong to the process, not to one object; the destructor of CDatumTrafo calls
// this as well.
void ReleaseProcessDefaults()
{
    DeleteDefaultEllipsoid();
    DeleteDefaultProjection();
    geo2_release_if_started();
}
