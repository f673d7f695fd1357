/*
 * Keeps one catalogue line as text and numbers and computes most answers from its flag field on
 * request. Each character of that field is addressed by position; some getters return the digit
 * itself, others compare it or take single bits from it, and several share one position. Changing
 * how a position is read can therefore affect more than one getter. Readers derive from a common
 * base and return entries owned by the caller.
 */
#pragma once
// The text driver catalogue "drivers.io": one driver per comma-separated
// line, read into entries that answer the catalogue entry interface.

#include "session/DriversIOEntry.h"

#include <memory>
#include <string>
#include <vector>

namespace DriversIO {

/// Field `n` of a catalogue line, trimmed of blanks; a ',' in the very first
/// position never separates.
std::string GetCommaField(const std::string& line, int n);

class EntryLegacy : public Entry
{
public:
    // Accepts any text without checking it; dropping comments and blank lines is the reader's
    // work.
    explicit EntryLegacy(std::string line);

    std::int32_t GetId() const override { return m_id; }
    std::int32_t GetDriverType() const override { return m_driverType; }
    // The raw digit is passed on, and a flag text too short to have position 22 gives 0.
    std::int32_t GetDeprecationStatus() const override { return Digit(22); }
    std::string GetCommandLine() const override { return m_commandLine; }
    std::string GetDescription() const override { return m_description; }
    std::int32_t GetNumberOfSlots() const override { return m_numberOfSlots; }
    std::int32_t GetWinsocketSwitch() const override { return Digit(1); }
    std::int32_t GetPossibleSlotValues(std::vector<std::string>& values, int maximumLength) const override;
    // Shares position 2 with SuppressInController. Since one wants 2 and the other 1, at most one
    // of them is true, and other digits make both false.
    std::int32_t CanOutputData() const override { return Digit(2) == 2; }
    std::int32_t SuppressInController() const override { return Digit(2) == 1; }
    // The digit at position 10 packs four conventions, lowest bit first: rotation, roll, pitch,
    // heave. An 'A' is binary 1010 and gives rotation 0, roll 1, pitch 0 and heave 1.
    std::int32_t GetRotationSequence() const override { return Digit(10) & 1; }
    std::int32_t GetRollConvention() const override { return (Digit(10) >> 1) & 1; }
    std::int32_t GetPitchConvention() const override { return (Digit(10) >> 2) & 1; }
    std::int32_t GetHeaveConvention() const override { return (Digit(10) >> 3) & 1; }
    std::int32_t IsWaterColumnDataSupported() const override { return Digit(18); }
    // Only the digit 1 counts as support; a 2 gives 0, unlike the water column getter, which
    // returns its digit unchanged.
    std::int32_t IsSnippetDataSupported() const override { return Digit(19) == 1; }
    std::int32_t IsBeamAndTiltCmoEnabled() const override { return Digit(20) & 1; }
    // The sense is inverted: 0 means enabled, so a flag text that ends before position 16 also
    // enables the option.
    std::int32_t IsStabilizationOptionEnabled() const override { return Digit(16) == 0; }
    std::int32_t IsManualSvpDisallowed() const override { return Digit(17) == 1; }
    std::int32_t HasNoUserInterface() const override { return Digit(0) == 1; }
    std::int32_t AreRawSamplesSupported() const override { return Digit(9); }
    // Position 5 carries three bits: brightness is bit 0, colinearity bit 1 and quality bit 2. A
    // '5' gives quality 1, colinearity 0 and brightness 1. IsWindowsClockSyncAllowed reads the
    // same digit and is true only when it is 0.
    std::int32_t IsQualityFlagAvailable() const override { return (Digit(5) >> 2) & 1; }
    std::int32_t IsBrightnessFlagAvailable() const override { return Digit(5) & 1; }
    std::int32_t IsColinearityFlagAvailable() const override { return (Digit(5) >> 1) & 1; }
    std::int32_t AreAdditionalSoundingsSupported() const override { return Digit(21) != 0; }
    std::int32_t IsBeamMergingSupported() const override { return Digit(6) != 0; }
    std::int32_t GetHead() const override { return Digit(8); }
    // The same number serves as beam count and as port count; which meaning applies is not decided
    // in this class.
    std::int32_t GetMaximumNumberOfBeams() const override { return BeamsAndPorts(); }
    // Derived from the digit that GetSearchGateMode returns, so any search gate mode above 0 also
    // allows the correction.
    std::int32_t IsSoundVelocityCorrectionAllowed() const override { return Digit(4) > 0; }
    std::int32_t GetNumberOfAvailablePorts() const override { return BeamsAndPorts(); }
    std::int32_t GetSidescanType() const override;
    std::int32_t GetUsblType() const override { return Digit(3); }
    std::int32_t IsWindowsClockSyncAllowed() const override { return Digit(5) == 0; }
    std::int32_t GetTimeTagCapabilities() const override { return Digit(25); }
    std::int32_t GetSearchGateMode() const override { return Digit(4); }
    std::string GetDriverSpecificSettings() const override { return m_settings; }
    std::string GetDriverSpecificPresets() const override { return m_presets; }
    std::int32_t GetDeviceControl() const override { return Digit(7); }
    std::int32_t ShowUdpLatencyInput() const override { return Digit(24) > 0; }

    // The line as it was given, before trimming and before the 0xB8 replacement. The reference
    // lasts as long as the entry.
    const std::string& GetLine() const { return m_line; }

private:
    /// The flag character at `position` as one hexadecimal digit; 0 beyond the text.
    std::int32_t Digit(std::size_t position) const;
    std::int32_t BeamsAndPorts() const;

    // Must stay the first data member: members are initialised in declaration order, and the
    // others are cut out of this one.
    std::string m_line;
    std::int32_t m_id = 0;
    std::int32_t m_driverType = 0;
    std::string m_commandLine;
    std::string m_description;
    std::int32_t m_numberOfSlots = 0;
    // One character per flag, except for positions 11 to 15, which BeamsAndPorts reads as one
    // number.
    std::string m_flags;
    std::string m_settings;
    std::string m_presets;
    std::string m_slotValues;
};

// An empty result does not tell a file the reader does not handle from one without entries. The
// virtual destructor allows deleting a reader through this base.
class FileReader
{
public:
    virtual ~FileReader() = default;
    /// The entries of the file in order; empty when the reader does not handle it.
    virtual std::vector<std::unique_ptr<Entry>> Read(const std::string& path) = 0;
};

class FileReaderLegacy : public FileReader
{
public:
    /// Reads files named "drivers.io" (any letter case).
    std::vector<std::unique_ptr<Entry>> Read(const std::string& path) override;
};

} // namespace DriversIO
