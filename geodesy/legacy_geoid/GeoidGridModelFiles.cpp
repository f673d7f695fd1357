// The model files of grid models and the other writers of grid data.
//
// Own binary grid (codes 10, 20, 25), little-endian:
//   0  f32 first-axis minimum     4  f32 first-axis maximum
//   8  f32 first-axis spacing     12 f32 second-axis minimum
//   16 f32 second-axis maximum    20 f32 second-axis spacing
//   24 f32 × nodes, storage order 0 (rows north to south, west to east)
// Code 10 headers are seconds of arc, codes 20 and 25 grid units.
//
// Surfer grid sampled from a user library: "DSBB", i16 columns, i16 rows,
// f64 xlo, xhi, ylo, yhi, 0.0, 0.0, then f32 rows from the first-axis
// minimum up. Numbered text export: the model file name with ".txt".
//
// Writers never truncate a good file first: the bytes are written aside
// and take the old file's place in one rename.

#include "geodesy/legacy_geoid/CGeoidModel.h"
#include "geodesy/legacy_geoid/GridFileHeaders.h"

#include "core/LittleEndian.h"
#include "core/ReplaceFile.h"
#include "geometry/Rounding.h"
#include "pointdata/IProgress.h"

#include <cstring>
#include <vector>
#include <stdexcept>

namespace
{
void PutFloat(std::string& out, float v)
{
    char b[4];
    Kve::PutLE(b, 0, v);
    out.append(b, 4);
}

// Copies the floats in the machine's own byte order, so the little-endian layout of the model file
// relies on a little-endian host, unlike PutFloat, which converts each value.
void PutFloats(std::string& out, const float* values, std::size_t n)
{
    const std::size_t at = out.size();
    out.resize(at + 4 * n);
    std::memcpy(out.data() + at, values, 4 * n);
}
} // namespace

// Opens the model file, or reuses the grid already open under that name, and sets bounds, spacings
// and value layout from the header that the format code selects. A refused header drops the grid,
// so m_grid is null after such a failure and the next call starts from a new object.
bool CGeoidModel::LoadGridFile(int format)
{
    if (m_fileName.empty())
        return false;
    // A grid opened under an earlier file name must not answer for the current one.
    if (m_grid && m_grid->name != m_fileName)
        m_grid.reset();
    if (!m_grid)
    {
        m_grid = std::make_unique<CGeoidGrid>(m_fileName.c_str());
        if (!m_grid->Load(kBinaryFileType))
        {
            Report(false, "Unable to open file: %s");
            m_grid.reset();
            return false;
        }
    }
    else if (!m_grid->IsOpen() && !m_grid->Load(kBinaryFileType))
    {
        Report(false, "Unable to open file: %s");
        m_grid.reset();
        return false;
    }
    CGeoidGrid& g = *m_grid;
    std::FILE* file = g.File();
    const int code = format == -1 ? m_definition.FileOption : format;
    // Resetting m_grid destroys the object behind g, so every caller has to return at once and
    // must not touch g or file again.
    auto fail = [this](bool always, const char* message) {
        Report(always, message, 0);
        m_grid.reset();
        return false;
    };
    // A reused grid may stand anywhere in its file. Rewinding also clears the stream's error flag,
    // so the ferror test below reports this read only.
    std::rewind(file);
    g.noData = kNoHeight;
    // A model factor of 0 means not set and leaves the scale the grid already has.
    if (m_factor != 0.0)
        g.scale = m_factor;
    g.offset = m_offset;
    if (code >= 0)
        g.format = code;
    g.axisSwap = 0;
    g.byteOrder = 0;
    unsigned char b[80] = {};
    // A short read is no error yet, because a small file can be complete with fewer than 80 bytes.
    // Each case checks got against the header length it needs.
    const std::size_t got = std::fread(b, 1, sizeof b, file);
    if (std::ferror(file))
        return fail(false, "Unable to read from file: %s");
    switch (code)
    {
    case 10:
    case 20:
    case 25:
    {
        if (got < 24)
            return fail(false, "Unable to read from file: %s");
        float header[6];
        for (int i = 0; i < 6; ++i)
            header[i] = Kve::GetLE<float>(b, 4 * i);
        g.ApplyHeader(true, header);
        // The own format holds heights with the factor and offset applied.
        g.scale = 1.0;
        g.offset = 0.0;
        g.dataOffset = 24;
        g.valueType = 0;
        g.storageOrder = 0;
        // Has to agree with the axisSwap that WriteGridFile sets for the same code, or the two
        // axes would be exchanged on reading back.
        g.axisSwap = code == 10 ? 0 : 1;
        break;
    }
    case 13:
        if (got < 44)
            return fail(false, "Unable to read from file: %s");
        g.min1 = Kve::GetLE<double>(b, 0);
        g.min2 = Kve::GetLE<double>(b, 8);
        g.del1 = Kve::GetLE<double>(b, 16);
        g.del2 = Kve::GetLE<double>(b, 24);
        // The header holds node counts, not maxima. With minimum 50, spacing 0.5 and 3 nodes the
        // maximum is (3 - 1) * 0.5 + 50 = 51.
        g.max1 = (Kve::GetLE<std::int32_t>(b, 32) - 1.0) * g.del1 + g.min1;
        g.max2 = (Kve::GetLE<std::int32_t>(b, 36) - 1.0) * g.del2 + g.min2;
        // This field doubles as a byte order test: a 1 stored big-endian reads here as 16777216
        // and the file is refused.
        if (Kve::GetLE<std::int32_t>(b, 40) != 1)
            return fail(true, "Binary format not little-endian %s");
        g.dataOffset = 44;
        g.valueType = 0;
        g.storageOrder = 1;
        break;
    case 17:
    {
        if (got < 80)
            return fail(false, "Unable to read from file: %s");
        // Header bounds and spacings are whole seconds of arc; 180000 becomes 50 degrees.
        const double k = 1.0 / 3600.0;
        g.min1 = Kve::GetLE<std::int32_t>(b, 0) * k;
        g.max1 = Kve::GetLE<std::int32_t>(b, 4) * k;
        g.min2 = Kve::GetLE<std::int32_t>(b, 8) * k;
        g.max2 = Kve::GetLE<std::int32_t>(b, 12) * k;
        g.del1 = Kve::GetLE<std::uint16_t>(b, 16) * k;
        g.del2 = Kve::GetLE<std::uint16_t>(b, 18) * k;
        if (Kve::GetLE<std::uint16_t>(b, 32) != 4)
            return fail(true, "Binary data size not 4 bytes %s");
        // The file's scale is a divisor and replaces the model factor set above. With 1000 a
        // stored 45230 means 45.23, and the no-data mark becomes 9999 * 1000 = 9999000, in stored
        // units. A zero scale counts as 1, which also avoids dividing by it.
        double scale = Kve::GetLE<double>(b, 24);
        if (scale == 0.0)
            scale = 1.0;
        g.scale = 1.0 / scale;
        g.noData = 9999.0 * scale;
        g.dataOffset = 80;
        g.valueType = 2;
        g.storageOrder = 0;
        break;
    }
    case 19:
    {
        if (got < 56)
            return fail(false, "Unable to read from file: %s");
        const std::int16_t nx = Kve::GetLE<std::int16_t>(b, 4);
        const std::int16_t ny = Kve::GetLE<std::int16_t>(b, 6);
        g.min2 = Kve::GetLE<double>(b, 8);
        g.max2 = Kve::GetLE<double>(b, 16);
        g.min1 = Kve::GetLE<double>(b, 24);
        g.max1 = Kve::GetLE<double>(b, 32);
        // One line or none would make the divisors below zero or negative. Counts above 32767 read
        // as negative 16-bit numbers and are refused here too.
        if (nx <= 1 || ny <= 1)
            return fail(true, "Number of grid lines invalid %s");
        g.del2 = (g.max2 - g.min2) / (nx - 1);
        g.del1 = (g.max1 - g.min1) / (ny - 1);
        g.dataOffset = 56;
        g.valueType = 0;
        g.storageOrder = 1;
        break;
    }
    case 28:
    {
        if (got < 40)
            return fail(false, "Unable to read from file: %s");
        const sGtxHeader h = DecodeGtxHeader(b, g.FileSize());
        g.byteOrder = h.bigEndian ? -1 : 0;
        g.min1 = h.south;
        g.min2 = h.west;
        g.del1 = h.latStep;
        g.del2 = h.lonStep;
        g.max1 = (double(h.rows) - 1.0) * h.latStep + h.south;
        g.max2 = (double(h.columns) - 1.0) * h.lonStep + h.west;
        g.dataOffset = 40;
        g.valueType = 0;
        g.storageOrder = 1;
        // The test keeps the conversion from being applied twice: a factor of 1 becomes -0.001,
        // while one that is already -0.001 would shrink to 0.000001. With model factor 0, a reused
        // grid still carries the scale of its last load.
        if (IsVertconFileName(g.name) && g.scale != -0.001)
            g.scale *= -0.001;
        g.noData = -88.8888;
        break;
    }
    // An unknown code is not a failure: the bounds are zeroed and the method still returns true.
    default:
        g.min1 = g.max1 = g.del1 = g.min2 = g.max2 = g.del2 = 0.0;
        break;
    }
    g.Allocate(false, 0.0, 0.0);
    return true;
}

// Assembles the whole file in memory. A second grid object, writer, carries the target's header
// and layout, so the loaded grid g keeps its own scale, format and storage order. Without a
// sub-area the full grid is written. The result counts 24 header bytes plus 4 per value, so 3 by 4
// nodes give 72.
std::int64_t CGeoidModel::WriteGridFile(const double* subArea, int format, IProgress* progress)
{
    if (m_fileName.empty() || !m_grid)
        return 0;
    CGeoidGrid& g = *m_grid;
    CGeoidGrid writer(m_fileName.c_str(), g);
    // The own format stores finished heights, and LoadGridFile sets the same neutral factor and
    // offset when it reads them.
    writer.scale = 1.0;
    writer.offset = 0.0;
    if (format >= 0)
        writer.format = format;
    writer.storageOrder = 0;
    // The own format holds storage order 0 (projected: rows along the
    // northing); a grid imported in another order is rearranged for it.
    writer.axisSwap = writer.format >= 20 && writer.format <= 26 ? 1 : 0;
    std::vector<float> ordered;
    if (subArea)
    {
        // The sub-area is checked before anything is written: a sub-area
        // outside the grid leaves the model file as it was.
        const double spacings[2] = {g.del1, g.del2};
        writer.SetSubArea(subArea, spacings);
        if (!writer.ClipBounds(g))
        {
            Report(false, "Unable to write to file: %s");
            return 0;
        }
        // An empty area, or a grid whose values are not in memory, ends here without a message and
        // before the file is touched.
        if (writer.Allocate(true, 0.0, 0.0) <= 0 || !g.HasValues())
            return 0;
        writer.CopySubArea(g, g.Values().data(), g.nodes1, g.nodes2);
        ordered = writer.Values();
    }
    else
    {
        writer.BuildHeader(true);
        writer.UpdateSize();
        if (g.count > 0)
        {
            ordered.assign(std::size_t(g.count), float(kNoHeight));
            // Walks the nodes rather than the storage: g's index finds the source value, writer's
            // index its place in the file. A straight copy would misplace heights whenever the two
            // storage orders differ.
            for (std::int64_t k1 = 0; k1 < g.nodes1; ++k1)
                for (std::int64_t k2 = 0; k2 < g.nodes2; ++k2)
                    ordered[std::size_t(writer.StorageIndex(k1, k2, g.nodes1, g.nodes2))] =
                        float(g.ValueAt(g.StorageIndex(k1, k2, g.nodes1, g.nodes2)));
        }
    }
    const float* values = ordered.data();
    const std::size_t valueCount = ordered.size();
    std::string bytes;
    bytes.reserve(24 + 4 * valueCount);
    if (writer.HasHeader())
        for (float v : writer.Header())
            PutFloat(bytes, v);
    ReportProgress(progress, 0, 100, 0);
    // An empty vector may hand out a null pointer, which memcpy must not get even for zero bytes.
    if (valueCount)
        PutFloats(bytes, values, valueCount);
    std::string error;
    if (!Kve::ReplaceFileContents(m_fileName, bytes, error))
    {
        Report(false, "Unable to write to file: %s");
        return 0;
    }
    ReportProgress(progress, 100, 100, 0);
    return std::int64_t(4 * valueCount) + 24;
}

// Writes the six bounds numbered 1 to 6, then the values numbered from 1 again in the grid's
// storage order. The result is the number of values, not of bytes or lines.
std::int64_t CGeoidModel::ExportGridText(IProgress* progress)
{
    if (m_fileName.empty() || !m_grid)
        return 0;
    const CGeoidGrid& g = *m_grid;
    const std::string path = m_fileName + ".txt";
    std::string text;
    char line[64];
    for (int i = 0; i < 6; ++i)
    {
        std::snprintf(line, sizeof line, "%012d %18.12lf\n", i + 1, g.Bound(i));
        text += line;
    }
    ReportProgress(progress, 0, 100, 0);
    // At least 1, since a grid of fewer than 100 values would otherwise give a modulo by zero
    // below.
    const std::int64_t step = std::max<std::int64_t>(g.count / 100, 1);
    for (std::int64_t i = 0; i < g.count; ++i)
    {
        std::snprintf(line, sizeof line, "%012lld %12.6lf\n", static_cast<long long>(i + 1),
                      g.ValueAt(i));
        text += line;
        if ((i + 1) % step == 0)
            ReportProgress(progress, int((i + 1) / step), 100, 0);
    }
    std::string error;
    if (!Kve::ReplaceFileContents(path, text, error))
    {
        Report(false, "Unable to open file: %s");
        return 0;
    }
    ReportProgress(progress, 100, 100, 0);
    return g.count;
}

// Samples the user library at every node and saves the heights as a Surfer grid. The sub-area is
// ignored; the library's own bounds and spacings decide the extent.
std::int64_t CGeoidModel::WriteDllFile(const double*, int format, IProgress* progress)
{
    if (m_fileName.empty() || !m_dll)
        return 0;
    CGeoidDLL& d = *m_dll;
    if (format >= 0)
        d.format = format;
    d.UpdateSize();
    const std::int16_t columns = std::int16_t(d.nodes2), rows = std::int16_t(d.nodes1);
    std::string bytes("DSBB");
    char b[8];
    Kve::PutLE(b, 0, columns);
    bytes.append(b, 2);
    Kve::PutLE(b, 0, rows);
    bytes.append(b, 2);
    // The second axis comes first, in the order that case 19 of LoadGridFile reads. With 4 bytes
    // of mark and two 2-byte counts, these six doubles end the header at 4 + 4 + 48 = 56, the data
    // offset used there.
    for (double v : {d.min2, d.max2, d.min1, d.max1, 0.0, 0.0})
    {
        Kve::PutLE(b, 0, v);
        bytes.append(b, 8);
    }
    ReportProgress(progress, 0, 100, 0);
    std::int64_t written = 0;
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < columns; ++c)
        {
            // Each position is computed from its index instead of by repeated adding, so rounding
            // errors do not build up along a row or column.
            const double lat = RoundToGrid(r * d.del1 + d.min1, 3600000.0);
            const double lon = RoundToGrid(c * d.del2 + d.min2, 3600000.0);
            PutFloat(bytes, float(d.GetHeight(lat, lon, 0.0)));
            ++written;
        }
    std::string error;
    if (!Kve::ReplaceFileContents(m_fileName, bytes, error))
    {
        Report(false, "Unable to open file: %s");
        return 0;
    }
    ReportProgress(progress, 100, 100, 0);
    return 56 + 4 * written;
}

std::int64_t CGeoidModel::WriteFloatFile(const char* fileName, const float* values)
{
    if (!fileName || !*fileName || !values || !m_grid)
        return 0;
    const CGeoidGrid& g = *m_grid;
    std::string bytes;
    if (g.HasHeader())
        for (float v : g.Header())
            PutFloat(bytes, v);
    // A negative count would become a huge size when converted to size_t.
    PutFloats(bytes, values, std::size_t(std::max(g.count, 0)));
    std::string error;
    if (!Kve::ReplaceFileContents(fileName, bytes, error))
    {
        Report(false, "Unable to write to file: %s");
        return 0;
    }
    return std::int64_t(g.count) * 4;
}
