#pragma once
// Anchor handling states: the status flags of an anchor definition record
// turned into the status item's short text, an operator sentence and display
// colours, and the flag changes of each state change.
//
// The functions read the stored anchor definition image (sAnchorDef, at
// least kAnchorDefMinSize bytes): name at 0 (76 bytes, NUL-terminated),
// status flags at 80, connection ids at 84/88/92, span lengths at 200/208
// (double), colour index at 244.
#include <cstddef>
#include <cstdint>
#include <string>

#include "core/ColourTable.h"
#include "surveydb/DefinitionRecords.h"

enum AnchorStatusFlag : std::int32_t {
  kAnchorTugHandling = 1,
  kAnchorTugAssigned = 2,
  kAnchorRacked = 4,
  kAnchorInTransit = 8,
  kAnchorDropped = 16,
  kAnchorDeployed = 64,
  kAnchorRemote = 256,
  kAnchorHookUp = 1024,
};

constexpr std::size_t kAnchorDefMinSize = 248;

std::string AnchorStatusText(const std::uint8_t* anchorDef);
std::string AnchorStatusMessage(const std::uint8_t* anchorDef, const std::string& firstName,
                                const std::string& secondName);
COLORREF AnchorColour(const std::uint8_t* anchorDef, int column);
COLORREF AnchorTextColour(const std::uint8_t* anchorDef, int column);
int AnchorStatusColourIndex(std::int32_t flags);
COLORREF AnchorStatusColour(std::int32_t flags, int column);
COLORREF AnchorPlacedColour(std::int32_t flags, int column);
bool IsAnchorPlaced(std::int32_t flags);

void ClearAnchorState(std::int32_t& flags);
void SetAnchorRacked(std::int32_t& flags);
void SetAnchorInTransit(std::int32_t& flags);
void SetAnchorDropped(std::int32_t& flags);
void SetAnchorDeployed(std::int32_t& flags);
void SetAnchorDroppedUndeployed(std::int32_t& flags);
void SetAnchorRemote(std::int32_t& flags);

// sqrt(a² - b²) of the two span lengths when a > 0, b > 0 and a >= b.
bool AnchorHorizontalSpan(const std::uint8_t* anchorDef, double& span);

// The same on the anchor list's record.
inline const std::uint8_t* AnchorBytes(const sAnchorDef& a) {
  return reinterpret_cast<const std::uint8_t*>(&a);
}
inline std::string AnchorStatusText(const sAnchorDef& a) { return AnchorStatusText(AnchorBytes(a)); }
inline std::string AnchorStatusMessage(const sAnchorDef& a, const std::string& first,
                                       const std::string& second) {
  return AnchorStatusMessage(AnchorBytes(a), first, second);
}
inline COLORREF AnchorColour(const sAnchorDef& a, int column) { return AnchorColour(AnchorBytes(a), column); }
inline COLORREF AnchorTextColour(const sAnchorDef& a, int column) {
  return AnchorTextColour(AnchorBytes(a), column);
}
inline bool AnchorHorizontalSpan(const sAnchorDef& a, double& span) {
  return AnchorHorizontalSpan(AnchorBytes(a), span);
}
