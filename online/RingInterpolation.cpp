// Values of a ring at any time: the records around the time, their
// weights with the extrapolation limit, angular wrapping and the lever-arm
// corrections.
#include <cmath>
#include <cstring>

#include "online/CRingBuffer.h"
#include "surveydb/CObsDefList.h"
#include "surveydb/CorrectedAngle.h"
#include "surveydb/TypeCodes.h"

namespace {

// Radians in one degree. The lever-arm and tilt functions take their angles in degrees and
// multiply by this before std::sin and std::cos.
constexpr double kDegree = 0.017453292519943295;

// A recorded angle's deviation in degrees: the definition's scale, less
// the length factor a length kind carries (the angle's own rule).
double DegreesPerRecordedUnit(const sObsDef& angle) { return std::fabs(ScaleToDegrees(angle)); }

// Positive when a is later than b; the signs tested in FindBracket and InterpolationWeights rest
// on this.
double Diff(const CKVETime& a, const CKVETime& b) { return CKVETime::Difference(a, b); }

// Copies the bytes out instead of casting the pointer, so a field may lie at an offset that is not
// aligned for its type.
template <class T>
T Get(const std::uint8_t* r, std::size_t offset) {
  T v;
  std::memcpy(&v, r + offset, sizeof v);
  return v;
}

}  // namespace

// Picks the two records that serve time t by bisection, so the records must be in time order.
// Returns 0 for no usable record, 1 for a single record (a equals b, no weights needed), 2 for a
// pair around t and 3 for a pair to extrapolate from. On 0 the outputs stay unset.
int CRingBuffer::FindBracket(const CKVETime& t, CKVETime& tA, CKVETime& tB, std::int32_t& a,
                             std::int32_t& b) const {
  if (!t.IsValid() || m_count == 0) return 0;
  const double T = m_timeout;
  const std::int32_t newest = m_count - 1;
  auto set = [&](std::int32_t pa, std::int32_t pb, int result) {
    a = pa;
    b = pb;
    tA = TimeAt(pa);
    tB = TimeAt(pb);
    return result;
  };
  if (Diff(t, m_newest) == 0) return set(newest, newest, 1);
  if (Diff(t, m_newest) > 0) {
    // A timeout of 0 switches the age limit off; otherwise a time too far past the newest record
    // gets no value.
    if (T != 0 && Diff(t, m_newest) > T) return 0;
    if (m_count == 1) return set(0, 0, 1);
    return set(newest - 1, newest, 3);
  }
  if (Diff(t, m_oldest) == 0) return set(0, 0, 1);
  if (Diff(t, m_oldest) < 0) {
    if (T != 0 && Diff(m_oldest, t) > T) return 0;
    if (m_count == 1) return set(0, 0, 1);
    return set(0, 1, 3);
  }
  // Here t lies strictly between the oldest and the newest time, so there are at least two records
  // and the search keeps t between lo and hi.
  std::int32_t lo = 0, hi = newest;
  while (hi - lo > 1) {
    const std::int32_t mid = lo + (hi - lo) / 2;
    const double d = Diff(t, TimeAt(mid));
    if (d == 0) return set(mid, mid, 1);
    (d > 0 ? lo : hi) = mid;
  }
  if (Diff(t, TimeAt(lo)) == 0) return set(lo, lo, 1);
  if (Diff(t, TimeAt(hi)) == 0) return set(hi, hi, 1);
  int result = 2;
  std::int32_t pa = lo, pb = hi;
  if (T != 0) {
    // The later record is too far away, so the earlier one and its predecessor are extrapolated
    // instead. With timeout 5, t = 12 and records at 8, 10 and 30, the pair becomes 8 and 10. If
    // both neighbours are too far, there is no value.
    if (Diff(TimeAt(pb), t) > T) {
      if (Diff(t, TimeAt(pa)) > T) return 0;
      pb = pa;
      pa = pa > 0 ? pa - 1 : pa;
      result = 3;
    }
    if (Diff(t, TimeAt(pa)) > T) {
      if (pa == newest) return 0;
      pa = pb;
      pb = pb < newest ? pb + 1 : pb;
      result = 3;
    }
  }
  return set(pa, pb, result);
}

// Gives weights that sum to 1. Outside the pair the time is clamped to m_maxExtrapolation beyond
// the nearer record, and a limit of 0 holds that record's value.
void CRingBuffer::InterpolationWeights(const CKVETime& t, const CKVETime& tA, const CKVETime& tB, double& wA,
                                       double& wB) const {
  const double span = Diff(tB, tA), dt = Diff(t, tA), E = m_maxExtrapolation;
  // A pair without a time span, such as the same record twice, would divide by zero; it takes the
  // second record alone.
  if (span <= 0) {
    wA = 0;
    wB = 1;
    return;
  }
  double c;
  if (dt <= 0) {
    if (E == 0) {
      wA = 1;
      wB = 0;
      return;
    }
    c = std::max(-E, dt) / span;
  } else if (dt >= span) {
    if (E == 0) {
      wA = 0;
      wB = 1;
      return;
    }
    // With records at 8 and 10, t = 12 and a limit of 1, this is min(1, 2) / 2 + 1 = 1.5, so the
    // weights are -0.5 and 1.5.
    c = std::min(E, dt - span) / span + 1;
  } else {
    c = dt / span;
  }
  wB = c;
  wA = 1 - c;
}

// Leaves value untouched when it returns false. The offsets and the folding work in recorded
// units, so the scale to degrees has to come after them.
bool CNavRingBuffer::Interpolate(const CKVETime& time, const sObsDef* obsDef, double& value,
                                 std::int32_t rotationOrderFlag, double angle1, double angle2) const {
  CKVETime tA, tB;
  std::int32_t a = 0, b = 0;
  const int bracket = FindBracket(time, tA, tB, a, b);
  if (bracket == 0 || !At(a) || !At(b)) return false;
  double wA = 0, wB = 1;
  if (bracket != 1) InterpolationWeights(time, tA, tB, wA, wB);
  const double va = Get<double>(At(a), 24);
  double vb = Get<double>(At(b), 24);
  const double s = m_range[2];
  // Takes the short way round the circle. With a span of 360, 350 and 20 differ by -330, so 20
  // becomes 380 and the midpoint is 365, which the folding below brings to 5 in a range of 0 to
  // 360.
  if (s > 0 && std::fabs(vb - va) > s / 2) vb += vb - va > 0 ? -s : s;
  double v = va * wA + vb * wB;
  if (obsDef) v += obsDef->dOffset1 + obsDef->dOffset2;
  if (s > 0) {
    while (v > m_range[1]) v -= s;
    while (v < m_range[0]) v += s;
  }
  if (obsDef) v *= ScaleToDegrees(*obsDef);
  // The flag is tested for its sign alone; the order applied is the ring's own m_rotationOrder.
  if (rotationOrderFlag >= 0 && obsDef && m_leverArm && IsVerticalObservation(*obsDef))
    v = ::LeverArmReduce(*m_leverArm, v, v >= 0, angle1, angle2, m_rotationOrder);
  value = v;
  return true;
}

// Returns true as soon as records serve the time, even if no value could be formed. The caller has
// to look at presentFlags: 4 for the first angle, 2 for the second, 1 for heave.
bool CVRURingBuffer::Interpolate(const CKVETime& t, const sObsDef* angle1Def, const sObsDef* angle2Def,
                                 const sObsDef* heaveDef, Result& r) const {
  if (!t.IsValid()) return false;
  CKVETime tA, tB;
  std::int32_t a = 0, b = 0;
  const int bracket = FindBracket(t, tA, tB, a, b);
  if (bracket == 0) return false;
  double wA = 0, wB = 1;
  if (bracket != 1) InterpolationWeights(t, tA, tB, wA, wB);
  const std::uint8_t *A = At(a), *B = At(b);
  r = Result();
  auto weighted = [&](std::size_t offset, double ka, double kb) { return Get<double>(A, offset) * ka + Get<double>(B, offset) * kb; };
  auto quality = [&](std::size_t offset, double ka, double kb) {
    return Get<float>(A, offset) * ka + Get<float>(B, offset) * kb;
  };
  // Both records must carry the value, since a weighted sum with one missing side would mean
  // nothing.
  if (angle1Def && HasAngle1(A) && HasAngle1(B)) {
    r.angle1 = CorrectedInDegrees(weighted(24, wA, wB), *angle1Def);
    if (m_averagingWindow > 0) r.mean1 = CorrectedInDegrees(weighted(72, wA, wB), *angle1Def);
    r.sigma1 = DegreesPerRecordedUnit(*angle1Def) * quality(32, wA, wB);
    r.presentFlags = 4;
  }
  if (angle2Def && HasAngle2(A) && HasAngle2(B)) {
    r.angle2 = CorrectedInDegrees(weighted(40, wA, wB), *angle2Def);
    if (m_averagingWindow > 0) r.mean2 = CorrectedInDegrees(weighted(80, wA, wB), *angle2Def);
    r.sigma2 = DegreesPerRecordedUnit(*angle2Def) * quality(48, wA, wB);
    r.presentFlags |= 2;
  }
  if (heaveDef && HasHeave(A) && HasHeave(B)) {
    double hA = wA, hB = wB;
    const std::uint8_t *HA = A, *HB = B;
    // Heave may lag the angles, so it gets its own records and weights at t less the delay. If no
    // record serves that time, the records and weights of t stay in use.
    if (m_heaveDelay != 0) {
      CKVETime dA, dB;
      std::int32_t da = 0, db = 0;
      const int delayed = FindBracket(t - m_heaveDelay, dA, dB, da, db);
      if (delayed != 0) {
        HA = At(da);
        HB = At(db);
        hA = 0;
        hB = 1;
        if (delayed != 1) InterpolationWeights(t - m_heaveDelay, dA, dB, hA, hB);
      }
    }
    auto heaveWeighted = [&](std::size_t offset) { return Get<double>(HA, offset) * hA + Get<double>(HB, offset) * hB; };
    r.heave = CorrectObservationValue(heaveWeighted(56), heaveDef);
    if (m_averagingWindow > 0) r.meanHeave = CorrectObservationValue(heaveWeighted(88), heaveDef);
    r.sigmaHeave = std::fabs(heaveDef->dScale) * (Get<float>(HA, 64) * hA + Get<float>(HB, 64) * hB);
    r.presentFlags |= 1;
    if (m_leverArm && angle1Def && angle2Def && HasAngle1(A) && HasAngle1(B) && HasAngle2(A) && HasAngle2(B)) {
      // Without averaging the mean angles are 0, where the lever-arm term is arm.z - arm.z = 0, so
      // just the term of the present angles is taken off.
      r.heave = m_averagingWindow > 0
                    ? ::HeaveLeverArm(*m_leverArm, r.angle1, r.angle2, r.heave, r.mean1, r.mean2, r.meanHeave, -1)
                    : ::HeaveLeverArm(*m_leverArm, r.angle1, r.angle2, r.heave, 0, 0, 0, -1);
    }
  }
  r.rotationOrder = m_rotationOrder;
  return true;
}

// Vertical shift of the arm's end against its level position, zero at zero angles. The order
// decides which angle turns the arm first. With z = 10, x = y = 0 and a first angle of 60, it is
// 10 * 0.5 - 10 = -5.
double VerticalLeverArm(const LeverArm& arm, double a1, double a2, std::int32_t order) {
  const double r1 = a1 * kDegree, r2 = a2 * kDegree;
  if (order <= 0)
    return (-std::sin(r2) * arm.x + std::cos(r2) * arm.z) * std::cos(r1) + std::sin(r1) * arm.y - arm.z;
  if (order == 1)
    return (std::sin(r1) * arm.y + std::cos(r1) * arm.z) * std::cos(r2) - std::sin(r2) * arm.x - arm.z;
  return 0;
}

double VerticalLeverArmDelta(const LeverArm& arm, double a1, double a2, double b1, double b2, std::int32_t order) {
  return VerticalLeverArm(arm, a1, a2, order) - VerticalLeverArm(arm, b1, b2, order);
}

double HeaveLeverArm(const LeverArm& arm, double a1, double a2, double h, double m1, double m2, double mh,
                     std::int32_t order) {
  return h - (VerticalLeverArm(arm, a1, a2, order) - VerticalLeverArm(arm, m1, m2, order)) - mh;
}

double HeaveLeverArmPlus(const LeverArm& arm, double a1, double a2, double c, double b1, double b2,
                         std::int32_t order) {
  return VerticalLeverArm(arm, a1, a2, order) - VerticalLeverArm(arm, b1, b2, order) + c;
}

// Takes the arm off the magnitude on either side of zero: with z = 2 and no tilt, 10 upward gives
// 8 and -10 downward gives -8.
double LeverArmReduce(const LeverArm& arm, double v, bool up, double a1, double a2, std::int32_t order) {
  const double s = up ? 1 : -1;
  if (a1 != 0 || a2 != 0) v -= s * VerticalLeverArm(arm, a1, a2, order);
  return v - s * arm.z;
}

// Undoes LeverArmReduce when arm, angles, order and up are the same.
double LeverArmRestore(const LeverArm& arm, double v, bool up, double a1, double a2, std::int32_t order) {
  const double s = up ? 1 : -1;
  if (a1 != 0 || a2 != 0) v += s * VerticalLeverArm(arm, a1, a2, order);
  return v + s * arm.z;
}

// What tilt does to a length d: 10 at a first angle of 60 gives 10 * 0.5 - 10 = -5.
double TiltChange(double d, double a1, double a2) {
  if (a1 == 0 && a2 == 0) return 0;
  return std::cos(a2 * kDegree) * d * std::cos(a1 * kDegree) - d;
}

double TiltChangeDelta(double d, double a1, double a2, double b1, double b2) {
  return TiltChange(d, a1, a2) - TiltChange(d, b1, b2);
}

// Divides by both cosines, so 5 at a tilt of 60 gives 10. The sign turns before the zero-angle
// exit, so it also turns without tilt.
double SlantToVertical(double d, bool up, double a1, double a2) {
  if (!up) d = -d;
  if (a1 == 0 && a2 == 0) return d;
  return d / std::cos(a2 * kDegree) / std::cos(a1 * kDegree);
}

double VerticalToSlant(double d, bool up, double a1, double a2) {
  if (!up) d = -d;
  if (a1 == 0 && a2 == 0) return d;
  return std::cos(a2 * kDegree) * d * std::cos(a1 * kDegree);
}

namespace {
// A negative order passes through and ends in the order <= 0 branch; other values are replaced by
// the ring's order.
std::int32_t OrderFor(std::int32_t order, std::int32_t ringOrder) { return order < 0 ? order : ringOrder; }
}  // namespace

double CRingBuffer::VerticalLeverArm(double a1, double a2, std::int32_t order) const {
  return m_leverArm ? ::VerticalLeverArm(*m_leverArm, a1, a2, OrderFor(order, m_rotationOrder)) : 0;
}

double CRingBuffer::VerticalLeverArmDelta(double a1, double a2, double b1, double b2, std::int32_t order) const {
  return m_leverArm ? ::VerticalLeverArmDelta(*m_leverArm, a1, a2, b1, b2, OrderFor(order, m_rotationOrder)) : 0;
}

// Without a lever arm h comes back unchanged, and neither the angles nor mh take part.
double CRingBuffer::HeaveLeverArm(double a1, double a2, double h, double m1, double m2, double mh,
                                  std::int32_t order) const {
  return m_leverArm ? ::HeaveLeverArm(*m_leverArm, a1, a2, h, m1, m2, mh, OrderFor(order, m_rotationOrder)) : h;
}

double CRingBuffer::HeaveLeverArmPlus(double a1, double a2, double c, double b1, double b2,
                                      std::int32_t order) const {
  return m_leverArm ? ::HeaveLeverArmPlus(*m_leverArm, a1, a2, c, b1, b2, OrderFor(order, m_rotationOrder)) : c;
}

double CRingBuffer::LeverArmReduce(const sObsDef& obsDef, double v, double a1, double a2, std::int32_t order) const {
  if (!m_leverArm || !IsVerticalObservation(obsDef)) return v;
  return ::LeverArmReduce(*m_leverArm, v, v >= 0, a1, a2, OrderFor(order, m_rotationOrder));
}

double CRingBuffer::LeverArmRestore(const sObsDef& obsDef, double v, double a1, double a2, std::int32_t order) const {
  if (!m_leverArm || !IsVerticalObservation(obsDef)) return v;
  return ::LeverArmRestore(*m_leverArm, v, v >= 0, a1, a2, OrderFor(order, m_rotationOrder));
}
