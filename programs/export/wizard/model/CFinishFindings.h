#pragma once
// The summary page's model: 22 finding lists, the summary code they raise
// and its sentence, the overview rows, and the analysis of the enabled
// layouts against the batches.
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "layout/CRynexXml.h"
#include "programs/export/engine/ExportBatchTypes.h"
#include "programs/export/wizard/model/WizardCell.h"

struct AllDatabaseLists;
struct sLineInfo;

namespace Kve::Wizard {

class CFinishFindings {
 public:
  static constexpr int kTypes = 22;

  void Reset();
  void AddFinding(int type, const std::string& text);
  const std::vector<std::string>& List(int type) const { return m_lists[std::size_t(type)]; }
  int SummaryCode() const { return m_code; }
  std::string SummarySentence() const;

  // Fills the lists from the enabled layouts (each loaded from its file)
  // and the batches that are not excluded; `ogpLayouts` tells which of the
  // OGP layouts (P1, P2 general event, P2 time-related) exist.
  void AnalyseLayouts(const std::vector<std::shared_ptr<CRynexXml>>& headers,
                      const std::vector<Kve::Export::CBatch>& batches, std::int32_t ogpMode,
                      std::array<bool, 3> ogpLayouts = {});
  // The first batch's definitions the item checks look systems, nodes and
  // computations up in; without them those checks are left out.
  void SetDatabase(const AllDatabaseLists* database) { m_database = database; }
  // The program's main line (0) and additional main lines (1 to 9) that
  // line-offset items may name; without them only the index is checked.
  void SetMainlines(const std::array<sLineInfo, 10>* mainlines) { m_mainlines = mainlines; }

  // The overview: title rows, entry rows and empty rows in the page's
  // order of types; `icon` of an entry row is the cell's item data.
  struct OverviewRow {
    Cell cell;
    int icon = -1;
    bool title = false;
  };
  std::vector<OverviewRow> FillOverview() const;

  static std::string Title(int type);
  static int Rank(int type);
  static Colour TextColour(int type);

 private:
  void AnalyseLayout(const CRynexXml& layout, const std::vector<Kve::Export::CBatch>& batches);
  void HeaderRecordFiles(const CQOutput& output, bool announce);
  std::array<std::vector<std::string>, kTypes> m_lists;
  int m_code = 0;
  const AllDatabaseLists* m_database = nullptr;
  const std::array<sLineInfo, 10>* m_mainlines = nullptr;
};

}  // namespace Kve::Wizard
