#pragma once
// OGP P1/11 and P2/11 files: the choice lists of the OGP layouts (which
// nodes get position records, which systems event records) and the header
// records written at the head of an OGP file: file identification, HC,0
// survey definition, HC,1 reference systems, HC,2 survey configuration, CC
// comments and the H1 (P1/11) or H2 (P2/11) format records, each ended by
// CR LF. The record layouts follow IOGP P1/11 and P2/11 version 1.1.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "core/CKVETime.h"
#include "surveydb/DefinitionRecords.h"

class CHdrList;
class CObjDefList;
class CNodeDefList;
class CSysDefList;
class CObsDefList;
class CAdjDefList;
class CRynex;
class CRynexExport;
class CRynexExportList;

struct OgpNodeEntry {
  bool selected = false;
  std::int32_t nodeId = 0;
  std::int32_t computationId = 0;
  std::int32_t recordType = 0;  // 20 P1, 21 S1, 22 R1
};

struct OgpSystemEntry {
  bool enabled = true;
  std::int32_t kind = 0;  // record builder 1 to 5
  std::int32_t systemId = 0;
  sSysDef system{};
  std::vector<sObsDef> observations;
};

// The computation a new node entry starts with: the first set-up's id when
// exactly one set-up is active or inactive (not new); else 0, none.
std::int32_t OgpDefaultComputation(const CAdjDefList* computations);
// Node entries of the kind-4 nodes on existing objects, each with the
// default computation of the set-ups (null: none).
std::vector<OgpNodeEntry> BuildNodeList(const CObjDefList& objects, const CNodeDefList& nodes,
                                        const CAdjDefList* computations);
std::vector<OgpSystemEntry> BuildSystemList(const CSysDefList& systems, const CObsDefList& observations);
// The builder kind of a system type (0: no records).
std::int32_t OgpSystemKind(std::int32_t systemType);
// The user's choices stored in an OGP layout: the Node Result items of a
// P1/11 layout select nodes; the system items of a P2/11 layout enable
// systems.
void RestoreNodeSelection(const CRynex& layout, std::vector<OgpNodeEntry>& nodes);
void RestoreSystemSelection(const CRynex& layout, std::vector<OgpSystemEntry>& systems);

std::string SanitizeOgpText(std::string text);
// "9001" metre, "9002" foot (0.3048), "9003" US survey foot; else empty.
std::string OgpLinearUnitCode(double metresPerUnit);
// Date and time fields of the file identification record:
// "yyyy:mm:dd,hh:mm:ss.ssssss" (the seconds once, with six decimals).
std::string FormatOgpCreationTime(const CKVETime& time);

struct OgpHeaderInput {
  std::int32_t kind = 0;  // 0 P1/11, 1 P2/11
  const CHdrList* header = nullptr;
  const CObjDefList* objects = nullptr;
  const CNodeDefList* nodes = nullptr;
  std::vector<OgpNodeEntry> nodeList;
  std::vector<OgpSystemEntry> systemList;
  std::string fileName;  // upper-cased file name of the output
  std::string userName;
  std::string productName, productVersion, releaseVersion, internalName, fileVersion;
  std::string crsFile, commentsFile;
  CKVETime creationTime;
  // The position of a fixed node on the chart datum: latitude and longitude
  // in degrees and the height reduced to chart datum (NaN where the chart
  // datum cannot reduce it: the field stays empty); false (or none) leaves
  // them 0.
  std::function<bool(const sNodeDef& node, double& latitude, double& longitude, double& height)> fixedNodePosition;
};

std::string BuildOgpHeader(const OgpHeaderInput& input);

// The header of an export object's OGP layout over the bound batch: the
// choice lists are built from the database and restored from the layout.
std::string BuildOgpHeaderFor(CRynexExport& object, CRynexExportList& list, std::int32_t ogpMode,
                              const std::string& fileName);
