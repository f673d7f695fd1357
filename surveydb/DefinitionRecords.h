/*
 * Lays out stored records as byte-packed structs, so that a struct in memory and its stored image
 * are the same bytes and one copy moves a whole record. Packing leaves no padding, so a field's
 * place follows only from the widths of the fields before it, and reserved arrays keep the unnamed
 * stretches occupied. The static checks after the structs pin the sizes and chosen offsets and
 * stop the build when an edit moves them. Text fields are arrays inside the image, so no record
 * here owns outside memory.
 */
#pragma once
// Stored definition records: exact little-endian byte images, copied whole.
#include <bit>
#include <cstddef>
#include <cstdint>

// Fields are read straight from the copied bytes without swapping. On a big-endian host a stored 1
// would read as 16777216, hence the stop at build time.
static_assert(std::endian::native == std::endian::little,
              "definition records are stored little-endian and copied as images");

#pragma pack(push, 1)

// Observation definition (240 bytes).
struct sObsDef {
  // Doubles as input: a satellite or node number is put here first, and AssignObservationId
  // replaces it with the composed id.
  std::int32_t nObsId;
  // AssignObjectObservationId leaves this negated and AssignObservationId clears it to 0 for type
  // 33, so the id can't be recomputed from a finished record of those kinds.
  std::int32_t nObsNumber;
  std::int32_t nSystemId;
  // Room for 60 characters and a terminator; the field ends at byte 73, where the single-byte
  // fields follow.
  char szName[61];
  std::uint8_t bySelected;  // transient; cleared whenever stored
  std::uint8_t byAttr1;
  std::uint8_t byAttr2;
  std::int32_t nFromNodeId;
  std::int32_t nToNodeId;
  std::int32_t nObsType;
  std::int32_t nUnitKind;
  // For latitude and longitude from position records this is a datum index, with -1 turned into 0;
  // for heights from records 258 and 205 it is 0, 1 or 2.
  std::int32_t nQualifier;
  std::int32_t nValueNodeId;
  std::uint8_t reserved100[4];
  // Where one of A and B is derived from the other, the three values satisfy C = 2 * A * B;
  // ApplyObservationParameters shows the modes.
  double dParamA;
  double dParamB;
  double dParamC;
  double dOffset1;
  double dOffset2;
  // ApplyObservationParameters stores the scale with the unit factor already multiplied in, so
  // that factor must not be applied a second time.
  double dScale;
  double dQuadratic;
  float fStdDev;
  std::int32_t nReserved164;
  // The three tags take 11 + 11 + 14 bytes from byte 168, which brings fTimeout to 204.
  char szTag1[11];
  char szTag2[11];
  char szTag3[14];
  float fTimeout;
  std::uint8_t reserved208[32];
};

// Node definition (128 bytes).
struct sNodeDef {
  std::int32_t nNodeId;
  std::int32_t nNodeNumber;
  std::int32_t nPrn;
  char szName[61];
  std::uint8_t byAttr1;
  std::uint8_t byAttr2;
  std::uint8_t byAttr3;
  std::int32_t nNodeType;
  // Satellite nodes carry -1, which keeps them out of the per-object loops of
  // BuildDefinitionLists, since those handle positive ids only.
  std::int32_t nObjectId;
  std::int32_t nAuxRef;
  double dOffsetX;
  double dOffsetY;
  double dOffsetZ;
  float fSdX;
  float fSdY;
  float fSdZ;
  // Value 1 marks a node named first in a record 230 and value 2 a node named second; a node in
  // both roles has 3.
  std::int32_t nLinkFlags;
};

// System definition (776 bytes).
struct sSysDef {
  std::int32_t nRecordSize;
  std::int16_t nVersion;
  std::uint8_t reserved6[2];
  std::int32_t nBaudRate;
  std::int32_t nDataBits;
  std::int32_t nSerialOpt1;
  std::int32_t nSerialOpt2;
  std::int32_t nPort;
  std::int32_t nSystemType;
  std::int32_t nDriverCode;
  std::int32_t nReserved36;
  float fSetting1;
  float fSetting2;
  std::int32_t nReserved48[4];
  std::int32_t nSystemId;
  // Holds the object id for system types 16, 41 and 46; ObjectSystem finds them by it.
  std::int32_t nKey1;
  std::int32_t nKey2;
  std::int32_t nKey3;
  char szName[76];
  char szText1[261];
  char szText2[261];
  // The two texts end at byte 678; these two bytes put the options at 680.
  std::uint8_t reserved678[2];
  std::int32_t nOption1;
  std::int32_t nOption2;
  std::int32_t nOption3;
  std::int32_t nOption4;
  std::uint8_t byOption5;
  std::uint8_t reserved697[79];
};

// Object definition (384 bytes).
struct sObjDef {
  std::int32_t nRecordSize;
  std::int16_t nVersion;
  std::uint8_t byAttr1;
  std::uint8_t byAttr2;
  std::int32_t nObjectId;
  char szName[36];  // NUL-padded; 36 characters leave no terminator
  // BuildDefinitionLists sets -1 when the object has no reference node, and writes the same value
  // to nSetting252.
  std::int32_t nRefNodeId;
  std::int32_t aSourcesA[10];
  std::int32_t aSourcesB[10];
  std::int32_t aSourcesC[10];
  std::uint8_t aTideRef[40];
  std::int32_t nSquatRef;
  std::int32_t nSetting216;
  std::int32_t nSetting220;
  std::int32_t nSetting224;
  std::int32_t reserved228;
  double dRefPointValue;
  double dRefValue2;
  std::int32_t nOrderIndex;
  std::int32_t nSetting252;
  std::int32_t nRefPointState;
  std::int32_t nSetting260;
  std::int32_t nSetting264;
  std::uint8_t aBlock268[40];
  std::int32_t nObjectType;
  // Number of the object's nodes that appear in a record 230; it stays 0 when the object has no
  // reference node.
  std::int32_t nSetting312;
  std::int32_t nEnvMode;
  float fAtmPressure;
  std::int32_t nEnvFlag;
  float fWaterDensity;
  // Ids of the five observations of the computed attitude system, in the order COG, heading,
  // pitch, roll, heave.
  std::int32_t aSettings332[5];
  std::uint8_t aBlock352[32];
};

// Echosounder definition (768 bytes); block 23 of databases before format
// version 15 holds a 568-byte form (see EsDtmDefToOld).
struct sEsDtmDef {
  std::int32_t nRecordSize;
  std::int16_t nVersion;
  std::uint8_t reserved6[2];
  std::int32_t nSystemId;
  std::int32_t nWord12;
  std::int32_t nWord16;
  char szLongText[227];
  // Fills the byte after the 227-byte text that starts at 20, so that nWord248 falls on byte 248.
  std::uint8_t reserved247;
  std::int32_t nWord248;
  std::int32_t nWord252;
  std::int32_t nWord256;
  std::int32_t nWord260;
  double dValues264[7];
  char szMidText[31];
  std::uint8_t reserved351;
  std::int32_t nWord352;
  std::uint8_t reserved356[4];
  double dValues360[3];
  std::int32_t nOptionBits;
  std::int32_t nWord388;
  double dValues392[2];
  std::int32_t nColour[3];
  std::uint8_t reserved420[4];
  double dScale1;
  double dScale2;
  std::int32_t nWords440[2];
  std::int32_t nWords448[2];
  std::int32_t nWords456[2];
  std::uint8_t byOpt464;
  std::uint8_t byOpts465[3];
  std::int32_t aSlots[5];
  std::int32_t nWord488;
  std::uint8_t reserved492[4];
  double dValue496;
  char szShortText[17];
  std::uint8_t reserved521[239];
  std::uint32_t nFlags;
  std::int32_t reserved764;
};

// Height definition (16 bytes).
struct sHeightDef {
  std::int32_t nRecordSize;
  // Four bytes wide here, unlike the two-byte version of the system, object and echosounder
  // records, so code that reads versions can't treat the records alike.
  std::int32_t nVersion;
  std::int32_t nSystemId;
  std::int32_t nHeightMode;
};

// Anchor definition (284 bytes).
struct sAnchorDef {
  char szName[76];
  std::int32_t nAnchorId;
  std::int32_t nStatusBits;
  std::int32_t aLinks[5];
  std::int32_t nWords104[3];
  // Starts at byte 116, which is not a multiple of 8. Natural alignment would move it to 120, so
  // this record depends on the byte packing.
  double dValues116[6];
  std::int32_t aAssignA[5];
  std::uint8_t reserved184[16];
  double dSpanLength1;
  double dSpanLength2;
  std::int32_t aAssignB[7];
  std::int32_t nColourIndex;
  std::uint8_t reserved248[36];
};

#pragma pack(pop)

// Size alone would miss edits that cancel out, such as one text losing a byte and the next gaining
// it, so selected offsets are checked too. Swapping two equally wide neighbours still passes if
// neither is pinned.
static_assert(sizeof(sObsDef) == 240);
static_assert(offsetof(sObsDef, bySelected) == 73);
static_assert(offsetof(sObsDef, nFromNodeId) == 76);
static_assert(offsetof(sObsDef, dParamA) == 104);
static_assert(offsetof(sObsDef, fStdDev) == 160);
static_assert(offsetof(sObsDef, szTag1) == 168);
static_assert(offsetof(sObsDef, szTag3) == 190);
static_assert(offsetof(sObsDef, fTimeout) == 204);

static_assert(sizeof(sNodeDef) == 128);
static_assert(offsetof(sNodeDef, byAttr1) == 73);
static_assert(offsetof(sNodeDef, nNodeType) == 76);
static_assert(offsetof(sNodeDef, dOffsetX) == 88);
static_assert(offsetof(sNodeDef, fSdX) == 112);
static_assert(offsetof(sNodeDef, nLinkFlags) == 124);

static_assert(sizeof(sSysDef) == 776);
static_assert(offsetof(sSysDef, nSystemType) == 28);
static_assert(offsetof(sSysDef, fSetting1) == 40);
static_assert(offsetof(sSysDef, nSystemId) == 64);
static_assert(offsetof(sSysDef, szName) == 80);
static_assert(offsetof(sSysDef, szText1) == 156);
static_assert(offsetof(sSysDef, szText2) == 417);
static_assert(offsetof(sSysDef, nOption1) == 680);
static_assert(offsetof(sSysDef, byOption5) == 696);

static_assert(sizeof(sObjDef) == 384);
static_assert(offsetof(sObjDef, nObjectId) == 8);
static_assert(offsetof(sObjDef, nRefNodeId) == 48);
static_assert(offsetof(sObjDef, aSourcesC) == 132);
static_assert(offsetof(sObjDef, aTideRef) == 172);
static_assert(offsetof(sObjDef, nSquatRef) == 212);
static_assert(offsetof(sObjDef, dRefPointValue) == 232);
static_assert(offsetof(sObjDef, nOrderIndex) == 248);
static_assert(offsetof(sObjDef, aBlock268) == 268);
static_assert(offsetof(sObjDef, nObjectType) == 308);
static_assert(offsetof(sObjDef, fAtmPressure) == 320);
static_assert(offsetof(sObjDef, fWaterDensity) == 328);
static_assert(offsetof(sObjDef, aBlock352) == 352);

static_assert(sizeof(sEsDtmDef) == 768);
static_assert(offsetof(sEsDtmDef, nSystemId) == 8);
static_assert(offsetof(sEsDtmDef, szLongText) == 20);
static_assert(offsetof(sEsDtmDef, nWord248) == 248);
static_assert(offsetof(sEsDtmDef, dValues264) == 264);
static_assert(offsetof(sEsDtmDef, szMidText) == 320);
static_assert(offsetof(sEsDtmDef, nWord352) == 352);
static_assert(offsetof(sEsDtmDef, dValues360) == 360);
static_assert(offsetof(sEsDtmDef, nOptionBits) == 384);
static_assert(offsetof(sEsDtmDef, nColour) == 408);
static_assert(offsetof(sEsDtmDef, dScale1) == 424);
static_assert(offsetof(sEsDtmDef, nWords440) == 440);
static_assert(offsetof(sEsDtmDef, byOpt464) == 464);
static_assert(offsetof(sEsDtmDef, aSlots) == 468);
static_assert(offsetof(sEsDtmDef, nWord488) == 488);
static_assert(offsetof(sEsDtmDef, dValue496) == 496);
static_assert(offsetof(sEsDtmDef, szShortText) == 504);
static_assert(offsetof(sEsDtmDef, nFlags) == 760);

static_assert(sizeof(sHeightDef) == 16);

static_assert(sizeof(sAnchorDef) == 284);
static_assert(offsetof(sAnchorDef, nAnchorId) == 76);
static_assert(offsetof(sAnchorDef, aLinks) == 84);
static_assert(offsetof(sAnchorDef, nWords104) == 104);
static_assert(offsetof(sAnchorDef, dValues116) == 116);
static_assert(offsetof(sAnchorDef, aAssignA) == 164);
static_assert(offsetof(sAnchorDef, dSpanLength1) == 200);
static_assert(offsetof(sAnchorDef, aAssignB) == 216);
static_assert(offsetof(sAnchorDef, nColourIndex) == 244);
