#pragma once
// Kilometre posts shown as items: a KP is a distance along a line, and the
// KP items show it in kilometres whatever unit the survey keeps its lengths
// in; a unit the layout asks for converts the same distance.

class CRynexItem;

/// Sets a KP item's value from the kilometre post as a length in the
/// survey unit (the unit the survey line keeps its KPs in): kilometres
/// when the item asks for no unit, else the item's unit.
void SetKilometrePost(CRynexItem& item, double lengthInSurveyUnits);
