#pragma once
// The check a composed KML record passes before it is written: it reads as
// three numbers "longitude,latitude,height" (as sscanf's "%lf,%lf,%lf"
// reads them), is at least 13 characters long, and neither its longitude
// nor its latitude is 0.
#include <string>

// The verdict of the check, computed without sscanf for the records the
// export composes (plain decimals); any other text is read by sscanf itself.
bool KmlRecordHoldsPosition(const std::string& text);

// The same verdict, always by sscanf: the reference the fast reading keeps.
bool KmlRecordHoldsPositionByScan(const std::string& text);
