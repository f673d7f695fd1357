#include <gtest/gtest.h>

#include <cstring>

#include "core/LittleEndian.h"
#include "surveydb/CAdjDefList.h"
#include "surveydb/CAdjustDef.h"
#include "surveydb/CFiltDefList.h"
#include "surveydb/CHdrList.h"
#include "surveydb/CNodeDefList.h"
#include "surveydb/CObjDefList.h"
#include "surveydb/CObsDefList.h"
#include "surveydb/CSysDefList.h"
#include "surveydb/ObservationSelectionRules.h"
#include "surveydb/ObservationSourceContainer.h"

namespace {

// A small survey: objects 1 (vessel), 2 (ROV), 3 (tow fish); computed
// nodes on each; systems and observations added per test.
struct Survey {
  CObjDefList objects;
  CSysDefList systems;
  CObsDefList observations;
  CNodeDefList nodes;
  CFiltDefList filters;
  CHdrList header;
  CAdjustDef setup{1, "Main"};

  Survey() {
    for (std::int32_t id : {1, 2, 3}) {
      sObjDef o{};
      o.nObjectId = id;
      o.nObjectType = 2;
      objects.Append(o);
    }
    for (std::int32_t id : {1, 2, 3}) AddNode(30000 + id, id, id, 3);
    AddNode(20001, 11, 0, 2);  // a fixed node ashore
    setup.SetLists(&objects, &systems, &observations, &nodes, &filters, nullptr);
  }
  void AddNode(std::int32_t id, std::int32_t number, std::int32_t object, std::int32_t type) {
    sNodeDef n{};
    n.nNodeId = id;
    n.nNodeNumber = number;
    n.nObjectId = object;
    n.nNodeType = type;
    nodes.Append(n);
  }
  const sObsDef* AddObs(std::int32_t id, std::int32_t type, std::int32_t system, std::int32_t from,
                        std::int32_t to = 0) {
    sObsDef o{};
    o.nObsId = id;
    o.nObsType = type;
    o.nSystemId = system;
    o.nFromNodeId = from;
    o.nToNodeId = to;
    o.fTimeout = 10.0f;
    return observations.Append(o);
  }
  void AddSystem(std::int32_t id, std::int32_t type) {
    sSysDef s{};
    s.nSystemId = id;
    s.nSystemType = type;
    systems.Append(s);
  }
  void Link(std::int32_t numberA, std::int32_t numberB) {
    std::uint8_t p[8];
    Kve::PutLE(p, 0, numberA);
    Kve::PutLE(p, 4, numberB);
    header.AddRecord(230, 8, p, -1);
  }
  int State(std::int32_t id) const {
    const sAdjObs* e = setup.FindEntry(id);
    return e ? e->nState : -1;
  }
};

}  // namespace

TEST(ObservationSelection, UsblSupersedesTheOffsetItDuplicates) {
  Survey s;
  s.AddSystem(5, 2);
  s.AddNode(30011, 21, 1, 3);  // a second node on the vessel
  const sObsDef* offset = s.AddObs(100, 37, 5, 30001, 30011);
  const sObsDef* usbl = s.AddObs(101, 43, 5, 30001, 30011);
  ActivateObservation(s.setup, *offset);
  EXPECT_EQ(s.State(100), 0);
  ActivateObservation(s.setup, *usbl);
  EXPECT_EQ(s.State(101), 0);
  EXPECT_EQ(s.State(100), 1);
  ExcludeObservation(s.setup, *usbl);
  EXPECT_EQ(s.State(101), 2);
  EXPECT_EQ(s.State(100), 0);  // a superseded offset counts as not used
  // The main system follows the first used candidate.
  EXPECT_EQ(s.setup.Setup().nMainSystemId, 5);
}

TEST(ObservationSelection, FillExcludesGroupsWithTheirFirstMember) {
  Survey s;
  s.AddSystem(7, 12);
  const sObsDef* latitude = s.AddObs(200, 30, 7, 30001);
  const sObsDef* longitude = s.AddObs(201, 31, 7, 30001);
  s.AddObs(300, 68, 7, 30002);  // an Easting without its Northing
  ActivateObservation(s.setup, *longitude);
  ASSERT_EQ(s.State(201), 0);
  FillFromObservations(s.setup, nullptr);
  EXPECT_EQ(s.State(200), 2);
  EXPECT_EQ(s.State(201), 2);
  EXPECT_EQ(s.State(300), 2);
  EXPECT_EQ(s.setup.FindEntry(301), nullptr);
  (void)latitude;
}

TEST(ObservationSelection, SystemHeightRules) {
  Survey s;
  s.AddSystem(8, 12);
  const sObsDef* height = s.AddObs(400, 32, 8, 30001);
  const sObsDef* aiding = s.AddObs(401, 40, 8, 30001);
  // Height aiding used: height observations go, aiding stays.
  ActivateObservation(s.setup, *aiding);
  ApplySystemHeightRules(s.setup, *s.systems.FindById(8));
  EXPECT_EQ(s.State(400), 2);
  EXPECT_EQ(s.State(401), 0);
  EXPECT_EQ(SystemHeightSource(s.setup, 8), 1);
  // Only height used: the reverse.
  ExcludeObservation(s.setup, *aiding);
  ActivateObservation(s.setup, *height);
  EXPECT_EQ(SystemHeightSource(s.setup, 8), 0);
  ApplySystemHeightRules(s.setup, *s.systems.FindById(8), false);
  EXPECT_EQ(s.State(400), 0);
  EXPECT_EQ(s.State(401), 2);
  // Choice 1 of a used system: aiding in, height out.
  s.AddObs(402, 20, 8, 30001);
  ActivateObservation(s.setup, *s.observations.FindObservation(402));
  ApplyHeightChoice(s.setup, 8, 1);
  EXPECT_EQ(s.State(400), 2);
  EXPECT_EQ(s.State(401), 0);
}

TEST(ObservationSelection, ConnectedObjectsAndHeightThroughLinks) {
  Survey s;
  s.AddSystem(9, 12);
  for (std::int32_t node : {30001, 30002, 30003})
    ActivateObservation(s.setup, *s.AddObs(500 + node % 10, 20, 9, node));
  s.Link(1, 2);  // vessel - ROV
  s.Link(2, 3);  // ROV - tow fish
  std::map<std::int32_t, int> c;
  EXPECT_TRUE(ConnectedObjects(s.setup, c, 1, &s.objects, &s.nodes, &s.header, false, true));
  EXPECT_EQ(c.size(), 1u);
  EXPECT_TRUE(c.count(2));
  EXPECT_TRUE(ConnectedObjects(s.setup, c, 1, &s.objects, &s.nodes, &s.header, true, true));
  EXPECT_EQ(c.size(), 2u);
  EXPECT_TRUE(c.count(2) && c.count(3));
  EXPECT_FALSE(c.count(1));
  EXPECT_TRUE(IsLinkedTo(s.setup, 2, true, &s.nodes, &s.header));
  EXPECT_TRUE(IsLinkedFrom(s.setup, 2, true, &s.nodes, &s.header));
  EXPECT_FALSE(IsLinkedTo(s.setup, 1, true, &s.nodes, &s.header));

  // Over computed nodes, a used observation between the ROV and the tow
  // fish joins them too, without a node link.
  Survey t;
  t.AddSystem(9, 12);
  ActivateObservation(t.setup, *t.AddObs(510, 20, 9, 30001));
  ActivateObservation(t.setup, *t.AddObs(511, 20, 9, 30002));
  ActivateObservation(t.setup, *t.AddObs(512, 43, 9, 30002, 30003));
  t.Link(1, 2);
  std::map<std::int32_t, int> cc;
  EXPECT_TRUE(ConnectedComputedObjects(t.setup, cc, 1, &t.objects, &t.nodes, &t.header, true, true));
  // Expanded objects end positive; the one reached by the observation one level deeper.
  EXPECT_EQ(cc, (std::map<std::int32_t, int>{{2, 1}, {3, 2}}));
  EXPECT_FALSE(ConnectedObjects(t.setup, c, 3, &t.objects, &t.nodes, &t.header, true, true));
  EXPECT_TRUE(ConnectedComputedObjects(t.setup, cc, 3, &t.objects, &t.nodes, &t.header, false, true));
  EXPECT_EQ(cc, (std::map<std::int32_t, int>{{2, -2}}));

  // Height aiding on the tow fish reaches the vessel through the links.
  s.AddObs(600, 40, 10, 30003);
  ActivateObservation(s.setup, *s.observations.FindObservation(600));
  EXPECT_FALSE(HasHeightAiding(s.setup, 1, -1));
  EXPECT_TRUE(HasHeightAidingViaConnected(s.setup, 1, -1, &s.header));
  EXPECT_TRUE(HeightAidingAvailable(s.setup, 1, -1, &s.header));
  EXPECT_FALSE(HeightAidingAvailable(s.setup, 1, -1, nullptr));
}

TEST(ObservationSelection, VerticalLinkLoopsEnd) {
  Survey s;
  s.AddSystem(11, 2);
  // Vertical links 1-2, 2-3, 3-1: a loop with no height anywhere.
  const std::int32_t ends[][2] = {{30001, 30002}, {30002, 30003}, {30003, 30001}};
  for (int i = 0; i < 3; ++i) ActivateObservation(s.setup, *s.AddObs(700 + i, 49, 11, ends[i][0], ends[i][1]));
  EXPECT_FALSE(HasHeightAidingVia(s.setup, 1, -1, -1, nullptr));
  EXPECT_FALSE(HasHeightInputVia(s.setup, 1, -1, -1, nullptr));
  // A fixed node at the far end of a link is a height input at once.
  ActivateObservation(s.setup, *s.AddObs(710, 49, 11, 30003, 20001));
  std::int32_t via = 0;
  EXPECT_TRUE(HasHeightInputVia(s.setup, 1, -1, -1, nullptr, &via));
}

TEST(ObservationSelection, TimeoutsAndFilters) {
  Survey s;
  s.AddSystem(12, 12);
  ActivateObservation(s.setup, *s.AddObs(800, 20, 12, 30001));
  ActivateObservation(s.setup, *s.AddObs(801, 20, 12, 30002));
  s.setup.Setup().fMinTimeout = 5.0f;
  SyncFilters(s.setup, &s.filters, &s.objects, &s.nodes);
  ASSERT_EQ(s.filters.GetCount(), 2u);
  sFiltDef* vessel = s.filters.FindFilter(1, 1);
  sFiltDef* rov = s.filters.FindFilter(1, 2);
  ASSERT_TRUE(vessel && rov);
  vessel->spanA = 5;
  vessel->spanB = 30;
  rov->spanA = 5;
  rov->spanB = 20;
  RaiseTimeouts(s.setup, 4.5f);
  EXPECT_EQ(vessel->spanA, 5.0);
  EXPECT_EQ(s.setup.FindEntry(800)->fTimeout, 10.0f);
  RaiseTimeouts(s.setup, 30.0f);
  EXPECT_EQ(vessel->spanA, 30.0);
  EXPECT_EQ(vessel->spanB, 30.0);
  EXPECT_EQ(rov->spanA, 30.0);
  EXPECT_EQ(rov->spanB, 180.0);
  EXPECT_EQ(s.setup.FindEntry(800)->fTimeout, 30.0f);

  vessel->spanA = 8;
  rov->spanA = 3;
  EXPECT_EQ(GetObjectTimeout(s.setup, &s.filters, &s.objects, &s.nodes), 3.0);
  ExcludeObservation(s.setup, *s.observations.FindObservation(801));
  EXPECT_EQ(GetObjectTimeout(s.setup, &s.filters, &s.objects, &s.nodes), 5.0);

  // An object no longer positioned at all loses its filter record.
  s.setup.RemoveObservation(801);
  SyncFilters(s.setup, &s.filters, &s.objects, &s.nodes);
  EXPECT_EQ(s.filters.GetCount(), 1u);
}

TEST(ObservationSelection, ListWideQueries) {
  Survey a, b;
  a.AddSystem(13, 12);
  const sObsDef* obs = a.AddObs(900, 40, 13, 30001);
  ActivateObservation(a.setup, *obs);
  CAdjDefList list;
  auto first = std::make_unique<CAdjustDef>(a.setup);
  first->SetLists(&a.objects, &a.systems, &a.observations, &a.nodes, &a.filters, nullptr);
  list.Append(std::move(first));
  auto second = std::make_unique<CAdjustDef>(2, "Second");
  second->SetLists(&a.objects, &a.systems, &a.observations, &a.nodes, &a.filters, nullptr);
  second->Setup().nState = 1;
  ExcludeObservation(*second, *obs);
  list.Append(std::move(second));
  EXPECT_EQ(HeightSourceOfSystem(list, 13, -1, -1), 1);
  EXPECT_EQ(HeightSourceOfSystem(list, 13, 1, -1), -1);  // the set-up that has it is excluded
  EXPECT_TRUE(AnyExcludes(list, 900, -1, -1));
  EXPECT_FALSE(AnyExcludes(list, 900, -1, 0));  // the second set-up's state is above 0
  EXPECT_TRUE(AnyUsesObservation(list, 900, -1, -1));
  EXPECT_FALSE(AnySupersedes(list, 900, -1, -1));
  sAdjObs* last = SetTimeoutAndScale(list, 900, 20.0f, 1);
  ASSERT_NE(last, nullptr);
  EXPECT_EQ(last->fTimeout2, 20.0f);
  EXPECT_EQ(list.GetAt(0)->FindEntry(900)->fTimeout, 20.0f);
}

TEST(ObservationSelection, ObjectsAndSystemsLeaveWithTheirObservations) {
  Survey s;
  s.AddSystem(20, 12);  // GNSS on the vessel
  s.AddSystem(21, 2);   // USBL: vessel to ROV
  s.AddSystem(22, 0);   // a computed system
  s.AddNode(30012, 22, 2, 3);  // a second node on the ROV
  const sObsDef* gps = s.AddObs(1000, 20, 20, 30001);
  const sObsDef* usbl = s.AddObs(1001, 44, 21, 30001, 30002);
  const sObsDef* other = s.AddObs(1002, 20, 20, 30003);
  const sObsDef* computed = s.AddObs(1003, 37, 22, 30002, 30012);
  for (const sObsDef* o : {gps, usbl, other, computed}) ActivateObservation(s.setup, *o);
  EXPECT_TRUE(HasDirectPositionSource(s.setup, 1));  // GNSS from a vessel node
  EXPECT_TRUE(HasDirectPositionSource(s.setup, 2));  // USBL to an ROV node
  EXPECT_FALSE(HasDirectPositionSource(s.setup, 4));
  EXPECT_TRUE(UsesNodeActively(s.setup, 30002, false, true));
  EXPECT_FALSE(UsesNodeActively(s.setup, 30012, false, false));
  EXPECT_TRUE(UsesNodeActively(s.setup, 30012, true, false));

  // The ROV leaves: the USBL observation ending there goes, and the offset
  // starting there; the rest stays.
  ExcludeObject(s.setup, 2);
  EXPECT_EQ(s.State(1001), 2);
  EXPECT_EQ(s.State(1003), 2);
  EXPECT_EQ(s.State(1000), 0);
  EXPECT_EQ(s.State(1002), 0);
  // The vessel leaves: its GNSS observation goes and with it every
  // observation of that (not computed) system, also on the tow fish.
  ExcludeObject(s.setup, 1);
  EXPECT_EQ(s.State(1000), 2);
  EXPECT_EQ(s.State(1002), 2);
  // A computed system is never excluded as a whole.
  ActivateObservation(s.setup, *computed);
  ExcludeSystem(s.setup, *s.systems.FindById(22));
  EXPECT_EQ(s.State(1003), 0);
  EXPECT_TRUE(HasExcludedOfSystem(s.setup, *s.systems.FindById(20), false));
  EXPECT_FALSE(HasSupersededOfSystem(s.setup, *s.systems.FindById(20), false));
}

TEST(ObservationSelection, FiltersCopiedBetweenSetups) {
  Survey s;
  s.AddSystem(30, 12);
  const sObsDef* onVessel = s.AddObs(1100, 20, 30, 30001);
  const sObsDef* onRov = s.AddObs(1101, 20, 30, 30002);
  ActivateObservation(s.setup, *onVessel);
  ActivateObservation(s.setup, *onRov);
  SyncFilters(s.setup, &s.filters, &s.objects, &s.nodes);
  s.filters.FindFilter(1, 1)->spanA = 12;
  s.filters.FindFilter(1, 1)->spanB = 100;

  CAdjustDef second(2, "Second");
  second.SetLists(&s.objects, &s.systems, &s.observations, &s.nodes, &s.filters, nullptr);
  second.Setup().fMinTimeout = 20.0f;
  ActivateObservation(second, *onVessel);
  sFiltDef stale;
  InitFiltDef(&stale);
  stale.adjustmentId = 2;
  stale.objectId = 2;
  s.filters.Append(stale);  // a record for an object the second set-up does not position
  CopyFilters(second, s.setup, &s.filters, &s.objects, &s.nodes);
  const sFiltDef* copied = s.filters.FindFilter(2, 1);
  ASSERT_NE(copied, nullptr);
  EXPECT_EQ(copied->spanA, 20.0);  // raised to the second set-up's minimum
  EXPECT_EQ(copied->spanB, 100.0);
  EXPECT_EQ(s.filters.FindFilter(2, 2), nullptr);
}

TEST(ObservationSelection, ConnectedObjectsByOptionsWord) {
  Survey s;
  s.AddSystem(9, 12);
  for (std::int32_t node : {30001, 30002, 30003})
    ActivateObservation(s.setup, *s.AddObs(500 + node % 10, 20, 9, node));
  s.Link(1, 2);
  s.Link(2, 3);
  // The two-flag form is the options word with node links.
  for (bool transitive : {false, true})
    for (bool allKinds : {false, true}) {
      std::map<std::int32_t, int> a, b;
      const bool fa = ConnectedObjects(s.setup, a, 1, &s.objects, &s.nodes, &s.header, transitive, allKinds);
      const bool fb = ConnectedObjectsWithOptions(s.setup, b, 1, &s.objects, &s.nodes, &s.header,
                                                  {1u | (transitive ? 4u : 0u), allKinds ? 2u : 0u});
      EXPECT_EQ(fa, fb);
      EXPECT_EQ(a, b);
    }
  std::map<std::int32_t, int> c;
  EXPECT_TRUE(ConnectedObjectsWithOptions(s.setup, c, 1, &s.objects, &s.nodes, &s.header, {5, 2}));
  EXPECT_EQ(c, (std::map<std::int32_t, int>{{2, 1}, {3, 1}}));
  // Without node links there is nothing to follow, transitive or not.
  EXPECT_FALSE(ConnectedObjectsWithOptions(s.setup, c, 1, &s.objects, &s.nodes, &s.header, {4, 2}));
  EXPECT_FALSE(ConnectedObjectsWithOptions(s.setup, c, 1, &s.objects, &s.nodes, nullptr, {0, 2}));

  Survey t;
  t.AddSystem(9, 12);
  ActivateObservation(t.setup, *t.AddObs(510, 20, 9, 30001));
  ActivateObservation(t.setup, *t.AddObs(511, 20, 9, 30002));
  ActivateObservation(t.setup, *t.AddObs(512, 43, 9, 30002, 30003));
  t.Link(1, 2);
  std::map<std::int32_t, int> cc;
  EXPECT_TRUE(ConnectedComputedObjectsWithOptions(t.setup, cc, 1, &t.objects, &t.nodes, &t.header, {7, 3}));
  EXPECT_EQ(cc, (std::map<std::int32_t, int>{{2, 1}, {3, 2}}));
  // Node links only: the observation between ROV and tow fish is not followed.
  EXPECT_TRUE(ConnectedComputedObjectsWithOptions(t.setup, cc, 1, &t.objects, &t.nodes, &t.header, {5, 3}));
  EXPECT_EQ(cc, (std::map<std::int32_t, int>{{2, 1}}));
  // Observation links only, seen from either end or from the from node's object alone.
  EXPECT_TRUE(ConnectedComputedObjectsWithOptions(t.setup, cc, 3, &t.objects, &t.nodes, nullptr, {2, 3}));
  EXPECT_EQ(cc, (std::map<std::int32_t, int>{{2, -2}}));
  EXPECT_FALSE(ConnectedComputedObjectsWithOptions(t.setup, cc, 3, &t.objects, &t.nodes, nullptr, {2, 2}));
  EXPECT_TRUE(ConnectedComputedObjectsWithOptions(t.setup, cc, 2, &t.objects, &t.nodes, nullptr, {2, 2}));
  EXPECT_EQ(cc, (std::map<std::int32_t, int>{{3, -2}}));
}

TEST(ObservationSelection, ObjectSourceTimeoutsReachTheSourceContainer) {
  Survey s;
  s.AddSystem(9, 12);
  CObservationSourceContainer sources;
  sources.Add(std::make_unique<CObjectObservationSource>(1, 700));
  sources.Add(std::make_unique<CObjectObservationSource>(2, 701));
  s.setup.SetLists(&s.objects, &s.systems, &s.observations, &s.nodes, &s.filters, &sources);
  for (std::int32_t id : {700, 701, 702}) ActivateObservation(s.setup, *s.AddObs(id, 20, 9, 30001));
  s.objects.GetAt(0)->aSourcesB[3] = 702;
  for (std::int32_t id : {700, 701, 702}) s.setup.FindEntry(id)->fTimeout = 10.0f;
  RaiseObjectSourceTimeouts(s.setup, *s.objects.GetAt(0), 30.0f);
  EXPECT_EQ(s.setup.FindEntry(700)->fTimeout, 30.0f);  // the container's source of object 1
  EXPECT_EQ(s.setup.FindEntry(701)->fTimeout, 10.0f);  // a source of object 2
  EXPECT_EQ(s.setup.FindEntry(702)->fTimeout, 30.0f);  // the object's own source list
  // Without a container only the object's lists count.
  s.setup.SetLists(&s.objects, &s.systems, &s.observations, &s.nodes, &s.filters, nullptr);
  s.setup.FindEntry(700)->fTimeout = 10.0f;
  RaiseObjectSourceTimeouts(s.setup, *s.objects.GetAt(0), 30.0f);
  EXPECT_EQ(s.setup.FindEntry(700)->fTimeout, 10.0f);
}
