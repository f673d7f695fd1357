#pragma once
// One item of each item group the controller feeds, with the controller
// record behind it and the text it must show: the live programs' run tests
// put every row into one layout, run it under the test controller and
// compare the fields one by one.
#include "core/CKVETime.h"
#include "core/TimeRecord.h"
#include "dredging/CDredgingSetup.h"
#include "geodesy/legacy_datum/DatumTrafoSetup.h"
#include "layout/CRynexItem.h"
#include "layout/CRynexXml.h"
#include "programs/drivers/tests/DriverScenario.h"
#include "programs/drivers/tests/ItemGroupFeedsResults.h"
#include "programs/drivers/tests/ItemGroupFeedsEchosounder.h"
#include "programs/drivers/tests/ItemGroupFeedsLines.h"
#include "programs/drivers/tests/ItemGroupFeedsTide.h"
#include "programs/drivers/tests/ItemGroupFeedsNodes.h"
#include "programs/drivers/tests/RecordBytes.h"
#include "surveydb/AdjustmentRecords.h"
#include "surveydb/DefinitionRecords.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace DriverTest
{

struct ItemGroupRow
{
    /// The group: a group item, or the first id of a category of plain items.
    int group;
    /// The item shown: a sub-item of the group, or the plain item itself.
    int item;
    /// What the controller's record makes it show.
    std::string expected;
    /// Which record feeds it, for the failure message.
    std::string source;
    /// Whether the display takes it from the same record: its datum comes
    /// from the header list's records instead of the drivers' datum set-up.
    bool display = true;
    /// The system, observation and node the group item names, where the
    /// group has no fixed source of its own.
    std::int32_t system = 0, observation = 0, node = 0;
    /// The computation whose result of the node the group takes, and the
    /// sub-item's property flags.
    std::int32_t computation = 0, flags = 0;
    /// The line index of a survey-line group: 0 the current line, 1 to 9
    /// the further main lines.
    std::int32_t line = 0;
    /// The tide strategy a Tide Result names (-1: the one the vessel runs),
    /// or the tide source a Tide Source names.
    std::int32_t tide = 0;
    /// The vessel a Tide Result names (0: the first).
    std::int32_t vessel = 0;
    /// The second node of a node result group, with the same computation.
    std::int32_t compareNode = 0;
    /// The sub-item's parameter number.
    std::int32_t parameter = 0;
    /// The selection of a beam or cell group ("ALL", a list), where it is
    /// not the second one.
    const char* selection = "";
    /// The row stands for a further copy of the previous row's sub-item,
    /// which the group's selection makes: it adds no sub-item of its own.
    bool copy = false;
};

/// What the rows of a group without data show: their items' NoData text.
inline const char* const kNoDataText = "no data";

/// Group items carry their sub-item; the others stand alone.
inline const std::vector<ItemGroupRow>& ItemGroupRows()
{
    static const std::vector<ItemGroupRow> rows = {
        {103, 105, "1042", "fix record, FIXGEN block 1"},
        {103, 107, "Normal", "fix record, FIXGEN block 1"},
        {103, 108, "12.50", "fix record, FIXGEN block 1"},
        {103, 109, "25.00", "fix record, FIXGEN block 1"},
        {34, 37, "ETRS89", "datum set-up, settings block 9", false},
        {34, 38, "UTM 32N", "datum set-up, settings block 9", false},
        {34, 44, "1.25", "datum set-up, settings block 9", false},
        {297, 302, "123.25", "range value record of the layback system's observation"},
        {297, 303, "45.50", "bearing value record of the layback system's observation"},
        {441, 444, "Survey Boat", "object definition, settings block 20"},
        {441, 445, "10.00", "height record, HEIGHTAIDING block 95"},
        {441, 448, "0.35", "height record, HEIGHTAIDING block 95"},
        {49, 51, "Survey Boat", "object definition, settings block 20"},
        {49, 52, "1", "object definition, settings block 20"},
        {683, 684, "2", "object definitions, settings block 20"},
        {166, 168, "Gyro", "system definition of the observation, settings block 19"},
        {166, 173, "87.50", "value record of observation 60, GYRAW block 11"},
        {139, 142, "25.00", "fixing settings, settings block 32"},
        {139, 143, "2", "fixing settings, settings block 32"},
        {139, 144, "1000", "fixing settings, settings block 32"},
        {67, 73, "Wait for pulses", "PPS record, GPSTIME block 1"},
        {126, 135, "00:01:40", "PPS record, GPSTIME block 1"},
        {689, 696, "10000000", "PPS record, GPSTIME block 1"},
        {689, 698, "1000000000", "PPS record, GPSTIME block 1"},
        {332, 334, "Main Computation", "computation set-up, first computation block of the settings"},
        {332, 338, "0.75", "computation result, ADJUSTMENT block 1"},
        {522, 523, "Dredging", "dredge result, MULTIBEAMER block 93"},
        {23, 26, "P-61", "project record of the header list"},
        {23, 27, "North Sea Survey", "project record of the header list"},
        {166, 173, "87.50", "value record of range observation 61 in metres, RGRAW block 11", true, 7, 61},
        {266, 268, "Motion", "system definition, settings block 19", true, 8},
        {266, 271, "1.50", "attitude record, MRURAW block 40, first slot", true, 8},
        {266, 272, "-2.25", "attitude record, MRURAW block 40, second slot", true, 8},
        {266, 273, "0.40", "attitude record, MRURAW block 40, third slot", true, 8},
        {282, 288, "3", "observation definition of the transponder's slot, settings block 13", true, 9, 0, 3},
        {282, 290, "12.50", "acoustic record, USBLRAW block 69", true, 9, 0, 3},
        {282, 291, "-30.00", "acoustic record, USBLRAW block 69", true, 9, 0, 3},
        {282, 292, "55.25", "acoustic record, USBLRAW block 69", true, 9, 0, 3},
        {282, 293, "32.50", "acoustic record, USBLRAW block 69", true, 9, 0, 3},
        {241, 243, "GNSS", "system definition, settings block 19", true, 10},
        {241, 250, "42.50", "position record, GNSSRAW block 35", true, 10},
        {241, 259, "4", "position record, GNSSRAW block 35", true, 10},
        {241, 263, "12", "position record, GNSSRAW block 35", true, 10},
        {307, 309, "ADCP", "system definition, settings block 19", true, 11},
        {307, 313, "77", "ADCP ping header, ADCPRAW block 123", true, 11},
        {307, 315, "2", "ADCP ping header, ADCPRAW block 123", true, 11},
        {307, 316, "0.50", "ADCP ping header, ADCPRAW block 123", true, 11},
        {307, 328, "2", "second cell of the ADCP ping, ADCPRAW block 123", true, 11},
        {307, 329, "6.50", "second cell of the ADCP ping, ADCPRAW block 123", true, 11},
        {179, 181, "Sounder", "system definition, settings block 19", true, 12},
        {179, 190, "15", "echosounder record, SBERAW block 48", true, 12},
        {179, 191, "4321", "echosounder record, SBERAW block 48", true, 12},
        {179, 193, "0.25", "echosounder record, SBERAW block 48", true, 12},
        {203, 205, "Multibeam", "system definition, settings block 19", true, 13},
        {203, 211, "9876", "multibeam ping header, MBERAW block 55", true, 13},
        {203, 212, "2", "multibeam ping header, MBERAW block 55", true, 13},
        {203, 214, "2.50", "multibeam ping header, MBERAW block 55", true, 13},
        {203, 227, "2", "second beam of the multibeam ping, MBERAW block 55", true, 13},
        {203, 237, "40.00", "second beam of the multibeam ping, MBERAW block 55", true, 13},
        {154, 155, "4711", "velocity profile record, settings block 35"},
        {154, 159, "2", "velocity profile points, settings block 36"},
        {149, 150, "channel.grd", "dredging set-up, settings block 27"},
        {149, 151, "Layer 2", "dredging set-up, settings block 27"},
        {149, 152, "Sand", "dredging set-up, settings block 27"},
        {557, 558, "3", "anchor definition, settings block 22"},
        {557, 559, "Bow Anchor", "anchor definition, settings block 22"},
        {639, 643, "8", "event record of the eventing system's observation, EVTRAW block 87", true, 15},
        {639, 649, "41", "event record of the eventing system's observation, EVTRAW block 87", true, 15},
        {639, 656, "Pipe crossing", "property 'd' of the event record, EVTRAW block 87", true, 15},
        {639, 652, "1012.25", "last fired event, QEvt_Fired_Events", true, 15},
        {639, 653, "2150.00", "last fired event, QEvt_Fired_Events", true, 15},
        {639, 650, "0.150", "last fired event on the session's current line: 150 m along it", true, 15},
        {639, 651, "12.25", "last fired event on the session's current line: right of it", true, 15},
        {639, 654, "0542000.000N", "last fired event's WGS 84 position, QEvt_Fired_Events, to ETRS89", true, 15},
        {639, 655, "0081500.000E", "last fired event's WGS 84 position, QEvt_Fired_Events, to ETRS89", true, 15},
        {.group = 639, .item = 654, .expected = "0542000.000N", .source = "last fired event's WGS 84 position, as fired", .system = 15, .flags = 0x2},
        {.group = 639, .item = 655, .expected = "0081500.000E", .source = "last fired event's WGS 84 position, as fired", .system = 15, .flags = 0x2},
        {639, 642, "survey.evt", "event-settings header, QEvtSettings block 1", true, 15},
        {639, 644, "PX", "event template of the event's id, QEvtSettings block 5", true, 15},
        {639, 645, "PXG", "event template of the event's id, QEvtSettings block 5", true, 15},
        {639, 646, "Pipe crossing event", "event template of the event's id, QEvtSettings block 5", true, 15},
        {663, 666, "Seabed watch", "monitoring settings, MONITOR_SETTINGS_BUFFER block 127"},
        {663, 669, "Seabed Collision Avoidance", "monitoring settings, MONITOR_SETTINGS_BUFFER block 127"},
        {663, 672, "Warning", "monitoring results, MONITOR_RESULTS_BUFFER block 126"},
        {663, 678, "12.50", "monitoring results, MONITOR_RESULTS_BUFFER block 126"},
        {663, 667, "18:01:30", "monitoring results, MONITOR_RESULTS_BUFFER block 126"},
        // The fix (the reference time) is of 18 Dec 2026 01:30:00: 12 d
        // 7 h 28 min 30 s after the results.
        {663, 668, "1063710.00", "monitoring results, MONITOR_RESULTS_BUFFER block 126, and the fix record"},
        {.group = 663, .item = 674, .expected = "Warning: Close ", .source = "monitoring results' warning, MONITOR_RESULTS_BUFFER block 126, on one line", .parameter = 9},
        {611, 612, "0", "no bargetrack record in the live programs: status 0"},
        {611, 613, "", "no bargetrack record in the live programs: no data"},
        {611, 624, "[None]", "no pipe results published in PIPE_RES_BUFFER: method 0"},
        {708, 711, "channel.grd", "dredging set-up, settings block 27"},
        {708, 712, "Layer 2", "dredging set-up, settings block 27"},
        {708, 710, "SELECTED SOURCE FILE NOT FOUND", "dredging set-up, settings block 27, and the cutter's node result: status 3"},
        {708, 714, "Cutter", "node definition, settings block 5"},
        {708, 715, "-5.50", "node result of the cutter, POSFILTER block 2"},
        {179, 184, "12.50", "echosounder record, SBERAW block 48", true, 12, 0, 0, 7},
        {179, 184, "12.42", "echosounder record corrected by the profile's velocity", true, 12, 0, 0, 7,
         0x8},
        {179, 185, "1500.00", "echosounder record, SBERAW block 48", true, 12, 0, 0, 7},
        {179, 185, "1490.00", "velocity profile points, settings block 36", true, 12, 0, 0, 7, 0x8},
        {179, 186, "PROFILE", "echosounder definition, settings block 25", true, 12, 0, 0, 7},
        {179, 187, "0.60", "echosounder record, SBERAW block 48", true, 12, 0, 0, 7},
        {179, 188, "0.15", "echosounder record, SBERAW block 48", true, 12, 0, 0, 7},
        {179, 189, "2.00", "echosounder record, SBERAW block 48", true, 12, 0, 0, 7},
        {179, 194, "Transducer", "node definition, settings block 5", true, 12, 0, 0, 7},
        {179, 195, "500123.50", "transducer's node result, POSFILTER", true, 12, 0, 0, 7},
        {179, 196, "6001234.25", "transducer's node result, POSFILTER", true, 12, 0, 0, 7},
        {179, 197, "0540933.109N", "transducer's node result, POSFILTER", true, 12, 0, 0, 7},
        {179, 198, "0090006.808E", "transducer's node result, POSFILTER", true, 12, 0, 0, 7},
        {179, 199, "-2.50", "transducer's node result below chart datum, the sub-item's reference", true, 12, 0, 0,
         7},
        {179, 200, "14.27", "corrected depth below the surface less the transducer's height", true, 12, 0, 0, 7},
        {179, 201, "-0.80", "node definition, settings block 5", true, 12, 0, 0, 7},
        {203, 218, "Transducer", "node definition, settings block 5", true, 13, 0, 0, 7},
        {203, 219, "500123.50", "transducer's node result, POSFILTER", true, 13, 0, 0, 7},
        {203, 220, "6001234.25", "transducer's node result, POSFILTER", true, 13, 0, 0, 7},
        {203, 221, "0540933.109N", "transducer's node result, POSFILTER", true, 13, 0, 0, 7},
        {203, 222, "0090006.808E", "transducer's node result, POSFILTER", true, 13, 0, 0, 7},
        {203, 225, "1490.00", "velocity profile of settings blocks 35 and 36 at the transducer's depth", true, 13, 0, 0, 7},
        {203, 223, "-2.50", "transducer's node result below chart datum, the sub-item's reference", true, 13, 0, 0,
         7},
        {203, 224, "16.25", "second beam's range at its angle less the transducer's height", true, 13, 0, 0, 7},
        {203, 228, "0.02", "second beam of the multibeam ping, MBERAW block 55", true, 13, 0, 0, 7},
        {203, 229, "30.00", "second beam's travel time at the ping's sound velocity", true, 13, 0, 0, 7},
        {203, 234, "60.00", "second beam of the multibeam ping, MBERAW block 55", true, 13, 0, 0, 7},
        // Without a computation the transducer has no result: no data.
        {179, 195, "", "no computation of the transducer's node chosen", true, 12},
        {203, 224, "", "no computation of the transducer's node chosen", true, 13},
        {83, 84, "Line A", "current line of the session"},
        {83, 85, "Single Line", "current line of the session"},
        {83, 87, "1", "current line of the session"},
        {83, 88, "1000.00", "current line of the session"},
        {83, 91, "2500.00", "current line of the session"},
        {83, 96, "500.00", "current line of the session"},
        {.group = 83, .item = 84, .expected = "", .source = "no line in the session for the second main line", .line = 1},
        {406, 408, "Line A", "current line of the session"},
        {406, 409, "1", "current line of the session"},
        {406, 412, "1", "current line of the session"},
        {406, 431, "1", "current line of the session"},
        {406, 414, "Fish", "node definition, settings block 5", true, 0, 0, 41},
        {406, 415, "1010.00", "node result of computation 7, POSFILTER", true, 0, 0, 41},
        {406, 418, "10.00", "node result of computation 7 and the session's current line", true, 0, 0, 41},
        {406, 419, "100.00", "node result of computation 7 and the session's current line", true, 0, 0, 41},
        {406, 420, "400.00", "node result of computation 7 and the session's current line", true, 0, 0, 41},
        {406, 421, "0.100", "node result of computation 7 and the session's current line", true, 0, 0, 41},
        {406, 436, "01:30:00", "output's reference time (the fix); the fixed node stands, no time to go", true, 0, 0, kReferenceNode},
        {114, 115, "12", "statistics of the session history"},
        {114, 116, "5", "statistics of the session history"},
        {114, 117, "7", "statistics of the session history"},
        {114, 118, "6400.00", "statistics of the session history"},
        {114, 119, "2500.00", "statistics of the session history"},
        {114, 121, "02:00:00", "statistics of the session history"},
        {114, 123, "01:10:00", "statistics of the session history"},
        // The alternative figures: the completed and remaining shares.
        {.group = 114, .item = 116, .expected = "42", .source = "statistics of the session history, their fourth figure (41.7 %)", .flags = 0x4},
        {.group = 114, .item = 117, .expected = "58", .source = "statistics of the session history, their fifth figure (58.3 %)", .flags = 0x4},
        {.group = 114, .item = 119, .expected = "39.00", .source = "statistics of the session history, their ninth figure", .flags = 0x4},
        {.group = 114, .item = 120, .expected = "61.00", .source = "statistics of the session history, their tenth figure", .flags = 0x4},
        {.group = 467, .item = 471, .expected = "Survey Boat", .source = "object definition, settings block 20", .tide = -1},
        {.group = 467, .item = 472, .expected = "Offshore", .source = "strategy the height record names, TIDE_SETTINGS_BUFFER", .tide = -1},
        {.group = 467, .item = 473, .expected = "Closest Gauge", .source = "kind of that strategy, TIDE_SETTINGS_BUFFER", .tide = -1},
        {.group = 467, .item = 474, .expected = "1.40", .source = "result of that strategy, not the first result, TIDE_STRATEGY_RESULTS_BUFFER", .tide = -1},
        {.group = 467, .item = 475, .expected = "Disabled", .source = "status 1 of that strategy's result through the item's value table, TIDE_STRATEGY_RESULTS_BUFFER", .tide = -1},
        {.group = 467, .item = 476, .expected = "2", .source = "place of that strategy in the vessel's priorities, settings block 20", .tide = -1},
        {.group = 467, .item = 477, .expected = "pier.tid", .source = "file source of that strategy at the gauge's node, TIDE_SETTINGS_BUFFER", .tide = -1},
        {.group = 467, .item = 480, .expected = "Pier Gauge", .source = "closest gauge's observation definition, settings block 13", .tide = -1},
        {.group = 467, .item = 481, .expected = "1.10", .source = "closest gauge's source result, TIDE_SOURCE_RESULTS_BUFFER", .tide = -1},
        {.group = 467, .item = 482, .expected = "0.90", .source = "closest gauge's source result, TIDE_SOURCE_RESULTS_BUFFER", .tide = -1},
        {.group = 467, .item = 485, .expected = "Jetty Gauge", .source = "second gauge's observation definition, settings block 13", .tide = -1},
        {.group = 467, .item = 486, .expected = "1.30", .source = "second gauge's own source result, TIDE_SOURCE_RESULTS_BUFFER", .tide = -1},
        {.group = 467, .item = 472, .expected = "Predicted", .source = "strategy 7 before its first result, TIDE_SETTINGS_BUFFER", .tide = 7},
        {.group = 467, .item = 473, .expected = "Tide File", .source = "kind of strategy 7, TIDE_SETTINGS_BUFFER", .tide = 7},
        {.group = 467, .item = 476, .expected = "3", .source = "place of strategy 7 in the vessel's priorities, settings block 20", .tide = 7},
        {.group = 467, .item = 474, .expected = "", .source = "strategy results, none yet of strategy 7: no data", .tide = 7},
        {.group = 467, .item = 471, .expected = "Guard Boat", .source = "object definition of vessel 2, settings block 20", .tide = -1, .vessel = 2},
        {.group = 467, .item = 472, .expected = "Predicted", .source = "strategy 7 vessel 2's height record names, before its first result", .tide = -1, .vessel = 2},
        {.group = 467, .item = 473, .expected = "Tide File", .source = "kind of strategy 7, TIDE_SETTINGS_BUFFER", .tide = -1, .vessel = 2},
        {.group = 467, .item = 476, .expected = "3", .source = "place of strategy 7 in vessel 2's priorities, settings block 20", .tide = -1, .vessel = 2},
        {.group = 467, .item = 474, .expected = "", .source = "strategy results, none of vessel 2: no data", .tide = -1, .vessel = 2},
        // From the vessel node's result straight to the gauge at the
        // reference station: hypot(467422.0488 - 441573.1918,
        // 6011452.7286 - 6028400.4733) (cs2cs for the station, numpy).
        {.group = 467, .item = 483, .expected = "30909.37", .source = "closest gauge's node and the group's node result, straight", .node = kVesselNode, .tide = -1},
        {.group = 467, .item = 478, .expected = "Line A", .source = "line being run, the route of strategy 8, TIDE_SETTINGS_BUFFER", .tide = 8},
        // From the towed node (1010/2100, 100 m along "Line A") to the jetty
        // (980.00/2420.00 by PROJ from its geocentric definition, 420 m
        // along): straight to the second gauge of strategy 5, hypot(-30,
        // 320); along the route to the closest gauge of strategy 8, 420 -
        // 100 (numpy over the line's vertices).
        {.group = 467, .item = 488, .expected = "321.40", .source = "second gauge's node and the group's node result, straight", .node = 41, .tide = -1},
        {.group = 467, .item = 483, .expected = "320.00", .source = "closest gauge's node and the group's node result along the route of strategy 8", .node = 41, .tide = 8},
        {.group = 490, .item = 491, .expected = "Tide Gauges - Pier Gauge", .source = "observation source's observation and system definitions", .tide = 12},
        {.group = 490, .item = 494, .expected = "1.15", .source = "source result, TIDE_SOURCE_RESULTS_BUFFER", .tide = 12},
        {.group = 490, .item = 495, .expected = "0.05", .source = "source result, TIDE_SOURCE_RESULTS_BUFFER", .tide = 12},
        {.group = 490, .item = 496, .expected = "0.90", .source = "source result, TIDE_SOURCE_RESULTS_BUFFER", .tide = 12},
        {.group = 490, .item = 497, .expected = "3", .source = "source result, TIDE_SOURCE_RESULTS_BUFFER", .tide = 12},
        {.group = 490, .item = 498, .expected = "", .source = "source settings, no file for an observation source: no data", .tide = 12},
        {500, 502, "ADCP", "system definition, settings block 19", true, 11},
        {500, 505, "88", "ADCP result record, ADCP_RESULTS_BUFFER", true, 11},
        {500, 506, "3", "ADCP result record, ADCP_RESULTS_BUFFER", true, 11},
        {500, 507, "0.50", "ADCP result record, ADCP_RESULTS_BUFFER", true, 11},
        {500, 512, "0.75", "ADCP result record, ADCP_RESULTS_BUFFER", true, 11},
        {500, 513, "12", "ADCP result record, ADCP_RESULTS_BUFFER", true, 11},
        {500, 514, "2", "cell selection of the item", true, 11},
        {500, 515, "4.00", "second cell record, ADCP_RESULTS_BUFFER", true, 11},
        {500, 518, "0.60", "second cell record, ADCP_RESULTS_BUFFER", true, 11},
        {500, 520, "2", "second cell record, ADCP_RESULTS_BUFFER", true, 11},
        // "ALL": one copy of the group per cell of the result, in order.
        {.group = 500, .item = 515, .expected = "2.00", .source = "first cell record of the \"ALL\" selection, ADCP_RESULTS_BUFFER", .system = 11, .selection = "ALL"},
        {.group = 500, .item = 515, .expected = "4.00", .source = "second cell record of the \"ALL\" selection, ADCP_RESULTS_BUFFER", .system = 11, .selection = "ALL", .copy = true},
        {.group = 500, .item = 515, .expected = "6.00", .source = "third cell record of the \"ALL\" selection, ADCP_RESULTS_BUFFER", .system = 11, .selection = "ALL", .copy = true},
        {583, 584, "KVE Default - Demo usage only", "anchor result of the anchor, ANCHOR_RES_BUFFER"},
        {583, 585, "3", "anchor result of the anchor, ANCHOR_RES_BUFFER"},
        {583, 586, "Bow Anchor (Line 1)", "anchor definition and its anchor result, ANCHOR_RES_BUFFER"},
        {583, 593, "500100.25", "anchor result of the anchor, ANCHOR_RES_BUFFER"},
        {583, 594, "6000200.75", "anchor result of the anchor, ANCHOR_RES_BUFFER"},
        {583, 598, "350.00", "anchor result of the anchor, ANCHOR_RES_BUFFER"},
        {583, 600, "", "anchor result not in work-wire mode: no data"},
        {57, 59, "Reference Station", "node definition, settings block 5"},
        {57, 60, "467422.05", "geocentric node definition through the header list's datum and projection"},
        {57, 61, "6011452.73", "geocentric node definition through the header list's datum and projection"},
        {57, 62, "0541500.000N", "geocentric node definition through the header list's datum"},
        {57, 63, "0083000.000E", "geocentric node definition through the header list's datum"},
        {57, 64, "10.00", "geocentric node definition through the header list's datum"},
        {343, 345, "Vessel CoG", "node definition, settings block 5"},
        {343, 352, "Main Computation", "result header of computation 7, POSFILTER block 1"},
        {343, 355, "441573.19", "vessel node result, POSFILTER block 2"},
        {343, 356, "6028400.47", "vessel node result, POSFILTER block 2"},
        {343, 357, "0542400.000N", "vessel node result, POSFILTER block 2"},
        {343, 358, "0080600.000E", "vessel node result, POSFILTER block 2"},
        {343, 359, "2.75", "chart datum height of the vessel node result, POSFILTER block 2"},
        {343, 364, "4", "vessel node result, POSFILTER block 2"},
        {241, 246, "386673.05", "position record through the receiver's datum record and the header list's projection", true, 10},
        {241, 247, "6040563.39", "position record through the receiver's datum record and the header list's projection", true, 10},
        {241, 248, "0543000.000N", "position record through the receiver's datum record and the header list's datum", true, 10},
        {241, 249, "0071500.000E", "position record through the receiver's datum record and the header list's datum", true, 10},
        {241, 243, "GNSS 2", "system definition, settings block 19", true, kSecondReceiver},
        {241, 246, kNoDataText, "no position system record of the receiver in the header list", true, kSecondReceiver},
        {241, 248, kNoDataText, "no position system record of the receiver in the header list", true, kSecondReceiver},
        {241, 250, "42.50", "position record, GNSSRAW block 35", true, kSecondReceiver},
        {57, 65, "-0.41", "grid convergence at the fixed node (PROJ: -0.40579)"},
        {343, 351, "0.60", "the vessel's draft observation, DRRAW block 11"},
        {343, 346, "1.50", "node definition offsets, settings block 5"},
        {343, 347, "-2.00", "node definition offsets, settings block 5"},
        {343, 348, "3.25", "node definition offsets, settings block 5"},
        {343, 354, "18:01:30", "result header of computation 7, POSFILTER block 1"},
        {343, 349, "Survey Boat", "the node's object, settings block 20"},
        {343, 350, "1", "the node's object, settings block 20"},
        {343, 353, "7", "result header of computation 7, POSFILTER block 1"},
        {343, 360, "Survey Boat", "height priority 1 (the node's object) of the vessel node result"},
        {343, 370, "Computed", "heading priority -2 of the vessel node result"},
        {343, 372, "Disabled", "roll priority -1 of the vessel node result"},
        {343, 374, "Combined", "pitch priority -3 of the vessel node result"},
        {343, 365, "4.50", "vessel node result, POSFILTER block 2"},
        {343, 366, "90.00", "vessel node result, POSFILTER block 2"},
        // The heading is true; the row's grid heading takes the convergence
        // (-0.7318, below) off: 45.25 + 0.7318.
        {343, 368, "45.98", "vessel node result, POSFILTER block 2, less its convergence"},
        {343, 371, "1.50", "vessel node result, POSFILTER block 2"},
        {343, 373, "-0.75", "vessel node result, POSFILTER block 2"},
        {343, 375, "0.20", "vessel node result, POSFILTER block 2"},
        {343, 376, "1.25", "vessel node result, POSFILTER block 2"},
        {343, 377, "0.75", "vessel node result, POSFILTER block 2"},
        {343, 378, "1.50", "vessel node result, POSFILTER block 2"},
        {343, 379, "3", "vessel node result, POSFILTER block 2"},
        {343, 361, "-1.25", "chart datum height less the survey height of the vessel node result"},
        {343, 367, "30.00", "vessel node result, POSFILTER block 2: 0.5 deg/s, shown in the default deg/min"},
        {343, 369, "-44.02", "grid heading less course of the vessel node result"},
        {343, 380, "-0.73", "vessel node result, POSFILTER block 2: PROJ's convergence of UTM 32N there"},
        {343, 381, "0.49", "grid covariance of the vessel node result: 2.4477 (95 %, 2-D) x 0.2 m"},
        {343, 382, "0.59", "grid covariance of the vessel node result: 1.9600 (95 %, 1-D) x 0.3 m"},
        // The error ellipsoid's axes, largest first: sqrt(chi2(0.95, 3)) =
        // 2.79548 (scipy) times the standard deviations 0.3, 0.2 and 0.2 m.
        {343, 383, "0.84", "grid covariance of the vessel node result: 2.7955 (95 %, 3-D) x 0.3 m"},
        {343, 384, "0.56", "grid covariance of the vessel node result: 2.7955 (95 %, 3-D) x 0.2 m"},
        {343, 385, "0.56", "grid covariance of the vessel node result: 2.7955 (95 %, 3-D) x 0.2 m"},
        {.group = 343, .item = 390, .expected = "Tow Fish", .source = "node definition of the second node, settings block 5", .compareNode = kTowNode},
        {.group = 343, .item = 391, .expected = "Main Computation", .source = "second result's computation, POSFILTER block 1", .compareNode = kTowNode},
        {.group = 343, .item = 392, .expected = "30.00", .source = "tow node less vessel node result, POSFILTER block 2", .compareNode = kTowNode},
        {.group = 343, .item = 393, .expected = "40.00", .source = "tow node less vessel node result, POSFILTER block 2", .compareNode = kTowNode},
        {.group = 343, .item = 394, .expected = "-1.50", .source = "tow node less vessel node result, POSFILTER block 2", .compareNode = kTowNode},
        {.group = 343, .item = 395, .expected = "50.00", .source = "hypot(30, 40) of the two node results", .compareNode = kTowNode},
        {.group = 343, .item = 396, .expected = "36.87", .source = "atan2(30, 40) of the two node results", .compareNode = kTowNode},
        {.group = 343, .item = 397, .expected = "-1.72", .source = "atan(-1.5 / 50) of the two node results", .compareNode = kTowNode},
        // The tow fish has no heading: its COG (0) stands in; roll and pitch 0.
        {.group = 343, .item = 398, .expected = "-45.25", .source = "tow node's COG less the vessel node's heading 45.25, POSFILTER block 2", .compareNode = kTowNode},
        {.group = 343, .item = 399, .expected = "-1.50", .source = "tow node's roll less the vessel node's 1.5, POSFILTER block 2", .compareNode = kTowNode},
        {.group = 343, .item = 400, .expected = "0.75", .source = "tow node's pitch less the vessel node's -0.75, POSFILTER block 2", .compareNode = kTowNode},
        // (30, 40, -1.5) turned into the vessel's frame by its grid heading
        // 45.9818: x = 30 cos h - 40 sin h, y = 30 sin h + 40 cos h (numpy).
        {.group = 343, .item = 401, .expected = "-7.92", .source = "deltas in the vessel node's heading frame", .compareNode = kTowNode},
        {.group = 343, .item = 402, .expected = "49.37", .source = "deltas in the vessel node's heading frame", .compareNode = kTowNode},
        {.group = 343, .item = 403, .expected = "-1.50", .source = "deltas in the vessel node's heading frame", .compareNode = kTowNode},
        {.group = 343, .item = 404, .expected = "350.89", .source = "bearing 36.87 of the deltas less the grid heading 45.9818 (numpy)", .compareNode = kTowNode},
        // The fix (the reference time) is 12 d 7 h 28 min 30 s after the
        // computation's header time.
        {343, 362, "1063710.00", "result header of computation 7, POSFILTER block 1, and the fix record"},
        {343, 363, "OK", "status word 0 of the vessel node result, POSFILTER block 2"},
        // The grid covariance's largest axis (0.3 m) is the vertical one.
        {343, 387, "90.00", "grid covariance of the vessel node result: the major axis stands upright"},
        {343, 389, "1490.00", "velocity profile of settings blocks 35 and 36 at the node's depth"},
        // A multibeam group with the transducer's sound velocity alone: the
        // transducer's node is still looked up for it.
        {203, 225, "1490.00", "velocity profile at the transducer's depth, no other node value in the group", true, 13, 0, 0, 7},
        {.group = 343, .item = 388, .expected = "0.04", .source = "variance easting (103) of the vessel node result, POSFILTER block 2", .parameter = 103},
        {.group = 343, .item = 388, .expected = "0.09", .source = "variance grid height (105) of the vessel node result, POSFILTER block 2", .parameter = 105},
        // The WGS 84 pairs: the survey's ETRS89 goes to WGS 84 by the null
        // transformation (PROJ's too), and the node result carries its own.
        {.group = 343, .item = 357, .expected = "0542400.000N", .source = "WGS 84 pair of the vessel node result, POSFILTER block 2", .flags = 0x2},
        {.group = 343, .item = 358, .expected = "0080600.000E", .source = "WGS 84 pair of the vessel node result, POSFILTER block 2", .flags = 0x2},
        {.group = 57, .item = 62, .expected = "0541500.000N", .source = "geocentric node definition through the header list's WGS 84 transformation", .flags = 0x2},
        {.group = 57, .item = 63, .expected = "0083000.000E", .source = "geocentric node definition through the header list's WGS 84 transformation", .flags = 0x2},
        {.group = 241, .item = 248, .expected = "0543000.000N", .source = "position record through the header list's WGS 84 transformation", .system = 10, .flags = 0x2},
        {.group = 241, .item = 249, .expected = "0071500.000E", .source = "position record through the header list's WGS 84 transformation", .system = 10, .flags = 0x2},
        {57, 59, kNoDataText, "no node definition of node 20009", true, 0, 0, 20009},
        {57, 60, kNoDataText, "no node definition of node 20009", true, 0, 0, 20009},
        {343, 345, kNoDataText, "no result of node 30002 in POSFILTER", true, 0, 0, 30002},
        {343, 355, kNoDataText, "no result of node 30002 in POSFILTER", true, 0, 0, 30002},
        // Node -1 stands for the main object's steered node (the tow node),
        // -2 for the sequence's node (the display's node in the display:
        // the vessel node in both).
        {343, 345, "Tow Fish", "the main object's steered node, settings block 20", true, 0, 0, -1},
        {343, 355, "441603.19", "result of the steered node, POSFILTER block 2", true, 0, 0, -1},
        {343, 356, "6028440.47", "result of the steered node, POSFILTER block 2", true, 0, 0, -1},
        {343, 345, "Vessel CoG", "the sequence's node, settings block 8 item 2 (the display's node)", true, 0, 0, -2},
        {343, 355, "441573.19", "result of the sequence's node, POSFILTER block 2", true, 0, 0, -2},
    };
    return rows;
}

/// Whether the row's group is a group item (the others are categories of
/// plain items).
inline bool IsGroupRow(const ItemGroupRow& row)
{
    static const std::vector<int> groups = {49,  57,  83,  154, 166, 179, 203, 241, 266, 282, 297, 307, 332, 343,
                                            406, 441, 467, 490, 500, 522, 557, 583, 611, 639, 663, 708, 720};
    return std::find(groups.begin(), groups.end(), row.group) != groups.end();
}

/// The rows of angles, shown in the UKOOA style: the DMS text holds the log
/// files' delimiter, and to 0.001" the receiver's latitude taken through
/// the grid and back is the record's.
inline bool IsUkooaAngleRow(const ItemGroupRow& row)
{
    static const std::vector<int> items = {62, 63, 357, 358, 248, 249, 197, 198, 221, 222, 654, 655};
    return std::find(items.begin(), items.end(), row.item) != items.end();
}

/// The rows' items in row order, a group's sub-items under one group item
/// per group; the layback system named by the group, bearings as the sensor
/// gives them.
inline void AddItemGroupItems(CRynex& layout)
{
    CRynexItem* group = nullptr;
    for (const ItemGroupRow& row : ItemGroupRows())
    {
        if (row.copy) continue;
        // The current profiler's and the ADCP result's second cell, the
        // multibeam's second beam, unless the row selects others.
        const bool selects = row.group == 307 || row.group == 203 || row.group == 500;
        const std::string selection = !selects ? "" : *row.selection ? row.selection : "2";
        if (!IsGroupRow(row))
        {
            auto plain = std::make_unique<CRynexItem>(row.item);
            plain->property.flags |= static_cast<std::uint32_t>(row.flags);
            layout.AddItem(std::move(plain));
            group = nullptr;
            continue;
        }
        if (!group || group->itemId != row.group || group->idList != selection ||
            (row.system && group->sourceIds[CRynexItem::SlotSystem1] != row.system) ||
            (row.node && group->sourceIds[CRynexItem::SlotNode1] != row.node) || group->index != row.line ||
            (row.group == 467 && (group->sourceIds[CRynexItem::SlotStrategy] != row.tide ||
                                  group->sourceIds[CRynexItem::SlotObject1] != row.vessel)) ||
            group->sourceIds[CRynexItem::SlotNode2] !=
                (row.compareNode ? row.compareNode : CRynexItem::kSourceDefaults[CRynexItem::SlotNode2]))
        {
            auto made = std::make_unique<CRynexItem>(row.group);
            made->index = row.line;
            if (row.group == 297) made->sourceIds[CRynexItem::SlotSystem1] = 5;
            if (row.group == 441 || row.group == 49) made->sourceIds[CRynexItem::SlotObject1] = 1;
            if (row.group == 332) made->sourceIds[CRynexItem::SlotAdjustment1] = 7;
            if (row.group == 406 && row.node)
            {
                made->sourceIds[CRynexItem::SlotNode1] = row.node;
                made->sourceIds[CRynexItem::SlotAdjustment1] = 7;
            }
            if (row.group == 557 || row.group == 583) made->sourceIds[CRynexItem::SlotAnchor] = 3;
            if (row.group == 663) made->sourceIds[CRynexItem::SlotMonitor] = kTableMonitorId;
            // The dredging design of the dredging set-up.
            if (row.group == 708)
            {
                made->property.source = 5;
                made->sourceIds[CRynexItem::SlotNode1] = kTableCutterNode;
                made->sourceIds[CRynexItem::SlotAdjustment1] = kTableCutterComputation;
            }
            if (row.group == 467)
            {
                made->sourceIds[CRynexItem::SlotStrategy] = row.tide;
                made->sourceIds[CRynexItem::SlotObject1] = row.vessel;
                // The node the gauge distances start from.
                if (row.node)
                {
                    made->sourceIds[CRynexItem::SlotNode1] = row.node;
                    made->sourceIds[CRynexItem::SlotAdjustment1] = 7;
                }
            }
            if (row.group == 490) made->sourceIds[CRynexItem::SlotTideSource] = row.tide;
            if (row.group == 57) made->sourceIds[CRynexItem::SlotNode1] = row.node ? row.node : kReferenceNode;
            if (row.group == 343)
            {
                made->sourceIds[CRynexItem::SlotNode1] = row.node ? row.node : kVesselNode;
                made->sourceIds[CRynexItem::SlotAdjustment1] = 7;
                if (row.compareNode)
                {
                    made->sourceIds[CRynexItem::SlotNode2] = row.compareNode;
                    made->sourceIds[CRynexItem::SlotAdjustment2] = 7;
                }
            }
            if (row.group == 166)
            {
                made->sourceIds[CRynexItem::SlotSystem1] = 6;
                made->sourceIds[CRynexItem::SlotObservation1] = 60;
            }
            made->SetIdListText(selection);
            if (row.system)
            {
                made->sourceIds[CRynexItem::SlotSystem1] = row.system;
                made->sourceIds[CRynexItem::SlotObservation1] = row.observation;
                made->sourceIds[CRynexItem::SlotNode1] = row.node;
                made->sourceIds[CRynexItem::SlotAdjustment1] = row.computation;
            }
            group = made.get();
            layout.AddItem(std::move(made));
        }
        auto sub = std::make_unique<CRynexItem>(row.item);
        if (row.item == 303) sub->property.flags |= 0x4;
        sub->property.flags |= static_cast<std::uint32_t>(row.flags);
        if (row.parameter) sub->property.parameter = row.parameter;
        if (row.expected == kNoDataText) sub->noDataText = kNoDataText;
        if (sub->property.geoFormat && IsUkooaAngleRow(row)) sub->property.geoFormat->type = CRynexGeoFormat::TypeUkooa;
        layout.AddSubItem(*group, std::move(sub));
    }
}

/// The time of the fix record as the controller's sensor records carry it.
inline TimeRecord FixTimeRecord() { return CKVETime::FromDateTime(2026, 12, 5, 18, 1, 30.0).ToTimeRecord(); }

/// The layback system 5 with its two observations, the bearing first: a
/// layback item that took the first observation of its system would show
/// the bearing as its range. Both are read from the buffer "LBRAW".
inline std::vector<std::uint8_t> LaybackSystem() { return SystemRecord(5, 24, "Towfish"); }

inline std::vector<std::vector<std::uint8_t>> LaybackObservations()
{
    auto observation = [](std::int32_t id, std::int32_t type) {
        sObsDef o = ObservationRecord(id, 5, type, "LBRAW");
        o.nFromNodeId = 40001;
        o.nToNodeId = 40002;
        return BytesOf(o);
    };
    return {observation(51, 11), observation(50, 97)};
}

/// A value record (kind 11) at the fix time: id at 16, value at 24.
inline std::vector<std::uint8_t> ValueRecord(std::int32_t observationId, double value)
{
    const TimeRecord time = FixTimeRecord();
    std::vector<std::uint8_t> record(56, 0);
    std::memcpy(record.data(), &time, sizeof time);
    std::memcpy(record.data() + 16, &observationId, 4);
    std::memcpy(record.data() + 24, &value, 8);
    return record;
}

/// The value records of the two observations.
inline std::vector<std::vector<std::uint8_t>> LaybackValues() { return {ValueRecord(51, 45.5), ValueRecord(50, 123.25)}; }

/// A system of plain observations, 6 "Gyro", with its observation 60 read
/// from the buffer "GYRAW".
inline std::vector<std::uint8_t> GyroSystem() { return SystemRecord(6, 5, "Gyro"); }

inline std::vector<std::uint8_t> GyroObservation()
{
    // A kind whose values keep no unit of length.
    return BytesOf(ObservationRecord(60, 6, 19, "GYRAW"));
}

/// A sensor system of the table beside the layback: its system record, its
/// observation definitions in the order of the definition list, and the
/// one block of its raw buffer.
struct SensorFeed
{
    std::vector<std::uint8_t> system;
    std::vector<std::vector<std::uint8_t>> observations;
    std::string buffer;
    std::int32_t kind;
    std::uint32_t recordSize;
    std::vector<std::vector<std::uint8_t>> records;
};

/// The motion sensor's attitude record (block id 40, 120 bytes): pitch 1.5,
/// roll -2.25 and heave 0.4 in slots of observations 70, 71 and 72, all
/// valid.
inline std::vector<std::uint8_t> AttitudeRecord()
{
    const TimeRecord time = FixTimeRecord();
    std::vector<std::uint8_t> record(120, 0);
    std::memcpy(record.data(), &time, sizeof time);
    const std::int32_t ids[] = {70, 71, 72};
    const double values[] = {1.5, -2.25, 0.4};
    const std::size_t idAt[] = {16, 36, 52}, valueAt[] = {24, 40, 56};
    for (std::size_t slot = 0; slot < 3; ++slot)
    {
        std::memcpy(record.data() + idAt[slot], &ids[slot], 4);
        std::memcpy(record.data() + valueAt[slot], &values[slot], 8);
    }
    record[68] = 0x7;
    return record;
}

/// The acoustic record (block id 69, 96 bytes) of observation 80: X 12.5,
/// Y -30, Z 55.25.
inline std::vector<std::uint8_t> AcousticRecord()
{
    const TimeRecord time = FixTimeRecord();
    std::vector<std::uint8_t> record(96, 0);
    const std::int32_t id = 80;
    const double x = 12.5, y = -30.0, z = 55.25;
    std::memcpy(record.data(), &time, sizeof time);
    std::memcpy(record.data() + 16, &id, 4);
    std::memcpy(record.data() + 24, &x, 8);
    std::memcpy(record.data() + 40, &y, 8);
    std::memcpy(record.data() + 56, &z, 8);
    return record;
}

/// The receiver's position record (block id 35, 256 bytes) of observation
/// `id`: height 42.5 m, solution mode 4, 12 satellites.
inline std::vector<std::uint8_t> PositionRecord(std::int32_t id = 90)
{
    const TimeRecord time = FixTimeRecord();
    std::vector<std::uint8_t> record(256, 0);
    const std::int32_t mode = 4, satellites = 12;
    const double latitude = 54.5, longitude = 7.25, height = 42.5;
    std::memcpy(record.data(), &time, sizeof time);
    std::memcpy(record.data() + 32, &id, 4);
    std::memcpy(record.data() + 40, &latitude, 8);
    std::memcpy(record.data() + 56, &longitude, 8);
    std::memcpy(record.data() + 72, &height, 8);
    std::memcpy(record.data() + 168, &mode, 4);
    std::memcpy(record.data() + 252, &satellites, 4);
    return record;
}

/// A sensor ping of observation `id` at the fix time: a header of
/// `headerSize` bytes (time at 2, id at 20, the entry count at `countAt`)
/// and `count` entries of `entrySize` bytes, each filled by `entry`(bytes,
/// index from 0).
template <typename Entry>
std::vector<std::uint8_t> SensorPingRecord(std::size_t headerSize, std::size_t countAt, std::size_t entrySize,
                                           std::int32_t id, std::int32_t count, Entry entry)
{
    const TimeRecord time = FixTimeRecord();
    std::vector<std::uint8_t> record(headerSize + entrySize * static_cast<std::size_t>(count), 0);
    std::memcpy(record.data() + 2, &time, sizeof time);
    std::memcpy(record.data() + 20, &id, 4);
    std::memcpy(record.data() + countAt, &count, 4);
    for (std::int32_t index = 0; index < count; ++index)
        entry(record.data() + headerSize + entrySize * static_cast<std::size_t>(index), index);
    return record;
}

/// The ADCP ping (block id 123) of observation 100: a 60-byte header (ping
/// number 77, cell length 0.5, two cells) and its cells of 120 bytes, the
/// second 6.5 m deep.
inline std::vector<std::uint8_t> AdcpPing()
{
    auto record = SensorPingRecord(60, 52, 120, 100, 2, [](std::uint8_t* cell, std::int32_t index) {
        const double depth = 6.0 + 0.5 * index;
        std::memcpy(cell + 4, &index, 4);
        std::memcpy(cell + 8, &depth, 8);
    });
    const std::int32_t ping = 77;
    const float cellLength = 0.5f;
    std::memcpy(record.data() + 32, &cellLength, 4);
    std::memcpy(record.data() + 56, &ping, 4);
    return record;
}

/// The multibeam ping (block id 55) of observation 120: an 80-byte header
/// (sound velocity 1500, ping rate 2.5, ping 9876, two beams of kind 0)
/// and its beams of 48 bytes, beam 2 of intensity 40, travel time 0.02 at
/// 60 degrees.
inline std::vector<std::uint8_t> MultibeamPing()
{
    auto record = SensorPingRecord(80, 76, 48, 120, 2, [](std::uint8_t* beam, std::int32_t index) {
        const std::int32_t number = index + 1;
        const double intensity = 20.0 * number, travelTime = 0.01 * number, angle = 30.0 * number;
        std::memcpy(beam + 8, &travelTime, 8);
        std::memcpy(beam + 24, &angle, 8);
        std::memcpy(beam + 32, &intensity, 8);
        std::memcpy(beam + 44, &number, 4);
    });
    const std::int32_t ping = 9876;
    const float pingRate = 2.5f;
    const double velocity = 1500.0;
    std::memcpy(record.data() + 32, &velocity, 8);
    std::memcpy(record.data() + 40, &pingRate, 4);
    std::memcpy(record.data() + 72, &ping, 4);
    return record;
}

/// The echosounder record (block id 48, 80 bytes) of observation 110:
/// quality 0.25, ping 4321, depth 12.5 below the transducer at the sounder's
/// velocity 1500, draft 0.6, heave 0.15, index 2; status word 15: the
/// velocity, draft, heave and index are the record's.
inline std::vector<std::uint8_t> EchosounderRecord()
{
    const TimeRecord time = FixTimeRecord();
    std::vector<std::uint8_t> record(80, 0);
    const std::int32_t id = 110;
    const double quality = 0.25, velocity = 1500.0, depth = 12.5;
    const float draft = 0.6f, heave = 0.15f, index = 2.0f;
    const std::int16_t status = 15;
    const std::uint32_t ping = 4321;
    std::memcpy(record.data() + 2, &time, sizeof time);
    std::memcpy(record.data() + 20, &id, 4);
    std::memcpy(record.data() + 32, &velocity, 8);
    std::memcpy(record.data() + 40, &depth, 8);
    std::memcpy(record.data() + 48, &quality, 8);
    std::memcpy(record.data() + 56, &draft, 4);
    std::memcpy(record.data() + 60, &heave, 4);
    std::memcpy(record.data() + 64, &index, 4);
    std::memcpy(record.data() + 68, &status, 2);
    std::memcpy(record.data() + 72, &ping, 4);
    return record;
}

/// An echosounder's observation, measured from the transducer node.
inline sObsDef TransducerObservation(std::int32_t id, std::int32_t systemId, const char* buffer)
{
    sObsDef o = ObservationRecord(id, systemId, 3, buffer);
    o.nFromNodeId = kTransducerNode;
    return o;
}

/// The gyro; a range sensor 7 whose observation 61 is a range in metres;
/// the motion sensor 8, whose first definition (the heave) is not that of
/// the record's first slot; the acoustic system 9 with the transponder of
/// slot 3; the receiver 10; the current profiler 11; the echosounder 12;
/// the multibeam 13; the eventing system 15; the draft gauge 18.
inline const std::vector<SensorFeed>& SensorFeeds()
{
    static const std::vector<SensorFeed> feeds = {
        {GyroSystem(), {GyroObservation()}, "GYRAW", 11, 56, {ValueRecord(60, 87.5)}},
        {SystemRecord(7, 5, "Range"), {BytesOf(ObservationRecord(61, 7, 1, "RGRAW"))}, "RGRAW", 11, 56,
         {ValueRecord(61, 87.5)}},
        {SystemRecord(8, 3, "Motion"),
         {BytesOf(ObservationRecord(72, 8, 7, "MRURAW")), BytesOf(ObservationRecord(70, 8, 8, "MRURAW")),
          BytesOf(ObservationRecord(71, 8, 9, "MRURAW"))},
         "MRURAW", 40, 120, {AttitudeRecord()}},
        {SystemRecord(9, 2, "Beacons"), {BytesOf(ObservationRecord(80, 9, 1, "USBLRAW", "3"))}, "USBLRAW", 69, 96,
         {AcousticRecord()}},
        {SystemRecord(10, 12, "GNSS"), {BytesOf(ObservationRecord(90, 10, 20, "GNSSRAW"))}, "GNSSRAW", 35, 256,
         {PositionRecord(), PositionRecord(kSecondReceiverObservation)}},
        {SystemRecord(11, 45, "ADCP"), {BytesOf(ObservationRecord(100, 11, 20, "ADCPRAW"))}, "ADCPRAW", 123, 300,
         {AdcpPing()}},
        {SystemRecord(12, 1, "Sounder"), {BytesOf(TransducerObservation(110, 12, "SBERAW"))}, "SBERAW", 48, 80,
         {EchosounderRecord()}},
        {SystemRecord(13, 20, "Multibeam"), {BytesOf(TransducerObservation(120, 13, "MBERAW"))}, "MBERAW", 55, 176,
         {MultibeamPing()}},
        {SystemRecord(15, 28, "Events"), {BytesOf(ObservationRecord(130, 15, 0, "EVTRAW"))}, "EVTRAW", 87, 256,
         {EventRecord(CKVETime::FromTimeRecord(FixTimeRecord()))}},
        // The vessel's draft gauge: a draft observation (type 88) from the
        // vessel's reference node on a draft system (type 46).
        {SystemRecord(18, 46, "Draft"), {BytesOf(ObservationRecord(140, 18, 88, "DRRAW"))}, "DRRAW", 11, 56,
         {ValueRecord(140, 0.6)}},
    };
    return feeds;
}

/// Calls `system`(item, bytes) for each feed's system and `observation`
/// (item, bytes) for each of its observations, numbered after the
/// layback's.
template <typename SystemSink, typename ObservationSink>
void ForEachSensorDefinition(SystemSink system, ObservationSink observation)
{
    int systemItem = 2, observationItem = 3;
    for (const SensorFeed& feed : SensorFeeds())
    {
        system(systemItem++, feed.system);
        for (const auto& bytes : feed.observations) observation(observationItem++, bytes);
    }
}

/// A number for the scenario's JSON that reads back to the same double.
inline std::string ExactDouble(double value)
{
    char text[32];
    std::snprintf(text, sizeof text, "%.17g", value);
    return text;
}

/// One block of records of a controller buffer, and a buffer of one block.
inline std::string BlockJson(int blockId, std::size_t recordSize, const std::vector<std::vector<std::uint8_t>>& records)
{
    std::string json = "{\"id\": " + std::to_string(blockId) + ", \"record_size\": " + std::to_string(recordSize) +
                       ", \"records\": [";
    for (std::size_t r = 0; r < records.size(); ++r) json += (r ? ", \"" : "\"") + Hex(records[r]) + "\"";
    return json + "]}";
}

inline std::string BufferJson(const std::string& name, int blockId, std::size_t recordSize,
                              const std::vector<std::vector<std::uint8_t>>& records)
{
    return "{\"name\": \"" + name + "\", \"blocks\": [" + BlockJson(blockId, recordSize, records) + "]}";
}

/// The layback system with its observations and their values, alone.
inline ScenarioExtras LaybackFeeds(const std::string& names)
{
    const auto observations = LaybackObservations();
    ScenarioExtras extras;
    extras.blocks = {{13, 2 * sizeof(sObsDef), sizeof(sObsDef)}, {19, sizeof(sSysDef), sizeof(sSysDef)}};
    extras.items = {{13, 1, observations[0]}, {13, 2, observations[1]}, {19, 1, LaybackSystem()}};
    extras.buffers = BufferJson(names + "LBRAW", 11, 56, LaybackValues());
    return extras;
}

/// A layback group naming only its system 5, with range and bearing (as
/// the sensor gives it, without a grid convergence).
inline void AddLaybackGroup(CRynex& layout)
{
    auto layback = std::make_unique<CRynexItem>(297);
    layback->sourceIds[CRynexItem::SlotSystem1] = 5;
    CRynexItem& group = *layback;
    layout.AddItem(std::move(layback));
    layout.AddSubItem(group, std::make_unique<CRynexItem>(302));
    auto bearing = std::make_unique<CRynexItem>(303);
    bearing->property.flags |= 0x4;
    layout.AddSubItem(group, std::move(bearing));
}

/// The vessel 1 (or `id`), whose tide strategies rank 2, 5, 7.
inline std::vector<std::uint8_t> Vessel(std::int32_t id = 1, const char* name = "Survey Boat")
{
    sObjDef vessel{};
    vessel.nObjectId = id;
    // The first object is the main one: it steers the tow fish.
    if (id == 1) vessel.nSetting252 = kTowNode;
    std::strcpy(vessel.szName, name);
    const std::int32_t priorities[10] = {2, 5, 7, -1, -1, -1, -1, -1, -1, -1};
    std::memcpy(vessel.aTideRef, priorities, sizeof priorities);
    return BytesOf(vessel);
}

/// The vessel's height record (block id 95): height 10, heave 0.35 valid,
/// tide strategy 5 running (or those of vessel `vesselId`, running
/// `strategy`).
inline std::vector<std::uint8_t> HeightRecord(std::int32_t vesselId = 1, std::int32_t strategy = 5)
{
    const TimeRecord time = FixTimeRecord();
    std::vector<std::uint8_t> height(232, 0);
    const std::int32_t size = 232, heightStatus = 1;
    const std::int16_t version = 2;
    const double heightValue = 10.0, heave = 0.35;
    std::memcpy(height.data(), &size, 4);
    std::memcpy(height.data() + 4, &version, 2);
    std::memcpy(height.data() + 8, &time, sizeof time);
    std::memcpy(height.data() + 24, &vesselId, 4);
    std::memcpy(height.data() + 28, &heightStatus, 4);
    std::memcpy(height.data() + 40, &heightValue, 8);
    std::memcpy(height.data() + 56, &heave, 8);
    height[152] = 1; // the heave is valid
    const std::int32_t none = -1;
    std::memcpy(height.data() + 192, &strategy, 4);
    std::memcpy(height.data() + 196, &none, 4);
    std::memcpy(height.data() + 200, &none, 4);
    return height;
}

/// The second vessel, whose height record names the strategy 7 that has no
/// result yet.
inline std::vector<std::uint8_t> GuardBoat() { return Vessel(2, "Guard Boat"); }

inline std::vector<std::vector<std::uint8_t>> VesselHeights() { return {HeightRecord(), HeightRecord(2, 7)}; }

/// The fixing settings (28 bytes): mode 3, fix interval 25, first fix
/// 1000, increment 2, serial port 3.
inline std::vector<std::uint8_t> FixingSettings()
{
    std::vector<std::uint8_t> fixing(28, 0);
    const std::int32_t mode = 3, firstFix = 1000, increment = 2;
    const float interval = 25.0f;
    std::memcpy(fixing.data(), &mode, 4);
    std::memcpy(fixing.data() + 8, &interval, 4);
    std::memcpy(fixing.data() + 16, &firstFix, 4);
    std::memcpy(fixing.data() + 20, &increment, 4);
    fixing[24] = 3;
    return fixing;
}

/// The PPS record (128 bytes): a 10 MHz counter at 1e9 counts (100 s since
/// boot), the pulse at the fix time, status 4 (waiting for pulses).
inline std::vector<std::uint8_t> PpsRecord()
{
    std::vector<std::uint8_t> pps(128, 0);
    const std::int64_t frequency = 10000000, counter = 1000000000;
    const TimeRecord time = FixTimeRecord();
    std::memcpy(pps.data(), &frequency, 8);
    std::memcpy(pps.data() + 32, &time, sizeof time);
    pps[49] = 4;
    std::memcpy(pps.data() + 56, &counter, 8);
    return pps;
}

/// The computation 7, "Main Computation", and its result record (88
/// bytes: the id, then the figure at 4).
inline std::vector<std::uint8_t> Computation()
{
    sAdjSetup setup{};
    std::strcpy(setup.szName, "Main Computation");
    setup.nAdjId = 7;
    return BytesOf(setup);
}

inline std::vector<std::uint8_t> ComputationResult()
{
    std::vector<std::uint8_t> result(88, 0);
    const std::int32_t id = 7;
    const float figure = 0.75f;
    std::memcpy(result.data(), &id, 4);
    std::memcpy(result.data() + 4, &figure, 4);
    return result;
}

/// The dredge result (3312 bytes, block id 93): state 2, dredging.
inline std::vector<std::uint8_t> DredgeResult()
{
    std::vector<std::uint8_t> result(3312, 0);
    const std::int32_t state = 2;
    std::memcpy(result.data() + 24, &state, 4);
    return result;
}

/// The velocity profile 4711 of the fix day (136 bytes: the id, then
/// year, month, day, hour and minute, the seconds as a double at 24).
inline std::vector<std::uint8_t> VelocityProfileRecord()
{
    std::vector<std::uint8_t> profile(136, 0);
    const std::int32_t fields[] = {4711, 2026, 12, 5, 17, 30};
    const double seconds = 0.0;
    std::memcpy(profile.data(), fields, sizeof fields);
    std::memcpy(profile.data() + 24, &seconds, 8);
    return profile;
}

/// The profile's points (32 bytes: the profile id, then depth, velocity
/// and five more columns as floats), 2 m and 10 m deep.
inline std::vector<std::vector<std::uint8_t>> VelocityProfilePoints()
{
    std::vector<std::vector<std::uint8_t>> points;
    for (const float depth : {2.0f, 10.0f})
    {
        std::vector<std::uint8_t> point(32, 0);
        const std::int32_t id = 4711;
        const float velocity = 1490.0f;
        std::memcpy(point.data(), &id, 4);
        std::memcpy(point.data() + 4, &depth, 4);
        std::memcpy(point.data() + 8, &velocity, 4);
        points.push_back(point);
    }
    return points;
}

/// The dredging set-up: the layered design "channel.grd", its layer
/// "Layer 2", the dumped material "Sand".
inline std::vector<std::uint8_t> DredgingSetup()
{
    Kve::Dredging::CDredgingSetup setup;
    setup.design.type = Kve::Dredging::LayeredGrid;
    setup.design.fileName = "channel.grd";
    setup.design.layerName = "Layer 2";
    setup.dumping.material.name = "Sand";
    std::vector<std::uint8_t> bytes(Kve::Dredging::CDredgingSetup::kEncodedSize, 0);
    setup.Encode(bytes.data());
    return bytes;
}

/// The dredger, the system whose presence makes the drivers show the
/// dredging texts.
inline std::vector<std::uint8_t> DredgerSystem() { return SystemRecord(14, 29, "Dredger"); }

/// The tide gauge system 15 and its gauge observations (tide kind 59): the
/// pier gauge at the node of the gauge's file source, the jetty gauge at
/// the jetty.
inline std::vector<std::uint8_t> GaugeSystem() { return SystemRecord(17, 22, "Tide Gauges"); }

inline std::vector<std::vector<std::uint8_t>> GaugeObservations()
{
    auto gauge = [](std::int32_t id, const char* name, std::int32_t node) {
        sObsDef observation = ObservationRecord(id, 17, 59, "");
        std::strcpy(observation.szName, name);
        observation.nFromNodeId = node;
        return BytesOf(observation);
    };
    return {gauge(kGaugeObservation, "Pier Gauge", kGaugeNode), gauge(kJettyObservation, "Jetty Gauge", kJettyNode)};
}

/// The anchor 3, "Bow Anchor", neither dropped nor planned.
inline std::vector<std::uint8_t> Anchor()
{
    sAnchorDef anchor{};
    anchor.nAnchorId = 3;
    std::strcpy(anchor.szName, "Bow Anchor");
    return BytesOf(anchor);
}

/// The header list (record images of 28 bytes, each followed by its
/// payload) with the project record 2: identifier "P-61" at 0, name "North
/// Sea Survey" at 36.
inline std::vector<std::uint8_t> ProjectHeaderList()
{
    std::vector<std::uint8_t> project(80, 0);
    std::strcpy(reinterpret_cast<char*>(project.data()), "P-61");
    std::strcpy(reinterpret_cast<char*>(project.data()) + 36, "North Sea Survey");
    CHdrList list;
    list.AddRecord(2, static_cast<std::int32_t>(project.size()), project.data(), -1);
    return HeaderEntryImages(list);
}

/// The header list of the settings: the project record, then the survey's
/// geodesy and the receiver's position system record; its entry count.
inline std::vector<std::uint8_t> ItemGroupHeaderList()
{
    std::vector<std::uint8_t> list = ProjectHeaderList();
    const std::vector<std::uint8_t> geodesy = HeaderEntryImages(SurveyGeodesy().list);
    list.insert(list.end(), geodesy.begin(), geodesy.end());
    return list;
}

inline int ItemGroupHeaderCount() { return 1 + static_cast<int>(SurveyGeodesy().list.GetCount()); }

/// The controller's datum set-up (settings block 9): ETRS89 / UTM 32N, the
/// chart datum 1.25 m above it, no MWL datum.
inline sDatumTrafoSetup DatumSetup()
{
    sDatumTrafoSetup setup{};
    std::strcpy(setup.datums[0].datumName, "ETRS89");
    setup.datums[0].number = 1;
    std::strcpy(setup.projectionName, "UTM 32N");
    setup.verticalDefinitions[0].datumNumber = 1;
    setup.verticalDefinitions[0].levelModelId = 1000;
    setup.verticalDefinitions[0].fixedVerticalOffset = 1.25;
    setup.verticalDefinitions[1].datumNumber = -1;
    setup.verticalDefinitions[1].levelModelId = 1000;
    return setup;
}

/// The node definitions of the table: the fixed, vessel and tow nodes of
/// the node groups, the cutter, the transducer, the towed node and the
/// second tide gauge's jetty.
inline std::vector<std::vector<std::uint8_t>> ItemGroupNodes()
{
    std::vector<std::vector<std::uint8_t>> nodes;
    for (const sNodeDef& node : NodeDefinitions()) nodes.push_back(BytesOf(node));
    for (auto&& node : {CutterNode(), TransducerNode(), TowedNode(), BytesOf(JettyNode())}) nodes.push_back(node);
    return nodes;
}

/// Computation 7's results of every computed node of the table.
inline std::vector<std::vector<std::uint8_t>> ItemGroupNodeResults()
{
    return {VesselNodeResult(), TowNodeResult(), CutterResult(), TransducerResult(), TowedNodeResult()};
}

inline ScenarioExtras ItemGroupFeeds(const std::string& names)
{
    ScenarioExtras extras = LaybackFeeds(names);
    const sDatumTrafoSetup setup = DatumSetup();
    std::uint32_t systems = 1, observations = 2;
    ForEachSensorDefinition(
        [&](int item, const std::vector<std::uint8_t>& bytes) {
            extras.items.push_back({19, item, bytes});
            ++systems;
        },
        [&](int item, const std::vector<std::uint8_t>& bytes) {
            extras.items.push_back({13, item, bytes});
            ++observations;
        });
    extras.items.push_back({19, static_cast<int>(++systems), DredgerSystem()});
    extras.items.push_back({19, static_cast<int>(++systems), GaugeSystem()});
    for (auto&& gauge : GaugeObservations()) extras.items.push_back({13, static_cast<int>(++observations), gauge});
    extras.items.push_back({19, static_cast<int>(++systems), SecondReceiverSystem()});
    extras.items.push_back({13, static_cast<int>(++observations), SecondReceiverObservation()});
    extras.blocks.insert(extras.blocks.end(), {{13, observations * sizeof(sObsDef), sizeof(sObsDef)},
                                               {19, systems * sizeof(sSysDef), sizeof(sSysDef)},
                                               {9, sizeof setup, sizeof setup},
                                               {20, 2 * sizeof(sObjDef), sizeof(sObjDef)},
                                               {29, 260, 260},
                                               {17, 260, 260},
                                               {23, static_cast<std::uint32_t>(ItemGroupHeaderList().size()),
                                                static_cast<std::uint32_t>(ItemGroupHeaderList().size())},
                                               {5, static_cast<std::uint32_t>(ItemGroupNodes().size() * sizeof(sNodeDef)), sizeof(sNodeDef)},
                                               {32, 28, 28},
                                               {8, 8, 4},
                                               {37, sizeof(sAdjSetup), sizeof(sAdjSetup)},
                                               {35, 136, 136},
                                               {36, 64, 32},
                                               {22, sizeof(sAnchorDef), sizeof(sAnchorDef)},
                                               {25, sizeof(sEsDtmDef), sizeof(sEsDtmDef)},
                                               {27, Kve::Dredging::CDredgingSetup::kEncodedSize, Kve::Dredging::CDredgingSetup::kEncodedSize}});
    const std::string heightName = "HEIGHTAIDING", multibeamName = "MULTIBEAMER";
    extras.items.insert(extras.items.end(), {{9, 1, BytesOf(setup)},
                                             {20, 1, Vessel()},
                                             {20, 2, GuardBoat()},
                                             {29, 1, std::vector<std::uint8_t>(heightName.begin(), heightName.end())},
                                             {17, 1, std::vector<std::uint8_t>(multibeamName.begin(), multibeamName.end())},
                                             {23, 1, ItemGroupHeaderList(), ItemGroupHeaderCount()},
                                             {32, 1, FixingSettings()},
                                             {8, 2, BytesOf(kSequenceNode)},
                                             {37, 1, Computation()},
                                             {35, 1, VelocityProfileRecord()},
                                             {36, 1, VelocityProfilePoints()[0]},
                                             {36, 2, VelocityProfilePoints()[1]},
                                             {27, 1, DredgingSetup()},
                                             {22, 1, Anchor()}});
    // The node definitions: the fixed, vessel and tow nodes, then the
    // cutter, the transducer and the towed node of the line groups, and the
    // jetty of the second tide gauge.
    const std::vector<std::vector<std::uint8_t>> nodes = ItemGroupNodes();
    for (std::size_t n = 0; n < nodes.size(); ++n)
        extras.items.push_back({5, static_cast<int>(n + 1), nodes[n]});
    extras.items.push_back({25, 1, EchosounderDefinition()});
    extras.adjustmentBlocks = BlockJson(1, 88, {ComputationResult()});
    // Computation 7's results of every computed node of the table.
    extras.posFilterBlocks = BlockJson(1, CAdjDefList::kResultHeaderSize, {PosFilterHeader()}) + ", " +
                             BlockJson(2, kControllerNodeResultSize, ItemGroupNodeResults());
    AddSurveyLineFeeds(extras);
    // The first evaluation of a run only opens the anchor results reader.
    extras.fixUpdates = 2;
    for (const SensorFeed& feed : SensorFeeds())
        extras.buffers += ",\n    " + BufferJson(names + feed.buffer, feed.kind, feed.recordSize, feed.records);
    extras.buffers += ",\n    " + BufferJson(names + heightName, 95, 232, VesselHeights()) + ",\n    " +
                      BufferJson(names + multibeamName, 93, 3312, {DredgeResult()}) + ",\n    " +
                      BufferJson(names + "GPSTIME", 1, 128, {PpsRecord()});
    extras.buffers += ",\n    " + BufferJson(names + "MONITOR_SETTINGS_BUFFER", 127,
                                               MonitorSettingsRecord().size(), {MonitorSettingsRecord()}) +
                      ",\n    " + BufferJson(names + "MONITOR_RESULTS_BUFFER", 126, MonitorResultsRecord().size(),
                                               {MonitorResultsRecord()});
    const auto templates = EventTemplates();
    extras.buffers += ",\n    {\"name\": \"" + names + "QEvtSettings\", \"blocks\": [" +
                      BlockJson(1, 544, {EventSettingsHeader()}) + ", " + BlockJson(2, 4, {}) + ", " +
                      BlockJson(3, 4, {}) + ", " + BlockJson(4, 4, {}) + ", " +
                      BlockJson(5, templates.size(), {templates}) + "]}";
    extras.firedEvents = "{\"event_id\": " + std::to_string(kTableEventId) + ", \"event_number\": " +
                         std::to_string(kTableEventNumber) + ", \"easting\": " + std::to_string(kFiredEasting) +
                         ", \"northing\": " + std::to_string(kFiredNorthing) +
                         ", \"latitude\": " + ExactDouble(kFiredLatitude) +
                         ", \"longitude\": " + ExactDouble(kFiredLongitude) + "}";
    for (const PublishedBuffer& published : PublishedBuffers(CKVETime::FromTimeRecord(FixTimeRecord())))
        extras.buffers += ",\n    " + BufferJson(names + published.name, published.block, published.record.size(),
                                                   {published.record});
    return extras;
}

/// Every controller buffer the drivers read for the rows, in the order a
/// damage run breaks them: the pulse buffer first, which is read at most
/// once per interval; the serialised result buffers last.
inline std::vector<std::string> ItemGroupBuffers()
{
    std::vector<std::string> buffers = {"GPSTIME",      "FIXGEN",      "LINE_OFFSET", "ADJUSTMENT",
                                        "HEIGHTAIDING", "MULTIBEAMER", "LBRAW",       "POSFILTER"};
    for (const SensorFeed& feed : SensorFeeds()) buffers.push_back(feed.buffer);
    for (const PublishedBuffer& published : PublishedBuffers(CKVETime())) buffers.push_back(published.name);
    return buffers;
}

/// The feeds of the rows, and the commands that damage and repair each of
/// ItemGroupBuffers in turn (`log` and `ready` as DamageCommands takes them).
inline ScenarioExtras ItemGroupDamageRun(const std::string& names, int settleMs, const std::string& log = {},
                                         const std::string& ready = {})
{
    ScenarioExtras extras = ItemGroupFeeds(names);
    extras.commands = DamageCommands(names, settleMs, ItemGroupBuffers(), 100, false, log, ready);
    return extras;
}

/// The fields of one output line: `prefix` and the terminator taken off,
/// split at `delimiter`.
inline std::vector<std::string> Fields(std::string line, const std::string& prefix, char delimiter)
{
    if (line.rfind(prefix, 0) == 0) line.erase(0, prefix.size());
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.pop_back();
    std::vector<std::string> fields;
    std::string field;
    for (char c : line)
        if (c == delimiter)
            fields.push_back(field), field.clear();
        else
            field += c;
    fields.push_back(field);
    return fields;
}

/// Whether the row's text follows from the output's reference time (the
/// fix): the ages counted to it and the times counted from it.
inline bool FollowsTheReferenceTime(const ItemGroupRow& row)
{
    return row.item == 362 || row.item == 436 || row.item == 668;
}

/// Without a valid reference time every row that follows from it shows no
/// data (the others are not checked).
inline void ExpectNoReferenceTimeRows(const std::vector<std::string>& fields)
{
    const auto& rows = ItemGroupRows();
    ASSERT_EQ(fields.size(), rows.size());
    for (std::size_t i = 0; i < rows.size(); ++i)
    {
        if (!FollowsTheReferenceTime(rows[i]))
            continue;
        EXPECT_EQ(fields[i], "") << "group " << rows[i].group << ", item " << rows[i].item
                                 << ", without a fix record in FIXGEN block 1";
    }
}

/// Each field shows its row's text (the rows the display reads alike only,
/// with `displayOnly`).
inline void ExpectRowsShown(const std::vector<std::string>& fields, bool displayOnly = false)
{
    const auto& rows = ItemGroupRows();
    ASSERT_EQ(fields.size(), rows.size());
    for (std::size_t i = 0; i < rows.size(); ++i)
    {
        if (displayOnly && !rows[i].display) continue;
        EXPECT_EQ(fields[i], rows[i].expected)
            << "group " << rows[i].group << ", item " << rows[i].item << ", from the " << rows[i].source;
    }
}

} // namespace DriverTest
