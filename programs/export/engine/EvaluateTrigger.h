#pragma once
// The export main loop's step for one trigger: every item of the trigger's
// export object gets its value for that moment.
//
// Evaluated here: the trigger's own values ("Counter", "Time", "Date"),
// the fix record's "Fix Number", "Fix Time" and "Fix Status", the counts, and the recorded "System Position" and "System SBE"
// observations. Categories whose evaluators belong to the layout engine's
// shared evaluation data keep the no-data value of the batch preparation.
class CRynexExportList;
class CQTrigger;

// Evaluates the export object named by the trigger; false when the index is
// outside the list.
bool EvaluateTrigger(CRynexExportList& list, const CQTrigger& trigger, int pass);
