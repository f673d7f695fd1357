#pragma once
// Survey lines and CAD lines: the geometry of a CAD line (or of one area
// edge) back into survey points and a `CSurveyLine`. The other direction
// is the `Kve::cad::line` constructor from a survey line.
//
// Per-vertex channels: "vxmp" the kilometre-post measure, "bza1" and
// "bza2" the two survey attributes.

#include <memory>
#include <vector>

#include "cad/model/GeomShapes.h"

class CSurveyLine;

namespace Kve::cad::geom
{
inline constexpr std::uint32_t measure_channel = 0x76786D70;    // "vxmp"
inline constexpr std::uint32_t attribute1_channel = 0x627A6131; // "bza1"
inline constexpr std::uint32_t attribute2_channel = 0x627A6132; // "bza2"

struct survey_point {
    double x = 0.0;
    double y = 0.0;
    double z = 0.0;
    double measure = 0.0;
    double radius = 0.0; // signed radius of the section starting here
    double attribute1 = 0.0;
    double attribute2 = 0.0;
};

class surveyline_visitor : public visitor
{
public:
    void visit_line(const line& l) override;
    void visit_line_3d(const line_3d& l) override;
    void visit_arc(const arc& a) override;
    void visit_arc_3d(const arc_3d& a) override;

    /// Replaces the last point when the new one lies closer than about
    /// 0.00316 (squared distance below 1e-5), else appends it.
    void append_point(const survey_point& p);
    /// One section per consecutive pair of points; `closed` repeats the
    /// first point at the end. Zero-length sections are dropped.
    std::unique_ptr<CSurveyLine> make_survey_line(bool closed) const;

    std::vector<survey_point> points;
};
} // namespace Kve::cad::geom
