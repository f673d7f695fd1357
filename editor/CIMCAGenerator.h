#pragma once
// Builds the driver layout that makes the online output driver send an
// IMCA S 006 telemetry sentence: a Generic message of chosen data types
// or an Anchor Spread message, with the "$" + talker + type prefix, comma
// delimiters and an NMEA checksum. The generator is itself the layout.

#include "layout/CRynex.h"

#include <cstdint>
#include <string>
#include <vector>

namespace Kve
{
class ISettingsProvider;
}

struct ImcaSettings
{
    std::int32_t sourceFlags = 0; ///< bit 0 heading, bit 1 attitude from a node result
    std::int32_t messageType = 0; ///< 0 Generic, 1 Anchor Spread
    std::vector<std::int32_t> dataTypes;
    std::string talker = "KV";
    std::int32_t line = 0;
    std::int32_t vessel = 0;
    std::int32_t positionNode = -1;
    std::int32_t positionComputation = -1;
    std::int32_t headingSensor = 0;
    std::int32_t headingNode = -1;
    std::int32_t headingComputation = -1;
    std::int32_t attitudeSensor = 0;
    std::int32_t attitudeNode = -1;
    std::int32_t attitudeComputation = -1;
    std::int32_t bathySensor = 0;
    std::int32_t depthObservation = 0;
    std::int32_t altitudeObservation = 0;
    std::int32_t anchor = 0;
};

class CIMCAGenerator : public CRynex
{
public:
    static constexpr std::int32_t FlagHeadingFromNode = 0x1;
    static constexpr std::int32_t FlagAttitudeFromNode = 0x2;

    CIMCAGenerator();

    void Reset();
    void CopySettings(const CIMCAGenerator& other);

    void SetDataType(std::int32_t code, bool on);
    bool HasDataType(std::int32_t code) const;
    bool AddDataType(std::int32_t code);

    /// "IMCA_Indices": the sixteen numbers in stored order.
    void ParseIndices(const std::string& text);
    std::string FormatIndices() const;
    void ParseDataTypes(const std::string& text);
    std::string FormatDataTypes() const;
    void LoadSettings(Kve::ISettingsProvider& store);
    void SaveSettings(Kve::ISettingsProvider& store) const;

    void Generate();
    void SetHeader();

    ImcaSettings settings;

private:
    CRynexItem& AddTop(std::unique_ptr<CRynexItem> item);
    void AddComment(const std::string& value);
    void AddNodeResult(std::int32_t node, std::int32_t computation, bool deskew);
    void AddGroup(std::int32_t code);
    void AddAnchorSpread();
};

/// The IMCA letter of a data-type code; '?' outside 0 to 9.
char GetImcaDataTypeLetter(std::int32_t code);
