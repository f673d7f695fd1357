/*
 * Recomputes values that header records keep about other records, by counting or looking up the
 * related records and writing the results at fixed offsets. The header list is the only state, and
 * the update functions can be called separately. They overwrite what was stored, so they have to
 * run again after related records are added, removed or moved to another object. A missing summary
 * record is created; the other functions only update records that exist.
 */
#include "surveydb/HeaderRecordCounts.h"

#include <cstring>
#include <functional>
#include <vector>

#include "platform/UnitLibrary.h"
#include "surveydb/CHdrList.h"

namespace {

// A field that would reach past the record's size is silently skipped, so shorter records keep
// their length and simply lack the counter.
template <typename T>
void Set(sHdrEntry& e, std::size_t at, T v) {
  if (static_cast<std::size_t>(e.nSize) >= at + sizeof v) std::memcpy(e.pData() + at, &v, sizeof v);
}

// The pointers refer to entries owned by the header list; do not keep them across a removal of
// records.
std::vector<sHdrEntry*> Records(const CHdrList& header, std::int32_t id) {
  std::vector<sHdrEntry*> out;
  for (const auto& e : header.Entries())
    if (e->nRecId == id) out.push_back(e.get());
  return out;
}

std::int32_t Count(const CHdrList& header, std::int32_t id, const std::function<bool(const sHdrEntry&)>& match) {
  std::int32_t n = 0;
  for (const sHdrEntry* e : Records(header, id))
    if (match(*e)) ++n;
  return n;
}

std::int32_t WordAt(const sHdrEntry& e, std::size_t at) { return FieldOrZero<std::int32_t>(e, at); }

// The object of a variable node given by its node number, -1 when none.
std::int32_t ObjectOfVariableNode(const CHdrList& header, std::int32_t number) {
  // The first node record with this number decides; its object is the word at 28.
  for (const sHdrEntry* n : Records(header, 201))
    if (WordAt(*n, 0) == number) return WordAt(*n, 28);
  return -1;
}

// Records 73 and 205 name the object at 12 and record 258 at 20. Observation records 65 of type 20
// name only a node, so their object is found through the node record.
std::int32_t PositionSystemsOf(const CHdrList& header, std::int32_t o) {
  const std::int32_t direct = Count(header, 73, [&](const sHdrEntry& r) { return WordAt(r, 12) == o; }) +
                              Count(header, 205, [&](const sHdrEntry& r) { return WordAt(r, 12) == o; }) +
                              Count(header, 258, [&](const sHdrEntry& r) { return WordAt(r, 20) == o; });
  const std::int32_t gnss = Count(header, 65, [&](const sHdrEntry& r) {
    return WordAt(r, 0) == 20 && ObjectOfVariableNode(header, WordAt(r, 28)) == o;
  });
  return direct + gnss;
}

}  // namespace

void UpdateSummaryRecord(CHdrList& header) {
  sHdrEntry* summary = header.FindEntry(24, 1);
  // The new record has 28 zero bytes with a 1 at offset 16. It is looked up again after being
  // added because the code below needs the entry in the list.
  if (!summary) {
    std::vector<std::uint8_t> fresh(28, 0);
    const std::int32_t one = 1;
    std::memcpy(fresh.data() + 16, &one, 4);
    header.AddRecord(24, 28, fresh.data(), -1);
    summary = header.FindEntry(24, 1);
  }
  // Objects are split at id 9: ids up to 9 are counted at offset 0, higher ids at offset 4.
  auto objects = [&](bool small) {
    return Count(header, 166, [&](const sHdrEntry& r) { return (WordAt(r, 40) <= 9) == small; }) +
           Count(header, 267, [&](const sHdrEntry& r) { return (WordAt(r, 40) <= 9) == small; });
  };
  Set(*summary, 0, objects(true));
  Set(*summary, 4, objects(false));
  // Variable nodes count only when their object id is from 10 to 99; fixed nodes (204) are added
  // without a condition.
  Set(*summary, 8,
      Count(header, 201, [](const sHdrEntry& r) { return WordAt(r, 28) >= 10 && WordAt(r, 28) <= 99; }) +
          Count(header, 204, [](const sHdrEntry&) { return true; }));
  Set(*summary, 12, Count(header, 13, [](const sHdrEntry&) { return true; }));
  std::int32_t unit = 0;
  if (const sHdrEntry* r153 = header.FindEntry(153, 1)) {
    const double perUnit = FieldOrZero<double>(*r153, 40);
    // The comparison is exact, so only a stored factor identical to the library's constant is
    // recognised. Another factor gives 25, and a missing record 153 gives 0.
    if (perUnit == UnitLib::GetConvToMeters(1))
      unit = 0;
    else if (perUnit == UnitLib::GetConvToMeters(2))
      unit = 1;
    else
      unit = 25;
  }
  Set(*summary, 20, unit);
}

void RecountObjectRecords(CHdrList& header) {
  for (std::int32_t id : {166, 267}) {
    for (sHdrEntry* r : Records(header, id)) {
      // The object's own id is at 40, while the records 167, 168 and 169 refer to it at 44.
      const std::int32_t o = WordAt(*r, 40);
      auto towed = [&](std::int32_t rid) {
        return Count(header, rid, [&](const sHdrEntry& x) { return WordAt(x, 44) == o; });
      };
      // Three kinds of sonar record are added up. Records 219 and 221 name the object directly;
      // record 220 names a node, so the object is reached through it.
      const std::int32_t sonars =
          Count(header, 219, [&](const sHdrEntry& x) { return WordAt(x, 4) == o; }) +
          Count(header, 220, [&](const sHdrEntry& x) { return ObjectOfVariableNode(header, WordAt(x, 32)) == o; }) +
          Count(header, 221, [&](const sHdrEntry& x) { return WordAt(x, 8) == o; });
      Set(*r, 44, towed(167));
      Set(*r, 48, towed(168));
      Set(*r, 52, towed(169));
      Set(*r, 56, sonars);
      Set(*r, 60, Count(header, 226, [&](const sHdrEntry& x) { return WordAt(x, 4) == o; }));
      Set(*r, 64, Count(header, 202, [&](const sHdrEntry& x) { return WordAt(x, 0) == o; }));
      Set(*r, 68, PositionSystemsOf(header, o));
      Set(*r, 72, Count(header, 201, [&](const sHdrEntry& x) { return WordAt(x, 28) == o; }));
    }
  }
}

void RecountGunArrayRecords(CHdrList& header) {
  for (sHdrEntry* r : Records(header, 168)) {
    // The gun array's own id is at 40 and plays the part of the object id in these counts.
    const std::int32_t o = WordAt(*r, 40);
    Set(*r, 48, Count(header, 169, [&](const sHdrEntry& x) { return WordAt(x, 44) == o; }));
    Set(*r, 52, PositionSystemsOf(header, o));
    Set(*r, 56, Count(header, 201, [&](const sHdrEntry& x) { return WordAt(x, 28) == o; }));
    Set(*r, 60, Count(header, 57, [&](const sHdrEntry& x) { return WordAt(x, 4) == o; }));
  }
}

void UpdateCorrectionRecords(CHdrList& header) {
  const auto corrections = Records(header, 140);
  if (corrections.empty()) return;
  // Without a record 141 or 204 there is nothing to take corrections from, and the records are
  // only reset.
  const bool sources = header.FindEntry(141, 1) || header.FindEntry(204, 1);
  for (sHdrEntry* c : corrections) {
    // The fields are cleared before the search, so a correction whose source has gone ends at zero
    // and not at its old value.
    Set(*c, 16, 0.0);
    Set(*c, 32, std::int32_t{0});
    Set(*c, 36, std::int32_t{0});
    if (!sources) continue;
    const sHdrEntry* obs = nullptr;
    // The observation record of type 1 with this system at 44 links both sources: its word at 28
    // selects the fixed node, its word at 32 the record 141.
    for (const sHdrEntry* o : Records(header, 65))
      if (WordAt(*o, 0) == 1 && WordAt(*o, 44) == WordAt(*c, 0)) {
        obs = o;
        break;
      }
    if (!obs) continue;
    for (const sHdrEntry* fixed : Records(header, 204))
      if (WordAt(*fixed, 0) == WordAt(*obs, 28)) {
        Set(*c, 16, FieldOrZero<double>(*fixed, 672));
        break;
      }
    // A matching record 141 counts only when its first word is positive; the first such record is
    // used.
    for (const sHdrEntry* s : Records(header, 141))
      if (WordAt(*s, 4) == WordAt(*obs, 32) && WordAt(*s, 0) > 0) {
        Set(*c, 32, WordAt(*s, 8));
        Set(*c, 36, WordAt(*s, 12));
        break;
      }
  }
}
