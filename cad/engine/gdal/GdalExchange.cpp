// The engine's exchange files through GDAL/OGR: the one place of the suite
// that links GDAL, a module loaded by the engine on first use
// (cad/engine/ExchangeFeatures.h). It links nothing of the suite's own, so
// that no second copy of a suite library's state comes with it.
#include "cad/engine/ExchangeFeatures.h"

#include <gdal_priv.h>
#include <ogrsf_frmts.h>

#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <mutex>
#include <set>
#include <sstream>
#include <string_view>

namespace Kve::TM
{

namespace
{

// Writes the engine's features to exchange files and reads them back through GDAL/OGR, handing
// both functions to the engine in one table. Writing runs in the calling process and, for DXF,
// ends with a pass over the closed file that puts back escaped layer names. Reading normally forks
// a child, which opens the file, breaks geometries into point and line shapes and packs them into
// bytes; the parent gathers the bytes from a pipe until a deadline and unpacks them. Drivers must
// be registered before either path looks one up, and the once flag lets both ask for it freely.
void RegisterDrivers()
{
    static std::once_flag once;
    std::call_once(once, [] { GDALAllRegister(); });
}

// GDALClose, not delete, ends a dataset: it flushes what is pending, so a written file is complete
// only after the pointer is reset.
struct DatasetClose
{
    void operator()(GDALDataset* ds) const { GDALClose(ds); }
};
using Dataset = std::unique_ptr<GDALDataset, DatasetClose>;

// Gives the message as " (text)", ready to append to a sentence, or nothing when GDAL has none.
// Callers reset GDAL's error state before their work, so that an older message is not reported.
std::string LastGdalError()
{
    const char* text = CPLGetLastErrorMsg();
    return text && *text ? std::string(" (") + text + ")" : std::string();
}

// Fields differ between formats, and GetFieldIndex gives -1 for one the layer lacks. Write can
// therefore offer both "Layer" and "Level" and the driver's own field takes its value.
void SetFieldIfPresent(OGRFeature& f, const char* name, const std::string& value)
{
    const int i = f.GetFieldIndex(name);
    if (i >= 0)
        f.SetField(i, value.c_str());
}

void SetFieldIfPresent(OGRFeature& f, const char* name, int value)
{
    const int i = f.GetFieldIndex(name);
    if (i >= 0)
        f.SetField(i, value);
}

// A shape that is not a line must hold at least one point, as the first is taken unchecked;
// further points are ignored.
std::unique_ptr<OGRGeometry> Geometry(const ExchangeShape& shape)
{
    if (!shape.line)
    {
        const ExchangePoint& p = shape.points.front();
        return std::make_unique<OGRPoint>(p[0], p[1], p[2]);
    }
    auto line = std::make_unique<OGRLineString>();
    for (const ExchangePoint& p : shape.points)
        line->addPoint(p[0], p[1], p[2]);
    return line;
}

// GDAL's DXF writer makes a character a layer name may not hold (a
// backslash, ":", "?" ...) a "_". A letter outside the file's code page
// travels as the escape \U+XXXX: the names written so get it back.
bool IsRestrictedInLayerName(char c) { return std::string_view("<>/\\\":;?*|='").find(c) != std::string_view::npos; }

// True when `written` is `wanted` with restricted characters turned into "_", and with at least
// one such change. Wanted "A\U+0416" matches "A_U+0416" but not "A_U+0417". Equal names give
// false, as there is nothing to restore.
bool WrittenAs(std::string_view written, std::string_view wanted)
{
    if (written.size() != wanted.size() || written == wanted)
        return false;
    for (std::size_t i = 0; i < wanted.size(); ++i)
        if (written[i] != wanted[i] && !(written[i] == '_' && IsRestrictedInLayerName(wanted[i])))
            return false;
    return true;
}

// Needs the finished file, so the dataset must be closed first. The file is left alone unless some
// layer name holds an escape; otherwise it is read whole, patched in memory and written over
// itself.
bool RestoreEscapedLayerNames(const std::string& path, const std::vector<ExchangeOutFeature>& features)
{
    std::set<std::string> escaped;
    for (const ExchangeOutFeature& item : features)
        if (item.layer.find("\\U+") != std::string::npos)
            escaped.insert(item.layer);
    if (escaped.empty())
        return true;
    std::string text;
    {
        std::ifstream in(path, std::ios::binary);
        text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        // A file that could not be opened fails here, before the output stream below would
        // truncate it.
        if (!in.good() && !in.eof())
            return false;
    }
    // Group code 8 (an entity's layer) and 2 (a name in the tables) come
    // on the line before the value.
    std::string out;
    // A restored name is exactly as long as the one it replaces, so the result has the size of the
    // input.
    out.reserve(text.size());
    std::string_view previous;
    std::size_t from = 0;
    while (from < text.size())
    {
        // The line keeps its newline, and a last line without one ends with the text. This way
        // each byte that is not replaced is copied as it was.
        std::size_t end = text.find('\n', from);
        end = end == std::string::npos ? text.size() : end + 1;
        std::string_view line(text.data() + from, end - from);
        std::string_view value = line;
        while (!value.empty() && (value.back() == '\n' || value.back() == '\r'))
            value.remove_suffix(1);
        std::string_view code = previous;
        // Group codes are padded with blanks on the left: "  8\r\n" becomes "8".
        while (!code.empty() && (code.front() == ' ' || code.back() == '\n' || code.back() == '\r'))
            code = code.front() == ' ' ? code.substr(1) : code.substr(0, code.size() - 1);
        const auto wanted = code == "8" || code == "2"
                                ? std::find_if(escaped.begin(), escaped.end(),
                                               [&](const std::string& name) { return WrittenAs(value, name); })
                                : escaped.end();
        // The rest of the line after the value is its original ending, LF or CR LF, and is kept.
        if (wanted != escaped.end())
            out.append(*wanted).append(line.substr(value.size()));
        else
            out.append(line);
        previous = line;
        from = end;
    }
    std::ofstream write(path, std::ios::binary | std::ios::trunc);
    write << out;
    // The flush comes before the test so that an error in writing out the buffer is seen too.
    return static_cast<bool>(write.flush());
}

ExchangeResult Write(const char* driverName, const std::string& path, const std::vector<std::string>& options,
                     const std::string& layerName, const std::vector<ExchangeOutFeature>& features,
                     std::string& detail)
{
    RegisterDrivers();
    GDALDriver* driver = GetGDALDriverManager()->GetDriverByName(driverName);
    if (!driver)
        return ExchangeResult::kNoDriver;
    // GDAL takes the options as a null-terminated array of mutable strings. The pointers refer
    // into this copy, which must stay unchanged and alive until Create returns.
    std::vector<std::string> texts = options;
    std::vector<char*> optionPointers;
    for (std::string& o : texts)
        optionPointers.push_back(o.data());
    optionPointers.push_back(nullptr);

    CPLErrorReset();
    // Zero width, height and bands with an unknown data type is GDAL's way of asking for a vector
    // dataset.
    Dataset ds(driver->Create(path.c_str(), 0, 0, 0, GDT_Unknown, optionPointers.data()));
    if (!ds)
    {
        detail = LastGdalError();
        return ExchangeResult::kCannotCreate;
    }
    // wkbUnknown lets points and lines go into the same layer.
    OGRLayer* layer = ds->CreateLayer(layerName.c_str(), nullptr, wkbUnknown, nullptr);
    if (!layer)
    {
        detail = LastGdalError();
        return ExchangeResult::kNoLayer;
    }
    for (const ExchangeOutFeature& item : features)
    {
        OGRFeature feature(layer->GetLayerDefn());
        SetFieldIfPresent(feature, "Layer", item.layer);
        SetFieldIfPresent(feature, "Level", item.level);
        if (!item.shape.text.empty())
        {
            SetFieldIfPresent(feature, "Text", item.shape.text);
            feature.SetStyleString(item.style.c_str());
        }
        const std::unique_ptr<OGRGeometry> geometry = Geometry(item.shape);
        // SetGeometry clones the geometry, so the pointer here keeps its own and frees it.
        feature.SetGeometry(geometry.get());
        if (layer->CreateFeature(&feature) != OGRERR_NONE)
        {
            detail = LastGdalError();
            // The dataset is closed before the unfinished file is removed, since closing may still
            // write to it. A failed removal is ignored, and the caller gets the write error.
            ds.reset();
            std::error_code ec;
            std::filesystem::remove(path, ec);
            return ExchangeResult::kCannotWrite;
        }
    }
    // Closing writes out the rest of the file; only then can the layer names in it be patched.
    ds.reset();
    if (std::string_view(driverName) == "DXF" && !RestoreEscapedLayerNames(path, features))
    {
        detail = " (its layer names could not be written)";
        return ExchangeResult::kCannotWrite;
    }
    return ExchangeResult::kOk;
}

void AddLine(const OGRSimpleCurve& line, const std::string& text, std::vector<ExchangeShape>& shapes)
{
    ExchangeShape shape;
    shape.line = true;
    shape.text = text;
    for (int i = 0; i < line.getNumPoints(); ++i)
        shape.points.push_back({line.getX(i), line.getY(i), line.getZ(i)});
    shapes.push_back(std::move(shape));
}

/// The shapes of a geometry in the order the engine makes its records:
/// polygon rings and the joined runs of a multi-line lose the text, the
/// parts of other collections and linearised curves keep it.
void AddShapes(const OGRGeometry& g, const std::string& text, std::vector<ExchangeShape>& shapes)
{
    // Flattening drops the Z and M variants, so a 3-D point is recognised as wkbPoint as well.
    const OGRwkbGeometryType type = wkbFlatten(g.getGeometryType());
    if (type == wkbPoint)
    {
        const OGRPoint& p = *g.toPoint();
        shapes.push_back({false, {{p.getX(), p.getY(), p.getZ()}}, text});
        return;
    }
    if (type == wkbLineString || type == wkbLinearRing)
    {
        AddLine(*static_cast<const OGRSimpleCurve*>(&g), text, shapes);
        return;
    }
    if (type == wkbPolygon)
    {
        for (const OGRLinearRing* ring : *g.toPolygon())
            AddShapes(*ring, std::string(), shapes);
        return;
    }
    // This case has to come before the general collection below, because a multi-line is a
    // collection too and its parts would not be joined there.
    if (type == wkbMultiLineString)
    {
        // Parts that continue one another (a DGN complex chain) make one line.
        OGRLineString joined;
        // Parts (0,0)-(10,0), (10,0)-(10,5) and (20,0)-(30,0) give two shapes: one of three points
        // and one of two. Ends must agree exactly in x and y; z is not compared.
        for (const OGRLineString* part : *g.toMultiLineString())
        {
            const int n = joined.getNumPoints();
            if (n > 0 && part->getNumPoints() > 0 &&
                !(joined.getX(n - 1) == part->getX(0) && joined.getY(n - 1) == part->getY(0)))
            {
                AddLine(joined, std::string(), shapes);
                // This clears the line for the next run; it is not a test for emptiness.
                joined.empty();
            }
            // When a run is being continued, the part's first vertex is already its last, so it is
            // skipped.
            for (int i = joined.getNumPoints() > 0 ? 1 : 0; i < part->getNumPoints(); ++i)
                joined.addPoint(part->getX(i), part->getY(i), part->getZ(i));
        }
        if (joined.getNumPoints() > 0)
            AddLine(joined, std::string(), shapes);
        return;
    }
    if (const OGRGeometryCollection* c = dynamic_cast<const OGRGeometryCollection*>(&g))
    {
        for (const OGRGeometry* part : *c)
            AddShapes(*part, text, shapes);
        return;
    }
    // Arcs and compound curves are approximated by a line string. The new geometry belongs to the
    // caller, and being a plain line it ends the recursion at the next call.
    if (const OGRCurve* curve = dynamic_cast<const OGRCurve*>(&g))
    {
        std::unique_ptr<OGRGeometry> line(curve->getLinearGeometry());
        if (line)
            AddShapes(*line, text, shapes);
    }
}

// A DXF from version 2007 (AC1021) on is UTF-8 whatever its $DWGCODEPAGE
// says; GDAL takes the code page, so the encoding is given for those. The
// version is read from the header's first lines (a binary DXF is left to
// GDAL).
bool IsUtf8Dxf(const std::string& path)
{
    constexpr std::size_t kHeaderLines = 4000;
    std::ifstream in(path, std::ios::binary);
    std::string line;
    bool versionNext = false, valueNext = false;
    for (std::size_t n = 0; n < kHeaderLines && std::getline(in, line); ++n)
    {
        // Without this a file with CR LF line ends would never match "$ACADVER".
        while (!line.empty() && (line.back() == '\r' || line.back() == ' '))
            line.pop_back();
        // Version names have the same length, so text order is version order: "AC1015" is below
        // "AC1021" and "AC1032" above it.
        if (valueNext)
            return line >= "AC1021";
        if (versionNext)
        {
            valueNext = true; // (this line is the value's group code)
            continue;
        }
        versionNext = line == "$ACADVER";
        // The variable belongs to the first section; once that ends without it, the version counts
        // as older.
        if (line == "ENDSEC")
            return false;
    }
    return false;
}

ExchangeResult ReadInProcess(const char* driverName, const std::string& path,
                             std::vector<ExchangeInFeature>& features, std::string& detail)
{
    RegisterDrivers();
    // The list limits GDAL to the one driver asked for, whatever other formats might recognise the
    // file.
    const char* drivers[] = {driverName, nullptr};
    const bool utf8 = std::string_view(driverName) == "DXF" && IsUtf8Dxf(path);
    // The setting has to stand before the file is opened. Passing null clears it, so that a UTF-8
    // file read earlier on this thread does not decide the encoding of the next.
    CPLSetThreadLocalConfigOption("DXF_ENCODING", utf8 ? "UTF-8" : nullptr);
    CPLErrorReset();
    Dataset ds(static_cast<GDALDataset*>(
        GDALOpenEx(path.c_str(), GDAL_OF_VECTOR | GDAL_OF_READONLY, drivers, nullptr, nullptr)));
    if (!ds || ds->GetLayerCount() < 1)
    {
        detail = LastGdalError();
        return ExchangeResult::kCannotOpen;
    }
    for (int l = 0; l < ds->GetLayerCount(); ++l)
    {
        OGRLayer* layer = ds->GetLayer(l);
        layer->ResetReading();
        for (auto& feature : *layer)
        {
            ExchangeInFeature item;
            const int layerField = feature->GetFieldIndex("Layer");
            const int levelField = feature->GetFieldIndex("Level");
            // A layer name takes precedence over a level number. A feature with neither keeps both
            // flags as they were initialised.
            if (layerField >= 0 && feature->IsFieldSetAndNotNull(layerField))
            {
                item.hasLayer = true;
                item.layer = feature->GetFieldAsString(layerField);
            }
            else if (levelField >= 0 && feature->IsFieldSetAndNotNull(levelField))
            {
                item.hasLevel = true;
                item.level = feature->GetFieldAsInteger(levelField);
            }
            const int textField = feature->GetFieldIndex("Text");
            if (textField >= 0 && feature->IsFieldSetAndNotNull(textField))
                item.text = feature->GetFieldAsString(textField);
            const OGRGeometry* g = feature->GetGeometryRef();
            if (!g)
                continue;
            AddShapes(*g, item.text, item.shapes);
            features.push_back(std::move(item));
        }
    }
    // Iteration simply stops when reading fails, so the error state is what tells a damaged file
    // from its end. Warnings rank below CE_Failure and let the import pass.
    if (CPLGetLastErrorType() >= CE_Failure)
    {
        detail = LastGdalError();
        return ExchangeResult::kDamaged;
    }
    return ExchangeResult::kOk;
}

// GDAL reads some small files for ever (its own ogrinfo too), and offers no
// way to stop a read: the read runs in a child process that hands the
// features back through a pipe, and is ended when it takes longer than a
// file of its size can need.
constexpr int kBaseSeconds = 10;
constexpr std::uintmax_t kBytesPerSecond = 100 * 1024;

// A file of 5 MiB gets 10 + 51 = 61 seconds. The part for the size is capped at 3600 before the
// cast, so a huge file cannot overflow the int; a size that cannot be read counts as 0.
int SecondsFor(const std::string& path)
{
    std::error_code error;
    const std::uintmax_t size = std::filesystem::file_size(path, error);
    return kBaseSeconds + static_cast<int>(std::min<std::uintmax_t>(error ? 0 : size / kBytesPerSecond, 3600));
}

// Values go out in the machine's own byte order and layout, which is enough because the reader is
// the process this one was forked from. Each integer takes 8 bytes, and a text is its length
// followed by its bytes.
class Packer
{
public:
    void Int(std::int64_t v) { Raw(&v, sizeof v); }
    void Text(const std::string& t)
    {
        Int(static_cast<std::int64_t>(t.size()));
        Raw(t.data(), t.size());
    }
    void Raw(const void* p, std::size_t n) { bytes.append(static_cast<const char*>(p), n); }
    std::string bytes;
};

// Reads back in the order of packing and checks each length against the bytes left. `at` never
// passes the end, so the subtraction cannot wrap. The string is held by reference and must outlive
// the object.
class Unpacker
{
public:
    explicit Unpacker(const std::string& b) : bytes(b) {}
    bool Int(std::int64_t& v) { return Raw(&v, sizeof v); }
    bool Text(std::string& t)
    {
        std::int64_t n = 0;
        if (!Int(n) || n < 0 || static_cast<std::size_t>(n) > bytes.size() - at)
            return false;
        t.assign(bytes, at, static_cast<std::size_t>(n));
        at += static_cast<std::size_t>(n);
        return true;
    }
    bool Raw(void* p, std::size_t n)
    {
        if (n > bytes.size() - at)
            return false;
        std::memcpy(p, bytes.data() + at, n);
        at += n;
        return true;
    }
    // `least` is the fewest bytes one element can take: with 80 bytes left and 8 per element, 11
    // is refused. A resize by the count is thus bounded by the message's size, and dividing avoids
    // the overflow a product could have.
    bool Count(std::size_t& n, std::size_t least)
    {
        std::int64_t v = 0;
        if (!Int(v) || v < 0 || static_cast<std::uint64_t>(v) > (bytes.size() - at) / least)
            return false;
        n = static_cast<std::size_t>(v);
        return true;
    }

private:
    const std::string& bytes;
    std::size_t at = 0;
};

// The sequence of fields is a contract with Unpack, so a change here needs the same change there.
// Result and detail come first and are sent for failed reads as well.
std::string Pack(ExchangeResult result, const std::string& detail, const std::vector<ExchangeInFeature>& features)
{
    Packer p;
    p.Int(static_cast<int>(result));
    p.Text(detail);
    p.Int(static_cast<std::int64_t>(features.size()));
    for (const ExchangeInFeature& f : features)
    {
        p.Int(f.hasLayer);
        p.Text(f.layer);
        p.Int(f.hasLevel);
        p.Int(f.level);
        p.Text(f.text);
        p.Int(static_cast<std::int64_t>(f.shapes.size()));
        for (const ExchangeShape& shape : f.shapes)
        {
            p.Int(shape.line);
            p.Text(shape.text);
            p.Int(static_cast<std::int64_t>(shape.points.size()));
            p.Raw(shape.points.data(), shape.points.size() * sizeof(ExchangePoint));
        }
    }
    // A member is not moved on return by itself; without the move the whole message would be
    // copied.
    return std::move(p.bytes);
}

// On false the output may be partly filled, so the caller has to discard it.
bool Unpack(const std::string& bytes, ExchangeResult& result, std::string& detail,
            std::vector<ExchangeInFeature>& features)
{
    Unpacker u(bytes);
    std::int64_t r = 0, flag = 0, level = 0;
    std::size_t count = 0;
    // Every feature begins with an 8-byte integer, which makes 8 a valid lower bound for its size.
    if (!u.Int(r) || !u.Text(detail) || !u.Count(count, 8))
        return false;
    result = static_cast<ExchangeResult>(r);
    features.resize(count);
    for (ExchangeInFeature& f : features)
    {
        std::size_t shapes = 0;
        if (!u.Int(flag) || !u.Text(f.layer))
            return false;
        f.hasLayer = flag != 0;
        if (!u.Int(flag) || !u.Int(level) || !u.Text(f.text) || !u.Count(shapes, 8))
            return false;
        f.hasLevel = flag != 0;
        f.level = static_cast<int>(level);
        f.shapes.resize(shapes);
        for (ExchangeShape& shape : f.shapes)
        {
            std::size_t points = 0;
            if (!u.Int(flag) || !u.Text(shape.text) || !u.Count(points, sizeof(ExchangePoint)))
                return false;
            shape.line = flag != 0;
            shape.points.resize(points);
            if (!u.Raw(shape.points.data(), points * sizeof(ExchangePoint)))
                return false;
        }
    }
    return true;
}

// A pipe may take fewer bytes than offered, so the rest is offered again; a signal that interrupts
// the call is no failure.
bool WriteAll(int fd, const std::string& bytes)
{
    for (std::size_t at = 0; at < bytes.size();)
    {
        const ssize_t n = ::write(fd, bytes.data() + at, bytes.size() - at);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        at += static_cast<std::size_t>(n);
    }
    return true;
}

// Leaves through _exit, so that exit handlers and stdio buffers inherited from the parent are not
// run or flushed a second time. Status 0 means the whole message went out, not that the import
// succeeded; that is told by the result inside it.
[[noreturn]] void ReadInChild(int fd, const char* driverName, const std::string& path)
{
    // A stand-in for a file GDAL never finishes: the tests' own.
    if (std::getenv("KVE_CAD_GDAL_IMPORT_STALLS"))
        for (;;)
            ::pause();
    std::vector<ExchangeInFeature> features;
    std::string detail;
    const ExchangeResult result = ReadInProcess(driverName, path, features, detail);
    ::_exit(WriteAll(fd, Pack(result, detail, features)) ? 0 : 1);
}

ExchangeResult Read(const char* driverName, const std::string& path, std::vector<ExchangeInFeature>& features,
                    std::string& detail)
{
    // The fuzz target's repeat of a read whose child ended abnormally: the
    // fault must show in the process that fuzzes it.
    if (std::getenv("KVE_CAD_GDAL_READ_IN_PROCESS"))
        return ReadInProcess(driverName, path, features, detail);
    // Once in this process, not in every child the reads fork.
    RegisterDrivers();
    const int seconds = SecondsFor(path);
    int channel[2];
    // If no pipe or no child can be had, the read runs in this process, without a time limit.
    if (::pipe2(channel, O_CLOEXEC) != 0)
        return ReadInProcess(driverName, path, features, detail);
    const pid_t child = ::fork();
    if (child < 0)
    {
        ::close(channel[0]);
        ::close(channel[1]);
        return ReadInProcess(driverName, path, features, detail);
    }
    if (child == 0)
    {
        ::close(channel[0]);
        ReadInChild(channel[1], driverName, path);
    }
    ::close(channel[1]);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    std::string bytes;
    bool ended = false, late = false;
    // The pipe is emptied before the child is waited for. A child with more to send than the pipe
    // holds blocks until someone reads, so waiting first would hang both.
    while (!ended)
    {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0)
        {
            late = true;
            break;
        }
        pollfd p{channel[0], POLLIN, 0};
        // Waits of at most a second lead back to the deadline check and keep the value within
        // poll's int.
        const int ready = ::poll(&p, 1, static_cast<int>(std::min<std::int64_t>(left.count(), 1000)));
        if (ready < 0 && errno != EINTR)
            break;
        if (ready <= 0)
            continue;
        char block[65536];
        // The parent has closed its own writing end, so 0 here means the child has finished or
        // died.
        const ssize_t n = ::read(channel[0], block, sizeof block);
        if (n > 0)
            bytes.append(block, static_cast<std::size_t>(n));
        else if (n == 0 || errno != EINTR)
            ended = true;
    }
    ::close(channel[0]);
    // SIGKILL cannot be caught or ignored, so the wait that follows ends even for a child stuck
    // inside GDAL.
    if (late)
        ::kill(child, SIGKILL);
    int status = 0;
    // The child is collected in every case; otherwise each import would leave a zombie process
    // behind.
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR)
    {
    }
    if (late)
    {
        detail = " (GDAL did not finish reading it within " + std::to_string(seconds) +
                 " s, more than a file of its size needs; the import was stopped)";
        return ExchangeResult::kDamaged;
    }
    ExchangeResult result = ExchangeResult::kCannotOpen;
    // A crash, a failed send and a message cut short all end here. A file GDAL merely refuses
    // arrives as a complete message with status 0, and its own result and detail are passed on.
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0 || !Unpack(bytes, result, detail, features))
    {
        features.clear();
        detail = " (GDAL ended while reading it)";
        return ExchangeResult::kDamaged;
    }
    return result;
}

// The table has static storage, so the pointer given out stays valid for as long as the module is
// loaded.
constexpr ExchangeModule kModule{kExchangeModuleVersion, &Write, &Read};

} // namespace

} // namespace Kve::TM

// C linkage keeps the symbol's name unmangled for a lookup by name, and default visibility exports
// it even when the module is built with hidden symbols.
extern "C" __attribute__((visibility("default"))) const Kve::TM::ExchangeModule* KveCadExchangeModule()
{
    return &Kve::TM::kModule;
}
