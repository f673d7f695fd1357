#pragma once
// Observation definitions: what is measured, by which system, between which
// nodes, and how raw values are corrected.
//
// Results-file blocks: 40 (current, 240-byte sObsDef), 37 (200-byte legacy
// records), 4 (192-byte legacy records); legacy records are converted field
// by field.
#include <string>
#include <vector>

#include "surveydb/DefinitionList.h"
#include "surveydb/DefinitionRecords.h"

class CNodeDefList;

class CObsDefList : public CDefinitionList<sObsDef, offsetof(sObsDef, nObsId)> {
 public:
  static constexpr std::int32_t kBlockId = 40;
  static constexpr std::int32_t kLegacyBlock37 = 37;
  static constexpr std::int32_t kLegacyBlock4 = 4;

  sObsDef* FindObservation(std::int32_t id) const { return FindById(id); }
  sObsDef* FindByNumber(std::int32_t number) const;
  sObsDef* FindSystemObservation(std::int32_t systemId, std::int32_t type, int n) const;
  sObsDef* FindNthOfType(std::int32_t type, int n) const;
  sObsDef* FindObservationByNodes(std::int32_t systemId, std::int32_t type, std::int32_t from,
                                  std::int32_t to) const;
  sObsDef* FindTypeByNodes(std::int32_t type, std::int32_t from, std::int32_t to) const;
  sObsDef* FindUnnumberedByNodes(std::int32_t systemId, std::int32_t type, std::int32_t from,
                                 std::int32_t to) const;
  sObsDef* FindUnnumberedTypeByNodes(std::int32_t type, std::int32_t from, std::int32_t to) const;
  sObsDef* FindByNode(const std::int32_t* nodeId, bool fromNode, bool toNode) const;
  sObsDef* FindNegatedNumber(const sObsDef* record) const;
  sObsDef* FindPartner(const sObsDef* record) const;
  sObsDef* FindSystemObservationOfClass(std::int32_t systemId, int n) const;

  int CountOfType(std::int32_t type) const;
  int CountOfSystem(std::int32_t systemId) const;
  int CountByNodes(std::int32_t from, std::int32_t to) const;
  void CopySystemObservations(CObsDefList* target, std::int32_t systemId) const;
  void CopyObservationsOfType(CObsDefList* target, std::int32_t type) const;
  void CopyObservationsWithTag3(CObsDefList* target, const std::string& text) const;
  int CountTagUse(std::int32_t systemId, const std::string& text, std::int32_t excluded1,
                  std::int32_t excluded2, std::int32_t excluded3) const;
  void ClearTag(std::int32_t systemId, const std::string& text);
  void CollectSystemIds(std::vector<std::uint32_t>& ids) const;

  // Borrowed selections: the target holds records owned by this list and
  // is emptied with ClearBorrowed, never with RemoveAll.
  void SelectByNodes(std::vector<sObsDef*>& target, std::int32_t from, std::int32_t to) const;
  void SelectByNode(std::vector<sObsDef*>& target, const std::int32_t* nodeId, bool fromNode,
                    bool toNode) const;
  void CopyTypeFromObject(CObsDefList* target, const CNodeDefList& nodes, std::int32_t type,
                          std::int32_t objectId) const;
  void CopyOutgoingFromObject(CObsDefList* target, const CNodeDefList& nodes,
                              std::int32_t objectId) const;
  void CopyIncomingToObject(CObsDefList* target, const CNodeDefList& nodes,
                            std::int32_t objectId) const;

  double CorrectValue(double x, std::int32_t obsId) const;
  double ScaleValue(double x, std::int32_t obsId) const;

  // Reads block 40, 37 or 4 at the current position; false for any other
  // block id or a damaged block (records read so far stay).
  bool ReadBlock(CKVEFile& file);
  bool WriteBlock(CKVEFile& file) { return WriteRecords(file, kBlockId); }

 protected:
  void PrepareForStore(sObsDef& r) const override { r.bySelected = 0; }
  void PrepareForIpc(sObsDef& r) const override { r.bySelected = 0; }

 private:
  template <typename Match>
  sObsDef* FindNth(int n, Match match) const;
  // Empties `target` (when given) and fills it with copies of the records
  // `keep` accepts.
  template <typename Keep>
  void CopyWhere(CObsDefList* target, Keep keep) const;
};

double CorrectObservationValue(double x, const sObsDef* record);
double CorrectValueWith(double x, double offsetSum, double scale, double quadratic);
double UncorrectObservationValue(double y, const sObsDef* record);
double UncorrectValueWith(double y, double offsetSum, double scale, double quadratic);
double ScaleObservationValue(double x, const sObsDef* record);
double ScaleValueWith(double x, double scale);
double ApplyParamRatioCB(double x, const sObsDef* record);
double ApplyParamRatioBC(double x, const sObsDef* record);
