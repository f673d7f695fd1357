#pragma once
// Two steps of deriving observations from header records: the header
// record whose raw records carry an observation's data, and the PPS pulse
// systems that time-synchronisation systems with PPS drivers get.
#include <cstdint>

class CHdrList;
class CSysDefList;
class CObsDefList;
class CNodeDefList;
class CDriversIO;
struct sHdrEntry;
struct sObsDef;

// The first header entry (list order) that carries the observation's raw
// records; null when none does. Payload words beyond a record's size never
// match.
sHdrEntry* FindObservationHeaderEntry(const sObsDef& observation, const CHdrList& header,
                                      const CSysDefList& systems, const CObsDefList* observations,
                                      const CNodeDefList& nodes);

// Sets up PPS pulse systems for the time-synchronisation systems (type 18)
// whose driver delivers PPS pulses; true when at least one system was set
// up. Without a catalogue nothing is done.
bool AddPpsPulseSystems(CHdrList& header, CSysDefList& systems, const CDriversIO* catalogue);
