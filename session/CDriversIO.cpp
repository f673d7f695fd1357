#include "session/CDriversIO.h"

#include "core/TextTrim.h"
#include "core/ISetupCombo.h"
#include "core/LittleEndian.h"
#include "core/ProductFolders.h"
#include "session/CKVEIniFile.h"
#include "session/DriversIOEntryJson.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>

namespace {

constexpr int kCatalogueFileSearch = 0;
constexpr int kEventingFileSearch = 3;
constexpr std::int32_t kSlotSystemType = 18;

bool FileExists(const std::string& name)
{
  std::error_code ec;
  return !name.empty() && std::filesystem::exists(name, ec);
}

// Linux programs carry no ".exe": a driver whose stored executable exists
// without it counts as installed too.
bool IsInstalled(const std::string& executable)
{
  if (FileExists(executable)) return true;
  const std::string suffix = ".exe";
  return executable.size() > suffix.size() &&
         executable.compare(executable.size() - suffix.size(), suffix.size(), suffix) == 0 &&
         FileExists(executable.substr(0, executable.size() - suffix.size()));
}

std::string Trim(const std::string& text)
{
  return Kve::TrimText(text, " \t\r\n\v\f");
}

// The decimal numbers 1 to `count` searched, highest first, in the text after
// the executable's extension.
std::int32_t SlotFromCommandLine(const std::string& commandLine, std::int32_t count)
{
  const auto dot = commandLine.find('.');
  const std::string arguments =
      dot == std::string::npos || dot + 4 > commandLine.size() ? std::string{} : commandLine.substr(dot + 4);
  for (std::int32_t n = count; n >= 1; --n)
    if (arguments.find(std::to_string(n)) != std::string::npos) return n;
  return 0;
}

}  // namespace

bool CDriversIO::Load()
{
  m_genericDefinitions.clear();
  if (m_readers.empty()) {
    m_readers.push_back(std::make_unique<DriversIO::FileReaderLegacy>());
    m_readers.push_back(std::make_unique<DriversIO::FileReaderJSON>());
  }
  try {
    std::vector<std::string> files;
    Kve::FindSearchFiles(kCatalogueFileSearch, files, false);
    if (files.empty()) return false;
    for (auto path = files.rbegin(); path != files.rend(); ++path) LoadFile(*path);
    return true;
  } catch (const std::exception&) {
    return false;
  }
}

bool CDriversIO::LoadFile(const std::string& path)
{
  for (auto& reader : m_readers)
    for (auto& entry : reader->Read(path)) {
      const std::int32_t id = entry->GetId();
      m_entries.try_emplace(id, std::move(entry));
    }
  return true;
}

const DriversIO::Entry* CDriversIO::Find(std::int32_t id) const
{
  const auto at = m_entries.find(id);
  return at == m_entries.end() ? nullptr : at->second.get();
}

template <class T, class F>
T CDriversIO::Ask(std::int32_t id, F operation, T absent) const
{
  const DriversIO::Entry* entry = Find(id);
  return entry ? static_cast<T>(operation(*entry)) : absent;
}

#define KVE_DRIVER_QUERY(Type, Name, Absent) \
  Type CDriversIO::Name(std::int32_t id) const \
  { \
    return Ask<Type>(id, [](const DriversIO::Entry& e) { return e.Name(); }, Absent); \
  }

KVE_DRIVER_QUERY(std::int32_t, IsDriverType0, 0)
KVE_DRIVER_QUERY(std::int32_t, IsDriverType1, 0)
KVE_DRIVER_QUERY(std::int32_t, IsDriverType2, 0)
KVE_DRIVER_QUERY(std::int32_t, IsKnownDriverType, 0)
KVE_DRIVER_QUERY(std::int32_t, GetDriverType, 3)
KVE_DRIVER_QUERY(std::string, GetCommandLine, std::string{})
KVE_DRIVER_QUERY(std::string, GetDescription, std::string{})
KVE_DRIVER_QUERY(std::string, GetDriverSpecificSettings, std::string{})
KVE_DRIVER_QUERY(std::string, GetDriverSpecificPresets, std::string{})
KVE_DRIVER_QUERY(std::string, GetExecutableBaseName, std::string{})
KVE_DRIVER_QUERY(std::int32_t, GetNumberOfSlots, 0)
KVE_DRIVER_QUERY(std::int32_t, GetWinsocketSwitch, 0)
KVE_DRIVER_QUERY(std::int32_t, GetRotationSequence, 0)
KVE_DRIVER_QUERY(std::int32_t, GetRotationSequenceAlt, 0)
KVE_DRIVER_QUERY(std::int32_t, GetRollConvention, 0)
KVE_DRIVER_QUERY(std::int32_t, GetPitchConvention, 0)
KVE_DRIVER_QUERY(std::int32_t, GetHeaveConvention, 0)
KVE_DRIVER_QUERY(std::int32_t, GetHead, 0)
KVE_DRIVER_QUERY(std::int32_t, GetMaximumNumberOfBeams, 0)
KVE_DRIVER_QUERY(std::int32_t, GetNumberOfAvailablePorts, 0)
KVE_DRIVER_QUERY(std::int32_t, GetSidescanType, 0)
KVE_DRIVER_QUERY(std::int32_t, GetUsblType, 0)
KVE_DRIVER_QUERY(std::int32_t, GetTimeTagCapabilities, 0)
KVE_DRIVER_QUERY(std::int32_t, GetSearchGateMode, 0)
KVE_DRIVER_QUERY(std::int32_t, GetDeviceControl, 0)
KVE_DRIVER_QUERY(std::int32_t, SuppressInController, 0)
KVE_DRIVER_QUERY(std::int32_t, IsWaterColumnDataSupported, 0)
KVE_DRIVER_QUERY(std::int32_t, IsSnippetDataSupported, 0)
KVE_DRIVER_QUERY(std::int32_t, IsBeamAndTiltCmoEnabled, 0)
KVE_DRIVER_QUERY(std::int32_t, IsStabilizationOptionEnabled, 0)
KVE_DRIVER_QUERY(std::int32_t, IsManualSvpDisallowed, 0)
KVE_DRIVER_QUERY(std::int32_t, HasNoUserInterface, 0)
KVE_DRIVER_QUERY(std::int32_t, AreRawSamplesSupported, 0)
KVE_DRIVER_QUERY(std::int32_t, IsQualityFlagAvailable, 0)
KVE_DRIVER_QUERY(std::int32_t, IsBrightnessFlagAvailable, 0)
KVE_DRIVER_QUERY(std::int32_t, IsColinearityFlagAvailable, 0)
KVE_DRIVER_QUERY(std::int32_t, AreAdditionalSoundingsSupported, 0)
KVE_DRIVER_QUERY(std::int32_t, IsBeamMergingSupported, 0)
KVE_DRIVER_QUERY(std::int32_t, IsSoundVelocityCorrectionAllowed, 0)
KVE_DRIVER_QUERY(std::int32_t, IsWindowsClockSyncAllowed, 0)
KVE_DRIVER_QUERY(std::int32_t, ShowUdpLatencyInput, 0)
KVE_DRIVER_QUERY(std::int32_t, IsNoNameDriver, 0)
KVE_DRIVER_QUERY(std::int32_t, IsLaserScanner, 0)
KVE_DRIVER_QUERY(std::int32_t, HasCustomDriverSpecificSettings, 0)
KVE_DRIVER_QUERY(std::int32_t, HasDeviceControl, 0)
KVE_DRIVER_QUERY(std::optional<std::string>, GetIpAddress, std::nullopt)
KVE_DRIVER_QUERY(std::optional<std::string>, GetEndpoint, std::nullopt)
KVE_DRIVER_QUERY(std::optional<std::int32_t>, GetPortNumber, std::nullopt)
KVE_DRIVER_QUERY(std::optional<std::int32_t>, GetBaudRate, std::nullopt)
KVE_DRIVER_QUERY(std::optional<std::int32_t>, GetSdHeaveVariable, std::nullopt)
KVE_DRIVER_QUERY(std::optional<std::int32_t>, GetSdType, std::nullopt)
KVE_DRIVER_QUERY(std::optional<std::int32_t>, GetHeaveCorrected, std::nullopt)
KVE_DRIVER_QUERY(std::optional<std::int32_t>, ShowDraftCorrectionUi, std::nullopt)
KVE_DRIVER_QUERY(std::optional<std::int32_t>, GetSoundVelocityInData, std::nullopt)
KVE_DRIVER_QUERY(std::optional<double>, GetMaximumUpdateRate, std::nullopt)
KVE_DRIVER_QUERY(std::optional<double>, GetSdRollOffset, std::nullopt)
KVE_DRIVER_QUERY(std::optional<double>, GetSdPitchOffset, std::nullopt)
KVE_DRIVER_QUERY(std::optional<double>, GetSdHeadingOffset, std::nullopt)
KVE_DRIVER_QUERY(std::optional<double>, GetSdHeading, std::nullopt)
KVE_DRIVER_QUERY(std::optional<double>, GetSdRollStabilisation, std::nullopt)
KVE_DRIVER_QUERY(std::optional<double>, GetSdPitchStabilisation, std::nullopt)
KVE_DRIVER_QUERY(std::optional<double>, GetSdHeaveCompensation, std::nullopt)
KVE_DRIVER_QUERY(std::optional<double>, GetSdHeaveOffset, std::nullopt)
KVE_DRIVER_QUERY(std::optional<double>, GetSdRollPitch, std::nullopt)
KVE_DRIVER_QUERY(std::optional<double>, GetSdHeaveFixed, std::nullopt)
KVE_DRIVER_QUERY(std::optional<double>, GetSdHorizontal, std::nullopt)
KVE_DRIVER_QUERY(std::optional<double>, GetSdVertical, std::nullopt)
KVE_DRIVER_QUERY(std::optional<double>, GetSdAngle, std::nullopt)
KVE_DRIVER_QUERY(std::optional<double>, GetSdRange, std::nullopt)
KVE_DRIVER_QUERY(std::optional<std::vector<DriversIO::ChannelConfiguration>>, GetChannelConfiguration, std::nullopt)
KVE_DRIVER_QUERY(std::optional<std::set<std::int32_t>>, GetSupportedDepthUnits, std::nullopt)

#undef KVE_DRIVER_QUERY

std::string CDriversIO::GetCustomSettingsDialogId(std::int32_t id) const
{
  const DriversIO::Entry* entry = Find(id);
  return entry ? entry->CustomDriverSpecificSettingsDialogId() : std::string{};
}

std::int32_t CDriversIO::CanOutputData(std::int32_t id) const
{
  if (id >= 150000 && id <= 159999) return 1;
  return Ask<std::int32_t>(id, [](const DriversIO::Entry& e) { return e.CanOutputData(); }, 0);
}

std::int32_t CDriversIO::GetPossibleSlotValues(std::int32_t id, std::vector<std::string>& values,
                                               int maximumLength) const
{
  values.clear();
  const DriversIO::Entry* entry = Find(id);
  return entry ? entry->GetPossibleSlotValues(values, maximumLength) : 0;
}

std::int32_t CDriversIO::GetRequiredAddon(std::int32_t id) const
{
  const DriversIO::Entry* entry = Find(id);
  return entry ? entry->GetRequiredAddon().value_or(0) : 0;
}

std::int32_t CDriversIO::GetInstallStatus(std::int32_t id) const
{
  const DriversIO::Entry* entry = Find(id);
  if (!entry || !IsInstalled(entry->GetExecutableBaseName() + ".exe")) return 4;
  return entry->GetDeprecationStatus();
}

std::vector<std::int32_t> CDriversIO::GetEquivalentDriverIds(std::int32_t id) const
{
  std::vector<std::int32_t> ids;
  const DriversIO::Entry* entry = Find(id);
  std::int32_t transport = 0;
  if (id == 0 || !entry || GetGenericTransport(entry->GetExecutableBaseName() + ".exe", transport))
    return ids;
  const std::string commandLine = entry->GetCommandLine();
  for (const auto& [otherId, other] : m_entries)
    if (otherId != id && otherId / 10000 != id / 10000 && Trim(other->GetCommandLine()) == commandLine)
      ids.push_back(otherId);
  return ids;
}

bool CDriversIO::GetSlotFromArguments(const void* sysDef, std::int32_t count, std::int32_t& slot) const
{
  slot = 0;
  const DriversIO::Entry* entry = Find(Kve::GetLE<std::int32_t>(sysDef, 32));
  if (!entry || Kve::GetLE<std::int32_t>(sysDef, 28) != kSlotSystemType) return false;
  slot = SlotFromCommandLine(entry->GetCommandLine(), count);
  return slot > 0;
}

bool CDriversIO::GetTypeOneDriverSlot(const void* sysDef, std::int32_t count, std::int32_t& value,
                                      std::int32_t& slot) const
{
  value = 0;
  slot = 0;
  const DriversIO::Entry* entry = Find(Kve::GetLE<std::int32_t>(sysDef, 32));
  if (!entry || !entry->IsDriverType1()) return false;
  value = Kve::GetLE<std::int32_t>(sysDef, 24);
  if (Kve::GetLE<std::int32_t>(sysDef, 28) == kSlotSystemType)
    slot = SlotFromCommandLine(entry->GetCommandLine(), count);
  return true;
}

bool CDriversIO::GetGenericTransport(const std::string& executable, std::int32_t& transport)
{
  static const std::map<std::string, std::int32_t> generic{
      {"DrvTolmec.exe", 0}, {"DrvMirosk.exe", 0}, {"DrvBrasko.exe", 1},
      {"DrvFendral.exe", -1}, {"DrvQuenta.exe", -1}, {"DrvSalvix.exe", 3}};
  const auto at = generic.find(executable);
  transport = at == generic.end() ? -1 : at->second;
  return at != generic.end();
}

bool CDriversIO::IsEventingDriverId(std::int32_t id) { return id >= 280000 && id <= 289999; }

std::int32_t CDriversIO::GetTimeSyncPulseKind(std::int32_t id)
{
  switch (id) {
    case 180000: case 180002: case 180004: case 180010: case 180012:
    case 180015: case 180020: case 180030: case 180040: case 180050:
      return 1;
    case 180001: case 180003: case 180005: case 180011: case 180013:
    case 180016: case 180021: case 180031: case 180041: case 180051:
      return 2;
    default:
      return 0;
  }
}

std::int32_t CDriversIO::GetTimeSyncReplacementId(std::int32_t id)
{
  switch (id) {
    case 180000: case 180001: return 180000;
    case 180002: case 180003: case 180006: return 180002;
    case 180004: case 180005: case 180007: return 180004;
    case 180015: case 180016: case 180018: return 180015;
    case 180055: return 180055;
    case 180060: return 180060;
    default: return 0;
  }
}

std::string CDriversIO::GetCommaField(const std::string& text, int n) { return DriversIO::GetCommaField(text, n); }

bool CDriversIO::IsInCommaList(std::int32_t number, const std::string& text)
{
  if (text.empty()) return false;
  std::size_t start = 0;
  while (true) {
    const auto end = text.find(',', start);
    const std::string item = text.substr(start, end == std::string::npos ? std::string::npos : end - start);
    if (std::strtol(item.c_str(), nullptr, 10) == number) return true;
    if (end == std::string::npos) return false;
    start = end + 1;
  }
}

std::string CDriversIO::GetGenericDefinitionFile(std::int32_t genericId) const
{
  const auto at = m_genericDefinitions.find(genericId);
  return at == m_genericDefinitions.end() ? std::string{} : at->second;
}

std::int32_t CDriversIO::FindGenericDefinitionId(const std::string& fileName) const
{
  for (const auto& [id, name] : m_genericDefinitions)
    if (name == fileName) return id;
  return -1;
}

void CDriversIO::GetGenericDefinitionIds(const std::string& fileName, std::vector<std::int32_t>& ids) const
{
  ids.clear();
  for (const auto& [id, name] : m_genericDefinitions)
    if (name == fileName) ids.push_back(id);
}

void CDriversIO::FillDriverCombo(std::int32_t systemType, ISetupCombo& combo, const EntryFilter& filter)
{
  combo.ResetContent();
  m_genericDefinitions.clear();
  for (const auto& [id, entry] : m_entries) {
    if ((filter && !filter(*entry)) || id / 10000 != systemType || id < 0) continue;
    std::string executable = entry->GetCommandLine();
    if (const auto exe = executable.find(".exe"); exe != std::string::npos) executable.resize(exe + 4);
    std::string name = entry->GetDescription();
    std::replace(name.begin(), name.end(), '\xB8', ',');
    if (!IsInstalled(executable)) continue;
    std::int32_t transport = 0;
    if (GetGenericTransport(executable, transport)) {
      AddGenericDefinitions(systemType, combo, id, executable, transport);
      continue;
    }
    const std::int32_t status = entry->GetDeprecationStatus();
    if (status == 0 || status % 2 != 0) combo.AddString(name, id);
  }
}

void CDriversIO::AddGenericDefinitions(std::int32_t systemType, ISetupCombo& combo, std::int32_t driverId,
                                       const std::string& executable, std::int32_t transport)
{
  std::vector<std::string> files;
  CKVEIniFile::ListDefinitionFiles(files);
  for (std::size_t n = 1; n <= files.size(); ++n) {
    const std::string& path = files[n - 1];
    const std::int32_t genericId = driverId * 1000 + static_cast<std::int32_t>(n);
    m_genericDefinitions[genericId] = std::filesystem::path(path).filename().string();
    sDefinitionGeneral general;
    CKVEIniFile(path, false).ReadGeneral(general);
    bool offered = false;
    for (std::size_t start = 0;;) {
      const auto end = general.type.find(',', start);
      const std::string item = general.type.substr(start, end == std::string::npos ? std::string::npos : end - start);
      if (std::strtol(item.c_str(), nullptr, 10) == systemType) {
        offered = true;
        break;
      }
      if (end == std::string::npos) break;
      start = end + 1;
    }
    if (!offered || general.executable != executable) continue;
    std::string text = "Generic - " + general.description;
    if (transport == 1 || transport == 2) text += " (Network)";
    if (transport == 3) text += " (OPC UA)";
    combo.AddString(text, genericId);
  }
}

void CDriversIO::FillDriverComboFromList(std::int32_t systemType, const std::vector<std::int32_t>& ids,
                                         ISetupCombo& combo, const EntryFilter& filter)
{
  combo.ResetContent();
  m_genericDefinitions.clear();
  for (std::int32_t id : ids) {
    if (id / 10000 != systemType) continue;
    const DriversIO::Entry* entry = Find(id);
    if (filter && (!entry || !filter(*entry))) continue;
    if (entry && IsInstalled(entry->GetExecutableBaseName() + ".exe")) combo.AddString(entry->GetDescription(), id);
  }
}

void CDriversIO::FillEventDefinitionCombo(ISetupCombo& combo)
{
  combo.ResetContent();
  std::vector<std::string> files;
  Kve::FindSearchFiles(kEventingFileSearch, files, true);
  std::vector<std::string> definitions;
  CKVEIniFile::ListDefinitionFiles(definitions);
  files.insert(files.end(), definitions.begin(), definitions.end());
  for (const auto& path : files) {
    std::string extension = std::filesystem::path(path).extension().string();
    std::transform(extension.begin(), extension.end(), extension.begin(), [](unsigned char c) { return std::tolower(c); });
    if (extension == ".ini") {
      std::int32_t classes = 0, events = 0;
      CKVEIniFile(path, false).ReadEventCounts(classes, events);
      if (classes <= 0) continue;
    }
    combo.AddString(std::filesystem::path(path).filename().string(), 0);
  }
}
