#pragma once
// The layout selection page's model: the layout table, the property rows
// of the selected layout with their visibility and colours, the edits of
// the property values and the check Next runs.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "layout/CRynexXml.h"
#include "programs/export/wizard/model/WizardCell.h"

namespace Kve::Wizard {

struct CheckResult {
  int messageId = 0;  // 0 success, else 2000, 2001, 2003, 2004 or 2006
  std::string text;
  int headerIndex = -1;  // the header whose row is selected before the message
};

// Stores the rate; the standard-rate code becomes the rate in whole seconds
// when the rate is a standard one, else 0.
void SetUpdateRate(CQOutput& output, double rate);
// A new export file pattern without an extension takes the old one's.
std::string NewExportPattern(const std::string& oldPattern, const std::string& typed);

class CLayoutSelection {
 public:
  static constexpr int kLayoutColumns = 6;
  static constexpr int kPropertyRows = 12;

  CLayoutSelection(std::vector<std::shared_ptr<CRynexXml>>& headers, std::int32_t ogpMode)
      : m_headers(headers), m_mode(ogpMode) {}

  // The layout table: row 0 the titles, then one row per header.
  std::vector<Row> LayoutRows() const;
  // Outside the OGP modes the first enabled header; OGP P1 the first one,
  // OGP P2 at most the last one.
  void SelectDefault();
  int selected = -1;
  CRynexHeader* Selected() const;

  // The check box of a layout row: the enabled flag; marks the header.
  void SetEnabled(int index, bool enabled);

  // Which of the property rows (0 .. 11 and the further system rows) are
  // shown for the selected layout; empty without a selection.
  // `systemChoices`: the entries of the first system's choice list.
  std::vector<bool> PropertyRowsShown(int systemChoices = 0) const;
  // The value colour of a property row (red for values that are not set).
  Colour PropertyValueColour(int row, const std::string& text) const;

  // Property edits (rows as in the table); any change marks the header
  // modified and sets its database name.
  bool EditExportFile(const std::string& text);
  bool EditTriggerKind(std::int32_t kind);
  bool EditUpdateRateText(const std::string& text);
  // The message for a typed text the row cannot take (row 11: not a
  // number); empty when it can.
  std::string PropertyTextRefusal(int row, const std::string& text) const;
  bool EditFirstSystem(std::int32_t id);
  // One edited value cell of the property table: rows 1 and 11 take the
  // text, the choice rows the value of the chosen entry. True when the
  // header changed.
  bool StorePropertyEdit(int row, const std::string& text, std::int32_t value);
  // The check boxes of rows 4 and 5: use the OGP header record files.
  bool SetHeaderRecordFilesUsed(bool crs, bool comments);
  // Rows 4 and 5: the file a dialog chose (a path on disk, UTF-8), stored
  // in the layout's character set. The message when the layout cannot hold
  // it there (nothing is stored), else empty.
  std::string EditHeaderRecordsFile(int row, const std::string& chosen);
  void SetDatabaseName(const std::string& databasePath) { m_database = databasePath; }

  // Next's check (messages and the row to select); `ok` when it passes.
  CheckResult CheckLayouts() const;

 private:
  void MarkChanged(CRynexHeader& header);
  std::vector<std::shared_ptr<CRynexXml>>& m_headers;
  std::int32_t m_mode;
  std::string m_database;
};

}  // namespace Kve::Wizard
