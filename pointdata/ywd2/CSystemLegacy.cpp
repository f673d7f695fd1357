// The flat point lists of older point-data files and their conversion into
// a transducer with pings.

#include "geometry/Rounding.h"
#include "pointdata/ywd2/CSystem.h"

#include <algorithm>
#include <limits>

namespace Kve::YWD2
{

namespace
{

// Bits of the status word of a legacy point. The statistics below count only points with kValid
// set, while ConvertLegacyData takes points over without looking at that bit.
constexpr std::uint32_t kValid = 0x40000;
constexpr std::uint32_t kTideApplied = 0x80000;

} // namespace

// A negative n counts as 0, so the list can grow but never shrink. The added entries are
// value-initialised.
void CSystem::GrowTransducerData(std::int32_t n)
{
    transducerData.resize(transducerData.size() + std::max(n, 0));
}

void CSystem::GrowPointData(std::int32_t n)
{
    pointData.resize(pointData.size() + std::max(n, 0));
}

// Heights are held in hundredths, so a validatedZ of 1234 counts as 12.34. With no valid point the
// result is the largest double, which callers must recognise as "nothing found".
double CSystem::MinValidatedPointZ() const
{
    double v = std::numeric_limits<double>::max();
    for (const CPointData& p : pointData)
        if (p.status & kValid)
            v = std::min(v, p.validatedZ / 100.0);
    return v;
}

double CSystem::MaxValidatedPointZ() const
{
    // The start value is the negated max(), because numeric_limits<double>::min() is the smallest
    // positive double and would hide negative heights.
    double v = -std::numeric_limits<double>::max();
    for (const CPointData& p : pointData)
        if (p.status & kValid)
            v = std::max(v, p.validatedZ / 100.0);
    return v;
}

double CSystem::MeanValidatedPointZ() const
{
    double sum = 0;
    std::size_t n = 0;
    for (const CPointData& p : pointData)
        if (p.status & kValid)
        {
            sum += p.validatedZ / 100.0;
            ++n;
        }
    // No valid point gives 0.0, which a caller cannot tell from a true mean of zero.
    return n == 0 ? 0.0 : sum / static_cast<double>(n);
}

// On false, min and max hold the reversed start values (min is the largest double), so they may be
// used only after a true result.
bool CSystem::GetPointTimeRange(double& min, double& max) const
{
    min = std::numeric_limits<double>::max();
    max = -std::numeric_limits<double>::max();
    bool any = false;
    for (const CPointData& p : pointData)
        if (p.status & kValid)
        {
            const double t = CKVETime::FromTotalSeconds(p.time).TotalSeconds();
            min = std::min(min, t);
            max = std::max(max, t);
            any = true;
        }
    return any;
}

// Turns each transducer entry into one ping and attaches the points with the same time as its
// beams. It returns false only when both lists are empty. Otherwise it appends one transducer and
// empties both lists, so a second call has nothing left to convert.
bool CSystem::ConvertLegacyData()
{
    std::vector<CTransducerData>& T = transducerData;
    std::vector<CPointData>& P = pointData;
    const std::size_t nP = P.size();
    if (T.empty())
    {
        if (P.empty())
            return false;
        // With points alone, every point supplies its own transducer entry, and type 4 makes each
        // ping start its search at its own index.
        systemType = 4;
        T.resize(nP);
        for (std::size_t i = 0; i < nP; ++i)
        {
            T[i].time = CKVETime::FromTotalSeconds(P[i].time).TotalSeconds();
            T[i].systemId = P[i].systemId;
            T[i].transducerId = P[i].transducerId;
            T[i].x = P[i].rawX;
            T[i].y = P[i].rawY;
            T[i].z = P[i].rawZ;
        }
    }
    const std::size_t nT = T.size();
    CTransducer R;
    R.systemId = T[0].systemId;
    R.transducerId = T[0].transducerId;
    R.pings.resize(nT);
    std::vector<bool> used(nP, false);
    std::size_t H = 0;
    for (std::size_t j = 0; j < nT; ++j)
    {
        CPing Q;
        const CKVETime t = CKVETime::FromTotalSeconds(T[j].time);
        Q.SetTime(t);
        const double x = T[j].x / 100.0, y = T[j].y / 100.0, z = T[j].z / 100.0;
        Q.SetReferencePosition(1, x, y, z);
        Q.SetReferencePosition(2, x, y, z);
        T[j].Clear();
        std::int32_t k = 0;
        bool tideSeen = false;
        // With type 4 or equal counts, ping j starts at point j. Otherwise H keeps its last value
        // and the used flags skip points already taken.
        if (systemType == 4 || nT == nP)
            H = j;
        for (std::size_t i = H; i < nP; ++i)
        {
            if (used[i])
                continue;
            const CPointData& p = P[i];
            const CKVETime u = CKVETime::FromTotalSeconds(p.time);
            // Stopping here relies on points in ascending time. For pings at 10 and 11 and points
            // at 10, 10 and 11, the first ping takes two points and stops at the third, which the
            // second ping then takes.
            if (u > t)
                break;
            if (u != t)
                continue;
            used[i] = true;
            const double tide = p.tideCm / 100.0;
            // Rounding removes the error that dividing by 100 and multiplying back can leave, so
            // the integer survives the conversion to 16 bits.
            Q.tideCm = static_cast<std::int16_t>(RoundToInt(tide * 100.0));
            if (p.status & kTideApplied)
                tideSeen = true;
            Beam beam;
            // Ids stop at 32767 because CTransducer handles them as signed 16-bit values. The
            // index k itself goes on counting.
            beam.beamId = static_cast<std::uint16_t>(std::min<std::int32_t>(k, 32767));
            SetStatus(beam.status, p.status);
            RawFootprint raw;
            raw.offset.code = 2;
            Q.AppendBeam(beam, raw);
            const bool heightOnly = systemType == 7;
            Q.SetRawFootprintPosition(k, p.rawX / 100.0, p.rawY / 100.0, p.rawZ / 100.0,
                                      heightOnly);
            // With a validatedZ of 1050, a tideCm of 50 and the tide bit set, the beam height
            // becomes 10.50 - 0.50 = 10.00.
            double vz = p.validatedZ / 100.0;
            if (tideSeen)
                vz -= tide;
            Q.SetBeamPosition(k, p.validatedX / 100.0, p.validatedY / 100.0, vz, heightOnly);
            ++k;
            if (nT == nP)
                break;
        }
        // The type follows each ping, so the next ping already sees it.
        if (k == 0)
            systemType = 0;
        else if (k == 1)
            systemType = systemType == 4 ? 4 : 1;
        else
            systemType = 2;
        // Reference position 2 is raised by the tide, while position 1 keeps the height as read.
        if (tideSeen)
        {
            Q.status |= kTideApplied;
            Q.PropagateStatus();
            Q.SetReferencePosition(2, x, y, z + Q.GetTide());
        }
        Q.RebuildBeamIndex();
        R.pings[j].Assign(Q);
    }
    T.clear();
    P.clear();
    // The pings were written straight into the list, so the lookup tables must be built before the
    // transducer is copied into the system.
    R.RebuildIndexes();
    transducers.push_back(std::make_unique<CTransducer>(R));
    return true;
}

} // namespace Kve::YWD2
