// What a batch takes from the project's survey session and from the
// database's geodesy: the additional main lines and the survey lines of the
// ten line records, the chart datum, the velocity profile, and the binding
// of all of it (with the batch's file names) to the export list.
#include <algorithm>
#include <cstring>
#include <filesystem>

#include <boost/algorithm/string/predicate.hpp>

#include "core/CKVERegistry.h"
#include "geodesy/legacy_survey/SetupFromHeaderList.h"
#include "layout/LayoutProject.h"
#include "programs/export/engine/CTarnikApp.h"
#include "programs/export/engine/LineRecordLine.h"
#include "session/CProjectSettings.h"
#include "surveydb/VelocityProfileRecords.h"

namespace {

// The product entry and module kind of the session's settings key.
constexpr int kSessionProduct = 2;
constexpr int kSessionModule = 1;
// Survey-line flag of a line resolved (or given up) for a line record.
constexpr std::uint32_t kLineResolved = 8;
constexpr std::int32_t kLineDatabaseKind = 2;

std::string LastComponent(std::string path) {
  std::replace(path.begin(), path.end(), '\\', '/');
  while (!path.empty() && path.back() == '/') path.pop_back();
  return std::filesystem::path(path).filename().string();
}

template <std::size_t N>
std::string FieldText(const char (&field)[N]) {
  return std::string(field, strnlen(field, N));
}

template <std::size_t N>
void SetField(char (&field)[N], const std::string& text) {
  std::memset(field, 0, N);
  std::memcpy(field, text.data(), std::min(text.size(), N - 1));
}

}  // namespace

CProjectSettings* CTarnikApp::ProjectSettings() {
  if (!headers.empty()) return headers.front()->Project().Settings();
  if (!m_project) m_project = std::make_unique<LayoutProject>();
  return m_project->Settings();
}

bool CTarnikApp::ReadSession(CSession& session, const std::string& section) {
  const CProjectSettings* project = ProjectSettings();
  if (!project) return false;
  const std::string name =
      LastComponent(project->UsesProjectFolderName() ? project->GetProjectFolder() : project->GetAlternateRoot());
  bool read = false;
  if (!name.empty()) {
    Kve::CKVERegistry key("Projects\\" + name, section, kSessionProduct, kSessionModule);
    read = session.LoadSettings(key);
  }
  const std::string other = LastComponent(project->GetOtherProjectName());
  if (!read && !other.empty() && other != name) {
    Kve::CKVERegistry key("Projects\\" + other, section, kSessionProduct, kSessionModule);
    read = session.LoadSettings(key);
  }
  // The additional main lines of the session become line records 1 to 9.
  for (std::size_t k = 1; k < m_lineRecords.size(); ++k) {
    const sAddMainLine& line = session.GetMainLine(static_cast<int>(k));
    if (line.RecordNumber == 0) continue;
    sLineInfo& record = m_lineRecords[k];
    SetField(record.szPath, Kve::FieldText(line.FileName));
    SetField(record.szName, Kve::FieldText(line.Label));
    record.nInteger1 = line.RecordNumber;
    record.nInteger2 = line.Kind;
  }
  return read;
}

void CTarnikApp::ResolveLines(Kve::Export::CBatch& batch) {
  ResolveMainLine(batch);
  CSession online;
  ReadSession(online, "Session\\Online");
  ReadSession(m_session, "Session\\Replay");
  for (std::size_t k = 0; k < m_lineRecords.size(); ++k) ResolveSurveyLine(batch, k);
}

// Survey line k takes the line of record k from the session: the session
// loads a line database it does not hold yet, takes the line a record's
// parameters describe when it names no line database; a line found only
// by name and file takes the record's id. A line that cannot be found leaves the
// main line marked missing.
void CTarnikApp::ResolveSurveyLine(Kve::Export::CBatch& batch, std::size_t k) {
  const sLineInfo& record = m_lineRecords[k];
  CSurveyLine& target = m_surveyLines[k];
  const std::string path = FieldText(record.szPath);
  const std::string name = FieldText(record.szName);
  const std::int32_t id = record.nInteger1;
  // An empty record names no line: nothing to find, nothing missing.
  if (path.empty() && id == 0) return;
  const bool reversed = record.nFlag != 0;
  if (target.LineNumber() == id && reversed == ((target.Flags() & CSurveyLine::FlagReversed) != 0) &&
      boost::iequals(target.FileName(), path))
    return;
  CSurveyLine* found = m_session.FindSurveyLine(path, id);
  std::error_code ec;
  if (!found) {
    // A line database the session does not hold yet is loaded; any other
    // record is rebuilt from the line parameters it stores.
    CSurveyLine built;
    if (record.nInteger2 == kLineDatabaseKind && std::filesystem::is_regular_file(path, ec)) {
      m_session.AddLineFile(path, 0, 0);
      found = m_session.FindSurveyLine(path, id);
    } else if (BuildLineFromRecord(record, built)) {
      found = m_session.AppendLine(built, false);
    }
  }
  if (!found) {
    found = m_session.FindLineByName(path, name);
    if (found) found->SetAttributes(found->FileName(), found->LineName(), id, found->UserValue());
  }
  if (!found) {
    batch.lineInfo.exists = false;
    target.SetFlags(target.Flags() | kLineResolved);
    return;
  }
  target = *found;
  target.SetFlags(target.Flags() | kLineResolved);
}

void CTarnikApp::SetUpGeodesy() {
  // The set-up resolves some header records in place: it works on a copy.
  CHdrList header = m_header;
  m_chartDatum = std::make_unique<CChartDatum>(header, &m_systems, 0, kWgs84Side, 0);
  m_chartDatum->SetFromSetup(&m_chartDatum->Setup(), false, true);
  m_velocityProfile.Clear();
  LoadVelocityProfile(m_velocityProfile, m_header, true);
  m_lineTransformation.reset();
  if (CProjectSettings* project = ProjectSettings())
    m_lineTransformation = std::make_unique<CSurveyLineTransformation>(m_chartDatum.get(), project);
  m_session.SetTransformation(m_lineTransformation.get());
}

void CTarnikApp::BindBatchSession(const Kve::Export::CBatch& batch) {
  m_metaStrings[0] = batch.templateDatabase.path;
  m_metaStrings[1] = batch.databaseFile.path;
  m_metaStrings[2] = batch.pointDataFile.path;
  SessionBinding session;
  session.chartDatum = m_chartDatum.get();
  session.lineRecords = m_lineRecords.data();
  session.surveyLines = &m_surveyLines;
  std::copy_n(m_metaStrings.begin(), session.fileNames.size(), session.fileNames.begin());
  m_computations.FindMainComputation(&m_objects, &m_nodes, session.defaultComputationId, session.steeredNodeId);
  session.exportNodeId = settings.exportNodeId;
  session.sequenceNumber = batch.sequenceNumber;
  m_fixDefinition.ToRecord(session.fixSettings);
  session.hasFixSettings = true;
  session.velocityProfile = m_velocityProfile.Samples().empty() ? nullptr : &m_velocityProfile;
  const auto withSections = std::find_if(m_surveyLines.begin(), m_surveyLines.end(),
                                         [](const CSurveyLine& l) { return l.GetSectionCount() > 0; });
  session.surveyLine = withSections == m_surveyLines.end() ? nullptr : &*withSections;
  m_exportList.BindSession(session);
}
