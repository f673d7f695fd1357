/*
 * Compares or copies the two datum definitions held side by side in the first record 228 of a
 * header list.
 */
#include "surveydb/VerticalDatumRecords.h"

#include "surveydb/CHdrList.h"

namespace {

constexpr std::int32_t kVerticalDatum = 228;

sVerticalDatumRecord* FirstRecord(const CHdrList& list) {
  sHdrEntry* e = list.FindEntry(kVerticalDatum, 1);
  // A record too short for the struct counts as missing, since the cast below would read past its
  // data.
  if (!e || e->data.size() < sizeof(sVerticalDatumRecord)) return nullptr;
  return reinterpret_cast<sVerticalDatumRecord*>(e->pData());
}

}  // namespace

bool VerticalDatumUnchanged(const CHdrList& list) {
  if (list.CountRecords(kVerticalDatum) == 0) return true;
  const sVerticalDatumRecord* r = FirstRecord(list);
  return r && DatumDefsEqual(r->definition, r->setupDefinition);
}

sVerticalDatumRecord* AcceptVerticalDatum(CHdrList& list) {
  sVerticalDatumRecord* r = FirstRecord(list);
  if (r) r->definition = r->setupDefinition;
  return r;
}
