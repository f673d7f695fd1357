#pragma once
// The object layouts of older databases and results files, converted field
// by field into the current 384-byte object record and the 1088-byte legacy
// tide settings record (sLegacyTideSettings) they embedded.
//
// Results-file block 5 records (the first int32 is the record size):
//   version 4, 1424 bytes   version 3, 29432 bytes   version 2, 29296 bytes
//   6, 7 attributes          6, 7                     -
//   8 id, 12 name (36), 48 reference node id          (all three)
//   52  sources A, B, C      28056                    28056
//   172 tide settings (1076) 28176 (1076)             28176 (1076, then 4 unused)
//   1248 squat .. setting224 29252                    29256
//   1264 two doubles         29272                    29272
//   1280 order, setting252   29288                    29288
//   1288 .. 1383: reference state .. settings332 (as the current record
//   from offset 256), with the environment flag one byte wide at 1356
//   29296 .. 29391: the same for version 3
// The tide settings of a block-5 record are the 1076 bytes between its
// third source array and its squat word; their three further words
// (1076..1087) are not stored there and stay 0.
//
// Block 34 object entries of section versions 1 to 4 (after the object id):
//   0 sources A, B, C (120) | 120 tide settings (1076) | 1196 squat,
//   setting216, setting220 | 1208 4 bytes unused | 1212 8 bytes unused |
//   1220 dRefValue2 | version 2: 1228 order, setting252 (1236 bytes) |
//   versions 3 and 4: 1228 order, setting252, reference state, setting260,
//   setting264 | 1248 block268 (40) | 1288 8 unused | 1296 environment mode
//   | 1300 pressure | 1304 flag (1 byte) | 1305 density | 1309 20 unused |
//   version 3: 1329 39 unused; version 4: 1329 the tide settings' words at
//   1076, 1080, 1084 | 1341 27 unused (1368 bytes; version 1: 1228 bytes).
#include <cstddef>
#include <cstdint>

struct sObjDef;

// Size of a block-5 record of the given version (2 to 5); 0 for others.
std::size_t LegacyObjectRecordSize(int version);
// Converts a block-5 record of version 2, 3 or 4 (told by `size`) over the
// defaults already in `object`; `tideSettings` (1088 bytes, may be null)
// receives the embedded tide settings. False for another size.
bool ObjectFromLegacyRecord(const std::uint8_t* record, std::size_t size, sObjDef& object,
                            std::uint8_t* tideSettings);

// Size of a block-34 object entry of section version 1 to 4; 0 for others.
std::size_t LegacyObjectEntrySize(int version);
// Converts an entry of section version 1 to 4 over `object` (which keeps
// its fields the entry does not hold); `tideSettings` (1088 bytes, may be
// null) receives the tide settings (the words at 1076..1087 are 0 unless
// version 4 gives them).
bool ObjectFromLegacyEntry(int version, const std::uint8_t* entry, std::size_t size, sObjDef& object,
                           std::uint8_t* tideSettings);
