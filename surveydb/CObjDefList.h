#pragma once
// Object definitions: vessels, towed bodies, vehicles and bundles that carry
// nodes.
//
// Results-file block 5: 384-byte records (version 5); older files hold
// versions 4 (1424 bytes), 3 (29432) and 2 (29296), converted by field.
// Inside the database's adjustment block 34 the objects' settings travel as
// the object section (version byte 5, count, per object its settings).
#include <string>
#include <vector>

#include "surveydb/DefinitionList.h"
#include "surveydb/DefinitionRecords.h"

class CHdrList;
class CNodeDefList;
class CObsDefList;

class CLegacyTideConverter;
class CObjDefList : public CDefinitionList<sObjDef, offsetof(sObjDef, nObjectId)> {
 public:
  static constexpr std::int32_t kBlockId = 5;
  static constexpr std::uint8_t kSectionVersion = 5;

  static void SetDefaults(sObjDef& o);
  static void ApplyObjectTypeRule(sObjDef& o);

  sObjDef* FindObject(std::int32_t id) const { return FindById(id); }
  sObjDef* FindPrimaryObject() const;
  sObjDef* FindFirstBundleObject() const;
  sObjDef* FindObjectByOrder(std::int32_t index) const;
  std::int32_t MaxOrderIndex() const;
  std::int32_t MinOrderIndex() const;
  int CountObjectsOfType(std::int32_t type) const;
  bool IsReferenceNodeOfAnObject(std::int32_t nodeId) const;
  std::int32_t RefNodeIdOfObject(std::int32_t objectId) const;
  std::int32_t ObjectTypeOf(std::int32_t objectId) const;
  const sNodeDef* FindObjectReferenceNode(std::int32_t objectId, const CNodeDefList* nodes) const;
  sObjDef* FindObjectOfNode(std::int32_t nodeId, const CNodeDefList* nodes) const;
  sObjDef* FindObjectOfSystem(std::int32_t systemId, const CObsDefList* observations,
                              const CNodeDefList* nodes) const;
  sObjDef* FindObjectOfSystemRecord(const sSysDef* system, const CObsDefList* observations,
                                    const CNodeDefList* nodes) const {
    return system ? FindObjectOfSystem(system->nSystemId, observations, nodes) : nullptr;
  }
  void ListObjects(std::vector<std::string>& names, std::vector<std::int32_t>& ids) const;
  bool CollectObjectsOfType(CObjDefList& target, std::int32_t type, bool append) const;
  std::int32_t FindTowingNode(std::int32_t objectId, std::int32_t towingObjectId,
                              const CNodeDefList& nodes, const CObsDefList& observations) const;
  int CountLinkedObjects(std::int32_t objectId, const CNodeDefList& nodes,
                         const CHdrList& header) const;
  bool CollectLinkedObjects(CObjDefList& target, std::int32_t objectId, const CObjDefList& objects,
                            const CNodeDefList& nodes, const CHdrList& header, bool append) const;
  bool CollectTowedObjects(CObjDefList& target, std::int32_t objectId, const CObjDefList& objects,
                           const CNodeDefList& nodes, const CObsDefList& observations,
                           bool append) const;
  bool CollectBundleObjects(CObjDefList& target, const CObjDefList& objects,
                            const CNodeDefList& nodes, const CHdrList& header, bool append) const;

  bool ShareTideRef(const sObjDef* source);
  bool ShareEnvironment(const sObjDef* source);
  void RenumberOrder();
  // Ids of the other objects joined to an object by node links (record 230).
  std::vector<std::int32_t> LinkedObjectIds(std::int32_t objectId, const CNodeDefList& nodes,
                                            const CHdrList& header) const;
  void FixUpAfterAdjustmentRead(const CHdrList& header);

  void WriteAdjustmentSection(CKVEFile& file) const;
  // Reads the object section of block 34; `hasVersion` tells whether it
  // starts with its version byte. Sections 1 to 4 hand their tide settings
  // to the converter (none: no strategy). False on a short or damaged
  // section.
  bool ReadAdjustmentSection(CKVEFile& file, bool hasVersion, CLegacyTideConverter* tides = nullptr);

  bool ReadBlock(CKVEFile& file, bool peek);
  bool WriteBlock(CKVEFile& file) { return WriteRecords(file, kBlockId); }

 private:
  bool ReadLegacyEntry(CKVEFile& file, int version, sObjDef& o, CLegacyTideConverter* tides);

 protected:
  void InitRecord(sObjDef& r) const override { SetDefaults(r); }
  void PrepareForStore(sObjDef& r) const override {
    r.nRecordSize = 384;
    r.nVersion = 5;
  }
};
