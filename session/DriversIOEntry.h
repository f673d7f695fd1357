/*
 * Defines the common interface through which a driver is asked about its properties. Derived
 * classes supply the stated values through the pure virtual getters, and the non-virtual questions
 * at the end are worked out from a few of those, so the same rules apply to every kind of entry.
 * Nothing is held here: each question calls the getters again, and the derived class decides on
 * any caching. Flags and enumerations travel as plain integers. How a missing value looks is up to
 * the implementation, except in the optional getters, where it is std::nullopt.
 */
#pragma once
// What the driver catalogue knows about one driver: identity, description,
// command line and the capabilities the set-up programs show or enforce.
// Text-file and JSON entries implement it; the catalogue never asks which.
// The optional values answer "nothing stated" unless an entry kind states them.

#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace DriversIO {

// One element of GetChannelConfiguration. EntryJson repeats the defaults from beams onwards as its
// own fallbacks, so a change here has to be made there as well.
struct ChannelConfiguration
{
    // EntryJson resolves this through the schemas and keeps 0 when the text is not known there.
    std::int32_t orientation = 0;
    std::int32_t slotId = 0;
    std::int32_t beams = 1;
    std::int32_t frequency = 100;
    double horizontalBeamWidth = 1.0;
    double verticalBeamWidth = 40.0;
    double verticalTiltAngle = 10.0;
};

// A new pure virtual must be implemented by every concrete kind of entry, while a new optional
// getter with a std::nullopt default leaves the existing kinds as they are.
class Entry
{
public:
    // Virtual because entries are owned and destroyed through std::unique_ptr<Entry>.
    virtual ~Entry() = default;

    // GetSystemType and IsLaserScanner are computed from this number. EntryJson answers -1 when no
    // id is stated.
    virtual std::int32_t GetId() const = 0;
    // Values 0 to 2 count as known; EntryJson answers 3 when it cannot resolve the type.
    virtual std::int32_t GetDriverType() const = 0;
    virtual std::int32_t GetDeprecationStatus() const = 0;
    // Arguments may follow the program name, and IsNoNameDriver searches the whole text including
    // them.
    virtual std::string GetCommandLine() const = 0;
    virtual std::string GetDescription() const = 0;
    virtual std::int32_t GetNumberOfSlots() const = 0;
    virtual std::int32_t GetWinsocketSwitch() const = 0;
    /// Appends the possible slot values, each cut to `maximumLength` when that is above 0.
    virtual std::int32_t GetPossibleSlotValues(std::vector<std::string>& values, int maximumLength) const = 0;
    virtual std::int32_t CanOutputData() const = 0;
    virtual std::int32_t SuppressInController() const = 0;
    // Not pure: a kind of entry without a separate value answers with its GetRotationSequence. The
    // call is virtual, so overriding that one alone changes both answers.
    virtual std::int32_t GetRotationSequenceAlt() const { return GetRotationSequence(); }
    virtual std::int32_t GetRotationSequence() const = 0;
    virtual std::int32_t GetRollConvention() const = 0;
    virtual std::int32_t GetPitchConvention() const = 0;
    virtual std::int32_t GetHeaveConvention() const = 0;
    virtual std::int32_t IsWaterColumnDataSupported() const = 0;
    virtual std::int32_t IsSnippetDataSupported() const = 0;
    virtual std::int32_t IsBeamAndTiltCmoEnabled() const = 0;
    virtual std::int32_t IsStabilizationOptionEnabled() const = 0;
    virtual std::int32_t IsManualSvpDisallowed() const = 0;
    virtual std::int32_t HasNoUserInterface() const = 0;
    virtual std::int32_t AreRawSamplesSupported() const = 0;
    virtual std::int32_t IsQualityFlagAvailable() const = 0;
    virtual std::int32_t IsBrightnessFlagAvailable() const = 0;
    virtual std::int32_t IsColinearityFlagAvailable() const = 0;
    virtual std::int32_t AreAdditionalSoundingsSupported() const = 0;
    virtual std::int32_t IsBeamMergingSupported() const = 0;
    virtual std::int32_t GetHead() const = 0;
    virtual std::int32_t GetMaximumNumberOfBeams() const = 0;
    virtual std::int32_t IsSoundVelocityCorrectionAllowed() const = 0;
    virtual std::int32_t GetNumberOfAvailablePorts() const = 0;
    virtual std::int32_t GetSidescanType() const = 0;
    virtual std::int32_t GetUsblType() const = 0;
    virtual std::int32_t IsWindowsClockSyncAllowed() const = 0;
    /// Bits: 1 time of arrival, 2 time from the message, 4 outside time tag.
    virtual std::int32_t GetTimeTagCapabilities() const = 0;
    virtual std::int32_t GetSearchGateMode() const = 0;
    virtual std::string GetDriverSpecificSettings() const = 0;
    virtual std::string GetDriverSpecificPresets() const = 0;
    // HasDeviceControl treats 1 to 3 as present and any other value as absent.
    virtual std::int32_t GetDeviceControl() const = 0;
    virtual std::int32_t ShowUdpLatencyInput() const = 0;

    // From here on an empty optional differs from a stated 0 or an empty text, so callers must
    // test the result before using it.
    virtual std::optional<std::string> GetIpAddress() const { return std::nullopt; }
    virtual std::optional<std::int32_t> GetPortNumber() const { return std::nullopt; }
    virtual std::optional<std::int32_t> GetBaudRate() const { return std::nullopt; }
    virtual std::optional<double> GetMaximumUpdateRate() const { return std::nullopt; }
    virtual std::optional<std::string> GetEndpoint() const { return std::nullopt; }
    virtual std::optional<std::int32_t> GetRequiredAddon() const { return std::nullopt; }
    // A stated but empty list comes back from EntryJson as an empty vector, not as std::nullopt.
    virtual std::optional<std::vector<ChannelConfiguration>> GetChannelConfiguration() const { return std::nullopt; }
    virtual std::optional<double> GetSdRollOffset() const { return std::nullopt; }
    virtual std::optional<double> GetSdPitchOffset() const { return std::nullopt; }
    virtual std::optional<double> GetSdHeadingOffset() const { return std::nullopt; }
    virtual std::optional<double> GetSdHeading() const { return std::nullopt; }
    virtual std::optional<double> GetSdRollStabilisation() const { return std::nullopt; }
    virtual std::optional<double> GetSdPitchStabilisation() const { return std::nullopt; }
    virtual std::optional<double> GetSdHeaveCompensation() const { return std::nullopt; }
    virtual std::optional<double> GetSdHeaveOffset() const { return std::nullopt; }
    virtual std::optional<double> GetSdRollPitch() const { return std::nullopt; }
    virtual std::optional<double> GetSdHeaveFixed() const { return std::nullopt; }
    virtual std::optional<std::int32_t> GetSdHeaveVariable() const { return std::nullopt; }
    virtual std::optional<double> GetSdHorizontal() const { return std::nullopt; }
    virtual std::optional<double> GetSdVertical() const { return std::nullopt; }
    virtual std::optional<std::set<std::int32_t>> GetSupportedDepthUnits() const { return std::nullopt; }
    virtual std::optional<std::int32_t> ShowDraftCorrectionUi() const { return std::nullopt; }
    virtual std::optional<std::int32_t> GetHeaveCorrected() const { return std::nullopt; }
    virtual std::optional<std::int32_t> GetSoundVelocityInData() const { return std::nullopt; }
    virtual std::optional<double> GetSdAngle() const { return std::nullopt; }
    virtual std::optional<double> GetSdRange() const { return std::nullopt; }
    virtual std::optional<std::int32_t> GetSdType() const { return std::nullopt; }

    bool IsDriverType0() const { return GetDriverType() == 0; }
    bool IsDriverType1() const { return GetDriverType() == 1; }
    bool IsDriverType2() const { return GetDriverType() == 2; }
    bool IsKnownDriverType() const;
    /// The command line before its first '.'; empty without one or when it starts with one.
    std::string GetExecutableBaseName() const;
    bool IsNoNameDriver() const;
    // Integer division drops the last four digits: id 200123 gives 20, and an id of -1 gives 0.
    std::int32_t GetSystemType() const { return GetId() / 10000; }
    bool IsLaserScanner() const;
    bool HasCustomDriverSpecificSettings() const;
    /// The number of "CUSTOM=<n>"; std::runtime_error for other settings.
    std::string CustomDriverSpecificSettingsDialogId() const;
    bool HasDeviceControl() const;
};

} // namespace DriversIO
