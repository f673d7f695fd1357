/*
 * Answers velocity queries from a ring of raw records that only Update fills from the buffer, so
 * an observation must be bound first and Update called before GetVelocity can see new data.
 * GetVelocity keeps two corrected values with their times and consults the ring again only when
 * the asked time falls outside them.
 */
#include "online/CSoundVelocityObs.h"

#include <cstring>
#include <string>

#include "geometry/Interpolation.h"
#include "session/CVelocityProfile.h"
#include "surveydb/CIpcBlockBuffer.h"
#include "surveydb/CObsDefList.h"

namespace {

// The raw-observation buffer's name: text from offset 190 to the record's end.
std::string BufferName(const sObsDef& d) {
  const auto* bytes = reinterpret_cast<const char*>(&d);
  // The bounded length keeps a name without a terminator from being read past the record.
  return std::string(bytes + 190, strnlen(bytes + 190, sizeof(sObsDef) - 190));
}

// Day 40588 at 10 s gives 86410; an invalid time gives 0.
double UnixSeconds(const CKVETime& t) {
  return t.IsValid() ? (static_cast<double>(t.Day()) - 40587) * 86400 + t.Seconds() : 0;
}

double RawValue(const std::uint8_t* r) {
  double v;
  std::memcpy(&v, r + 24, 8);
  return v;
}

}  // namespace

CSoundVelocityObs::CSoundVelocityObs() = default;
CSoundVelocityObs::~CSoundVelocityObs() = default;

void CSoundVelocityObs::SetObservation(const sObsDef* obsDef, double k) {
  // Rebinding the same id keeps ring, buffer and bracket. Clear also resets the factor, so it is
  // assigned last.
  if (m_obsDef.nObsId != 0 && (!obsDef || obsDef->nObsId != m_obsDef.nObsId)) Clear();
  if (obsDef && obsDef->nObsId != m_obsDef.nObsId) {
    try {
      m_buffer = std::make_unique<CIpcBlockBuffer>(BufferName(*obsDef), 0);
    } catch (const std::exception&) {
      // Without a buffer the binding stays, but IsValid and Update return false.
      m_buffer.reset();
    }
    m_obsDef = *obsDef;
    // The ring gets the address of the member copy, not of the caller's definition, so the copy is
    // filled first.
    m_ring = std::make_unique<CNavRingBuffer>(500, &m_obsDef, -1, -1, nullptr);
  }
  m_k = k;
}

void CSoundVelocityObs::Clear() {
  m_lastVelocity = 0;
  m_k = 1.0;
  m_buffer.reset();
  m_obsDef = sObsDef{};
  m_ring.reset();
  m_tE = m_tL = m_vE = m_vL = 0;
}

bool CSoundVelocityObs::IsValid() const { return m_obsDef.nObsId > 0 && m_buffer != nullptr; }

bool CSoundVelocityObs::Update() {
  if (!m_buffer || m_obsDef.nObsId == 0 || !m_ring) return false;
  return m_ring->Refresh(m_obsDef.nObsId, *m_buffer);
}

void CSoundVelocityObs::ResetRing() {
  if (m_ring) m_ring->Reset();
}

double CSoundVelocityObs::GetVelocity(const CKVETime& time) {
  if (!m_ring || m_ring->GetCount() == 0) {
    m_lastVelocity = 0;
    return 0;
  }
  const double ts = UnixSeconds(time);
  if (!InBracket(ts)) {
    std::vector<const std::uint8_t*> records;
    m_ring->GetRecordsInRange(time, time, records, 15);
    const Kve::Svp::CVelocityProfileLimits limits(m_k);
    // Limits apply to raw values, before correction.
    std::erase_if(records, [&](const std::uint8_t* r) { return !limits.Inside(1, RawValue(r)); });
    auto take = [&](const std::uint8_t* e, const std::uint8_t* l) {
      m_tE = UnixSeconds(CRingBuffer::RecordTime(e));
      m_tL = UnixSeconds(CRingBuffer::RecordTime(l));
      m_vE = CorrectObservationValue(RawValue(e), &m_obsDef);
      m_vL = CorrectObservationValue(RawValue(l), &m_obsDef);
    };
    // With three records, a positive difference to the middle one selects the second pair,
    // otherwise the first. A single record makes a zero-width bracket; any other count keeps the
    // old one.
    if (records.size() == 2)
      take(records[0], records[1]);
    else if (records.size() == 3)
      CKVETime::Difference(time, CRingBuffer::RecordTime(records[1])) > 0 ? take(records[1], records[2])
                                                                          : take(records[0], records[1]);
    else if (records.size() == 1)
      take(records[0], records[0]);
    if (!InBracket(ts)) return m_lastVelocity > 0 ? m_lastVelocity : m_vL;
  }
  // With 1500 at 100 s and 1510 at 110 s, asking for 104 s gives 1504. Equal times skip the
  // interpolation, which would have no interval to divide by.
  m_lastVelocity = m_tL > m_tE ? InterpolateLinear(m_tE, m_tL, m_vE, m_vL, ts, false) : m_vE;
  return m_lastVelocity > 0 ? m_lastVelocity : m_vL;
}
