#pragma once
// Records of a computation set-up: its 176-byte settings record and the
// entries of the observations that take part.
//
// An entry is stored as an 80-byte image whose three 32-bit slots at 32, 36
// and 40 hold the observation id and (in the shared-memory form) the two
// node ids; in memory they are pointers to records of the set-up's lists.
#include <cstddef>
#include <cstdint>

#include "surveydb/DefinitionRecords.h"

#pragma pack(push, 1)
struct sAdjSetup {
  char szName[50];
  std::uint8_t reserved50[2];
  std::int32_t nAdjId;
  std::int32_t nMainSystemId;
  std::int32_t nState;  // 0 active, 1 inactive, 2 new
  std::uint32_t dwObsFlags;
  std::uint32_t dwOptions;
  std::int32_t nParamA;
  std::int32_t nParamB;
  float fParamC;
  float fParamD;
  float fMinTimeout;
  float fObjectTimeout;
  std::int32_t nParamE;
  std::int32_t nParamF;
  std::int32_t nParamG;
  char szLabel[21];
  std::uint8_t byRefValid;
  std::uint8_t byRefCode;
  std::uint8_t byRefKind;
  std::int32_t nParamH;
  std::int32_t nParamI;
  std::int32_t nRefAux;
  double dRefX;
  double dRefY;
  double dRefZ;
  std::int32_t nPriority;
  std::int32_t nParamJ;
};
#pragma pack(pop)
static_assert(sizeof(sAdjSetup) == 176);
static_assert(offsetof(sAdjSetup, nAdjId) == 52);
static_assert(offsetof(sAdjSetup, nParamE) == 96);
static_assert(offsetof(sAdjSetup, szLabel) == 108);
static_assert(offsetof(sAdjSetup, byRefValid) == 129);
static_assert(offsetof(sAdjSetup, nParamH) == 132);
static_assert(offsetof(sAdjSetup, dRefX) == 144);
static_assert(offsetof(sAdjSetup, nPriority) == 168);

struct sAdjObs {
  std::int32_t nState = 2;  // 0 used, 1 superseded, 2 excluded
  std::uint32_t dwFlags = 7;
  float fParamA = 1.0f;
  float fParamB = 5.0f;
  std::int32_t nParamC = 0;
  std::int32_t nParamD = 0;
  std::uint32_t dwUsage = 0x20;
  float fStdDev = 0.0f;
  const sObsDef* pObs = nullptr;
  const sNodeDef* pFromNode = nullptr;
  const sNodeDef* pToNode = nullptr;
  float fTimeout = 0.0f;
  float fTimeout2 = 0.0f;
  float fLengthA = 0.0f;
  float fLengthB = 0.0f;
  std::int32_t nParamE2 = 0;
  std::int32_t nParamF2 = 0;
  float fParamG = 0.0f;
  float fParamH = 0.0f;
  std::int32_t nParamI2 = -1;
  // Ids the pointers stood for while the entry is detached from its lists.
  std::int32_t nDetachedObsId = 0;
  std::int32_t nDetachedFromId = 0;
  std::int32_t nDetachedToId = 0;
};

constexpr std::size_t kAdjSetupSize = 176;
constexpr std::size_t kAdjObsImageSize = 80;

sAdjSetup DefaultAdjSetup();
void ValidateAdjSetup(sAdjSetup& r);
// Steps of the validation on the reference position only; `fromParamE`
// points at the nParamE field of a settings record.
void ValidateAdjRefPosition(std::uint8_t* fromParamE);

void InitAdjObs(sAdjObs& e);
// The usage word's class (bits 4-7) and variant (bits 0-3) made valid, and
// the variant some observation types need.
void NormaliseAdjUsage(sAdjObs& e, const sObsDef* observation);
bool SetEntryState(sAdjObs* e, std::int32_t state);
bool EntryHasObservation(const sAdjObs* e);

// 80-byte images: the three slots hold the given values; reading one
// leaves the pointers alone and returns the slots.
void AdjObsToImage(const sAdjObs& e, std::uint8_t* image, std::int32_t slot32, std::int32_t slot36,
                   std::int32_t slot40);
void AdjObsFromImage(const std::uint8_t* image, sAdjObs& e);
std::int32_t ImageSlot(const std::uint8_t* image, std::size_t offset);
