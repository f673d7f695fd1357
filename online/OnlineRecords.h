#pragma once
// Settings records the driver hands to the output list for the evaluation.

#include <cstdint>

/// The fixing settings of the survey (mode, intervals, numbering).
struct sFixingSettings
{
    std::int32_t mode = 0;
    float preloadTime = 0.0f;
    float fixInterval = 0.0f;
    float triggerTimeout = 0.0f;
    std::int32_t firstFix = 0;
    std::int32_t fixIncrement = 0;
    std::uint8_t serialPort = 0;
};

#include "core/CKVETime.h"

#include <array>
#include <string>
#include <vector>

class CSurveyLine;
class IRynexDatum;
namespace Kve::Dredging
{
class CDredgingSetup;
}

/// The current fix of the driver. A fix counts only while its time is set.
struct sFixInfo
{
    CKVETime time;
    std::int32_t fixNumber = 0;
    double timeInterval = 0.0;
    double distanceInterval = 0.0;
    /// 1 normal, 2 no trigger, any other waiting.
    std::int32_t state = 0;
};

/// The survey's datum names and the chart datum and mean-water-level
/// models, as the driver's datum set-up gives them.
struct sOnlineDatumSettings
{
    /// One height model (chart datum or mean water level).
    struct Model
    {
        /// Negative: no datum; the names are then not shown.
        std::int32_t id = -1;
        std::string shortName;
        std::string longName;
        /// 0 and 1000: no height model.
        std::int32_t heightModelId = 0;
        std::string heightModelShortName;
        std::string heightModelLongName;
        std::string heightModelFile;
        double offset = 0.0;
    };
    std::string surveyDatumName;
    std::string projectionName;
    Model chartDatum;
    Model meanWaterLevel;
};

/// The sequence of the running line and the node that stands for node id -2.
struct sSequenceInfo
{
    std::int32_t sequenceNumber = 0;
    std::int32_t nodeId = 0;
};

/// The driver's data areas the output list reads while it evaluates. Each
/// pointer may be null (the items that need it then show no data); all
/// stay the driver's and must outlive the list or the next call.
struct sOnlineDataSources
{
    const sOnlineDatumSettings* DatumSettings = nullptr;
    /// The survey's datum transformation for positions and fixed nodes.
    const IRynexDatum* Datum = nullptr;
    const sFixInfo* FixInfo = nullptr;
    /// The node that stands for node id -1 (the steered node).
    const std::int32_t* NodeSettingsNodeId = nullptr;
    /// The computation of computation results that name none.
    const std::int32_t* DefaultComputation = nullptr;
    /// 0 stopped, 1 recording, 2 paused.
    const std::int32_t* RecordingState = nullptr;
    /// Template database, storage database, DTM file, (unused), next
    /// planned line, sounding grid.
    const std::vector<std::string>* PathList = nullptr;
    /// The 18 figures of the line statistics.
    const std::array<double, 18>* LineStatistics = nullptr;
    const Kve::Dredging::CDredgingSetup* DredgeSettings = nullptr;
    const sFixingSettings* FixingSettings = nullptr;
    const sSequenceInfo* SequenceInfo = nullptr;
    /// The survey line being run (the last fix number needs its length).
    const CSurveyLine* CurrentLine = nullptr;
    /// The line along which a tide strategy with a route measures its
    /// gauge distances.
    const CSurveyLine* RouteLine = nullptr;
    /// The controller's ten 464-byte line records (the current line first).
    const std::array<std::vector<std::uint8_t>, 10>* LineRecords = nullptr;
    /// The survey lines of those records, as the driver found them.
    const std::array<CSurveyLine, 10>* LineSlots = nullptr;
    /// The session's sequence records.
    const std::array<std::vector<std::uint8_t>, 3>* SequenceRecords = nullptr;
    /// The folder and job number of the project the program names its
    /// files after ("#P", "#J"): the project folder and job number items
    /// show the same project. Null: the layout's project settings.
    const std::string* ProjectFolder = nullptr;
    const std::string* JobNumber = nullptr;
};
