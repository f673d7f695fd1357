/*
 * Ties the numeric stream kinds and record types of the format to names, objects, byte encoding
 * and readable text. Records travel as void pointers, and the type number alone tells their class,
 * so the switches in CreateRecord, AsSerializable and Describe have to agree. DescribeRecord shows
 * the full path: create, decode, describe, delete. The attribute list, type 23, is handled
 * separately in DecodeRecord and EncodeRecord and is not made by CreateRecord.
 */
#include "pointdata/ywd2/FileFormat.h"

#include "core/ByteVectorArchive.h"
#include "core/SerializeBytes.h"
#include "core/StringUtilities.h"
#include "geometry/CSurveyLine.h"
#include "pointdata/ywd2/AttributeContainer.h"
#include "pointdata/ywd2/CFixData.h"
#include "pointdata/ywd2/CHistory.h"
#include "pointdata/ywd2/CPing.h"
#include "pointdata/ywd2/CYWDCoverageContainer.h"
#include "pointdata/ywd2/CYWDNodeData.h"
#include "pointdata/ywd2/MetaData.h"
#include "pointdata/ywd2/SpatialIndex.h"
#include "pointdata/ywd2/SystemExtents.h"

#include <algorithm>
#include <functional>
#include <memory>

namespace Kve::YWD2
{

namespace
{

// The null result for an unknown kind is also the test behind IsStreamKind, so a kind added here
// is recognised and named in one step.
const char* KindName(std::uint32_t kind)
{
    switch (kind)
    {
    case 1000:
        return "Meta Data";
    case 1005:
        return "System Extents";
    case 1010:
        return "History";
    case 1020:
        return "Survey Line";
    case 1025:
        return "Coverage";
    case 1030:
        return "Systems Information";
    case 1035:
        return "Spatial Index";
    case 2000:
        return "Fixes";
    case 2005:
        return "Ref Nodes";
    case 2010:
        return "Validated Pings";
    case 2011:
        return "Raw Ping Data";
    case 2012:
        return "TPU";
    default:
        return nullptr;
    }
}

// Every record class but the attribute list is an ISerializable made here.
ISerializable* AsSerializable(std::uint32_t type, void* object)
{
    // Each pointer is cast back to its exact class first and converted to the base on return.
    // Casting void straight to ISerializable would be wrong for a class whose base part does not
    // start at the object's address. The type must be the one the object was created with; a null
    // object yields null.
    switch (type)
    {
    case 11:
        return static_cast<MetaData*>(object);
    case 12:
        return static_cast<SystemExtentsContainer*>(object);
    case 13:
        return static_cast<CFixData*>(object);
    case 14:
        return static_cast<CYWDNodeData*>(object);
    case 15:
        return static_cast<CHistoryItem*>(object);
    case 16:
        return static_cast<CSurveyLine*>(object);
    case 17:
        return static_cast<CYWDCoverageContainer*>(object);
    case 18:
        return static_cast<SpatialIndex*>(object);
    case 19:
        return static_cast<CPing*>(object);
    case 20:
        return static_cast<CRawFootPrintCollection*>(object);
    case 21:
        return static_cast<CTpuContainer*>(object);
    case 22:
        return static_cast<LaunchAngles*>(object);
    default:
        return nullptr;
    }
}

std::string TimeOfDay(double seconds)
{
    // Only the clock time is shown, so records at the same hour on different days read alike.
    return CKVETime::FromTotalSeconds(seconds).FormatTimeOfDayStd(3, ':');
}

// Date and time in the simple text form: 2024-Mar-05 06:07:08[.fraction].
std::string DateTimeText(const CKVETime& t)
{
    // Checked before the split into calendar fields, which would have no meaning for an invalid
    // time.
    if (!t.IsValid())
        return "not-a-date-time";
    static const char* months[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                   "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    int year, month, day, weekday, hour, minute;
    double seconds;
    t.ToDateTime(year, month, day, weekday, hour, minute, seconds);
    // The cast cuts off the fraction, which is then rounded to microseconds: 8.25 gives 8 and
    // 250000, printed as 08.250000.
    const int whole = static_cast<int>(seconds);
    const int micro = static_cast<int>((seconds - whole) * 1e6 + 0.5);
    // Adding 11 modulo 12 turns months 1 to 12 into indexes 0 to 11, and a month of 0 still lands
    // inside the table, on Dec.
    std::string s = format_string("%04d-%s-%02d %02d:%02d:%02d", year, months[(month + 11) % 12],
                                  day, hour, minute, whole);
    // A whole second gets no fraction at all. Rounding can reach 1000000, as for 0.9999997, and is
    // capped at 999999 so that it needs no carry into seconds, minutes and date.
    if (micro > 0)
        s += format_string(".%06d", std::min(micro, 999999));
    return s;
}

std::string DescribeMetaData(const MetaData& m)
{
    std::string s =
        format_string("Meta Data\n\nProject Name: %s, User Name: %s, Vehicles:\n",
                      m.configuration.projectName.c_str(), m.configuration.userName.c_str());
    for (const CYWDVehicle& v : m.configuration.vehicles)
        s +=
            format_string(" ID: %d, Name: %s, RefNode ID: %d\n", v.id, v.name.c_str(), v.refNodeId);
    s += "\nSystems:\n";
    int i = 0;
    for (const CSystem& sys : m.systems)
    {
        s += format_string("%d: System ID: %d, Name: %s, Type: %d\n", ++i, sys.systemId,
                           sys.name.c_str(), sys.systemType);
        // Transducers are numbered from 1 within their system, so the counter restarts with each
        // one.
        int k = 0;
        for (const auto& t : sys.transducers)
            s += format_string(
                "  Transducer %d: System ID: %d, Transducer ID: %d, Node ID: %d, Mount Angles: H: "
                "%.3f, P: %.3f, R: %.3f\n",
                ++k, t->systemId, t->transducerId, static_cast<int>(t->nodeId), t->heading,
                t->pitch, t->roll);
    }
    s += "\nMeta Data:\n";
    s += format_string("Chainage  Min: %.3f, Max:%.3f\n Fix Number Min: %d Max %d\n\n",
                       m.chainageMin, m.chainageMax, m.fixNumberMin, m.fixNumberMax);
    s += "Recording ID:\n";
    s += format_string("GU ID: %s\nSplit Sequence Nr: %d\nLast of Sequence: %s\n\n",
                       m.RecordingIdText().c_str(), m.splitSequenceNr,
                       m.lastOfSequence ? "Last" : "Not Last");
    // Ten decimals keep close unit factors apart: the international foot, 0.3048, and the US
    // survey foot, 0.3048006096, would both read 0.305 with three.
    s +=
        format_string("UnitName = %s, ConvToMeters = %.10f\n\nWKT:\n%s\n",
                      m.geodetic.unitName.c_str(), m.geodetic.convToMeters, m.geodetic.wkt.c_str());
    return s;
}

std::string DescribeExtents(const SystemExtentsContainer& c)
{
    std::string s =
        format_string("Extents\n\nFor %d Systems:\n", static_cast<int>(c.extents.size()));
    int i = 0;
    for (const SystemExtents& e : c.extents)
    {
        // Unlike the systems in the metadata text, entries are numbered from 0 here. The counts
        // are cast because %d expects an int.
        s += format_string("%d: System ID %d Transducer ID %d Footprint count RAW %d, VAL %d\n",
                           i++, e.systemId, e.transducerId, static_cast<int>(e.rawCount),
                           static_cast<int>(e.validatedCount));
        const ExtentBox& r = e.rawBox;
        const ExtentBox& v = e.validatedBox;
        s += format_string("Raw Box %.2f %.2f %.2f - %.2f %.2f %.2f\n  Val Box %.2f %.2f %.2f - "
                           "%.2f %.2f %.2f\n\n",
                           r.minX, r.minY, r.minZ, r.maxX, r.maxY, r.maxZ, v.minX, v.minY, v.minZ,
                           v.maxX, v.maxY, v.maxZ);
    }
    return s;
}

std::string DescribeNode(const CYWDNodeData& n)
{
    // Variant 2 selects the validated position and decodes it to metres, so the text does not show
    // the stored integers.
    const Position p = n.GetPosition(2);
    // The strings returned by TimeOfDay and GetStatusText are temporaries that live until the end
    // of this statement, so their c_str pointers must not be kept beyond it. The tide is converted
    // from centimetres: -125 prints as -1.250.
    return format_string(
        "Node Data\n\nObject ID: %d, Adjustment ID: %d, Node ID: %d, Time: %s, Status: %X\n"
        "Validated X: %.3f, Y: %.3f, Z: %.3f\nHeading: %.3f, Pitch: %.3f, Roll: %.3f, Heave: %.3f\n"
        "Node Status: %s, Pos Mode: %d, Update: %X, Tide: %.3f, Depth Below Waterline: %.3f",
        n.objectId, n.adjustmentId, n.nodeId, TimeOfDay(n.time.TotalSeconds()).c_str(), n.status,
        p.x, p.y, p.z, n.heading, n.pitch, n.roll, n.heave, n.GetStatusText().c_str(), n.posMode,
        n.update, static_cast<double>(static_cast<float>(n.tideCm) * 0.01f), n.depthBelowWaterline);
}

std::string DescribePing(const CPing& p)
{
    const Position r = p.GetReferencePosition2();
    std::string s =
        format_string("Validated Ping Data\n\nPing ID: %d, Ping Number: %d, Time: %s, Status: %X\n"
                      "Validated X: %.3f, Y: %.3f, Z: %.3f\nTide: %.3f Footprint Count: %d, Valid "
                      "Footprint Count: %d\n\n",
                      p.pingId, p.pingNumber, TimeOfDay(p.timeSeconds).c_str(), p.status, r.x, r.y,
                      r.z, p.GetTide(), p.GetBeamCount(), p.ValidBeamCount());
    constexpr double deg = 57.29577951308232;
    const TpuInput& t = p.tpuInput;
    // The input is stored in scaled units. The TPU values and the sound velocity are hundredths,
    // so 25 prints as 0.250; the angles are ten-thousandths of a radian, so 15708 prints as 90.000
    // degrees.
    s += format_string(
        "TPU Input: Horz.TPU: %.3f, Vert.TPU: %.3f, SV: %.3f, Heading: %.3f, Pitch: %.3f, Roll: "
        "%.3f\n\n",
        t.horizontalTpu / 100.0, t.verticalTpu / 100.0, t.soundVelocity / 100.0,
        t.heading / 10000.0 * deg, t.pitch / 10000.0 * deg, t.roll / 10000.0 * deg);
    // GetBeamCount limits the unchecked index into beams as well as the offset lookup, so it must
    // not exceed the size of beams.
    for (std::int32_t i = 0; i < p.GetBeamCount(); ++i)
    {
        const Beam& b = p.beams[static_cast<std::size_t>(i)];
        const Position o = p.GetValidatedOffset(i);
        s += format_string(
            "FP: %d Beam ID: %d, Status: %X, StatusEx: %d, Quality: %d, Intensity: %.3f, Validated "
            "dX: %.3f, dY: %.3f, dZ: %.3f\n",
            i, b.beamId, b.status.status, static_cast<int>(b.status.statusEx), b.quality,
            b.intensity, o.x, o.y, o.z);
    }
    return s;
}

std::string DescribeRaw(const CRawFootPrintCollection& c)
{
    std::string s = format_string("Raw Ping Data\n\nTime: %s, Ping ID: %d, Beam Count: %d\n\n",
                                  TimeOfDay(c.timeSeconds).c_str(), c.pingId,
                                  static_cast<int>(c.footprints.size()));
    int i = 0;
    for (const RawFootprint& f : c.footprints)
    {
        const std::uint8_t code = f.offset.code;
        // Only codes 1, 3, 4 and 5 are passed to ResolutionFromCode. Code 2 and values outside 1
        // to 5 print as resolution 0, so a record with an unusual code can still be described.
        const std::uint32_t resolution =
            code >= 1 && code <= 5 && code != 2 ? ResolutionFromCode(code) : 0;
        // Travel time is stored in steps of 1e-7 s: 250000 is 0.025 s and prints as 25.000 msec.
        // X, Y and Z are the stored integers, not metres, which is why the resolution is printed
        // beside them.
        s += format_string(
            "FP: %d Beam Angle : %.3f, Tilt Angle: %.3f, Roll: %.3f, 1W TravelTime: %.3f msec "
            "Resolution: %d, X:%d Y: %d Z: %d\n",
            i++, f.beamAngle * 0.005494505494, f.tiltAngle * 0.005494505494,
            f.roll * 0.005494505494, f.travelTime * 1e-7 * 1000, static_cast<int>(resolution),
            f.offset.x, f.offset.y, f.offset.z);
    }
    return s;
}

// The object must be of the class that belongs to type, since the casts below are unchecked.
std::string Describe(std::uint32_t type, void* object)
{
    switch (type)
    {
    case 11:
        return DescribeMetaData(*static_cast<MetaData*>(object));
    case 12:
        return DescribeExtents(*static_cast<SystemExtentsContainer*>(object));
    case 13:
    {
        // Cases with local variables have their own braces, because a jump to a later case label
        // may not pass over an initialised variable.
        const auto& f = *static_cast<CFixData*>(object);
        return format_string("Fix Data\n\nFix Time: %s, Fix Number: %d\nX: %.3f, Y: %.3f, Z: %.3f",
                             TimeOfDay(f.time).c_str(), f.number, f.x, f.y, f.z);
    }
    case 14:
        return DescribeNode(*static_cast<CYWDNodeData*>(object));
    case 15:
    {
        const auto& h = *static_cast<CHistoryItem*>(object);
        return format_string(
            "History Item\n\nAction: %s\nComment: %s\nUser: %s\nStarted: %s\nEnded: %s",
            h.GetActionName().c_str(), h.comment.c_str(), h.user.c_str(),
            DateTimeText(h.startTime).c_str(), DateTimeText(h.endTime).c_str());
    }
    case 17:
    {
        // Lists one line per system and transducer with the vertex count alone, not the
        // coordinates. A container without outlines yields just the heading.
        std::string s = "Coverage container\n\n";
        for (const auto& [system, transducers] :
             static_cast<CYWDCoverageContainer*>(object)->outlines)
            for (const auto& [transducer, points] : transducers)
                s += format_string("System ID: %d, Transducer ID: %d, Vertices: %d\n", system,
                                   transducer, static_cast<int>(points.size()));
        return s;
    }
    case 18:
    {
        const auto& q = *static_cast<SpatialIndex*>(object);
        // The root rectangle supplies both the bounds and the spans: an x range of 1000 to 1250
        // gives an E-W span of 250.00.
        const QTRect& r = q.Root().rectangle;
        return "Spatial index\n\n" +
               format_string("Bounds: (%.2f, %.2f) to (%.2f, %.2f)\n", r.minX, r.minY, r.maxX,
                             r.maxY) +
               format_string("Span E-W: %.2f  Span N-S: %.2f\n", r.maxX - r.minX, r.maxY - r.minY) +
               format_string("\nNumber of file pointers: %d\n",
                             static_cast<int>(q.CountFilePointers()));
    }
    case 19:
        return DescribePing(*static_cast<CPing*>(object));
    case 20:
        return DescribeRaw(*static_cast<CRawFootPrintCollection*>(object));
    case 21:
    {
        const auto& t = *static_cast<CTpuContainer*>(object);
        std::string s = format_string("TPU Container\n\nTime: %s, Ping ID: %d, Beam Count: %d\n\n",
                                      TimeOfDay(t.timeSeconds).c_str(), t.pingId,
                                      static_cast<int>(t.horizontal.size()));
        // The horizontal list sets the number of lines and the index for both lookups, so the two
        // columns always refer to the same beam.
        for (std::uint32_t i = 0; i < t.horizontal.size(); ++i)
            s += format_string("FP: %d Horz.TPU: %.4f, Vert.TPU: %.4f\n", static_cast<int>(i),
                               t.GetHorizontal(i), t.GetVertical(i));
        return s;
    }
    case 22:
    {
        const auto& l = *static_cast<LaunchAngles*>(object);
        std::string s = format_string(
            "Ping Launch Angle Data\n\nPing ID: %d, Time: %s, Beam Count: %d\n\n", l.pingId,
            TimeOfDay(l.timeSeconds).c_str(), static_cast<int>(l.angles.size()));
        int i = 0;
        // The two angles have different scales: a stored 16384 is 90.000 degrees of azimuth but
        // 45.000 degrees of depression. The azimuth factor also differs slightly from the one used
        // for raw footprints, where 16384 would print as 90.022, so the factors cannot be swapped.
        for (const BeamLaunchAngle& a : l.angles)
            s += format_string("FP: %d, azimuth: %.3f, depression: %.3f\n", i++,
                               a.azimuth * 0.0054931640625, a.depression * 0.00274658203125);
        return s;
    }
    default:
        return "Format View not implemented for this record yet";
    }
}

} // namespace

bool FileFormat::IsStreamKind(std::uint32_t kind) const
{
    return KindName(kind) != nullptr;
}

std::string FileFormat::StreamKindName(std::uint32_t kind) const
{
    const char* n = KindName(kind);
    // Callers always get printable text; IsStreamKind is the way to tell an unknown kind.
    return n ? n : "????";
}

std::string FileFormat::RecordTypeName(std::uint32_t type) const
{
    // The position in the table is the type number less 11, so type 14 reads entry 3, Node Data.
    // New names must keep that order, and IsRecordType has to refuse every number without an
    // entry, as the index itself is not checked.
    static const char* names[] = {"Meta Data",     "Extents",       "Fix Data",
                                  "Node Data",     "History Item",  "Survey Line",
                                  "Coverage",      "Spatial Index", "Validated Ping Data",
                                  "Raw Ping Data", "TPU Data",      "Launch Angle Data"};
    return IsRecordType(type) ? names[type - 11] : "????";
}

// The caller owns the result and hands it back to DeleteRecord with the same type number, as a
// void pointer cannot be deleted correctly by itself. Types without a case, 23 among them, give
// null.
void* FileFormat::CreateRecord(std::uint32_t type) const
{
    switch (type)
    {
    case 11:
        return new MetaData;
    case 12:
        return new SystemExtentsContainer;
    case 13:
        return new CFixData;
    case 14:
        return new CYWDNodeData;
    case 15:
        return new CHistoryItem;
    case 16:
        return new CSurveyLine;
    case 17:
        return new CYWDCoverageContainer;
    case 18:
        return new SpatialIndex;
    case 19:
        return new CPing;
    case 20:
        return new CRawFootPrintCollection;
    case 21:
        return new CTpuContainer;
    case 22:
        return new LaunchAngles;
    default:
        return nullptr;
    }
}

void FileFormat::DeleteRecord(std::uint32_t type, void* object) const
{
    // Deletes through the base class, so ISerializable has to keep a virtual destructor. An
    // unknown type gives a null pointer, for which delete does nothing.
    delete AsSerializable(type, object);
}

bool FileFormat::DecodeRecord(void* object, std::uint16_t type, std::uint16_t version,
                              const std::vector<char>& payload, Json::Value&) const
{
    if (!object)
        return false;
    // The attribute list is the one type whose values are read with the version passed in; for the
    // others that argument is not used.
    if (type == 23)
    {
        // The payload is const, so the archive works on a copy.
        std::vector<char> bytes = payload;
        ByteVectorArchive ar(bytes);
        static_cast<AttributeContainer*>(object)->ReadValues(ar, version);
        return true;
    }
    ISerializable* record = AsSerializable(type, object);
    // False stands for a null object or a type with no class here.
    if (!record)
        return false;
    DeserializeFromBytes(*record, payload);
    return true;
}

bool FileFormat::EncodeRecord(const void* object, std::uint16_t type, std::uint16_t,
                              std::vector<char>& payload, Json::Value& metadata) const
{
    if (!object)
        return false;
    // Comes after the null test, so a null object leaves the caller's payload as it was, whereas
    // an unknown type returns false with the payload already emptied.
    payload.clear();
    if (type == 23)
    {
        const auto* list = static_cast<const AttributeContainer*>(object);
        // Metadata supplied by the caller takes precedence; the attribute's own description is
        // used only when there is none and an attribute is attached.
        if (metadata.empty() && list->attribute)
            metadata = list->attribute->ToJson();
        SerializeToBytes(payload, *list, 1024);
        return true;
    }
    // The cast only serves to share AsSerializable with decoding and deletion. The result is held
    // as const again, so encoding cannot call anything that modifies the record.
    const ISerializable* record = AsSerializable(type, const_cast<void*>(object));
    if (!record)
        return false;
    SerializeToBytes(payload, *record, 1024);
    return true;
}

std::string FileFormat::DescribeRecord(std::uint32_t type, std::uint16_t version,
                                       const std::vector<char>& payload,
                                       Json::Value& metadata) const
{
    void* object = CreateRecord(type);
    if (!object)
        return "Unknown packet type";
    // Frees the record on every way out, including a failed decode or an exception. A unique_ptr
    // to void needs a deleter that knows the class, hence the captured type number.
    std::unique_ptr<void, std::function<void(void*)>> guard(object, [this, type](void* o)
                                                            { DeleteRecord(type, o); });
    // Narrowing the type to 16 bits loses nothing here, because CreateRecord has accepted it and
    // so it lies between 11 and 22.
    if (!DecodeRecord(object, static_cast<std::uint16_t>(type), version, payload, metadata))
        return "Packet type failed to decode";
    return Describe(type, object);
}

} // namespace Kve::YWD2
