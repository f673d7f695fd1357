/*
 * Answers the catalogue entry interface from a JSON object that each entry keeps, next to a list
 * of schema values shared between entries. A getter names a member and passes it to a lookup:
 * GetSdType hands "sd_type" to Enumeration, which turns the member's text into a number through
 * the schemas. The private helpers form two groups, those that take a fallback and so yield a
 * value in any case, and those that return an optional and can report that there is none. The
 * reader class at the end builds the entries and hands them to its caller.
 */
#pragma once
// The JSON driver catalogue "drivers.io.json": its "drivers" array holds one
// object per driver, read on demand; enumerated members are texts translated
// through the enumerations of the installation's driver schema files.

#include "session/DriversIOEntryLegacy.h"

#include <json/json.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace DriversIO {

/// The enumerations of the schema files, shared by the entries of one catalogue file.
using SchemaList = std::shared_ptr<const std::vector<::Json::Value>>;

// Holds its JSON object by value and shares ownership of the schemas, so an entry stays usable
// after the reader and the parsed document are gone.
class EntryJson : public Entry
{
public:
    // Both arguments are taken by value, so a caller that no longer needs its element can move it
    // in instead of copying a whole JSON tree.
    EntryJson(::Json::Value element, SchemaList schemas);

    std::string GetCommandLine() const override;
    std::int32_t GetPossibleSlotValues(std::vector<std::string>& values, int maximumLength) const override;
    std::int32_t GetTimeTagCapabilities() const override;
    // An empty optional and an optional holding an empty vector are different answers, so test the
    // optional before looking at the content.
    std::optional<std::vector<ChannelConfiguration>> GetChannelConfiguration() const override;
    std::optional<std::set<std::int32_t>> GetSupportedDepthUnits() const override;
    // The optional returned here always holds a value: a text found in no schema enumeration of
    // "sd_type" gives 1, not an empty optional. A caller's own default for a missing type
    // therefore never applies to these entries.
    std::optional<std::int32_t> GetSdType() const override { return Enumeration("sd_type", 1); }
    std::int32_t GetWinsocketSwitch() const override;
    std::int32_t GetRotationSequence() const override;
    std::int32_t GetRollConvention() const override;
    std::int32_t GetPitchConvention() const override;
    std::int32_t GetHeaveConvention() const override;
    std::int32_t IsWaterColumnDataSupported() const override;
    std::int32_t IsSnippetDataSupported() const override;
    std::int32_t IsBeamAndTiltCmoEnabled() const override;
    std::int32_t IsStabilizationOptionEnabled() const override;
    std::int32_t IsManualSvpDisallowed() const override;
    std::int32_t HasNoUserInterface() const override;
    std::int32_t AreRawSamplesSupported() const override;
    std::int32_t IsQualityFlagAvailable() const override;
    std::int32_t IsBrightnessFlagAvailable() const override;
    std::int32_t IsColinearityFlagAvailable() const override;
    std::int32_t AreAdditionalSoundingsSupported() const override;
    std::int32_t IsBeamMergingSupported() const override;
    std::int32_t GetHead() const override;
    std::int32_t GetMaximumNumberOfBeams() const override;
    std::int32_t IsSoundVelocityCorrectionAllowed() const override;
    std::int32_t GetNumberOfAvailablePorts() const override;
    std::int32_t GetSidescanType() const override;
    std::int32_t GetUsblType() const override;
    std::int32_t IsWindowsClockSyncAllowed() const override;
    std::int32_t GetSearchGateMode() const override;
    std::int32_t GetDeviceControl() const override;
    std::int32_t ShowUdpLatencyInput() const override;
    std::int32_t CanOutputData() const override;
    std::int32_t SuppressInController() const override;
    std::int32_t GetDriverType() const override;
    std::int32_t GetDeprecationStatus() const override;
    std::int32_t GetNumberOfSlots() const override;
    std::int32_t GetId() const override;
    std::string GetDescription() const override;
    std::string GetDriverSpecificSettings() const override;
    std::string GetDriverSpecificPresets() const override;
    // From here to GetSdRange the getters have no counterpart in EntryLegacy, which leaves them to
    // the base class. Code that serves both catalogues must cope with an empty optional.
    std::optional<std::string> GetIpAddress() const override;
    std::optional<std::int32_t> GetPortNumber() const override;
    std::optional<std::int32_t> GetBaudRate() const override;
    std::optional<double> GetMaximumUpdateRate() const override;
    std::optional<std::string> GetEndpoint() const override;
    std::optional<std::int32_t> GetRequiredAddon() const override;
    std::optional<std::int32_t> GetSdHeaveVariable() const override;
    std::optional<std::int32_t> ShowDraftCorrectionUi() const override;
    std::optional<std::int32_t> GetHeaveCorrected() const override;
    std::optional<std::int32_t> GetSoundVelocityInData() const override;
    std::optional<double> GetSdRollOffset() const override;
    std::optional<double> GetSdPitchOffset() const override;
    std::optional<double> GetSdHeadingOffset() const override;
    std::optional<double> GetSdHeading() const override;
    std::optional<double> GetSdRollStabilisation() const override;
    std::optional<double> GetSdPitchStabilisation() const override;
    std::optional<double> GetSdHeaveCompensation() const override;
    std::optional<double> GetSdHeaveOffset() const override;
    std::optional<double> GetSdRollPitch() const override;
    std::optional<double> GetSdHeaveFixed() const override;
    std::optional<double> GetSdHorizontal() const override;
    std::optional<double> GetSdVertical() const override;
    std::optional<double> GetSdAngle() const override;
    std::optional<double> GetSdRange() const override;
    /// The number of the member's text in the first schema enumeration of
    /// `key` that holds it; `fallback` when none does.
    std::int32_t Enumeration(const std::string& key, std::int32_t fallback) const;

private:
    // The value comes separately from the key, so the text to translate need not be the member
    // stored under that name. The optional leaves the choice of a fallback to the caller.
    std::optional<std::int32_t> EnumerationOf(const std::string& key, const ::Json::Value& value) const;
    // The fallback belongs to the call and not to the helper, so two getters can give different
    // answers for a missing member.
    std::int32_t Integer(const std::string& key, std::int32_t fallback) const;
    bool Flag(const std::string& key, bool fallback) const;
    std::string Text(const std::string& key) const;
    std::optional<std::string> OptText(const std::string& key) const;
    std::optional<std::int32_t> OptInt(const std::string& key) const;
    std::optional<double> OptReal(const std::string& key) const;
    // Gives a number instead of a bool to suit getters such as ShowDraftCorrectionUi, whose
    // interface type is an optional integer.
    std::optional<std::int32_t> OptFlag(const std::string& key) const;
    // Unlike Enumeration it takes no fallback, which keeps an enumerated 0 distinct from no value.
    std::optional<std::int32_t> OptEnum(const std::string& key) const;

    ::Json::Value m_element;
    // The values are const because the entries share them; the list is freed with its last owner.
    SchemaList m_schemas;
    // Mutable, so a const getter may set it, and optional, so an empty command line differs from
    // one not yet set. No lock guards it: const access alone does not make one entry fit for use
    // by several threads.
    mutable std::optional<std::string> m_commandLine;
};

// FileReaderLegacy accepts only the name "drivers.io", so the two readers never both handle one
// path. Callers need to expect an exception here as well as an empty list.
class FileReaderJSON : public FileReader
{
public:
    /// Reads files named "drivers.io.json" (any letter case); Kve::Json::Parse_error
    /// for a catalogue or schema file that is not JSON.
    std::vector<std::unique_ptr<Entry>> Read(const std::string& path) override;
};

} // namespace DriversIO
