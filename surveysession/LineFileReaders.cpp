/*
 * Turns the named objects of a line file into CSurveyLine values and appends them to the caller's
 * contents, through an installed reader or, when none is installed, a built-in one. The CAD reader
 * goes layer by layer: geometry is collected, WGS 84 positions pass through the session's ToGrid
 * callback, and the finished lines are handed over once the whole layer has converted. The engine
 * reader walks the project's records by number and takes their coordinates as they are. Both store
 * the object or record number in the line, which the session later uses with the path to recognise
 * it.
 */
#include "surveysession/LineFileReaders.h"

#include "cad/bfz/CadBfzReader.h"
#include "cad/engine/CTMProjectFile.h"
#include "cad/model/FourCharCode.h"
#include "cad/model/Objects.h"
#include "cad/model/SurveyLineVisitor.h"
#include "core/Klog.h"
#include "session/SurveyLineSegments.h"

#include <exception>

namespace
{
// Both are empty until a Set call installs a reader; an empty std::function selects the built-in
// one.
LineFileReader g_bfzReader;
LineFileReader g_engineReader;

using namespace Kve::cad;

const std::uint32_t kName = fourcc("name");
const std::uint32_t kWkt = fourcc("wkte");
const std::uint32_t kLineColour = fourcc("lcol");
const std::uint32_t kRadius = fourcc("rad1");

// Built afresh for every layer group. Unconverted is mutable because the conversion helpers
// receive the layer as const, yet must report a failure that BuiltInBfzReader reads after the
// layer's last object.
struct Layer
{
    const group* Group;
    bool Wgs84;
    /// A position of the layer could not be put into the survey grid.
    mutable bool Unconverted = false;
};

void ToGrid(const LineFileContents& contents, const Layer& layer, double& x, double& y, double& z)
{
    // A failure does not stop the object; it marks the layer, which is then dropped as a whole.
    // Without a callback the position stays in degrees and the flag stays clear, so such a layer
    // is kept.
    if (contents.ToGrid && !contents.ToGrid(x, y, z))
        layer.Unconverted = true;
}

std::uint32_t PackedColour(const primitive& object, const Layer& layer)
{
    auto found = object.colours.find(kLineColour);
    if (found != object.colours.end())
        return found->second.to_packed();
    found = layer.Group->colours.find(kLineColour);
    if (found != layer.Group->colours.end())
        return found->second.to_packed();
    return Kve::color{0.0f, 0.0f, 0.0f, 1.0f}.to_packed();
}

bool LineFromVisitor(geom::surveyline_visitor& visitor, const Layer& layer, const LineFileContents& contents,
                     CSurveyLine& line)
{
    // The points must be converted before make_survey_line, since the line is built from what the
    // visitor holds at that moment.
    if (layer.Wgs84)
        for (geom::survey_point& p : visitor.points)
            ToGrid(contents, layer, p.x, p.y, p.z);
    // This assignment replaces the whole line, so path, name and colour can only be set
    // afterwards, as ConvertObject does at its end.
    line = *visitor.make_survey_line(false);
    return line.GetSectionCount() > 0;
}

// The first primitive of the first edge of a WGS 84 area, as straight
// sections between its vertices in the survey grid.
bool AreaOutlineInGrid(const area& object, const Layer& layer, const LineFileContents& contents,
                       CSurveyLine& line)
{
    if (object.edges.empty() || object.edges.front().geometry.empty())
        return false;
    const geom::primitive& first = object.edges.front().geometry.front();
    auto add = [&](double x, double y, double z) {
        ToGrid(contents, layer, x, y, z);
        line.AddPoint(x, y, z, 0.0, 0.0);
    };
    // Other primitive kinds add no points. A 2D vertex goes into the conversion with height 0.
    if (const auto* l2 = dynamic_cast<const geom::line*>(&first))
        for (const auto& v : l2->vertices)
            add(v.x, v.y, 0.0);
    else if (const auto* l3 = dynamic_cast<const geom::line_3d*>(&first))
        for (const auto& v : l3->vertices)
            add(v.x, v.y, v.z);
    return line.GetSectionCount() > 0;
}

// One object of a layer as a survey line; false when it gives none.
bool ConvertObject(const primitive& object, const Layer& layer, const std::string& path,
                   const LineFileContents& contents, CSurveyLine& line)
{
    const auto name = object.texts.find(kName);
    if (name == object.texts.end())
        return false;
    // The packed colour is kept bit for bit in a signed value: opaque black, 0xFF000000, becomes
    // -16777216.
    const auto colour = static_cast<std::int32_t>(PackedColour(object, layer));
    const auto record = static_cast<std::int32_t>(object.id);
    if (const point_3d* point = object.as_point_3d())
    {
        double x = point->position.x, y = point->position.y, z = point->position.z;
        if (layer.Wgs84)
            ToGrid(contents, layer, x, y, z);
        // Points return early because Init already sets their attributes and kind; lines and areas
        // share the SetAttributes call at the end.
        line.Init(path, name->second, CSurveyLine::KindPoint, record, colour);
        line.SetPoint(x, y, z, 0.0, 0.0, object.reals.value_or(kRadius, 0.0));
        return true;
    }
    if (const Kve::cad::line* cadLine = object.as_line())
    {
        geom::surveyline_visitor visitor;
        cadLine->accept_components(visitor);
        if (!LineFromVisitor(visitor, layer, contents, line))
            return false;
    }
    else if (const area* cadArea = object.as_area())
    {
        // WGS 84 areas follow just the first primitive of their first edge, while grid areas send
        // the geometry of all edges through one visitor and so become one line.
        if (layer.Wgs84)
        {
            if (!AreaOutlineInGrid(*cadArea, layer, contents, line))
                return false;
        }
        else
        {
            geom::surveyline_visitor visitor;
            for (const area_edge& edge : cadArea->edges)
                for (const geom::primitive& g : edge.geometry)
                    g.accept(visitor);
            if (!LineFromVisitor(visitor, layer, contents, line))
                return false;
        }
        // An outline needs at least two sections to count as an area; an open line above is
        // accepted with one.
        if (line.GetSectionCount() < 2)
            return false;
    }
    else
    {
        return false;
    }
    line.SetAttributes(path, name->second, record, colour);
    return true;
}

bool BuiltInBfzReader(const std::string& path, LineFileContents& contents)
{
    group top;
    // An exception leaves in top the children read so far, and they are still converted below.
    // Complete, not the return value, tells the session that the file broke off.
    try
    {
        Kve::bfz::read_group(path, top);
    }
    catch (const std::exception& e)
    {
        // What was read before the error is used; the rest of the file is unknown.
        Klog::Write(Klog::Warning, "Line file %s: %s", path.c_str(), e.what());
        contents.Complete = false;
    }
    for (const primitive& child : top.children)
    {
        const group* layerGroup = child.as_group();
        if (!layerGroup)
            continue;
        // The text must match exactly; a layer without it, or with other text, is taken to be in
        // the survey grid already.
        const Layer layer{layerGroup, layerGroup->texts.value_or(kWkt, std::string()) == "WGS84"};
        // Lines wait here until the layer is finished, because a failure at its last object must
        // also discard the ones before it.
        std::vector<CSurveyLine> lines;
        for (const primitive& object : layerGroup->children)
        {
            CSurveyLine line;
            if (ConvertObject(object, layer, path, contents, line))
                lines.push_back(std::move(line));
        }
        // Positions left in degrees among grid positions would draw lines
        // far from the survey: a layer that cannot be converted whole is
        // left out.
        if (layer.Unconverted)
        {
            Klog::Write(Klog::Warning,
                        "Line file %s: layer \"%s\" cannot be converted to the survey grid and is left out",
                        path.c_str(), layerGroup->texts.value_or(kName, std::string()).c_str());
            continue;
        }
        for (CSurveyLine& line : lines)
            contents.Lines.push_back(std::move(line));
    }
    return true;
}

constexpr int kPointRecord = 1;
constexpr int kSetRecord = 5;

// Named POINT records (not vertices of a SET) and named SETs with segments.
bool BuiltInEngineReader(const std::string& path, LineFileContents& contents)
{
    CTMProjectFile project(path.c_str(), 1, 0, 1);
    if (project.m_nLastError != 0)
    {
        Klog::Write(Klog::Warning, "Line file %s: the project cannot be opened (%d)", path.c_str(),
                    project.m_nLastError);
        return false;
    }
    const int count = project.GetObjectCount();
    // Record numbers start at 1, so the last one equals count.
    for (int record = 1; record <= count; ++record)
    {
        TMRecordInfo info{};
        if (!project.GetRecordInfo(record, &info) || (info.type != kPointRecord && info.type != kSetRecord))
            continue;
        const std::string name = project.GetRecordName(record);
        if (name.empty())
            continue;
        CSurveyLine line;
        if (info.type == kPointRecord)
        {
            TMPointData p{};
            // A positive setrec marks a vertex of a SET, which reaches the session through the
            // SET's own segments.
            if (!project.GetPointXyz(record, &p) || p.setrec > 0)
                continue;
            line.Init(path, name, CSurveyLine::KindPoint, record, info.colour);
            line.SetPoint(p.x, p.y, p.z, p.attr1, p.attr2, p.radius1);
        }
        else
        {
            std::vector<TMSegment> segments;
            if (project.GetPolylineSegments(record, segments) <= 0)
                continue;
            std::vector<SectionRecord> records;
            for (const TMSegment& segment : segments)
                records.push_back(SectionFromSegment(AsPolylineSegment(segment)));
            // The kind follows the number of segments: one gives a single line, three give a
            // route.
            line.Init(path, name, segments.size() > 1 ? CSurveyLine::KindRoute : CSurveyLine::KindSingle, record,
                      info.colour);
            line.SetSections(&records);
            // Checked again after the conversion, since a set with segments may still end up
            // without sections.
            if (line.GetSectionCount() == 0)
                continue;
        }
        contents.Lines.push_back(std::move(line));
    }
    return true;
}
} // namespace

LineFileReader SetBfzLineReader(LineFileReader reader)
{
    // After the swap the parameter holds the previous reader, which is what the caller gets back
    // and can pass in again to restore it.
    std::swap(g_bfzReader, reader);
    return reader;
}

LineFileReader SetEngineLineReader(LineFileReader reader)
{
    std::swap(g_engineReader, reader);
    return reader;
}

bool ReadBfzLineFile(const std::string& path, LineFileContents& contents)
{
    return g_bfzReader ? g_bfzReader(path, contents) : BuiltInBfzReader(path, contents);
}

bool ReadEngineLineFile(const std::string& path, LineFileContents& contents)
{
    return g_engineReader ? g_engineReader(path, contents) : BuiltInEngineReader(path, contents);
}
