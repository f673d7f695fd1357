// Object outlines, blobs and the coordinate-system text in the header
// list, and the counters kept in header records.
#include <gtest/gtest.h>

#include <cstring>

#include "platform/UnitLibrary.h"
#include "surveydb/CHdrList.h"
#include "surveydb/CObjDefList.h"
#include "surveydb/DefinitionsFromHeader.h"
#include "surveydb/HeaderBlobs.h"
#include "surveydb/HeaderRecordCounts.h"
#include "surveydb/tests/TestSupport.h"

using namespace surveydb_test;

namespace {

// The name goes in without a terminator; the zero fill supplies it, so the name must stay under 36
// bytes or it runs into the object id at byte 40. Record 166 is the large form with room for an
// outline, and every other id gets the 76-byte form.
void AddObject(CHdrList& h, std::int32_t recordId, std::int32_t objectId, const char* name) {
  std::vector<std::uint8_t> r(recordId == 166 ? 28080 : 76, 0);
  std::memcpy(r.data() + 4, name, std::strlen(name));
  Put(r, 40, objectId);
  h.AddRecord(recordId, static_cast<std::int32_t>(r.size()), r.data(), -1);
}

std::vector<ShapePoint> Points(std::size_t n) {
  std::vector<ShapePoint> points(n);
  for (std::size_t i = 0; i < n; ++i) {
    points[i].fill(0);
    // The index in the first four bytes makes each point different, so a comparison shows a lost
    // or misplaced point as well as a wrong count.
    const auto v = static_cast<std::uint32_t>(i);
    std::memcpy(points[i].data(), &v, 4);
  }
  return points;
}

}  // namespace

TEST(HeaderBlobs, ChunksIdsAndTypes) {
  CHdrList h;
  EXPECT_EQ(NextFreeBlobId(h), 1);
  // Stream: counted type (4 + 1), length (4), content: 5000 bytes in all.
  std::vector<std::uint8_t> content(4991);
  // The cast keeps the low byte, so the values run 0, 7, 14 up to 252 and then wrap to 3.
  for (std::size_t i = 0; i < content.size(); ++i) content[i] = static_cast<std::uint8_t>(i * 7);
  WriteBlob(h, 2, "x", content);
  ASSERT_EQ(h.CountRecords(270), 3);
  // 4 + 1 + 4 + 4991 = 5000 bytes, which fill two chunks of 2048 and leave 5000 - 4096 = 904 for
  // the third.
  const std::int32_t used[] = {2048, 2048, 904};
  for (int n = 0; n < 3; ++n) EXPECT_EQ(Get<std::int32_t>(h.GetRecord(270, n + 1), 8), used[n]);
  std::string type;
  std::vector<std::uint8_t> back;
  ReadBlob(h, 2, type, back);
  EXPECT_EQ(type, "x");
  EXPECT_EQ(back, content);

  WriteBlob(h, 1, "y", {});
  WriteBlob(h, 4, "z", {});
  // With ids 1, 2 and 4 taken the answer is 3: a gap is used before the numbering goes past the
  // highest id.
  EXPECT_EQ(NextFreeBlobId(h), 3);
  RemoveBlob(h, 2);
  // Blobs 1 and 4 have streams of 4 + 1 + 4 = 9 bytes, one chunk each, so these two remain once
  // the three chunks of blob 2 are gone.
  EXPECT_EQ(h.CountRecords(270), 2);
  // Both outputs still hold the earlier result, so finding them empty shows that a missing blob
  // clears them.
  ReadBlob(h, 2, type, back);
  EXPECT_TRUE(type.empty());
  EXPECT_TRUE(back.empty());

  // A stream whose length runs past its bytes gives what could be read.
  std::vector<std::uint8_t> blob(12, 0), chunk(2060, 0);
  Put<std::int32_t>(blob, 0, 9);
  Put<std::int32_t>(blob, 4, 1);
  Put<std::int32_t>(chunk, 0, 9);
  // The stream in this chunk is 9 bytes: the type length 1, the letter at 16 and the content
  // length at 17. The stream begins at byte 12, after the chunk's own three words.
  Put<std::int32_t>(chunk, 8, 9);
  Put<std::uint32_t>(chunk, 12, 1);
  chunk[16] = 't';
  // The content claims 2147483647 bytes and none follow. The type was read before that point and
  // is kept.
  Put<std::int32_t>(chunk, 17, 0x7FFFFFFF);
  h.AddRecord(269, 12, blob.data(), -1);
  h.AddRecord(270, 2060, chunk.data(), -1);
  ReadBlob(h, 9, type, back);
  EXPECT_EQ(type, "t");
  EXPECT_TRUE(back.empty());
}

TEST(HeaderBlobs, ObjectShapesInlineAndInBlobs) {
  CHdrList h;
  AddObject(h, 166, 1, "Ship");
  AddObject(h, 267, 2, "Barge");
  const auto many = Points(1500);
  SetObjectShape(h, 1, many);
  SetObjectShape(h, 2, many);
  std::vector<ShapePoint> inline1, blob2;
  GetObjectShape(h, 1, inline1);
  GetObjectShape(h, 2, blob2);
  // Record 166 holds the outline itself and has room for 1000 points, so 500 of the 1500 are
  // dropped without an error. The 267 object keeps all of them, since its outline lies in a blob.
  EXPECT_EQ(inline1.size(), 1000u);
  EXPECT_EQ(blob2, many);
  ASSERT_EQ(h.CountRecords(268), 1);
  // AddObject made no record 268, so this one, with its starting values, comes from
  // SetObjectShape.
  const std::uint8_t* shape = h.GetRecord(268, 1);
  EXPECT_EQ(Get<std::int32_t>(shape, 288), 63);
  EXPECT_DOUBLE_EQ(Get<double>(shape, 352), 1.0);

  // Rewriting reuses the blob.
  SetObjectShape(h, 2, Points(3));
  GetObjectShape(h, 2, blob2);
  EXPECT_EQ(blob2.size(), 3u);
  EXPECT_EQ(h.CountRecords(269), 1);

  // A blob of another content type is no outline.
  CHdrList other;
  AddObject(other, 267, 5, "Buoy");
  // The link from object 5 to blob 1 is built by hand, because SetObjectShape would write a blob
  // of the outline type.
  std::vector<std::uint8_t> link(400, 0);
  Put<std::int32_t>(link, 0, 5);
  Put<std::int32_t>(link, 4, 1);
  Put<std::int32_t>(link, 8, 1);
  other.AddRecord(268, 400, link.data(), -1);
  WriteBlob(other, 1, kWkt1Type, std::vector<std::uint8_t>(40, 1));
  // Starting with two points shows that a refused blob empties the output and does not leave old
  // points in it.
  std::vector<ShapePoint> none = Points(2);
  GetObjectShape(other, 5, none);
  EXPECT_TRUE(none.empty());
}

TEST(HeaderBlobs, CoordinateSystemText) {
  CHdrList h;
  WriteBlob(h, 1, "y", {});
  std::string text;
  std::int32_t id = 0;
  GetWkt(h, text, id);
  EXPECT_EQ(id, -1);
  // An id of -1 asks for a free one. Blob 1 is taken, so the text gets 2.
  SetWkt(h, "GEOGCS[\"WGS 84\"]", -1);
  ASSERT_EQ(h.CountRecords(272), 1);
  EXPECT_EQ(Get<std::int32_t>(h.GetRecord(272, 1), 0), 2);
  GetWkt(h, text, id);
  EXPECT_EQ(text, "GEOGCS[\"WGS 84\"]");
  EXPECT_EQ(id, 2);
  // A given id is used as it stands. The text moves from blob 2 to blob 7 and blob 2 is removed,
  // which leaves blobs 1 and 7.
  SetWkt(h, "PROJCS[]", 7);
  GetWkt(h, text, id);
  EXPECT_EQ(text, "PROJCS[]");
  EXPECT_EQ(id, 7);
  EXPECT_EQ(h.CountRecords(269), 2) << "the old text's blob is gone";
}

TEST(HeaderRecordCounts, SummaryAndObjectCounters) {
  UnitLib::SetUnit(1);
  CHdrList h;
  AddObject(h, 166, 1, "Ship");
  AddObject(h, 267, 12, "Rov");
  std::vector<std::uint8_t> streamer(28072, 0);
  Put<std::int32_t>(streamer, 40, 3);
  Put<std::int32_t>(streamer, 44, 1);
  h.AddRecord(167, 28072, streamer.data(), -1);
  for (std::int32_t object : {1, 1, 12, 50}) {
    std::vector<std::uint8_t> node(56, 0);
    // Node numbers come from the count before the add, so the four nodes are numbered 1 to 4. The
    // last sits on object 50, which has no object record.
    Put<std::int32_t>(node, 0, static_cast<std::int32_t>(h.CountRecords(201)) + 1);
    Put<std::int32_t>(node, 28, object);
    h.AddRecord(201, 56, node.data(), -1);
  }
  std::vector<std::uint8_t> gnss(104, 0);
  Put<std::int32_t>(gnss, 0, 20);
  Put<std::int32_t>(gnss, 28, 1);  // node number 1: on object 1
  h.AddRecord(65, 104, gnss.data(), -1);
  std::vector<std::uint8_t> unit(48, 0);
  // A foot is 0.3048 metres; the summary's word at byte 20 follows from this factor.
  Put(unit, 40, 0.3048);
  h.AddRecord(153, 48, unit.data(), -1);

  // No record 24 exists yet, so the update has to create it.
  UpdateSummaryRecord(h);
  const std::uint8_t* s = h.GetRecord(24, 1);
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(Get<std::int32_t>(s, 0), 1);
  EXPECT_EQ(Get<std::int32_t>(s, 4), 1);
  EXPECT_EQ(Get<std::int32_t>(s, 8), 2);
  EXPECT_EQ(Get<std::int32_t>(s, 16), 1);
  EXPECT_EQ(Get<std::int32_t>(s, 20), 1) << "feet";

  RecountObjectRecords(h);
  const std::uint8_t* ship = h.GetRecord(166, 1);
  EXPECT_EQ(Get<std::int32_t>(ship, 44), 1);
  EXPECT_EQ(Get<std::int32_t>(ship, 68), 1);
  // Nodes 1 and 2 name object 1, and node 3 names object 12, hence 2 here and 1 on the 267 record.
  EXPECT_EQ(Get<std::int32_t>(ship, 72), 2);
  EXPECT_EQ(Get<std::int32_t>(h.GetRecord(267, 1), 72), 1);

  // Object definitions take the reference point's values.
  std::vector<std::uint8_t> ref(104, 0);
  Put<std::int32_t>(ref, 0, 1);
  Put<std::int32_t>(ref, 4, 10);
  // The float at byte 12 widens to a double in the definition. 2.5 is exact in both types, so the
  // comparison loses nothing.
  Put<float>(ref, 12, 2.5f);
  h.AddRecord(197, 104, ref.data(), -1);
  sObjDef o{};
  o.nObjectId = 1;
  std::strcpy(o.szName, "Ship");
  CompleteObjectDefinition(h, o);
  EXPECT_EQ(o.nObjectType, 10);
  EXPECT_EQ(o.nRefPointState, 0);
  EXPECT_DOUBLE_EQ(o.dRefPointValue, 2.5);
  EXPECT_STREQ(o.szName, "Ship");
}
