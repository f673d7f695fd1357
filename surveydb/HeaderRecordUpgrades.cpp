/*
 * Converts a survey header from older record ids to newer ones, in place in a single CHdrList.
 * UpgradeHeaderRecords drives the numbered steps; a conversion step copies the old records out,
 * builds zero-filled records of the new size field by field, appends them and removes the old id.
 * The list is the shared state, so order counts: later steps look up or convert again what earlier
 * ones appended. Fields are addressed by byte offset through small bounds-checked helpers, so a
 * short old record yields zeros instead of a read past its end. A link of -1 means not linked, and
 * linked records limit which format words may be changed.
 */
#include "surveydb/HeaderRecordUpgrades.h"

#include <algorithm>
#include <bit>
#include <cstdio>
#include <cstring>
#include <limits>
#include <string>

#include "geodesy/legacy_datum/DatumDefinitionRecords.h"
#include "platform/UnitLibrary.h"
#include "surveydb/CHdrList.h"
#include "geodesy/legacy_datum/DatumRecordTests.h"
#include "surveydb/DefinitionRecordOperations.h"
#include "surveydb/HeaderBlobs.h"
#include "surveydb/HeaderRecordSize.h"
#include "surveydb/TypeCodes.h"
#include "surveydb/UnitKinds.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

// Owns a copy of the payload, so a step can add to and remove from the list while it loops over
// the old records.
struct Old {
  Bytes d;
  std::int32_t link;
};

// Copies of the records of one id, in list order.
std::vector<Old> Take(const CHdrList& h, std::int32_t id) {
  std::vector<Old> out;
  for (const auto& e : h.Entries())
    if (e->nRecId == id) out.push_back({e->data, e->nLink});
  return out;
}

// Unlike Take, this gives pointers to the live entries, so writes through them change the header.
// The vector is a snapshot: records added during a loop over it are not visited, and a pointer
// must not be used once its entry has been removed.
std::vector<sHdrEntry*> Entries(const CHdrList& h, std::int32_t id) {
  std::vector<sHdrEntry*> out;
  for (const auto& e : h.Entries())
    if (e->nRecId == id) out.push_back(e.get());
  return out;
}

// Asks for the first record of the id again and again until RemoveRecord reports that none is
// left.
void RemoveAll(CHdrList& h, std::int32_t id) {
  while (h.RemoveRecord(id, 1)) {
  }
}

// An id without a fixed size gives an empty record, into which the helpers below write nothing.
// Bytes that a step doesn't set stay zero.
Bytes New(std::int32_t id) { return Bytes(static_cast<std::size_t>(HeaderRecordSize(id)), 0); }

void Add(CHdrList& h, std::int32_t id, const Bytes& r, std::int32_t link) {
  h.AddRecord(id, static_cast<std::int32_t>(r.size()), r.data(), link);
}

// Field access that stays inside the record: old records may be shorter
// than their layout says.
template <typename T>
T G(const Bytes& b, std::size_t at) {
  // A field that doesn't fit whole reads as zero; a partly present field is never read in part.
  T v{};
  if (at + sizeof v <= b.size()) std::memcpy(&v, b.data() + at, sizeof v);
  return v;
}

// A value that would not fit whole is dropped silently. The width written is that of T, which is
// why callers spell out types: 0.0 writes eight bytes, 20.0f four.
template <typename T>
void P(Bytes& b, std::size_t at, T v) {
  if (at + sizeof v <= b.size()) std::memcpy(b.data() + at, &v, sizeof v);
}

std::int32_t W(const Bytes& b, std::size_t at) { return G<std::int32_t>(b, at); }

// Clips the length to what both buffers hold: 36 bytes asked from +4 of a 20-byte record copy 16,
// and the rest of the target keeps its zeros. The early return also keeps the unsigned
// subtractions below from wrapping round.
void Cp(Bytes& dst, std::size_t a, const Bytes& src, std::size_t b, std::size_t n) {
  if (b >= src.size() || a >= dst.size()) return;
  n = std::min({n, src.size() - b, dst.size() - a});
  std::memcpy(dst.data() + a, src.data() + b, n);
}

// A text of at most `chars` characters, always terminated in its field.
void Txt(Bytes& dst, std::size_t a, std::size_t field, const Bytes& src, std::size_t b, std::size_t chars) {
  // The whole field must fit, or nothing is written, not even a shortened text.
  if (a + field > dst.size()) return;
  // Clearing first matters where an existing record gets a new text, as in Step28Dredging: no tail
  // of a longer old name stays behind.
  std::memset(dst.data() + a, 0, field);
  std::size_t n = 0;
  // Keeping one byte back leaves the final zero in place even if `chars` is as large as the field.
  const std::size_t limit = std::min(chars, field - 1);
  while (n < limit && b + n < src.size() && src[b + n]) ++n;
  if (n) std::memcpy(dst.data() + a, src.data() + b, n);
}

float SD(std::int32_t type, std::int32_t kind) { return DefaultObservationStdDevInUnit(type, kind, 0.0); }

// InitHeightReference gets a bare pointer, so the room for the whole block is checked here. The
// two parameters are handed over as the bit patterns of the doubles, not as converted integers.
void HeightRef(Bytes& r, std::size_t at, std::int32_t v, std::int32_t model, double p1, double p2) {
  if (at + kHeightReferenceSize > r.size()) return;
  InitHeightReference(r.data() + at, v, model, std::bit_cast<std::uint64_t>(p1), std::bit_cast<std::uint64_t>(p2));
}

bool AnyLinked(const std::vector<Old>& olds) {
  return std::any_of(olds.begin(), olds.end(), [](const Old& o) { return o.link != -1; });
}

// A system without recorded data records in the current raw format.
void RawFormatRule(CHdrList& h, std::int32_t id, bool anyLinked,
                   std::size_t limit = std::numeric_limits<std::size_t>::max()) {
  // A single linked old record switches the rule off for the whole id. An empty set of old records
  // counts as not linked, so records that already had the new id are then changed too.
  if (anyLinked) return;
  std::size_t done = 0;
  for (sHdrEntry* e : Entries(h, id)) {
    // The limit counts entries that were changed, not entries looked at. With a limit of 2 and a
    // linked record in front, the linked one is skipped and the next two unlinked ones are set.
    if (done >= limit) break;
    if (e->nLink != -1) continue;
    const std::int32_t one = 1;
    if (e->data.size() >= 4) std::memcpy(e->pData(), &one, 4);
    ++done;
  }
}

// Drops the part above the last four digits: 10005 gives 5, while 9999 and below stay as they are.
std::int32_t NodeMod(std::int32_t id) { return id > 9999 ? id % 10000 : id; }

// Outline records: head of `headWords` words from +40, the point count at
// `countAt`, the points behind it.
void ConvertOutline(CHdrList& h, std::int32_t from, std::int32_t to, std::size_t headBytes, std::size_t countAt) {
  for (const Old& o : Take(h, from)) {
    Bytes r = New(to);
    Cp(r, 0, o.d, 0, 4);
    Cp(r, 4, o.d, 4, 36);
    // Forces a zero into the last byte of the 36-byte text, which the plain copy above doesn't
    // guarantee.
    r[4 + 35] = 0;
    // The length is in bytes and takes in the count word itself: for record 25, 40 bytes from +40
    // end at +80, just behind the count at +76. The clamped count must therefore be written after
    // this copy, or the unclamped one would overwrite it.
    Cp(r, 40, o.d, 40, headBytes);
    // Clamping keeps a negative count from becoming a huge size in the multiplication by 28, the
    // size of one point.
    const std::int32_t n = std::clamp<std::int32_t>(W(o.d, countAt), 0, 1000);
    P(r, countAt, n);
    Cp(r, countAt + 4, o.d, countAt + 4, static_cast<std::size_t>(n) * 28);
    Add(h, to, r, -1);
  }
  RemoveAll(h, from);
}

// Splits a record 166 in two: the head becomes a record 267, and the points go to SetObjectShape.
// It takes in the records 166 that step 2 has just made, so it has to run after that step.
void Step3ObjectsTo267(CHdrList& h) {
  const std::vector<Old> objects = Take(h, 166);
  RemoveAll(h, 166);
  for (const Old& o : objects) {
    Bytes r = New(267);
    Cp(r, 0, o.d, 0, 4);
    Cp(r, 4, o.d, 4, 36);
    Cp(r, 40, o.d, 40, 36);
    Add(h, 267, r, -1);
    const std::int32_t n = std::clamp<std::int32_t>(W(o.d, 76), 0, 1000);
    std::vector<ShapePoint> points;
    // A point is read only if all its 28 bytes are present: the first needs a record of at least
    // 108 bytes. A count larger than the stored points therefore ends the loop early.
    for (std::int32_t i = 0; i < n && 80 + 28 * static_cast<std::size_t>(i + 1) <= o.d.size(); ++i) {
      ShapePoint p;
      std::memcpy(p.data(), o.d.data() + 80 + 28 * i, 28);
      points.push_back(p);
    }
    // The outline belongs to the object the lookups find: by its id at +40
    // (the word at +0 is 0 in the records our own set-up writes, and would
    // store the outline under no object).
    SetObjectShape(h, W(o.d, 40), points);
  }
}

void Step7DatumShifts(CHdrList& h) {
  for (const Old& o : Take(h, 14)) {
    Bytes r = New(206);
    Cp(r, 0, o.d, 0, 8);
    // One packed word is spread over three: bit 0 goes to +8, bits 1 to 7 to +16 and bits 8 to 15
    // to +20. For example 0x0305 gives 1, 2 and 3.
    const std::int32_t flags = W(o.d, 8);
    P(r, 8, flags & 1);
    P(r, 16, (flags >> 1) & 0x7F);
    P(r, 20, (flags >> 8) & 0xFF);
    P(r, 24, 0.0);
    Cp(r, 32, o.d, 16, 56);
    Add(h, 206, r, -1);
  }
  RemoveAll(h, 14);
}

// Gathers five older ids into record 228, which holds two height references, at +16 and +592.
// Records 160 have a single model and parameter, so both references are built from the same
// values.
void Step8ChartDatums(CHdrList& h) {
  for (const Old& o : Take(h, 160)) {
    Bytes r = New(228);
    P(r, 8, std::int32_t{-999});
    HeightRef(r, 16, 0, W(o.d, 0), G<double>(o.d, 8), 0.0);
    HeightRef(r, 592, 0, W(o.d, 0), G<double>(o.d, 8), 0.0);
    Add(h, 228, r, -1);
  }
  RemoveAll(h, 160);
  // Offsets at which the three middle layouts differ; the first height reference is at +8 and +16
  // in all of them. A secondB of 0 means that the layout has no second parameter, and 0.0 is used.
  struct Layout {
    std::int32_t id;
    std::size_t tailFrom;
    std::size_t modelB, paramB, secondB;
  };
  const Layout layouts[] = {{179, 28, 24, 16, 0}, {184, 40, 24, 32, 0}, {198, 48, 28, 32, 40}};
  for (const Layout& l : layouts) {
    for (const Old& o : Take(h, l.id)) {
      Bytes r = New(228);
      Cp(r, 4, o.d, 0, 8);
      Cp(r, 1168, o.d, l.tailFrom, 4);
      HeightRef(r, 16, 0, W(o.d, 8), G<double>(o.d, 16), 0.0);
      HeightRef(r, 592, 0, W(o.d, l.modelB), G<double>(o.d, l.paramB), l.secondB ? G<double>(o.d, l.secondB) : 0.0);
      Add(h, 228, r, -1);
    }
    RemoveAll(h, l.id);
  }
  for (const Old& o : Take(h, 203)) {
    Bytes r = New(228);
    Cp(r, 4, o.d, 0, 8);
    // Record 203 already holds finished 576-byte height references, so they are copied whole: the
    // first fills +16 to +591, the second +592 to +1167, and the tail follows at +1168.
    Cp(r, 16, o.d, 8, 576);
    Cp(r, 592, o.d, 584, 576);
    Cp(r, 1168, o.d, 1160, 24);
    Add(h, 228, r, -1);
  }
  RemoveAll(h, 203);
}

// Two older layouts end in record 197. Record 182 brings a word for +4, which stays zero for
// record 29; the float goes to +12 in both cases.
void Step10ReferencePoints(CHdrList& h) {
  for (const Old& o : Take(h, 29)) {
    Bytes r = New(197);
    Cp(r, 0, o.d, 0, 4);
    P(r, 12, G<float>(o.d, 4));
    Txt(r, 32, 70, o.d, 8, 69);
    Add(h, 197, r, -1);
  }
  RemoveAll(h, 29);
  for (const Old& o : Take(h, 182)) {
    Bytes r = New(197);
    Cp(r, 0, o.d, 0, 8);
    P(r, 12, G<float>(o.d, 12));
    Txt(r, 32, 70, o.d, 16, 69);
    Add(h, 197, r, -1);
  }
  RemoveAll(h, 182);
}

void Step11SquatModels(CHdrList& h) {
  for (const Old& o : Take(h, 162)) {
    Bytes r = New(213);
    Cp(r, 0, o.d, 0, 32);
    static constexpr std::int32_t kCodes[] = {1, 101, 2, 102, 3};
    const std::int32_t old = W(o.d, 28);
    // Old codes 0 to 4 serve as an index into the table, so 3 becomes 102. The range test guards
    // the array access, and a code outside it becomes 0.
    P(r, 28, old >= 0 && old <= 4 ? kCodes[old] : 0);
    Add(h, 213, r, -1);
  }
  for (const Old& o : Take(h, 163)) {
    Bytes r = New(214);
    Cp(r, 0, o.d, 0, 4);
    Cp(r, 8, o.d, 8, 16);
    P(r, 40, std::int32_t{1});
    Add(h, 214, r, -1);
  }
  RemoveAll(h, 162);
  RemoveAll(h, 163);
}

void Step12SoundVelocity(CHdrList& h) {
  for (const Old& o : Take(h, 35)) {
    Bytes r = New(193);
    Cp(r, 0, o.d, 0, 76);
    // One old word is split over two fields by its sign, with -1 marking the field not in use. A
    // value of 5 gives -1 at +76 and 5 at +80; 0 gives 0 and -1; -2 gives -2 and -1.
    const std::int32_t v = W(o.d, 76);
    P(r, 76, v <= 0 ? v : -1);
    P(r, 80, v >= 1 ? v : -1);
    P(r, 84, std::int32_t{-1});
    P(r, 88, std::int32_t{-1});
    Txt(r, 100, 29, o.d, 80, 28);
    Add(h, 193, r, -1);
  }
  for (const Old& o : Take(h, 36)) {
    Bytes r = New(194);
    Cp(r, 0, o.d, 0, 20);
    // The old word at +16 is stored twice: the copy above has already put it at +16, and here it
    // goes to +20 as well.
    Cp(r, 20, o.d, 16, 4);
    Add(h, 194, r, -1);
  }
  RemoveAll(h, 35);
  RemoveAll(h, 36);
}

// Merges records 63 with their corrections from records 142, matched by the id at +0, and also
// converts records 180, which hold all the values themselves. Records 142 are removed without a
// successor, since their value ends up in record 204.
void Step13FixedNodes(CHdrList& h) {
  const std::vector<Old> corrections = Take(h, 142);
  for (const Old& o : Take(h, 63)) {
    Bytes r = New(204);
    Cp(r, 0, o.d, 0, 4);
    Txt(r, 4, 17, o.d, 4, 16);
    Cp(r, 24, o.d, 24, 4);
    Cp(r, 608, o.d, 28, 32);
    P(r, 640, G<double>(o.d, 64));
    P(r, 648, G<double>(o.d, 72));
    P(r, 656, static_cast<double>(G<float>(o.d, 80)));
    // The same old float starts out in both +656 and +664; a matching correction is then taken off
    // the second. With 10.0 and a correction of 2.5 the record ends with 10.0 at +656, 7.5 at +664
    // and 2.5 at +672.
    P(r, 664, static_cast<double>(G<float>(o.d, 80)));
    Cp(r, 680, o.d, 84, 4);
    HeightRef(r, 32, 0, 0, 0.0, 0.0);
    for (const Old& c : corrections)
      if (W(c.d, 0) == W(o.d, 0)) {
        const double value = G<float>(c.d, 4);
        P(r, 672, value);
        P(r, 664, G<double>(r, 664) - value);
        // The first matching correction is the one used; further ones for the same id would
        // otherwise be subtracted as well.
        break;
      }
    Add(h, 204, r, -1);
  }
  for (const Old& o : Take(h, 180)) {
    Bytes r = New(204);
    Cp(r, 0, o.d, 0, 4);
    Txt(r, 4, 17, o.d, 4, 16);
    Cp(r, 24, o.d, 24, 4);
    Cp(r, 608, o.d, 32, 32);
    // The gap between 80 and 96 is intended: +88 holds the model word, which is read for the
    // height reference below.
    const std::size_t from[] = {64, 72, 80, 96, 104};
    for (int i = 0; i < 5; ++i) P(r, 640 + 8 * i, G<double>(o.d, from[i]));
    Cp(r, 680, o.d, 120, 4);
    HeightRef(r, 32, W(o.d, 28), W(o.d, 88), G<double>(o.d, 112), 0.0);
    Add(h, 204, r, -1);
  }
  RemoveAll(h, 63);
  RemoveAll(h, 142);
  RemoveAll(h, 180);
}

// Produces the records 201 that NodeNumber and ReferencePointOfNode search, so it must come before
// the steps that use them.
void Step14VariableNodes(CHdrList& h) {
  const sHdrEntry* summary = h.FindEntry(24, 1);
  // A zero at +16 of the first record 24 selects another default deviation for +48. A record 24
  // too short to have that word also reads as zero; if there is no record 24 at all, the other
  // default applies.
  const bool oldSummary = summary && W(summary->data, 16) == 0;
  for (const Old& o : Take(h, 64)) {
    Bytes r = New(201);
    Cp(r, 0, o.d, 0, 8);
    Txt(r, 8, 17, o.d, 8, 16);
    Cp(r, 28, o.d, 28, 16);
    P(r, 44, SD(37, 25));
    P(r, 48, oldSummary ? SD(8, 3) : SD(38, 25));
    P(r, 52, SD(39, 25));
    Add(h, 201, r, -1);
  }
  RemoveAll(h, 64);
}

void Step15DgpsSources(CHdrList& h) {
  for (const Old& o : Take(h, 76)) {
    Bytes r = New(200);
    Cp(r, 0, o.d, 0, 8);
    Txt(r, 8, 9, o.d, 8, 8);
    Cp(r, 20, o.d, 20, 4);
    Cp(r, 24, o.d, 24, 32);
    Cp(r, 56, o.d, 56, 8);
    Txt(r, 64, 18, o.d, 64, 17);
    P(r, 84, SD(33, 0));
    Txt(r, 88, 11, o.d, 82, 10);
    Txt(r, 99, 11, o.d, 93, 10);
    Add(h, 200, r, o.link);
  }
  RemoveAll(h, 76);
}

// Replaces the offsets stored in the old system records by the number of the node that has them.
// The lookup reads records 201, so step 14 must have run; a system without a matching node gets 0.
void Step16UsblSystems(CHdrList& h) {
  for (const Old& o : Take(h, 37)) {
    Bytes r = New(202);
    Cp(r, 0, o.d, 0, 16);
    P(r, 16, std::int32_t{1});
    Cp(r, 28, o.d, 16, 20);
    // The old layout has no offsets, so with a flag of 1 the node at zero offsets of the same
    // object is taken.
    P(r, 48, W(o.d, 36) == 1 ? NodeNumber(h, W(o.d, 0), 0.0f, 0.0f, 0.0f) : 0);
    Add(h, 202, r, o.link);
  }
  for (const Old& o : Take(h, 38)) {
    Bytes r = New(195);
    Cp(r, 0, o.d, 0, 8);
    P(r, 8, NodeNumber(h, W(o.d, 0), G<float>(o.d, 12), G<float>(o.d, 16), G<float>(o.d, 20)));
    Cp(r, 28, o.d, 24, 12);
    // Scales from the record's own unit kind to kind 0. If kind 0 has no factor, or the ratio
    // comes out as zero, the values stay unscaled instead of being divided by zero or wiped out.
    // With factors 0.5 and 1.0, a stored 10 becomes 5.
    double factor = 1.0;
    const std::int32_t kind = W(o.d, 44);
    if (kind != 0 && UnitKindFactor(0) != 0.0) {
      const double ratio = UnitKindFactor(kind) / UnitKindFactor(0);
      if (ratio != 0.0) factor = ratio;
    }
    P(r, 52, static_cast<float>(G<float>(o.d, 36) * factor));
    P(r, 56, static_cast<float>(G<float>(o.d, 40) * factor));
    P(r, 64, static_cast<float>(G<double>(o.d, 48)));
    Add(h, 195, r, o.link);
  }
  RemoveAll(h, 37);
  RemoveAll(h, 38);
}

// Step 18's conversion of one GNSS position record into a record 205.
Bytes GnssPositionFrom(const Old& o, std::size_t from, std::size_t text, bool ownDeviations, bool heightFromRecord) {
  // `from` is where the block for +592 starts in the old layout and `text` where its text starts.
  // With ownDeviations the 24-byte copy also fills the three deviations at +604, +608 and +612;
  // otherwise 12 bytes are copied and defaults fill those places.
  Bytes r = New(205);
  Cp(r, 0, o.d, 0, 16);
  if (ownDeviations) {
    Cp(r, 592, o.d, from, 24);
  } else {
    Cp(r, 592, o.d, from, 12);
    P(r, 604, SD(30, 25));
    P(r, 608, SD(31, 25));
    P(r, 612, SD(32, 25));
  }
  Txt(r, 616, 37, o.d, text, 36);
  if (heightFromRecord) {
    HeightRef(r, 16, W(o.d, 16), W(o.d, 20), G<double>(o.d, 24), 0.0);
  } else {
    const std::int32_t first = W(o.d, 0);
    // Without a stored height reference, the value is derived from the first word: 5 gives 1, 6
    // gives 2, and anything below 5 gives 0.
    HeightRef(r, 16, first >= 5 ? first - 4 : 0, 0, 0.0, 0.0);
  }
  return r;
}

void Step18And19GnssPositions(CHdrList& h) {
  const std::vector<Old> olds = Take(h, 73);
  // If even one record 73 is linked, they all stay as they are here. UpgradePositionSystemRecords
  // picks them up later, if the conditional steps are run.
  if (!AnyLinked(olds)) {
    for (const Old& o : olds) Add(h, 205, GnssPositionFrom(o, 16, 28, false, false), o.link);
    RemoveAll(h, 73);
  }
  for (const Old& o : Take(h, 164)) Add(h, 205, GnssPositionFrom(o, 16, 28, false, false), o.link);
  RemoveAll(h, 164);
  for (const Old& o : Take(h, 181)) Add(h, 205, GnssPositionFrom(o, 32, 44, false, true), o.link);
  RemoveAll(h, 181);
  for (const Old& o : Take(h, 199)) Add(h, 205, GnssPositionFrom(o, 32, 56, true, true), o.link);
  RemoveAll(h, 199);
}

void Step21Singlebeams(CHdrList& h) {
  // Collects the old records of all three ids, because the format rule at the end needs to know if
  // any of them was linked.
  std::vector<Old> converted;
  for (const Old& o : Take(h, 34)) {
    Bytes r = New(219);
    Cp(r, 4, o.d, 0, 8);
    P(r, 12, NodeNumber(h, W(o.d, 0), G<float>(o.d, 8), G<float>(o.d, 12), G<float>(o.d, 16)));
    Cp(r, 16, o.d, 20, 16);
    Cp(r, 92, o.d, 36, 4);
    Txt(r, 32, 32, o.d, 40, 31);
    Add(h, 219, r, o.link);
    converted.push_back(o);
  }
  for (const Old& o : Take(h, 183)) {
    Bytes r = New(219);
    Cp(r, 4, o.d, 0, 8);
    P(r, 12, NodeNumber(h, W(o.d, 0), G<float>(o.d, 8), G<float>(o.d, 12), G<float>(o.d, 16)));
    Cp(r, 16, o.d, 20, 16);
    Cp(r, 92, o.d, 36, 4);
    Cp(r, 76, o.d, 88, 16);
    Cp(r, 96, o.d, 84, 4);
    Cp(r, 100, o.d, 104, 4);
    Txt(r, 32, 32, o.d, 40, 31);
    Txt(r, 64, 11, o.d, 72, 10);
    Add(h, 219, r, o.link);
    converted.push_back(o);
  }
  for (const Old& o : Take(h, 190)) {
    Bytes r = New(219);
    // The 28-byte copy also fills +12, so no node lookup is made for this layout, unlike the two
    // above.
    Cp(r, 4, o.d, 0, 28);
    Cp(r, 76, o.d, 72, 32);
    Cp(r, 108, o.d, 104, 80);
    Txt(r, 32, 32, o.d, 28, 31);
    Txt(r, 64, 11, o.d, 60, 10);
    Add(h, 219, r, o.link);
    converted.push_back(o);
  }
  RemoveAll(h, 34);
  RemoveAll(h, 183);
  RemoveAll(h, 190);
  RawFormatRule(h, 219, AnyLinked(converted));
}

// Joins sensors with their names (records 41) and offsets (records 154), matched on the pair of
// words at +0 and +4. Both side tables are copied first and removed after the loops that need
// them.
void Step22PrhSensors(CHdrList& h) {
  const std::vector<Old> names = Take(h, 41), offsets = Take(h, 154);
  // Has to run after the field copies: for a record 196 the copy also fills +12, and a matching
  // record 154 must replace that value. The first match counts; without one, the fields keep what
  // they had.
  auto complete = [&](Bytes& r, const Old& o) {
    P(r, 56, 20.0f);
    for (const Old& n : names)
      if (W(n.d, 0) == W(o.d, 0) && W(n.d, 4) == W(o.d, 4)) {
        Txt(r, 105, 73, n.d, 8, 72);
        break;
      }
    for (const Old& n : offsets)
      if (W(n.d, 0) == W(o.d, 0) && W(n.d, 4) == W(o.d, 4)) {
        Cp(r, 12, n.d, 8, 4);
        break;
      }
  };
  std::vector<Old> converted;
  for (const Old& o : Take(h, 40)) {
    Bytes r = New(226);
    Cp(r, 4, o.d, 0, 8);
    Cp(r, 16, o.d, 8, 8);
    Cp(r, 32, o.d, 20, 8);
    Cp(r, 40, o.d, 32, 16);
    Cp(r, 64, o.d, 48, 8);
    Cp(r, 196, o.d, 56, 12);
    Txt(r, 72, 22, o.d, 68, 21);
    complete(r, o);
    Add(h, 226, r, o.link);
    converted.push_back(o);
  }
  for (const Old& o : Take(h, 196)) {
    Bytes r = New(226);
    Cp(r, 4, o.d, 0, 20);
    Cp(r, 32, o.d, 24, 8);
    Cp(r, 40, o.d, 32, 16);
    Cp(r, 64, o.d, 48, 8);
    Cp(r, 180, o.d, 56, 40);
    Txt(r, 72, 22, o.d, 96, 21);
    complete(r, o);
    Add(h, 226, r, o.link);
    converted.push_back(o);
  }
  RemoveAll(h, 154);
  RemoveAll(h, 41);
  RemoveAll(h, 196);
  RemoveAll(h, 40);
  for (const Old& o : Take(h, 218)) {
    Bytes r = New(226);
    P(r, 56, 20.0f);
    // Record 218 holds its own offset and name, so the side tables, already removed by now, are
    // not needed.
    Cp(r, 4, o.d, 0, 20);
    Cp(r, 32, o.d, 24, 8);
    Cp(r, 40, o.d, 32, 16);
    Cp(r, 64, o.d, 56, 8);
    Cp(r, 180, o.d, 64, 40);
    Txt(r, 72, 22, o.d, 152, 21);
    Txt(r, 105, 73, o.d, 174, 72);
    Add(h, 226, r, o.link);
    converted.push_back(o);
  }
  RemoveAll(h, 218);
  RawFormatRule(h, 226, AnyLinked(converted));
}

void Step23Multibeams(CHdrList& h) {
  std::vector<Old> converted;
  for (std::int32_t id : {144, 191}) {
    for (const Old& o : Take(h, id)) {
      Bytes r = New(220);
      Cp(r, 4, o.d, 0, 4);
      // Two bytes only: the upper half of the word at +8 stays zero.
      Cp(r, 8, o.d, 4, 2);
      Cp(r, 28, o.d, 8, 12);
      Cp(r, 40, o.d, 20, 16);
      Cp(r, 56, o.d, 36, 8);
      Cp(r, 64, o.d, 44, 16);
      // The layouts are the same up to here. Record 144 has fewer fields behind this point, so a
      // fixed 180.0 is put at +92, where record 191 supplies its own value.
      if (id == 144) {
        Cp(r, 80, o.d, 60, 4);
        P(r, 92, 180.0f);
        Cp(r, 100, o.d, 80, 16);
      } else {
        Cp(r, 80, o.d, 60, 16);
        Cp(r, 96, o.d, 76, 24);
        Cp(r, 120, o.d, 100, 80);
      }
      Add(h, 220, r, o.link);
      converted.push_back(o);
    }
  }
  RemoveAll(h, 144);
  RemoveAll(h, 191);
  RawFormatRule(h, 220, AnyLinked(converted));
}

void Step24Multitransducers(CHdrList& h) {
  std::vector<Old> converted;
  for (std::int32_t id : {170, 192}) {
    for (const Old& o : Take(h, id)) {
      Bytes r = New(221);
      Cp(r, 4, o.d, 0, 12);
      Cp(r, 32, o.d, 16, 16);
      Cp(r, 48, o.d, 32, 8);
      Cp(r, 56, o.d, 40, 16);
      Cp(r, 72, o.d, 56, 8);
      Cp(r, 80, o.d, 64, 4);
      // Record 170 yields nothing beyond +84 of the new record, so those fields stay zero for it.
      if (id == 192) {
        Cp(r, 84, o.d, 68, 4);
        Cp(r, 88, o.d, 72, 8);
        Cp(r, 96, o.d, 80, 80);
      }
      Add(h, 221, r, o.link);
      converted.push_back(o);
    }
  }
  RemoveAll(h, 170);
  RemoveAll(h, 192);
  RawFormatRule(h, 221, AnyLinked(converted));
}

// Steps 25 and 26: single-word records become records with a format word.
void ConvertValueRecords(CHdrList& h, std::int32_t from, std::int32_t to) {
  // Values that the target id already holds are not added again; the old record is still removed.
  // The list is not extended in the loop below, so it covers just the records that were there
  // beforehand.
  std::vector<std::int32_t> existing;
  for (sHdrEntry* e : Entries(h, to)) {
    if (W(e->data, 0) == 0 && e->nLink == -1) P(e->data, 0, std::int32_t{1});
    existing.push_back(W(e->data, 4));
  }
  for (const Old& o : Take(h, from)) {
    const std::int32_t value = W(o.d, 0);
    if (std::find(existing.begin(), existing.end(), value) != existing.end()) continue;
    Bytes r = New(to);
    // The format word is decided record by record here: an unlinked record gets 1, a linked one 0.
    P(r, 0, std::int32_t{o.link == -1 ? 1 : 0});
    P(r, 4, value);
    Add(h, to, r, o.link);
  }
  RemoveAll(h, from);
}

// Splits a record 257 into a 265 and a 266 that share the word at +4. If a record 265 with that
// word exists already, neither half is added.
void Step27SubBottom(CHdrList& h) {
  std::vector<std::int32_t> existing;
  for (sHdrEntry* e : Entries(h, 265)) existing.push_back(W(e->data, 4));
  for (const Old& o : Take(h, 257)) {
    if (std::find(existing.begin(), existing.end(), W(o.d, 4)) != existing.end()) continue;
    Bytes r = New(265);
    P(r, 0, std::int32_t{1});
    Cp(r, 4, o.d, 4, 8);
    P(r, 12, std::int32_t{1});
    Add(h, 265, r, o.link);
    Bytes s = New(266);
    Cp(s, 0, o.d, 12, 4);
    Cp(s, 4, o.d, 4, 4);
    Add(h, 266, s, -1);
  }
  RemoveAll(h, 257);
}

// Goes from a node number to its record 201 and from there, by the word at +0, to a record 197.
// The first matching node decides: if it has no record 197 the result is null, even if a later
// node would match.
sHdrEntry* ReferencePointOfNode(CHdrList& h, std::int32_t nodeNumber) {
  for (sHdrEntry* n : Entries(h, 201)) {
    if (W(n->data, 4) != NodeMod(nodeNumber)) continue;
    for (sHdrEntry* r : Entries(h, 197))
      if (W(r->data, 0) == W(n->data, 0)) return r;
    return nullptr;
  }
  return nullptr;
}

void Step28Dredging(CHdrList& h) {
  for (sHdrEntry* d : Entries(h, 207)) {
    // Zero marks a record that hasn't been handled; setting it to 1 keeps a second run from
    // converting it again.
    if (W(d->data, 4) != 0) continue;
    P(d->data, 4, std::int32_t{1});
    sHdrEntry* a = ReferencePointOfNode(h, W(d->data, 8));
    sHdrEntry* b = ReferencePointOfNode(h, W(d->data, 12));
    if (a) P(a->data, 4, std::int32_t{12});
    if (b) P(b->data, 4, std::int32_t{12});
    // Without a reference point for the first node there is nothing to attach to, so the dependent
    // records 208 and 210 are left alone.
    if (!a) continue;
    const std::int32_t id = W(d->data, 0);
    const std::int32_t ra = W(a->data, 0);
    char name[64];
    std::snprintf(name, sizeof name, "Upgraded System %d", id);
    std::vector<Bytes> copies208, copies210;
    for (sHdrEntry* s : Entries(h, 208)) {
      if (W(s->data, 4) != id) continue;
      // The owner word changes from the system's id to the id of its first reference point.
      P(s->data, 4, ra);
      Bytes text(name, name + std::strlen(name) + 1);
      Txt(s->data, 28, 32, text, 0, 31);
      // Copied after the edits, so the second set differs from the first just in owner and name.
      // For id 7 the names are "Upgraded System 7" and "Upgraded System 7(2)".
      if (b) copies208.push_back(s->data);
    }
    for (sHdrEntry* s : Entries(h, 210)) {
      if (W(s->data, 4) != id) continue;
      P(s->data, 4, ra);
      if (b) copies210.push_back(s->data);
    }
    if (!b) continue;
    const std::string second = std::string(name) + "(2)";
    const Bytes text(second.begin(), second.end());
    for (Bytes& c : copies208) {
      P(c, 4, W(b->data, 0));
      Txt(c, 28, 32, text, 0, 31);
      Add(h, 208, c, -1);
    }
    for (Bytes& c : copies210) {
      P(c, 4, W(b->data, 0));
      Add(h, 210, c, -1);
    }
  }
}

void Step29GnssHeights(CHdrList& h) {
  const auto observations = Entries(h, 65);
  // One linked observation of type 60 stops the whole step, before anything has been changed.
  for (sHdrEntry* o : observations)
    if (W(o->data, 0) == 60 && o->nLink != -1) return;
  for (sHdrEntry* o : observations) {
    if (W(o->data, 0) != 60) continue;
    // The first node with the observation's number supplies the ids and the text of a new record
    // 78. If there is none, no record 78 is added, but the type below changes all the same.
    for (sHdrEntry* n : Entries(h, 201)) {
      if (W(n->data, 4) != NodeMod(W(o->data, 32))) continue;
      Bytes r = New(78);
      Cp(r, 4, n->data, 0, 8);
      Cp(r, 12, o->data, 44, 4);
      Txt(r, 24, 58, n->data, 8, 16);
      Add(h, 78, r, -1);
      break;
    }
    P(o->data, 0, std::int32_t{97});
    // The paired record 68 has to carry the same type as its observation, so it changes along with
    // it.
    for (sHdrEntry* p : Entries(h, 68))
      if (W(p->data, 4) == W(o->data, 4)) {
        P(p->data, 0, std::int32_t{97});
        break;
      }
  }
}

// The order within a pair doesn't matter: 1, 2 and 2, 1 count as the same.
bool HoldsPair(const Bytes& r, std::int32_t a, std::int32_t b) {
  return (W(r, 0) == a && W(r, 4) == b) || (W(r, 0) == b && W(r, 4) == a);
}

void Step33Projection(CHdrList& h) {
  const sHdrEntry* projection = h.FindEntry(16, 1);
  if (!projection || !h.FindEntry(19, 1)) return;
  const std::int32_t kind = W(projection->data, 0);
  if (kind != 13 && kind != 12) return;
  // A copy, because record 19 is removed before its values are used.
  const Bytes old = h.FindEntry(19, 1)->data;
  auto angle = [&](std::size_t at) {
    // Whole degrees and minutes plus float seconds become decimal degrees, negative for a southern
    // hemisphere letter. So 10, 30, 36.0 and 'S' give -(10 + 0.5 + 0.01) = -10.51. If the letter
    // is missing, the angle stays positive.
    double v = W(old, at) + W(old, at + 4) / 60.0 + G<float>(old, at + 8) / 3600.0;
    const char hemisphere = static_cast<char>(at + 12 < old.size() ? old[at + 12] : 0);
    return hemisphere == 's' || hemisphere == 'S' ? -v : v;
  };
  const double a1 = angle(0), a2 = angle(16);
  h.RemoveRecord(19, 1);
  if (kind == 13) {
    Bytes r = New(20);
    Cp(r, 0, old, 32, 32);
    P(r, 64, a1);
    P(r, 72, a2);
    Cp(r, 80, old, 64, 16);
    P(r, 96, G<double>(old, 80));
    Add(h, 20, r, -1);
  } else {
    Bytes r = New(21);
    Cp(r, 0, old, 32, 32);
    // Record 21 takes the first angle multiplied by 1000, whereas record 20 stores it as it is.
    P(r, 32, a1 * 1000.0);
    P(r, 40, a2);
    Cp(r, 48, old, 64, 16);
    P(r, 64, G<double>(old, 80));
    Add(h, 21, r, -1);
  }
}

// Makes sure that a datum shift has its companions 188, 246 and 247, and removes all companions if
// there is no shift. It must follow the steps that create records 206.
void Step35ShiftCompanions(CHdrList& h) {
  const std::vector<Old> shifts = Take(h, 206);
  if (shifts.empty()) {
    RemoveAll(h, 188);
    RemoveAll(h, 246);
    RemoveAll(h, 247);
    return;
  }
  for (const Old& s : shifts) {
    const std::int32_t a = W(s.d, 0), b = W(s.d, 4);
    // Searches the live list at each call, so a companion added for an earlier shift with the same
    // pair is found and not added twice.
    auto has = [&](std::int32_t id) {
      for (sHdrEntry* e : Entries(h, id))
        if (HoldsPair(e->data, a, b)) return true;
      return false;
    };
    if (!has(188)) {
      Bytes r = New(188);
      P(r, 0, a);
      P(r, 4, b);
      Add(h, 188, r, -1);
    }
    if (!has(246)) {
      Bytes r = New(246);
      // The first 32 bytes include both ids, so they need no separate writes here.
      Cp(r, 0, s.d, 0, 32);
      Add(h, 246, r, -1);
    }
    if (!has(247)) {
      Bytes r = New(247);
      P(r, 0, a);
      P(r, 4, b);
      Add(h, 247, r, -1);
    }
  }
}

}  // namespace

// The three floats must match exactly, with no tolerance; this works where both sides were copied
// unchanged from old records. The first match wins, and 0 means that no node was found.
std::int32_t NodeNumber(const CHdrList& header, std::int32_t object, float a, float b, float c) {
  for (const auto& e : header.Entries()) {
    if (e->nRecId != 201) continue;
    const Bytes& d = e->data;
    if (W(d, 28) == object && G<float>(d, 32) == a && G<float>(d, 36) == b && G<float>(d, 40) == c)
      return W(d, 4);
  }
  return 0;
}

void UpgradeLineNameRecords(CHdrList& h) {
  for (const Old& o : Take(h, 1)) {
    Bytes r = New(176);
    Txt(r, 0, 81, o.d, 0, 16);
    Cp(r, 84, o.d, 20, 4);
    Txt(r, 88, 32, o.d, 24, 31);
    Add(h, 176, r, -1);
  }
  RemoveAll(h, 1);
}

void UpgradeFixRecords(CHdrList& h) {
  const sHdrEntry* first = h.FindEntry(125, 1);
  // The first record 125 decides for all: if it is missing or linked, nothing changes. Otherwise a
  // single zero-filled record 215 replaces however many there are.
  if (!first || first->nLink != -1) return;
  Bytes r = New(215);
  Add(h, 215, r, -1);
  RemoveAll(h, 125);
}

std::vector<std::uint8_t> MakeUsblRecordFrom128(const std::uint8_t* p) {
  // Reads the full size of record 128 from the pointer, so callers must supply that many bytes;
  // UpgradeRecords128 pads short records with zeros first.
  const Bytes o(p, p + HeaderRecordSize(128));
  Bytes r = New(260);
  Cp(r, 4, o, 0, 12);
  Txt(r, 16, 11, o, 12, 10);
  Txt(r, 27, 11, o, 23, 10);
  return r;
}

void UpgradeRecords128(CHdrList& h) {
  const std::vector<Old> olds = Take(h, 128);
  for (const Old& o : olds) {
    Bytes padded = o.d;
    padded.resize(static_cast<std::size_t>(HeaderRecordSize(128)), 0);
    Add(h, 260, MakeUsblRecordFrom128(padded.data()), o.link);
  }
  RemoveAll(h, 128);
  // The limit is the number of records converted, or the number of records 260 present if there
  // was nothing to convert. It is counted from the front of the list.
  const std::size_t c = olds.empty() ? Entries(h, 260).size() : olds.size();
  RawFormatRule(h, 260, AnyLinked(olds), c);
}

std::vector<std::uint8_t> MakePositionSystemRecordFrom73(const std::uint8_t* p) {
  const Bytes o(p, p + HeaderRecordSize(73));
  Bytes r = New(258);
  // Records built from a 73 start with -1 and those from a 205 with 0. The format rule in
  // UpgradePositionSystemRecords may later replace either with 1.
  P(r, 0, std::int32_t{-1});
  Cp(r, 8, o, 0, 16);
  Cp(r, 608, o, 16, 12);
  P(r, 620, SD(30, 0));
  P(r, 624, SD(31, 0));
  P(r, 628, SD(32, 0));
  Txt(r, 632, 37, o, 28, 36);
  const std::int32_t first = W(o, 0);
  HeightRef(r, 32, first >= 5 ? first - 4 : 0, 0, 0.0, 0.0);
  return r;
}

std::vector<std::uint8_t> MakePositionSystemRecordFrom205(const std::uint8_t* p) {
  const Bytes o(p, p + HeaderRecordSize(205));
  Bytes r = New(258);
  P(r, 0, std::int32_t{0});
  Cp(r, 8, o, 0, 16);
  Cp(r, 32, o, 16, 576);
  Cp(r, 608, o, 592, 12);
  for (int i = 0; i < 3; ++i)
    P(r, 620 + 4 * i, static_cast<float>(UnitLib::UnitsToMeters(G<float>(o, 604 + 4 * i))));
  Cp(r, 632, o, 616, 37);
  return r;
}

// Also takes the records 205 that steps 18 and 19 have just appended, and any linked records 73
// they left in place. The links are carried over, since the format rule at the end depends on
// them.
void UpgradePositionSystemRecords(CHdrList& h) {
  std::vector<Old> converted;
  for (std::int32_t id : {73, 205}) {
    for (const Old& o : Take(h, id)) {
      Bytes padded = o.d;
      padded.resize(static_cast<std::size_t>(HeaderRecordSize(id)), 0);
      Add(h, 258, id == 73 ? MakePositionSystemRecordFrom73(padded.data()) : MakePositionSystemRecordFrom205(padded.data()),
          o.link);
      converted.push_back(o);
    }
    RemoveAll(h, id);
  }
  const std::size_t c = converted.empty() ? Entries(h, 258).size() : converted.size();
  RawFormatRule(h, 258, AnyLinked(converted), c);
}

// Copies the type of an observation (record 65) into the first record 68 with the same word at +4.
// Records without a partner are left as they are.
void PairObservationRecords(CHdrList& h) {
  const auto pairs = Entries(h, 68);
  for (sHdrEntry* o : Entries(h, 65)) {
    for (sHdrEntry* p : pairs) {
      if (W(p->data, 4) != W(o->data, 4)) continue;
      const std::int32_t type = W(o->data, 0);
      P(p->data, 0, type);
      if (W(p->data, 24) == -1) P(p->data, 24, std::int32_t{25});
      if (p->data.size() > 62) {
        // These two lines work in sequence: for type 51 a byte of 255 first becomes 0 and then 1,
        // while for other types it ends as 0.
        if (p->data[62] == 255) p->data[62] = 0;
        if (type == 51 && p->data[62] == 0) p->data[62] = 1;
      }
      break;
    }
  }
}

void NormaliseEllipsoidRecords(CHdrList& h) {
  for (sHdrEntry* e : Entries(h, 13))
    if (e->data.size() >= 72) FixAxisUnitFactor(e->pData());
}

std::uint8_t* AddDefaultDatumShifts(CHdrList& h) {
  const auto datums = Entries(h, 13);
  // Defaults are added only if no shift exists and there are two ellipsoid records to name; the
  // ids of the first two form the pair.
  if (h.FindEntry(206, 1) || datums.size() < 2) return nullptr;
  const std::int32_t a = W(datums[0]->data, 0), b = W(datums[1]->data, 0);
  for (std::int32_t id : {206, 246, 188, 247}) {
    Bytes r = New(id);
    P(r, 0, a);
    P(r, 4, b);
    Add(h, id, r, -1);
    // Marks the record just added, which relies on AddRecord appending at the end of the list.
    h.Entries().back()->MarkUpgradeDefault();
  }
  const auto added = Entries(h, 247);
  // Points into the list's own record 247, so it must not be freed, nor used after that entry is
  // gone.
  return added.empty() ? nullptr : added.back()->pData();
}

void NormaliseChartDatum(CHdrList& h) {
  sHdrEntry* e = h.FindEntry(228, 1);
  // The struct copy needs its full size; a shorter record is left unchanged. Bytes beyond the
  // struct are not touched either, and just the first record 228 is handled.
  if (!e || e->data.size() < sizeof(sVerticalDatumRecord)) return;
  sVerticalDatumRecord rec;
  std::memcpy(&rec, e->pData(), sizeof rec);
  NormaliseVerticalDatumRecord(rec);
  std::memcpy(e->pData(), &rec, sizeof rec);
}

// Turns the first record whose word at +4 is 33 into a 1 and moves it to the end. Values 33, 5, 7
// become 5, 7, 1; without a 33 the list is not touched.
void NormaliseQualityRecords(CHdrList& h) {
  std::vector<Bytes> items;
  for (sHdrEntry* e : Entries(h, 129)) items.push_back(e->data);
  const auto it = std::find_if(items.begin(), items.end(), [](const Bytes& r) { return W(r, 4) == 33; });
  if (it == items.end()) return;
  Bytes moved = *it;
  P(moved, 4, std::int32_t{1});
  items.erase(it);
  items.push_back(moved);
  CHdrSubList list;
  for (const Bytes& r : items) list.AddItem(r.data(), static_cast<std::int32_t>(r.size()));
  // The order changes, so the whole set is replaced at once instead of editing single entries.
  h.ReplaceRecords(list, 129, HeaderRecordSize(129));
}

// The order of the calls is part of the result. Step 28 needs the records of steps 10 and 14, step
// 30 passes on the types set in step 29, and step 34 works on what step 8 made. Without
// `conditional`, steps 3, 17 and 20 are left out, so records 166, 128 and 205 stay in the header.
void UpgradeHeaderRecords(CHdrList& h, bool conditional) {
  UpgradeLineNameRecords(h);                     // 1
  ConvertOutline(h, 25, 166, 40, 76);            // 2
  if (conditional) Step3ObjectsTo267(h);         // 3
  ConvertOutline(h, 26, 167, 32, 68);            // 4
  ConvertOutline(h, 27, 168, 28, 64);            // 5
  ConvertOutline(h, 28, 169, 24, 60);            // 6
  Step7DatumShifts(h);                           // 7
  Step8ChartDatums(h);                           // 8
  UpgradeFixRecords(h);                          // 9
  Step10ReferencePoints(h);                      // 10
  Step11SquatModels(h);                          // 11
  Step12SoundVelocity(h);                        // 12
  Step13FixedNodes(h);                           // 13
  Step14VariableNodes(h);                        // 14
  Step15DgpsSources(h);                          // 15
  Step16UsblSystems(h);                          // 16
  if (conditional) UpgradeRecords128(h);         // 17
  Step18And19GnssPositions(h);                   // 18, 19
  if (conditional) UpgradePositionSystemRecords(h);  // 20
  Step21Singlebeams(h);                          // 21
  Step22PrhSensors(h);                           // 22
  Step23Multibeams(h);                           // 23
  Step24Multitransducers(h);                     // 24
  ConvertValueRecords(h, 157, 238);              // 25
  ConvertValueRecords(h, 177, 254);              // 26
  Step27SubBottom(h);                            // 27
  Step28Dredging(h);                             // 28
  Step29GnssHeights(h);                          // 29
  PairObservationRecords(h);                     // 30
  NormaliseEllipsoidRecords(h);                  // 31
  AddDefaultDatumShifts(h);                      // 32
  Step33Projection(h);                           // 33
  NormaliseChartDatum(h);                        // 34
  Step35ShiftCompanions(h);                      // 35
  NormaliseQualityRecords(h);                    // 36
}
