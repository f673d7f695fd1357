#pragma once
// Output settings of a layout: where and when its composed records are
// written (file name pattern and folder, prefix, delimiter, checksum,
// terminator, trigger and triggering systems, update rate, transfer of
// closed files, file header mode).

#include "core/CKVETime.h"

#include <cstdint>
#include <string>
#include <vector>

class CQOutput
{
public:
    // Output flags.
    static constexpr std::int32_t FlagEnabled = 0x001;
    static constexpr std::int32_t FlagActiveRecording = 0x002;
    static constexpr std::int32_t FlagOverwrite = 0x004;
    static constexpr std::int32_t FlagUtcFileTime = 0x008;
    static constexpr std::int32_t FlagActiveEventing = 0x010;
    static constexpr std::int32_t FlagStaticFileName = 0x020;
    static constexpr std::int32_t FlagUseCrsFile = 0x040;
    static constexpr std::int32_t FlagUseCommentsFile = 0x080;
    static constexpr std::int32_t FlagActiveMode4 = 0x100;

    CQOutput() = default;

    void Reset() { *this = CQOutput(); }
    void CopyFrom(const CQOutput& other) { *this = other; }

    /// The stored "Enabled" value: the activation mode 1 to 4, negated when
    /// the output is disabled.
    std::int32_t GetEnabledValue() const;
    void SetEnabledValue(std::int32_t value);
    bool IsEnabled() const { return (outputFlags & FlagEnabled) != 0; }

    void SetSystemId(int index, std::int32_t id);
    void SetSystemUpdate(int index, std::int32_t value);
    /// Drops ids of 0 or less and earlier duplicates (with their updates);
    /// a single element is kept as it is.
    void NormaliseSystems();
    std::string GetSystemIdsText() const;
    void SetSystemIdsFromText(const std::string& text);
    std::string GetUpdatesText() const;
    void SetUpdatesFromText(const std::string& text);

    /// The delimiter as decimal character codes ("44", "9 9").
    std::string GetDelimiterCodes() const;
    void SetDelimiterCodes(const std::string& text);
    /// The prefix with control characters shown as "\SOH", "\CR" ...
    std::string GetPrefixDisplayText() const;
    void SetPrefixFromDisplayText(const std::string& text);

    std::string GetChecksumText() const;
    void SetChecksumFromText(const std::string& text);
    std::string GetTriggerText() const;
    void SetTriggerFromText(const std::string& text);
    std::string GetTransferModeText() const;
    void SetTransferModeFromText(const std::string& text);
    std::string GetTypeText() const;
    void SetTypeFromText(const std::string& text);

    static std::string GetTriggerKindText(std::int32_t kind);
    /// The events of an event-based output ("[init] [fix] "...); empty for
    /// other trigger kinds.
    std::string GetEventTriggerText() const;
    static bool IsStandardUpdateRate(double seconds);

    /// The full path of the output file from the file name pattern: "%"
    /// codes take the time, "#" codes the names and counters given. Empty
    /// when the pattern cannot be expanded (the output path then stays).
    /// The names are UTF-8 texts and the path is the one on disk (UTF-8);
    /// the pattern and the folder are the layout's 8-bit texts.
    std::string BuildFileName(const CKVETime& time, const std::string& projectName,
                              const std::string& storageFile, const std::string& mainLine,
                              const std::string& layoutFile, const std::string& triggerSystem,
                              std::int32_t sequenceNumber, std::int32_t counter,
                              const std::string& jobNumber);

    std::string outputPath;
    CKVETime staticFileTime;
    std::int32_t headerPending = 0;
    std::int32_t outputFlags = FlagUtcFileTime;
    std::int32_t triggerKind = 0;
    std::int32_t event = 0;
    std::int32_t adjustmentId = 0;
    std::int32_t nodeId = 0;
    std::vector<std::int32_t> systemIds{0};
    std::int32_t standardUpdateRate = 1;
    std::vector<std::int32_t> systemUpdates{1};
    double updateRate = 1.0;
    std::int32_t headerMode = 0;
    std::int32_t reserved = 0; ///< held and copied, not stored
    std::string prefix;
    std::string delimiter;
    std::int32_t terminator = 1;
    std::int32_t checksumKind = 0;
    std::string folder;
    std::string fileNamePattern = "#S.txt";
    std::int32_t transferMode = 0;
    std::string transferFolder;
    std::int32_t outputType = 0;
    std::string crsFileName;
    std::string commentsFileName;
};
