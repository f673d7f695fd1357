#pragma once
// The vertical datum record (header record 228) of a header list.
#include "geodesy/legacy_datum/DatumDefinitionRecords.h"

class CHdrList;

// True without a record 228, else whether the first record's definition in
// use equals the one the geodesy set-up produced.
bool VerticalDatumUnchanged(const CHdrList& list);
// Takes the set-up's definition into use; the record, or null without one.
sVerticalDatumRecord* AcceptVerticalDatum(CHdrList& list);
