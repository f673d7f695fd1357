/*
 * Turns an engine project into a tree of layer groups in two passes: the first makes the groups
 * and their terrain meshes, the second sorts the remaining records into those groups as points and
 * lines. The mesh builder lists the records it has used up, and the second pass skips them. Lines
 * are assembled segment by segment by line_builder. Path and log state are shared by all steps, so
 * both entry points set the path before they log anything. Exceptions end in these entry points,
 * which log them.
 */
#include "geodesy/cad_models/pro_reader.h"

#include "cad/engine/CTMProjectFile.h"
#include "cad/model/FourCharCode.h"
#include "cad/model/ObjectIds.h"
#include "cad/model/Palettes.h"
#include "core/UtfConversion.h"
#include "geodesy/cad_models/pro_terrain_mesh.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <iostream>
#include <stdexcept>

namespace Kve::cad::pro
{
namespace
{

constexpr std::uint32_t name_code = fourcc("name");
constexpr std::uint32_t colour_code = fourcc("lcol");

/// The colour of an engine colour index; a negative index throws, as the
/// palette has no entry for it.
color layer_colour(int index) { return ega_color(static_cast<unsigned>(index % 16)); }

// Both read_layers and parse make their groups here, so later steps can count on number, name and
// colour being set. Colour indices wrap at 16: 18 takes palette entry 2.
group& new_layer_group(group& target, int index, const std::string& utf8_name, int colour)
{
    auto layer = std::make_unique<group>();
    layer->integers[fourcc("idnr")] = index;
    layer->texts[name_code] = utf8_name;
    layer->colours[colour_code] = layer_colour(colour);
    // Taken before the move, since `layer` is null once the group has been handed over.
    group& added = *layer;
    target.add(std::move(layer));
    return added;
}

void set_record_attributes(const TMRecordInfo& info, primitive& p)
{
    p.integers[fourcc("idnr")] = info.rec;
    // Empty texts are left out, so a missing key means that the record had none.
    if (info.name[0] != '\0') {
        const std::string name = latin1_to_utf8(info.name);
        p.texts[name_code] = name;
        p.texts[fourcc("text")] = name;
    }
    if (info.comment[0] != '\0')
        p.texts[fourcc("info")] = latin1_to_utf8(info.comment);
    if (info.hyperlink[0] != '\0')
        p.texts[fourcc("hlnk")] = latin1_to_utf8(info.hyperlink);
    // With a colour number outside 1 to 15 the object gets no colour of its own.
    if (info.colour >= 1 && info.colour <= 15) {
        p.colours[colour_code] = ega_color(static_cast<unsigned>(info.colour));
        p.colours[fourcc("fncl")] = ega_color(static_cast<unsigned>(info.colour));
    }
}

std::unique_ptr<point_3d> make_point(const TMRecordInfo& info, const TMPointData& d, const Kve::geo2::transform& t)
{
    auto p = std::make_unique<point_3d>();
    // Only the position goes through the transform; radii and attributes are copied as they are.
    const Kve::geo2::vertex3d at = t.apply({d.x, d.y, d.z});
    p->position = {at.x, at.y, at.z};
    if (d.radius1 > 0)
        p->reals[fourcc("rad1")] = d.radius1;
    if (d.radius2 > 0)
        p->reals[fourcc("rad2")] = d.radius2;
    if (d.attr1 != 0)
        p->reals[fourcc("bza1")] = d.attr1;
    if (d.attr2 != 0)
        p->reals[fourcc("bza2")] = d.attr2;
    p->integers[fourcc("icid")] = 1;
    p->reals[fourcc("lpox")] = 0.0015;
    set_record_attributes(info, *p);
    return p;
}

/// The geometry of one line, built segment by segment: straight segments
/// extend the pending 3-D polyline, arcs end it.
class line_builder
{
public:
    explicit line_builder(line& target) : target_(target) {}

    // Segments must come in line order, because each one is joined to the piece before it.
    // `vertices` holds the vertices of a SET without its radius points and is empty for a PLINE.
    void add(const TMSegment& s, const Kve::geo2::transform& t, const std::vector<TMPointData>& vertices,
             std::size_t position, std::size_t segment_count)
    {
        if (s.x1 == 0 && s.y1 == 0 && s.x2 == 0 && s.y2 == 0)
            return; // an unreadable segment is left zeroed
        const Kve::geo2::vertex3d a = t.apply({s.x1, s.y1, s.z1});
        const Kve::geo2::vertex3d b = t.apply({s.x2, s.y2, s.z2});
        const point3 start{a.x, a.y, a.z};
        const point3 end{b.x, b.y, b.z};
        double start_pair[2] = {s.attr1, s.attr2};
        double end_pair[2] = {s.attr1, s.attr2};
        // Only with n + 1 vertices for n segments does segment i run from vertex i to vertex i +
        // 1: with 3 vertices and 2 segments, segment 1 takes its pairs from vertices 1 and 2. If a
        // vertex could not be read, the counts differ and both ends keep the segment's own pair.
        if (vertices.size() == segment_count + 1) {
            start_pair[0] = vertices[position].attr1;
            start_pair[1] = vertices[position].attr2;
            end_pair[0] = vertices[position + 1].attr1;
            end_pair[1] = vertices[position + 1].attr2;
        }
        const double start_measure = s.kp1 * 1000.0;
        const double end_measure = s.kp2 * 1000.0;
        // Radius 0 marks a straight segment. Its start is added only when nothing ends there yet,
        // so (0,0)-(50,0)-(100,0) gives 3 vertices, not 4.
        if (s.radius == 0) {
            if (!continues_pending(start))
                append(start, start_measure, start_pair);
            append(end, end_measure, end_pair);
        } else if (!(start == end)) {
            // The pending polyline has to be added before the arc, or the components would lose
            // their order along the line.
            flush(&start);
            auto arc = std::make_unique<geom::arc_3d>(start, end, s.radius);
            arc->real_channels[fourcc("vxmp")] = {start_measure, end_measure};
            arc->real_channels[fourcc("bza1")] = {start_pair[0], end_pair[0]};
            arc->real_channels[fourcc("bza2")] = {start_pair[1], end_pair[1]};
            target_.add(std::move(arc));
        }
    }

    /// Appends what is pending; false when the line has no geometry at all.
    bool finish()
    {
        // No arc follows, so the last polyline keeps its final vertex.
        flush(nullptr);
        return !target_.components.empty();
    }

private:
    // After an arc the next polyline starts with the segment's end point, because the shared point
    // is already stored as the end of the arc.
    bool continues_pending(const point3& start) const
    {
        if (pending_ && !pending_->vertices.empty())
            return pending_->vertices.back() == start;
        if (target_.components.empty())
            return false;
        const auto* arc = dynamic_cast<const geom::arc_3d*>(&target_.components.back());
        return arc && arc->end_point == start;
    }

    // Every channel grows by one value per vertex, so value i belongs to vertex i. Code that
    // removes a vertex must shorten the channels too, as flush does.
    void append(const point3& p, double measure, const double pair[2])
    {
        if (!pending_)
            pending_ = std::make_unique<geom::line_3d>();
        pending_->vertices.push_back(p);
        pending_->real_channels[fourcc("vxmp")].push_back(measure);
        pending_->real_channels[fourcc("bza1")].push_back(pair[0]);
        pending_->real_channels[fourcc("bza2")].push_back(pair[1]);
    }

    /// Ends the pending polyline; a last vertex equal to `arc_start` belongs
    /// to the arc that follows.
    void flush(const point3* arc_start)
    {
        if (!pending_ || pending_->vertices.empty())
            return;
        // With (0,0)-(50,0) followed by an arc from (50,0), the polyline keeps only (0,0).
        if (arc_start && pending_->vertices.back() == *arc_start) {
            pending_->vertices.pop_back();
            for (auto& [code, values] : pending_->real_channels)
                values.pop_back();
        }
        // A single straight segment between two arcs has only its end vertex pending, and the
        // second arc takes that over. Nothing is left to add then; the ends of the two arcs still
        // mark the segment.
        if (!pending_->vertices.empty())
            target_.add(std::move(pending_));
        pending_.reset();
    }

    line& target_;
    // Null until a straight segment needs it, and null again after each flush.
    std::unique_ptr<geom::line_3d> pending_;
};

void convert_line(CTMProjectFile& project, const TMRecordInfo& info, group& layer, const Kve::geo2::transform& t)
{
    auto made = std::make_unique<line>();
    if (info.colour >= 1 && info.colour <= 15)
        made->colours[colour_code] = ega_color(static_cast<unsigned>(info.colour));
    std::vector<TMPointData> vertices;
    // Vertices are numbered from 1. Radius points are left out so that the count can match the
    // number of segments plus one.
    if (info.type == 5) {
        for (int n = 1; n <= info.count; ++n) {
            TMPointData v{};
            if (project.GetPolylineVertex(info.rec, &v, n) && !v.isRadiusPoint)
                vertices.push_back(v);
        }
    }
    set_record_attributes(info, *made);
    std::vector<TMSegment> segments;
    if (info.type == 5)
        project.GetPolylineSegments(info.rec, segments);
    else
        project.GetPlineSegments(info.rec, segments);
    line_builder builder(*made);
    for (std::size_t i = 0; i < segments.size(); ++i)
        builder.add(segments[i], t, vertices, i, segments.size());
    // The builder refers to the line, so ownership moves to the layer only after finish. A line
    // without geometry is discarded here.
    if (builder.finish())
        layer.add(std::move(made));
}

} // namespace

int apply_link_settings(CTMProjectFile& project, double distance, double angle)
{
    Kve::TM::LinkSettings links;
    // The settings are read first and written back whole; if reading fails, nothing is written. An
    // angle of 90 is stored as about 1.5708.
    int status = project.Engine().TM_GetLinkSettings(&links);
    if (status != 0)
        return status;
    // This engine keeps the angle in radians; callers give degrees.
    if (angle > 0)
        links.doubles[0] = angle * M_PI / 180.0;
    if (distance > 0)
        links.doubles[1] = distance;
    return project.Engine().TM_SetLinkSettings(links);
}

void reader::log(const std::string& line)
{
    std::cout << line << '\n';
    log_stream << line << '\n';
    if (!log_to_file)
        return;
    try {
        // The file is opened by the first line logged and replaces an older one of that name:
        // model.pro gives model.log in the same directory.
        if (!log_file.is_open()) {
            std::filesystem::path file = path;
            file.replace_extension(".log");
            log_file.open(file, std::ios::out | std::ios::trunc);
        }
        // std::endl flushes after each line, so the file shows how far the reading got even if the
        // process ends abruptly.
        if (log_file.is_open())
            log_file << line << std::endl;
    } catch (const std::exception&) {
        log_to_file = false;
    }
}

// `known` is false when the thrown object is no std::exception and so has no reason to show.
void reader::report_failure(const char* what, const std::string& reason, bool known)
{
    const std::string tail = known ? " error " + reason : " unknown error";
    log(std::string(what) + path.string() + tail);
    std::cerr << "Error reading file " << path.string() << tail << (known ? "" : " ") << '\n';
}

std::unique_ptr<CTMProjectFile> reader::open_project(const std::filesystem::path& file)
{
    const std::string name = file.string();
    // A missing file would be made as a new project: a reader never creates one.
    std::error_code ec;
    // With an error_code the check returns false instead of throwing, so a path that cannot be
    // examined gets the same message as a missing file. A directory is refused as well.
    if (!std::filesystem::is_regular_file(file, ec)) {
        log("CTMProjectFile " + name + " cannot be read");
        throw std::runtime_error(name + " cannot be read: no such file");
    }
    auto project = std::make_unique<CTMProjectFile>(name.c_str(), 1, 0, 1);
    if (project->m_nLastError != 0) {
        log("CTMProjectFile " + name + " cannot be read");
        const std::string why = project->Engine().TM_ErrorText();
        throw std::runtime_error(name + " cannot be read" + (why.empty() ? "" : ": " + why));
    }
    return project;
}

void reader::read_group(const std::filesystem::path& file, group& target, const Kve::geo2::transform& t,
                        const std::vector<std::string>& names)
{
    path = file;
    log("Converting PRO file to cad::group " + file.string());
    try {
        parse(file, target, t);
        // Layers are dropped only after parse has finished, because parse finds the group of a
        // record by using the layer number as child index.
        if (!names.empty()) {
            auto& children = target.children;
            // erase returns the following child, so the iterator is advanced only when a child is
            // kept.
            for (auto it = children.begin(); it != children.end();) {
                const std::string& name = it->texts[name_code];
                if (std::find(names.begin(), names.end(), name) == names.end())
                    it = children.erase(it);
                else
                    ++it;
            }
        }
    } catch (const std::exception& e) {
        report_failure("Error reading file ", e.what(), true);
    } catch (...) {
        report_failure("Error reading file ", "", false);
    }
    log("Conversion finished");
    log_stream.flush();
    // The text is saved before the stream is emptied, which lets the next call start afresh.
    log_text = log_stream.str();
    log_stream.str({});
}

void reader::read_layers(const std::filesystem::path& file, group& target)
{
    path = file;
    log("Reading PRO file to layers " + file.string());
    try {
        log("CTMProjectFile " + file.string());
        const auto project = open_project(file);
        const int n = project->GetLayerCount();
        for (int layer = 0; layer < n; ++layer) {
            // A rejected layer gets no group, so a child index can differ from the layer number
            // here; `idnr` still holds the number.
            if (!layer_filter(layer))
                continue;
            TMLayerInfo info{};
            info.layer = layer;
            project->GetLayerInfo(info);
            new_layer_group(target, layer, latin1_to_utf8(info.name), info.colour);
        }
        if (assign_ids) {
            fill_unassigned_ids ids(0, nullptr);
            target.accept(ids);
        }
    } catch (const std::exception& e) {
        report_failure("Error reading layers from file ", e.what(), true);
    } catch (...) {
        report_failure("Error reading layers from file ", "", false);
    }
    log("Reading layers finished");
}

void reader::parse(const std::filesystem::path& file, group& target, const Kve::geo2::transform& t)
{
    // This line goes to the file alone, which is open by now if log_to_file was set.
    if (log_file.is_open())
        log_file << "CTMProjectFile ctor" << std::endl;
    log("CTMProjectFile " + file.string());
    const auto project = open_project(file);
    const int n = project->GetLayerCount();
    log("Number of layers " + std::to_string(n));
    std::vector<int> consumed;
    for (int layer = 0; layer < n; ++layer) {
        TMLayerInfo info{};
        info.layer = layer;
        project->GetLayerInfo(info);
        log("Layer " + std::to_string(layer) + " name " + info.name);
        // Groups are made without asking layer_filter, to keep child index and layer number equal
        // for the record pass.
        group& layer_group = new_layer_group(target, layer, latin1_to_utf8(info.name), info.colour);
        int points = 0, start = -1, triangles = 0, has = 0;
        project->Engine().TM_CheckDtm(layer, &points, &start, &triangles, &has);
        bool linked = has == 1;
        log("Reading layer (" + std::to_string(layer + 1) + "/" + std::to_string(n) + ")");
        log(" name: '" + std::string(info.name) + "', color: " + std::to_string(info.colour) +
            (linked ? " [linked]" : " [not linked]"));
        // TM_DtmLink answers 0 on success. A layer that stays unlinked gets no mesh, but its
        // points and lines are still converted.
        if (!linked && link_distance > 0) {
            char line[160];
            std::snprintf(line, sizeof line, "Linking layer using distance %f angle %f", link_distance, link_angle);
            log(line);
            apply_link_settings(*project, link_distance, link_angle);
            linked = project->Engine().TM_DtmLink(layer, &start) == 0;
        }
        if (!linked)
            continue;
        // The walk starts at a point of the model: a handle is no point number.
        const Kve::TM::TMDtm* dtm = project->Engine().Dtm(layer);
        auto mesh = dtm ? build_terrain_mesh(*project, dtm->StartPoint(), t, consumed) : nullptr;
        if (!mesh)
            continue;
        mesh->colours[colour_code] = layer_group.colours[colour_code];
        mesh->texts[name_code] = layer_group.texts[name_code];
        mesh->texts[fourcc("text")] = layer_group.texts[name_code];
        log("Read trianglemesh. Triangles: " + std::to_string(mesh->triangles.size()));
        layer_group.add(std::move(mesh));
    }
    // The binary search in the record loop needs a sorted list.
    std::sort(consumed.begin(), consumed.end());
    consumed.erase(std::unique(consumed.begin(), consumed.end()), consumed.end());

    const int records = project->GetObjectCount();
    for (int rec = 1; rec <= records; ++rec) {
        // Listed records are already mesh vertices. Named terrain points are not listed and so
        // become points as well.
        if (std::binary_search(consumed.begin(), consumed.end(), rec))
            continue;
        TMRecordInfo info{};
        if (!project->GetRecordInfo(rec, &info) || !layer_filter(info.layer) || info.word7 != 0)
            continue;
        // Protects the child lookup from a record whose layer number has no group.
        if (info.layer < 0 || info.layer >= static_cast<int>(target.children.size()))
            continue;
        group* layer = target.children[static_cast<std::size_t>(info.layer)].as_group();
        if (!layer)
            continue;
        if (info.type == 1) {
            // A point with a non-zero setrec belongs to a SET and is not exported as a free point.
            TMPointData d{};
            if (project->GetPointXyz(rec, &d) && d.setrec == 0 && !d.isRadiusPoint)
                layer->add(make_point(info, d, t));
        } else if (info.type == 3 || info.type == 5) {
            convert_line(*project, info, *layer, t);
        }
    }
    if (assign_ids) {
        fill_unassigned_ids ids(0, nullptr);
        target.accept(ids);
    }
}

} // namespace Kve::cad::pro
