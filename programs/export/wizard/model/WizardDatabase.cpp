/*
 * Loads a survey database's definitions into lists and answers the wizard pages' questions from
 * them: node names, computations, and the systems and trigger nodes to choose from. It also builds
 * the default OGP layouts, which are constructed over those same lists, so Load has to run first
 * for them to see the definitions. LayoutSystemChoices is static and works from the layout and
 * lists it is handed.
 */
#include "programs/export/wizard/model/WizardDatabase.h"

#include <algorithm>
#include <strings.h>

#include "core/MessageNotifier.h"
#include "surveydb/CAdjustDef.h"
#include "surveydb/CKVEDatabase.h"
#include "surveydb/OlderVersionRead.h"
#include "surveydb/SurveyLog.h"
#include "programs/export/wizard/model/WizardText.h"

namespace Kve::Wizard {

namespace {

// The size limit covers a name that fills its whole field and so has no terminating zero.
std::string FixedName(const char* text, std::size_t size) { return std::string(text, strnlen(text, size)); }

}  // namespace

bool WizardDatabase::Load(const std::string& path) {
  CKVEDatabase database;
  const bool ok = database.Load(path, false, 0, &lists.header, &lists.history, &lists.systems, &lists.objects,
                                &lists.observations, &lists.nodes, lists.Definitions(), kReadAsCurrent);
  database.Abort();
  if (!ok) return false;
  // What the upgrade cannot convert offers no choice on any page.
  if (const std::string why = UnreadableVersionText(path, database.GetVersion()); !why.empty()) {
    // The read itself succeeded by this point, so the lists are cleared before returning false;
    // otherwise the pages would offer definitions from a load reported as failed.
    SurveyLog(1, SurveyLogLevel::Warning, why);
    database.ClearMainLists();
    database.ClearDefinitionLists();
    return false;
  }
  return true;
}

NodeFacts WizardDatabase::Node(std::int32_t nodeId) const {
  NodeFacts facts;
  const sNodeDef* node = lists.nodes.FindNode(nodeId);
  if (!node) return facts;
  const sObjDef* object = lists.objects.FindObject(node->nObjectId);
  facts.nodeName = FixedName(node->szName, sizeof node->szName);
  facts.objectId = node->nObjectId;
  if (object) facts.objectName = FixedName(object->szName, sizeof object->szName);
  // A node whose object is missing still returns its name and object id, but counts as undefined;
  // an unknown node id returns the default facts.
  facts.defined = object != nullptr;
  return facts;
}

Choices WizardDatabase::Computations() const {
  Choices choices;
  for (std::size_t i = 0; i < lists.computations.GetCount(); ++i)
    if (const CAdjustDef* setup = lists.computations.GetAt(int(i))) choices.Add(setup->GetName(), setup->GetId());
  return choices;
}

Choices WizardDatabase::TriggerNodes() const {
  std::vector<std::pair<std::string, std::int32_t>> entries;
  for (std::size_t i = 0; i < lists.nodes.GetCount(); ++i) {
    const sNodeDef* node = lists.nodes.GetAt(i);
    if (!node || node->nNodeType != 4) continue;
    const std::string name = FixedName(node->szName, sizeof node->szName);
    const sObjDef* object = lists.objects.FindObject(node->nObjectId);
    entries.emplace_back(object ? FixedName(object->szName, sizeof object->szName) + " - " + name : name,
                         node->nNodeId);
  }
  // The sort compares bytes, so capitals come before small letters, and it runs on the combined
  // text, which groups nodes by object. Nodes with equal texts keep their list order.
  std::stable_sort(entries.begin(), entries.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  Choices choices;
  for (const auto& [name, id] : entries) choices.Add(name, id);
  return choices;
}

Choices WizardDatabase::LayoutSystemChoices(const CRynexXml& layout, std::int32_t kind, const AllDatabaseLists* lists) {
  Choices choices;
  choices.Add("[not selected]", 0);
  if (kind != 2 && kind != 6) return choices;
  std::vector<std::int32_t> ids;
  for (const auto& item : layout.items) {
    const std::int32_t id = item->sourceIds[CRynexItem::SlotSystem1];
    // Zero stands for no source, and repeats are dropped in order of first appearance: source ids
    // 7, 0, 7, 3 give 7, 3.
    if (id != 0 && std::find(ids.begin(), ids.end(), id) == ids.end()) ids.push_back(id);
  }
  for (std::int32_t id : ids) {
    const sSysDef* system = lists ? lists->systems.FindSystem(id) : nullptr;
    if (kind == 6) {
      // This id is accepted before the type test below, which gives an id without a system type 0
      // and drops it. For kind 2 there is no such filter, so an id without a system is listed as
      // unknown.
      if (id == -4) {
        choices.Add("Detected Pipe", id);
        continue;
      }
      const std::int32_t type = system ? system->nSystemType : 0;
      if (type != 1 && type != 20 && type != 26 && type != 35) continue;
    }
    choices.Add(system ? FixedName(system->szName, sizeof system->szName) : Format("[unknown] (%d)", id), id);
  }
  return choices;
}

void WizardDatabase::CreateOgpLayouts(std::int32_t mode, const std::string& folder, const std::string& exportFolder,
                                      const std::string& baseName, HeaderList& headers, bool keepRecords) {
  // Any other mode returns before the reset, leaving the existing layouts and header list
  // untouched.
  if (mode != 1 && mode != 2) return;
  // The user's choices survive a rebuild that keeps the records.
  const std::vector<OgpNodeEntry> nodes =
      keepRecords && m_ogp[0] ? m_ogp[0]->nodeList : std::vector<OgpNodeEntry>();
  const std::vector<OgpSystemEntry> systems =
      keepRecords && m_ogp[2] ? m_ogp[2]->systemList : std::vector<OgpSystemEntry>();
  // The entries kept above are copies, since this reset destroys the layouts that held them. All
  // three slots are emptied whatever the mode, so node choices made in mode 1 do not outlast a
  // rebuild in mode 2, nor system choices one in mode 1.
  for (auto& layout : m_ogp) layout.reset();
  headers.clear();
  struct Kind {
    int slot, format, variant;
    const char* suffix;
  };
  const std::vector<Kind> kinds = mode == 1 ? std::vector<Kind>{{0, 0, 0, "p1.xml"}}
                                            : std::vector<Kind>{{1, 1, 1, "p2e.xml"}, {2, 1, 2, "p2t.xml"}};
  // The temporary handler answers 1 to every message without showing it. The variable holds the
  // handler that was installed before, which must be put back after the loop.
  const auto quiet = Kve::SetMessageHandler([](const std::string&, const std::string&, int) { return 1; });
  for (const Kind& kind : kinds) {
    auto layout = std::make_unique<COGPLayout>(kind.format, kind.variant, lists.objects, lists.nodes, lists.systems,
                                               lists.observations, exportFolder, &lists.computations);
    const std::string file = folder + "/" + baseName + "." + kind.suffix;
    // Mode 1 always passes true here, while mode 2 passes the caller's keepRecords.
    layout->LoadOrCreate(file, mode == 1 || keepRecords);
    // An empty saved list means there was nothing to carry over, so the list that LoadOrCreate
    // produced stays.
    if (kind.slot == 0 && !nodes.empty()) layout->nodeList = nodes;
    if (kind.slot == 2 && !systems.empty()) layout->systemList = systems;
    auto copy = std::make_unique<CRynexXml>();
    // The header list gets a separate object read from the file, so it does not share later
    // changes with the layout in m_ogp. If that read fails the header is left out, but the layout
    // still takes its slot.
    if (copy->Load(file, -1)) headers.push_back(std::move(copy));
    m_ogp[std::size_t(kind.slot)] = std::move(layout);
  }
  Kve::SetMessageHandler(quiet);
}

}  // namespace Kve::Wizard
