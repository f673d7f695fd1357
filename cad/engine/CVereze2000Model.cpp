// CVereze2000: the geoid-model area built from the collected cross sections.
#include "cad/engine/CVereze2000.h"

#include "cad/engine/CTMProjectFile.h"
#include "core/PathText.h"
#include "core/StringUtilities.h"
#include "geometry/PlaneGeometry.h"

#include <cmath>

namespace
{

struct Point3
{
    double x, y, z;
};

/// `to` moved on by `length` in the direction from `from` to `to`.
Point3 Beyond(double fx, double fy, double tx, double ty, double tz, double length)
{
    // Sine goes to x and cosine to y, so the angle counts from the y axis towards x: 90 degrees
    // with length 10 adds 10 to x and leaves y. The height passes through unchanged.
    const double theta = ::BearingDeg(fx, fy, tx, ty, 0.0, true) * M_PI / 180.0;
    return {tx + std::sin(theta) * length, ty + std::cos(theta) * length, tz};
}

} // namespace

void CVereze2000::BuildModel()
{
    const std::size_t n = sections.size();
    // Two sections are the minimum, because the extensions below take their direction from a
    // neighbouring section (`s[1]`, `s[n - 2]`).
    if (n < 2 || !project)
        return;
    const std::string title = Kve::RemoveFileExtension(Kve::GetFileName(filePath, false));
    const double along = linkAlong;
    const std::vector<CSection>& s = sections;

    // The ring runs along the a side, back along the b side and closes on its first point. With
    // `along` above 0 it has 2n + 5 points, 9 for two sections; otherwise 2n + 1.
    std::vector<Point3> boundary;
    if (along > 0)
        boundary.push_back(Beyond(s[1].ax, s[1].ay, s[0].ax, s[0].ay, s[0].az, along));
    for (const CSection& c : s)
        boundary.push_back({c.ax, c.ay, c.az});
    if (along > 0)
    {
        boundary.push_back(Beyond(s[n - 2].ax, s[n - 2].ay, s[n - 1].ax, s[n - 1].ay, s[n - 1].az, along));
        boundary.push_back(Beyond(s[n - 2].bx, s[n - 2].by, s[n - 1].bx, s[n - 1].by, s[n - 1].bz, along));
    }
    // The test comes before the decrement, so the unsigned index runs from n - 1 down to 0 without
    // wrapping inside the body.
    for (std::size_t i = n; i-- > 0;)
        boundary.push_back({s[i].bx, s[i].by, s[i].bz});
    if (along > 0)
        boundary.push_back(Beyond(s[1].bx, s[1].by, s[0].bx, s[0].by, s[0].bz, along));
    boundary.push_back(boundary.front());

    auto split = [](const std::vector<Point3>& points, std::vector<double>& xs, std::vector<double>& ys,
                    std::vector<double>& zs) {
        xs.clear(), ys.clear(), zs.clear();
        for (const Point3& p : points)
            xs.push_back(p.x), ys.push_back(p.y), zs.push_back(p.z);
    };
    std::vector<double> xs, ys, zs;
    split(boundary, xs, ys, zs);
    const std::string areaName = Kve::format_string("%s - area", title.c_str());
    const int area = AddNamedSet(xs, ys, zs, areaName, geoidPointLayer, 11,
                                 Kve::format_string("Name: %s\r\nGeoid Model Area", areaName.c_str()));

    // The angle is held in degrees and passed in radians, 160 becoming about 2.79.
    project->SetLinkSettings(linkAngle * M_PI / 180.0, linkDist, true);
    project->SetLayerLinkFlag(geoidPointLayer, true);
    int start = project->GetSetPointNumber(area, 1);
    project->LinkDtm(geoidPointLayer, &start);

    struct Line
    {
        const char* format;
        int colour;
        const char* comment;
    };
    const Line lines[] = {{"%s - left", 12, "Name: %s\r\nGeoid Model Outer Line"},
                          {"%s - center", 9, "Name: %s\r\nGeoid Model Center Line"},
                          {"%s - right", 10, "Name: %s\r\nGeoid Model Outer Line"}};
    for (int k = 0; k < 3; ++k)
    {
        std::vector<Point3> points;
        // Adding the push to a, or taking it from b, undoes the widening, so the outer lines pass
        // through the section's original end points: a first point at x = 100 pushed by 10 has ax
        // = 90 and dx = 10, which gives 100 again. The centre is the mean of both ends, height
        // included.
        for (const CSection& c : s)
            points.push_back(k == 0   ? Point3{c.ax + c.dx, c.ay + c.dy, c.az}
                             : k == 1 ? Point3{c.ax + (c.bx - c.ax) * 0.5, c.ay + (c.by - c.ay) * 0.5,
                                               c.az + (c.bz - c.az) * 0.5}
                                      : Point3{c.bx - c.dx, c.by - c.dy, c.bz});
        split(points, xs, ys, zs);
        const std::string name = Kve::format_string(lines[k].format, title.c_str());
        AddNamedSet(xs, ys, zs, name, surveyLineLayer, lines[k].colour,
                    Kve::format_string(lines[k].comment, name.c_str()));
    }
}
