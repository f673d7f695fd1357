#pragma once
// Questions the header list answers about particular header records: the
// record and raw format of a system definition, datums and datum shifts,
// height references, nodes, objects and other keyed records, and finders
// over working copies (CHdrSubList). Every query takes the first match in
// list order; node ids above 9999 are compared modulo 10000.
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "surveydb/CHdrList.h"
#include "surveydb/DefinitionRecords.h"

// System header records: the record, its link and the raw-record id of the
// system's recorded data. A position record's format word gives 259 when
// above 0, 165 when 0 and 98 when negative.
std::uint8_t* FindPositionSystemRecord(CHdrList& h, const sSysDef* system, std::int32_t* link = nullptr,
                                       std::int32_t* rawId = nullptr);
std::int32_t FindPositionSystemRecordAny(CHdrList& h, const sSysDef* system, std::int32_t* link,
                                         std::int32_t* rawId, std::uint8_t** r258, std::uint8_t** r205);
std::int32_t FindUsblRecord(const CHdrList& h, const sSysDef* system, std::int32_t* link, std::int32_t* rawId,
                            std::uint8_t** r260, std::uint8_t** r128);
std::int32_t FindUsblSystemRecord(const CHdrList& h, const sSysDef* system, std::int32_t* link,
                                  std::int32_t* rawId, std::uint8_t** r202, std::uint8_t** r195);
std::uint8_t* FindUsblSystemRecord202(const CHdrList& h, const sSysDef* system, std::int32_t* link = nullptr,
                                      std::int32_t* rawId = nullptr);
std::uint8_t* FindUsblSystemRecord195(const CHdrList& h, const sSysDef* system, std::int32_t* link = nullptr,
                                      std::int32_t* rawId = nullptr);
std::uint8_t* FindPrhSensorRecord(const CHdrList& h, const sSysDef* system, std::int32_t* link = nullptr,
                                  std::int32_t* rawId = nullptr);
std::uint8_t* FindSinglebeamRecord(const CHdrList& h, const sSysDef* system, std::int32_t* link = nullptr,
                                   std::int32_t* rawId = nullptr);
std::uint8_t* FindMultibeamRecord(const CHdrList& h, const sSysDef* system, std::int32_t* link = nullptr,
                                  std::int32_t* rawId = nullptr);
std::uint8_t* FindMultitransducerRecord(const CHdrList& h, const sSysDef* system, std::int32_t* link = nullptr,
                                        std::int32_t* rawId = nullptr);
std::uint8_t* FindSideScanRecord(const CHdrList& h, const sSysDef* system, std::int32_t* link = nullptr,
                                 std::int32_t* rawId = nullptr);

// Datums and datum shifts.
std::uint8_t* FindDatumRecord(const CHdrList& h, std::int32_t datumId);
std::int32_t GetPositionSystemKey(const CHdrList& h, const sSysDef* system);
std::int32_t GetPositionSystemDatumId(const CHdrList& h, const sSysDef* system);
std::uint8_t* GetPositionSystemDatum(const CHdrList& h, const sSysDef* system);
std::int32_t GetPositionSystemDatumIndex(const CHdrList& h, const sSysDef* system);
bool HasDatumShift(const CHdrList& h, std::int32_t a, std::int32_t b);
bool HasDatumShift188(const CHdrList& h, std::int32_t a, std::int32_t b);
std::uint8_t* FindDatumShift(const CHdrList& h, std::int32_t a, std::int32_t b);
std::uint8_t* FindDatumShift188(const CHdrList& h, std::int32_t a, std::int32_t b);
std::uint8_t* FindDatumEpoch246(const CHdrList& h, std::int32_t a, std::int32_t b);
std::uint8_t* FindDatumEpoch247(const CHdrList& h, std::int32_t a, std::int32_t b);
bool HasDatumOne(const CHdrList& h);
bool GetWgs84DatumId(const CHdrList& h, std::int32_t& id, bool allowItrf);
std::int32_t GetWgs84DatumIndex(const CHdrList& h, bool allowItrf);
bool GetGrs80DatumId(const CHdrList& h, std::int32_t& id, bool allowItrf);
bool GetItrfDatumId(const CHdrList& h, std::int32_t& id, const std::string& realisation);
void RenumberDatum(CHdrList& h, std::int32_t oldId, std::int32_t newId);
void RenumberSystemKey(CHdrList& h, std::int32_t oldKey, std::int32_t newKey);
bool ClampPositionSystemDatums(CHdrList& h);
bool ClampGnssPositionDatums(CHdrList& h);
bool ClampFixedNodeDatums(CHdrList& h);
std::string GetDatumName(const CHdrList& h, std::int32_t datumId);
std::string GetDatumNameByIndex(const CHdrList& h, std::int32_t datumIndex);
std::string GetCoordinateKindText(std::int32_t kind, bool withCoordinates);
std::string GetUnitText(std::int32_t unitKind, bool longName);

// Height references (576 bytes), zero-filled when nothing matches.
bool GetPositionHeightReference(const CHdrList& h, std::int32_t node, std::int32_t key3, std::uint8_t* out);
bool GetPositionSystemHeightReference(const CHdrList& h, const sSysDef* system, std::uint8_t* out);
bool GetChartDatumHeightReference(const CHdrList& h, int which, std::uint8_t* out);

// Nodes, objects and other keyed records.
std::uint8_t* FindVariableNodeByPosition(const CHdrList& h, std::int32_t objectId, float x, float y, float z);
std::uint8_t* FindVariableNodeByNumber(const CHdrList& h, std::int32_t node);
bool NodeLinkExists(const CHdrList& h, std::int32_t node, std::uint32_t flags, const CHdrSubList* items = nullptr);
std::int32_t GetLinkedNode(const CHdrList& h, std::int32_t node, int n);
std::uint8_t* FindNodeLink(const CHdrList& h, std::int32_t node, int n);
std::uint8_t* FindGnssSystemByDatum(const CHdrList& h, std::int32_t datumId);
std::uint8_t* FindGnssPositionRecord73(const CHdrList& h, std::int32_t node, std::int32_t key);
std::uint8_t* FindGnssPositionRecord205(const CHdrList& h, std::int32_t node, std::int32_t key);
std::uint8_t* FindGnssPositionRecord258(const CHdrList& h, std::int32_t node, std::int32_t key);
std::uint8_t* FindObservationRecord65(const CHdrList& h, std::int32_t key);
std::uint8_t* FindObservationRecord68(const CHdrList& h, std::int32_t key);
std::uint8_t* FindAttitudeModelRecord(const CHdrList& h, std::int32_t recordId, std::int32_t value, std::int32_t second);
std::uint8_t* FindSquatModelRecord(const CHdrList& h, const sObjDef& object);
std::uint8_t* FindReferencePointRecord(const CHdrList& h, std::int32_t objectId);
std::uint8_t* FindPpsRecord(const CHdrList& h, std::int32_t value);
void GetPpsRecords(const CHdrList& h, std::int32_t systemId, std::uint8_t* r241, std::uint8_t* r249,
                   std::uint8_t* r251, bool found[3]);
std::uint8_t* FindWaterColumnRecord(const CHdrList& h, std::int32_t key, std::int32_t* link = nullptr);
std::uint8_t* FindSnippetsRecord(const CHdrList& h, std::int32_t key, std::int32_t* link = nullptr);
std::uint8_t* FindAdcpRecord(const CHdrList& h, std::int32_t key, std::int32_t* link = nullptr);
std::uint8_t* FindMultibeamRecordById(const CHdrList& h, std::int32_t systemId, std::int32_t* link = nullptr);
std::uint8_t* FindRawDataRecord(const CHdrList& h, std::int32_t key1, std::int32_t key2);
std::uint8_t* FindSinglebeamRecordByKeys(const CHdrList& h, const std::uint8_t* other);
std::uint8_t* FindDredgingRecord(const CHdrList& h, std::int32_t id);
std::uint8_t* GetFirstDredgingRecord(const CHdrList& h);
std::uint8_t* GetLatestDredgingRecord(const CHdrList& h);
std::uint8_t* FindDredgingRecord208(const CHdrList& h, std::int32_t id);
void GetDredgingRecords210(const CHdrList& h, std::int32_t id, std::vector<std::vector<std::uint8_t>>& out);
std::uint8_t* FindDredgingRecord209(const CHdrList& h, std::int32_t key);
std::uint8_t* FindDredgingRecord225(const CHdrList& h, std::int32_t key);
std::uint8_t* FindDumpingRecord(const CHdrList& h, std::int32_t key);
std::uint8_t* FindControlRecord(const CHdrList& h, std::int32_t key);
std::uint8_t* FindDredgingRecord217(const CHdrList& h, std::int32_t first, std::int32_t second);
std::map<std::string, std::string> GetDriverSettings(const CHdrList& h, std::int32_t systemId);
std::string GetDriverSetting(const CHdrList& h, std::int32_t systemId, const std::string& name);
std::string GetLineName(const CHdrList& h);
std::int32_t GetLineNumberWord(const CHdrList& h);
// Throws std::invalid_argument when the two parts do not form a number.
double GetMetaDataVersion(const CHdrList& h);
double GetSonarSetting(const CHdrList& h, std::int32_t systemId, double fallback);
bool GetProjectionRecords(const CHdrList& h, std::uint8_t* r16, std::uint8_t* r236, std::uint8_t* parameters64);
std::int32_t GetProjectionKind(const CHdrList& h);
std::int32_t GetLocalGridWord(const CHdrList& h);
bool UpdateUsblRecord128(CHdrList& h, const std::uint8_t* record);
bool UpdateUsblRecord260(CHdrList& h, const std::uint8_t* record);

// Finders over the items of a working copy (null when none).
const std::uint8_t* FindItemByWord0(const CHdrSubList& items, std::int32_t value, bool onlyNumbers = false);
const std::uint8_t* FindItemByWords01(const CHdrSubList& items, std::int32_t w0, std::int32_t w1);
const std::uint8_t* FindItemByWords012(const CHdrSubList& items, std::int32_t w0, std::int32_t w1, std::int32_t w2);
const std::uint8_t* FindItemByWords123(const CHdrSubList& items, std::int32_t w1, std::int32_t w2, std::int32_t w3);
const std::uint8_t* FindItemByWord1(const CHdrSubList& items, std::int32_t value);
const std::uint8_t* FindItemByWords12(const CHdrSubList& items, std::int32_t w1, std::int32_t w2);
const std::uint8_t* FindItemByWords32(const CHdrSubList& items, std::int32_t w3, std::int32_t w2);
const std::uint8_t* FindItemByWord2(const CHdrSubList& items, std::int32_t value);
const std::uint8_t* FindItemByWords21(const CHdrSubList& items, std::int32_t w2, std::int32_t w1);
