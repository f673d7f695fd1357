// Records, points, PLINEs and SETs of the engine.
#include "cad/engine/TMEngine.h"

#include "geometry/PlaneGeometry.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace Kve::TM
{

namespace
{

// The count is in vertices for lines and in bytes for text. The range checks on vertices below
// depend on it.
int CountOf(const Record& r)
{
    switch (r.type)
    {
    case kSet:
        return static_cast<int>(r.setPoints.size());
    case kPline:
        return static_cast<int>(r.controlPoints.size());
    case kText:
        return static_cast<int>(r.text.size());
    default:
        return 0;
    }
}

// Cuts the text to fit and always terminates it when size is positive: "STATION" with size 5
// becomes "STAT". With size 0 or less, out is not touched.
void CopyOut(const std::string& text, int size, char* out)
{
    if (size > 0)
        std::snprintf(out, static_cast<std::size_t>(size), "%s", text.c_str());
}

} // namespace

// Record numbers start at 1, so record 1 sits at index 0. A negative type accepts any record that
// is not deleted. The pointer leads into the records vector and must not be used after NewRecord
// has appended to it, since the vector may have moved.
Record* CTMEngine::FindRecord(int rec, int type)
{
    if (rec < 1 || static_cast<std::size_t>(rec) > m_data.records.size())
        return nullptr;
    Record& r = m_data.records[static_cast<std::size_t>(rec - 1)];
    if (r.type == kDeleted || (type >= 0 && r.type != type))
        return nullptr;
    return &r;
}

Record* CTMEngine::FindPoint(int pointNumber)
{
    auto it = m_data.pointRecords.find(pointNumber);
    // Going through FindRecord confirms that the slot still holds a point before the pointer is
    // handed out.
    return it == m_data.pointRecords.end() ? nullptr : FindRecord(it->second, kPoint);
}

// The common way in for new records: it checks the open project, the limit and the layer before
// anything is stored, so a failure leaves the project and *rec unchanged. Callers may therefore
// pass an unchecked layer.
int CTMEngine::NewRecord(Record record, int* rec)
{
    if (!m_open)
        return Fail(kNoProject, "no project is open");
    // The limit is on slots, deleted ones included, because a deleted slot is not filled again.
    if (static_cast<int>(m_data.records.size()) >= m_data.maxObjects[0])
        return Fail(kLimit, "the project holds the most records allowed");
    if (record.layer < 0 || record.layer >= static_cast<int>(m_data.layers.size()))
        return Fail(kBadIndex, "no layer " + std::to_string(record.layer));
    record.marked = false;
    // Gives the record an empty entry for each attribute defined for its type. emplace does not
    // replace an existing entry, so a record coming from TM_CopyRec keeps the values it brought
    // along.
    for (const AttributeDefinition& d : m_definitions)
        if (std::find(d.recordTypes.begin(), d.recordTypes.end(), record.type) != d.recordTypes.end())
            record.attributes.emplace(d.name, AttributeValues{});
    m_data.records.push_back(std::move(record));
    *rec = static_cast<int>(m_data.records.size());
    MarkEdited();
    return kOk;
}

// Counts on from the highest number ever given in this project, not from the number of points:
// after points 1 to 5 with 3 deleted, the next is 6.
int CTMEngine::NextPointNumber() const
{
    return m_data.highestPointNumber + 1;
}

int CTMEngine::NewPoint(double x, double y, double z, int layer, int* pointNumber, int* rec)
{
    // At INT32_MAX, adding one in NextPointNumber would overflow, so this check has to come first.
    if (m_data.highestPointNumber == INT32_MAX)
        return Fail(kLimit, "no point number is left");
    Record r;
    r.type = kPoint;
    r.layer = layer;
    // The layer is checked only later, in NewRecord, so the index must be tested before it is
    // used. The 0 is never stored, because NewRecord refuses such a layer.
    r.colour = layer >= 0 && layer < static_cast<int>(m_data.layers.size())
                   ? m_data.layers[static_cast<std::size_t>(layer)].words[0]
                   : 0;
    r.pointNumber = NextPointNumber();
    r.x = x;
    r.y = y;
    r.z = z;
    // Kept aside because r is moved into NewRecord and must not be read afterwards.
    const int number = r.pointNumber;
    if (const int status = NewRecord(std::move(r), rec))
        return status;
    // The number is entered and counted as used only once the record exists, so a refused point
    // uses up no number.
    m_data.pointRecords[number] = *rec;
    m_data.highestPointNumber = std::max(m_data.highestPointNumber, number);
    *pointNumber = number;
    return kOk;
}

// With records 1 to 6 and 3, 5 and 6 deleted, this removes 6 and 5 and stops at 4; slot 3 remains
// as a deleted record.
int CTMEngine::TM_CompressProject()
{
    if (!m_open)
        return Fail(kNoProject, "no project is open");
    // Record numbers are kept by points and links; only the free numbers
    // at the end are given back.
    while (!m_data.records.empty() && m_data.records.back().type == kDeleted)
        m_data.records.pop_back();
    m_polysegs.clear();
    MarkEdited();
    return Succeed();
}

// The count includes deleted slots, which makes it the highest record number in use. To visit the
// records, go from 1 to the count and skip those that TM_ValidRec refuses.
int CTMEngine::TM_GetObjectCount(int* count)
{
    *count = static_cast<int>(m_data.records.size());
    return m_open ? kOk : Fail(kNoProject, "no project is open");
}

// Meant for probing: a miss returns its status without replacing the message in m_error.
int CTMEngine::TM_ValidRec(int rec, int /*unused*/)
{
    return FindRecord(rec) ? kOk : kBadRecord;
}

int CTMEngine::TM_ValidPoint(int pointNumber)
{
    return FindPoint(pointNumber) ? kOk : kNotFound;
}

int CTMEngine::TM_GetRecInfo(int rec, int* type, int* layer, int* colour, int* word4, int* link, int* word6,
                             int* word7, int* flags, int* count)
{
    const Record* r = FindRecord(rec);
    if (!r)
        return Fail(kBadRecord, "no record " + std::to_string(rec));
    *type = r->type;
    *layer = r->layer;
    *colour = r->colour;
    *word4 = r->word4;
    *link = r->link;
    *word6 = r->word6;
    *word7 = r->word7;
    *flags = r->flags;
    *count = CountOf(*r);
    return kOk;
}

// Changes one item per call. The item codes look like bits but cannot be combined: 9, for 1 and 8
// together, is refused as unknown.
int CTMEngine::TM_SetRecInfo(int rec, int item, int value)
{
    Record* r = FindRecord(rec);
    if (!r)
        return Fail(kBadRecord, "no record " + std::to_string(rec));
    switch (item)
    {
    case 1:
        r->colour = value;
        break;
    case 8:
        r->link = value;
        break;
    case 32:
        r->word6 = value;
        break;
    case 128:
        // Only bit 0x80 is taken from value and the other flags stay. Flags 0x83 with value 0
        // become 0x03; a value of 1 also clears the bit, so 128 must be passed to set it.
        r->flags = (r->flags & ~0x80) | (value & 0x80);
        break;
    case 1024:
        if (value < 0 || value >= static_cast<int>(m_data.layers.size()))
            return Fail(kBadIndex, "no layer " + std::to_string(value));
        r->layer = value;
        break;
    default:
        return Fail(kBadArgument, "unknown record item " + std::to_string(item));
    }
    MarkEdited();
    return kOk;
}

int CTMEngine::TM_GetRecName(int rec, int size, char* name)
{
    const Record* r = FindRecord(rec);
    if (!r)
    {
        CopyOut("", size, name);
        return Fail(kBadRecord, "no record " + std::to_string(rec));
    }
    CopyOut(r->name, size, name);
    return kOk;
}

int CTMEngine::TM_PutRecName(int rec, int length, const char* name)
{
    Record* r = FindRecord(rec);
    if (!r || length < 0)
        return Fail(kBadRecord, "no record " + std::to_string(rec));
    // Takes at most 80 bytes and stops at a terminator if one comes earlier, so name need not be
    // terminated when length is exact. Negative lengths are refused above because they would turn
    // into a huge size_t.
    r->name.assign(name, strnlen(name, static_cast<std::size_t>(std::min(length, 80))));
    MarkEdited();
    return kOk;
}

int CTMEngine::TM_NewTextRec(double x, double y, double z, double height, double angle, double width, double slant,
                             int justify, int layer, int colour, int /*view*/, int i1, int i2, int i3, int /*i4*/,
                             int length, const char* text, int* rec)
{
    if (length < 0)
        return Fail(kBadArgument, "negative text length");
    Record r;
    r.type = kText;
    r.layer = layer;
    r.colour = colour;
    r.text.assign(text, strnlen(text, static_cast<std::size_t>(length)));
    // The order of both lists is the layout that TM_GetTextRec returns and TM_ModifyTextRec
    // expects; change all three together.
    r.ints = {justify, i1, i2, i3};
    r.doubles = {x, y, z, height, angle, width, slant};
    return NewRecord(std::move(r), rec);
}

int CTMEngine::TM_GetTextRec(int rec, int size, int ints[4], double doubles[7], char* text)
{
    const Record* r = FindRecord(rec, kText);
    if (!r)
        return Fail(kBadRecord, "no TEXT record " + std::to_string(rec));
    // A record may hold fewer values than the caller's array has room for; the rest is filled with
    // zeros instead of reading past the end.
    for (int i = 0; i < 4; ++i)
        ints[i] = i < static_cast<int>(r->ints.size()) ? r->ints[static_cast<std::size_t>(i)] : 0;
    for (int i = 0; i < 7; ++i)
        doubles[i] = i < static_cast<int>(r->doubles.size()) ? r->doubles[static_cast<std::size_t>(i)] : 0.0;
    // Long text is cut to size. TM_GetRecInfo reports the length in bytes, so a buffer of that
    // count plus one holds it all.
    CopyOut(r->text, size, text);
    return kOk;
}

// Replaces text, ints and doubles as a whole. Layer and colour are left alone and are changed
// through TM_SetRecInfo.
int CTMEngine::TM_ModifyTextRec(int rec, const double doubles[7], const int ints[4], int length, const char* text)
{
    Record* r = FindRecord(rec, kText);
    if (!r || length < 0)
        return Fail(kBadRecord, "no TEXT record " + std::to_string(rec));
    r->ints.assign(ints, ints + 4);
    r->doubles.assign(doubles, doubles + 7);
    r->text.assign(text, strnlen(text, static_cast<std::size_t>(length)));
    MarkEdited();
    return kOk;
}

int CTMEngine::TM_GetBlockInsert(int rec, char name[80], int ints[5], double doubles[9])
{
    const Record* r = FindRecord(rec, kBlock);
    if (!r)
        return Fail(kBadRecord, "no BLOCK record " + std::to_string(rec));
    // The block's name lives in the text field, not in the record name that TM_GetRecName reads.
    CopyOut(r->text, 80, name);
    for (int i = 0; i < 5; ++i)
        ints[i] = i < static_cast<int>(r->ints.size()) ? r->ints[static_cast<std::size_t>(i)] : 0;
    for (int i = 0; i < 9; ++i)
        doubles[i] = i < static_cast<int>(r->doubles.size()) ? r->doubles[static_cast<std::size_t>(i)] : 0.0;
    return kOk;
}

int CTMEngine::TM_NewBlockInsert(int word7, const char* name, int layer, int colour, const int ints[5],
                                 const double doubles[9], int* rec)
{
    Record r;
    r.type = kBlock;
    r.layer = layer;
    r.colour = colour;
    r.word7 = word7;
    // At most 59 bytes are kept, well within the 80-byte buffer that TM_GetBlockInsert fills.
    // TM_ModifyBlockInsert uses the same limit.
    r.text.assign(name, strnlen(name, 59));
    r.ints.assign(ints, ints + 5);
    r.doubles.assign(doubles, doubles + 9);
    return NewRecord(std::move(r), rec);
}

int CTMEngine::TM_ModifyBlockInsert(int rec, const char* name, const int ints[5], const double doubles[9])
{
    Record* r = FindRecord(rec, kBlock);
    if (!r)
        return Fail(kBadRecord, "no BLOCK record " + std::to_string(rec));
    r->text.assign(name, strnlen(name, 59));
    r->ints.assign(ints, ints + 5);
    r->doubles.assign(doubles, doubles + 9);
    MarkEdited();
    return kOk;
}

int CTMEngine::TM_NumImages(int* count)
{
    *count = static_cast<int>(m_data.images.size());
    return kOk;
}

// Image indexes start at 0, unlike record numbers.
int CTMEngine::TM_GetImageInfo(int index, double doubles[4], int* view, int* flag, char name[256])
{
    if (index < 0 || index >= static_cast<int>(m_data.images.size()))
        return Fail(kBadIndex, "no image " + std::to_string(index));
    const Image& im = m_data.images[static_cast<std::size_t>(index)];
    std::copy(std::begin(im.d), std::end(im.d), doubles);
    *view = im.view;
    *flag = im.flag;
    CopyOut(im.path, 256, name);
    return kOk;
}

int CTMEngine::TM_NewImage(double d1, double d3, double d4, double d2, int flag, int view, const char* path,
                           int* index)
{
    if (!m_open)
        return Fail(kNoProject, "no project is open");
    Image im;
    // 255 bytes plus the terminator just fill the 256-byte buffer of TM_GetImageInfo, so a stored
    // path comes back uncut.
    im.path.assign(path, strnlen(path, 255));
    // The arguments arrive in the order d1, d3, d4, d2 but are stored by number: a call with 10,
    // 30, 40, 20 is kept, and returned by TM_GetImageInfo, as 10, 20, 30, 40.
    im.d[0] = d1;
    im.d[1] = d2;
    im.d[2] = d3;
    im.d[3] = d4;
    im.flag = flag;
    im.view = view;
    m_data.images.push_back(im);
    *index = static_cast<int>(m_data.images.size()) - 1;
    MarkEdited();
    return kOk;
}

// Empties the slot instead of erasing it from the vector, so the numbers of later records do not
// shift.
int CTMEngine::TM_DeleteRecs(int rec)
{
    Record* r = FindRecord(rec);
    if (!r)
        return Fail(kBadRecord, "no record " + std::to_string(rec));
    // Must come before the slot is reset, as that wipes the point number needed to find the map
    // entry.
    if (r->type == kPoint)
        m_data.pointRecords.erase(r->pointNumber);
    *r = Record{};
    MarkEdited();
    return kOk;
}

int CTMEngine::TM_CopyRec(int rec, int* copy)
{
    const Record* r = FindRecord(rec);
    if (!r)
        return Fail(kBadRecord, "no record " + std::to_string(rec));
    // A full copy is taken first: NewRecord appends to the vector that r points into, which can
    // leave r dangling.
    Record c = *r;
    if (c.type == kPoint)
    {
        if (m_data.highestPointNumber == INT32_MAX)
            return Fail(kLimit, "no point number is left");
        // Point numbers are unique keys of pointRecords, so a copied point gets a number of its
        // own. The map is updated after NewRecord succeeds, as in NewPoint.
        c.pointNumber = NextPointNumber();
        const int number = c.pointNumber;
        if (const int status = NewRecord(std::move(c), copy))
            return status;
        m_data.pointRecords[number] = *copy;
        m_data.highestPointNumber = std::max(m_data.highestPointNumber, number);
        return kOk;
    }
    return NewRecord(std::move(c), copy);
}

int CTMEngine::TM_PlineReverse(int rec, int from, int to)
{
    Record* r = FindRecord(rec);
    if (!r || (r->type != kPline && r->type != kSet))
        return Fail(kBadRecord, "no line record " + std::to_string(rec));
    const int count = CountOf(*r);
    // The range is 1-based and includes both ends. Reversing 2 to 4 of a b c d e covers indexes 1
    // up to but not including 4 and gives a d c b e.
    if (from < 1 || to > count || from > to)
        return Fail(kBadIndex, "vertex range out of range");
    if (r->type == kPline)
        std::reverse(r->controlPoints.begin() + from - 1, r->controlPoints.begin() + to);
    else
        std::reverse(r->setPoints.begin() + from - 1, r->setPoints.begin() + to);
    MarkEdited();
    return kOk;
}

// Makes a new point for each control point and strings them into a SET on the given layer. The
// PLINE itself stays as it was.
int CTMEngine::TM_ConvertRec(int rec, int type, int /*argument*/, int /*unused*/, int layer)
{
    const Record* source = FindRecord(rec, kPline);
    if (!source || type != kSet)
        return Fail(kBadRecord, "only PLINE records are converted, and only to SETs");
    if (layer < 0 || layer >= static_cast<int>(m_data.layers.size()))
        return Fail(kBadIndex, "no layer " + std::to_string(layer));
    // Copied by value because each NewPoint below can move the records vector and with it the
    // source.
    const Record pline = *source;
    // kNoElevation marks a PLINE without a height; its points get 0 instead of the marker value.
    const double z = pline.elevation == kNoElevation ? 0.0 : pline.elevation;
    std::vector<int> numbers;
    for (const ControlPoint& cp : pline.controlPoints)
    {
        int number = 0;
        int pointRec = 0;
        // Stops at the first failure; points made up to then remain in the project.
        if (const int status = NewPoint(cp.x, cp.y, z, layer, &number, &pointRec))
            return status;
        numbers.push_back(number);
    }
    int setRec = 0;
    if (const int status = TM_NewSetRec(layer, 0, static_cast<int>(numbers.size()), numbers.data(), &setRec))
        return status;
    // TM_NewSetRec gave the SET its layer's colour and no name, so the PLINE's own properties are
    // put on afterwards. The reference is taken only now, when no further record is added.
    Record& set = m_data.records[static_cast<std::size_t>(setRec - 1)];
    set.colour = pline.colour;
    set.name = pline.name;
    set.beginStation = pline.beginStation;
    set.closed = pline.closed;
    return Succeed();
}

// ---- points ----------------------------------------------------------------

int CTMEngine::TM_NewPtRec(double x, double y, double z, int layer, int /*view*/, int /*unused*/, int* pointNumber,
                           int* rec)
{
    return NewPoint(x, y, z, layer, pointNumber, rec);
}

int CTMEngine::TM_PtRec2PtNum(int rec, int* pointNumber)
{
    const Record* r = FindRecord(rec, kPoint);
    if (!r)
        return Fail(kBadRecord, "no POINT record " + std::to_string(rec));
    *pointNumber = r->pointNumber;
    return kOk;
}

int CTMEngine::TM_PtNum2PtRec(int pointNumber, int* rec)
{
    auto it = m_data.pointRecords.find(pointNumber);
    if (it == m_data.pointRecords.end())
        return Fail(kNotFound, "no point number " + std::to_string(pointNumber));
    *rec = it->second;
    return kOk;
}

int CTMEngine::TM_GetPtXyz(int pointNumber, double* x, double* y, double* z)
{
    const Record* r = FindPoint(pointNumber);
    if (!r)
        return Fail(kNotFound, "no point number " + std::to_string(pointNumber));
    *x = r->x;
    *y = r->y;
    *z = r->z;
    return kOk;
}

// SETs refer to points by number, so each SET through this point follows the move. PLINEs hold
// their own coordinates and do not.
int CTMEngine::TM_PutPtXyz(int pointNumber, double x, double y, double z)
{
    Record* r = FindPoint(pointNumber);
    if (!r)
        return Fail(kNotFound, "no point number " + std::to_string(pointNumber));
    r->x = x;
    r->y = y;
    r->z = z;
    MarkEdited();
    return kOk;
}

// Reserves nothing: the answer stays the same until a point is created.
int CTMEngine::TM_FirstAvailablePt(int* pointNumber)
{
    *pointNumber = NextPointNumber();
    return kOk;
}

int CTMEngine::TM_PutPtArray(const double* xs, const double* ys, const double* zs, const char (*/*names*/)[17], int n,
                             int layer, int /*view*/, int, int, int, int, int, void* /*work*/, int* counter,
                             int* created, int* numbers, int* records, int extra[5])
{
    *created = 0;
    if (extra)
        std::fill(extra, extra + 5, 0);
    if (n < 0)
        return Fail(kBadArgument, "negative point count");
    for (int i = 0; i < n; ++i)
    {
        int number = 0;
        int rec = 0;
        // A failure ends the loop but keeps what was made. If the limit leaves room for 4 of 10
        // points, *created is 4 and the first 4 entries of numbers and records are filled.
        if (const int status = NewPoint(xs[i], ys[i], zs[i], layer, &number, &rec))
            return status;
        numbers[i] = number;
        records[i] = rec;
        ++*created;
        if (counter)
            ++*counter;
    }
    return kOk;
}

int CTMEngine::TM_PutPtLabel(int pointNumber, double, double, double, double, double, int, int, int, int, int,
                             int)
{
    return FindPoint(pointNumber) ? kOk : Fail(kNotFound, "no point number " + std::to_string(pointNumber));
}

int CTMEngine::TM_CreatePlineCircle(double x, double y, double radius, int view, int layer, int* rec)
{
    // The negated test also turns away NaN.
    if (!(radius > 0.0))
        return Fail(kBadArgument, "a circle needs a positive radius");
    std::vector<double> xy;
    // Steps of 5 degrees (pi / 36) give 72 corners, and a 73rd point repeats the first. Taking i
    // modulo 72 makes its angle exactly 0 again, so first and last agree to the bit and
    // TM_CloseRec would find nothing to add.
    for (int i = 0; i <= 72; ++i)
    {
        const double a = (i % 72) * M_PI / 36.0;
        // Sine goes to x and cosine to y, so the circle starts at the top and runs clockwise.
        // Around 0,0 with radius 10, i = 0 gives (0, 10) and i = 18, at 90 degrees, gives (10, 0)
        // up to rounding.
        xy.push_back(x + radius * std::sin(a));
        xy.push_back(y + radius * std::cos(a));
    }
    if (const int status = TM_NewPlineRec(layer, view, 73, xy.data(), rec))
        return status;
    m_data.records[static_cast<std::size_t>(*rec - 1)].closed = true;
    return kOk;
}

// ---- PLINEs ----------------------------------------------------------------

int CTMEngine::TM_NewPlineRec(int layer, int /*view*/, int count, const double* xy, int* rec)
{
    if (count < 1)
        return Fail(kBadArgument, "a PLINE needs a control point");
    Record r;
    r.type = kPline;
    r.layer = layer;
    r.colour = layer >= 0 && layer < static_cast<int>(m_data.layers.size())
                   ? m_data.layers[static_cast<std::size_t>(layer)].words[0]
                   : 0;
    // xy holds x and y in turn, so it must have 2 * count values; control point 2 is read from
    // xy[2] and xy[3].
    for (int i = 0; i < count; ++i)
        r.controlPoints.push_back({xy[2 * i], xy[2 * i + 1]});
    return NewRecord(std::move(r), rec);
}

int CTMEngine::TM_PlineGetHeader(int rec, int* count, double* beginStation, double* elevation)
{
    const Record* r = FindRecord(rec, kPline);
    if (!r)
        return Fail(kBadRecord, "no PLINE record " + std::to_string(rec));
    *count = CountOf(*r);
    *beginStation = r->beginStation;
    *elevation = r->elevation;
    return kOk;
}

// The count is ignored; the number of control points changes only through adding, deleting or
// closing. Passing kNoElevation makes the PLINE one without a height again.
int CTMEngine::TM_PlineSetHeader(int rec, int /*count*/, double beginStation, double elevation)
{
    Record* r = FindRecord(rec, kPline);
    if (!r)
        return Fail(kBadRecord, "no PLINE record " + std::to_string(rec));
    r->beginStation = beginStation;
    r->elevation = elevation;
    MarkEdited();
    return kOk;
}

int CTMEngine::TM_PlineGetCp(int rec, int n, double* x, double* y)
{
    const Record* r = FindRecord(rec, kPline);
    if (!r)
        return Fail(kBadRecord, "no PLINE record " + std::to_string(rec));
    if (n < 1 || n > CountOf(*r))
        return Fail(kBadIndex, "no control point " + std::to_string(n));
    *x = r->controlPoints[static_cast<std::size_t>(n - 1)].x;
    *y = r->controlPoints[static_cast<std::size_t>(n - 1)].y;
    return kOk;
}

// Moves this one entry only. Where a closed PLINE repeats its first point at the end, the two are
// separate entries and both have to be moved to keep it closed.
int CTMEngine::TM_PlineMoveCp(double x, double y, int rec, int n)
{
    Record* r = FindRecord(rec, kPline);
    if (!r)
        return Fail(kBadRecord, "no PLINE record " + std::to_string(rec));
    if (n < 1 || n > CountOf(*r))
        return Fail(kBadIndex, "no control point " + std::to_string(n));
    r->controlPoints[static_cast<std::size_t>(n - 1)] = {x, y};
    MarkEdited();
    return kOk;
}

int CTMEngine::TM_PlineAddCp(double x, double y, int rec, int n)
{
    Record* r = FindRecord(rec, kPline);
    if (!r)
        return Fail(kBadRecord, "no PLINE record " + std::to_string(rec));
    // One past the end is allowed: with 4 control points, n = 5 appends, while n = 1 inserts
    // before the first.
    if (n < 1 || n > CountOf(*r) + 1)
        return Fail(kBadIndex, "no control point " + std::to_string(n));
    r->controlPoints.insert(r->controlPoints.begin() + (n - 1), ControlPoint{x, y});
    MarkEdited();
    return kOk;
}

int CTMEngine::TM_PlineDeleteCp(int rec, int n)
{
    Record* r = FindRecord(rec, kPline);
    if (!r)
        return Fail(kBadRecord, "no PLINE record " + std::to_string(rec));
    // The last remaining control point cannot go, which keeps the rule of TM_NewPlineRec that a
    // PLINE has at least one.
    if (n < 1 || n > CountOf(*r) || CountOf(*r) < 2)
        return Fail(kBadIndex, "control point " + std::to_string(n) + " cannot be deleted");
    r->controlPoints.erase(r->controlPoints.begin() + (n - 1));
    MarkEdited();
    return kOk;
}

// Works on the given coordinates alone and needs no open project. The differences run from point 1
// to point 2, so the order of the points decides the bearing.
int CTMEngine::TM_Inverse(double x1, double y1, double x2, double y2, double* bearing, double* distance)
{
    *bearing = BearingFromDeltas(x2 - x1, y2 - y1);
    *distance = Length2D(x2 - x1, y2 - y1);
    return kOk;
}

// ---- SETs ------------------------------------------------------------------

int CTMEngine::TM_NewSetRec(int layer, int /*view*/, int count, const int* pointNumbers, int* rec)
{
    if (count < 1)
        return Fail(kBadArgument, "a SET needs a point");
    Record r;
    r.type = kSet;
    r.layer = layer;
    r.colour = layer >= 0 && layer < static_cast<int>(m_data.layers.size())
                   ? m_data.layers[static_cast<std::size_t>(layer)].words[0]
                   : 0;
    for (int i = 0; i < count; ++i)
    {
        // A SET may hold a point number with a minus sign; the lookup uses the absolute value and
        // the sign is stored. {4, -7, 9} needs points 4, 7 and 9. INT32_MIN is refused first
        // because std::abs cannot represent its positive value.
        if (pointNumbers[i] == 0 || pointNumbers[i] == INT32_MIN || !FindPoint(std::abs(pointNumbers[i])))
            return Fail(kNotFound, "no point number " + std::to_string(pointNumbers[i]));
        r.setPoints.push_back(pointNumbers[i]);
    }
    return NewRecord(std::move(r), rec);
}

// The number comes back with its stored sign, so take the absolute value before passing it to
// TM_GetPtXyz.
int CTMEngine::TM_GetSetPoint(int rec, int n, int* pointNumber)
{
    const Record* r = FindRecord(rec, kSet);
    if (!r)
        return Fail(kBadRecord, "no SET record " + std::to_string(rec));
    if (n < 1 || n > CountOf(*r))
        return Fail(kBadIndex, "no vertex " + std::to_string(n));
    *pointNumber = r->setPoints[static_cast<std::size_t>(n - 1)];
    return kOk;
}

int CTMEngine::TM_SetAddPt(int /*unused*/, int rec, int position, int pointNumber)
{
    Record* r = FindRecord(rec, kSet);
    if (!r)
        return Fail(kBadRecord, "no SET record " + std::to_string(rec));
    if (pointNumber == 0 || pointNumber == INT32_MIN || !FindPoint(std::abs(pointNumber)))
        return Fail(kNotFound, "no point number " + std::to_string(pointNumber));
    const int count = CountOf(*r);
    // A position out of range is pulled to the nearest end, not refused as in TM_PlineAddCp. In a
    // SET of 3, position 0 inserts at the front and 99 appends as the fourth.
    const int at = std::clamp(position, 1, count + 1);
    r->setPoints.insert(r->setPoints.begin() + (at - 1), pointNumber);
    MarkEdited();
    return kOk;
}

int CTMEngine::TM_SetDelPt(int /*unused*/, int rec, int from, int to)
{
    Record* r = FindRecord(rec, kSet);
    if (!r)
        return Fail(kBadRecord, "no SET record " + std::to_string(rec));
    if (from < 1 || to > CountOf(*r) || from > to)
        return Fail(kBadIndex, "vertex range out of range");
    // Both ends are included: 2 to 3 erases the entries at indexes 1 and 2. Only the SET's
    // references go; the points themselves stay.
    r->setPoints.erase(r->setPoints.begin() + (from - 1), r->setPoints.begin() + to);
    MarkEdited();
    return kOk;
}

int CTMEngine::TM_SetReverseElems(int /*unused*/, int rec, int from, int to)
{
    // TM_PlineReverse accepts PLINEs as well, so the type has to be checked here.
    if (!FindRecord(rec, kSet))
        return Fail(kBadRecord, "no SET record " + std::to_string(rec));
    return TM_PlineReverse(rec, from, to);
}

int CTMEngine::TM_CloseRec(int rec)
{
    Record* r = FindRecord(rec);
    if (!r || (r->type != kSet && r->type != kPline))
        return Fail(kBadRecord, "no line record " + std::to_string(rec));
    if (CountOf(*r) < 2)
        return Fail(kBadIndex, "a line of one vertex cannot be closed");
    // Closing repeats the first vertex at the end: {4, 7, 9} becomes {4, 7, 9, 4}. The test keeps
    // a second call from adding it again. push_back of the vector's own front is allowed, even
    // when the vector has to grow.
    if (r->type == kSet && r->setPoints.front() != r->setPoints.back())
        r->setPoints.push_back(r->setPoints.front());
    // Coordinates are compared exactly, so an end that differs only by rounding still gets the
    // first point appended.
    if (r->type == kPline && (r->controlPoints.front().x != r->controlPoints.back().x ||
                              r->controlPoints.front().y != r->controlPoints.back().y))
        r->controlPoints.push_back(r->controlPoints.front());
    r->closed = true;
    MarkEdited();
    return kOk;
}

int CTMEngine::TM_GetBegStation(int rec, double* station)
{
    const Record* r = FindRecord(rec);
    if (!r || (r->type != kSet && r->type != kPline))
        return Fail(kBadRecord, "no line record " + std::to_string(rec));
    *station = r->beginStation;
    return kOk;
}

// Sets the same field that TM_PlineSetHeader writes, but also serves SETs and leaves the elevation
// alone.
int CTMEngine::TM_SetBegStation(int rec, double station)
{
    Record* r = FindRecord(rec);
    if (!r || (r->type != kSet && r->type != kPline))
        return Fail(kBadRecord, "no line record " + std::to_string(rec));
    r->beginStation = station;
    MarkEdited();
    return kOk;
}

} // namespace Kve::TM
