// CAD Bfz files drawn: the tree read from memory is projected, boxed and
// rendered (through Mercator too when it carries a coordinate system), and
// the same file loaded as a document, listed and asked for heights. Beyond
// the readers' own errors only the drawing's documented errors may escape.

#include "cad/bfz/MemoryStream.h"
#include "cad/draw2d/CBfzFile.h"
#include "cad/draw2d/HexConversion.h"
#include "cad/draw2d/QuickDraw.h"
#include "cad/draw2d/tests/RecordingCanvas.h"
#include "cad/model/FourCharCode.h"
#include "fuzz/FuzzInput.h"

#include <cstring>
#include <iostream>
#include <string_view>

namespace
{
bool documented(const std::exception& e)
{
    static const char* const messages[] = {
        "invalid width/height passed to quick_draw()", "'drawing' does not have a bounding box defined.",
        "conformal_matrix::inverse: determinant is 0", "malformed area given as input to area binary operation"};
    for (const char* m : messages)
        if (std::strcmp(e.what(), m) == 0)
            return true;
    return dynamic_cast<const Kve::hex_error*>(&e) != nullptr || dynamic_cast<const Kve::hex_overflow*>(&e) != nullptr;
}

void draw(const Kve::cad::primitive& tree)
{
    KveTest::recording_canvas canvas;
    canvas.gradients = true;
    try {
        Kve::cad::draw2d::quick_draw(tree, canvas, {0.0, 0.0, 0.3, 0.2}, {1, 1, 1, 1}, false);
    } catch (const std::exception& e) {
        if (!documented(e))
            throw;
    }
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    Kve::cad::group tree;
    try {
        Kve::bfz::memory_istream in(bytes);
        tree = Kve::cad::group(in, 0, 0);
    } catch (const std::exception&) {
        return 0; // the reader's own target checks what it throws
    }
    draw(tree);
    tree.texts[Kve::cad::fourcc("wkte")] = "WGS84";
    draw(tree);

    const KveFuzz::MemoryFile file(data, size);
    std::streambuf* quiet = std::cerr.rdbuf(nullptr);
    CBfzFile doc;
    const bool loaded = doc.Load(file.Path());
    std::cerr.rdbuf(quiet);
    if (!loaded)
        return 0;
    for (int kind = 0; kind <= 6; ++kind) {
        std::vector<bfz_object_info> objects;
        doc.ListObjects(kind, objects);
        for (const bfz_object_info& o : objects) {
            double z = 0.0;
            doc.HeightAt(o.id, 0.0, 0.0, z);
            doc.HeightAtMesh(o.id, 1.0, 1.0, z);
        }
    }
    return 0;
}
