#pragma once
// The sound velocity at a time from a sound-velocity observation in a
// raw-observation buffer: a navigation ring refreshed from the buffer and a
// cached bracket of two corrected velocities around the last asked time.
#include <cstdint>
#include <memory>

#include "core/CKVETime.h"
#include "online/CRingBuffer.h"
#include "surveydb/DefinitionRecords.h"

class CIpcBlockBuffer;

namespace Kve::Es {

class ISoundVelocityObs {
 public:
  virtual ~ISoundVelocityObs() = default;
  virtual bool IsValid() const = 0;
  virtual double GetLastVelocity() const = 0;
  virtual double GetVelocity(const CKVETime& time) = 0;
  virtual double GetScaledValue() const = 0;
};

}  // namespace Kve::Es

class CSoundVelocityObs : public Kve::Es::ISoundVelocityObs {
 public:
  CSoundVelocityObs();
  ~CSoundVelocityObs() override;

  // Binds the object to `obsDef` (its buffer named at offset 190), with the
  // unit factor `k` of the definition's unit.
  void SetObservation(const sObsDef* obsDef, double k);
  void Clear();
  bool Update();
  void ResetRing();

  bool IsValid() const override;
  double GetLastVelocity() const override { return m_lastVelocity > 0 ? m_lastVelocity : m_vL; }
  double GetVelocity(const CKVETime& time) override;
  double GetScaledValue() const override { return static_cast<double>(m_obsDef.fStdDev) * m_obsDef.dScale; }
  virtual std::int32_t GetObservationId() const { return m_obsDef.nObsId; }
  CNavRingBuffer* Ring() { return m_ring.get(); }

 private:
  bool InBracket(double ts) const { return m_tE <= ts && ts <= m_tL; }

  std::unique_ptr<CIpcBlockBuffer> m_buffer;
  sObsDef m_obsDef{};
  double m_tE = 0, m_tL = 0, m_vE = 0, m_vL = 0;
  std::unique_ptr<CNavRingBuffer> m_ring;
  double m_k = 1.0;
  double m_lastVelocity = 0;
};
