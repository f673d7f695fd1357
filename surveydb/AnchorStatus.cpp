/*
 * Decodes a few fields of a stored anchor record into a short status text, an operator sentence
 * and display colours, and rewrites the status flag word on state changes. The tug-handling and
 * tug-assigned bits select one of three wordings; within a wording the state bits are tested in a
 * fixed order, so the first match decides when several are set. The state setters change bits of a
 * flag word owned by the caller, and setting racked, in transit or dropped clears the other two.
 * Nothing is kept between calls.
 */
#include "surveydb/AnchorStatus.h"

#include <cmath>
#include <cstring>

#include "core/LittleEndian.h"
#include "geometry/Flags.h"

namespace {

std::int32_t Flags(const std::uint8_t* def) { return Kve::GetLE<std::int32_t>(def, 80); }

bool Has(std::int32_t flags, std::int32_t bit) {
  return IsFlagSet(static_cast<std::uint32_t>(flags), static_cast<std::uint32_t>(bit));
}

// strnlen stops at the 76-byte field, so a name that fills it without a terminator does not run on
// into the flags at 80.
std::string Name(const std::uint8_t* def) {
  const char* p = reinterpret_cast<const char*>(def);
  return std::string(p, strnlen(p, 76));
}

// A zero or negative id in one of the three slots is enough to count as unconnected.
bool Connected(const std::uint8_t* def) {
  return Kve::GetLE<std::int32_t>(def, 84) > 0 && Kve::GetLE<std::int32_t>(def, 88) > 0 &&
         Kve::GetLE<std::int32_t>(def, 92) > 0;
}

// The plain state word shared by the texts: racked before transit before
// dropped.
std::string StateText(std::int32_t f, const char* racked, const char* transit) {
  if (Has(f, kAnchorRacked)) return racked;
  if (Has(f, kAnchorInTransit)) return transit;
  if (Has(f, kAnchorDropped)) return "Dropped";
  return "Free";
}

// Fills the %s places from left to right with up to three arguments; a fourth %s would be copied
// as it stands. Inserted text is not scanned again, so a name that itself contains %s comes out
// unchanged.
std::string Format(const char* pattern, const std::string& a, const std::string& b = {},
                   const std::string& c = {}) {
  std::string out;
  const std::string* args[] = {&a, &b, &c};
  int next = 0;
  for (const char* p = pattern; *p; ++p) {
    if (p[0] == '%' && p[1] == 's' && next < 3) {
      out += *args[next++];
      // Steps onto the 's'; the loop's own increment then moves past it.
      ++p;
    } else {
      out += *p;
    }
  }
  return out;
}

std::string MessageWithoutTugs(std::int32_t f, const std::string& n, const std::string& r) {
  if (Has(f, kAnchorRacked)) return Format("Anchor %s is racked on %s", n, r);
  if (Has(f, kAnchorInTransit))
    return Format("Anchor %s is on board %s. Target for the vessel: Planned Anchor location", n, r);
  if (Has(f, kAnchorDropped)) return Format("Anchor %s is dropped on seabed", n);
  return Format("Anchor %s is free. No winch node has been connected to this anchor", n);
}

std::string MessageWithTug(std::int32_t f, const std::string& n, const std::string& r,
                           const std::string& t) {
  // Hook-up is tested before the plain states, since a hooked anchor normally still has its
  // dropped bit set and would otherwise get the general dropped sentence.
  if (Has(f, kAnchorHookUp)) {
    if (Has(f, kAnchorDeployed))
      return Format("Dropped anchor %s is deployed by tug %s to connect with rig %s", n, t, r);
    return Format("Dropped anchor %s is connected to tug %s", n, t);
  }
  if (Has(f, kAnchorRacked))
    return Format("Anchor %s is racked on %s. Target for tug %s: Rig position", n, r, t);
  if (Has(f, kAnchorInTransit))
    return Format("Anchor %s is on board %s. Target for the tug: Planned Anchor location", n, t);
  if (Has(f, kAnchorDropped))
    return Format("Anchor %s is dropped on seabed. Target for tug %s: Dropped Anchor location", n, t);
  // Tug assigned but no state bit, such as flags 3 (1 + 2), has no sentence.
  return {};
}

std::string MessageNoTug(std::int32_t f, bool connected, const std::string& n, const std::string& r) {
  if (Has(f, kAnchorHookUp)) {
    // Without a tug, either the deployed bit or a full set of connection ids makes the anchor
    // count as connected to the rig.
    if (Has(f, kAnchorDeployed) || connected)
      return Format("Dropped anchor %s is connected to rig %s", n, r);
    return Format("Anchor %s is dropped on seabed but unconnected", n);
  }
  if (Has(f, kAnchorRacked))
    return Format("Anchor %s is racked on %s. No tug has been assigned to pick it up", n, r);
  if (Has(f, kAnchorInTransit)) return {};
  if (Has(f, kAnchorDropped))
    return Format("Anchor %s is dropped on seabed. No tug has been assigned to pick it up", n);
  return Format("Anchor %s is free. No winch node (fairlead) has been connected to this anchor", n);
}

void Set(std::int32_t& flags, std::int32_t bits, bool on) { SetFlag(&flags, bits, on); }

}  // namespace

// The suffix follows the hook-up bit. Flags 1043 (1 + 2 + 16 + 1024) read "Dropped (Hooked)", and
// with the deployed bit, 1107, "Dropped (Deployed)". Without the assigned bit, 1041 reads "Dropped
// (Connected)" or "Dropped (Not Assigned)", depending on the connection ids.
std::string AnchorStatusText(const std::uint8_t* def) {
  const std::int32_t f = Flags(def);
  if (!Has(f, kAnchorTugHandling)) return StateText(f, "Racked", "Transit");
  if (Has(f, kAnchorTugAssigned)) {
    std::string text = StateText(f, "Racked", "Transit");
    if (Has(f, kAnchorHookUp)) text += Has(f, kAnchorDeployed) ? " (Deployed)" : " (Hooked)";
    return text;
  }
  std::string text = StateText(f, "Not Assigned", "Transit (n/a)");
  if (Has(f, kAnchorHookUp))
    text += (Has(f, kAnchorDeployed) || Connected(def)) ? " (Connected)" : " (Not Assigned)";
  return text;
}

// firstName fills the rig or vessel place and secondName the tug place, so secondName matters only
// when a tug is assigned.
std::string AnchorStatusMessage(const std::uint8_t* def, const std::string& firstName,
                                const std::string& secondName) {
  const std::int32_t f = Flags(def);
  const std::string n = Name(def);
  std::string text;
  if (!Has(f, kAnchorTugHandling))
    text = MessageWithoutTugs(f, n, firstName);
  else if (Has(f, kAnchorTugAssigned))
    text = MessageWithTug(f, n, firstName, secondName);
  else
    text = MessageNoTug(f, Connected(def), n, firstName);
  if (Has(f, kAnchorRemote)) text = "Remote " + text;
  return text;
}

COLORREF AnchorColour(const std::uint8_t* def, int column) {
  return GetColourTableEntry(Kve::GetLE<std::int32_t>(def, 244), column);
}

// Picks table entry 1 for text on a dark anchor colour and entry 0 on a light one. Dark means a
// weighted brightness of 150 or less: pure green gives 149 and takes entry 1, yellow gives 225 and
// takes entry 0.
COLORREF AnchorTextColour(const std::uint8_t* def, int column) {
  const COLORREF c = AnchorColour(def, column);
  const int red = c & 0xFF, green = (c >> 8) & 0xFF, blue = (c >> 16) & 0xFF;
  const int brightness = static_cast<int>(0.587 * green + 0.299 * red + 0.114 * blue);
  const bool dark = 255 - brightness >= 105;
  const COLORREF candidate = GetColourTableEntry(dark ? 1 : 0, column);
  // When the pick equals the anchor's own colour the text would vanish, so the other entry is
  // used.
  if (candidate == c) return GetColourTableEntry(dark ? 0 : 1, column);
  return candidate;
}

// In transit and dropped are tested before racked here, unlike in StateText. A racked anchor gets
// 12 only while tug handling is on and no tug is assigned: flags 5 give 12, flags 4 and 7 give 11.
int AnchorStatusColourIndex(std::int32_t f) {
  if (Has(f, kAnchorInTransit)) return 4;
  if (Has(f, kAnchorDropped)) return 6;
  if (!Has(f, kAnchorRacked)) return 1;
  return (Has(f, kAnchorTugAssigned) || !Has(f, kAnchorTugHandling)) ? 11 : 12;
}

COLORREF AnchorStatusColour(std::int32_t flags, int column) {
  return GetColourTableEntry(AnchorStatusColourIndex(flags), column);
}

bool IsAnchorPlaced(std::int32_t f) {
  return Has(f, kAnchorRacked) || Has(f, kAnchorInTransit) || Has(f, kAnchorDropped);
}

COLORREF AnchorPlacedColour(std::int32_t flags, int column) {
  return GetColourTableEntry(IsAnchorPlaced(flags) ? 1 : 0, column);
}

// Tug handling, remote and hook-up survive: flags 1287 (1 + 2 + 4 + 256 + 1024) become 1281.
void ClearAnchorState(std::int32_t& flags) {
  Set(flags, kAnchorTugAssigned, false);
  Set(flags, kAnchorRacked | kAnchorInTransit | kAnchorDropped | kAnchorDeployed, false);
}

// The deployed bit passes through unchanged here, as in SetAnchorInTransit and SetAnchorDropped;
// ClearAnchorState and SetAnchorDroppedUndeployed are what remove it.
void SetAnchorRacked(std::int32_t& flags) {
  Set(flags, kAnchorRacked, true);
  Set(flags, kAnchorInTransit | kAnchorDropped, false);
}

void SetAnchorInTransit(std::int32_t& flags) {
  Set(flags, kAnchorRacked | kAnchorDropped, false);
  Set(flags, kAnchorInTransit, true);
}

void SetAnchorDropped(std::int32_t& flags) {
  Set(flags, kAnchorRacked | kAnchorInTransit, false);
  Set(flags, kAnchorDropped, true);
}

// Deployed is set together with dropped, because the texts treat it as a detail of a dropped
// anchor.
void SetAnchorDeployed(std::int32_t& flags) {
  Set(flags, kAnchorRacked | kAnchorInTransit, false);
  Set(flags, kAnchorDropped | kAnchorDeployed, true);
}

void SetAnchorDroppedUndeployed(std::int32_t& flags) {
  Set(flags, kAnchorRacked | kAnchorInTransit | kAnchorDeployed, false);
  Set(flags, kAnchorDropped, true);
}

void SetAnchorRemote(std::int32_t& flags) { Set(flags, kAnchorRemote, true); }

bool AnchorHorizontalSpan(const std::uint8_t* def, double& span) {
  const double a = Kve::GetLE<double>(def, 200), b = Kve::GetLE<double>(def, 208);
  // The negated test also turns NaN away, and a >= b keeps the root's argument from going
  // negative. On false, span is left untouched; lengths 5 and 3 give 4, equal lengths give 0 and
  // true.
  if (!(a > 0 && b > 0 && a >= b)) return false;
  span = std::sqrt(a * a - b * b);
  return true;
}
