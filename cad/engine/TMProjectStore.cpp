/*
 * Stores a project as one SQLite file and reads it back, with the database itself held in memory
 * in both directions. Saving fills a fresh database table by table, serializes it to bytes and
 * hands those to ReplaceFileContents. Loading reads the whole file, lets SQLite open the bytes,
 * checks identity and version, then reads settings, layers, records and images in that order,
 * because each step is checked against what earlier ones read. The helpers report trouble by
 * throwing BadProject, which the three public functions turn into an error text or a 0. Lists and
 * attributes travel inside the record rows as little-endian blobs.
 */
#include "cad/engine/TMProjectStore.h"

#include "core/FileUtilities.h"
#include "core/LittleEndian.h"
#include "core/ReplaceFile.h"

#include <sqlite3.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <stdexcept>

namespace Kve::TM
{

namespace
{

constexpr int kApplicationId = 0x4B56544D;
// Must equal the user_version in kSchema: CheckIdentity accepts this number alone, so changing
// just one of the two would make newly saved files unreadable.
constexpr int kLayoutVersion = 1;
constexpr int kMaxVertices = 50'000'000;

const char* const kSchema = R"(
PRAGMA application_id = 1263948877;
PRAGMA user_version = 1;
CREATE TABLE project(key TEXT PRIMARY KEY, value);
CREATE TABLE layers(layer INTEGER PRIMARY KEY, name BLOB, d1 REAL, d2 REAL,
  w1 INTEGER, w2 INTEGER, w3 INTEGER, w4 INTEGER, w5 INTEGER, w6 INTEGER, w7 INTEGER, w8 INTEGER, w9 INTEGER);
CREATE TABLE records(rec INTEGER PRIMARY KEY, type INTEGER, layer INTEGER, colour INTEGER, word4 INTEGER,
  link INTEGER, word6 INTEGER, word7 INTEGER, flags INTEGER, name BLOB, point_number INTEGER,
  x REAL, y REAL, z REAL, elevation REAL, begin_station REAL, closed INTEGER, text BLOB, ints BLOB, doubles BLOB,
  vertices BLOB, attributes BLOB);
CREATE TABLE images(seq INTEGER PRIMARY KEY, path BLOB, d1 REAL, d2 REAL, d3 REAL, d4 REAL, view INTEGER, flag INTEGER);
)";

// The schema is plain text and cannot use the constant, so this ties its decimal application_id to
// the hexadecimal one that the readers compare with.
static_assert(kApplicationId == 1263948877);

struct DbClose
{
    // sqlite3_close refuses to close while statements are still open, so each Stmt must be gone
    // before its Db. The functions here keep their statements local for that reason.
    void operator()(sqlite3* db) const { sqlite3_close(db); }
};
struct StmtFinalize
{
    void operator()(sqlite3_stmt* s) const { sqlite3_finalize(s); }
};
using Db = std::unique_ptr<sqlite3, DbClose>;
using Stmt = std::unique_ptr<sqlite3_stmt, StmtFinalize>;

/// A damaged or foreign file: the text says what is wrong.
struct BadProject : std::runtime_error
{
    using std::runtime_error::runtime_error;
};

Db OpenMemory()
{
    sqlite3* raw = nullptr;
    if (sqlite3_open_v2(":memory:", &raw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) != SQLITE_OK)
    {
        // A failed open can still hand back a handle, which has to be closed as well.
        sqlite3_close(raw);
        throw BadProject("cannot open a database in memory");
    }
    return Db(raw);
}

void Exec(sqlite3* db, const char* sql)
{
    char* message = nullptr;
    if (sqlite3_exec(db, sql, nullptr, nullptr, &message) != SQLITE_OK)
    {
        // The message belongs to SQLite, so it is copied before it is freed and before the throw
        // leaves the function.
        std::string text = message ? message : "unknown database error";
        sqlite3_free(message);
        throw BadProject(text);
    }
}

Stmt Prepare(sqlite3* db, const char* sql)
{
    sqlite3_stmt* raw = nullptr;
    // A missing table or column shows up here, when the statement is compiled, hence the wording
    // of the error.
    if (sqlite3_prepare_v2(db, sql, -1, &raw, nullptr) != SQLITE_OK)
        throw BadProject(std::string("wrong layout (") + sqlite3_errmsg(db) + ")");
    return Stmt(raw);
}

void Step(sqlite3* db, sqlite3_stmt* s)
{
    // For statements that return no rows; a row counts as a failure too. The reset makes the
    // statement ready for the next pass of a loop but keeps its bound values, so each pass must
    // bind every parameter again.
    if (sqlite3_step(s) != SQLITE_DONE)
        throw BadProject(sqlite3_errmsg(db));
    sqlite3_reset(s);
}

bool Row(sqlite3* db, sqlite3_stmt* s)
{
    // True while there is a row to read, false at the end. Column values belong to the current row
    // and must be copied before the next call.
    const int rc = sqlite3_step(s);
    if (rc == SQLITE_ROW)
        return true;
    if (rc != SQLITE_DONE)
        throw BadProject(sqlite3_errmsg(db));
    return false;
}

void BindText(sqlite3_stmt* s, int i, const std::string& text)
{
    // Stored as a blob, so the bytes come back exactly as they were, zeros and non-UTF-8 included.
    // SQLITE_TRANSIENT makes SQLite take its own copy, which is needed because callers pass
    // temporaries that are gone before the statement runs.
    sqlite3_bind_blob(s, i, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
}

std::string ColumnText(sqlite3_stmt* s, int i)
{
    // The pointer is fetched before the size, since fetching it may convert the value and change
    // its length. NULL and a blob of length zero both give a null pointer and so an empty string.
    const void* p = sqlite3_column_blob(s, i);
    const int n = sqlite3_column_bytes(s, i);
    return p ? std::string(static_cast<const char*>(p), static_cast<std::size_t>(n)) : std::string();
}

int ColumnInt(sqlite3_stmt* s, int i)
{
    // Read as 64 bits so that a value too large for an int is refused here instead of being cut
    // down silently. NULL reads as 0.
    const sqlite3_int64 v = sqlite3_column_int64(s, i);
    if (v < INT32_MIN || v > INT32_MAX)
        throw BadProject("a number out of range");
    return static_cast<int>(v);
}

double ColumnDouble(sqlite3_stmt* s, int i)
{
    const double v = sqlite3_column_double(s, i);
    if (std::isnan(v))
        throw BadProject("a coordinate that is not a number");
    return v;
}

template <typename T> std::string PackLE(const std::vector<T>& values)
{
    // The byte order is fixed, so the file does not depend on the machine. Three int32 values make
    // 12 bytes, with the second at offset 4.
    std::string bytes(values.size() * sizeof(T), '\0');
    for (std::size_t i = 0; i < values.size(); ++i)
        PutLE<T>(bytes.data(), i * sizeof(T), values[i]);
    return bytes;
}

template <typename T> std::vector<T> UnpackLE(const std::string& bytes)
{
    // The length must be a whole number of values and at most 64 of them: 256 bytes for int32, 512
    // for double. The check comes before the vector is allocated.
    if (bytes.size() % sizeof(T) != 0 || bytes.size() > 64 * sizeof(T))
        throw BadProject("a damaged number block");
    std::vector<T> values(bytes.size() / sizeof(T));
    for (std::size_t i = 0; i < values.size(); ++i)
        values[i] = GetLE<T>(bytes.data(), i * sizeof(T));
    return values;
}

// ---- writing -------------------------------------------------------------

void PutSetting(sqlite3* db, sqlite3_stmt* s, const std::string& key, const AttributeValue& value)
{
    // The key is bound as a blob, and SQLite never treats a blob as equal to a text. A query with
    // key = 'slots' would find nothing, which is why ReadSettings fetches all rows and looks the
    // keys up itself.
    BindText(s, 1, key);
    if (const double* d = std::get_if<double>(&value))
        sqlite3_bind_double(s, 2, *d);
    else if (const std::int32_t* i = std::get_if<std::int32_t>(&value))
        sqlite3_bind_int(s, 2, *i);
    else
        BindText(s, 2, std::get<std::string>(value));
    Step(db, s);
}

void WriteSettings(sqlite3* db, const ProjectData& data)
{
    Stmt s = Prepare(db, "INSERT INTO project(key, value) VALUES(?, ?)");
    // Deleted records get no row, so the total has to be stored separately. With five records of
    // which the fifth is deleted, the rows end at 4 and only this value still says 5.
    PutSetting(db, s.get(), "slots", static_cast<std::int32_t>(data.records.size()));
    PutSetting(db, s.get(), "current_layer", data.currentLayer);
    PutSetting(db, s.get(), "isolated_layer", data.isolatedLayer);
    PutSetting(db, s.get(), "app_id", data.appId);
    PutSetting(db, s.get(), "app_version", data.appVersion);
    for (int i = 0; i < 3; ++i)
    {
        // The index becomes part of the key, as in "unit_double0". ReadSettings builds the same
        // names, and a key it does not find falls back to a default without an error.
        const std::string n = std::to_string(i);
        PutSetting(db, s.get(), "unit_double" + n, data.units.doubles[i]);
        PutSetting(db, s.get(), "unit_int" + n, data.units.ints[i]);
        PutSetting(db, s.get(), "link_double" + n, data.links.doubles[i]);
        PutSetting(db, s.get(), "max_objects" + n, data.maxObjects[i]);
    }
    for (int i = 0; i < 6; ++i)
        PutSetting(db, s.get(), "unit_text" + std::to_string(i), data.units.texts[i]);
    for (int i = 0; i < 10; ++i)
        PutSetting(db, s.get(), "link_int" + std::to_string(i), data.links.ints[i]);
    for (int i = 0; i < 4; ++i)
        PutSetting(db, s.get(), "link_text" + std::to_string(i), data.links.texts[i]);
}

void WriteLayers(sqlite3* db, const ProjectData& data)
{
    // Values go in by position, so the order of the bindings must follow the column order in
    // kSchema.
    Stmt s = Prepare(db, "INSERT INTO layers VALUES(?,?,?,?,?,?,?,?,?,?,?,?,?)");
    for (std::size_t i = 0; i < data.layers.size(); ++i)
    {
        const Layer& l = data.layers[i];
        sqlite3_bind_int(s.get(), 1, static_cast<int>(i));
        BindText(s.get(), 2, l.name);
        sqlite3_bind_double(s.get(), 3, l.d1);
        sqlite3_bind_double(s.get(), 4, l.d2);
        // Parameters count from 1, so the nine words take 5 to 13.
        for (int w = 0; w < 9; ++w)
            sqlite3_bind_int(s.get(), 5 + w, l.words[w]);
        Step(db, s.get());
    }
}

/// Little-endian bytes appended one value at a time.
class BlobWriter
{
public:
    template <typename T> void Put(T v)
    {
        const std::size_t at = bytes.size();
        bytes.resize(at + sizeof(T));
        PutLE<T>(bytes.data(), at, v);
    }
    void PutText16(const std::string& text)
    {
        // The length field holds at most 65535, so a longer text is cut to that. Length and bytes
        // use the same limit; if they differed, the reader would lose its place in everything that
        // follows.
        Put<std::uint16_t>(static_cast<std::uint16_t>(std::min<std::size_t>(text.size(), 0xFFFF)));
        bytes.append(text, 0, std::min<std::size_t>(text.size(), 0xFFFF));
    }
    void PutText32(const std::string& text)
    {
        Put<std::uint32_t>(static_cast<std::uint32_t>(text.size()));
        bytes += text;
    }
    std::string bytes;
};

/// Reads what BlobWriter wrote; every read is checked against the bytes
/// that are there.
class BlobReader
{
public:
    // Keeps a reference, not a copy, so the string must outlive the reader.
    explicit BlobReader(const std::string& bytes) : m_bytes(bytes) {}
    template <typename T> T Get()
    {
        Need(sizeof(T));
        const T v = GetLE<T>(m_bytes.data(), m_at);
        m_at += sizeof(T);
        return v;
    }
    std::string Text(std::size_t n)
    {
        Need(n);
        std::string t = m_bytes.substr(m_at, n);
        m_at += n;
        return t;
    }
    // The length is read first and moves the position, then the text is taken from there.
    std::string Text16() { return Text(Get<std::uint16_t>()); }
    std::string Text32() { return Text(Get<std::uint32_t>()); }
    bool AtEnd() const { return m_at == m_bytes.size(); }

private:
    void Need(std::size_t n) const
    {
        // m_at never passes the size, so the subtraction cannot wrap. Testing m_at + n against the
        // size instead could overflow for a huge n.
        if (n > m_bytes.size() - m_at)
            throw BadProject("a damaged record block");
    }
    const std::string& m_bytes;
    std::size_t m_at = 0;
};

// These numbers are written into project files, so an existing one must keep its meaning; a new
// kind needs a new number.
enum : std::uint8_t
{
    kDoubleValue = 0,
    kIntValue = 1,
    kTextValue = 2,
};

/// SET: the signed point numbers (int32); PLINE: x, y per control point.
std::string PackVertices(const Record& r)
{
    // No tag says which list was written: UnpackVertices decides by the record type. A record must
    // therefore fill only the list that belongs to its type, or the bytes are misread or refused
    // on loading.
    BlobWriter w;
    for (int point : r.setPoints)
        w.Put<std::int32_t>(point);
    for (const ControlPoint& cp : r.controlPoints)
    {
        w.Put<double>(cp.x);
        w.Put<double>(cp.y);
    }
    return w.bytes;
}

/// Per definition: name (u16 length), raw block (u32 length), field count
/// (u16), then per field: name (u16 length), kind (u8: 0 double, 1 int32,
/// 2 text with u32 length) and the value.
std::string PackAttributes(const Record& r)
{
    BlobWriter w;
    for (const auto& [definition, values] : r.attributes)
    {
        w.PutText16(definition);
        w.PutText32(values.raw);
        w.Put<std::uint16_t>(static_cast<std::uint16_t>(values.values.size()));
        for (const auto& [field, value] : values.values)
        {
            // An int32 field named "setrec" takes 13 bytes: 2 for the length, 6 for the name, 1
            // for the kind and 4 for the value.
            w.PutText16(field);
            if (const double* d = std::get_if<double>(&value))
            {
                w.Put<std::uint8_t>(kDoubleValue);
                w.Put<double>(*d);
            }
            else if (const std::int32_t* n = std::get_if<std::int32_t>(&value))
            {
                w.Put<std::uint8_t>(kIntValue);
                w.Put<std::int32_t>(*n);
            }
            else
            {
                w.Put<std::uint8_t>(kTextValue);
                w.PutText32(std::get<std::string>(value));
            }
        }
    }
    return w.bytes;
}

void UnpackVertices(const std::string& bytes, Record& r)
{
    // Needs r.type to be set already and both lists to be empty, since it appends. A block that
    // ends in the middle of a value fails in the reader.
    BlobReader in(bytes);
    if (r.type == kSet)
        while (!in.AtEnd())
        {
            const std::int32_t point = in.Get<std::int32_t>();
            // The sign of a member carries meaning, so the number must survive negation: 0 has no
            // sign, and INT32_MIN has no positive counterpart in an int.
            if (point == 0 || point == INT32_MIN)
                throw BadProject("a SET refers to point number 0");
            r.setPoints.push_back(point);
        }
    else if (r.type == kPline)
        while (!in.AtEnd())
        {
            const double x = in.Get<double>();
            const double y = in.Get<double>();
            if (std::isnan(x) || std::isnan(y))
                throw BadProject("a control point that is not a number");
            r.controlPoints.push_back({x, y});
        }
    else if (!bytes.empty())
        throw BadProject("a record that is no line has vertices");
}

void UnpackAttributes(const std::string& bytes, Record& r)
{
    BlobReader in(bytes);
    while (!in.AtEnd())
    {
        // A definition that occurs twice shares one entry: its fields are merged and the later raw
        // block replaces the earlier one.
        AttributeValues& values = r.attributes[in.Text16()];
        values.raw = in.Text32();
        const unsigned fields = in.Get<std::uint16_t>();
        for (unsigned f = 0; f < fields; ++f)
        {
            const std::string field = in.Text16();
            switch (in.Get<std::uint8_t>())
            {
            case kDoubleValue:
                values.values[field] = in.Get<double>();
                break;
            case kIntValue:
                values.values[field] = in.Get<std::int32_t>();
                break;
            case kTextValue:
                values.values[field] = in.Text32();
                break;
            default:
                // The length of an unknown kind is unknown too, so it cannot be skipped to reach
                // the next field.
                throw BadProject("an attribute of unknown kind");
            }
        }
    }
}

void WriteRecords(sqlite3* db, const ProjectData& data)
{
    Stmt rec = Prepare(db, "INSERT INTO records VALUES(?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)");
    for (std::size_t i = 0; i < data.records.size(); ++i)
    {
        const Record& r = data.records[i];
        // No row is written, but the numbers of the others stay as they are. On loading, the slot
        // keeps its default Record, whose type is kDeleted.
        if (r.type == kDeleted)
            continue;
        const int number = static_cast<int>(i + 1);
        sqlite3_stmt* s = rec.get();
        // The order matches the first nine columns of the records table; the loop binds them to
        // parameters 1 to 9.
        const int ints[] = {number, r.type, r.layer, r.colour, r.word4, r.link, r.word6, r.word7, r.flags};
        for (int k = 0; k < 9; ++k)
            sqlite3_bind_int(s, k + 1, ints[k]);
        BindText(s, 10, r.name);
        sqlite3_bind_int(s, 11, r.pointNumber);
        sqlite3_bind_double(s, 12, r.x);
        sqlite3_bind_double(s, 13, r.y);
        sqlite3_bind_double(s, 14, r.z);
        sqlite3_bind_double(s, 15, r.elevation);
        sqlite3_bind_double(s, 16, r.beginStation);
        sqlite3_bind_int(s, 17, r.closed ? 1 : 0);
        BindText(s, 18, r.text);
        BindText(s, 19, PackLE(r.ints));
        BindText(s, 20, PackLE(r.doubles));
        BindText(s, 21, PackVertices(r));
        BindText(s, 22, PackAttributes(r));
        Step(db, s);
    }
}

void WriteImages(sqlite3* db, const ProjectData& data)
{
    Stmt s = Prepare(db, "INSERT INTO images VALUES(?,?,?,?,?,?,?,?)");
    for (std::size_t i = 0; i < data.images.size(); ++i)
    {
        const Image& im = data.images[i];
        // The position is stored as seq because rows have no order of their own; ReadImages sorts
        // by it.
        sqlite3_bind_int(s.get(), 1, static_cast<int>(i));
        BindText(s.get(), 2, im.path);
        for (int k = 0; k < 4; ++k)
            sqlite3_bind_double(s.get(), 3 + k, im.d[k]);
        sqlite3_bind_int(s.get(), 7, im.view);
        sqlite3_bind_int(s.get(), 8, im.flag);
        Step(db, s.get());
    }
}

// ---- reading -------------------------------------------------------------

Db OpenImage(const std::string& path, std::string& bytes)
{
    switch (ReadWholeFile(path, bytes))
    {
    case WholeFileRead::Read:
        break;
    case WholeFileRead::CannotOpen:
        throw BadProject("the file cannot be opened");
    case WholeFileRead::Failed:
        throw BadProject("the file cannot be read to its end");
    }
    // An SQLite file starts with a 100-byte header whose first 16 bytes are this text and its
    // closing zero. The explicit length 16 keeps that zero in the comparison.
    if (bytes.size() < 100 || bytes.compare(0, 16, std::string("SQLite format 3\0", 16)) != 0)
        throw BadProject("it is not a project of this program (no project database)");
    Db db = OpenMemory();
    // The buffer must come from SQLite's own allocator, because the flags below let SQLite resize
    // it and free it on closing.
    auto* image = static_cast<unsigned char*>(sqlite3_malloc64(bytes.size()));
    if (!image)
        throw BadProject("out of memory");
    std::copy(bytes.begin(), bytes.end(), image);
    const int rc = sqlite3_deserialize(db.get(), "main", image, static_cast<sqlite3_int64>(bytes.size()),
                                       static_cast<sqlite3_int64>(bytes.size()),
                                       SQLITE_DESERIALIZE_FREEONCLOSE | SQLITE_DESERIALIZE_RESIZEABLE);
    // The image is not freed here: with FREEONCLOSE, sqlite3_deserialize releases it itself even
    // when it fails.
    if (rc != SQLITE_OK)
        throw BadProject("the project database cannot be read");
    return db;
}

int PragmaValue(sqlite3* db, const char* sql)
{
    Stmt s = Prepare(db, sql);
    return Row(db, s.get()) ? sqlite3_column_int(s.get(), 0) : 0;
}

void CheckIdentity(sqlite3* db)
{
    sqlite3_stmt* raw = nullptr;
    // Compiled directly and not through Prepare, so that a failure is reported as damage and not
    // as a wrong layout.
    if (sqlite3_prepare_v2(db, "PRAGMA quick_check", -1, &raw, nullptr) != SQLITE_OK)
        throw BadProject(std::string("the project database is damaged (") + sqlite3_errmsg(db) + ")");
    Stmt check(raw);
    // A sound database answers with the single row "ok"; otherwise the rows describe the problems
    // found.
    if (sqlite3_step(check.get()) != SQLITE_ROW || ColumnText(check.get(), 0) != "ok")
        throw BadProject("the project database is damaged");
    if (PragmaValue(db, "PRAGMA application_id") != kApplicationId)
        throw BadProject("it is not a project of this program");
    const int version = PragmaValue(db, "PRAGMA user_version");
    if (version != kLayoutVersion)
        throw BadProject("unknown project layout version " + std::to_string(version));
}

void ReadSettings(sqlite3* db, ProjectData& data, std::size_t& slots)
{
    Stmt s = Prepare(db, "SELECT key, value FROM project");
    std::map<std::string, std::pair<double, std::string>> values;
    // Each value is kept both as a number and as bytes, because its kind is known only when a
    // setting is asked for. The number is taken first, before ColumnText may convert the value.
    while (Row(db, s.get()))
        values[ColumnText(s.get(), 0)] = {sqlite3_column_double(s.get(), 1), ColumnText(s.get(), 1)};
    auto number = [&](const std::string& key, double fallback) {
        auto it = values.find(key);
        return it == values.end() ? fallback : it->second.first;
    };
    auto integer = [&](const std::string& key, int fallback) {
        const double v = number(key, fallback);
        // Written as a negated range so that NaN fails as well. The test must precede the cast,
        // which is undefined for a double outside the int range; 3e9 is refused, while 2.9 becomes
        // 2.
        if (!(v >= INT32_MIN && v <= INT32_MAX))
            throw BadProject("the setting " + key + " is out of range");
        return static_cast<int>(v);
    };
    auto text = [&](const std::string& key) {
        auto it = values.find(key);
        return it == values.end() ? std::string() : it->second.second;
    };
    data.currentLayer = integer("current_layer", 0);
    data.isolatedLayer = integer("isolated_layer", -1);
    data.appId = integer("app_id", 0);
    data.appVersion = integer("app_version", 0);
    for (int i = 0; i < 3; ++i)
    {
        const std::string k = std::to_string(i);
        // The fallbacks here and for the ints repeat the defaults of UnitSettings and should
        // change with them.
        data.units.doubles[i] = number("unit_double" + k, i == 0 ? 1.0 : 0.0);
        data.units.ints[i] = integer("unit_int" + k, i == 0 ? 77 : 0);
        data.links.doubles[i] = number("link_double" + k, 0.0);
        data.maxObjects[i] = integer("max_objects" + k, data.maxObjects[i]);
    }
    // Bounded by the project's own limit, read above: the engine makes no
    // record beyond it.
    const int n = integer("slots", 0);
    // The sum is made in 64 bits because a limit near INT32_MAX plus 1000000 would overflow an
    // int. With the default limit of 9999999, up to 10999999 slots pass.
    if (n < 0 || static_cast<std::int64_t>(n) > static_cast<std::int64_t>(data.maxObjects[0]) + 1000000)
        throw BadProject("the record count is out of range");
    slots = static_cast<std::size_t>(n);
    for (int i = 0; i < 6; ++i)
        data.units.texts[i] = text("unit_text" + std::to_string(i));
    for (int i = 0; i < 10; ++i)
        data.links.ints[i] = integer("link_int" + std::to_string(i), 0);
    for (int i = 0; i < 4; ++i)
        data.links.texts[i] = text("link_text" + std::to_string(i));
}

void ReadLayers(sqlite3* db, ProjectData& data)
{
    Stmt s = Prepare(db, "SELECT layer, name, d1, d2, w1, w2, w3, w4, w5, w6, w7, w8, w9 FROM layers ORDER BY layer");
    while (Row(db, s.get()))
    {
        // The row must carry the number of layers read so far, so a layer number is also its
        // index. With rows 0, 1 and 3, the third is refused because 2 was due.
        if (ColumnInt(s.get(), 0) != static_cast<int>(data.layers.size()))
            throw BadProject("the layers are not numbered from 0 without gaps");
        Layer l;
        l.name = ColumnText(s.get(), 1);
        if (l.name.size() > 16)
            throw BadProject("a layer name is longer than 16 characters");
        l.d1 = ColumnDouble(s.get(), 2);
        l.d2 = ColumnDouble(s.get(), 3);
        for (int w = 0; w < 9; ++w)
            l.words[w] = ColumnInt(s.get(), 4 + w);
        data.layers.push_back(l);
    }
    if (data.layers.empty())
        throw BadProject("it has no layer 0");
}

void ReadRecords(sqlite3* db, ProjectData& data)
{
    Stmt s = Prepare(db, "SELECT rec, type, layer, colour, word4, link, word6, word7, flags, name, point_number, "
                         "x, y, z, elevation, begin_station, closed, text, ints, doubles, vertices, attributes FROM records ORDER BY rec");
    while (Row(db, s.get()))
    {
        const sqlite3_int64 number = sqlite3_column_int64(s.get(), 0);
        // The vector was sized beforehand by LoadProject, so this test is what keeps the index
        // below in bounds.
        if (number < 1 || static_cast<std::size_t>(number) > data.records.size())
            throw BadProject("record number " + std::to_string(number) + " is out of range");
        // Filled in place: the rows come in order of their unique numbers.
        Record& r = data.records[static_cast<std::size_t>(number - 1)];
        r.type = ColumnInt(s.get(), 1);
        // kDeleted is left out on purpose: a deleted record has no row, so a row of type 0 is
        // refused like any unknown type.
        static const std::set<int> types = {kPoint, kPline, kText, kSet, kTable, kAttribute, kBlock};
        if (!types.count(r.type))
            throw BadProject("record " + std::to_string(number) + " has the unknown type " + std::to_string(r.type));
        r.layer = ColumnInt(s.get(), 2);
        // Relies on ReadLayers having run first.
        if (r.layer < 0 || r.layer >= static_cast<int>(data.layers.size()))
            throw BadProject("record " + std::to_string(number) + " lies on a layer that does not exist");
        r.colour = ColumnInt(s.get(), 3);
        r.word4 = ColumnInt(s.get(), 4);
        r.link = ColumnInt(s.get(), 5);
        r.word6 = ColumnInt(s.get(), 6);
        r.word7 = ColumnInt(s.get(), 7);
        r.flags = ColumnInt(s.get(), 8);
        r.name = ColumnText(s.get(), 9);
        r.pointNumber = ColumnInt(s.get(), 10);
        r.x = ColumnDouble(s.get(), 11);
        r.y = ColumnDouble(s.get(), 12);
        r.z = ColumnDouble(s.get(), 13);
        r.elevation = ColumnDouble(s.get(), 14);
        r.beginStation = ColumnDouble(s.get(), 15);
        r.closed = sqlite3_column_int(s.get(), 16) != 0;
        r.text = ColumnText(s.get(), 17);
        r.ints = UnpackLE<std::int32_t>(ColumnText(s.get(), 18));
        r.doubles = UnpackLE<double>(ColumnText(s.get(), 19));
        // Must follow the reading of r.type, which decides how these bytes are understood.
        UnpackVertices(ColumnText(s.get(), 20), r);
        UnpackAttributes(ColumnText(s.get(), 21), r);
        if (r.type == kPoint)
        {
            // The range is tested first, so an invalid number never enters the map. emplace
            // reports false when the number is already there, which keeps one record per point
            // number.
            if (r.pointNumber < 1 || r.pointNumber == INT32_MAX ||
                !data.pointRecords.emplace(r.pointNumber, static_cast<int>(number)).second)
                throw BadProject("point number " + std::to_string(r.pointNumber) + " is invalid or used twice");
            data.highestPointNumber = std::max(data.highestPointNumber, r.pointNumber);
        }
    }
}

void ReadImages(sqlite3* db, ProjectData& data)
{
    Stmt s = Prepare(db, "SELECT path, d1, d2, d3, d4, view, flag FROM images ORDER BY seq");
    while (Row(db, s.get()))
    {
        Image im;
        im.path = ColumnText(s.get(), 0);
        for (int k = 0; k < 4; ++k)
            im.d[k] = ColumnDouble(s.get(), 1 + k);
        im.view = ColumnInt(s.get(), 5);
        im.flag = ColumnInt(s.get(), 6);
        data.images.push_back(im);
    }
}

// The slots the records are read into. Deleted records are not stored, so
// the free numbers after the last stored record are only a count, which no
// byte of the file backs: a few thousand of them (what a working project
// leaves before it is compressed) are kept as they were, more are given back
// as a compress gives them back, instead of a default record made for each.
//
// The free numbers below the last record are bounded by what the file holds
// too: every slot costs memory whether or not a record fills it, so a file
// whose few records bear numbers far apart (a damaged or a made-up file)
// would make millions of slots out of a few bytes. A project keeps the free
// numbers a working project leaves, and up to 16 for each record stored.
std::size_t SlotsToRead(sqlite3* db, std::size_t slots)
{
    constexpr std::size_t kKeptFreeNumbers = 10000;
    constexpr std::size_t kFreeNumbersPerRecord = 16;
    // On an empty table max(rec) is NULL and reads as 0, the count is 0, and both checks below are
    // passed over.
    Stmt s = Prepare(db, "SELECT max(rec), count(*) FROM records");
    const bool row = Row(db, s.get());
    const sqlite3_int64 last = row ? sqlite3_column_int64(s.get(), 0) : 0;
    const sqlite3_int64 stored = row ? sqlite3_column_int64(s.get(), 1) : 0;
    // Refused before the slots are made: a record past them would be
    // refused only after every slot was filled.
    if (stored > 0 && (last < 1 || static_cast<std::uint64_t>(last) > slots))
        throw BadProject("record number " + std::to_string(last) + " is out of range");
    if (last > 0 && stored > 0 && static_cast<std::uint64_t>(last) <= slots)
    {
        const auto held = static_cast<std::uint64_t>(stored);
        // With 100 stored records, 10000 + 1600 free numbers are allowed, so the last may be 11700
        // but not 11701. If numbers below 1 make the count exceed the last number, the unsigned
        // difference wraps to a huge value and is refused too.
        if (static_cast<std::uint64_t>(last) - held > kKeptFreeNumbers + kFreeNumbersPerRecord * held)
            throw BadProject("record number " + std::to_string(last) + " lies beyond what its " + std::to_string(held) +
                             " stored records can number");
    }
    if (static_cast<std::uint64_t>(last) >= slots)
        return slots;
    // With the last record at 500 and 200000 slots, 10500 are made; with 3000 slots, all 3000
    // stay.
    return std::min(slots, static_cast<std::size_t>(last) + kKeptFreeNumbers);
}

void CheckSetMembers(const ProjectData& data)
{
    // Looks at PLINE records only; a single control point is enough. The error gives the record
    // number, which is the index plus 1.
    for (std::size_t i = 0; i < data.records.size(); ++i)
        if (data.records[i].type == kPline && data.records[i].controlPoints.size() < 1)
            throw BadProject("PLINE record " + std::to_string(i + 1) + " has no control point");
}

} // namespace

bool LoadProject(const std::string& path, ProjectData& data, std::string& error)
{
    // A write of the project killed midway left its temporary beside it.
    RemoveStaleTemporaries(path);
    try
    {
        std::string bytes;
        Db db = OpenImage(path, bytes);
        CheckIdentity(db.get());
        // Everything is read into a local project and moved to the caller at the very end, so a
        // failed load leaves data untouched.
        ProjectData loaded;
        std::size_t slots = 0;
        ReadSettings(db.get(), loaded, slots);
        ReadLayers(db.get(), loaded);
        // Sits between the settings, which give the slot count, and ReadRecords, which fills
        // existing slots and never adds one.
        loaded.records.resize(SlotsToRead(db.get(), slots));
        ReadRecords(db.get(), loaded);
        ReadImages(db.get(), loaded);
        CheckSetMembers(loaded);
        // A layer choice that no longer fits is reset instead of refusing the whole project. This
        // has to wait until the layers are read.
        if (loaded.currentLayer < 0 || loaded.currentLayer >= static_cast<int>(loaded.layers.size()))
            loaded.currentLayer = 0;
        if (loaded.isolatedLayer >= static_cast<int>(loaded.layers.size()))
            loaded.isolatedLayer = -1;
        data = std::move(loaded);
        return true;
    }
    catch (const BadProject& e)
    {
        error = "Project file " + path + ": " + e.what();
        return false;
    }
    catch (const std::bad_alloc&)
    {
        error = "Project file " + path + ": too large to read";
        return false;
    }
}

bool SaveProject(const std::string& path, const ProjectData& data, std::string& error)
{
    try
    {
        Db db = OpenMemory();
        // The database is built once in memory and thrown away on failure:
        // it needs no rollback journal.
        Exec(db.get(), "PRAGMA journal_mode = OFF");
        // Creates the tables and also stamps the application id and layout version that loading
        // checks.
        Exec(db.get(), kSchema);
        // One transaction around all the inserts, so that SQLite does not commit after each row.
        Exec(db.get(), "BEGIN");
        WriteSettings(db.get(), data);
        WriteLayers(db.get(), data);
        WriteRecords(db.get(), data);
        WriteImages(db.get(), data);
        Exec(db.get(), "COMMIT");
        sqlite3_int64 size = 0;
        // Taken after the COMMIT so that the image holds the finished database. The buffer is the
        // caller's, so it is freed once its bytes are copied.
        unsigned char* image = sqlite3_serialize(db.get(), "main", &size, 0);
        if (!image)
            throw BadProject("the project cannot be put together in memory");
        const std::string bytes(reinterpret_cast<const char*>(image), static_cast<std::size_t>(size));
        sqlite3_free(image);
        std::string why;
        // The project file is first touched here; any earlier failure leaves it as it was.
        if (!ReplaceFileContents(path, bytes, why))
            throw BadProject(why);
        return true;
    }
    catch (const BadProject& e)
    {
        error = "Project file " + path + " cannot be written: " + e.what();
        return false;
    }
}

// Gives the stored version even when LoadProject would not accept it, and skips the damage check.
// A file that cannot be read or has another application id gives 0, the same as a stored version
// of 0.
int ReadProjectVersion(const std::string& path)
{
    try
    {
        std::string bytes;
        Db db = OpenImage(path, bytes);
        if (PragmaValue(db.get(), "PRAGMA application_id") != kApplicationId)
            return 0;
        return PragmaValue(db.get(), "PRAGMA user_version");
    }
    catch (const BadProject&)
    {
        return 0;
    }
}

} // namespace Kve::TM
