#pragma once
// The definitions of the first batch's survey database as the wizard
// pages need them (node names, trigger nodes, computations), and the
// default OGP layouts built over them.
#include <array>
#include <memory>
#include <string>

#include "programs/export/engine/COGPLayout.h"
#include "programs/export/wizard/model/CNodeSelection.h"
#include "programs/export/wizard/model/WizardLayouts.h"
#include "surveydb/AllDatabaseLists.h"

namespace Kve::Wizard {

class WizardDatabase {
 public:
  // Reads the database's definitions; false (and empty lists) when it cannot.
  bool Load(const std::string& path);

  NodeFacts Node(std::int32_t nodeId) const;
  // Computation set-ups in list order: name and id.
  Choices Computations() const;
  // Nodes of type 4 as "object - node" (or the node's name), sorted.
  Choices TriggerNodes() const;

  // The triggering systems a layout offers: "[not selected]", then the
  // distinct source systems of its top-level items by name ("[unknown] (%d)"
  // when the database has no such system). For ping triggers (kind 6) only
  // transducer systems (types 1, 20, 26, 35) and -4 "Detected Pipe"; for
  // kinds other than 2 and 6 nothing more.
  static Choices LayoutSystemChoices(const CRynexXml& layout, std::int32_t triggerKind, const AllDatabaseLists* lists);

  // The default OGP layouts of the mode, in `folder` named after `baseName`
  // ("p1.xml"; "p2e.xml" and "p2t.xml"), writing into `exportFolder` (the
  // project's Export folder, where the command line's OGP layouts write);
  // their headers replace the list. [0] P1, [1] P2 general event, [2] P2
  // time-related. With `keepRecords` the stored P2/11 layouts are taken
  // over and the user's node and system choices survive the rebuild.
  void CreateOgpLayouts(std::int32_t mode, const std::string& folder, const std::string& exportFolder,
                        const std::string& baseName, HeaderList& headers, bool keepRecords);
  COGPLayout* Ogp(int which) const { return which >= 0 && which < 3 ? m_ogp[std::size_t(which)].get() : nullptr; }

  AllDatabaseLists lists;

 private:
  std::array<std::unique_ptr<COGPLayout>, 3> m_ogp;
};

}  // namespace Kve::Wizard
