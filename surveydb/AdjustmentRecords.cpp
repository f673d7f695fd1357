/*
 * Fills in defaults for a computation set-up and its observation entries, brings out-of-range
 * fields back to valid values, and converts entries to and from their 80-byte image. Validation
 * changes records in place and reports nothing. Images are handled by byte offset, as the pointers
 * in an entry make its memory layout differ from the stored one.
 */
#include "surveydb/AdjustmentRecords.h"

#include <cmath>
#include <cstring>

#include "core/LittleEndian.h"

using Kve::PutLE;

namespace {

// The type of v sets how many bytes are copied. memcpy allows any alignment, and the byte order is
// the host's, so it matches PutLE on a little-endian machine.
template <typename T>
void Take(const std::uint8_t* p, std::size_t at, T& v) {
  std::memcpy(&v, p + at, sizeof v);
}

// True for exactly one class bit: 0x20 passes, while 0x00 and 0x30 do not.
bool IsOneClass(std::uint32_t usage) {
  const std::uint32_t c = usage & 0xF0;
  return c == 0x10 || c == 0x20 || c == 0x40 || c == 0x80;
}

}  // namespace

sAdjSetup DefaultAdjSetup() {
  sAdjSetup r;
  // Zeroing the whole record also clears the reserved bytes and the unused ends of the texts.
  std::memset(&r, 0, sizeof r);
  r.nMainSystemId = -1;
  r.nState = 2;
  r.dwOptions = 0x11;
  r.nParamA = 10;
  r.nParamB = 1;
  r.fParamC = 80.0f;
  r.fParamD = 1.0f;
  r.nPriority = -1;
  return r;
}

void ValidateAdjRefPosition(std::uint8_t* p) {
  // Offsets relative to nParamE (96).
  std::uint8_t& valid = p[129 - 96];
  std::uint8_t& code = p[130 - 96];
  std::uint8_t& kind = p[131 - 96];
  // Runs before the position test below, which may clear the code 25 set here in the same call.
  if (valid == 0) {
    valid = 1;
    code = 25;
    kind = 2;
  }
  std::int32_t e;
  Take(p, 0, e);
  if (e < 1) {
    PutLE<std::int32_t>(p, 0, 10000);
    // Offset 136 is nParamI, which is reset together with nParamE.
    PutLE<std::int32_t>(p, 136 - 96, -2);
  }
  if (kind == 2 && code != 0) {
    double x, y, z;
    Take(p, 144 - 96, x);
    Take(p, 152 - 96, y);
    Take(p, 160 - 96, z);
    // A point on the earth's surface is a real position, not the marker
    // of an unset one.
    if (std::fabs(std::sqrt(x * x + y * y + z * z) - 6371000.0) < 1000000.0) code = 0;
  }
}

void ValidateAdjSetup(sAdjSetup& r) {
  // Exactly 5 and 60 are kept; 4.9 or 61 becomes 0.
  if (r.fMinTimeout < 5.0f || r.fMinTimeout > 60.0f) r.fMinTimeout = 0.0f;
  if (r.fObjectTimeout < 5.0f || r.fObjectTimeout > 60.0f) r.fObjectTimeout = 0.0f;
  // A priority of 0 or more makes the set-up active. Without one, active drops to inactive, while
  // the new state 2 stays.
  if (r.nPriority >= 0)
    r.nState = 0;
  else if (r.nState == 0)
    r.nState = 1;
  ValidateAdjRefPosition(reinterpret_cast<std::uint8_t*>(&r) + offsetof(sAdjSetup, nParamE));
}

void InitAdjObs(sAdjObs& e) { e = sAdjObs{}; }

void NormaliseAdjUsage(sAdjObs& e, const sObsDef* obs) {
  // Clears the other three class bits and sets 0x20, leaving the variant alone: 0x31 becomes 0x21.
  if (!IsOneClass(e.dwUsage)) e.dwUsage = (e.dwUsage & ~0xD0u) | 0x20u;
  const std::uint32_t variant = e.dwUsage & 0x0F;
  if (variant != 0 && variant != 1 && variant != 2 && variant != 4) e.dwUsage &= ~0x0Fu;
  if (!obs) return;
  const std::int32_t t = obs->nObsType;
  // Read again because the step above may have changed it: variant 3 became 0, which a position
  // type then turns into 1.
  const std::uint32_t v = e.dwUsage & 0x0F;
  const bool position = t == 30 || t == 31 || t == 32 || t == 68 || t == 69;
  if ((position && v == 0) || (t == 40 && v == 4) || (t == 40 && v == 0 && e.fStdDev == 0.0f))
    e.dwUsage = (e.dwUsage & ~0x0Fu) | 1u;
}

// True only when the state really changed, so a null entry or the same state gives false.
bool SetEntryState(sAdjObs* e, std::int32_t state) {
  if (!e || e->nState == state) return false;
  e->nState = state;
  return true;
}

bool EntryHasObservation(const sAdjObs* e) { return e && e->pObs; }

// The image must have room for 80 bytes. Slot values come from the caller, as neither the pointers
// nor the detached ids are written from the entry.
void AdjObsToImage(const sAdjObs& e, std::uint8_t* p, std::int32_t slot32, std::int32_t slot36,
                   std::int32_t slot40) {
  PutLE(p, 0, e.nState);
  PutLE(p, 4, e.dwFlags);
  PutLE(p, 8, e.fParamA);
  PutLE(p, 12, e.fParamB);
  PutLE(p, 16, e.nParamC);
  PutLE(p, 20, e.nParamD);
  PutLE(p, 24, e.dwUsage);
  PutLE(p, 28, e.fStdDev);
  PutLE(p, 32, slot32);
  PutLE(p, 36, slot36);
  PutLE(p, 40, slot40);
  PutLE(p, 44, e.fTimeout);
  PutLE(p, 48, e.fTimeout2);
  PutLE(p, 52, e.fLengthA);
  PutLE(p, 56, e.fLengthB);
  PutLE(p, 60, e.nParamE2);
  PutLE(p, 64, e.nParamF2);
  PutLE(p, 68, e.fParamG);
  PutLE(p, 72, e.fParamH);
  PutLE(p, 76, e.nParamI2);
}

void AdjObsFromImage(const std::uint8_t* p, sAdjObs& e) {
  Take(p, 0, e.nState);
  Take(p, 4, e.dwFlags);
  Take(p, 8, e.fParamA);
  Take(p, 12, e.fParamB);
  Take(p, 16, e.nParamC);
  Take(p, 20, e.nParamD);
  Take(p, 24, e.dwUsage);
  Take(p, 28, e.fStdDev);
  // Jumps from 28 to 44: the three slots between are left for ImageSlot to read.
  Take(p, 44, e.fTimeout);
  Take(p, 48, e.fTimeout2);
  Take(p, 52, e.fLengthA);
  Take(p, 56, e.fLengthB);
  Take(p, 60, e.nParamE2);
  Take(p, 64, e.nParamF2);
  Take(p, 68, e.fParamG);
  Take(p, 72, e.fParamH);
  Take(p, 76, e.nParamI2);
}

std::int32_t ImageSlot(const std::uint8_t* p, std::size_t offset) {
  std::int32_t v;
  Take(p, offset, v);
  return v;
}
