#pragma once
// The upgrade of older header records into their current forms, run by the
// header list's reader in upgrade modes 1 and 2. Conditional steps run only
// for a database without raw data (block 7) or in mode 2.
#include <cstdint>
#include <vector>

class CHdrList;

void UpgradeHeaderRecords(CHdrList& header, bool conditional);

// Steps that also stand alone.
void UpgradeLineNameRecords(CHdrList& header);
void UpgradeFixRecords(CHdrList& header);
void UpgradeRecords128(CHdrList& header);
void UpgradePositionSystemRecords(CHdrList& header);
void PairObservationRecords(CHdrList& header);
void NormaliseEllipsoidRecords(CHdrList& header);
// Adds records 206, 188, 246 and 247 for the first two datums when there is
// no record 206, each marked as the upgrade's default; the new 247 payload,
// or null.
std::uint8_t* AddDefaultDatumShifts(CHdrList& header);
void NormaliseChartDatum(CHdrList& header);
void NormaliseQualityRecords(CHdrList& header);
// One new record 258 from a 73 (first word -1) or a 205 (first word 0), one
// 260 from a 128 (first word 0).
std::vector<std::uint8_t> MakePositionSystemRecordFrom73(const std::uint8_t* old73);
std::vector<std::uint8_t> MakePositionSystemRecordFrom205(const std::uint8_t* old205);
std::vector<std::uint8_t> MakeUsblRecordFrom128(const std::uint8_t* old128);
// Node number of the first variable node of the object at the offsets; 0.
std::int32_t NodeNumber(const CHdrList& header, std::int32_t object, float a, float b, float c);
