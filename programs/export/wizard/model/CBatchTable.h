#pragma once
// The data selection page's batch table: one row per batch with its texts,
// colours, tips and item data, the summary row and the hidden columns.
#include <cstdint>
#include <string>
#include <vector>

#include "core/CKVETime.h"
#include "programs/export/engine/ExportBatchTypes.h"
#include "programs/export/wizard/model/WizardCell.h"

struct AllDatabaseLists;

namespace Kve::Wizard {

using FileInfo = Kve::Export::CBatch::FileInfo;

// The span from start to end ("hh:mm:ss" with days before it) when both
// times are valid; otherwise empty.
std::string GetDurationText(const FileInfo& info);
// This info's duration x 100 / the other's when both have valid times and
// this one's duration is above 0; otherwise 0.
double GetCoveragePercent(const FileInfo& info, const FileInfo& other);
// "No", "Empty", "Partial" (coverage below 90 %) or "Yes".
std::string FileStateText(const FileInfo& info, const FileInfo& database);

struct BatchTableOptions {
  std::int32_t formatTime = 0;       // decimals of the seconds in the time columns
  bool showAllColumns = false;
  bool showBatchSummary = true;
  bool supportYwd = false;
  std::int32_t ogpMode = 0;
  CKVETime now;                      // the current UTC time (times after it are red)
  std::string projectPointDataFolder;  // stripped from the point-data path in its tip
  // The first batch's definitions, which name the point-data file's
  // systems, objects and nodes in its tip; none: the file's ids are shown.
  const AllDatabaseLists* database = nullptr;
};

class CBatchTable {
 public:
  static constexpr int kColumns = 19;
  static constexpr Colour kAlternateRow = Rgb(244, 248, 255);

  // Rebuilds the whole table from the batches.
  void FillBatchTable(const std::vector<Kve::Export::CBatch>& batches, const BatchTableOptions& options);

  // Row 0 holds the titles; rows 1..n the batches; then the summary row
  // when there is one.
  const std::vector<Row>& Rows() const { return m_rows; }
  bool HasSummaryRow() const { return m_summary; }
  bool IsColumnHidden(int col) const { return col >= 0 && col < kColumns && m_hidden[std::size_t(col)]; }
  // The grid's default cell background (silver under a summary row).
  Colour DefaultBackground() const { return m_summary ? kSilver : kDefaultColour; }

  static std::string ColumnTitle(int col);

 private:
  Row BatchRow(const std::vector<Kve::Export::CBatch>& batches, std::size_t index, Colour background,
               std::string& previousDate) const;
  Row SummaryRow(const std::vector<Kve::Export::CBatch>& batches) const;
  void ComputeHiddenColumns(std::size_t batchCount);
  std::string PointDataTip(const Kve::Export::CBatch& batch) const;
  std::string PointDataSystemLine(const Kve::Export::CBatch::PointDataSystem& system) const;
  std::string ResultsTip(const Kve::Export::CBatch& batch) const;

  BatchTableOptions m_options;
  std::vector<Row> m_rows;
  std::vector<bool> m_hidden = std::vector<bool>(kColumns, false);
  bool m_summary = false;
};

}  // namespace Kve::Wizard
