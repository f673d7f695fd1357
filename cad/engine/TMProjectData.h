#pragma once
// The contents of one open project of the CAD/terrain engine, held in memory
// while the project is open and stored as one SQLite file (TMProjectStore).
//
// Records are numbered from 1; a deleted record keeps its number (its type
// becomes 0) until the project is compressed, so record numbers stored in
// attributes ("setrec") and links stay valid. POINT records carry their own
// point numbers besides. A SET lists signed point numbers: a negative one
// refers to the centre point of the arc between its neighbours.

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <variant>
#include <vector>

namespace Kve::TM
{

enum RecordType : int
{
    kDeleted = 0,
    kPoint = 1,
    kPline = 3,
    kText = 4,
    kSet = 5,
    kTable = 7,
    kAttribute = 8,
    kBlock = 10,
};

/// The elevation the engine stores for "no height".
constexpr double kNoElevation = -9.99e29;

struct ControlPoint
{
    double x = 0.0;
    double y = 0.0;
};

/// One attribute value: a double, an int or a text.
using AttributeValue = std::variant<double, std::int32_t, std::string>;

/// The attributes a record carries under one definition: named values, or
/// for the older definitions without fields one raw block.
struct AttributeValues
{
    std::map<std::string, AttributeValue> values;
    std::string raw;
};

struct Record
{
    int type = kDeleted;
    int layer = 0;
    int colour = 0;
    int word4 = 0;
    int link = 0;
    int word6 = 0;
    int word7 = 0;
    int flags = 0;
    std::string name;
    bool marked = false;
    // POINT
    int pointNumber = 0;
    double x = 0.0;
    double y = 0.0;
    double z = 0.0;
    // PLINE (control points) and SET (signed point numbers)
    std::vector<ControlPoint> controlPoints;
    std::vector<int> setPoints;
    double elevation = kNoElevation;
    double beginStation = 0.0;
    bool closed = false;
    // TEXT: the text with its four ints and seven doubles (x, y, z, height,
    // angle, width factor, slant); BLOCK insert: name, five ints, nine doubles
    std::string text;
    std::vector<std::int32_t> ints;
    std::vector<double> doubles;
    // attributes by definition name
    std::map<std::string, AttributeValues> attributes;
};

struct Layer
{
    std::string name;
    double d1 = 0.0;
    double d2 = 0.0;
    int words[9] = {14, 14, 0, 0, 1, 0, 0, 0, 0};
};

struct Image
{
    std::string path;
    double d[4] = {};
    int view = 0;
    int flag = 0;
};

/// The project's unit settings: three doubles (the first is metres per
/// unit), three ints (the first is the unit code) and six texts.
struct UnitSettings
{
    double doubles[3] = {1.0, 0.0, 0.0};
    int ints[3] = {77, 0, 0};
    std::string texts[6];
};

/// The link settings of DTM layers: three doubles, ten ints, four texts.
struct LinkSettings
{
    double doubles[3] = {};
    int ints[10] = {};
    std::string texts[4];
};

struct ProjectData
{
    std::vector<Record> records;  // record n at index n - 1
    std::map<int, int> pointRecords; // point number -> record
    std::vector<Layer> layers;
    std::vector<Image> images;
    int currentLayer = 0;
    int isolatedLayer = -1;
    UnitSettings units;
    LinkSettings links;
    int appId = 0;
    int appVersion = 0;
    int maxObjects[3] = {9999999, 9999999, 500};
};

} // namespace Kve::TM
