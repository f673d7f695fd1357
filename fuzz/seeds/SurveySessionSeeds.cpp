// Seeds of the session file target: sessions written by CSession itself
// (an empty one, one with lines, a main line and its wing line, one with
// the auto-survey rules and the replay window) and read back.

#include "fuzz/seeds/Seeds.h"

#include "core/CArchive.h"
#include "core/CKVETime.h"
#include "core/TextFields.h"
#include "surveysession/CSession.h"

#include <vector>

namespace KveFuzz
{

namespace
{

// The fourth value of each point is the distance along the line: 100 after the first leg, then 100
// + sqrt(50² + 50²) = 170.7 after the diagonal one.
CSurveyLine Line(const char* name, std::int32_t record, double x)
{
    CSurveyLine line("/lines/a.bfz", name, CSurveyLine::KindRoute, record, 0);
    line.AppendPoint(x, 0, 0, 0, 0, 0);
    line.AppendPoint(x, 100, 0, 100, 0, 0);
    line.AppendPoint(x + 50, 150, 0, 170.7, 0, 0);
    return line;
}

// The same Serialize call writes here and reads in ReadBack; the archive's constructor decides the
// direction. Built from a name alone it stores, built from bytes it loads.
std::string Bytes(CSession& session)
{
    CArchive archive("seed.ses");
    Require(session.Serialize(archive), "session write");
    return {archive.GetBytes().begin(), archive.GetBytes().end()};
}

void ReadBack(const std::string& bytes, int lines, const char* what)
{
    CArchive archive(std::vector<std::uint8_t>(bytes.begin(), bytes.end()), "seed.ses");
    CSession back;
    // The offsetter is set before Serialize so that it is already in place while the session
    // loads.
    back.SetLineOffsetter(OffsetLineParallel);
    Require(back.Serialize(archive) && back.GetLineCount() == lines, what);
}

} // namespace

std::vector<Seed> SessionFileSeeds()
{
    std::vector<Seed> seeds;
    {
        CSession empty;
        seeds.push_back({"empty.ses", Bytes(empty)});
        ReadBack(seeds.back().bytes, 0, "empty session");
    }
    {
        CSession s;
        s.Blocks = 0xF;
        s.SetLineOffsetter(OffsetLineParallel);
        s.AppendLine(Line("L1", 3, 0), true);
        s.AppendLine(Line("L2", 4, 200), true);
        s.LineFiles.Set("/lines/a.bfz", 1700000000);
        // File name and record number 4 together point at line L2 appended above, so they have to
        // match what Line was given. UpdateMainLines runs after SetMainLine to act on this entry.
        sAddMainLine main{};
        main.Kind = 2;
        Kve::SetFieldText(main.FileName, "/lines/a.bfz");
        main.RecordNumber = 4;
        main.WingEnabled = 1;
        main.WingOffset = 5.0f;
        s.SetMainLine(1, main);
        s.UpdateMainLines();
        seeds.push_back({"lines-and-wing.ses", Bytes(s)});
        // Two lines are expected, L1 and L2; the wing line does not add to GetLineCount.
        ReadBack(seeds.back().bytes, 2, "session with lines");
    }
    {
        CSession s;
        s.Blocks = 0xF;
        s.AppendLine(Line("R1", 7, 10), true);
        s.MruFiles = {"/old/x.bfz"};
        CAreaRule rule;
        // The rule names the same file that Line gives to R1.
        rule.WhereFile = "/lines/a.bfz";
        s.AutoSurvey.AddAreaRule(rule);
        s.AutoSurvey.Backup.SetTransferFolder(2, "/dtm");
        s.GetTerrain(0).Description = "Sand";
        s.ReplayDef.FromTime = CKVETime::FromDateTime(2024, 1, 1, 0, 0, 0);
        seeds.push_back({"auto-survey-replay.ses", Bytes(s)});
        ReadBack(seeds.back().bytes, 1, "session with auto survey");
    }
    return seeds;
}

} // namespace KveFuzz
