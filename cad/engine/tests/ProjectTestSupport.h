#pragma once
// Shared pieces of the project tests: a temporary folder, a catcher of the
// messages the adapter shows, and quick builders of survey lines.

#include "cad/engine/CTMProjectFile.h"
#include "core/MessageNotifier.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

namespace EngineTest
{

class TempDir
{
public:
    TempDir()
    {
        std::random_device rd;
        path_ = std::filesystem::temp_directory_path() /
                ("kve-engine-" + std::to_string(rd()) + std::to_string(rd()));
        std::filesystem::create_directories(path_);
    }
    ~TempDir()
    {
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    std::string File(const std::string& name) const { return (path_ / name).string(); }

private:
    std::filesystem::path path_;
};

/// Collects the messages shown while it lives; answers `answer`.
class MessageCatcher
{
public:
    explicit MessageCatcher(int answer = 1)
    {
        previous_ = Kve::SetMessageHandler([this, answer](const std::string& text, const std::string&, int) {
            messages.push_back(text);
            return answer;
        });
    }
    ~MessageCatcher() { Kve::SetMessageHandler(previous_); }
    std::vector<std::string> messages;

private:
    Kve::MessageHandler previous_;
};

inline std::string ReadBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline void WriteBytes(const std::string& path, const std::string& bytes)
{
    std::ofstream(path, std::ios::binary) << bytes;
}

/// A SET through the given points (x, y pairs, z 0) on the current layer.
inline int AddLine(CTMProjectFile& p, const std::vector<std::pair<double, double>>& xy, const std::string& name)
{
    std::vector<double> xs, ys, zs;
    for (auto [x, y] : xy)
    {
        xs.push_back(x);
        ys.push_back(y);
        zs.push_back(0.0);
    }
    return p.AddSet(xs.data(), ys.data(), zs.data(), static_cast<int>(xs.size()), name, -1, -1);
}

/// Every vertex of a SET: x, y, z, kp, radius1, setrec, radius-point mark.
inline std::vector<TMPointData> Vertices(CTMProjectFile& p, int rec)
{
    std::vector<TMPointData> out;
    for (int n = 1; n <= p.GetVertexCount(rec); ++n)
    {
        TMPointData v = {};
        p.GetPolylineVertex(rec, &v, n);
        out.push_back(v);
    }
    return out;
}

} // namespace EngineTest

namespace EngineTest
{

/// The standard output of a shell command.
inline std::string RunProgram(const std::string& command)
{
    std::string out;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe)
        return out;
    char buffer[4096];
    while (std::fgets(buffer, sizeof buffer, pipe))
        out += buffer;
    pclose(pipe);
    return out;
}

struct NumberedPoint
{
    int number;
    double x, y, z;
};

/// The POINT records of a layer with their point numbers.
inline std::vector<NumberedPoint> PointsOfLayer(CTMProjectFile& p, int layer)
{
    std::vector<NumberedPoint> out;
    for (int rec = 1; rec <= p.GetObjectCount(); ++rec)
    {
        TMRecordInfo info = {};
        TMPointData point = {};
        if (!p.GetRecordInfo(rec, &info) || info.type != 1 || info.layer != layer || !p.GetPointXyz(rec, &point))
            continue;
        int number = 0;
        p.Engine().TM_PtRec2PtNum(rec, &number);
        out.push_back({number, point.x, point.y, point.z});
    }
    return out;
}

} // namespace EngineTest
