// Reading a grid model's source data file into memory: the common course
// (open, header, summary, values, close) and the published binary formats.
//
// Binary layouts (little-endian unless said): see GridFileHeaders.h.
// NGA whole-earth grid (code 16): records of n float32 values framed by a
// leading and a trailing 4-byte record marker; n is 8640 or 21600.

#include "geodesy/legacy_geoid/CGeoidModel.h"
#include "geodesy/legacy_geoid/GridFileHeaders.h"

#include "core/Klog.h"
#include "core/LittleEndian.h"
#include "core/MessageNotifier.h"
#include "pointdata/IProgress.h"

#include <algorithm>
#include <stdexcept>
#include <vector>

namespace
{
// Derives from std::runtime_error so that the catch in ReadGridSource turns a failed read or seek
// into an ordinary false, with the grid dropped.
struct ReadError : std::runtime_error
{
    ReadError() : std::runtime_error("read") {}
};

/// Reads up to `size` bytes; a device error (not the end of the file) throws.
std::size_t ReadBytes(std::FILE* file, void* out, std::size_t size)
{
    // A short count without a device error is the end of the file. ReadBinaryHeader depends on
    // this: its buffer starts zeroed, so the fields of a file shorter than its header decode as
    // zeros.
    const std::size_t got = std::fread(out, 1, size, file);
    if (got < size && std::ferror(file))
        throw ReadError();
    return got;
}

// True also for codes below 10 and above 28, which fall to the default case of the text readers.
// That leaves 12, 13, 16, 17, 19, 27 and 28 as binary, and ReadBinaryHeader relies on this set for
// its default case. A new binary code has to be left out here first.
bool IsTextGridFormat(int code)
{
    return code == 10 || code == 11 || code == 14 || code == 15 || code == 18 ||
           (code >= 20 && code <= 26) || code < 10 || code > 28;
}

// Indexed by the order a header reader returns: 0 and 1 run along rows from the north or the
// south, 2 and 3 run down or up columns. ShowSummary checks the range before it indexes.
const char* const kOrderNames[] = {"[north-west to south-east]  \n", "[south-west to north-east]  \n",
                                   "[north-west to south to east]  \n",
                                   "[south-west to north to east]  \n"};
} // namespace

// Reads the file in two passes over one open handle. The header pass finds bounds, spacing and
// order, the grid is sized from them, the user may confirm a summary, and after a rewind the value
// pass fills the nodes. False means no file name, a failed open, a refused header, no usable node
// count, a cancelled summary or a read error.
bool CGeoidModel::ReadGridSource(IProgress* progress)
{
    if (m_fileName.empty())
        return false;
    // A grid kept from an earlier call is reused for the same file name and reopened below if it
    // was closed; one for another name is dropped.
    if (m_grid && m_grid->name != m_fileName)
        m_grid.reset();
    if (!m_grid)
    {
        m_grid = std::make_unique<CGeoidGrid>(m_fileName.c_str());
        if (!m_grid->Open(m_definition.DataType))
        {
            Report(false, "Unable to open file: %s \nType %d (text %d binary %d)\n",
                   m_definition.DataType, 16384, 32768);
            m_grid.reset();
            return false;
        }
    }
    else if (!m_grid->IsOpen() && !m_grid->Open(m_definition.DataType))
    {
        Report(false, "Unable to open file: %s \nType %d (text %d binary %d)\n",
               m_definition.DataType, 16384, 32768);
        m_grid.reset();
        return false;
    }
    CGeoidGrid& g = *m_grid;
    std::FILE* file = g.File();
    try
    {
        for (double& t : m_threshold)
            t = 1.0 / 3600000.0;
        // Raises the size to at least 80 and never lowers a larger one.
        m_lineBufferSize = std::max(m_lineBufferSize, 80);
        std::rewind(file);
        // A zero factor means none was given and the grid keeps its own scale. This has to come
        // before the header is read, because code 17 replaces the scale with the one from its
        // header.
        if (m_factor != 0.0)
            g.scale = m_factor;
        g.offset = m_offset;
        const int code = m_definition.DataOption;
        // A negative code leaves the format the grid already has, while the readers below are
        // still chosen by the code itself.
        if (code >= 0)
            g.format = code;
        int order = 0;
        // Cleared before the header pass, since ReadTextHeader may set it for code 18 and it is
        // tested after the summary.
        m_scanFailed = 0;
        g.valueType = 0;
        ReportProgress(progress, 0, 100, -10);
        const bool text = IsTextGridFormat(code);
        const bool headerOk =
            text ? ReadTextHeader(file, code, order) : ReadBinaryHeader(file, code, order);
        if (!headerOk)
        {
            g.Close();
            return false;
        }
        // The bounds must be final before Allocate, which returns the node count used from here
        // on.
        g.RoundBounds();
        g.BuildHeader(true);
        const std::int32_t count = g.Allocate(true, 0.0, 0.0);
        // A hundredth of the nodes per progress step: 50,000 nodes report at every 500th value.
        // Fewer than 100 nodes give 0, which CountValue takes as no reports.
        m_progressStep = count / 100;
        ReportProgress(progress, 0, 100, -10);
        // The order of the tests matters. The summary appears only for a grid that has nodes and
        // storage, and a failed scan is tested last, so the user still sees the bounds before the
        // read ends.
        if (count <= 0 || !g.HasValues() || !ShowSummary(order) || m_scanFailed)
        {
            // A header that promised nodes but gives no usable count (or
            // one too large to hold) is a damaged file.
            const bool promised = !text || (g.del1 > 0.0 && g.del2 > 0.0);
            // A cancelled summary or a failed scan ends without this message, because neither is a
            // problem of size. A text file counts as promising nodes only when both spacings came
            // out positive.
            if (promised && !m_scanFailed && (count <= 0 || !g.HasValues()))
                Report(false, "Unable to read from file: %s");
            g.Close();
            return false;
        }
        g.noData = m_definition.Mask;
        g.axisSwap = code >= 20 && code <= 26 ? 1 : 0;
        // Reset to the defaults here; the value readers then set the storage order and value type
        // of their own format. Whatever a header reader stored in these two fields does not
        // survive this point.
        g.storageOrder = 0;
        g.valueType = 0;
        m_valueCount = 0;
        // The value readers start from byte 0 and pass over the header themselves.
        std::rewind(file);
        const bool valuesOk =
            text ? ReadTextValues(file, code, progress) : ReadBinaryValues(file, code, progress);
        g.Close();
        return valuesOk;
    }
    catch (const std::exception&)
    {
        // An exception can leave the grid half filled, so it is aborted and dropped. The other
        // failures after opening close the file and keep the grid object for the next call.
        g.Abort();
        Report(false, "Unable to read from file: %s");
        m_grid.reset();
        return false;
    }
}

// To be called once per stored value by both value readers; m_valueCount is cleared before the
// value pass.
void CGeoidModel::CountValue(IProgress* progress)
{
    ++m_valueCount;
    // The step test comes first, since a remainder by zero is undefined. With a step of 500, value
    // 1,000 reports position 2.
    if (m_progressStep > 0 && m_valueCount % m_progressStep == 0)
        ReportProgress(progress, int(m_valueCount / m_progressStep), -1, 0);
}

// Returns true to go on. With reporting or message boxes switched off nobody can be asked, so the
// read proceeds as if the user had agreed.
bool CGeoidModel::ShowSummary(int order) const
{
    if (!reportFlag)
        return true;
    const CGeoidGrid& g = *m_grid;
    const int code = g.format;
    static const char* const kGeographic[] = {
        "Minimum latitude  : %12.6f \n", "Maximum latitude  : %12.6f \n",
        "Spacing latitude  : %12.6f \n", "Minimum longitude : %12.6f \n",
        "Maximum longitude : %12.6f \n", "Spacing longitude : %12.6f \n"};
    static const char* const kProjected[] = {
        "Minimum easting   : %12.3f \n", "Maximum easting   : %12.3f \n",
        "Spacing easting   : %12.3f \n", "Minimum northing  : %12.3f \n",
        "Maximum northing  : %12.3f \n", "Spacing northing  : %12.3f \n"};
    static const char* const kLocal[] = {
        "Minimum local x   : %12.3f \n", "Maximum local x   : %12.3f \n",
        "Spacing local x   : %12.3f \n", "Minimum local y   : %12.3f \n",
        "Maximum local y   : %12.3f \n", "Spacing local y   : %12.3f \n"};
    // Chooses the wording by format: degrees with six decimals for geographic grids, three
    // decimals for projected and local ones. A format outside 10 to 28 has no known axis names, so
    // only the node count and the order are shown.
    const char* const* lines = (code >= 10 && code <= 19) || code == 27 || code == 28 ? kGeographic
                               : code >= 20 && code <= 24                            ? kProjected
                               : code == 25 || code == 26                            ? kLocal
                                                                                     : nullptr;
    std::string text;
    char buffer[128];
    if (lines)
    {
        // The lines follow the index order of Bound and SetBound: minimum, maximum and spacing of
        // the first axis, then the same for the second. The first axis is latitude for geographic
        // grids but easting for projected ones.
        for (int i = 0; i < 6; ++i)
        {
            std::snprintf(buffer, sizeof buffer, lines[i], g.Bound(i));
            text += buffer;
        }
        text += "\n";
    }
    std::snprintf(buffer, sizeof buffer, "Number of values  : %12d   \n", g.count);
    text += buffer;
    text += "\n";
    if (order >= 0 && order <= 3)
        text += kOrderNames[order];
    if (!Klog::MessageBoxesEnabled())
        return true;
    constexpr int kOkCancel = 1;
    return Kve::ShowMessage(text, ShortenPath(m_fileName), kOkCancel | Kve::kMbIconInformation) == 1;
}

// Fills the grid's bounds and sets order to the direction in which the file lists its nodes. A
// false return follows a message to the user, and ReadGridSource then closes the file.
bool CGeoidModel::ReadBinaryHeader(std::FILE* file, int code, int& order)
{
    CGeoidGrid& g = *m_grid;
    unsigned char b[80] = {};
    switch (code)
    {
    case 12:
        // Six fields of 12 bytes make 72, the offset at which ReadBinaryValues starts for this
        // code.
        ReadBytes(file, b, 72);
        for (int i = 0; i < 6; ++i)
            g.SetBound(i, IfeBound(b + 12 * i), 0);
        order = 0;
        return true;
    case 13:
    {
        // Four doubles and three 32-bit integers make 44 bytes. The file holds the lower corner,
        // spacing and node counts; the upper bounds are worked out from them.
        ReadBytes(file, b, 44);
        g.min1 = Kve::GetLE<double>(b, 0);
        g.min2 = Kve::GetLE<double>(b, 8);
        g.del1 = Kve::GetLE<double>(b, 16);
        g.del2 = Kve::GetLE<double>(b, 24);
        // n nodes span n - 1 steps: 181 rows from -90 at spacing 1 end at 180 * 1 - 90 = 90.
        // Subtracting 1.0 rather than 1 keeps the sum in double, so no count can overflow.
        g.max1 = (Kve::GetLE<std::int32_t>(b, 32) - 1.0) * g.del1 + g.min1;
        g.max2 = (Kve::GetLE<std::int32_t>(b, 36) - 1.0) * g.del2 + g.min2;
        // The field holds 1 when read in the right byte order. A big-endian file shows 16777216
        // here and is refused.
        if (Kve::GetLE<std::int32_t>(b, 40) != 1)
        {
            Report(true, "Binary format not little-endian %s");
            return false;
        }
        order = 1;
        return true;
    }
    case 16:
    {
        ReadBytes(file, b, 4);
        // The leading marker is the record's length in bytes, so 34560 gives n = 8640 and a
        // spacing of 360 / 8640, about 0.041667 degrees. An empty file gives n = 0, which the next
        // line keeps out of the division and the check below refuses.
        const std::int32_t n = Kve::GetLE<std::int32_t>(b, 0) / 4;
        const double spacing = n != 0 ? 360.0 / n : 0.0;
        // Longitude runs from 0 to 360 with both ends included, so the grid has one column more
        // than the n values of a record. ReadBinaryValues fills that column by repeating the first
        // value.
        const double six[6] = {-90.0, 90.0, spacing, 0.0, 360.0, spacing};
        for (int i = 0; i < 6; ++i)
            g.SetBound(i, six[i], 0);
        if (n != 8640 && n != 21600)
        {
            Report(true, "Binary format not little-endian %s");
            return false;
        }
        order = 0;
        return true;
    }
    case 17:
    {
        ReadBytes(file, b, 80);
        // The file lists both latitude limits, both longitude limits, then the two spacings as
        // unsigned 16-bit numbers, hence the index order 0, 1, 3, 4, 2, 5.
        g.SetBound(0, Kve::GetLE<std::int32_t>(b, 0), 1);
        g.SetBound(1, Kve::GetLE<std::int32_t>(b, 4), 1);
        g.SetBound(3, Kve::GetLE<std::int32_t>(b, 8), 1);
        g.SetBound(4, Kve::GetLE<std::int32_t>(b, 12), 1);
        g.SetBound(2, Kve::GetLE<std::uint16_t>(b, 16), 1);
        g.SetBound(5, Kve::GetLE<std::uint16_t>(b, 18), 1);
        // The value pass reads 4-byte integers for this code, so any other size is refused here.
        if (Kve::GetLE<std::uint16_t>(b, 32) != 4)
        {
            Report(true, "Binary data size not 4 bytes %s");
            return false;
        }
        const double scale = Kve::GetLE<double>(b, 24);
        // The header gives a divisor, the grid keeps a multiplier: 1000 becomes 0.001. A zero
        // field counts as 1, so that there is no division by zero.
        g.scale = 1.0 / (scale == 0.0 ? 1.0 : scale);
        g.dataOffset = 80;
        order = 0;
        return true;
    }
    case 19:
    {
        ReadBytes(file, b, 56);
        const std::int16_t nx = Kve::GetLE<std::int16_t>(b, 4);
        const std::int16_t ny = Kve::GetLE<std::int16_t>(b, 6);
        // The x range comes first in the file and belongs to the second axis; the y range fills
        // the first axis.
        g.min2 = Kve::GetLE<double>(b, 8);
        g.max2 = Kve::GetLE<double>(b, 16);
        g.min1 = Kve::GetLE<double>(b, 24);
        g.max1 = Kve::GetLE<double>(b, 32);
        // The counts are checked before dividing, as a single line has no spacing. 361 columns
        // from 0 to 360 give 360 / 360 = 1. Since the counts are signed 16-bit, one above 32767
        // reads as negative and is refused below.
        if (nx > 1)
            g.del2 = (g.max2 - g.min2) / (nx - 1);
        if (ny > 1)
            g.del1 = (g.max1 - g.min1) / (ny - 1);
        if (nx <= 1 || ny <= 1)
        {
            Report(true, "Number of grid lines invalid %s");
            return false;
        }
        order = 1;
        return true;
    }
    case 27:
        Report(true, "Grid file format not yet supported %s");
        return false;
    default: // 28
    {
        ReadBytes(file, b, 40);
        const sGtxHeader h = DecodeGtxHeader(b, g.FileSize());
        // Remembered on the grid because the value pass needs it: -1 makes ReadBinaryValues turn
        // the bytes of each value round.
        g.byteOrder = h.bigEndian ? -1 : 0;
        g.min1 = h.south;
        g.min2 = h.west;
        g.del1 = h.latStep;
        g.del2 = h.lonStep;
        g.max1 = (double(h.rows) - 1.0) * h.latStep + h.south;
        g.max2 = (double(h.columns) - 1.0) * h.lonStep + h.west;
        order = 1;
        return true;
    }
    }
}

// Starts behind the header and stores values in file order up to the end of the file. For each
// code the start offset must equal the header size used in ReadBinaryHeader.
bool CGeoidModel::ReadBinaryValues(std::FILE* file, int code, IProgress* progress)
{
    CGeoidGrid& g = *m_grid;
    long start = 0;
    bool integers = false;
    switch (code)
    {
    case 12: start = 72; integers = true; break;
    // Storage order 1 goes with the formats whose header reader returned order 1, listing from the
    // south-west; code 28 and code 19 do the same.
    case 13: start = 44; g.storageOrder = 1; break;
    case 17: start = 80; integers = true; g.valueType = 2; break;
    case 19: start = 56; g.storageOrder = 1; break;
    case 28: start = 40; g.storageOrder = 1; break;
    // Starts at 0 because the first record's marker is part of the pattern that the loop below
    // follows.
    case 16: break;
    default: return false;
    }
    if (code == 12)
        g.valueType = 2;
    if (std::fseek(file, start, SEEK_SET) != 0)
        throw ReadError();
    const bool swap = code == 28 && g.byteOrder == -1;
    // A multiple of 4 bytes, so that a value is never split between two chunks.
    std::vector<unsigned char> chunk(4 * 65536);
    std::int64_t index = 0;
    // NGA records: marker, n values, marker; the trailing marker's place
    // takes the record's first value (the 360° column repeats 0°).
    std::int64_t inRecord = 0;
    float first = 0.0f;
    for (;;)
    {
        // The division drops one to three odd bytes at the end of the file.
        const std::size_t got = ReadBytes(file, chunk.data(), chunk.size()) / 4;
        for (std::size_t i = 0; i < got; ++i)
        {
            unsigned char* p = chunk.data() + 4 * i;
            if (swap)
                std::reverse(p, p + 4);
            float v = integers ? float(Kve::GetLE<std::int32_t>(p)) : Kve::GetLE<float>(p);
            if (code == 16)
            {
                // The position carries over from chunk to chunk, as records do not line up with
                // chunks. With n = 8640, nodes2 is 8641: position 0 is the marker and is skipped,
                // 1 to 8640 are stored as read, and 8641 is the trailing marker, replaced by the
                // first value before the count restarts.
                const std::int64_t position = inRecord++;
                if (position == 0)
                    continue;
                if (position == 1)
                    first = v;
                if (position >= g.nodes2)
                {
                    v = first;
                    inRecord = 0;
                }
            }
            g.StoreValue(index++, v);
            CountValue(progress);
        }
        // A chunk that is not full means the end of the file, since ReadBytes throws on a device
        // error.
        if (got < chunk.size() / 4)
            break;
    }
    return true;
}
