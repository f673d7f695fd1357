#pragma once
// The catalogue of the I/O driver programs a survey installation can run:
// filled from the "drivers.io" catalogue files of the working folder, its
// "Drivers" folder and the shared "Drivers" folder (the shared folder's
// entries first), it answers queries by driver id, fills driver choices with
// the installed drivers of a system type and offers the generic string
// drivers of the generic driver definition files.
#include "session/DriversIOEntry.h"
#include "session/DriversIOEntryLegacy.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

class ISetupCombo;

class CDriversIO {
 public:
  using EntryFilter = std::function<bool(const DriversIO::Entry&)>;

  CDriversIO() = default;
  virtual ~CDriversIO() = default;

  /// True when at least one catalogue file was found and all were read.
  bool Load();
  /// Reads one catalogue file; ids already known keep their entries.
  bool LoadFile(const std::string& path);

  std::int32_t IsDriverType0(std::int32_t id) const;
  std::int32_t IsDriverType1(std::int32_t id) const;
  std::int32_t IsDriverType2(std::int32_t id) const;
  std::int32_t IsKnownDriverType(std::int32_t id) const;
  /// 3 for an unknown id.
  std::int32_t GetDriverType(std::int32_t id) const;
  std::string GetCommandLine(std::int32_t id) const;
  std::string GetDescription(std::int32_t id) const;
  std::string GetDriverSpecificSettings(std::int32_t id) const;
  std::string GetDriverSpecificPresets(std::int32_t id) const;
  std::string GetExecutableBaseName(std::int32_t id) const;
  std::string GetCustomSettingsDialogId(std::int32_t id) const;
  std::int32_t GetNumberOfSlots(std::int32_t id) const;
  std::int32_t GetWinsocketSwitch(std::int32_t id) const;
  std::int32_t GetRotationSequence(std::int32_t id) const;
  std::int32_t GetRotationSequenceAlt(std::int32_t id) const;
  std::int32_t GetRollConvention(std::int32_t id) const;
  std::int32_t GetPitchConvention(std::int32_t id) const;
  std::int32_t GetHeaveConvention(std::int32_t id) const;
  std::int32_t GetHead(std::int32_t id) const;
  std::int32_t GetMaximumNumberOfBeams(std::int32_t id) const;
  std::int32_t GetNumberOfAvailablePorts(std::int32_t id) const;
  std::int32_t GetSidescanType(std::int32_t id) const;
  std::int32_t GetUsblType(std::int32_t id) const;
  std::int32_t GetTimeTagCapabilities(std::int32_t id) const;
  // 0 for a driver id the catalogue does not know.
  virtual std::int32_t GetSearchGateMode(std::int32_t id) const;
  std::int32_t GetDeviceControl(std::int32_t id) const;
  std::int32_t SuppressInController(std::int32_t id) const;
  std::int32_t IsWaterColumnDataSupported(std::int32_t id) const;
  std::int32_t IsSnippetDataSupported(std::int32_t id) const;
  std::int32_t IsBeamAndTiltCmoEnabled(std::int32_t id) const;
  std::int32_t IsStabilizationOptionEnabled(std::int32_t id) const;
  std::int32_t IsManualSvpDisallowed(std::int32_t id) const;
  std::int32_t HasNoUserInterface(std::int32_t id) const;
  std::int32_t AreRawSamplesSupported(std::int32_t id) const;
  std::int32_t IsQualityFlagAvailable(std::int32_t id) const;
  std::int32_t IsBrightnessFlagAvailable(std::int32_t id) const;
  std::int32_t IsColinearityFlagAvailable(std::int32_t id) const;
  std::int32_t AreAdditionalSoundingsSupported(std::int32_t id) const;
  std::int32_t IsBeamMergingSupported(std::int32_t id) const;
  std::int32_t IsSoundVelocityCorrectionAllowed(std::int32_t id) const;
  std::int32_t IsWindowsClockSyncAllowed(std::int32_t id) const;
  std::int32_t ShowUdpLatencyInput(std::int32_t id) const;
  std::int32_t IsNoNameDriver(std::int32_t id) const;
  std::int32_t IsLaserScanner(std::int32_t id) const;
  std::int32_t HasCustomDriverSpecificSettings(std::int32_t id) const;
  std::int32_t HasDeviceControl(std::int32_t id) const;
  /// Output systems (150000-159999) answer 1 without a lookup.
  std::int32_t CanOutputData(std::int32_t id) const;
  std::int32_t GetPossibleSlotValues(std::int32_t id, std::vector<std::string>& values, int maximumLength) const;
  std::int32_t GetRequiredAddon(std::int32_t id) const;
  std::optional<std::string> GetIpAddress(std::int32_t id) const;
  std::optional<std::string> GetEndpoint(std::int32_t id) const;
  std::optional<std::int32_t> GetPortNumber(std::int32_t id) const;
  std::optional<std::int32_t> GetBaudRate(std::int32_t id) const;
  std::optional<std::int32_t> GetSdHeaveVariable(std::int32_t id) const;
  std::optional<std::int32_t> GetSdType(std::int32_t id) const;
  std::optional<std::int32_t> GetHeaveCorrected(std::int32_t id) const;
  std::optional<std::int32_t> ShowDraftCorrectionUi(std::int32_t id) const;
  std::optional<std::int32_t> GetSoundVelocityInData(std::int32_t id) const;
  std::optional<double> GetMaximumUpdateRate(std::int32_t id) const;
  std::optional<double> GetSdRollOffset(std::int32_t id) const;
  std::optional<double> GetSdPitchOffset(std::int32_t id) const;
  std::optional<double> GetSdHeadingOffset(std::int32_t id) const;
  std::optional<double> GetSdHeading(std::int32_t id) const;
  std::optional<double> GetSdRollStabilisation(std::int32_t id) const;
  std::optional<double> GetSdPitchStabilisation(std::int32_t id) const;
  std::optional<double> GetSdHeaveCompensation(std::int32_t id) const;
  std::optional<double> GetSdHeaveOffset(std::int32_t id) const;
  std::optional<double> GetSdRollPitch(std::int32_t id) const;
  std::optional<double> GetSdHeaveFixed(std::int32_t id) const;
  std::optional<double> GetSdHorizontal(std::int32_t id) const;
  std::optional<double> GetSdVertical(std::int32_t id) const;
  std::optional<double> GetSdAngle(std::int32_t id) const;
  std::optional<double> GetSdRange(std::int32_t id) const;
  std::optional<std::vector<DriversIO::ChannelConfiguration>> GetChannelConfiguration(std::int32_t id) const;
  std::optional<std::set<std::int32_t>> GetSupportedDepthUnits(std::int32_t id) const;

  /// 4 when the id is unknown or its executable is missing, else its deprecation status.
  std::int32_t GetInstallStatus(std::int32_t id) const;
  /// Other drivers (of other system types) with the same command line.
  std::vector<std::int32_t> GetEquivalentDriverIds(std::int32_t id) const;
  /// For system type 18 records: the highest n <= count named in the driver's arguments.
  bool GetSlotFromArguments(const void* sysDef, std::int32_t count, std::int32_t& slot) const;
  bool GetTypeOneDriverSlot(const void* sysDef, std::int32_t count, std::int32_t& value,
                            std::int32_t& slot) const;

  /// True for the six generic driver executables, with their transport; else false and -1.
  static bool GetGenericTransport(const std::string& executable, std::int32_t& transport);
  static bool IsEventingDriverId(std::int32_t id);
  // 1 or 2 for the time-synchronisation drivers that deliver PPS pulses of
  // that kind, 0 for every other id.
  static std::int32_t GetTimeSyncPulseKind(std::int32_t driverId);
  // The driver that replaces an old time-synchronisation driver; 0 for none.
  static std::int32_t GetTimeSyncReplacementId(std::int32_t driverId);
  static std::string GetCommaField(const std::string& text, int n);
  static bool IsInCommaList(std::int32_t number, const std::string& text);

  std::string GetGenericDefinitionFile(std::int32_t genericId) const;
  std::int32_t FindGenericDefinitionId(const std::string& fileName) const;
  void GetGenericDefinitionIds(const std::string& fileName, std::vector<std::int32_t>& ids) const;
  void ClearGenericDefinitions() { m_genericDefinitions.clear(); }

  void FillDriverCombo(std::int32_t systemType, ISetupCombo& combo, const EntryFilter& filter = {});
  void FillDriverComboFromList(std::int32_t systemType, const std::vector<std::int32_t>& ids,
                               ISetupCombo& combo, const EntryFilter& filter = {});
  static void FillEventDefinitionCombo(ISetupCombo& combo);

 private:
  const DriversIO::Entry* Find(std::int32_t id) const;
  template <class T, class F>
  T Ask(std::int32_t id, F operation, T absent) const;
  void AddGenericDefinitions(std::int32_t systemType, ISetupCombo& combo, std::int32_t driverId,
                             const std::string& executable, std::int32_t transport);

  std::map<std::int32_t, std::string> m_genericDefinitions;
  std::map<std::int32_t, std::unique_ptr<DriversIO::Entry>> m_entries;
  std::vector<std::unique_ptr<DriversIO::FileReader>> m_readers;
};
