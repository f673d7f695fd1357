/*
 * Answers questions about layout items from constant tables: an item's name, flags, named
 * parameters and the end of its group, and the id that belongs to a stored name. An item's id is
 * its row number in the catalogue, and the other tables refer to those rows by number, so they
 * must change together. The way back from name to id goes through a map built from the catalogue
 * at the first lookup, after some stored names have been exchanged for catalogue names. The
 * parameter tables and the map are function statics that nothing changes once they are built.
 */
#include "layout/ItemCatalogue.h"

#include "layout/LayoutText.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <string>
#include <unordered_map>

namespace
{

// One row of the catalogue. The position of the row is the item's id, so a row put in the middle
// moves the ids of the rows after it, while the numbers in the tables below and the case labels of
// the evaluators stay as they are. With fewer rows than kItemCatalogueEnd the remaining ones would
// hold null pointers, which GetItemName cannot turn into a string; with more, the array does not
// compile.
struct CatalogueEntry
{
    // Joined to the name with nothing in between, so a prefix that is not empty ends in a space:
    // "Storage " and "DTM file" give "Storage DTM file".
    const char* prefix;
    // Repeats between groups, as "Easting" does, and the prefix then tells the rows apart. Some
    // full names still occur twice: both 23 and 67 read "General".
    const char* name;
    // Handed out unchanged by GetItemTypeFlags. The functions below test just the ItemFlag::Group
    // bit, to find rows that open a group.
    std::uint32_t flags;
};

// Indexed by item id. Separators read "Unknown".
constexpr CatalogueEntry kCatalogue[kItemCatalogueEnd] = {
    {"", "Controller", 0x0},
    {"", "Status", 0x1},
    {"", "Fixing Number", 0x1},
    {"", "Steered Node", 0x1},
    {"", "Tide Strategy", 0x1},
    {"", "Previous line", 0x1},
    {"", "Current line", 0x1},
    {"", "Next line", 0x1},
    {"", "Storage file", 0x1},
    {"Storage ", "DTM file", 0x1},
    {"", "Sounding Grid file", 0x1},
    {"", "Free disk space", 0x1},
    {"", "I/O Status", 0x1},
    {"", "Local time", 0x1},
    {"", "Generic logging", 0x1},
    {"", "Transfer Method", 0x1},
    {"", "Replay settings", 0x1},
    {"", "Replay Percentage", 0x1},
    {"", "", 0x0}, // 18 is unused and has no name
    {"", "Warnings", 0x1},
    {"", "[ ---------- ]", 0x1},
    {"", "User Comment", 0x209},
    {"", "Unknown", 0x0},
    {"", "General", 0x0},
    {"", "Comment", 0x209},
    {"", "Project", 0x409},
    {"", "Project Identifier", 0x9},
    {"", "Project Name", 0x9},
    {"", "Project Description", 0x9},
    {"", "Client", 0x9},
    {"", "Geophysical Contractor", 0x9},
    {"", "Positioning Contractor", 0x9},
    {"", "Processing Contractor", 0x9},
    {"", "Unknown", 0x0},
    {"", "Geodetic", 0x0},
    {"", "Survey Unit Name", 0x9},
    {"", "Survey Unit", 0x11},
    {"", "Survey Datum Name", 0x9},
    {"", "Projection Name", 0x9},
    {"", "UTM Zone Number", 0x31},
    {"", "GPS Leap Second", 0x11},
    {"", "Local Time Zone", 0x11},
    {"", "Chart Datum Name", 0x2000009},
    {"", "Chart Datum Height Model", 0x2000009},
    {"", "Chart Datum Height Offset", 0x80011},
    {"", "MWL Model Name", 0x2000009},
    {"", "MWL Model Height Model", 0x2000009},
    {"", "MWL Model Height Offset", 0x80011},
    {"", "Unknown", 0x0},
    {"", "Vessel", 0x2},
    {"Vessel ", "Comment", 0x20c},
    {"Vessel ", "Name", 0xc},
    {"Vessel ", "Id", 0x34},
    {"Vessel ", "Width", 0x80014},
    {"Vessel ", "Length", 0x80014},
    {"Vessel ", "Draft Offset", 0x80014},
    {"", "Unknown", 0x0},
    {"", "Fixed Node", 0x2},
    {"Fixed Node ", "Comment", 0x20c},
    {"Fixed Node ", "Name", 0xc},
    {"Fixed Node ", "Easting", 0x80014},
    {"Fixed Node ", "Northing", 0x80014},
    {"Fixed Node ", "Latitude", 0x1104},
    {"Fixed Node ", "Longitude", 0x1104},
    {"Fixed Node ", "Height", 0x81014},
    {"Fixed Node ", "Convergence", 0x200014},
    {"", "Unknown", 0x0},
    {"", "General", 0x0},
    {"General ", "Comment", 0x209},
    {"", "Background", 0x8000001},
    {"", "Counter", 0x31},
    {"", "Time", 0x41},
    {"", "Date", 0x41},
    {"", "PPS Status", 0x31},
    {"", "Recording Status", 0x31},
    {"Tovra ", "User Name", 0x9},
    {"", "Template Db", 0x409},
    {"", "Storage Db", 0x409},
    {"", "DTM File", 0x409},
    {"", "Sounding Grid", 0x409},
    {"", "Sequence Number", 0x31},
    {"", "Job Number", 0x9},
    {"", "Unknown", 0x0},
    {"", "Mainline", 0x2},
    {"Mainline ", "Name", 0xc},
    {"Mainline ", "Type", 0xc},
    {"Mainline ", "Description", 0xc},
    {"Mainline ", "Index", 0x34},
    {"Mainline ", "SOL Easting", 0x80014},
    {"Mainline ", "SOL Northing", 0x80014},
    {"Mainline ", "EOL Easting", 0x80014},
    {"Mainline ", "EOL Northing", 0x80014},
    {"Mainline ", "SOL Latitude", 0x1104},
    {"Mainline ", "SOL Longitude", 0x1104},
    {"Mainline ", "EOL Latitude", 0x1104},
    {"Mainline ", "EOL Longitude", 0x1104},
    {"Mainline ", "Length", 0x82014},
    {"Mainline ", "SOL Bearing", 0x202014},
    {"Mainline ", "Radius", 0x14},
    {"Mainline ", "Attribute1", 0x14},
    {"Mainline ", "Attribute2", 0x14},
    {"Mainline ", "Current Section", 0x34},
    {"", "Unknown", 0x0},
    {"", "Fix Info", 0x0},
    {"Fix Info ", "Comment", 0x209},
    {"", "Fix Number", 0x31},
    {"", "Fix Time", 0x41},
    {"", "Fix Status", 0x9},
    {"", "Fix Time Interval", 0x11},
    {"", "Fix Distance Interval", 0x82011},
    {"", "Next Fix Number", 0x31},
    {"", "Time To Next Fix", 0xc1},
    {"", "Distance To Next Fix", 0x82011},
    {"", "Unknown", 0x0},
    {"", "Statistics", 0x0},
    {"", "Total Lines", 0x31},
    {"", "Completed Lines", 0x2031},
    {"", "Remaining Lines", 0x2031},
    {"", "Total Distance", 0x80011},
    {"", "Completed Distance", 0x2011},
    {"", "Remaining Distance", 0x2011},
    {"", "Total Time", 0xc1},
    {"", "Completed Time", 0xc1},
    {"", "Remaining Time", 0xc1},
    {"", "Next Planned Line", 0x9},
    {"", "Unknown", 0x0},
    {"", "System Info", 0x0},
    {"", "Computer Name", 0x9},
    {"", "User Name", 0x9},
    {"", "Host Name", 0x9},
    {"", "Available Disk Space", 0x11},
    {"", "Free Memory", 0x2011},
    {"", "Used Memory", 0x2011},
    {"", "Working Set Memory", 0x2000011},
    {"", "CPU Usage", 0x31},
    {"", "Time Since Last Boot", 0xc1},
    {"", "Power Status", 0x31},
    {"", "Timer Resolution", 0x11},
    {"", "Unknown", 0x0},
    {"", "Fixing", 0x0},
    {"", "Fix Mode", 0x9},
    {"", "Trigger Serial Port", 0x31},
    {"", "Fix Interval", 0x11},
    {"", "Fix Increment", 0x31},
    {"", "First Fix", 0x31},
    {"", "Last Fix", 0x31},
    {"", "Preload Time", 0x11},
    {"", "Trigger Timeout", 0x11},
    {"", "Unknown", 0x0},
    {"", "Dredging", 0x0},
    {"", "Design File", 0x409},
    {"", "Design Layer", 0x9},
    {"", "Dumping Material Type", 0x9},
    {"", "Unknown", 0x0},
    {"", "Sound Velocity", 0x40002},
    {"Profile ", "Id", 0x34},
    {"Profile ", "Time", 0x44},
    {"Profile ", "Age", 0x100000c4},
    {"Profile ", "Distance", 0x80014},
    {"Profile ", "Entries", 0x34},
    {"Profile ", "Easting", 0x80014},
    {"Profile ", "Northing", 0x80014},
    {"Profile ", "Latitude", 0x104},
    {"Profile ", "Longitude", 0x104},
    {"Profile ", "Mean", 0x2000014},
    {"", "Unknown", 0x0},
    {"", "System Obs", 0x40002},
    {"Obs ", "Comment", 0x20c},
    {"Obs ", "System Name", 0x1000000c},
    {"Obs ", "System Id", 0x10000034},
    {"Obs ", "Name", 0x1000000c},
    {"Obs ", "Id", 0x10000034},
    {"Obs ", "Time", 0x44},
    {"Obs ", "Value", 0x804014},
    {"Obs ", "Age", 0x10000014},
    {"Obs ", "Quality", 0x14},
    {"Obs ", "Parameter", 0x12000014},
    {"Obs ", "Slot", 0x1000000c},
    {"", "Unknown", 0x0},
    {"", "System SBE", 0x40002},
    {"SBE ", "Comment", 0x20c},
    {"SBE ", "Name", 0x1000000c},
    {"SBE ", "Id", 0x10000034},
    {"SBE ", "Time", 0x44},
    {"SBE ", "Depth", 0x84014},
    {"SBE ", "Sound Velocity", 0x104014},
    {"SBE ", "Velocity Mode", 0x10000034},
    {"SBE ", "Draft", 0x80014},
    {"SBE ", "Heave", 0x80014},
    {"SBE ", "Index", 0x80014},
    {"SBE ", "Status Flag", 0x34},
    {"SBE ", "Ping Number", 0x34},
    {"SBE ", "Age", 0x10000014},
    {"SBE ", "Quality", 0x14},
    {"SBE ", "Td Name", 0x1000000c},
    {"SBE ", "Td Easting", 0x10080014},
    {"SBE ", "Td Northing", 0x10080014},
    {"SBE ", "Td Latitude", 0x10001104},
    {"SBE ", "Td Longitude", 0x10001104},
    {"SBE ", "Td Height", 0x10081014},
    {"SBE ", "Td Height + Depth", 0x80014},
    {"SBE ", "Td Z Offset", 0x10080014},
    {"", "Unknown", 0x0},
    {"", "System MBE", 0x40002},
    {"MBE ", "Comment", 0x20c},
    {"MBE ", "Name", 0x1000000c},
    {"MBE ", "Id", 0x10000034},
    {"MBE ", "Ping Time", 0x44},
    {"MBE ", "Sound Velocity", 0x100014},
    {"MBE ", "Sample Rate", 0x34},
    {"MBE ", "Status Flag", 0x34},
    {"MBE ", "Ping Number", 0x34},
    {"MBE ", "Number of Beams", 0x34},
    {"MBE ", "Ping Age", 0x10000014},
    {"MBE ", "Ping Rate", 0x14},
    {"MBE ", "Beams Per Second", 0x34},
    {"MBE ", "reserved1", 0x34},
    {"MBE ", "reserved4", 0x14},
    {"MBE ", "Td Name", 0x1000000c},
    {"MBE ", "Td Easting", 0x10080014},
    {"MBE ", "Td Northing", 0x10080014},
    {"MBE ", "Td Latitude", 0x10001104},
    {"MBE ", "Td Longitude", 0x10001104},
    {"MBE ", "Td Height", 0x10081014},
    {"MBE ", "Td Height + Depth", 0x80014},
    {"MBE ", "Td Sound Velocity", 0x14},
    {"MBE ", "Beam Time", 0x44},
    {"MBE ", "Beam Number", 0x34},
    {"MBE ", "Beam Travel Time", 0x14},
    {"MBE ", "Beam Slant Range", 0x80014},
    {"MBE ", "Beam Tilt Angle", 0x200014},
    {"MBE ", "Beam dX", 0x80014},
    {"MBE ", "Beam dY", 0x80014},
    {"MBE ", "Beam dZ", 0x80014},
    {"MBE ", "Beam Angle", 0x202014},
    {"MBE ", "Beam Delay", 0x14},
    {"MBE ", "Beam Quality", 0x14},
    {"MBE ", "Beam Intensity", 0x14},
    {"MBE ", "Beam Tx Sector Nr", 0x34},
    {"MBE ", "Beam Detection Nr", 0x34},
    {"", "Unknown", 0x0},
    {"", "System Position", 0x40002},
    {"Position ", "Comment", 0x20c},
    {"Position ", "Name", 0x1000000c},
    {"Position ", "Id", 0x10000034},
    {"Position ", "Time", 0x44},
    {"Position ", "Easting", 0x80014},
    {"Position ", "Northing", 0x80014},
    {"Position ", "Latitude", 0x1104},
    {"Position ", "Longitude", 0x1104},
    {"Position ", "Height", 0x80014},
    {"Position ", "Age", 0x10000014},
    {"Position ", "Sd Latitude", 0x80014},
    {"Position ", "Sd Longitude", 0x80014},
    {"Position ", "Sd Height", 0x80014},
    {"Position ", "VDOP", 0x14},
    {"Position ", "HDOP", 0x14},
    {"Position ", "PDOP", 0x14},
    {"Position ", "RMS", 0x80014},
    {"Position ", "Solution Mode", 0x34},
    {"Position ", "Covariance A", 0x80014},
    {"Position ", "Covariance B", 0x80014},
    {"Position ", "Covariance Theta", 0x14},
    {"Position ", "Satellite Count", 0x34},
    {"Position ", "Differential Age", 0x14},
    {"", "Unknown", 0x0},
    {"", "System MRU", 0x44002},
    {"MRU ", "Comment", 0x20c},
    {"MRU ", "Name", 0x1000000c},
    {"MRU ", "Id", 0x10000034},
    {"MRU ", "Time", 0x44},
    {"MRU ", "Pitch", 0x14},
    {"MRU ", "Roll", 0x14},
    {"MRU ", "Heave", 0x14},
    {"MRU ", "Age", 0x10000014},
    {"MRU ", "Quality Pitch", 0x14},
    {"MRU ", "Quality Roll", 0x14},
    {"MRU ", "Quality Heave", 0x14},
    {"MRU ", "Pitch Id", 0x34},
    {"MRU ", "Roll Id", 0x34},
    {"MRU ", "Heave Id", 0x34},
    {"", "Unknown", 0x0},
    {"", "System USBL", 0x44002},
    {"USBL ", "Comment", 0x20c},
    {"USBL ", "Name", 0x1000000c},
    {"USBL ", "Id", 0x10000034},
    {"USBL ", "Tp Node Name", 0x1000000c},
    {"USBL ", "Tp Node Id", 0x10000034},
    {"USBL ", "Tp Slot", 0x1000000c},
    {"USBL ", "Time", 0x44},
    {"USBL ", "X", 0x80014},
    {"USBL ", "Y", 0x80014},
    {"USBL ", "Z", 0x80014},
    {"USBL ", "Range", 0xa0014},
    {"USBL ", "Age", 0x10000014},
    {"USBL ", "Quality", 0x14},
    {"", "Unknown", 0x0},
    {"", "System Layback", 0x40002},
    {"Layback ", "Comment", 0x20c},
    {"Layback ", "Name", 0x1000000c},
    {"Layback ", "Id", 0x10000034},
    {"Layback ", "Time", 0x44},
    {"Layback ", "Range", 0xa4014},
    {"Layback ", "Bearing", 0x202014},
    {"Layback ", "Delta Height", 0x80014},
    {"Layback ", "Age", 0x10000014},
    {"", "Unknown", 0x0},
    {"", "System ADCP", 0x40002},
    {"ADCP ", "Comment", 0x20c},
    {"ADCP ", "Name", 0x1000000c},
    {"ADCP ", "Id", 0x10000034},
    {"ADCP ", "Ping Time", 0x44},
    {"ADCP ", "Ping Age", 0x10000014},
    {"ADCP ", "Ping Number", 0x34},
    {"ADCP ", "Pings Per Ensemble", 0x34},
    {"ADCP ", "Cell Count", 0x34},
    {"ADCP ", "Cell Length", 0x14},
    {"ADCP ", "Beam Angle", 0x14},
    {"ADCP ", "Coordinate System", 0x34},
    {"ADCP ", "Node Name", 0x1000000c},
    {"ADCP ", "Node Easting", 0x10080014},
    {"ADCP ", "Node Northing", 0x10080014},
    {"ADCP ", "Node Latitude", 0x10001104},
    {"ADCP ", "Node Longitude", 0x10001104},
    {"ADCP ", "Node Height", 0x10081014},
    {"ADCP ", "Node SOG", 0x10100014},
    {"ADCP ", "Node COG", 0x10202014},
    {"ADCP ", "Node Heading", 0x1020a014},
    {"ADCP ", "Cell Number", 0x34},
    {"ADCP ", "Cell Depth", 0x14},
    {"ADCP ", "Cell Velocity", 0x2000014},
    {"", "Unknown", 0x0},
    {"", "Computation Result", 0x2},
    {"Computation ", "Comment", 0x20c},
    {"Computation ", "Name", 0xc},
    {"Computation ", "Id", 0x34},
    {"Computation ", "Time", 0x44},
    {"Computation ", "Status", 0xc},
    {"Computation ", "F-Test", 0x14},
    {"Computation ", "Critical W-Test", 0x14},
    {"Computation ", "Observation Count", 0x34},
    {"Computation ", "Iteration Count", 0x34},
    {"", "Unknown", 0x0},
    {"", "Node Result", 0x50802},
    {"Node Result ", "Comment", 0x20c},
    {"Node Result ", "Name", 0x1000000c},
    {"Node Result ", "X Offset", 0x10080014},
    {"Node Result ", "Y Offset", 0x10080014},
    {"Node Result ", "Z Offset", 0x10080014},
    {"Node Result ", "Vessel Name", 0x1000000c},
    {"Node Result ", "Vessel Id", 0x10000034},
    {"Node Result ", "Vessel Draft", 0x10080014},
    {"Node Result ", "Computation Name", 0x1000000c},
    {"Node Result ", "Computation Id", 0x10000034},
    {"Node Result ", "Time", 0x44},
    {"Node Result ", "Easting", 0x80014},
    {"Node Result ", "Northing", 0x80014},
    {"Node Result ", "Latitude", 0x1104},
    {"Node Result ", "Longitude", 0x1104},
    {"Node Result ", "Height", 0x81014},
    {"Node Result ", "Height Priority", 0xc},
    {"Node Result ", "Chart Datum Height", 0x81014},
    {"Node Result ", "Age", 0x10000014},
    {"Node Result ", "Status", 0xc},
    {"Node Result ", "Solution Mode", 0x34},
    {"Node Result ", "SOG", 0x100014},
    {"Node Result ", "COG", 0x202014},
    {"Node Result ", "ROT", 0x400014},
    {"Node Result ", "Heading", 0x20a014},
    {"Node Result ", "Crab Angle", 0x200014},
    {"Node Result ", "Heading Priority", 0xc},
    {"Node Result ", "Roll", 0x14},
    {"Node Result ", "Roll Priority", 0xc},
    {"Node Result ", "Pitch", 0x14},
    {"Node Result ", "Pitch Priority", 0xc},
    {"Node Result ", "Heave", 0x14},
    {"Node Result ", "VDOP", 0x14},
    {"Node Result ", "HDOP", 0x14},
    {"Node Result ", "PDOP", 0x14},
    {"Node Result ", "Flag", 0x34},
    {"Node Result ", "Convergence", 0x200014},
    {"Node Result ", "TPE XY", 0x80014},
    {"Node Result ", "TPE Z", 0x80014},
    {"Node Result ", "Axis A", 0x80014},
    {"Node Result ", "Axis B", 0x80014},
    {"Node Result ", "Axis C", 0x80014},
    {"Node Result ", "Alpha", 0x200014},
    {"Node Result ", "Beta", 0x200014},
    {"Node Result ", "QC", 0x2000014},
    {"Node Result ", "SVP", 0x2000014},
    {"Node Result ", "Compare Name", 0x1000000c},
    {"Node Result ", "Compare Computation Name", 0x1000000c},
    {"Node Result ", "Delta Easting", 0x80014},
    {"Node Result ", "Delta Northing", 0x80014},
    {"Node Result ", "Delta Height", 0x80014},
    {"Node Result ", "Range to Node", 0xa0014},
    {"Node Result ", "Bearing to Node", 0x20a014},
    {"Node Result ", "Vertical Bearing", 0x200014},
    {"Node Result ", "Delta Heading", 0x200014},
    {"Node Result ", "Delta Roll", 0x200014},
    {"Node Result ", "Delta Pitch", 0x200014},
    {"Node Result ", "Delta X", 0x80014},
    {"Node Result ", "Delta Y", 0x80014},
    {"Node Result ", "Delta Z", 0x80014},
    {"Node Result ", "Angle", 0x20a014},
    {"", "Unknown", 0x0},
    {"", "Line Offset", 0x802},
    {"Line ", "Comment", 0x20c},
    {"", "Line Name", 0xc},
    {"", "Line Type", 0x34},
    {"", "Line Description", 0xc},
    {"", "Calculation Method", 0xc},
    {"", "Line Index", 0x34},
    {"", "Line Bearing", 0x202014},
    {"Line ", "Node Name", 0xc},
    {"Line ", "Node Easting", 0x80014},
    {"Line ", "Node Northing", 0x80014},
    {"", "Node Position Status", 0xc},
    {"Line ", "Distance Across", 0x80014},
    {"Line ", "Distance Along", 0x80014},
    {"Line ", "Distance Remain", 0x80014},
    {"Line ", "KP", 0x2000014},
    {"Line ", "MP", 0x80014},
    {"", "Bearing To Sail", 0x202014},
    {"", "Bearing Next Section", 0x202014},
    {"Line ", "Distance To Point", 0x82014},
    {"Line ", "Distance To SOL", 0x82014},
    {"Line ", "Distance To EOL", 0x82014},
    {"Line ", "Distance To SOS", 0x82014},
    {"Line ", "Distance To EOS", 0x82014},
    {"Line ", "Current Section", 0x34},
    {"Line ", "Section Count", 0x34},
    {"Line ", "Reverse Status", 0x34},
    {"Line ", "Speed Across", 0x100014},
    {"Line ", "Speed Along", 0x100014},
    {"", "Time To Go", 0x20000c4},
    {"", "Time of Arrival", 0x2000044},
    {"Line ", "Steering Direction", 0xc},
    {"Line ", "Attribute1", 0x14},
    {"Line ", "Attribute2", 0x14},
    {"", "Unknown", 0x0},
    {"", "Height Result", 0x2},
    {"Height Result ", "Comment", 0x20c},
    {"Height Result ", "Time", 0x44},
    {"Height Result ", "Vessel Name", 0xc},
    {"Height Result ", "Height", 0x81014},
    {"Height Result ", "Height Status", 0x34},
    {"Height Result ", "Height Sd", 0x80014},
    {"Height Result ", "Heave", 0x80014},
    {"Height Result ", "Heave Status", 0x34},
    {"Height Result ", "Squat", 0x80014},
    {"Height Result ", "Squat Status", 0x34},
    {"Height Result ", "Draft", 0x80014},
    {"Height Result ", "Draft Status", 0x34},
    {"Height Result ", "Tide", 0x80014},
    {"Height Result ", "Tide Status", 0x34},
    {"Height Result ", "MWL Model", 0x80014},
    {"Height Result ", "MWL Model Status", 0x34},
    {"Height Result ", "Depth", 0x80014},
    {"Height Result ", "Depth Status", 0x34},
    {"Height Result ", "Actual Water Level", 0x81014},
    {"Height Result ", "Mean Actual Water Level", 0x81014},
    {"Height Result ", "Mean Water Level", 0x81014},
    {"Height Result ", "MWL Geoid Height", 0x80014},
    {"Height Result ", "MWL Level Height", 0x80014},
    {"Height Result ", "MWL Height Offset", 0x80014},
    {"", "Unknown", 0x0},
    {"", "Tide Result", 0x40002},
    {"Tide Result ", "Comment", 0x20c},
    {"Tide Result ", "Time", 0x44},
    {"Tide Result ", "Age", 0x10000014},
    {"Tide Result ", "Vessel Name", 0x1000000c},
    {"Tide Result ", "Strategy Name", 0x1000000c},
    {"Tide Result ", "Method Name", 0x1000000c},
    {"Tide Result ", "Tide", 0x80014},
    {"Tide Result ", "Status", 0x34},
    {"Tide Result ", "Priority", 0x10000034},
    {"Tide Result ", "Filename", 0x1000040c},
    {"Tide Result ", "Route Name", 0x1000000c},
    {"Tide Result ", "Closest Gauge Slot", 0xc},
    {"Tide Result ", "Closest Gauge Name", 0xc},
    {"Tide Result ", "Closest Gauge Value", 0x80014},
    {"Tide Result ", "Closest Gauge Quality", 0x14},
    {"Tide Result ", "Closest Gauge Distance", 0x80014},
    {"Tide Result ", "Second Gauge Slot", 0xc},
    {"Tide Result ", "Second Gauge Name", 0xc},
    {"Tide Result ", "Second Gauge Value", 0x80014},
    {"Tide Result ", "Second Gauge Quality", 0x14},
    {"Tide Result ", "Second Gauge Distance", 0x80014},
    {"", "Unknown", 0x0},
    {"", "Tide Source", 0x40002},
    {"Tide Source ", "Name", 0x1000000c},
    {"Tide Source ", "Time", 0x44},
    {"Tide Source ", "Age", 0x10000014},
    {"Tide Source ", "Value", 0x82014},
    {"Tide Source ", "Sd", 0x14},
    {"Tide Source ", "Quality", 0x14},
    {"Tide Source ", "Status", 0x34},
    {"Tide Source ", "Filename", 0x1000040c},
    {"", "Unknown", 0x0},
    {"", "ADCP Result", 0x40002},
    {"ADCP Result ", "Comment", 0x20c},
    {"ADCP Result ", "Name", 0x1000000c},
    {"ADCP Result ", "Ping Time", 0x44},
    {"ADCP Result ", "Ping Age", 0x10000014},
    {"ADCP Result ", "Ping Number", 0x34},
    {"ADCP Result ", "Cell Count", 0x34},
    {"ADCP Result ", "Cell Length", 0x14},
    {"ADCP Result ", "Td Easting", 0x80014},
    {"ADCP Result ", "Td Northing", 0x80014},
    {"ADCP Result ", "Td Height", 0x80014},
    {"ADCP Result ", "Average Direction", 0x202014},
    {"ADCP Result ", "Average Speed", 0x100014},
    {"ADCP Result ", "Average Count", 0x34},
    {"ADCP Result ", "Cell Number", 0x34},
    {"ADCP Result ", "Cell Depth", 0x80014},
    {"ADCP Result ", "Cell Height", 0x80014},
    {"ADCP Result ", "Cell Direction", 0x202014},
    {"ADCP Result ", "Cell Horizontal Speed", 0x100014},
    {"ADCP Result ", "Cell Vertical Speed", 0x100014},
    {"ADCP Result ", "Cell Status", 0x34},
    {"", "Unknown", 0x0},
    {"", "Dredge Result", 0x2},
    {"Dredge Result ", "General State", 0xc},
    {"Dredge Result ", "Time", 0x44},
    {"Dredge Result ", "TDS", 0x14},
    {"Dredge Result ", "Load Volume", 0x14},
    {"Dredge Result ", "Displacement", 0x14},
    {"Dredge Result ", "Empty Displacement", 0x14},
    {"Dredge Result ", "System Name", 0xc},
    {"Dredge Result ", "Object Name", 0xc},
    {"Dredge Result ", "Design State", 0xc},
    {"Dredge Result ", "Intrusion Alarm", 0x34},
    {"Dredge Result ", "Collision Alarm", 0x34},
    {"Dredge Result ", "Clearance Status", 0x34},
    {"Dredge Result ", "Mixture Density", 0x14},
    {"Dredge Result ", "Mixture Velocity", 0x14},
    {"Dredge Result ", "Trip Volume", 0x14},
    {"Dredge Result ", "Trip Load", 0x14},
    {"Dredge Result ", "Current Production", 0x1000014},
    {"Dredge Result ", "SOG", 0x100014},
    {"Dredge Result ", "COG", 0x200014},
    {"Dredge Result ", "Heading", 0x200014},
    {"Dredge Result ", "Center Easting", 0x80014},
    {"Dredge Result ", "Center Northing", 0x80014},
    {"Dredge Result ", "Center Height", 0x80014},
    {"Dredge Result ", "Deepest Easting", 0x80014},
    {"Dredge Result ", "Deepest Northing", 0x80014},
    {"Dredge Result ", "Deepest Height", 0x80014},
    {"Dredge Result ", "Cutting Easting", 0x80014},
    {"Dredge Result ", "Cutting Northing", 0x80014},
    {"Dredge Result ", "Cutting Height", 0x80014},
    {"Dredge Result ", "Height Above Design", 0x80014},
    {"Dredge Result ", "Design Height", 0x80014},
    {"Dredge Result ", "Dredged Layer Thickness", 0x80014},
    {"Dredge Result ", "PMO Valve Time", 0x14},
    {"", "Unknown", 0x0},
    {"", "Anchor Result", 0x2},
    {"Anchor ", "Id", 0x34},
    {"Anchor ", "Name", 0xc},
    {"Anchor ", "Status", 0xc},
    {"Anchor ", "Easting", 0x80014},
    {"Anchor ", "Northing", 0x80014},
    {"Anchor ", "Latitude", 0x1104},
    {"Anchor ", "Longitude", 0x1104},
    {"Anchor ", "DX", 0x80014},
    {"Anchor ", "KP", 0x14},
    {"Anchor ", "Assigned Tug", 0xc},
    {"Anchor ", "Dropped Easting", 0x80014},
    {"Anchor ", "Dropped Northing", 0x80014},
    {"Anchor ", "Dropped Latitude", 0x1104},
    {"Anchor ", "Dropped Longitude", 0x1104},
    {"Anchor ", "Planned Easting", 0x80014},
    {"Anchor ", "Planned Northing", 0x80014},
    {"Anchor ", "Planned Latitude", 0x1104},
    {"Anchor ", "Planned Longitude", 0x1104},
    {"Anchor ", "Rig Computation Name", 0xc},
    {"Anchor ", "Tug Computation Name", 0xc},
    {"Anchor ", "Distance Winch to Anchor", 0x80014},
    {"Anchor ", "Bearing Winch to Anchor", 0x202014},
    {"Anchor ", "Distance Tug to Target", 0x80014},
    {"Anchor ", "Bearing Tug to Target", 0x202014},
    {"", "Unknown", 0x0},
    {"", "Catenary Result", 0x40002},
    {"Catenary ", "Method", 0xc},
    {"Catenary ", "Id", 0x10000034},
    {"Catenary ", "Name", 0x1000000c},
    {"Catenary ", "Status", 0x1000000c},
    {"Catenary ", "Time", 0x44},
    {"Catenary ", "Age", 0x10000014},
    {"Catenary ", "Vertex Count", 0x34},
    {"Catenary ", "Length", 0x80014},
    {"Catenary ", "Length on Seabed", 0x80014},
    {"Catenary ", "Easting", 0x14},
    {"Catenary ", "Northing", 0x14},
    {"Catenary ", "Latitude", 0x1104},
    {"Catenary ", "Longitude", 0x1104},
    {"Catenary ", "Height", 0x80014},
    {"Catenary ", "Winch Length", 0x80014},
    {"Catenary ", "Tug Length", 0x80014},
    {"Catenary ", "Work Wire Length", 0x14},
    {"Catenary ", "Minimum Clearance", 0x80014},
    {"Catenary ", "Min Clearance Easting", 0x14},
    {"Catenary ", "Min Clearance Northing", 0x14},
    {"Catenary ", "Min Clearance Height", 0x80014},
    {"Catenary ", "Anchor Tension", 0x14},
    {"Catenary ", "Winch Tension", 0x14},
    {"Catenary ", "Work Wire Tension", 0x14},
    {"Catenary ", "Error Code", 0x10000034},
    {"Catenary ", "Error Message", 0x1200000c},
    {"", "Unknown", 0x0},
    {"", "Bargetrack Result", 0x2},
    {"Bargetrack ", "Status", 0x34},
    {"Bargetrack ", "Time", 0x44},
    {"Bargetrack ", "Node Name", 0xc},
    {"Bargetrack ", "Node Easting", 0x80014},
    {"Bargetrack ", "Node Northing", 0x80014},
    {"Bargetrack ", "Node Latitude", 0x1104},
    {"Bargetrack ", "Node Longitude", 0x1104},
    {"Bargetrack ", "Distance Across", 0x80014},
    {"Bargetrack ", "Speed Across", 0x100014},
    {"Bargetrack ", "Speed Along", 0x100014},
    {"Bargetrack ", "Layback Range", 0xa0014},
    {"Bargetrack ", "Layback Delta Height", 0x80014},
    {"", "Touchdown Method", 0xc},
    {"", "Touchdown Easting", 0x80014},
    {"", "Touchdown Northing", 0x80014},
    {"", "Touchdown DX", 0x80014},
    {"", "Touchdown KP", 0x14},
    {"", "Flop Forward Easting", 0x80014},
    {"", "Flop Forward Northing", 0x80014},
    {"", "Flop Forward KP", 0x14},
    {"", "Flop Forward Length", 0x80014},
    {"", "Bottom Tension", 0x2014},
    {"", "Release Tension", 0x2014},
    {"", "Curvature Radius", 0x14},
    {"Touchdown ", "Error Code", 0x34},
    {"Touchdown ", "Error Message", 0x200000c},
    {"", "Unknown", 0x0},
    {"", "Eventing System", 0x40002},
    {"Event ", "Free Text", 0x20c},
    {"Event ", "Definitions", 0x1000040c},
    {"Event ", "Database", 0x1000040c},
    {"Event ", "Id", 0x10000034},
    {"Event ", "Code", 0x1000000c},
    {"Event ", "Abbreviation", 0x1000000c},
    {"Event ", "Description", 0x1000000c},
    {"Event ", "Time", 0x44},
    {"Event ", "Age", 0x10000014},
    {"Event ", "Number", 0x34},
    {"Event ", "KP", 0x14},
    {"Event ", "Distance Across", 0x80014},
    {"Event ", "Easting", 0x80014},
    {"Event ", "Northing", 0x80014},
    {"Event ", "Latitude", 0x1104},
    {"Event ", "Longitude", 0x1104},
    {"Event ", "Comment", 0xc},
    {"Event ", "Length", 0x14},
    {"Event ", "Width", 0x14},
    {"Event ", "Height", 0x14},
    {"Event ", "Location", 0xc},
    {"Event ", "Property", 0x200000c},
    {"", "Unknown", 0x0},
    {"", "Monitoring ", 0x40002},
    {"Monitor ", "Comment", 0x20c},
    {"Monitor ", "Id", 0x10000034},
    {"Monitor ", "Name", 0x1000000c},
    {"Monitor ", "Time", 0x44},
    {"Monitor ", "Age", 0x10000014},
    {"Monitor ", "Type", 0x1000000c},
    {"Monitor ", "Type Code", 0x10000034},
    {"Monitor ", "Category", 0x10000034},
    {"Monitor ", "Status", 0x34},
    {"Monitor ", "Status Code", 0x34},
    {"Monitor ", "Status Message", 0x200000c},
    {"Monitor ", "Distance To Safe Area", 0x80014},
    {"Monitor ", "Distance To Collision", 0x80014},
    {"Monitor ", "Time To Collision", 0xc4},
    {"Monitor ", "Altitude", 0x80014},
    {"Monitor ", "Collision Easting", 0x80014},
    {"Monitor ", "Collision Northing", 0x80014},
    {"Monitor ", "Collision Height", 0x80014},
    {"", "Unknown", 0x0},
    {"", "Miscellaneous", 0x0},
    {"", "Vessel Count", 0x31},
    {"", "Computation Count", 0x31},
    {"", "Anchor Count", 0x31},
    {"", "Sound Velocity Profile Entries", 0x31},
    {"", "Unknown", 0x0},
    {"", "PPS Result", 0x0},
    {"PPS ", "Comment", 0x209},
    {"PPS ", "Parameter", 0x2000031},
    {"PPS ", "Counter UTC Time", 0x41},
    {"PPS ", "PPS Time", 0x41},
    {"PPS ", "Current UTC Time", 0x41},
    {"PPS ", "Previous UTC Time", 0x41},
    {"PPS ", "Counter Frequency", 0x31},
    {"PPS ", "Counter", 0x31},
    {"PPS ", "Current Counter", 0x31},
    {"PPS ", "Previous Counter", 0x31},
    {"PPS ", "System ClockOffset", 0x11},
    {"PPS ", "Clock Adjustment", 0x11},
    {"PPS ", "Clock Drift PPM", 0x11},
    {"PPS ", "Accuracy", 0x11},
    {"PPS ", "Timetag Phase", 0x11},
    {"PPS ", "Timetag Phase Error", 0x11},
    {"PPS ", "Time Since Last Boot", 0xc1},
    {"", "Unknown", 0x0},
    {"", "Grid Result", 0x40802},
    {"Grid Result ", "Comment", 0x20c},
    {"Grid Result ", "Status", 0x34},
    {"Grid Result ", "Source", 0x40c},
    {"Grid Result ", "Layer", 0xc},
    {"Grid Result ", "Bin Size", 0x80014},
    {"Grid Result ", "Node Name", 0xc},
    {"Grid Result ", "Node Height", 0x80014},
    {"Grid Result ", "Node Altitude", 0x4080014},
    {"Grid Result ", "DTM Depth", 0x4080014},
    {"Grid Result ", "DTM Attribute", 0x4000014},
    {"", "Unknown", 0x0},
    {"", "YWD", 0x2002},
    {"YWD ", "Comment", 0x20c},
    {"YWD ", "Filename", 0x40c},
    {"YWD ", "Reference", 0xc},
    {"YWD ", "Ping Time", 0x44},
    {"YWD ", "Ping Number", 0x34},
    {"YWD ", "Ping Id", 0x34},
    {"YWD ", "Object Id", 0x34},
    {"YWD ", "Object Name", 0xc},
    {"YWD ", "Object Accepted", 0xc},
    {"YWD ", "Object Easting", 0x80014},
    {"YWD ", "Object Northing", 0x80014},
    {"YWD ", "Object Latitude", 0x1104},
    {"YWD ", "Object Longitude", 0x1104},
    {"YWD ", "Object Height", 0x80014},
    {"YWD ", "Object DX", 0x80014},
    {"YWD ", "Object KP", 0x14},
    {"YWD ", "Heading", 0x202014},
    {"YWD ", "Roll", 0x200014},
    {"YWD ", "Pitch", 0x200014},
    {"YWD ", "Heave", 0x14},
    {"YWD ", "Positioning Mode", 0x34},
    {"YWD ", "Tide", 0x80014},
    {"YWD ", "Transducer Id", 0x34},
    {"YWD ", "Transducer Name", 0xc},
    {"YWD ", "Transducer Accepted", 0xc},
    {"YWD ", "Transducer Easting", 0x80014},
    {"YWD ", "Transducer Northing", 0x80014},
    {"YWD ", "Transducer Latitude", 0x1104},
    {"YWD ", "Transducer Longitude", 0x1104},
    {"YWD ", "Transducer Height", 0x80014},
    {"YWD ", "Transducer Horizontal TPU", 0x80014},
    {"YWD ", "Transducer Vertical TPU", 0x80014},
    {"YWD ", "Transducer Depth", 0x80014},
    {"YWD ", "Transducer DX", 0x80014},
    {"YWD ", "Transducer KP", 0x14},
    {"YWD ", "Nadir Depth", 0x80014},
    {"YWD ", "Point Id", 0x34},
    {"YWD ", "Point Accepted", 0xc},
    {"YWD ", "Point Easting", 0x80014},
    {"YWD ", "Point Northing", 0x80014},
    {"YWD ", "Point Latitude", 0x1104},
    {"YWD ", "Point Longitude", 0x1104},
    {"YWD ", "Point Height", 0x80014},
    {"YWD ", "Point Horizontal TPU", 0x80014},
    {"YWD ", "Point Vertical TPU", 0x80014},
    {"YWD ", "Point Quality", 0x34},
    {"YWD ", "Point Intensity", 0x14},
    {"YWD ", "Point Slant Range", 0x80014},
    {"YWD ", "Point DX", 0x80014},
    {"YWD ", "Point KP", 0x14},
    {"YWD ", "Point Status", 0x34},
    {"YWD ", "Point Extended Status", 0x34},
};

// Rows that open a group without carrying the group flag. Their flags are 0, but so are those of
// the separators and of the unused row 18, so the flags cannot single them out and they are listed
// by id. IsHeading searches the whole list, so its order is free.
constexpr std::array kHeadings = {0, 23, 34, 67, 103, 114, 126, 139, 149, 683, 689};

// The rows that close a group, in rising order. GetItemGroupEnd takes the first one above its
// start, so an id out of order could end a group at the wrong row. Row 20, "[ ---------- ]", is
// not among them: it is an item with a name of its own inside the group that ends at 22.
constexpr std::array kSeparators = {22,  33,  48,  56,  66,  82,  102, 113, 125, 138,
                                    148, 153, 165, 178, 202, 240, 265, 281, 296, 306,
                                    331, 342, 405, 440, 466, 489, 499, 521, 556, 582,
                                    610, 638, 662, 682, 688, 707, 719};

bool IsSeparator(int id)
{
    return std::find(kSeparators.begin(), kSeparators.end(), id) != kSeparators.end();
}

// Independent of the group flag. GetItemGroupEnd accepts either mark, while GetItemCategoryEnd
// gives a heading and a flagged group different answers.
bool IsHeading(int id)
{
    return std::find(kHeadings.begin(), kHeadings.end(), id) != kHeadings.end();
}

// One value of a parameter with its texts. The values need not start at 0, as with 20 to 25 for
// item 343, so a value is searched for and not used as an index.
struct ParameterName
{
    int value;
    const char* name;
    // Null where the value has no short form; GetItemParameterName then falls back to the long
    // name. In the tables below item 343 alone has short names.
    const char* shortName;
};

// A parameter shared by one or more items. Names and offers are kept apart so that a value can be
// shown by name without being open to choice: 23 of item 343 reads "X1 - Relational record",
// although the offer for that item ends at 22.
struct ParameterTable
{
    // The ids served by this table. An id belongs in one table, as FindParameterTable stops at the
    // first that lists it.
    std::vector<int> items;
    std::vector<ParameterName> names; // every named value, offered ones first
    // A value listed here needs an entry in names, or GetItemParameterChoices would pair it with
    // an empty text. The order is the order of the choices: items 435 and 436 offer 2, 1, 0, which
    // reads SOL, EOS, EOL.
    std::vector<int> offered;         // offered values in offer order
};

// Built at the first call and shared by the later ones; the language runs that construction once
// even when several threads arrive together. FindParameterTable returns pointers into the vector,
// which stay valid because nothing adds to it or removes from it afterwards.
const std::vector<ParameterTable>& ParameterTables()
{
    // Two rules hold across these tables. A value has a meaning just together with its item id: 9
    // is "Short" for item 42 and "Concatenated" for item 674. And the table of 164 and 389 must
    // keep 0, "Velocity", as its first offer, because GetItemParameterChoices gives item 389 the
    // first offer alone.
    static const std::vector<ParameterTable> tables = {
        {{42, 43, 45, 46, 609, 637}, {{9, "Short", nullptr}, {10, "Full", nullptr}}, {9, 10}},
        {{674}, {{9, "Concatenated", nullptr}, {10, "Formatted", nullptr}}, {9, 10}},
        {{133},
         {{1, "Multibeamer", nullptr}, {2, "Driver Result Out", nullptr}, {3, "Pre Processor", nullptr}},
         {1, 2, 3}},
        {{164, 389},
         {{0, "Velocity", nullptr},
          {1, "Temperature", nullptr},
          {2, "Salinity", nullptr},
          {3, "Conductivity", nullptr},
          {4, "Density", nullptr},
          {5, "Pressure", nullptr}},
         {0, 1, 2, 3, 4, 5}},
        {{176},
         {{1, "A-Priori SD", nullptr}, {2, "Variable C-O", nullptr}, {3, "Fixed C-O", nullptr},
          {4, "Scale Factor", nullptr}},
         {1, 2, 3, 4}},
        {{330},
         {{13, "Beam 1", nullptr}, {14, "Beam 2", nullptr}, {15, "Beam 3", nullptr}, {16, "Beam 4", nullptr}},
         {13, 14, 15, 16}},
        {{343},
         {{20, "P1 - Any position record", "P1"},
          {21, "S1 - Fired energy source record", "S1"},
          {22, "R1 - Receiver position record", "R1"},
          {23, "X1 - Relational record", "X1"},
          {24, "N1 - Preplot position record", "N1"},
          {25, "M1 - Survey perimeter position record", "M1"}},
         {20, 21, 22}},
        {{388},
         {{100, "Variance Latitude", nullptr},
          {101, "Variance Longitude", nullptr},
          {102, "Variance Height", nullptr},
          {103, "Variance Easting", nullptr},
          {104, "Variance Northing", nullptr},
          {105, "Variance Grid Height", nullptr},
          {106, "Covariance Lat/Lon", nullptr},
          {107, "Covariance Lat/Hgt", nullptr},
          {108, "Covariance Lon/Hgt", nullptr},
          {109, "Covariance E/N", nullptr},
          {110, "Covariance E/H", nullptr},
          {111, "Covariance N/H", nullptr}},
         {100, 101, 102, 103, 104, 105, 106, 109}},
        {{421}, {{0, "Node", nullptr}, {11, "SOS", nullptr}, {12, "EOS", nullptr}}, {0, 11, 12}},
        {{435, 436}, {{2, "SOL", nullptr}, {1, "EOS", nullptr}, {0, "EOL", nullptr}}, {2, 1, 0}},
        {{691},
         {{5, "Calculation Type", nullptr},
          {6, "PPS Status", nullptr},
          {7, "System Clock Sync", nullptr},
          {8, "Tovra Clock Updated", nullptr}},
         {5, 6, 7, 8}},
    };
    return tables;
}

// Null when no table lists the item, which both callers turn into an empty answer. Item 661 is in
// no table either, so callers have to deal with it before they ask here.
const ParameterTable* FindParameterTable(int itemId)
{
    for (const auto& table : ParameterTables())
        if (std::find(table.items.begin(), table.items.end(), itemId) != table.items.end())
            return &table;
    return nullptr;
}

// The row "Event Property". Its parameter names are made from a number instead of being read from
// a table, so both parameter functions test for this id before they search the tables.
constexpr int kCustomPropertyItem = 661;
// Bounds the choices to the values 0 to 19, shown as "Custom Property 1" to "Custom Property 20".
// GetItemParameterName does not apply the bound, so the value 24 still reads "Custom Property 25".
constexpr int kCustomPropertyCount = 20;

// A stored name that the catalogue does not hold, with the catalogue name it is read as.
// ResolveItemName applies it before the lookup.
struct Rename
{
    // Compared exactly, letter case included, unlike the lookup that follows, which ignores case.
    const char* from;
    const char* to; // null: the current full name of `toId`
    // Read just where `to` is null. The other rows hold -1, which is no item.
    int toId;
    // Copied into the result because two stored names can lead to the same row: "USBL Horizontal
    // Range" and "USBL Slant Range" both become "USBL Range", and this flag is what still tells
    // them apart.
    bool slant;
};

// The targets must be full catalogue names, prefix included: a misspelt one would not be found and
// would leave the id at its default. A name is exchanged once, so a target must not depend on a
// second row. The two rows with an id take their text from the catalogue and follow a change
// there: "YWD Depth" becomes "YWD Transducer Depth" (753), and "Grid Result Sounding Grid" becomes
// "Grid Result Source" (711).
constexpr Rename kRenames[] = {
    {"Position Calc Mode", "Position Solution Mode", -1, false},
    {"Node Result Pos Mode", "Node Result Solution Mode", -1, false},
    {"Line DSOL", "Line Distance Along", -1, false},
    {"Line DEOL", "Line Distance Remain", -1, false},
    {"Line DX", "Line Distance Across", -1, false},
    {"Mainline Bearing", "Mainline SOL Bearing", -1, false},
    {"Height Result Sd", "Height Result Height Sd", -1, false},
    {"Event Abbrevation", "Event Abbreviation", -1, false},
    {"Height Result MSL", "Height Result MWL Model", -1, false},
    {"Height Result MSL Status", "Height Result MWL Model Status", -1, false},
    {"USBL Horizontal Range", "USBL Range", -1, false},
    {"USBL Slant Range", "USBL Range", -1, true},
    {"Layback Horizontal Range", "Layback Range", -1, false},
    {"Layback Slant Range", "Layback Range", -1, true},
    {"Bargetrack Layback Horizontal Range", "Bargetrack Layback Range", -1, false},
    {"Bargetrack Layback Slant Range", "Bargetrack Layback Range", -1, true},
    {"Dredge Result Emergency Hoist Alarm", "Dredge Result Intrusion Alarm", -1, false},
    {"Vertical Datum Name", "Chart Datum Name", -1, false},
    {"Vertical Datum Height Offset", "Chart Datum Height Offset", -1, false},
    {"Node Result Vertical Datum Height", "Node Result Chart Datum Height", -1, false},
    {"YWD Depth", nullptr, 753, false},
    {"Grid Result Sounding Grid", nullptr, 711, false},
    {"SBE Draft Correction", "SBE Draft", -1, false},
};

// Guards the indexing of kCatalogue. The end is exclusive, so kItemCatalogueEnd itself gives
// false, as does -1.
bool InCatalogue(int itemId)
{
    return itemId >= 0 && itemId < kItemCatalogueEnd;
}

} // namespace

// Gives an empty text for -1, "Unknown" for a separator or an id outside the table, and the row's
// text otherwise. Neither special answer identifies the id: row 18 has an empty name as well, and
// "Unknown" does not tell a separator from an id out of range.
std::string GetItemName(int itemId, bool nameOnly)
{
    // Has to stand before the range test, which would answer -1 with "Unknown". ResolveItemName
    // counts on the empty name for no item.
    if (itemId == -1)
        return {};
    if (!InCatalogue(itemId) || IsSeparator(itemId))
        return "Unknown";
    const CatalogueEntry& entry = kCatalogue[itemId];
    // Row 53 gives "Width" here and "Vessel Width" below. The short answer suits a place where the
    // group is already clear, but it cannot be resolved back to this row.
    if (nameOnly)
        return entry.name;
    return std::string(entry.prefix) + entry.name;
}

// An id outside the table gives 0, the same as a row whose flags are 0, such as the heading 139.
// The result therefore does not show whether the id exists.
std::uint32_t GetItemTypeFlags(int itemId)
{
    return InCatalogue(itemId) ? kCatalogue[itemId].flags : 0;
}

// Searches the named values and not the offered ones, so a value that cannot be chosen still has
// its text: 107 of item 388 gives "Covariance Lat/Hgt". The answer is empty for an item without a
// parameter and for a value without a name.
std::string GetItemParameterName(int itemId, int value, bool shortForm)
{
    if (itemId == kCustomPropertyItem)
    {
        // Room for the 16 fixed characters, an int of up to 11 and the closing zero; snprintf is
        // told the size and would cut a longer text.
        char text[48];
        // Values count from 0 and the text from 1, so value 0 reads "Custom Property 1". The short
        // form makes no difference here.
        std::snprintf(text, sizeof text, "Custom Property %d", value + 1);
        return text;
    }
    const ParameterTable* table = FindParameterTable(itemId);
    if (!table)
        return {};
    for (const auto& name : table->names)
    {
        if (name.value != value)
            continue;
        // A missing short name falls back to the long one. Value 20 of item 343 gives "P1" in
        // short form and "P1 - Any position record" otherwise, while value 11 of item 421 gives
        // "SOS" both ways.
        return shortForm && name.shortName ? name.shortName : name.name;
    }
    return {};
}

// Fills two lists of equal length in which the name at an index belongs to the value at the same
// index. A caller that lets the user pick by position must keep the value from the second list and
// not the position. Both lists come back empty for an item without a parameter.
void GetItemParameterChoices(int itemId, std::vector<std::string>& names, std::vector<int>& values,
                             bool shortForm)
{
    // Cleared before the first return, so lists reused from another item do not keep its choices.
    names.clear();
    values.clear();
    if (itemId == kCustomPropertyItem)
    {
        for (int value = 0; value < kCustomPropertyCount; ++value)
        {
            // The name comes from the same function that names a single value, so the shift from 0
            // to 1 is made in one place.
            names.push_back(GetItemParameterName(itemId, value, shortForm));
            values.push_back(value);
        }
        return;
    }
    const ParameterTable* table = FindParameterTable(itemId);
    if (!table)
        return;
    // Item 389 shares item 164's names but offers the velocity alone.
    const std::size_t count = itemId == 389 ? 1 : table->offered.size();
    // Position and value differ: for item 435 the first pass gives the value 2 with "SOL". The
    // text is fetched through GetItemParameterName, so a choice reads the same as the value does
    // when it is named alone.
    for (std::size_t i = 0; i < count; ++i)
    {
        names.push_back(GetItemParameterName(itemId, table->offered[i], shortForm));
        values.push_back(table->offered[i]);
    }
}

// Decides by id alone. Row 422, "Line MP", counts just when the caller asks for it, so code that
// treats KP and MP differently can leave the second argument false.
bool IsKpItem(int itemId, bool includeMp)
{
    // The catalogue rows whose name is KP or ends in it, from "Line KP" (421) to "YWD Point KP"
    // (770). A new row of that sort has to be added here by hand, because neither its name nor its
    // flags are looked at.
    static constexpr std::array kKpItems = {421, 566, 628, 631, 650, 736, 755, 770};
    if (includeMp && itemId == 422)
        return true;
    return std::find(kKpItems.begin(), kKpItems.end(), itemId) != kKpItems.end();
}

// Gives the id just past the group that opens at startId, so the end is exclusive. The heading
// "Fixing", 139, gives 148, which leaves 140 to 147 as its items, the same range that
// IsFixSettingItem accepts. An id that opens no group, or lies outside the table, gives -1.
int GetItemGroupEnd(int startId)
{
    if (!InCatalogue(startId))
        return -1;
    // Either mark is enough. Without this test an item in the middle of a group would be answered
    // as if it opened one, since a later separator or the end of the table would be returned for
    // it.
    if (!IsHeading(startId) && (kCatalogue[startId].flags & ItemFlag::Group) == 0)
        return -1;
    // The rising order of the list makes the first larger id the nearest one. A separator does not
    // get this far as a start: its flags are 0 and it is no heading, so the test above has already
    // returned -1.
    for (int separator : kSeparators)
        if (separator > startId)
            return separator;
    // Reached for a start above the last separator, 719. The group that opens at 720 has no
    // closing row and runs to the end of the table.
    return kItemCatalogueEnd;
}

// Treats the two sorts of group differently. For a heading the answer is the separator after its
// items, as from GetItemGroupEnd: 139 gives 148. A group marked by the group flag gets its own id
// back, so start and end are equal. Other ids give -1, which a caller must test for before using
// the answer as a bound.
int GetItemCategoryEnd(int startId)
{
    if (!InCatalogue(startId))
        return -1;
    // The headings have to be tested on their own: their flags are 0, so the flag test below would
    // answer them with -1.
    if (IsHeading(startId))
        return GetItemGroupEnd(startId);
    return (kCatalogue[startId].flags & ItemFlag::Group) != 0 ? startId : -1;
}

namespace
{
// Every id by its name in lower case, the lowest id of a name: a layout
// resolves the stored name of each of its items when it is read, and a walk
// of the whole catalogue for each cost more than the rest of the reading.
const std::unordered_map<std::string, int>& IdsByFoldedName()
{
    // Filled by a lambda so that the map can be const once it is built; the work is done at the
    // first lookup. The keys pass through the same ToLower as the name that ResolveItemName looks
    // up. If the folding changed on one side alone, names could no longer be found.
    static const std::unordered_map<std::string, int> ids = [] {
        std::unordered_map<std::string, int> map;
        // The ids rise and emplace leaves an existing entry alone, which is what keeps the lowest
        // id of a repeated name: "general" stays 23 and is not replaced by 67, and "unknown" stays
        // 22, the first separator. Assigning through the index operator would keep the highest
        // instead. The last id tried lies past the table and is named "Unknown" too, so it adds
        // nothing.
        for (int id = 0; id <= kItemCatalogueEnd; ++id)
            map.emplace(ToLower(GetItemName(id)), id);
        return map;
    }();
    return ids;
}
} // namespace

// Turns a stored name into an id in three steps: exchange it where kRenames lists it, stop if it
// is empty, then look it up without regard to case. "USBL Slant Range" becomes "USBL Range" with
// slant set, is folded to "usbl range" and gives 293. A name that is not exchanged, such as "USBL
// Range" itself, reaches the same id with slant left at its default.
ResolvedItemName ResolveItemName(std::string_view storedName)
{
    ResolvedItemName result;
    // An own copy, because the exchange below may replace the text while the caller's view must
    // stay as it is.
    std::string name(storedName);
    for (const Rename& rename : kRenames)
    {
        if (name != rename.from)
            continue;
        // A null target must be caught here, since a std::string cannot be made from a null
        // pointer. The name fetched by id then goes through the lookup like the others.
        name = rename.to ? std::string(rename.to) : GetItemName(rename.toId);
        result.slant = rename.slant;
        // Ends the search after one exchange; the new name is not compared with the table again.
        break;
    }
    // Has to come before the lookup. Row 18 has an empty name, so the map holds an entry for the
    // empty text and would answer it with 18.
    if (name.empty())
        return result; // the name of id -1
    const auto& ids = IdsByFoldedName();
    const auto found = ids.find(ToLower(name));
    // A name that the map does not hold leaves the id at its default, while slant keeps what the
    // exchange gave it. A caller should therefore test the id before it uses slant.
    if (found != ids.end())
        result.itemId = found->second;
    return result;
}
