#pragma once
// Counters kept in header records: the survey summary (24), the per-object
// counters of object records (166, 267) and gun arrays (168), and the
// corrections records (140).
class CHdrList;

void UpdateSummaryRecord(CHdrList& header);
void RecountObjectRecords(CHdrList& header);
void RecountGunArrayRecords(CHdrList& header);
void UpdateCorrectionRecords(CHdrList& header);
