// "System Obs": the recorded value, corrected on request, in the survey
// unit, with the definition's parameters and slot.
#include <gtest/gtest.h>

#include <cstring>

#include "platform/UnitLibrary.h"
#include "programs/export/engine/CQTrigger.h"
#include "programs/export/engine/CRynexExport.h"
#include "programs/export/engine/EvaluateTrigger.h"
#include "programs/export/tests/TestSupport.h"
#include "surveydb/CObsDefList.h"
#include "surveydb/DefinitionRecords.h"

using namespace export_test;

namespace {

// One recorded observation (system 3, id 301, two records at 10 and 11 s)
// bound to a list with one "System Obs" item of the given sub-items.
struct ObservationRun {
  TempDir dir;
  sSysDef system{};
  CObsDefList observations;
  CRynexExportList list;

  CRynexItem& Bind(const sObsDef& definition, const std::vector<int>& subs) {
    const auto firsts = WriteObservationChains(dir / "obs.db", {{{9.9, 10.0}, {10.9, 11.0}}});
    system.nSystemId = 3;
    system.nSystemType = 5;
    observations.Append(definition);
    list.BindDatabase({nullptr, nullptr, &observations, nullptr, nullptr}, (dir / "obs.db").string());
    sObsWrap w;
    w.kind = 1;
    w.system = &system;
    w.observation = observations.FindObservation(301);
    w.recordType = 94;
    w.recordSize = 40;
    w.firstOffset = firsts[0];
    list.obsIndex = {w};
    list.rawObsMap.Init(&list.obsIndex);
    auto item = std::make_unique<CRynexItem>(166);
    for (int id : subs) item->AddSubItem(std::make_unique<CRynexItem>(id));
    item->sourceIds[CRynexItem::SlotSystem1] = 3;
    item->sourceIds[CRynexItem::SlotObservation1] = 301;
    auto object = std::make_unique<CRynexExport>();
    object->layout.AddItem(std::move(item));
    list.Add(std::move(object));
    return *list.GetAt(0)->layout.items[0];
  }

  // The item's sub-items at the trigger at 10 s (a survey in metres).
  const std::vector<std::unique_ptr<CRynexItem>>& Evaluate() {
    list.PrepareItems();
    UnitLib::SetUnit(UnitLib::kMeters);
    CQTrigger trigger(At(10.0), 0);
    trigger.windowAfter = trigger.windowBefore = 0.5;
    EXPECT_TRUE(EvaluateTrigger(list, trigger, 0));
    return list.GetAt(0)->layout.items[0]->subItems;
  }
};

}  // namespace

TEST(ObservationItem, ValueCorrectionUnitParametersAndSlot) {
  ObservationRun run;
  sObsDef o{};
  o.nObsId = 301;
  o.nSystemId = 3;
  o.nObsType = 1;
  o.nUnitKind = 1;  // feet
  o.dOffset1 = 2.0;
  o.dParamA = 7.5;
  o.dParamC = -1.0;
  std::strcpy(o.szTag1, "A3");
  CRynexItem& item = run.Bind(o, {173, 173, 176, 176, 177});
  item.subItems[0]->property.flags &= ~CRynexProperty::FlagApplyCmO;
  item.subItems[1]->property.flags |= CRynexProperty::FlagApplyCmO;
  item.subItems[2]->property.parameter = 1;
  item.subItems[3]->property.parameter = 3;
  const auto& subs = run.Evaluate();
  const double unitFactor = subs[0]->property.unitFactor;  // the value sub-item's display unit
  EXPECT_NEAR(std::stod(subs[0]->valueText), 10.0 * 0.3048 * unitFactor, 1e-3);
  // Corrected: the offset added in feet (no scale), then from feet to the
  // survey's metres once.
  const double corrected = run.list.GetObservationValue(10.0, run.observations.FindObservation(301));
  EXPECT_NEAR(corrected, 12.0 * 0.3048, 1e-9);
  EXPECT_NEAR(std::stod(subs[1]->valueText), 12.0 * 0.3048 * unitFactor, 1e-3);
  EXPECT_NEAR(std::stod(subs[2]->valueText), 7.5, 1e-9);
  EXPECT_NEAR(std::stod(subs[3]->valueText), -1.0, 1e-9);
  EXPECT_EQ(subs[4]->valueText, "A3");
}

// The value shows in the unit of its observation's unit kind, whatever the
// observation's type: a range recorded as 10 m shows 10 (metres), one
// recorded as 10 ft shows 10 (feet), in a survey in metres.
TEST(ObservationItem, ValueInTheUnitOfTheObservationsUnitKind) {
  struct Case {
    const char* what;
    std::int32_t unitKind;
  };
  for (const Case& c : {Case{"range in metres", 0}, Case{"range in feet", 1}}) {
    SCOPED_TRACE(c.what);
    ObservationRun run;
    sObsDef o{};
    o.nObsId = 301;
    o.nSystemId = 3;
    o.nObsType = 1;  // Range
    o.nUnitKind = c.unitKind;
    run.Bind(o, {173}).subItems[0]->property.flags &= ~CRynexProperty::FlagApplyCmO;
    EXPECT_NEAR(std::stod(run.Evaluate()[0]->valueText), 10.0, 1e-3);
  }
}
