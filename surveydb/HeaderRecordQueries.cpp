/*
 * Answers questions about the header list by scanning it for records whose words at fixed offsets
 * match given keys. Lookups that take a system definition check its type first and can also report
 * the record's link and the raw record id that goes with it. Returned pointers lead into the
 * header's own data, so writing through them changes the header, and they must not outlive the
 * entry. The item lookups near the end do the same on a CHdrSubList. A few functions write: the
 * renumbering, clamping and updating ones, and FindPositionSystemRecord, which stores the system
 * id in the record it finds.
 */
#include "surveydb/HeaderRecordQueries.h"

#include <algorithm>
#include <cstring>
#include <functional>
#include <stdexcept>

#include "platform/UnitLibrary.h"
#include "geodesy/legacy_datum/DatumRecordTests.h"
#include "surveydb/DefinitionRecordOperations.h"
#include "surveydb/FixedText.h"
#include "surveydb/TypeCodes.h"
#include "surveydb/UnitKinds.h"

namespace {

// A field that does not fit in the record's data reads as zero, so short records can be compared
// without a size check. A search for the value 0 therefore also matches records too short to hold
// the field.
template <typename T>
T G(const sHdrEntry& e, std::size_t at) {
  T v{};
  if (at + sizeof v <= e.data.size()) std::memcpy(&v, e.data.data() + at, sizeof v);
  return v;
}

std::int32_t W(const sHdrEntry& e, std::size_t at) { return G<std::int32_t>(e, at); }

// Returns false and leaves the record unchanged when the field does not fit.
template <typename T>
bool Set(sHdrEntry& e, std::size_t at, T v) {
  if (at + sizeof v > e.data.size()) return false;
  std::memcpy(e.data.data() + at, &v, sizeof v);
  return true;
}

using Match = std::function<bool(const sHdrEntry&)>;

// The search follows list order, so among duplicates the earliest record wins.
sHdrEntry* First(const CHdrList& h, std::int32_t id, const Match& match) {
  for (const auto& e : h.Entries())
    if (e->nRecId == id && match(*e)) return e.get();
  return nullptr;
}

// Collecting the entries first lets callers change their fields while looping over them.
std::vector<sHdrEntry*> All(const CHdrList& h, std::int32_t id) {
  std::vector<sHdrEntry*> out;
  for (const auto& e : h.Entries())
    if (e->nRecId == id) out.push_back(e.get());
  return out;
}

std::uint8_t* Data(sHdrEntry* e) { return e ? e->pData() : nullptr; }

// Node ids above 9999 carry a prefix in the higher digits, which is dropped: 10007 and 20007 both
// become 7. Values up to 9999, including negative ones such as -1, pass unchanged.
std::int32_t NodeMod(std::int32_t id) { return id > 9999 ? id % 10000 : id; }

void Out(std::int32_t* p, std::int32_t v) {
  if (p) *p = v;
}

// Finds the record of a system by its keys; `rawOf` gives the raw id.
std::uint8_t* SystemRecord(const CHdrList& h, const sSysDef* s, std::initializer_list<std::int32_t> types,
                           std::int32_t id, const Match& match, const std::function<std::int32_t(const sHdrEntry&)>& rawOf,
                           std::int32_t* link, std::int32_t* rawId) {
  // This test comes before the search, so the match functions may dereference the system without
  // checking it. On failure link and rawId are not written; callers must not read them after a
  // null result.
  if (!s || std::find(types.begin(), types.end(), s->nSystemType) == types.end()) return nullptr;
  sHdrEntry* e = First(h, id, match);
  if (!e) return nullptr;
  Out(link, e->nLink);
  Out(rawId, rawOf(*e));
  return e->pData();
}

bool Keys(const sHdrEntry& e, std::size_t a, std::int32_t ka, std::size_t b, std::int32_t kb) {
  return W(e, a) == ka && W(e, b) == kb;
}

// The first word selects the raw record: positive gives 259, zero 165 and negative 98.
std::int32_t PositionRaw(const sHdrEntry& e) {
  const std::int32_t w = W(e, 0);
  return w > 0 ? 259 : w == 0 ? 165 : 98;
}

// The three keys start at offset 8 here and at offset 0 in record 205; mixing up the two tests
// would compare unrelated fields.
bool Match258(const sHdrEntry& e, const sSysDef& s) {
  return W(e, 8) == s.nKey1 && W(e, 12) == s.nKey2 && W(e, 16) == s.nKey3;
}
bool Match205(const sHdrEntry& e, const sSysDef& s) {
  return W(e, 0) == s.nKey1 && W(e, 4) == s.nKey2 && W(e, 8) == s.nKey3;
}

// The pair is unordered: a record stored for datums 1 and 3 is found when asked for 3 and 1 as
// well.
std::uint8_t* PairRecord(const CHdrList& h, std::int32_t id, std::int32_t a, std::int32_t b) {
  return Data(First(h, id, [&](const sHdrEntry& e) {
    return (W(e, 0) == a && W(e, 4) == b) || (W(e, 0) == b && W(e, 4) == a);
  }));
}

// The 260 that belongs to a record 202.
sHdrEntry* Usbl260Of(const CHdrList& h, const sHdrEntry& r202) {
  return First(h, 260, [&](const sHdrEntry& e) { return W(e, 4) == W(r202, 0) && W(e, 8) == W(r202, 4); });
}

// Records 202 and 195 do not hold the choice of raw record, so it is read from the matching 260. A
// missing 260, or one whose first word is not positive, gives 86.
std::int32_t UsblRaw(const CHdrList& h, const sHdrEntry* r202) {
  const sHdrEntry* r260 = r202 ? Usbl260Of(h, *r202) : nullptr;
  return r260 && W(*r260, 0) > 0 ? 261 : 86;
}

// Among the datum records with the wanted rating the lowest id is chosen, whatever their order in
// the list. When there is none, id is left as the caller set it.
bool SmallestRated(const CHdrList& h, std::int32_t& id, int want, const std::function<int(const std::uint8_t*)>& rate) {
  bool found = false;
  for (sHdrEntry* e : All(h, 13)) {
    // Records shorter than 72 bytes are passed over before the rating function gets a bare pointer
    // without a length.
    if (e->data.size() < 72 || rate(e->pData()) != want) continue;
    if (!found || W(*e, 0) < id) id = W(*e, 0);
    found = true;
  }
  return found;
}

// The output is cleared first and then filled completely or not at all, so a false result comes
// with zeros and not with old bytes.
bool CopyReference(const sHdrEntry* e, std::size_t at, std::uint8_t* out) {
  std::memset(out, 0, kHeightReferenceSize);
  if (!e || at + kHeightReferenceSize > e->data.size()) return false;
  std::memcpy(out, e->data.data() + at, kHeightReferenceSize);
  return true;
}

// Datum indices beyond the datum records become 0.
bool Clamp(CHdrList& h, std::int32_t id, std::size_t size, std::initializer_list<std::size_t> at,
           std::size_t keyAt) {
  const auto datums = static_cast<std::int32_t>(All(h, 13).size());
  // Without datum records there is nothing to measure the indices against, and the records stay as
  // they are.
  if (datums == 0) return false;
  const sHdrEntry* gnss = First(h, 71, [](const sHdrEntry& e) { return W(e, 16) == 1; });
  bool changed = false;
  for (sHdrEntry* e : All(h, id)) {
    // The size must match exactly, because the offsets hold for this one layout only.
    if (e->data.size() != size) continue;
    bool first = true;
    for (std::size_t offset : at) {
      // Indices count from 0: with three datum records 2 is kept and 3 becomes 0.
      if (W(*e, offset) > datums - 1) {
        Set(*e, offset, std::int32_t{0});
        changed = true;
        // When the first listed index is reset, the record's system key is also moved to the GNSS
        // system on datum 1, which is the datum that index 0 stands for. Resetting one of the
        // later indices does not touch the key.
        if (first && keyAt != SIZE_MAX && gnss) Set(*e, keyAt, W(*gnss, 0));
      }
      first = false;
    }
  }
  return changed;
}

// The link is written only when a record is found.
std::uint8_t* ByWord(const CHdrList& h, std::int32_t id, std::size_t at, std::int32_t value, std::int32_t* link = nullptr) {
  sHdrEntry* e = First(h, id, [&](const sHdrEntry& r) { return W(r, at) == value; });
  if (e) Out(link, e->nLink);
  return Data(e);
}

// A word beyond the item's end reads as zero, in the same way as for whole records.
std::int32_t ItemWord(const CHdrSubList& items, std::size_t i, std::size_t at) {
  std::int32_t v = 0;
  if (at + 4 <= items.GetItemSize(i)) std::memcpy(&v, items.GetItem(i) + at, 4);
  return v;
}

const std::uint8_t* FindItem(const CHdrSubList& items, const std::function<bool(std::size_t)>& match) {
  for (std::size_t i = 0; i < items.GetCount(); ++i)
    if (match(i)) return items.GetItem(i);
  return nullptr;
}

}  // namespace

std::uint8_t* FindPositionSystemRecord(CHdrList& h, const sSysDef* s, std::int32_t* link, std::int32_t* rawId) {
  std::uint8_t* r = SystemRecord(h, s, {12}, 258, [&](const sHdrEntry& e) { return Match258(e, *s); }, PositionRaw,
                                 link, rawId);
  // The system id is written into the record at 4, so this lookup changes the header and needs it
  // non-const.
  if (r) std::memcpy(r + 4, &s->nSystemId, 4);
  return r;
}

std::int32_t FindPositionSystemRecordAny(CHdrList& h, const sSysDef* s, std::int32_t* link, std::int32_t* rawId,
                                         std::uint8_t** r258, std::uint8_t** r205) {
  // Both pointers are cleared first, so after the call at most one is set, and it agrees with the
  // returned record id: 258, 205, or 0 for none.
  if (r258) *r258 = nullptr;
  if (r205) *r205 = nullptr;
  if (std::uint8_t* r = FindPositionSystemRecord(h, s, link, rawId)) {
    if (r258) *r258 = r;
    return 258;
  }
  // Record 205 is tried only when no 258 matches. Its raw record id is fixed at 165.
  std::uint8_t* r = SystemRecord(h, s, {12}, 205, [&](const sHdrEntry& e) { return Match205(e, *s); },
                                 [](const sHdrEntry&) { return 165; }, link, rawId);
  if (!r) return 0;
  if (r205) *r205 = r;
  return 205;
}

std::int32_t FindUsblRecord(const CHdrList& h, const sSysDef* s, std::int32_t* link, std::int32_t* rawId,
                            std::uint8_t** r260, std::uint8_t** r128) {
  if (r260) *r260 = nullptr;
  if (r128) *r128 = nullptr;
  // Record 260 goes before 128. Its keys start at 4 because its first word selects the raw record;
  // those of 128 start at 0.
  if (std::uint8_t* r = SystemRecord(h, s, {2}, 260, [&](const sHdrEntry& e) { return Keys(e, 4, s->nKey1, 8, s->nKey2); },
                                     [](const sHdrEntry& e) { return W(e, 0) > 0 ? 261 : 86; }, link, rawId)) {
    if (r260) *r260 = r;
    return 260;
  }
  std::uint8_t* r = SystemRecord(h, s, {2}, 128, [&](const sHdrEntry& e) { return Keys(e, 0, s->nKey1, 4, s->nKey2); },
                                 [](const sHdrEntry&) { return 86; }, link, rawId);
  if (!r) return 0;
  if (r128) *r128 = r;
  return 128;
}

std::int32_t FindUsblSystemRecord(const CHdrList& h, const sSysDef* s, std::int32_t* link, std::int32_t* rawId,
                                  std::uint8_t** r202, std::uint8_t** r195) {
  if (r202) *r202 = nullptr;
  if (r195) *r195 = nullptr;
  if (!s || s->nSystemType != 2) return 0;
  auto keys = [&](const sHdrEntry& e) { return Keys(e, 0, s->nKey1, 4, s->nKey2); };
  sHdrEntry* a = First(h, 202, keys);
  sHdrEntry* b = First(h, 195, keys);
  // Both records are required. If one is missing the result is 0 and none of the outputs beyond
  // the cleared pointers is written.
  if (!a || !b) return 0;
  // The link is that of whichever of the two stands later in the list.
  const sHdrEntry* later = a;
  // The loop stops at whichever record is met first and leaves the other one in later. If the 202
  // comes first, later is the 195.
  for (const auto& e : h.Entries()) {
    if (e.get() == a) later = b;
    if (e.get() == b) later = a;
    if (e.get() == a || e.get() == b) break;
  }
  Out(link, later->nLink);
  Out(rawId, UsblRaw(h, a));
  if (r202) *r202 = a->pData();
  if (r195) *r195 = b->pData();
  // The return value tells which USBL record kind goes with the pair, not which record was found
  // here; 128 is returned without checking that such a record exists.
  return Usbl260Of(h, *a) ? 260 : 128;
}

std::uint8_t* FindUsblSystemRecord202(const CHdrList& h, const sSysDef* s, std::int32_t* link, std::int32_t* rawId) {
  return SystemRecord(h, s, {2}, 202, [&](const sHdrEntry& e) { return Keys(e, 0, s->nKey1, 4, s->nKey2); },
                      [&](const sHdrEntry& e) { return UsblRaw(h, &e); }, link, rawId);
}

std::uint8_t* FindUsblSystemRecord195(const CHdrList& h, const sSysDef* s, std::int32_t* link, std::int32_t* rawId) {
  return SystemRecord(h, s, {2}, 195, [&](const sHdrEntry& e) { return Keys(e, 0, s->nKey1, 4, s->nKey2); },
                      [&](const sHdrEntry&) {
                        // A record 195 cannot tell the raw record itself, so the 202 with the same
                        // keys is looked up to reach the 260. Without a 202 the result is 86.
                        const sHdrEntry* r202 = First(h, 202, [&](const sHdrEntry& e) {
                          return Keys(e, 0, s->nKey1, 4, s->nKey2);
                        });
                        return UsblRaw(h, r202);
                      },
                      link, rawId);
}

std::uint8_t* FindPrhSensorRecord(const CHdrList& h, const sSysDef* s, std::int32_t* link, std::int32_t* rawId) {
  // The keys start at 4, after the word that chooses between raw records 227 and 87.
  return SystemRecord(h, s, {3}, 226, [&](const sHdrEntry& e) { return Keys(e, 4, s->nKey1, 8, s->nKey2); },
                      [](const sHdrEntry& e) { return W(e, 0) > 0 ? 227 : 87; }, link, rawId);
}

std::uint8_t* FindSinglebeamRecord(const CHdrList& h, const sSysDef* s, std::int32_t* link, std::int32_t* rawId) {
  // Two system types, 1 and 35, share this record kind.
  return SystemRecord(h, s, {1, 35}, 219, [&](const sHdrEntry& e) { return Keys(e, 4, s->nKey1, 8, s->nKey2); },
                      [](const sHdrEntry& e) { return W(e, 0) > 0 ? 222 : 85; }, link, rawId);
}

std::uint8_t* FindMultibeamRecord(const CHdrList& h, const sSysDef* s, std::int32_t* link, std::int32_t* rawId) {
  // Multibeam records are tied to the system by its id and not by keys. The raw choice tests for
  // nonzero here, so a negative word counts as set, unlike in the singlebeam and attitude lookups.
  return SystemRecord(h, s, {20}, 220, [&](const sHdrEntry& e) { return W(e, 4) == s->nSystemId; },
                      [](const sHdrEntry& e) { return W(e, 0) != 0 ? 223 : 145; }, link, rawId);
}

std::uint8_t* FindMultitransducerRecord(const CHdrList& h, const sSysDef* s, std::int32_t* link, std::int32_t* rawId) {
  return SystemRecord(h, s, {26}, 221, [&](const sHdrEntry& e) { return W(e, 4) == s->nSystemId; },
                      [](const sHdrEntry& e) { return W(e, 0) != 0 ? 224 : 172; }, link, rawId);
}

std::uint8_t* FindSideScanRecord(const CHdrList& h, const sSysDef* s, std::int32_t* link, std::int32_t* rawId) {
  return SystemRecord(h, s, {27}, 173, [&](const sHdrEntry& e) { return W(e, 0) == s->nSystemId; },
                      [](const sHdrEntry&) { return 175; }, link, rawId);
}

std::uint8_t* FindDatumRecord(const CHdrList& h, std::int32_t id) { return ByWord(h, 13, 0, id); }

std::int32_t GetPositionSystemKey(const CHdrList& h, const sSysDef* s) {
  if (!s || s->nSystemType != 12) return -1;
  // The key is returned only when a record 258, 205 or 73 backs it; a system definition alone
  // gives -1.
  if (First(h, 258, [&](const sHdrEntry& e) { return Match258(e, *s); }) ||
      First(h, 205, [&](const sHdrEntry& e) { return Match205(e, *s); }) ||
      First(h, 73, [&](const sHdrEntry& e) { return Match205(e, *s); }))
    return s->nKey1;
  return -1;
}

std::int32_t GetPositionSystemDatumId(const CHdrList& h, const sSysDef* s) {
  // The path goes from the system to its key, from the key to the GNSS record 71, and from there
  // to the datum id at 16. A break at either step gives -1.
  const std::int32_t key = GetPositionSystemKey(h, s);
  if (key < 0) return -1;
  const sHdrEntry* gnss = First(h, 71, [&](const sHdrEntry& e) { return W(e, 0) == key; });
  return gnss ? W(*gnss, 16) : -1;
}

std::uint8_t* GetPositionSystemDatum(const CHdrList& h, const sSysDef* s) {
  return FindDatumRecord(h, GetPositionSystemDatumId(h, s));
}

std::int32_t GetPositionSystemDatumIndex(const CHdrList& h, const sSysDef* s) {
  const std::int32_t id = GetPositionSystemDatumId(h, s);
  // Datum ids count from 1 and indices from 0, so id 3 is index 2. A missing datum also gives 0,
  // the same as datum 1; use GetPositionSystemDatumId to tell the two apart.
  return id > 0 ? id - 1 : 0;
}

bool HasDatumShift(const CHdrList& h, std::int32_t a, std::int32_t b) { return PairRecord(h, 206, a, b); }
bool HasDatumShift188(const CHdrList& h, std::int32_t a, std::int32_t b) { return PairRecord(h, 188, a, b); }
std::uint8_t* FindDatumShift(const CHdrList& h, std::int32_t a, std::int32_t b) { return PairRecord(h, 206, a, b); }
std::uint8_t* FindDatumShift188(const CHdrList& h, std::int32_t a, std::int32_t b) { return PairRecord(h, 188, a, b); }
std::uint8_t* FindDatumEpoch246(const CHdrList& h, std::int32_t a, std::int32_t b) { return PairRecord(h, 246, a, b); }
std::uint8_t* FindDatumEpoch247(const CHdrList& h, std::int32_t a, std::int32_t b) { return PairRecord(h, 247, a, b); }
bool HasDatumOne(const CHdrList& h) { return FindDatumRecord(h, 1) != nullptr; }

bool GetWgs84DatumId(const CHdrList& h, std::int32_t& id, bool allowItrf) {
  // The tests go from strict to loose: a WGS datum rated 2, then, if allowed, an ITRF datum rated
  // 2, then one rated 1. A later test is reached only when no record passes the earlier one.
  if (SmallestRated(h, id, 2, WgsDatumTest)) return true;
  if (!allowItrf) return false;
  return SmallestRated(h, id, 2, ItrfDatumTest) || SmallestRated(h, id, 1, ItrfDatumTest);
}

std::int32_t GetWgs84DatumIndex(const CHdrList& h, bool allowItrf) {
  std::int32_t id = 0;
  // Returns -1 when no datum fits, otherwise the id less one.
  return GetWgs84DatumId(h, id, allowItrf) ? id - 1 : -1;
}

bool GetGrs80DatumId(const CHdrList& h, std::int32_t& id, bool allowItrf) {
  if (SmallestRated(h, id, 2, GrsDatumTest)) return true;
  // The ITRF fallback accepts rating 2 only; the looser rating 1 of the WGS search is not tried.
  return allowItrf && SmallestRated(h, id, 2, ItrfDatumTest);
}

bool GetItrfDatumId(const CHdrList& h, std::int32_t& id, const std::string& realisation) {
  return SmallestRated(h, id, 2, [&](const std::uint8_t* r) { return ItrfRealisationTest(r, realisation); });
}

void RenumberDatum(CHdrList& h, std::int32_t a, std::int32_t b) {
  // Despite its name the helper replaces in one direction: fields equal to from become to, and
  // fields that already hold to are left alone.
  auto swap = [&](std::int32_t id, std::initializer_list<std::size_t> at, std::int32_t from, std::int32_t to) {
    for (sHdrEntry* e : All(h, id))
      for (std::size_t offset : at)
        if (W(*e, offset) == from) Set(*e, offset, to);
  };
  swap(13, {0}, a, b);
  swap(71, {16}, a, b);
  for (std::int32_t id : {188, 206, 246, 247}) swap(id, {0, 4}, a, b);
  swap(200, {20}, a, b);
  // Position systems and fixed nodes store datum indices, not ids, so both numbers are lowered by
  // one: renumbering datum 3 to 5 turns index 2 into 4.
  swap(204, {32, 36, 308}, a - 1, b - 1);
  swap(258, {32, 36, 308}, a - 1, b - 1);
  swap(205, {16, 20, 292}, a - 1, b - 1);
}

void RenumberSystemKey(CHdrList& h, std::int32_t oldKey, std::int32_t newKey) {
  for (std::int32_t id : {71, 72, 73, 130, 205})
    for (sHdrEntry* e : All(h, id))
      if (W(*e, 0) == oldKey) Set(*e, 0, newKey);
  // Record 258 keeps the key at 8, so it cannot share the loop above, which changes the first
  // word.
  for (sHdrEntry* e : All(h, 258))
    if (W(*e, 8) == oldKey) Set(*e, 8, newKey);
}

bool ClampPositionSystemDatums(CHdrList& h) { return Clamp(h, 258, 712, {32, 36, 308}, 8); }
bool ClampGnssPositionDatums(CHdrList& h) { return Clamp(h, 205, 664, {16, 20, 292}, 0); }
// Fixed nodes have no system key to move, which SIZE_MAX tells Clamp. The other two pass the
// offset of theirs.
bool ClampFixedNodeDatums(CHdrList& h) { return Clamp(h, 204, 688, {32, 36, 308}, SIZE_MAX); }

std::string GetDatumName(const CHdrList&, std::int32_t) { return "Survey Datum"; }
std::string GetDatumNameByIndex(const CHdrList& h, std::int32_t index) {
  // An index becomes an id by adding one; a negative index is passed on unchanged so that it does
  // not turn into a valid id.
  return GetDatumName(h, index < 0 ? index : index + 1);
}

std::string GetCoordinateKindText(std::int32_t kind, bool withCoordinates) {
  return CoordinateKindName(kind, false) + (withCoordinates ? " Coordinates" : "");
}

std::string GetUnitText(std::int32_t unitKind, bool longName) {
  // Unit kinds and library units are numbered differently, so the kind has to be translated before
  // the library is asked for a name.
  const int constant = LibraryUnitOfUnitKind(unitKind);
  return longName ? UnitLib::GetUnitName(constant) : UnitLib::GetUnitShort(constant);
}

bool GetPositionHeightReference(const CHdrList& h, std::int32_t node, std::int32_t key3, std::uint8_t* out) {
  node = NodeMod(node);
  // One record 258 anywhere in the header rules out the 205 records, even when no 258 matches the
  // node. GetPositionSystemHeightReference instead falls back whenever this system has no 258.
  if (!All(h, 258).empty())
    return CopyReference(First(h, 258, [&](const sHdrEntry& e) { return W(e, 12) == node && W(e, 16) == key3; }), 32, out);
  return CopyReference(First(h, 205, [&](const sHdrEntry& e) { return W(e, 4) == node && W(e, 8) == key3; }), 16, out);
}

bool GetPositionSystemHeightReference(const CHdrList& h, const sSysDef* s, std::uint8_t* out) {
  // The output is cleared here as well because the return below comes before CopyReference, which
  // would otherwise do it.
  std::memset(out, 0, kHeightReferenceSize);
  if (!s || s->nSystemType != 12) return false;
  if (const sHdrEntry* e = First(h, 258, [&](const sHdrEntry& r) { return Match258(r, *s); }))
    return CopyReference(e, 32, out);
  return CopyReference(First(h, 205, [&](const sHdrEntry& r) { return Match205(r, *s); }), 16, out);
}

bool GetChartDatumHeightReference(const CHdrList& h, int which, std::uint8_t* out) {
  // Record 228 holds two references: 0 selects the one at 16, other values the one at 592. Without
  // the record the output is zero and the result false.
  return CopyReference(h.FindEntry(228, 1), which == 0 ? 16 : 592, out);
}

std::uint8_t* FindVariableNodeByPosition(const CHdrList& h, std::int32_t objectId, float x, float y, float z) {
  return Data(First(h, 201, [&](const sHdrEntry& e) {
    // The coordinates are compared exactly, so pass the floats as stored; a value that has been
    // converted or rounded on the way may not match.
    return W(e, 28) == objectId && G<float>(e, 32) == x && G<float>(e, 36) == y && G<float>(e, 40) == z;
  }));
}

std::uint8_t* FindVariableNodeByNumber(const CHdrList& h, std::int32_t node) {
  return ByWord(h, 201, 4, NodeMod(node));
}

bool NodeLinkExists(const CHdrList& h, std::int32_t node, std::uint32_t flags, const CHdrSubList* items) {
  node = NodeMod(node);
  // Bit 1 of flags accepts the node at the first end of a link, bit 2 at the second. With 3 either
  // end will do, and with 0 nothing matches.
  auto holds = [&](std::int32_t a, std::int32_t b) { return ((flags & 1) && a == node) || ((flags & 2) && b == node); };
  // When a list of items is passed it is searched in place of the header's records 230.
  if (items) return FindItem(*items, [&](std::size_t i) { return holds(ItemWord(*items, i, 0), ItemWord(*items, i, 4)); });
  return First(h, 230, [&](const sHdrEntry& e) { return holds(W(e, 0), W(e, 4)); }) != nullptr;
}

std::uint8_t* FindNodeLink(const CHdrList& h, std::int32_t node, int n) {
  node = NodeMod(node);
  int seen = 0;
  for (sHdrEntry* e : All(h, 230)) {
    if (W(*e, 0) != node && W(*e, 4) != node) continue;
    // The number n counts from 1 over the links that touch this node at either end, in list order;
    // -1 takes the first. When there are fewer than n links the result is null.
    if (n == -1 || ++seen == n) return e->pData();
  }
  return nullptr;
}

std::int32_t GetLinkedNode(const CHdrList& h, std::int32_t node, int n) {
  const std::uint8_t* r = FindNodeLink(h, node, n);
  if (!r) return -1;
  std::int32_t a, b;
  std::memcpy(&a, r, 4);
  std::memcpy(&b, r + 4, 4);
  // The other end is returned. For a link 7 to 12, node 7 gives 12 and node 12 gives 7; a prefixed
  // 10007 is reduced first and gives 12 as well.
  return a == NodeMod(node) ? b : a;
}

std::uint8_t* FindGnssSystemByDatum(const CHdrList& h, std::int32_t datumId) { return ByWord(h, 71, 16, datumId); }

namespace {
std::uint8_t* GnssPosition(const CHdrList& h, std::int32_t id, std::size_t nodeAt, std::size_t keyAt,
                           std::int32_t node, std::int32_t key) {
  node = NodeMod(node);
  return Data(First(h, id, [&](const sHdrEntry& e) {
    // A key of -1 accepts the first record of the node whatever its key.
    return W(e, nodeAt) == node && (key == -1 || W(e, keyAt) == key);
  }));
}
}  // namespace

std::uint8_t* FindGnssPositionRecord73(const CHdrList& h, std::int32_t node, std::int32_t key) {
  return GnssPosition(h, 73, 4, 8, node, key);
}
std::uint8_t* FindGnssPositionRecord205(const CHdrList& h, std::int32_t node, std::int32_t key) {
  return GnssPosition(h, 205, 4, 8, node, key);
}
std::uint8_t* FindGnssPositionRecord258(const CHdrList& h, std::int32_t node, std::int32_t key) {
  return GnssPosition(h, 258, 12, 16, node, key);
}

std::uint8_t* FindObservationRecord65(const CHdrList& h, std::int32_t key) { return ByWord(h, 65, 4, key); }
std::uint8_t* FindObservationRecord68(const CHdrList& h, std::int32_t key) { return ByWord(h, 68, 4, key); }

std::uint8_t* FindAttitudeModelRecord(const CHdrList& h, std::int32_t recordId, std::int32_t value, std::int32_t second) {
  return Data(First(h, recordId, [&](const sHdrEntry& e) {
    // With second at -1 only the word at 12 has to match.
    return W(e, 12) == value && (second == -1 || W(e, 8) == second);
  }));
}

std::uint8_t* FindSquatModelRecord(const CHdrList& h, const sObjDef& object) {
  return ByWord(h, 213, 0, object.nObjectId);
}

std::uint8_t* FindReferencePointRecord(const CHdrList& h, std::int32_t objectId) { return ByWord(h, 197, 0, objectId); }
std::uint8_t* FindPpsRecord(const CHdrList& h, std::int32_t value) { return ByWord(h, 241, 4, value); }

void GetPpsRecords(const CHdrList& h, std::int32_t system, std::uint8_t* r241, std::uint8_t* r249,
                   std::uint8_t* r251, bool found[3]) {
  struct Want {
    std::int32_t id;
    std::size_t at, size;
    std::uint8_t* out;
  };
  // Each row gives the record id, the offset of its system id, the bytes to copy and the output
  // buffer. A buffer passed in must hold the full size, 72 or 80 bytes, since that much is
  // cleared.
  const Want wants[] = {{241, 4, 72, r241}, {249, 4, 80, r249}, {251, 8, 80, r251}};
  for (int i = 0; i < 3; ++i) {
    const Want& w = wants[i];
    if (w.out) std::memset(w.out, 0, w.size);
    const sHdrEntry* e = First(h, w.id, [&](const sHdrEntry& r) { return W(r, w.at) == system; });
    // The found flag is set even when no buffer was given, so callers can ask for presence alone.
    if (found) found[i] = e != nullptr;
    // A shorter record fills only its own length and leaves the rest of the buffer zero.
    if (e && w.out) std::memcpy(w.out, e->pData(), std::min(w.size, e->data.size()));
  }
}

std::uint8_t* FindWaterColumnRecord(const CHdrList& h, std::int32_t key, std::int32_t* link) {
  return ByWord(h, 240, 4, key, link);
}
std::uint8_t* FindSnippetsRecord(const CHdrList& h, std::int32_t key, std::int32_t* link) {
  return ByWord(h, 243, 4, key, link);
}
std::uint8_t* FindAdcpRecord(const CHdrList& h, std::int32_t key, std::int32_t* link) {
  return ByWord(h, 262, 4, key, link);
}
std::uint8_t* FindMultibeamRecordById(const CHdrList& h, std::int32_t systemId, std::int32_t* link) {
  return ByWord(h, 220, 4, systemId, link);
}

std::uint8_t* FindRawDataRecord(const CHdrList& h, std::int32_t key1, std::int32_t key2) {
  return Data(First(h, 234, [&](const sHdrEntry& e) { return Keys(e, 4, key1, 8, key2); }));
}

std::uint8_t* FindSinglebeamRecordByKeys(const CHdrList& h, const std::uint8_t* other) {
  if (!other) return nullptr;
  std::int32_t a, b;
  // The two keys are read at 4 and 8, the same places as in record 219, so the other record must
  // have at least 12 bytes. A raw data record 234 keeps its keys there too.
  std::memcpy(&a, other + 4, 4);
  std::memcpy(&b, other + 8, 4);
  return Data(First(h, 219, [&](const sHdrEntry& e) { return Keys(e, 4, a, 8, b); }));
}

std::uint8_t* FindDredgingRecord(const CHdrList& h, std::int32_t id) {
  // An id of -1 matches the first record, which GetFirstDredgingRecord relies on.
  return Data(First(h, 207, [&](const sHdrEntry& e) { return id == -1 || W(e, 0) == id; }));
}
std::uint8_t* GetFirstDredgingRecord(const CHdrList& h) { return FindDredgingRecord(h, -1); }
// The record with the largest word at 44 is chosen; on a tie the earlier one in the list stays.
std::uint8_t* GetLatestDredgingRecord(const CHdrList& h) {
  sHdrEntry* best = nullptr;
  for (sHdrEntry* e : All(h, 207))
    if (!best || W(*e, 44) > W(*best, 44)) best = e;
  return Data(best);
}
std::uint8_t* FindDredgingRecord208(const CHdrList& h, std::int32_t id) { return ByWord(h, 208, 4, id); }
void GetDredgingRecords210(const CHdrList& h, std::int32_t id, std::vector<std::vector<std::uint8_t>>& out) {
  out.clear();
  // The bytes are copied, so unlike the pointers returned elsewhere these results stay usable when
  // the header changes.
  for (sHdrEntry* e : All(h, 210))
    if (W(*e, 4) == id) out.push_back(e->data);
}
std::uint8_t* FindDredgingRecord209(const CHdrList& h, std::int32_t key) { return ByWord(h, 209, 4, key); }
std::uint8_t* FindDredgingRecord225(const CHdrList& h, std::int32_t key) { return ByWord(h, 225, 4, key); }
std::uint8_t* FindDumpingRecord(const CHdrList& h, std::int32_t key) { return ByWord(h, 264, 4, key); }
std::uint8_t* FindControlRecord(const CHdrList& h, std::int32_t key) { return ByWord(h, 231, 4, key); }
std::uint8_t* FindDredgingRecord217(const CHdrList& h, std::int32_t first, std::int32_t second) {
  // The first argument is compared with the word at 8 and the second with the word at 4, the
  // reverse of their order in the record.
  return Data(First(h, 217, [&](const sHdrEntry& e) { return Keys(e, 8, first, 4, second); }));
}

std::map<std::string, std::string> GetDriverSettings(const CHdrList& h, std::int32_t systemId) {
  std::map<std::string, std::string> out;
  // The name field takes 60 bytes from 8 and the value 84 bytes from 68, which ends at 152, the
  // size required here. When a name occurs twice the later record replaces the earlier value.
  for (sHdrEntry* e : All(h, 256))
    if (W(*e, 0) == systemId && e->data.size() >= 152)
      out[FixedText(reinterpret_cast<const char*>(e->pData() + 8), 60)] =
          FixedText(reinterpret_cast<const char*>(e->pData() + 68), 84);
  return out;
}

std::string GetDriverSetting(const CHdrList& h, std::int32_t systemId, const std::string& name) {
  const auto settings = GetDriverSettings(h, systemId);
  const auto it = settings.find(name);
  // A missing setting and one stored with an empty value both give an empty string.
  return it == settings.end() ? std::string() : it->second;
}

std::string GetLineName(const CHdrList& h) {
  const sHdrEntry* e = h.FindEntry(176, 1);
  // At most 81 bytes are read, and fewer when the record is shorter, so a name without a
  // terminator stays inside the record.
  return e ? FixedText(reinterpret_cast<const char*>(e->pData()), std::min<std::size_t>(81, e->data.size())) : "";
}

std::int32_t GetLineNumberWord(const CHdrList& h) {
  const sHdrEntry* e = h.FindEntry(176, 1);
  return e ? W(*e, 84) : -1;
}

double GetMetaDataVersion(const CHdrList& h) {
  const sHdrEntry* e = h.FindEntry(233, 1);
  // The version text fills 260 bytes from 608, hence the 868. A missing or shorter record gives 0.
  if (!e || e->data.size() < 868) return 0.0;
  const std::string text = FixedText(reinterpret_cast<const char*>(e->pData() + 608), 260);
  const auto first = text.find('.');
  if (first == std::string::npos) return 0.0;
  const auto second = text.find('.', first + 1);
  // The text is cut at the second dot, so 3.7.2 is read as 3.7. Without a second dot the whole
  // text is taken, and without a first one the function has already returned 0.
  const std::string number = text.substr(0, second);
  std::size_t used = 0;
  const double value = std::stod(number, &used);
  // Trailing characters are refused: 3.7b throws here, because only three of its four characters
  // were used. A text that does not start with a number makes std::stod throw by itself.
  if (used != number.size()) throw std::invalid_argument("meta data version is no number: " + text);
  return value;
}

double GetSonarSetting(const CHdrList& h, std::int32_t systemId, double fallback) {
  // The record kinds are tried in the order 221, 220, 173. A record counts only if its switch word
  // is nonzero; otherwise the search goes on to the next kind and ends at the fallback. The value
  // is a double in 221 and a float in the other two.
  if (const sHdrEntry* e = First(h, 221, [&](const sHdrEntry& r) { return W(r, 4) == systemId; }))
    if (W(*e, 68) != 0) return G<double>(*e, 72);
  if (const sHdrEntry* e = First(h, 220, [&](const sHdrEntry& r) { return W(r, 4) == systemId; }))
    if (W(*e, 76) != 0) return G<float>(*e, 80);
  if (const sHdrEntry* e = First(h, 173, [&](const sHdrEntry& r) { return W(r, 0) == systemId; }))
    if (W(*e, 8) != 0) return G<float>(*e, 12);
  return fallback;
}

bool GetProjectionRecords(const CHdrList& h, std::uint8_t* r16, std::uint8_t* r236, std::uint8_t* p) {
  const sHdrEntry* projection = h.FindEntry(16, 1);
  // The buffers that are passed in are cleared before anything can fail, so a false result leaves
  // zeros and short records leave a zero tail. They must hold 80, 176 and 64 bytes.
  if (r16) std::memset(r16, 0, 80);
  if (r236) std::memset(r236, 0, 176);
  if (p) std::memset(p, 0, 64);
  if (!projection) return false;
  if (r16) std::memcpy(r16, projection->pData(), std::min<std::size_t>(80, projection->data.size()));
  if (const sHdrEntry* grid = h.FindEntry(236, 1); grid && r236)
    std::memcpy(r236, grid->pData(), std::min<std::size_t>(176, grid->data.size()));
  if (!p) return true;
  // Brings the parameter records into the 64-byte layout of record 17: 32 bytes go to offset 4 and
  // three 8-byte values to 40, 48 and 56. Bytes 0 to 3 and 36 to 39 stay zero. The last three
  // arguments are relative to base.
  auto put = [&](const sHdrEntry& e, std::size_t base, std::size_t a40, std::size_t a48, std::size_t a56) {
    auto copy = [&](std::size_t to, std::size_t from, std::size_t n) {
      // A piece that does not lie completely inside the source record is left out and stays zero.
      if (from + n <= e.data.size()) std::memcpy(p + to, e.pData() + from, n);
    };
    copy(4, base, 32);
    copy(40, base + a40, 8);
    copy(48, base + a48, 8);
    copy(56, base + a56, 8);
  };
  // The first kind present in this order supplies the parameters and the rest are ignored. Record
  // 17 already has the target layout and is copied as it is.
  if (const sHdrEntry* e = h.FindEntry(17, 1)) {
    std::memcpy(p, e->pData(), std::min<std::size_t>(64, e->data.size()));
  } else if (const sHdrEntry* e18 = h.FindEntry(18, 1)) {
    put(*e18, 0, 32, 40, 48);
  } else if (const sHdrEntry* e19 = h.FindEntry(19, 1)) {
    // The block of record 19 starts at 32, so its three values are read from 64, 72 and 80.
    put(*e19, 32, 32, 40, 48);
  } else if (const sHdrEntry* e20 = h.FindEntry(20, 1)) {
    // In record 20 the three values do not follow the 32-byte block directly but start at 80.
    put(*e20, 0, 80, 88, 96);
  } else if (const sHdrEntry* e21 = h.FindEntry(21, 1)) {
    put(*e21, 0, 48, 56, 64);
  } else if (const sHdrEntry* e22 = h.FindEntry(22, 1)) {
    put(*e22, 0, 32, 40, 48);
  } else if (const sHdrEntry* e237 = h.FindEntry(237, 1)) {
    put(*e237, 0, 32, 40, 48);
  }
  return true;
}

std::int32_t GetProjectionKind(const CHdrList& h) {
  const sHdrEntry* e = h.FindEntry(16, 1);
  return e ? W(*e, 0) : -1;
}

std::int32_t GetLocalGridWord(const CHdrList& h) {
  const sHdrEntry* e = h.FindEntry(236, 1);
  return e ? W(*e, 0) : -1;
}

namespace {
// Replaces the record whose three words from first equal those in the new data. The caller's
// buffer must hold size bytes; what the stored record has beyond size is kept.
bool UpdateByKeys(CHdrList& h, std::int32_t id, std::size_t first, std::size_t size, const std::uint8_t* record) {
  if (!record) return false;
  std::int32_t k[3];
  std::memcpy(k, record + first, 12);
  sHdrEntry* e = First(h, id, [&](const sHdrEntry& r) {
    return W(r, first) == k[0] && W(r, first + 4) == k[1] && W(r, first + 8) == k[2];
  });
  // Nothing is added: without a match, or when the stored record is too short, the header is
  // unchanged and the result is false.
  if (!e || e->data.size() < size) return false;
  std::memcpy(e->pData(), record, size);
  return true;
}
}  // namespace

bool UpdateUsblRecord128(CHdrList& h, const std::uint8_t* record) { return UpdateByKeys(h, 128, 0, 36, record); }
// The keys of 260 start at 4, after the word that chooses the raw record. That word is not
// compared, so an update may change it.
bool UpdateUsblRecord260(CHdrList& h, const std::uint8_t* record) { return UpdateByKeys(h, 260, 4, 72, record); }

const std::uint8_t* FindItemByWord0(const CHdrSubList& items, std::int32_t value, bool onlyNumbers) {
  // With onlyNumbers a value outside 1 to 9999 is refused without a search.
  if (onlyNumbers && (value < 1 || value > 9999)) return nullptr;
  return FindItem(items, [&](std::size_t i) { return ItemWord(items, i, 0) == value; });
}

const std::uint8_t* FindItemByWords01(const CHdrSubList& items, std::int32_t w0, std::int32_t w1) {
  return FindItem(items, [&](std::size_t i) { return ItemWord(items, i, 0) == w0 && ItemWord(items, i, 4) == w1; });
}

const std::uint8_t* FindItemByWords012(const CHdrSubList& items, std::int32_t w0, std::int32_t w1, std::int32_t w2) {
  // The third word is compared as a plain node number, so 10007 finds an item holding 7. A -1 is
  // kept apart because it means that the third word does not matter.
  const std::int32_t third = w2 == -1 ? -1 : NodeMod(w2);
  return FindItem(items, [&](std::size_t i) {
    return ItemWord(items, i, 0) == w0 && ItemWord(items, i, 4) == w1 && (third == -1 || ItemWord(items, i, 8) == third);
  });
}

const std::uint8_t* FindItemByWords123(const CHdrSubList& items, std::int32_t w1, std::int32_t w2, std::int32_t w3) {
  // This is the same rule as above with the words one place further on, for items whose first word
  // is not a key.
  const std::int32_t third = w3 == -1 ? -1 : NodeMod(w3);
  return FindItem(items, [&](std::size_t i) {
    return ItemWord(items, i, 4) == w1 && ItemWord(items, i, 8) == w2 && (third == -1 || ItemWord(items, i, 12) == third);
  });
}

const std::uint8_t* FindItemByWord1(const CHdrSubList& items, std::int32_t value) {
  // Zero is refused because ItemWord also returns 0 for items too short to hold the word, and
  // those would match.
  if (value <= 0) return nullptr;
  return FindItem(items, [&](std::size_t i) { return ItemWord(items, i, 4) == value; });
}

const std::uint8_t* FindItemByWords12(const CHdrSubList& items, std::int32_t w1, std::int32_t w2) {
  // Only w1 is checked for being positive; w2 may be zero and then also matches items that end
  // before it.
  if (w1 <= 0) return nullptr;
  return FindItem(items, [&](std::size_t i) { return ItemWord(items, i, 4) == w1 && ItemWord(items, i, 8) == w2; });
}

const std::uint8_t* FindItemByWords32(const CHdrSubList& items, std::int32_t w3, std::int32_t w2) {
  if (w3 <= 0) return nullptr;
  return FindItem(items, [&](std::size_t i) {
    // A w2 of -1 leaves the word at 8 out of the comparison.
    return ItemWord(items, i, 12) == w3 && (w2 == -1 || ItemWord(items, i, 8) == w2);
  });
}

const std::uint8_t* FindItemByWord2(const CHdrSubList& items, std::int32_t value) {
  // Only zero is refused here, so negative values are searched for, unlike in FindItemByWord1.
  if (value == 0) return nullptr;
  return FindItem(items, [&](std::size_t i) { return ItemWord(items, i, 8) == value; });
}

const std::uint8_t* FindItemByWords21(const CHdrSubList& items, std::int32_t w2, std::int32_t w1) {
  // No value is refused, and the arguments come in the order word 2, word 1, the reverse of
  // FindItemByWords12.
  return FindItem(items, [&](std::size_t i) { return ItemWord(items, i, 8) == w2 && ItemWord(items, i, 4) == w1; });
}
