#pragma once
// The description blocks that CTMProjectFile exchanges with its callers:
// records, points, segments, layers and the attribute blocks of points,
// lines and record links. Callers own them and zero them before use.

#include <cstdint>
#include <vector>

struct TMRecordInfo
{
    int rec;
    int type; // 1 POINT, 3 PLINE, 4 TEXT, 5 SET, 7 TABLE, 8 ATTRIBUTE, 10 BLOCK
    int layer;
    int colour;
    int word4;
    int link; // record of a related PLINE or SET
    int word6;
    int word7;
    int flags; // 0x80: made by a quick profile
    int count; // vertices of a SET or PLINE, characters of a TEXT
    char name[81];
    char hyperlink[256];
    char comment[256];
};

struct TMPointData
{
    int rec;
    double x;
    double y;
    double z;
    double kp;      // chainage, km
    double radius1; // radius of the arc that starts here; 0 straight
    double radius2;
    int setrec; // owning SET; 0 or less: none
    double attr1;
    double attr2;
    int isRadiusPoint; // the SET refers to this point as an arc centre
};

struct TMSegment
{
    int rec;
    int index; // start vertex, from 1
    double x1;
    double y1;
    double z1;
    double x2;
    double y2;
    double z2;
    double kp1; // km
    double kp2;
    double radius;
    double attr1;
    double attr2;
};

struct TMLayerInfo
{
    int layer;
    char name[17];
    int colour;
    int colour2;
    int on;
    int locked;
    int isolated;
    int current;
    int recordCount;
    int hasDtm;
};

/// The 48-byte point block, in storage order.
struct TMPointAttr
{
    double kp;
    double radius1;
    double radius2;
    std::int32_t setrec;
    std::int32_t padding;
    double attr1;
    double attr2;
};
static_assert(sizeof(TMPointAttr) == 48);

/// The 24-byte line block, in storage order.
struct TMLineAttr
{
    std::int32_t scaled; // recomputed after every read
    std::int32_t padding;
    double kpscalefactor;
    std::int32_t radiuspoints;
    std::int32_t padding2;
};
static_assert(sizeof(TMLineAttr) == 24);

struct TMRecordLinks
{
    char hyperlink[256];
    char comment1[256];
};

/// A saved view window: the world window, the engine's aspect factor,
/// the plot size in pixels (0: none yet), whether the engine gave the
/// extents, and the plot origin.
struct TMViewPort
{
    double xmin;
    double ymin;
    double xmax;
    double ymax;
    double aspect;
    int width;
    int height;
    int viewValid;
    int originX;
    int originY;
};

/// One control point of a profile PLINE: its record, its 1-based index
/// and its two coordinates (distance along the profile, height).
struct sProfileAttr
{
    int rec;
    int index;
    double u;
    double v;
};

/// A quick profile: its end points and the profile's control points.
struct TMProfileLine
{
    double x1 = 0.0;
    double y1 = 0.0;
    double x2 = 0.0;
    double y2 = 0.0;
    std::vector<sProfileAttr> points;
};

/// The fixed-layout summary of a point or a survey line (2-D).
struct TMObjectSummary
{
    char projectFile[260];
    char name[81];
    int vertexCount;
    int shape; // 0 point, 1 one-segment line, 2 line of more segments
    int reserved;
    double x1, y1, x2, y2;
    double attr1, attr2;
    double radius;
    double kp1, kp2;
    int colour;
    int pointFlag; // -1 point, 0 SET
    int rec;
};

