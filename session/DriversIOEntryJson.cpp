/*
 * Turns the driver catalogue's JSON file into Entry objects. FileReaderJSON::Read checks the file
 * name, parses the schema files once and gives each EntryJson a copy of its driver element and a
 * share in the schemas. The getters read that element when they are called, so a badly typed
 * member shows up at its getter and not during loading. The one-line getters go through a few
 * typed readers: the plain ones replace a missing key by a fallback, the Opt ones return nothing
 * for it. Enumeration texts become numbers through the schemas.
 */
#include "session/DriversIOEntryJson.h"

#include "core/JsonUtilities.h"
#include "core/ProductFolders.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <filesystem>

namespace DriversIO {

namespace {

constexpr int kSchemaFileSearch = 4;

// Stricter than asString, which would turn a number or a null into text: anything but a JSON text
// raises a logic error, and the text getters pass it on to their caller.
std::string TextOf(const ::Json::Value& value)
{
    if (!value.isString())
        ::Json::throwLogicError("a driver catalogue text member is not a JSON text");
    return value.asString();
}

// The member as an enumeration text: empty for null, numbers and flags as
// their text, nothing for arrays and objects.
std::optional<std::string> EnumerationText(const ::Json::Value& value)
{
    if (value.isNull())
        return std::string{};
    if (value.isArray() || value.isObject())
        return std::nullopt;
    return value.asString();
}

} // namespace

EntryJson::EntryJson(::Json::Value element, SchemaList schemas)
    : m_element(std::move(element)), m_schemas(std::move(schemas))
{
}

// Tries the schemas in list order, and the first that resolves the text wins. The result is empty
// for an array or object, without a schema list, or when no schema resolves the text.
std::optional<std::int32_t> EntryJson::EnumerationOf(const std::string& key, const ::Json::Value& value) const
{
    const auto text = EnumerationText(value);
    if (!text || !m_schemas)
        return std::nullopt;
    for (const auto& schema : *m_schemas) {
        // An exception is taken to mean that this schema has no answer, so the search goes on with
        // the next one.
        try {
            return Kve::Json::Enum(schema, key).value_of(*text);
        } catch (const std::exception&) {
        }
    }
    return std::nullopt;
}

std::int32_t EntryJson::Enumeration(const std::string& key, std::int32_t fallback) const
{
    // A missing key is looked up as null, hence as empty text, so the fallback applies only when
    // no schema resolves that either.
    return EnumerationOf(key, m_element.get(key, ::Json::Value())).value_or(fallback);
}

std::int32_t EntryJson::Integer(const std::string& key, std::int32_t fallback) const
{
    // The fallback stands in for a missing key only: a member that is null reads as 0, and a text
    // makes asInt throw.
    return m_element.isMember(key) ? m_element[key].asInt() : fallback;
}

bool EntryJson::Flag(const std::string& key, bool fallback) const
{
    // As with Integer, a member that is null does not get the fallback; it reads as false.
    return m_element.isMember(key) ? m_element[key].asBool() : fallback;
}

std::string EntryJson::Text(const std::string& key) const
{
    return m_element.isMember(key) ? TextOf(m_element[key]) : std::string{};
}

std::optional<std::string> EntryJson::OptText(const std::string& key) const
{
    if (!m_element.isMember(key))
        return std::nullopt;
    return TextOf(m_element[key]);
}

std::optional<std::int32_t> EntryJson::OptInt(const std::string& key) const
{
    if (!m_element.isMember(key))
        return std::nullopt;
    return m_element[key].asInt();
}

std::optional<double> EntryJson::OptReal(const std::string& key) const
{
    if (!m_element.isMember(key))
        return std::nullopt;
    return m_element[key].asDouble();
}

std::optional<std::int32_t> EntryJson::OptFlag(const std::string& key) const
{
    if (!m_element.isMember(key))
        return std::nullopt;
    // Returned as 1 or 0 inside the optional, so a stated false stays distinct from a missing key.
    return m_element[key].asBool() ? 1 : 0;
}

std::optional<std::int32_t> EntryJson::OptEnum(const std::string& key) const
{
    if (!m_element.isMember(key))
        return std::nullopt;
    // An empty result therefore has two causes: the key is missing, or its value is not resolved
    // by the schemas.
    return EnumerationOf(key, m_element[key]);
}

std::string EntryJson::GetCommandLine() const
{
    // Built on the first call and kept for later ones. Executable "A.exe" with arguments "-p" and
    // "2" gives "A.exe -p 2"; each argument is put after one space, without quotes.
    if (!m_commandLine) {
        std::string text = Text("executable");
        if (m_element.isMember("executable_arguments"))
            for (const auto& argument : m_element["executable_arguments"])
                text += " " + TextOf(argument);
        // Stored only once complete: if TextOf throws above, the cache stays empty and the next
        // call builds the text again.
        m_commandLine = text;
    }
    return *m_commandLine;
}

std::int32_t EntryJson::GetPossibleSlotValues(std::vector<std::string>& values, int maximumLength) const
{
    if (!m_element.isMember("possible_slot_values"))
        return 0;
    try {
        const auto& list = m_element["possible_slot_values"];
        // A single value in place of a list still counts as stated: the result is 1 and nothing is
        // appended.
        if (!list.isArray() && !list.isObject())
            return 1;
        for (const auto& value : list) {
            // Uses asString and not TextOf, so numbers are accepted as slot values. With
            // maximumLength 3, "COM12" is appended as "COM".
            std::string text = value.asString();
            if (maximumLength > 0 && text.size() > static_cast<std::size_t>(maximumLength))
                text.resize(maximumLength);
            values.push_back(text);
        }
        return 1;
    } catch (const std::exception&) {
        // Values appended before the exception stay in the caller's vector, so a result of 0 does
        // not mean that it is unchanged.
        return 0;
    }
}

std::int32_t EntryJson::GetTimeTagCapabilities() const
{
    // Each flag has its own bit, so the sum works as a combination: time of arrival with a
    // third-party time tag gives 1 + 4 = 5.
    return (Flag("time_of_arrival_supported", false) ? 1 : 0) +
           (Flag("time_from_message_supported", false) ? 2 : 0) +
           (Flag("third_party_timetag_supported", false) ? 4 : 0);
}

std::optional<std::vector<ChannelConfiguration>> EntryJson::GetChannelConfiguration() const
{
    if (!m_element.isMember("channel_configuration"))
        return std::nullopt;
    // All or nothing: an exception in one channel drops those already read, and the caller sees
    // the same result as for a missing member.
    try {
        std::vector<ChannelConfiguration> channels;
        for (const auto& c : m_element["channel_configuration"]) {
            ChannelConfiguration channel;
            if (c.isMember("orientation"))
                channel.orientation = EnumerationOf("orientation", c["orientation"]).value_or(0);
            // Read as a real number and cut toward zero, so 2.9 gives slot 2.
            if (c.isMember("slot_id"))
                channel.slotId = static_cast<std::int32_t>(std::trunc(c["slot_id"].asDouble()));
            // These fallbacks repeat the defaults of ChannelConfiguration and must be kept equal
            // to them. They replace missing members, not ones that are null.
            channel.beams = c.get("beams", 1).asInt();
            channel.frequency = c.get("frequency", 100).asInt();
            channel.horizontalBeamWidth = c.get("horizontal_beam_width", 1.0).asDouble();
            channel.verticalBeamWidth = c.get("vertical_beam_width", 40.0).asDouble();
            channel.verticalTiltAngle = c.get("vertical_tilt_angle", 10.0).asDouble();
            channels.push_back(channel);
        }
        return channels;
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

std::optional<std::set<std::int32_t>> EntryJson::GetSupportedDepthUnits() const
{
    if (!m_element.isMember("supported_depth_units"))
        return std::nullopt;
    std::set<std::int32_t> units;
    for (const auto& unit : m_element["supported_depth_units"]) {
        // Called for its check alone: a unit that is not a text throws, and with no catch here the
        // exception reaches the caller.
        TextOf(unit);
        // Units no schema resolves are left out and repeated ones merge, so the set can be smaller
        // than the list, or even empty.
        if (const auto value = EnumerationOf("supported_depth_units", unit))
            units.insert(*value);
    }
    return units;
}

std::int32_t EntryJson::GetWinsocketSwitch() const { return Enumeration("winsocket_switch", 0); }
std::int32_t EntryJson::GetRotationSequence() const { return Enumeration("rotation_sequence", 0); }
std::int32_t EntryJson::GetRollConvention() const { return Enumeration("roll_convention", 0); }
std::int32_t EntryJson::GetPitchConvention() const { return Enumeration("pitch_convention", 0); }
std::int32_t EntryJson::GetHeaveConvention() const { return Enumeration("heave_convention", 0); }
std::int32_t EntryJson::IsWaterColumnDataSupported() const { return Flag("water_column_data_supported", false) ? 1 : 0; }
std::int32_t EntryJson::IsSnippetDataSupported() const { return Flag("snippet_data_supported", false) ? 1 : 0; }
std::int32_t EntryJson::IsBeamAndTiltCmoEnabled() const { return Flag("beam_and_tilt_cmo_enabled", false) ? 1 : 0; }
// The member states the opposite of the question, so the answer is turned round; a missing member
// gives 1.
std::int32_t EntryJson::IsStabilizationOptionEnabled() const { return Flag("stabilization_option_disabled", false) ? 0 : 1; }
// Also turned round, but with a fallback of true: a missing member gives 0, so manual input is not
// disallowed.
std::int32_t EntryJson::IsManualSvpDisallowed() const { return Flag("allow_manual_svp", true) ? 0 : 1; }
// A driver that says nothing about a user interface is reported as having none.
std::int32_t EntryJson::HasNoUserInterface() const { return Flag("user_interface", false) ? 0 : 1; }
std::int32_t EntryJson::AreRawSamplesSupported() const { return Flag("raw_samples_supported", false) ? 1 : 0; }
std::int32_t EntryJson::IsQualityFlagAvailable() const { return Flag("quality_flag_available", false) ? 1 : 0; }
std::int32_t EntryJson::IsBrightnessFlagAvailable() const { return Flag("brightness_flag_available", false) ? 1 : 0; }
std::int32_t EntryJson::IsColinearityFlagAvailable() const { return Flag("colinearity_flag_available", false) ? 1 : 0; }
std::int32_t EntryJson::AreAdditionalSoundingsSupported() const { return Flag("additional_soundings_supported", false) ? 1 : 0; }
std::int32_t EntryJson::IsBeamMergingSupported() const { return Flag("beam_merging_supported", false) ? 1 : 0; }
std::int32_t EntryJson::GetHead() const { return Enumeration("head", 0); }
std::int32_t EntryJson::GetMaximumNumberOfBeams() const { return Integer("maximum_number_of_beams", 0); }
std::int32_t EntryJson::IsSoundVelocityCorrectionAllowed() const { return Flag("sound_velocity_correction_allowed", false) ? 1 : 0; }
std::int32_t EntryJson::GetNumberOfAvailablePorts() const { return Integer("number_of_available_ports", 0); }
std::int32_t EntryJson::GetSidescanType() const { return Enumeration("sidescan_type", 0); }
std::int32_t EntryJson::GetUsblType() const { return Enumeration("usbl_type", 0); }
std::int32_t EntryJson::IsWindowsClockSyncAllowed() const { return Flag("windows_clock_sync_allowed", false) ? 1 : 0; }
std::int32_t EntryJson::GetSearchGateMode() const { return Enumeration("search_gate_mode", 0); }
std::int32_t EntryJson::GetDeviceControl() const { return Enumeration("device_control", 0); }
std::int32_t EntryJson::ShowUdpLatencyInput() const { return Flag("show_udp_latency_input", false) ? 1 : 0; }
std::int32_t EntryJson::CanOutputData() const { return Flag("can_output_data", false) ? 1 : 0; }
std::int32_t EntryJson::SuppressInController() const { return Flag("suppress_in_controller", false) ? 1 : 0; }
// The fallback 3 lies outside the 0 to 2 that IsKnownDriverType accepts, so an unresolved type is
// not mistaken for a known one.
std::int32_t EntryJson::GetDriverType() const { return Enumeration("driver_type", 3); }
std::int32_t EntryJson::GetDeprecationStatus() const { return Enumeration("deprecation_status", 0); }
// The fallback -1 keeps a missing number apart from a stated 0.
std::int32_t EntryJson::GetNumberOfSlots() const { return Integer("number_of_slots", -1); }
// With the fallback -1, IsLaserScanner answers false, since the id lies outside its range.
std::int32_t EntryJson::GetId() const { return Integer("id", -1); }
std::string EntryJson::GetDescription() const { return Text("description"); }
std::string EntryJson::GetDriverSpecificSettings() const { return Text("driver_specific_settings"); }
std::string EntryJson::GetDriverSpecificPresets() const { return Text("driver_specific_presets"); }
std::optional<std::string> EntryJson::GetIpAddress() const { return OptText("ip_address"); }
std::optional<std::int32_t> EntryJson::GetPortNumber() const { return OptInt("port_number"); }
// Resolved through the schemas and not taken as a number: a member of 9600 is looked up as the
// text "9600", and the result is whatever value the schema gives it.
std::optional<std::int32_t> EntryJson::GetBaudRate() const { return OptEnum("baud_rate"); }
std::optional<double> EntryJson::GetMaximumUpdateRate() const { return OptReal("maximum_update_rate"); }
std::optional<std::string> EntryJson::GetEndpoint() const { return OptText("endpoint"); }
std::optional<std::int32_t> EntryJson::GetRequiredAddon() const { return OptInt("required_addon"); }
std::optional<std::int32_t> EntryJson::GetSdHeaveVariable() const { return OptInt("sd_heave_variable"); }
std::optional<std::int32_t> EntryJson::ShowDraftCorrectionUi() const { return OptFlag("show_draft_correction_ui"); }
std::optional<std::int32_t> EntryJson::GetHeaveCorrected() const { return OptEnum("heave_corrected"); }
// A flag, answered as 1 or 0, unlike GetHeaveCorrected above, whose number comes from the schemas.
std::optional<std::int32_t> EntryJson::GetSoundVelocityInData() const { return OptFlag("sound_velocity_in_data"); }
// The real-valued settings from here on are passed through without a range check; a stated 0 stays
// distinct from a missing one.
std::optional<double> EntryJson::GetSdRollOffset() const { return OptReal("sd_roll_offset"); }
std::optional<double> EntryJson::GetSdPitchOffset() const { return OptReal("sd_pitch_offset"); }
std::optional<double> EntryJson::GetSdHeadingOffset() const { return OptReal("sd_heading_offset"); }
std::optional<double> EntryJson::GetSdHeading() const { return OptReal("sd_heading"); }
std::optional<double> EntryJson::GetSdRollStabilisation() const { return OptReal("sd_roll_stabilisation"); }
std::optional<double> EntryJson::GetSdPitchStabilisation() const { return OptReal("sd_pitch_stabilisation"); }
std::optional<double> EntryJson::GetSdHeaveCompensation() const { return OptReal("sd_heave_compensation"); }
std::optional<double> EntryJson::GetSdHeaveOffset() const { return OptReal("sd_heave_offset"); }
std::optional<double> EntryJson::GetSdRollPitch() const { return OptReal("sd_roll_pitch"); }
std::optional<double> EntryJson::GetSdHeaveFixed() const { return OptReal("sd_heave_fixed"); }
std::optional<double> EntryJson::GetSdHorizontal() const { return OptReal("sd_horizontal"); }
std::optional<double> EntryJson::GetSdVertical() const { return OptReal("sd_vertical"); }
std::optional<double> EntryJson::GetSdAngle() const { return OptReal("sd_angle"); }
std::optional<double> EntryJson::GetSdRange() const { return OptReal("sd_range"); }

std::vector<std::unique_ptr<Entry>> FileReaderJSON::Read(const std::string& path)
{
    std::vector<std::unique_ptr<Entry>> entries;
    std::error_code ec;
    // The overload with an error code does not throw on file system errors, so a missing path
    // simply gives an empty list.
    if (!std::filesystem::is_regular_file(path, ec))
        return entries;
    std::string name = std::filesystem::path(path).filename().string();
    // Makes the name check ignore case, so "Drivers.IO.JSON" is accepted. The unsigned char
    // parameter matters because tolower is undefined for negative values other than EOF.
    std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return std::tolower(c); });
    if (name != "drivers.io.json")
        return entries;
    std::vector<std::string> schemaFiles;
    Kve::FindSearchFiles(kSchemaFileSearch, schemaFiles, true);
    // One list serves all entries through shared ownership and lives as long as the last of them.
    // Its order, taken from FindSearchFiles, decides which schema is asked first.
    auto schemas = std::make_shared<std::vector<::Json::Value>>();
    for (const auto& schemaFile : schemaFiles)
        schemas->push_back(Kve::Json::parse_file(schemaFile));
    const ::Json::Value root = Kve::Json::parse_file(path);
    // Without a "drivers" member this is null, the loop below does not run and the list stays
    // empty.
    const ::Json::Value drivers = root.get("drivers", ::Json::Value());
    for (const auto& element : drivers) {
        bool usable = true;
        try {
            // A missing do_not_use is null and reads as false. One that cannot be read as a flag,
            // such as a text, throws and leaves the driver usable.
            usable = !element.get("do_not_use", ::Json::Value()).asBool();
        } catch (const std::exception&) {
        }
        // The element is copied into the entry, so the entries do not depend on root or drivers,
        // which end with this function.
        if (usable)
            entries.push_back(std::make_unique<EntryJson>(element, schemas));
    }
    return entries;
}

} // namespace DriversIO
