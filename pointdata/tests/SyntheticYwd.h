/*
 * Derives its values from loop counters and constants, with no random input, so a test can work
 * out what a reader should return. WriteSyntheticYwd writes the metadata first, then history, node
 * positions and fixes, then the pings made by SyntheticPing, and last the extents and coverage
 * before it closes the file. One table of system and transducer pairs drives both the metadata and
 * the pings, so each ping belongs to a transducer that the metadata lists.
 */
#pragma once
// Writes a synthetic point-data file: two systems (one with two transducers),
// node positions, fixes, history, extents, coverage and pings with every
// companion and two attribute streams.

#include "pointdata/ywd2/CFixData.h"
#include "pointdata/ywd2/CHistory.h"
#include "pointdata/ywd2/CPing.h"
#include "pointdata/ywd2/CYWDCoverageContainer.h"
#include "pointdata/ywd2/CYWDNodeData.h"
#include "pointdata/ywd2/MetaData.h"
#include "pointdata/ywd2/SystemExtents.h"
#include "pointdata/ywd2/YWDFile.h"

#include <cmath>
#include <string>

namespace PointDataTest
{

struct SyntheticOptions
{
    // Applies to each of the three transducers, so the default of 20 gives 60 pings.
    int pingsPerTransducer = 20;
    int beams = 16;
};

inline Kve::YWD2::CPing SyntheticPing(int system, int transducer, int i, int beams)
{
    using namespace Kve::YWD2;
    CPing p;
    // Pings of one transducer are 0.5 s apart, and transducer 2 runs 0.1 s behind transducer 1, so
    // their times differ.
    p.SetTimeSeconds(60000 * 86400.0 + i * 0.5 + transducer * 0.1);
    p.SetPingId(static_cast<std::uint32_t>(i));
    p.pingNumber = static_cast<std::uint32_t>(i);
    p.status = 0x40000;
    p.SetReferencePosition(3, 1000.0 + i * 2.0, 5000.0 + system * 100.0, -1.5);
    p.word1 = 15000;
    p.value1 = 3.25f;
    p.tpuInput.heading = static_cast<std::uint16_t>(1000 * transducer);
    const auto& cat = AttributeCatalogue::Get();
    p.EnsureAttribute(cat.At(AttrClassification));
    p.EnsureAttribute(cat.At(AttrFileOffset));
    for (int b = 0; b < beams; ++b)
    {
        Beam beam;
        beam.beamId = static_cast<std::uint16_t>(b);
        // Spreads the beams around zero: with 16 beams and i = 0 the offsets run from -1200 to
        // 1050. The result is cast to 16 bits, which limits how many beams can be asked for.
        beam.offset[0] = static_cast<std::int16_t>((b - beams / 2) * 150 + i);
        beam.offset[1] = static_cast<std::int16_t>(std::sin(b + i) * 300);
        beam.offset[2] = static_cast<std::int16_t>(-2000 - b * 10);
        // Of 16 beams, 3 and 10 are given 0x30000 and the rest 0. Going through SetStatusPair
        // applies the update rule, which turns a first status of 0 into 0x40000.
        SetStatusPair(beam.status, b % 7 == 3 ? 0x30000u : 0u, 0);
        beam.quality = static_cast<std::uint8_t>(b);
        beam.intensity = static_cast<float>(b) * 1.5f;
        RawFootprint raw;
        // The third offset differs by 5 from the beam's own, so a test can tell raw values from
        // processed ones.
        raw.offset = {2, beam.offset[0], beam.offset[1],
                      static_cast<std::int16_t>(beam.offset[2] + 5)};
        raw.travelTime = static_cast<std::uint32_t>(1000 + b);
        p.AppendBeam(beam, raw);
        p.beamOrigins.push_back({static_cast<std::int16_t>(b), 0, -30, 0, 500});
    }
    p.tpu.horizontal.assign(static_cast<std::size_t>(beams), 0.25f);
    p.tpu.vertical.assign(static_cast<std::size_t>(beams), 0.5f);
    p.launchAngles.angles.assign(static_cast<std::size_t>(beams), BeamLaunchAngle(1000, 8000));
    // Values are held as bytes, so the length is beams times the value size. Each byte is i: a
    // 4-byte value in ping 3 reads as 0x03030303.
    for (auto& list : p.attributes)
        list.values.assign(static_cast<std::size_t>(beams) * list.ValueSize(),
                           static_cast<unsigned char>(i));
    p.RebuildBeamIndex();
    return p;
}

// Writes the file; returns the number of validated pings written.
inline int WriteSyntheticYwd(const std::string& path, const SyntheticOptions& options = {})
{
    using namespace Kve::YWD2;
    YWDFile f;
    if (!f.Open(path, YWDFile::Create))
        return -1;
    MetaData meta;
    meta.configuration.projectName = "Synthetic";
    meta.configuration.AddVehicle("Boat");
    const std::pair<int, int> keys[] = {{1, 1}, {1, 2}, {2, 1}};
    for (int system : {1, 2})
    {
        CSystem s;
        s.systemId = system;
        s.systemType = 2;
        s.name = "System " + std::to_string(system);
        for (auto [sys, t] : keys)
            if (sys == system)
            {
                CTransducer tr;
                tr.systemId = sys;
                tr.transducerId = t;
                tr.nodeId = 1;
                s.AddTransducer(tr);
            }
        meta.systems.push_back(s);
    }
    f.WriteMetaData(meta);
    CKVETime start, end;
    start.SetFromTotalSeconds(60000 * 86400.0);
    end.SetFromTotalSeconds(60000 * 86400.0 + 3600);
    f.AppendHistoryItem(CHistoryItem(1, start, end, "surveyor", "synthetic"));
    for (int i = 0; i < 10; ++i)
    {
        CYWDNodeData n;
        // Ten nodes 2 s apart reach 18 s, past the last default ping at 9.7 s (19 * 0.5 + 0.2).
        n.time.SetFromTotalSeconds(60000 * 86400.0 + i * 2.0);
        n.validatedPosition[0] = n.rawPosition[0] = 100000 + i * 200;
        f.AppendNodeData(1, -1, n);
        f.AppendFix(CFixData(i, n.time.TotalSeconds()));
    }
    int written = 0;
    for (int i = 0; i < options.pingsPerTransducer; ++i)
        for (auto [system, transducer] : keys)
        {
            const CPing p = SyntheticPing(system, transducer, i, options.beams);
            // One ping goes out as five parts, 0 to 4, yet counts once in the return value.
            for (std::uint32_t part = 0; part <= 4; ++part)
                f.AppendPingPart(system, transducer, p, part);
            ++written;
        }
    SystemExtentsContainer extents;
    // Fixed figures, not computed from the pings above.
    SystemExtents e(1, 1);
    e.rawBox = {990, 4990, -30, 1050, 5010, 0};
    e.rawCount = 100;
    extents.extents.push_back(e);
    f.WriteExtents(extents);
    CYWDCoverageContainer coverage;
    coverage.outlines[1][1] = {{990, 4990}, {1050, 4990}, {1050, 5010}};
    f.WriteCoverage(coverage);
    f.Close();
    return written;
}

} // namespace PointDataTest
