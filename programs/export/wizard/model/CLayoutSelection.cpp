/*
 * Shows, edits and checks the layouts of an export in a header list that the caller owns; the
 * class keeps a reference, so edits land directly in the caller's objects. The property methods
 * work on the header that `selected` points at and give up when Selected() returns null. Row
 * numbers tie them together: PropertyRowsShown, PropertyValueColour and StorePropertyEdit must
 * agree on them, and from row 12 on the rows form pairs of a system and its update code.
 * CheckLayouts ignores the selection and walks the enabled layouts in list order.
 */
#include "programs/export/wizard/model/CLayoutSelection.h"

#include <cstdlib>
#include <filesystem>
#include <optional>

#include "core/StoredPathOnDisk.h"
#include "core/TypedNumber.h"

#include "programs/export/engine/LayoutUpdateCheck.h"
#include "programs/export/wizard/model/WizardText.h"

namespace Kve::Wizard {

// Both fields describe one rate and have to change together. The cast runs only for a standard
// rate; for others the code becomes 0 and updateRate alone carries the value.
void SetUpdateRate(CQOutput& output, double rate) {
  output.updateRate = rate;
  output.standardUpdateRate = CQOutput::IsStandardUpdateRate(rate) ? std::int32_t(rate) : 0;
}

// With the old pattern "line.p190", typing "survey" gives "survey.p190", while "survey.txt" stays
// as typed. The extension starts at the last dot, so "a.b.txt" hands on only ".txt".
std::string NewExportPattern(const std::string& oldPattern, const std::string& typed) {
  const std::string typedFile = FilePart(typed);
  const std::string oldFile = FilePart(oldPattern);
  const std::size_t oldDot = oldFile.rfind('.');
  if (typedFile.find('.') == std::string::npos && oldDot != std::string::npos)
    return typed + oldFile.substr(oldDot);
  return typed;
}

// Null when `selected` is -1 or lies past the end of a list that has shrunk. The pointer leads
// into the shared layout object, so edits through it change the caller's data although this method
// is const.
CRynexHeader* CLayoutSelection::Selected() const {
  if (selected < 0 || selected >= int(m_headers.size())) return nullptr;
  return &m_headers[std::size_t(selected)]->header;
}

std::vector<Row> CLayoutSelection::LayoutRows() const {
  std::vector<Row> rows;
  Row titles(kLayoutColumns);
  const char* names[kLayoutColumns] = {"   ", "Selected", "Layout Name", "Trigger", "XML Filename",
                                       "Additional Information"};
  for (int c = 0; c < kLayoutColumns; ++c) titles[std::size_t(c)].text = names[c];
  rows.push_back(titles);
  for (std::size_t i = 0; i < m_headers.size(); ++i) {
    const CRynexHeader& h = m_headers[i]->header;
    Row row(kLayoutColumns);
    row[0].text = Format("%2d", int(i) + 1);
    row[1].text = h.output.IsEnabled() ? " yes" : " no";
    row[2].text = Format(" %s%s", h.name.c_str(), (h.readonlyFlags & CRynexHeader::ReadonlyLayout) ? "*" : "");
    row[3].text = Format(" %s ", CQOutput::GetTriggerKindText(h.output.triggerKind).c_str());
    row[4].text = " " + FilePart(h.filePath) + " ";
    row[4].diskName = true;
    row[5].text = Format(" %s", h.information.c_str());
    // The cells carry the zero-based header index, while the first column shows it plus one and
    // the table row is also one higher because of the titles.
    for (Cell& c : row) c.itemData = std::int64_t(i);
    rows.push_back(row);
  }
  return rows;
}

// In mode 2 a selection of 5 with two headers becomes 1, and any selection becomes -1 when the
// list is empty. Outside modes 1 and 2 a selection that is still in range is kept, even if that
// layout is not enabled; the search for the first enabled one runs only otherwise.
void CLayoutSelection::SelectDefault() {
  const int count = int(m_headers.size());
  if (m_mode == 1) {
    selected = count > 0 ? 0 : -1;
  } else if (m_mode == 2) {
    if (selected >= count) selected = count - 1;
  } else if (selected < 0 || selected >= count) {
    selected = -1;
    for (int i = 0; i < count && selected < 0; ++i)
      if (m_headers[std::size_t(i)]->header.output.IsEnabled()) selected = i;
  }
}

void CLayoutSelection::MarkChanged(CRynexHeader& header) {
  header.modified = 1;
  // Without a database name the header keeps the one it has.
  if (!m_database.empty()) header.database = FilePart(m_database);
}

void CLayoutSelection::SetEnabled(int index, bool enabled) {
  if (index < 0 || index >= int(m_headers.size())) return;
  CQOutput& out = m_headers[std::size_t(index)]->header.output;
  // Setting the state it already has leaves the modified mark and the selection untouched; only a
  // real change moves the selection to this row.
  if (out.IsEnabled() == enabled) return;
  if (enabled)
    out.outputFlags |= CQOutput::FlagEnabled;
  else
    out.outputFlags &= ~CQOutput::FlagEnabled;
  m_headers[std::size_t(index)]->header.modified = 1;
  selected = index;
}

std::vector<bool> CLayoutSelection::PropertyRowsShown(int systemChoices) const {
  const CRynexHeader* h = Selected();
  if (!h) return {};
  const CQOutput& o = h->output;
  const int kind = o.triggerKind;
  const bool ogpHeader = o.headerMode == 4 || o.headerMode == 5;
  const double rate = o.updateRate;
  // An empty code list counts as code 1, the same value the edits fill in, so it does not bring up
  // the free rate in row 11.
  const std::int32_t firstCode = o.systemUpdates.empty() ? 1 : o.systemUpdates.front();
  std::vector<bool> shown(kPropertyRows, true);
  shown[2] = m_mode == 0;
  shown[4] = shown[5] = ogpHeader;
  shown[7] = shown[8] = kind == 3 || kind == 5;
  shown[9] = kind == 2 || kind == 6;
  shown[11] = (kind == 0 || kind == 5 || kind == 6) && (!CQOutput::IsStandardUpdateRate(rate) || firstCode == 0);
  // One further pair per system the layout offers beyond the first (the
  // choices begin with "[not selected]").
  const auto set = [&o](std::size_t j) { return j < o.systemIds.size() && o.systemIds[j] > 0; };
  // Each pair sits at rows 12 + 2 * (j - 1) and the next one. Four choices mean three systems,
  // hence two further pairs. With ids {12, 15} the first pair shows both rows, and the second
  // shows its system row only: a system row appears once the system before it is set, a code row
  // only when its own system is set. With the default of 0 choices no pair is added.
  if (kind == 2)
    for (std::size_t j = 1; int(j) <= systemChoices - 2; ++j) {
      const bool thisSet = set(j - 1);
      const bool nextSet = set(j);
      shown.push_back(thisSet || nextSet);
      shown.push_back(nextSet);
    }
  return shown;
}

Colour CLayoutSelection::PropertyValueColour(int row, const std::string& text) const {
  const CRynexHeader* h = Selected();
  if (!h) return kDefaultColour;
  // Comes before the row rules, so an unresolved name is red in any row, even when its stored id
  // is positive.
  if (text.find("[unknown]") != std::string::npos) return kRed;
  const CQOutput& o = h->output;
  switch (row) {
    case 7: return o.nodeId < 1 ? kRed : kDefaultColour;
    case 8: return o.adjustmentId < 1 ? kRed : kDefaultColour;
    case 9: return o.systemIds.empty() || o.systemIds.front() == 0 ? kRed : kDefaultColour;
    case 11: return o.updateRate <= 0.0 ? kRed : kDefaultColour;
    default: return kDefaultColour;
  }
}

bool CLayoutSelection::EditExportFile(const std::string& text) {
  CRynexHeader* h = Selected();
  if (!h) return false;
  const std::string pattern = NewExportPattern(h->output.fileNamePattern, text);
  // Compares the completed pattern, so typing "line" over "line.p190" is no change and leaves the
  // header unmarked.
  if (pattern == h->output.fileNamePattern) return false;
  h->output.fileNamePattern = pattern;
  MarkChanged(*h);
  return true;
}

bool CLayoutSelection::SetHeaderRecordFilesUsed(bool crs, bool comments) {
  CRynexHeader* h = Selected();
  if (!h) return false;
  // Clears both bits first so that an unticked box really drops its flag, while the other output
  // flags pass through.
  std::int32_t flags = h->output.outputFlags & ~(CQOutput::FlagUseCrsFile | CQOutput::FlagUseCommentsFile);
  if (crs) flags |= CQOutput::FlagUseCrsFile;
  if (comments) flags |= CQOutput::FlagUseCommentsFile;
  if (flags == h->output.outputFlags) return false;
  h->output.outputFlags = flags;
  h->modified = 1;
  return true;
}

// An empty result also comes back when there is no selection or the row is neither 4 nor 5, so it
// does not prove that a path was stored. The conversion writes to a local string first, which
// keeps the header unchanged when it is refused.
std::string CLayoutSelection::EditHeaderRecordsFile(int row, const std::string& chosen) {
  CRynexHeader* h = Selected();
  if (!h || (row != 4 && row != 5)) return {};
  std::string stored;
  if (!Kve::DiskPathToStored(chosen, stored)) return Kve::StoredPathRefusal(chosen, Kve::StoredPathKind::File);
  (row == 4 ? h->output.crsFileName : h->output.commentsFileName) = stored;
  h->modified = 1;
  return {};
}

bool CLayoutSelection::EditTriggerKind(std::int32_t kind) {
  CRynexHeader* h = Selected();
  if (!h || h->output.triggerKind == kind) return false;
  h->output.triggerKind = kind;
  MarkChanged(*h);
  return true;
}

// "2.50 seconds" is cut to "2.50" and read as 2.5; a text without the unit is read whole. False
// means either not a number or the same rate; PropertyTextRefusal tells the two apart and must cut
// the unit in the same way.
bool CLayoutSelection::EditUpdateRateText(const std::string& text) {
  CRynexHeader* h = Selected();
  if (!h) return false;
  // (the row shows the rate with its unit: "2.50 seconds")
  const std::string number = text.substr(0, text.find(" seconds"));
  const std::optional<double> typed = Kve::ReadTypedNumber(number);
  if (!typed) return false;
  const double rate = *typed;
  if (rate == h->output.updateRate) return false;
  SetUpdateRate(h->output, rate);
  MarkChanged(*h);
  return true;
}

std::string CLayoutSelection::PropertyTextRefusal(int row, const std::string& text) const {
  if (row != 11 || Kve::ReadTypedNumber(text.substr(0, text.find(" seconds")))) return {};
  return std::string(Kve::TypedNumberRefusal());
}

bool CLayoutSelection::EditFirstSystem(std::int32_t id) {
  CRynexHeader* h = Selected();
  if (!h) return false;
  // The placeholder 0 gives front() something to refer to, and it makes choosing 0 on an empty
  // list count as no change.
  if (h->output.systemIds.empty()) h->output.systemIds.push_back(0);
  if (h->output.systemIds.front() == id) return false;
  h->output.systemIds.front() = id;
  if (h->output.systemUpdates.empty()) h->output.systemUpdates.push_back(1);
  MarkChanged(*h);
  return true;
}

bool CLayoutSelection::StorePropertyEdit(int row, const std::string& text, std::int32_t value) {
  CRynexHeader* h = Selected();
  if (!h) return false;
  CQOutput& o = h->output;
  // Writes only when the value differs, and its result decides whether the header is marked at the
  // end. Rows 1, 9 and 11 return early because their edit methods do the marking themselves.
  auto store = [&](std::int32_t& field) {
    if (field == value) return false;
    field = value;
    return true;
  };
  bool changed = false;
  switch (row) {
    case 1: return EditExportFile(text);
    case 2: {
      const std::int32_t flags = value ? (o.outputFlags | CQOutput::FlagOverwrite) : (o.outputFlags & ~CQOutput::FlagOverwrite);
      changed = flags != o.outputFlags;
      o.outputFlags = flags;
      break;
    }
    case 3: changed = store(o.headerMode); break;
    case 6: changed = store(o.triggerKind); break;
    case 7: changed = store(o.nodeId); break;
    case 8: changed = store(o.adjustmentId); break;
    case 9: return EditFirstSystem(value);
    case 10:
      if (o.systemUpdates.empty()) o.systemUpdates.push_back(1);
      changed = store(o.systemUpdates.front());
      // A standard code is also the rate in seconds.
      if (changed && value != 0) o.updateRate = double(value);
      break;
    case 11: return EditUpdateRateText(text);
    default: {
      // Rows 0, 4 and 5 end here and are refused; the latter two have their own methods for the
      // check box and the file.
      if (row < kPropertyRows) return false;
      // Rows 12 and 13 give j = 1, the system and code of the second list entry; row 14 gives j =
      // 2. This must stay the inverse of the order in which PropertyRowsShown appends its pairs.
      const std::size_t j = std::size_t(row - kPropertyRows) / 2 + 1;
      const bool systemRow = (row - kPropertyRows) % 2 == 0;
      // The two lists grow together: a new system gets code 1, a new code system 0.
      while (o.systemIds.size() <= j) o.systemIds.push_back(0);
      while (o.systemUpdates.size() <= j) o.systemUpdates.push_back(1);
      changed = store(systemRow ? o.systemIds[j] : o.systemUpdates[j]);
      break;
    }
  }
  if (changed) MarkChanged(*h);
  return changed;
}

// Stops at the first problem of the first enabled layout that has one, so the order of the tests
// decides which message appears. The missing-folder message carries index -1 and therefore names
// no row to select.
CheckResult CLayoutSelection::CheckLayouts() const {
  CheckResult result;
  bool any = false;
  for (std::size_t i = 0; i < m_headers.size(); ++i) {
    const CRynexHeader& h = m_headers[i]->header;
    if (!h.output.IsEnabled()) continue;
    any = true;
    const CQOutput& o = h.output;
    const char* name = h.name.c_str();
    std::error_code error;
    // The error_code overload reports a path that cannot be examined as not a directory instead of
    // throwing.
    if (!std::filesystem::is_directory(Kve::StoredPathOnDisk(o.folder), error))
      return {2006, Format("Please change the export folder for layout %s\n\n%s does not exist\n", name,
                           o.folder.c_str()), -1};
    const int kind = o.triggerKind;
    if (UpdateNotSet(o))
      return {2001, Format("Please set the trigger mode and update rate for layout %s", name), int(i)};
    const std::int32_t firstSystem = o.systemIds.empty() ? 0 : o.systemIds.front();
    // -3 is accepted beside the positive ids; 0, which also stands for an empty list, is not.
    if (kind == 2 && !(firstSystem > 0 || firstSystem == -3))
      return {2003, Format("Please set the triggering system for layout %s", name), int(i)};
    if ((kind == 3 || kind == 5) && !(o.nodeId > 0 && o.adjustmentId > 0))
      return {2004, Format("Please select a triggering node and computation for layout %s", name), int(i)};
  }
  if (!any) return {2000, "Please select a generic layout in order to export", -1};
  return result;
}

}  // namespace Kve::Wizard
