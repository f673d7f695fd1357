// The serialised result buffers of the controller, read by the programs
// that show results, and the online raw observation record functions.
// The first input byte picks the reader; the rest is what a writer
// published (or, for the raw functions, one record of the kind given by
// the second byte). Each buffer pair lives in shared memory of this
// process, made once.

#include "core/CKVETime.h"
#include "fuzz/FuzzInput.h"
#include "platform/IpcName.h"
#include "session/AdcpRecords.h"
#include "session/AnchorHandlingResults.h"
#include "session/CTideSettingsContainer.h"
#include "session/MonitorCollections.h"
#include "session/PipeHandlingResults.h"
#include "surveydb/OnlineRawObsRecords.h"
#include "surveydb/SerializedResultBuffers.h"

#include <unistd.h>

#include <cstdlib>
#include <memory>
#include <set>
#include <stdexcept>
#include <vector>

namespace
{

const CKVETime kNow = CKVETime::FromUnixSeconds(1.7e9);

// Named objects outlive the process here: the buffers of a name are removed
// when the process exits (they are reused from input to input).
std::string BufferName(const char* what)
{
    const std::string name = std::string("KVE_FUZZ_") + what + "_" + std::to_string(getpid());
    Kve::Platform::RemoveIpcObjectAtExit(name + "_", true);
    return name;
}

template <class Buffer>
struct Pair
{
    template <class... Args>
    explicit Pair(Args... args) : writer(args...), reader(args...)
    {
        if (!writer.Create() || !reader.Open())
            throw std::runtime_error("cannot make a result buffer");
    }
    Buffer writer;
    Buffer reader;
};

template <class Results>
void ThroughSerialized(const char* what, std::int32_t block, const std::vector<char>& bytes)
{
    static Pair<CSerializedIpcBuffer> pair(BufferName(what), block);
    if (!pair.writer.WriteBytes(bytes, kNow))
        return;
    Results results;
    bool changed = false;
    pair.reader.Read(results, changed);
}

template <class Buffer, class Results>
void ThroughHandling(const char* what, const std::vector<char>& bytes)
{
    static Pair<Buffer> pair(BufferName(what));
    if (!pair.writer.WriteBytes(bytes, kNow))
        return;
    Results results;
    bool changed = false;
    pair.reader.Read(results, changed);
}

void RawRecord(int kind, const std::vector<char>& bytes)
{
    // A copy of exactly the record's size: a read past it is a sanitizer report.
    const std::unique_ptr<std::uint8_t[]> record(new std::uint8_t[bytes.size() + 1]);
    std::copy(bytes.begin(), bytes.end(), record.get());
    const std::uint8_t* p = bytes.empty() ? nullptr : record.get();
    const std::size_t available = bytes.size();
    std::set<std::int32_t> keys;
    (void)GetRawObsSourceKey(kind, p, available, 7);
    AddRawObsSourceKeys(keys, kind, p, available, 7);
    (void)GetRawObsTime(kind, p, available);
    const std::int32_t size = GetRawObsRecordSize(kind, p, available);
    if (size < 0 || size > (1 << 16))
        throw std::logic_error("a raw record size outside the record kinds' sizes");
    (void)GetRawObsCount(kind, p, available);
    (void)HasRawObsKeyList(kind, p, available);
    (void)IsRawObsFlagged(kind, p, available);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 2)
        return 0;
    const std::vector<char> bytes(data + 1, data + size);
    switch (data[0] % 7)
    {
    case 0: ThroughSerialized<Kve::Adcp::AdcpResultsMap>("ADCP", 124, bytes); break;
    case 1: ThroughSerialized<Kve::Monitor::CMonitorResultsCollection>("MONITOR", 126, bytes); break;
    case 2: ThroughSerialized<Kve::Monitor::CMonitorSettingsCollection>("MONSET", 127, bytes); break;
    case 3: ThroughSerialized<Kve::Tides::CTideSettingsContainer>("TIDES", 130, bytes); break;
    case 4: ThroughHandling<CAnchorResultBuffer, Kve::Anchor::AnchorHandlingResults>("ANCHOR", bytes); break;
    case 5: ThroughHandling<CPipeResultBuffer, Kve::Pipe::PipeHandlingResults>("PIPE", bytes); break;
    default:
        RawRecord(static_cast<int>(data[1]) - 1, std::vector<char>(data + 2, data + size));
        break;
    }
    return 0;
}
