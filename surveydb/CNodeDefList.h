/*
 * Declares the list of node definitions, with lookups, selections into other lists, sorting and
 * block input and output on top of the generic definition list. Searches are linear or delegated
 * to the base class, and relations to objects and links are resolved through lists passed in by
 * the caller, so this class stores no reference to them. Results for nothing found differ by
 * method: null for pointers, and -1 or 0 for numbers.
 */
#pragma once
// Node definitions: named points on objects, fixed points and satellites.
//
// Results-file blocks: 38 (current, 128-byte sNodeDef), 6 (legacy 112-byte
// records: the first 112 bytes, attributes and auxiliary reference reset).
#include <string>
#include <vector>

#include "surveydb/DefinitionList.h"
#include "surveydb/DefinitionRecords.h"

class CHdrList;
class CObjDefList;

// The offset tells the base class where a record keeps its id, which FindById needs.
class CNodeDefList : public CDefinitionList<sNodeDef, offsetof(sNodeDef, nNodeId)> {
 public:
  static constexpr std::int32_t kBlockId = 38;
  static constexpr std::int32_t kLegacyBlockId = 6;

  CNodeDefList() = default;
  // Starts from an empty list, so append makes no difference to the result here.
  CNodeDefList(const CNodeDefList& other, bool append);
  CNodeDefList(const CNodeDefList& other) : CDefinitionList(other) {}
  CNodeDefList& operator=(const CNodeDefList& other) = default;

  void CopyFrom(const CNodeDefList& other, bool append);
  void CopyObjectNodes(std::int32_t objectId, const CNodeDefList& other, bool append);

  // The method is const but the record it returns is not: callers can change the node in place,
  // and a new id or number affects later lookups.
  sNodeDef* FindNode(std::int32_t id) const { return FindById(id); }
  sNodeDef* FindNodeByNumber(std::int32_t number) const;
  bool IsReferenceNode(std::int32_t id) const;
  sNodeDef* FindReferenceNodeOfObject(std::int32_t objectId) const;
  sNodeDef* FindNodeOrReference(std::int32_t id, const CObjDefList* objects) const;
  sNodeDef* FindAlignedNode(std::int32_t id, int axis) const;
  int CountAlignedNodes(std::int32_t id, int axis) const;
  int CountObjectNodes(std::int32_t objectId) const;
  std::int32_t ObjectOfNode(std::int32_t id) const;
  std::int32_t PrnOfNode(std::int32_t id) const;
  std::int32_t SatelliteNodeId(std::int32_t prn, std::int32_t obsType) const;
  // Despite the parameter name, the value is reduced to a number and is not looked up as an id.
  std::int32_t NodeIdByNumber(std::int32_t numberOrId) const;

  bool AppendNodesOfType(CNodeDefList& target, std::int32_t type, bool append) const;
  bool AppendObjectNodes(CNodeDefList& target, std::int32_t objectId, bool append) const;
  bool CollectLinkedNodes(CNodeDefList& target, std::int32_t value, const CHdrList& header,
                          bool append) const;
  std::int32_t LinkedNodeIdOnObject(std::int32_t objectId, const CHdrList& header) const;
  sNodeDef* FindLinkedNodeOnObject(std::int32_t objectId, const CHdrList& header) const;
  int CountLinksOfObject(std::int32_t objectId, const CHdrList& header) const;
  // A target that outlives this list, or a RemoveAll on it, is left with dangling pointers.
  bool SelectObjectNodes(std::vector<sNodeDef*>& target, std::int32_t objectId, bool append) const;
  int CollectDredgingNodes(CNodeDefList& target, std::int32_t key, const CHdrList& header) const;
  int SortByAxis(const CObjDefList& objects, int axis, bool ascending);
  int SortInPlace(int axis, bool ascending);
  void ListObjectNodes(std::int32_t objectId, std::vector<std::string>& names,
                       std::vector<std::int32_t>& ids) const;

  bool ReadBlock(CKVEFile& file);
  // Writes the current block id, so nodes read from a legacy block are saved in the current
  // format.
  bool WriteBlock(CKVEFile& file) { return WriteRecords(file, kBlockId); }

  // Attribute bytes 0,0,0 become the defaults 1, 25, 2.
  static void ApplyAttributeDefaults(sNodeDef& node);
  // 0.001 m in survey units.
  static double OffsetTolerance();

 private:
  bool IsNewIn(const CNodeDefList& target, const sNodeDef& r) const;
  template <typename Visit>
  void ForEachQualifyingLink(std::int32_t objectId, const CHdrList& header, Visit visit) const;
};
