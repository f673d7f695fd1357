/*
 * Holds the computation set-ups in list order, ranks them by priority, and reads and writes them
 * as a database block. The rank is the absolute value of the priority; renumbering gives state 0
 * positive ranks and states 1 and 2 negative ones. Reading converts older layouts to the current
 * record, links entries to observations and nodes by id, then renumbers priorities and finally
 * converts lengths, steps that both depend on byVersion. The list owns its set-ups, but entries
 * merely point into the observation and node lists, which must outlive those links.
 */
#include "surveydb/CAdjDefList.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>

#include "core/LittleEndian.h"
#include "surveydb/CKVEFile.h"
#include "surveydb/CNodeDefList.h"
#include "surveydb/CObjDefList.h"
#include "surveydb/CObsDefList.h"
#include "surveydb/TypeCodes.h"

using Kve::GetLE;

namespace {

constexpr std::uint32_t kFlagBits012 = 7;

void SetBit(std::uint32_t& word, int bit, bool on) {
  if (on)
    word |= 1u << bit;
  else
    word &= ~(1u << bit);
}

// Floats that older writers kept integer values in; values that are no
// integer become 0 rather than undefined conversions.
std::int32_t TruncatedInt(float f) {
  // 2147483648 is the first float above the int32 range, while -2147483648 still fits and is let
  // through. Fractions are cut toward zero, so 2.7 gives 2.
  if (!std::isfinite(f) || f >= 2147483648.0f || f < -2147483648.0f) return 0;
  return static_cast<std::int32_t>(f);
}

std::uint32_t EntrySize(std::uint8_t version) { return version <= 2 ? 48 : 80; }

// One stored entry in the layout of the list version; returns the
// observation id it names.
std::int32_t EntryFromStored(const std::uint8_t* p, std::uint8_t version, sAdjObs& e) {
  InitAdjObs(e);
  // From version 4 the stored bytes are the current image. The observation id sits at 32 there and
  // in version 3, but at 36 in versions up to 2.
  if (version >= 4) {
    AdjObsFromImage(p, e);
    return GetLE<std::int32_t>(p, 32);
  }
  e.nState = GetLE<std::int32_t>(p, 0);
  // Older entries keep each switch as a whole int32 between the parameters. The one at 4 becomes
  // bit 0, the one at 12 bit 2 and the one at 20 bit 1, so the bit order differs from the storage
  // order.
  e.dwFlags &= ~kFlagBits012;
  SetBit(e.dwFlags, 0, GetLE<std::int32_t>(p, 4) != 0);
  e.fParamA = GetLE<float>(p, 8);
  SetBit(e.dwFlags, 2, GetLE<std::int32_t>(p, 12) != 0);
  e.fParamB = GetLE<float>(p, 16);
  SetBit(e.dwFlags, 1, GetLE<std::int32_t>(p, 20) != 0);
  e.fTimeout2 = 0.0f;
  // Up to version 2 the timeout is an unsigned integer and the entry ends at 48 bytes; version 3
  // has it as a float at 52, past that end.
  if (version <= 2) {
    e.fTimeout = static_cast<float>(GetLE<std::uint32_t>(p, 24));
    e.fStdDev = GetLE<float>(p, 32);
    return GetLE<std::int32_t>(p, 36);
  }
  e.dwUsage = GetLE<std::uint32_t>(p, 24);
  e.fStdDev = GetLE<float>(p, 28);
  e.fTimeout = GetLE<float>(p, 52);
  SetBit(e.dwFlags, 4, p[56] != 0);
  e.fLengthB = GetLE<float>(p, 64);
  SetBit(e.dwFlags, 5, p[68] != 0);
  e.nParamE2 = TruncatedInt(GetLE<float>(p, 72));
  e.nParamF2 = TruncatedInt(GetLE<float>(p, 76));
  return GetLE<std::int32_t>(p, 32);
}

void Require(CKVEFile& file, bool ok, const std::string& what) {
  if (!ok) throw CKVEFileException("computation set-ups: " + what + " in " + file.GetFilePath().string());
}

void ReadExactly(CKVEFile& file, void* data, std::size_t size) {
  Require(file, file.Read(data, size) == size, "block cut short");
}

// Gives 0 once the position has reached or passed the end, where the unsigned subtraction would
// wrap to a huge remainder.
std::uint64_t Left(CKVEFile& file, std::uint64_t end) {
  const std::uint64_t here = file.GetPosition();
  return here < end ? end - here : 0;
}

}  // namespace

void CAdjDefList::CopyFrom(const CAdjDefList& other) {
  // Copying onto itself would clear the source before it is read.
  if (&other == this) return;
  m_setups.clear();
  for (const auto& s : other.m_setups) m_setups.push_back(std::make_unique<CAdjustDef>(*s));
}

CAdjustDef* CAdjDefList::GetAt(int index) const {
  if (index < 0 || static_cast<std::size_t>(index) >= m_setups.size()) return nullptr;
  return m_setups[static_cast<std::size_t>(index)].get();
}

// The list takes ownership. The returned pointer stays valid while the vector grows, because each
// set-up has its own allocation, and ends with the set-up's removal.
CAdjustDef* CAdjDefList::Append(std::unique_ptr<CAdjustDef> setup) {
  m_setups.push_back(std::move(setup));
  return m_setups.back().get();
}

void CAdjDefList::InsertAtHead(std::unique_ptr<CAdjustDef> setup) {
  m_setups.insert(m_setups.begin(), std::move(setup));
}

CAdjustDef* CAdjDefList::FindAdjustment(std::int32_t id) const {
  if (id <= 0) return nullptr;
  for (const auto& s : m_setups)
    if (s->GetId() == id) return s.get();
  return nullptr;
}

// An id of 0 or below answers 0 without a search, even on an empty list; a positive id that is not
// found answers -1.
int CAdjDefList::GetIndex(std::int32_t id) const {
  if (id <= 0) return 0;
  for (std::size_t i = 0; i < m_setups.size(); ++i)
    if (m_setups[i]->GetId() == id) return static_cast<int>(i);
  return -1;
}

std::string CAdjDefList::GetName(std::int32_t id) const {
  const CAdjustDef* s = FindAdjustment(id);
  return s ? s->GetName() : std::string();
}

// Finds the lowest unused positive id: with 1, 2 and 4 taken it returns 3.
std::int32_t CAdjDefList::NextFreeId() const {
  std::int32_t id = 1;
  while (FindAdjustment(id)) ++id;
  return id;
}

// Comparing as unsigned makes a negative stored state a very large number, so it does not pass a
// small limit. The other searches by state rely on the same cast.
int CAdjDefList::CountWithStateAtMost(std::uint32_t state) const {
  int n = 0;
  for (const auto& s : m_setups)
    if (static_cast<std::uint32_t>(s->Setup().nState) <= state) ++n;
  return n;
}

// Returns -1 when no set-up qualifies, which NormalisePriorities uses to detect that there is no
// active set-up.
int CAdjDefList::GetMaxPriority(std::uint32_t state) const {
  int best = -1;
  for (const auto& s : m_setups)
    if (static_cast<std::uint32_t>(s->Setup().nState) <= state)
      best = std::max(best, std::abs(s->Setup().nPriority));
  return best;
}

// If two set-ups share a rank, the earlier one in the list is returned.
CAdjustDef* CAdjDefList::FindByPriority(int rank, std::uint32_t state) const {
  for (const auto& s : m_setups)
    if (std::abs(s->Setup().nPriority) == rank && static_cast<std::uint32_t>(s->Setup().nState) <= state)
      return s.get();
  return nullptr;
}

std::int32_t CAdjDefList::FindIdByPriority(int rank, std::uint32_t state) const {
  const CAdjustDef* s = FindByPriority(rank, state);
  return s ? s->GetId() : -1;
}

std::string CAdjDefList::GetNameByPriority(int rank, std::uint32_t state) const {
  const CAdjustDef* s = FindByPriority(rank, state);
  return s ? s->GetName() : std::string();
}

bool CAdjDefList::AnyWithVesselHeight(std::uint32_t state) const {
  for (const auto& s : m_setups)
    if (static_cast<std::uint32_t>(s->Setup().nState) <= state && (s->Setup().dwObsFlags & 0x10u)) return true;
  return false;
}

bool CAdjDefList::AnyWithHeightAiding(std::uint32_t state) const {
  for (const auto& s : m_setups)
    if (static_cast<std::uint32_t>(s->Setup().nState) <= state && (s->Setup().dwObsFlags & 0x20u)) return true;
  return false;
}

// A negative state accepts an entry in whatever state it is.
sAdjObs* CAdjDefList::FindEntryInAny(std::int32_t observationId, int state) const {
  for (const auto& s : m_setups) {
    sAdjObs* e = s->FindEntry(observationId);
    if (e && (state < 0 || e->nState == state)) return e;
  }
  return nullptr;
}

sAdjObs* CAdjDefList::FindEntryOf(std::int32_t observationId, std::int32_t setupId) const {
  // An id of 0 or below stands for the default set-up, the one with rank 0 in state 0.
  const CAdjustDef* s = setupId <= 0 ? FindByPriority(0, 0) : FindAdjustment(setupId);
  return s ? s->FindEntry(observationId) : nullptr;
}

// Takes the largest of the set-ups' own maximum timeouts, or the type's default for an empty list.
// With allMustHave, one set-up without a positive timeout makes the result 0.
float CAdjDefList::MaxTimeoutOfType(std::int32_t type, bool allMustHave, bool usedOnly) const {
  if (m_setups.empty()) return DefaultObservationTimeout(type);
  float best = 0.0f;
  bool first = true;
  for (const auto& s : m_setups) {
    const float t = s->MaxTimeoutOfType(type, allMustHave, usedOnly);
    if (allMustHave && !(t > 0.0f)) return 0.0f;
    if (first || t > best) best = t;
    first = false;
  }
  return best;
}

// Takes the smallest of the set-ups' maximum timeouts, not the smallest entry timeout. Set-ups
// giving 5, 3 and 0 yield 3, or 0 with allMustHave.
float CAdjDefList::MinTimeoutOfType(std::int32_t type, bool allMustHave, bool usedOnly) const {
  if (m_setups.empty()) return DefaultObservationTimeout(type);
  float best = 0.0f;
  for (const auto& s : m_setups) {
    const float t = s->MaxTimeoutOfType(type, allMustHave, usedOnly);
    if (!(t > 0.0f)) {
      if (allMustHave) return 0.0f;
      continue;
    }
    // 0 means nothing found yet; that is unambiguous because values that are not positive were
    // dealt with above.
    if (best == 0.0f || t < best) best = t;
  }
  return best;
}

// Continues the numbering after the highest active rank for set-ups in state 1, then state 2, that
// have a negative priority. With active ranks 0 and 1 and two inactive set-ups at -1, these become
// -2 and -3 and the result is 3. An empty list returns -1.
int CAdjDefList::NormalisePriorities() {
  int i = GetMaxPriority(0);
  if (i < 0) {
    // There must be a default set-up, so with none active the first in the list is promoted. Three
    // set-ups in state 1 at -1 end as 0, -1 and -2.
    if (m_setups.empty() || !m_setups.front()) return -1;
    m_setups.front()->Setup().nPriority = 0;
    m_setups.front()->Setup().nState = 0;
    i = 0;
  } else if (byVersion >= 5 && static_cast<std::size_t>(i) + 1 == m_setups.size()) {
    // From version 5, a highest active rank of count - 1 is taken to mean that the ranks are all
    // given out.
    return i;
  }
  int n = -i;
  for (std::int32_t state : {1, 2})
    for (auto& s : m_setups)
      if (s->Setup().nState == state && s->Setup().nPriority < 0) {
        --n;
        ++i;
        s->Setup().nPriority = n;
      }
  // Raised to 5 and no further, so that ConvertLengthUnits still sees a list older than version 6.
  if (byVersion < 5) byVersion = 5;
  return i;
}

// Fills order with borrowed pointers by rank and closes gaps in the numbering, state 0 first, then
// 1, then 2. Take A and B active at 0 and 2, and C in state 1 at -1: the first pass gives A,
// empty, B and closes up to ranks 0 and 1; C's rank 1 is now taken, so C is appended and becomes
// -2. The result is the last rank, here 2.
int CAdjDefList::OrderByPriority(std::vector<CAdjustDef*>& order) {
  order.clear();
  if (m_setups.empty()) return -1;
  const std::size_t count = m_setups.size();
  order.assign(count, nullptr);
  int last = -1;
  for (std::int32_t state : {0, 1, 2}) {
    for (auto& s : m_setups) {
      if (s->Setup().nState != state) continue;
      const int at = std::abs(s->Setup().nPriority);
      if (last < at && static_cast<std::size_t>(at) <= count - 1)
        order[static_cast<std::size_t>(at)] = s.get();
      else
        order.push_back(s.get());
    }
    std::size_t slot = static_cast<std::size_t>(last + 1);
    while (slot < order.size()) {
      if (!order[slot]) {
        order.erase(order.begin() + static_cast<std::ptrdiff_t>(slot));
        continue;
      }
      const int r = ++last;
      sAdjSetup& setup = order[slot]->Setup();
      setup.nPriority = setup.nState == 0 ? r : -r;
      // Whatever lands on rank 0 is the default set-up and so has to be active.
      if (setup.nPriority == 0) setup.nState = 0;
      ++slot;
    }
    // Closing gaps shortened the vector; the empty slots are restored so the next state can again
    // be placed directly by rank.
    if (order.size() < count) order.resize(count, nullptr);
  }
  // Drops the slots left empty after the last rank given out.
  order.resize(static_cast<std::size_t>(last + 1));
  return last;
}

// Activates set-ups with a negative priority that position an object whose order index is not -1,
// giving them the next ranks after the highest active one.
void CAdjDefList::PrioritiesFromObjects(const CObjDefList* objects, const CObsDefList*,
                                        const CNodeDefList* nodes) {
  if (!objects || !nodes) return;
  int i = GetMaxPriority(0);
  for (auto& s : m_setups) {
    if (s->Setup().nPriority >= 0) continue;
    for (const auto& o : *objects) {
      if (o->nOrderIndex == -1 || !s->PositionsObject(o->nObjectId, nodes)) continue;
      ++i;
      s->Setup().nPriority = i;
      s->Setup().nState = 0;
      // One object is enough; going on would use up a further rank for the same set-up.
      break;
    }
  }
  // Posing as an old version keeps NormalisePriorities from returning early, so the remaining
  // inactive set-ups are renumbered after the newly activated ones.
  byVersion = 1;
  NormalisePriorities();
  byVersion = kCurrentVersion;
}

// The main object is the first with order index 0, and its set-up is the one with the lowest
// priority that is not negative. nodeId can be filled in even when the result is false, so callers
// must check the result before using the pair.
bool CAdjDefList::FindMainComputation(const CObjDefList* objects, const CNodeDefList* nodes,
                                      std::int32_t& setupId, std::int32_t& nodeId) const {
  setupId = nodeId = -1;
  if (!objects) return false;
  const sObjDef* main = nullptr;
  for (const auto& o : *objects)
    if (o->nOrderIndex == 0) {
      main = o.get();
      break;
    }
  if (!main) return false;
  nodeId = main->nSetting252;
  const CAdjustDef* best = nullptr;
  for (const auto& s : m_setups) {
    if (s->Setup().nPriority < 0 || !s->PositionsObject(main->nObjectId, nodes)) continue;
    if (!best || s->Setup().nPriority < best->Setup().nPriority) best = s.get();
  }
  if (best) setupId = best->GetId();
  return setupId != -1 && nodeId != -1;
}

// A difference in count decides first, then the first set-up that differs at the same position;
// list order therefore matters.
int CAdjDefList::Compare(const CAdjDefList& other) const {
  if (m_setups.size() != other.m_setups.size())
    return static_cast<int>(m_setups.size()) - static_cast<int>(other.m_setups.size());
  for (std::size_t i = 0; i < m_setups.size(); ++i)
    if (int c = m_setups[i]->Compare(*other.m_setups[i])) return c;
  return 0;
}

// The two arrays run in parallel behind a leading priority choice with id -1, so the set-up at
// list position k is at index k + 1.
void CAdjDefList::GetNameArrays(std::vector<std::string>& names, std::vector<std::int32_t>& ids) const {
  names.assign(1, "Priority (Computation Setup)");
  ids.assign(1, -1);
  for (const auto& s : m_setups) {
    names.push_back(s->GetName());
    ids.push_back(s->GetId());
  }
}

// Adds to the caller's observation list one observation for each node of type 2, using the node's
// id as the observation id, and collects them in a new set-up. With no such node the list stays as
// it was, yet the result is still true.
bool CAdjDefList::AddFixedNodesSetup(const CNodeDefList* nodes, CObsDefList* observations) {
  if (!nodes || !observations) return false;
  auto setup = std::make_unique<CAdjustDef>(-1, "[Fixed Nodes]");
  bool any = false;
  for (const auto& n : *nodes) {
    if (n->nNodeType != 2) continue;
    sObsDef o{};
    o.nObsId = n->nNodeId;
    o.nFromNodeId = n->nNodeId;
    const sObsDef* added = observations->Append(o);
    auto e = std::make_unique<sAdjObs>();
    std::uint8_t image[kAdjObsImageSize] = {};
    AdjObsFromImage(image, *e);
    e->pObs = added;
    e->pFromNode = n.get();
    setup->AddObservation(e);
    any = true;
  }
  // Going in at the head shifts the list positions of the existing set-ups by one.
  if (any) InsertAtHead(std::move(setup));
  return true;
}

// Hands over the first position whose x or y is not zero; z alone does not count. If there is
// none, the last set-up's values are passed with found false, and on an empty list pick is not
// called.
template <typename Pick>
void CAdjDefList::WalkReference(Pick pick) {
  for (std::size_t i = 0; i < m_setups.size(); ++i) {
    double x, y, z;
    std::int32_t aux;
    std::uint8_t kind, code;
    m_setups[i]->GetReferencePosition(x, y, z, aux, kind, code);
    const bool found = x != 0.0 || y != 0.0;
    if (found || i + 1 == m_setups.size()) {
      pick(x, y, z, aux, kind, code, found);
      return;
    }
  }
}

bool CAdjDefList::SetReferencePositionAll(double x, double y, double z, std::int32_t aux,
                                          std::uint8_t kind, std::uint8_t code) {
  if (m_setups.empty()) return false;
  for (auto& s : m_setups) {
    sAdjSetup& r = s->Setup();
    r.dRefX = x;
    r.dRefY = y;
    r.dRefZ = z;
    r.nRefAux = aux;
    // Marks the position valid without overwriting another non-zero value.
    if (r.byRefValid == 0) r.byRefValid = 1;
    r.byRefKind = kind;
    r.byRefCode = code;
  }
  return true;
}

// Spreads the given set-up's position to the whole list; with a null set-up, the first position
// found is used instead.
bool CAdjDefList::PropagateReferencePosition(CAdjustDef* setup) {
  if (m_setups.empty()) return false;
  double x = 0, y = 0, z = 0;
  std::int32_t aux = 0;
  std::uint8_t kind = 0, code = 0;
  if (setup)
    setup->GetReferencePosition(x, y, z, aux, kind, code);
  else
    GetFirstReferencePosition(x, y, z, aux, kind, code);
  return SetReferencePositionAll(x, y, z, aux, kind, code);
}

void CAdjDefList::GetFirstReferencePosition(double& x, double& y, double& z, std::int32_t& aux,
                                            std::uint8_t& kind, std::uint8_t& code) {
  WalkReference([&](double a, double b, double c, std::int32_t d, std::uint8_t k, std::uint8_t r, bool) {
    x = a;
    y = b;
    z = c;
    aux = d;
    kind = k;
    code = r;
  });
}

// Kind 0 is read as latitude and longitude in degrees, kind 2 as cartesian coordinates; other
// kinds, or no position, leave both results at 0.
void CAdjDefList::GetReferenceLatLong(double& latitude, double& longitude, bool radians) {
  latitude = longitude = 0.0;
  constexpr double kDegrees = 180.0 / 3.14159265358979323846;
  WalkReference([&](double x, double y, double z, std::int32_t, std::uint8_t kind, std::uint8_t, bool found) {
    if (!found) return;
    if (kind == 0) {
      latitude = radians ? x / kDegrees : x;
      longitude = radians ? y / kDegrees : y;
    } else if (kind == 2) {
      // The distance from the z axis is scaled down before the angle is taken, so latitude comes
      // out slightly above the plain angle: x = 1, y = 0, z = 1 gives about 45.19 degrees instead
      // of 45.
      latitude = std::atan2(z, std::sqrt(x * x + y * y) * 0.99330562000986);
      longitude = std::atan2(y, x);
      if (!radians) {
        latitude *= kDegrees;
        longitude *= kDegrees;
      }
    }
  });
}

// Writes the current version whatever byVersion says, so lengths must already be converted. Two
// set-ups with 3 and 0 entries take 5 + (180 + 240) + 180 = 605 bytes.
bool CAdjDefList::WriteBlock(CKVEFile& file) const {
  file.WriteValue(kCurrentVersion);
  file.WriteValue(static_cast<std::int32_t>(m_setups.size()));
  std::uint8_t image[kAdjObsImageSize];
  for (const auto& s : m_setups) {
    file.Write(&s->Setup(), sizeof(sAdjSetup));
    file.WriteValue(static_cast<std::int32_t>(s->GetEntryCount()));
    for (const auto& e : s->Entries()) {
      // An entry without an observation is stored with id 0.
      AdjObsToImage(*e, image, e->pObs ? e->pObs->nObsId : 0, 0, 0);
      file.Write(image, sizeof image);
    }
  }
  return true;
}

// Appends to what the list already holds, so a caller who wants just the stored set-ups empties it
// first. Without a version byte the block is read as version 0.
bool CAdjDefList::ReadBlock(CKVEFile& file, const CNodeDefList* nodes, const CObsDefList* observations,
                            bool versioned, std::uint64_t blockEnd) {
  byVersion = 0;
  if (versioned) ReadExactly(file, &byVersion, 1);
  std::int32_t count = 0;
  ReadExactly(file, &count, 4);
  const std::uint32_t setupSize = byVersion >= 2 ? 176 : 168;
  // Each set-up needs at least its settings and an entry count, so 100 set-ups of version 6 need
  // 18000 bytes. The product is formed in 64 bits so that a large count cannot wrap past the test.
  Require(file, count >= 0 && static_cast<std::uint64_t>(count) * (setupSize + 4) <= Left(file, blockEnd),
          "set-up count beyond the block");
  const std::uint32_t entrySize = EntrySize(byVersion);
  std::vector<std::uint8_t> entries;
  for (std::int32_t k = 0; k < count; ++k) {
    auto setup = std::make_unique<CAdjustDef>();
    // Starting from the defaults gives the last 8 bytes a value when the older 168-byte settings
    // do not reach them.
    sAdjSetup record = DefaultAdjSetup();
    ReadExactly(file, &record, setupSize);
    // Old settings get state 1 and a negative priority, the form that NormalisePriorities numbers.
    if (byVersion < 2) {
      record.dwObsFlags = 0;
      record.nPriority = -1;
      record.nState = 1;
    }
    ValidateAdjSetup(record);
    setup->Setup() = record;
    if (byVersion == 0) file.SeekRelative(4 + 144);
    std::int32_t n = 0;
    ReadExactly(file, &n, 4);
    // Checked before the buffer is sized, so a damaged count cannot ask for a huge allocation.
    Require(file, n >= 0 && static_cast<std::uint64_t>(n) * entrySize <= Left(file, blockEnd),
            "entry count beyond the block");
    entries.resize(static_cast<std::size_t>(n) * entrySize);
    ReadExactly(file, entries.data(), entries.size());
    // Without an observation list the entries are dropped, but their bytes were read above, which
    // leaves the file at the next set-up.
    for (std::int32_t j = 0; observations && j < n; ++j) {
      auto e = std::make_unique<sAdjObs>();
      const std::int32_t id = EntryFromStored(entries.data() + static_cast<std::size_t>(j) * entrySize, byVersion, *e);
      const sObsDef* obs = observations->FindObservation(id);
      if (!obs) continue;
      // A zero timeout in version 3 is replaced by the default for the observation's type, so this
      // has to follow the lookup.
      if (byVersion == 3 && e->fTimeout == 0.0f) e->fTimeout = DefaultObservationTimeout(obs->nObsType);
      e->pObs = obs;
      e->pFromNode = nodes ? nodes->FindNode(obs->nFromNodeId) : nullptr;
      e->pToNode = nodes ? nodes->FindNode(obs->nToNodeId) : nullptr;
      setup->AddObservation(e);
    }
    Append(std::move(setup));
  }
  // Priorities come first because they depend on the stored version; ConvertLengthUnits sets it to
  // the current one, which would let an old list take the early return.
  NormalisePriorities();
  ConvertLengthUnits(observations);
  return true;
}

// The version guard makes the scaling happen once: a second call returns 0 instead of scaling
// again. Without observations the version stays, so a later call can still convert.
int CAdjDefList::ConvertLengthUnits(const CObsDefList* observations) {
  if (!observations || byVersion >= kCurrentVersion) return 0;
  int total = 0;
  for (auto& s : m_setups) total += s->ScaleLengths(observations);
  byVersion = kCurrentVersion;
  return total;
}

// If either list is missing, the entries are left as they are; AttachEntriesById and
// ReattachEntries have the same guard.
void CAdjDefList::DetachEntries(const CNodeDefList* nodes, const CObsDefList* observations) {
  if (!nodes || !observations) return;
  for (auto& s : m_setups) s->DetachEntries();
}

void CAdjDefList::AttachEntriesById(const CNodeDefList* nodes, const CObsDefList* observations) {
  if (!nodes || !observations) return;
  for (auto& s : m_setups) s->AttachEntriesById(*nodes, *observations);
}

void CAdjDefList::ReattachEntries(const CNodeDefList* nodes, const CObsDefList* observations) {
  if (!nodes || !observations) return;
  for (auto& s : m_setups) s->ReattachEntries(*nodes, *observations);
}
