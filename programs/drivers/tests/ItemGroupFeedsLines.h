#pragma once
// The survey line and the line statistics of the item-group table: the
// session's current line, the line-offset records that announce it and
// name it, the towed node whose computed position the line offsets
// measure, and the statistics of the session history.
#include "core/CKVETime.h"
#include "core/TimeRecord.h"
#include "layout/ControllerNodeResult.h"
#include "programs/drivers/tests/DriverScenario.h"
#include "programs/drivers/tests/RecordBytes.h"
#include "surveydb/DefinitionRecords.h"

#include <array>
#include <cstdint>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

namespace DriverTest
{

/// A line of the controller's session, a straight section between
/// consecutive points.
struct SessionLine
{
    std::string file, name;
    std::int32_t number;
    std::vector<std::pair<double, double>> points;
};

/// The current line "Line A", record 1 of "survey.lin": 500 m north from
/// 1000/2000.
inline SessionLine CurrentSurveyLine() { return {"survey.lin", "Line A", 1, {{1000.0, 2000.0}, {1000.0, 2500.0}}}; }

/// The scenario's session: the current line alone.
inline std::string SessionJson()
{
    const SessionLine line = CurrentSurveyLine();
    std::string json = "\"session\": [{\"file\": \"" + line.file + "\", \"name\": \"" + line.name +
                       "\", \"number\": " + std::to_string(line.number) + ", \"points\": [";
    for (std::size_t p = 0; p < line.points.size(); ++p)
        json += (p ? ", [" : "[") + std::to_string(line.points[p].first) + ", " +
                std::to_string(line.points[p].second) + "]";
    return json + "]}]";
}

/// The history's statistics: 12 lines (5 done, 7 to go), 6400 m (2500 done,
/// 3900 to go), 7200 s (3000 done, 4200 to go), each with its percentages;
/// the speeds 2.5 and 3 m/s, the measured one chosen.
inline std::array<double, 18> LineStatisticsFigures()
{
    return {12, 5, 7, 41.7, 58.3, 6400, 2500, 3900, 39.0, 61.0, 7200, 3000, 4200, 41.5, 58.5, 2.5, 3.0, 0};
}

inline std::string HistoryStatisticsJson()
{
    std::string json = "\"history_statistics\": [";
    const std::array<double, 18> figures = LineStatisticsFigures();
    for (std::size_t f = 0; f < figures.size(); ++f) json += (f ? ", " : "") + std::to_string(figures[f]);
    return json + "]";
}

/// The line-offset buffer's blocks: the line-offset record (one line of
/// kind 0, so the drivers follow the session) and the current line's
/// record (its name at 0, its record number at 456).
inline std::string SurveyLineOffsetBlocks()
{
    std::vector<std::uint8_t> offsets(64, 0), line(464, 0);
    const std::int32_t count = 1;
    std::memcpy(offsets.data() + 32, &count, 4);
    const SessionLine current = CurrentSurveyLine();
    std::memcpy(line.data(), current.name.data(), current.name.size());
    std::memcpy(line.data() + 456, &current.number, 4);
    auto block = [](int id, const std::vector<std::uint8_t>& record) {
        return "{\"id\": " + std::to_string(id) + ", \"record_size\": " + std::to_string(record.size()) +
               ", \"records\": [\"" + Hex(record) + "\"]}";
    };
    return block(1, offsets) + ", " + block(2, line);
}

/// The towed node 41, "Fish", computed by the computation 7.
inline std::vector<std::uint8_t> TowedNode()
{
    sNodeDef node{};
    node.nNodeId = 41;
    node.nNodeType = 3;
    std::strcpy(node.szName, "Fish");
    return BytesOf(node);
}

/// The towed node's computed position: 1010/2100, 10 m right of the line
/// and 100 m along it.
inline std::vector<std::uint8_t> TowedNodeResult()
{
    ControllerNodeResult result;
    result.position.nodeId = 41;
    result.position.qualityState = 0;
    result.position.easting = 1010.0;
    result.position.northing = 2100.0;
    return NodeResultBytes(result);
}

/// The line feeds into a scenario: the session, the history's statistics
/// and the line-offset records (the towed node and its result go with the
/// table's other nodes).
inline void AddSurveyLineFeeds(ScenarioExtras& extras)
{
    extras.lineOffsetBlocks = SurveyLineOffsetBlocks();
    extras.topLevel += (extras.topLevel.empty() ? "" : ",\n  ") + SessionJson() + ",\n  " + HistoryStatisticsJson();
}

} // namespace DriverTest
