/*
 * Keeps one drawing tree in memory together with what is needed to write it back safely: its path,
 * the file time last seen and the reasons to refuse a save. Load fills the tree and sets these
 * guards, and Save consults them before it writes. Lookups by id and the listings flatten the tree
 * with all_objects and pick from the result, so each call costs a full walk. Descriptions are
 * built from the tagged attributes of an object plus its type, and updates write the same tags
 * back. Errors while loading or saving end up on the standard error stream and as a false result.
 */
#include "cad/draw2d/CBfzFile.h"

#include <cctype>
#include <fstream>
#include <iomanip>
#include <iostream>
#include <locale>

#include "cad/bfz/Annotations.h"
#include "cad/bfz/BfzErrors.h"
#include "cad/bfz/CadBfzReader.h"
#include "cad/bfz/CadBfzWriter.h"
#include "cad/bfz/CadFileTypes.h"
#include "cad/bfz/FileIterator.h"
#include "cad/model/Cursor.h"
#include "cad/model/FourCharCode.h"
#include "cad/model/FunctionVisitor.h"
#include "cad/model/ObjectIds.h"
#include "core/AnsiText.h"
#include "core/FileOpenError.h"
#include "geodesy/operations/coordinate_transform.h"

using namespace Kve::cad;

namespace
{
// Reading and writing share these keys; a changed key would no longer find the values already
// stored in existing files.
const std::uint32_t k_name = fourcc("name"), k_text = fourcc("text"), k_info = fourcc("info");
const std::uint32_t k_hlnk = fourcc("hlnk"), k_icnn = fourcc("icnn"), k_lcol = fourcc("lcol");
const std::uint32_t k_hide = fourcc("hide"), k_icid = fourcc("icid"), k_icpl = fourcc("icpl");
const std::uint32_t k_lbpl = fourcc("lbpl"), k_bza1 = fourcc("bza1"), k_bza2 = fourcc("bza2");
const std::uint32_t k_wkte = fourcc("wkte");

std::string quoted_path(const std::string& path)
{
    // Quotes and ampersands are escaped with &, so the backslashes of a path are printed once and
    // not doubled.
    std::ostringstream out;
    out << std::quoted(path, '"', '&');
    return out.str();
}

/// A bare object stream starts with its signature; anything else that
/// reads is a tagged file.
bool starts_with_signature(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    char head[8] = {};
    // A file shorter than 8 bytes counts as having no signature.
    if (!in.read(head, 8))
        return false;
    // The comparison starts at the second byte of the file; the first one is not looked at.
    return std::equal(std::begin(Kve::bfz::signature_tail), std::end(Kve::bfz::signature_tail),
                      reinterpret_cast<const unsigned char*>(head) + 1);
}

int vertex_count(const line& l)
{
    // An arc counts as one, whatever its size: a component with 4 vertices followed by an arc
    // gives 5. Components of other types add nothing.
    int count = 0;
    for (const geom::primitive& c : l.components) {
        if (const auto* g = c.as_line())
            count += static_cast<int>(g->vertices.size());
        else if (const auto* g3 = c.as_line_3d())
            count += static_cast<int>(g3->vertices.size());
        else if (c.as_arc() != nullptr || c.as_arc_3d() != nullptr)
            ++count;
    }
    return count;
}

/// Every object of the tree in walk order (the root first).
std::vector<primitive*> all_objects(group& root)
{
    // The pointers refer into the tree and are good only until objects are removed from it.
    std::vector<primitive*> objects;
    modifying_function_call_visitor walk([&](primitive& p) { objects.push_back(&p); });
    root.accept(walk);
    return objects;
}
} // namespace

bool CBfzFile::equal_without_case(const std::string& a, const std::string& b)
{
    if (a.size() != b.size())
        return false;
    const std::locale locale;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (std::toupper(a[i], locale) != std::toupper(b[i], locale))
            return false;
    return true;
}

CBfzFile::CBfzFile()
{
    Clear();
    GetOrCreateLayer("SURVEYLINES", Kve::color{1.0f, 1.0f, 0.0f, 1.0f});
}

// Read errors are caught inside Load, so a caller learns of them through IsLoaded().
CBfzFile::CBfzFile(const std::string& path_) { loaded = Load(path_); }

void CBfzFile::Clear()
{
    root = group();
    path.clear();
    spare.clear();
    status.reset();
    loaded = false;
    blocked_path.clear();
    reprojected = false;
}

void CBfzFile::refresh_status()
{
    std::error_code error;
    const auto time = std::filesystem::last_write_time(path, error);
    // Without a readable time the stamp is empty, and IsModifiedOnDisk() then reports true as soon
    // as the file can be found.
    if (error)
        status.reset();
    else
        status = time;
}

bool CBfzFile::Load(const std::string& path_, const Kve::geo2::coordinate_transform* transform)
{
    Clear();
    path = path_;
    try {
        std::error_code error;
        if (std::filesystem::exists(path, error)) {
            // The time is taken before the read, so that a write by another program during the
            // read still shows up as a modification.
            refresh_status();
            Kve::bfz::read_group(path, root);
            // No children but a valid signature means a drawing that is really empty, and that one
            // may be saved again.
            if (root.children.empty() && !starts_with_signature(path))
                blocked_path = path; // a tagged file without CAD stream
        }
        if (transform != nullptr) {
            // Passing a transform alone does not block saving; it takes at least one group marked
            // WGS84.
            reprojected = root.any_child([](const primitive& c) {
                return c.as_group() != nullptr && c.texts.value_or(k_wkte, {}) == "WGS84";
            });
            reproject_layers(root, *transform);
        }
        if (!FileTypeMatchesExtension())
            SetFileTypeFromContents();
        loaded = true;
        return true;
    } catch (const Kve::file_open_error&) {
        std::cerr << "Cannot open " << quoted_path(path) << std::endl;
    } catch (const Kve::bfz::read_error& e) {
        std::cerr << "There's something fishy with your BFZ: " << e.what() << std::endl;
    } catch (const std::exception& e) {
        std::cerr << "Something went wrong: " << e.what() << std::endl;
    }
    // Each caught failure gets here. The tree may be empty or half filled, so Save() must not
    // replace the file with it.
    blocked_path = path;
    return false;
}

bool CBfzFile::refuse_save() const
{
    // This test ignores the path, so SaveAs() is refused as well, whereas the next one no longer
    // applies once the path differs.
    if (reprojected) {
        std::cerr << "Something went wrong: the layers of " << quoted_path(path)
                  << " were reprojected when loaded and are not saved" << std::endl;
        return true;
    }
    if (!blocked_path.empty() && blocked_path == path) {
        std::cerr << "Something went wrong: " << quoted_path(path)
                  << " was not read in full and is not overwritten" << std::endl;
        return true;
    }
    return false;
}

bool CBfzFile::Save()
{
    if (refuse_save())
        return false;
    try {
        if (!FileTypeMatchesExtension())
            SetFileTypeFromContents();
        write_bfz(path, root);
        // Taking the new time keeps the document's own write from being seen as a foreign change.
        // If the time cannot be read, the result is false although write_bfz returned normally.
        refresh_status();
        return status.has_value();
    } catch (const Kve::file_open_error&) {
        std::cerr << "Cannot open " << quoted_path(path) << std::endl;
    } catch (const std::exception& e) {
        std::cerr << "Something went wrong: " << e.what() << std::endl;
    }
    return false;
}

bool CBfzFile::SaveAs(const std::string& path_)
{
    // The new path stays in place even when the save fails.
    path = path_;
    return Save();
}

bool CBfzFile::IsModifiedOnDisk() const
{
    std::error_code error;
    const auto time = std::filesystem::last_write_time(path, error);
    // A file that is missing or cannot be queried is not reported as modified.
    if (error)
        return false;
    return !status || *status != time;
}

std::string CBfzFile::GetFileType() const { return root.custom.value_or("FileType", "Background"); }

bool CBfzFile::FileTypeMatchesExtension() const
{
    try {
        return file_type_matches_extension(path);
    } catch (...) {
        // A check that throws counts as a mismatch, which makes Load and Save derive the type from
        // the contents.
        return false;
    }
}

bool CBfzFile::SetFileTypeFromContents() { return store_file_type(root, possible_file_types(root)); }

primitive* CBfzFile::FindById(int id)
{
    // The walk runs to its end, so with duplicate ids the last object in walk order wins. The root
    // itself can be found too.
    primitive* found = nullptr;
    for (primitive* p : all_objects(root))
        if (p->id == static_cast<std::uint32_t>(id))
            found = p;
    return found;
}

group* CBfzFile::GetGroup(int id)
{
    primitive* p = FindById(id);
    return p != nullptr ? p->as_group() : nullptr;
}

int CBfzFile::GetOrCreateLayer(const std::string& name, const Kve::color& colour)
{
    auto it = root.find_child_by_text(k_name, name);
    group* layer = nullptr;
    if (it == root.children.end()) {
        auto made = std::make_unique<group>();
        made->texts[k_name] = name;
        // The pointer is taken before add() receives ownership, because made is empty afterwards.
        layer = made.get();
        root.add(std::move(made));
    } else {
        layer = it->as_group();
        if (layer == nullptr)
            throw std::runtime_error("found cad primitive is not of the expected type");
    }
    // The colour only fills a gap; an existing layer keeps the one it has.
    if (!layer->colours.contains(k_lcol))
        layer->colours[k_lcol] = colour;
    // A new group gets its id here, so this must come before the id is returned.
    assign_missing_ids(root);
    return static_cast<int>(layer->id);
}

group* CBfzFile::FindLayer(const std::string& name, bool exact)
{
    if (exact) {
        auto it = root.find_child_by_text(k_name, name);
        return it == root.children.end() ? nullptr : it->as_group();
    }
    for (primitive& child : root.children) {
        auto stored = child.texts.find(k_name);
        // The first child with a matching name decides: if it is no group the result is null, even
        // if a later group has that name.
        if (stored != child.texts.end() && equal_without_case(stored->second, name))
            return child.as_group();
    }
    return nullptr;
}

int CBfzFile::GetLayers(std::vector<group*>& layers)
{
    layers.clear();
    // The whole tree is searched, so named groups nested inside layers are included, and so is the
    // root if it has a name.
    for (primitive* p : all_objects(root))
        if (group* g = p->as_group(); g != nullptr && !g->texts.value_or(k_name, {}).empty())
            layers.push_back(g);
    return static_cast<int>(layers.size());
}

int CBfzFile::CountLayers() const
{
    std::vector<group*> layers;
    // The cast is needed because GetLayers hands out mutable pointers; here they are only counted.
    return const_cast<CBfzFile*>(this)->GetLayers(layers);
}

bool CBfzFile::ClearGroup(int id)
{
    group* g = GetGroup(id);
    if (g == nullptr)
        return false;
    // Only the contents go; the group keeps its id, name and colour.
    g->children.clear();
    return true;
}

bool CBfzFile::ClearLayer(const std::string& name, bool exact)
{
    group* g = FindLayer(name, exact);
    if (g == nullptr)
        return false;
    g->children.clear();
    return true;
}

bool CBfzFile::RemoveLayer(int id)
{
    // All three conditions must hold, so an unnamed group or an object of another type with this
    // id stays.
    return root.remove_first_child([id](const primitive& c) {
        return c.as_group() != nullptr && c.id == static_cast<std::uint32_t>(id) &&
               !c.texts.value_or(k_name, {}).empty();
    });
}

void CBfzFile::fill_common(const primitive& object, bfz_object_info& info)
{
    // Supplies the default colour, so that a reused info does not keep the colour of the object
    // described before.
    const bfz_object_info fresh;
    info.id = static_cast<int>(object.id);
    info.name = object.texts.value_or(k_name, {});
    info.colour = object.colours.value_or(k_lcol, fresh.colour);
    info.visible = object.integers.value_or(k_hide, 0) == 0;
    info.bza1 = object.reals.value_or(k_bza1, 0.0);
    info.bza2 = object.reals.value_or(k_bza2, 0.0);
}

bool CBfzFile::describe_object(const primitive& object, bfz_object_info& info)
{
    fill_common(object, info);
    if (GetFileType() == "Annotation") {
        const auto notes = Kve::Annotations::read_annotations(object);
        info.info.clear();
        // A single note gives its bare description; two give "name1: text1 | name2: text2".
        if (notes.size() == 1) {
            info.info = notes.front().description;
        } else {
            for (std::size_t i = 0; i < notes.size(); ++i)
                info.info += (i == 0 ? "" : " | ") + notes[i].name + ": " + notes[i].description;
        }
    } else {
        info.info = object.texts.value_or(k_info, {});
    }
    info.hyperlink = object.texts.value_or(k_hlnk, {});
    info.icon_name = object.texts.value_or(k_icnn, {});
    info.lbpl = object.integers.value_or(k_lbpl, -1);
    info.icpl = object.integers.value_or(k_icpl, -1);

    // Groups return before the position lookup below, and their layer_id is their own id, even
    // when they are nested.
    if (const group* g = object.as_group()) {
        info.kind = 4;
        info.count = static_cast<int>(g->children.size());
        info.layer_id = static_cast<int>(g->id);
        info.has_mesh = g->any_child([](const primitive& c) { return c.as_triangle_mesh() != nullptr; });
        return true;
    }
    try {
        const cursor at(root, object.id);
        // The first path index selects the direct child of the root that holds the object: a path
        // of 2, 0 yields the id of root.children[2].
        info.layer_id = at.path.empty() ? 0 : static_cast<int>(root.children.at(static_cast<std::size_t>(at.path.front())).id);
        if (object.as_point_3d() != nullptr) {
            info.kind = 0;
            info.count = 1;
            return true;
        }
        if (const line* l = object.as_line()) {
            info.count = vertex_count(*l);
            // Two vertices give kind 1 and three or more kind 2. With fewer than two the line is
            // not accepted and falls through to the reset at the end.
            info.kind = info.count < 3 ? 1 : 2;
            if (info.count > 1)
                return true;
        } else if (const area* a = object.as_area()) {
            info.kind = 5;
            info.count = static_cast<int>(a->edges.size());
            return true;
        } else if (object.as_triangle_mesh() != nullptr) {
            info.kind = 3;
            info.count = 1;
            if (info.name.empty())
                info.name = "triangle mesh";
            return true;
        } else if (object.as_point_cloud() != nullptr) {
            info.kind = 6;
            info.count = 1;
            if (info.name.empty())
                info.name = "point cloud";
            return true;
        }
    } catch (const std::exception&) {
    }
    // Reached by unsupported types, too short lines and failed lookups. The common fields filled
    // above keep their values, so callers must go by the result.
    info.kind = -1;
    info.count = 0;
    info.layer_id = 0;
    return false;
}

bool CBfzFile::Describe(int id, bfz_object_info& info)
{
    const primitive* object = FindById(id);
    return object != nullptr && describe_object(*object, info);
}

void CBfzFile::write_common(primitive& object, const bfz_object_info& info)
{
    // Each common field is overwritten, even by an empty text. Clearing the name of a group
    // therefore also takes it out of GetLayers().
    const std::string name = Kve::AnsiToUtf8(info.name);
    object.texts[k_name] = name;
    object.texts[k_text] = name;
    object.colours[k_lcol] = info.colour;
    object.integers[k_hide] = info.visible ? 0 : 1;
    object.reals[k_bza1] = info.bza1;
    object.reals[k_bza2] = info.bza2;
    object.texts[k_info] = Kve::AnsiToUtf8(info.info);
    object.texts[k_hlnk] = Kve::AnsiToUtf8(info.hyperlink);
    object.texts[k_icnn] = Kve::AnsiToUtf8(info.icon_name);
}

bool CBfzFile::UpdateObject(int id, const bfz_object_info& info)
{
    primitive* object = FindById(id);
    if (object == nullptr)
        return false;
    write_common(*object, info);
    // Describe reports -1 for an absent value, so -1 leaves the stored entry alone; it cannot be
    // used to remove one.
    if (info.icpl != -1) {
        object->integers[k_icid] = 7;
        object->integers[k_icpl] = info.icpl;
    }
    if (info.lbpl != -1)
        object->integers[k_lbpl] = info.lbpl;
    return true;
}

int CBfzFile::ListObjects(int kind, std::vector<bfz_object_info>& objects)
{
    objects.clear();
    if (kind < 0 || kind > 6)
        return 0;
    for (const primitive* p : all_objects(root)) {
        // Points, lines and groups are listed only when named, while meshes, areas and clouds are
        // listed without a name too.
        const bool named = !p->texts.value_or(k_name, {}).empty();
        bool candidate = false;
        switch (kind) {
        case 0: candidate = named && p->as_point_3d() != nullptr; break;
        case 1:
        case 2: candidate = named && p->as_line() != nullptr; break;
        case 3: candidate = p->as_triangle_mesh() != nullptr; break;
        case 4: candidate = named && p->as_group() != nullptr; break;
        case 5: candidate = p->as_area() != nullptr; break;
        case 6: candidate = p->as_point_cloud() != nullptr; break;
        }
        bfz_object_info info;
        // Kinds 1 and 2 share the same type test above; only the kind found by describe_object
        // separates them, so a line with 3 vertices is dropped from a listing of kind 1.
        if (candidate && describe_object(*p, info) && info.kind == kind)
            objects.push_back(info);
    }
    return static_cast<int>(objects.size());
}
