#pragma once
// The observation sources a computation set-up knows beside the source
// lists of the objects themselves: each source tells by its own test
// whether it belongs to an object and names one observation. The time-out
// rule that raises an object's sources raises these too.
#include <cstdint>
#include <memory>
#include <vector>

struct sObjDef;

class CObservationSource {
 public:
  virtual ~CObservationSource() = default;
  virtual bool BelongsToObject(const sObjDef& object) const = 0;
  virtual std::int32_t GetObservationId() const = 0;
};

// A source that belongs to one object by id.
class CObjectObservationSource : public CObservationSource {
 public:
  CObjectObservationSource(std::int32_t objectId, std::int32_t observationId)
      : m_objectId(objectId), m_observationId(observationId) {}
  bool BelongsToObject(const sObjDef& object) const override;
  std::int32_t GetObservationId() const override { return m_observationId; }

 private:
  std::int32_t m_objectId;
  std::int32_t m_observationId;
};

class CObservationSourceContainer {
 public:
  void Add(std::unique_ptr<CObservationSource> source) { m_sources.push_back(std::move(source)); }
  void RemoveAll() { m_sources.clear(); }
  std::size_t GetCount() const { return m_sources.size(); }
  const CObservationSource& GetAt(std::size_t i) const { return *m_sources.at(i); }

 private:
  std::vector<std::unique_ptr<CObservationSource>> m_sources;
};
