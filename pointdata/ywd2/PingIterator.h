#pragma once
// Walks the pings of a file collection in file order. The records of one
// ping (validated ping, raw footprints, uncertainties, launch angles,
// attribute values) follow each other in a file; they are gathered unread
// into a RawPingMemory shared by every CPing or PingView made from it, and
// decoded only when a caller asks. The records are lent in place from the
// read buffer where the file's I/O can lend them, for a lazy ping and for a
// ping decoded by the iterator (Next, ReadNext into a CPing) alike: the copy
// of every record cost a sixth of a full decode. A ping kept, or a copy of
// one, holds the read buffer its records lie in (RawPingMemory.h tells what
// that costs).

#include "pointdata/genbin2/CFileIterator.h"
#include "pointdata/genbin2/IRecordInfoProvider.h"
#include "pointdata/ywd2/BeamFlattening.h"
#include "pointdata/ywd2/CPing.h"
#include "pointdata/ywd2/PingView.h"
#include "pointdata/ywd2/RawPingMemory.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

class IProgress;

namespace Kve::YWD2
{

class CTransducer;
class CYWDNodeData;
struct SharedFileInfo;
class YWDFileCollection;

// Options common to the point-data iterators and the attribute list that a
// flattened beam carries.
class YWDIterator
{
public:
    YWDIterator(YWDFileCollection* collection, IProgress* progress);
    virtual ~YWDIterator() = default;
    virtual bool Reset() = 0;

    void SetOptions(bool readRaw, bool readTpu, bool attachPings, bool readLaunchAngles,
                    const std::vector<const Attribute*>& attributes);
    void SetAttributes(const std::vector<const Attribute*>& attributes);
    void SetNodeInfo(bool on);
    void SetTransducerPosition(bool on);
    void SetAttachPings(bool on) { attachPings = on; }
    void SetSystemFilter(std::int32_t systemKey) { systemFilter = {systemKey}; }
    void SetSystemFilter(const std::vector<std::int32_t>& systemKeys)
    {
        systemFilter = {systemKeys.begin(), systemKeys.end()};
    }
    const std::vector<const Attribute*>& GetAttributes() const { return attributes; }
    const std::vector<const Attribute*>& GetEffectiveAttributes() const
    {
        return effectiveAttributes;
    }
    static const std::vector<const Attribute*>& DefaultAttributes();

    // Flattens beam `beam` (below the ping's beam count) by the options.
    void FillBeamRecord(const IPing& ping, std::int32_t beam, BeamRecord& out) const;
    void FillAttributeRow(const IPing& ping, std::int32_t beam, AttributeRow& row) const;

    bool ReadsRaw() const { return readRaw; }
    bool ReadsTpu() const { return readTpu; }
    bool ReadsLaunchAngles() const { return readLaunchAngles; }
    bool AttachesPings() const { return attachPings; }
    bool HasNodeInfo() const { return nodeInfo; }
    bool HasTransducerPosition() const { return transducerPosition; }

protected:
    void RebuildEffectiveAttributes();
    bool Requested(const char* name) const;

    bool readRaw = false;
    bool readTpu = false;
    bool readLaunchAngles = false;
    bool attachPings = false;
    bool nodeInfo = false;
    bool transducerPosition = false;
    std::vector<const Attribute*> attributes;
    std::vector<const Attribute*> effectiveAttributes;
    std::set<std::int32_t> systemFilter;
    YWDFileCollection* collection;
    IProgress* progress;
    double lastFraction = 0.0;
    std::string caption;
    std::string message;
};

// Holds the raw memory of one ping and builds a CPing or a PingView from it
// on demand.
class LazyPing
{
public:
    LazyPing() = default;
    LazyPing(const LazyPing&) = delete;
    LazyPing& operator=(const LazyPing&) = delete;

    bool LoadPing();
    bool LoadView();
    void DropPing() { ping.reset(); }
    void DropView() { view.reset(); }

    CPing* Ping() { return ping ? &*ping : nullptr; }
    PingView* View() { return view ? &*view : nullptr; }
    const std::shared_ptr<RawPingMemory>& Raw() const { return raw; }
    CYWDNodeData* ViewNode() const { return viewNode; }

private:
    friend class PingIterator;
    std::uint8_t nodeInfo = 0;
    std::uint8_t attachPings = 0;
    std::shared_ptr<RawPingMemory> raw;
    std::optional<CPing> ping;
    std::optional<PingView> view;
    CYWDNodeData* viewNode = nullptr;
};

class PingRange : public YWDIterator
{
public:
    using YWDIterator::YWDIterator;
    virtual bool Next(LazyPing& out) = 0;
};

class PingIterator : public GenBin2::IRecordInfoProvider, public PingRange
{
public:
    PingIterator(YWDFileCollection* collection, IProgress* progress);
    ~PingIterator() override;

    bool Reset() override;
    bool Next(LazyPing& out) override;
    bool Next(CPing& out);
    bool Next(std::int32_t& systemKey, CPing& out);
    bool ReadNext(std::int32_t& systemKey, std::int32_t& transducerKey, CPing& out);

    // Needs a current ping; without one it gives an empty RecordInfo.
    GenBin2::RecordInfo GetRecordInfo() const override;
    GenBin2::FileList* GetFileList() const override;
    bool RewriteCurrentPing(CPing& ping);
    const CTransducer* GetCurrentTransducer();

    // The node position record of a ping of the given file: exact time match
    // on the node of the ping's transducer, or null.
    static CYWDNodeData* NodeRecordFor(double seconds, std::int32_t systemKey,
                                       std::int32_t transducerKey, const SharedFileInfo& info);

private:
    std::shared_ptr<SharedFileInfo> MakeFileInfo(std::uint32_t fileIndex);
    bool LoadNodeTables(SharedFileInfo& info, const std::string& path);
    std::shared_ptr<RawPingMemory> Collect();
    bool ReadRecord(RawPingMemory& ping);
    std::shared_ptr<RawPingMemory> TakeRawPing();
    std::vector<char> TakeSparePayload();
    bool Advance();
    bool DeliverRaw();
    void LoadInto(CPing& out);
    void ReportProgress();
    void KeysOfCurrent(std::int32_t& systemKey, std::int32_t& transducerKey,
                       std::int32_t previousTransducer);
    struct SlotKeys
    {
        bool known = false;
        bool found = false;
        std::int32_t systemKey = 0;
        std::int32_t transducerKey = 0;
    };
    SlotKeys KeysOfSlot(std::uint32_t slot);
    SlotKeys LookUpSlotKeys(std::uint32_t slot);

    GenBin2::CFileIteratorAll files;
    std::shared_ptr<SharedFileInfo> fileInfo;
    std::shared_ptr<RawPingMemory> current;
    // Pings the caller has let go of, and the payload buffers of their
    // records: the next pings reuse them instead of allocating anew.
    std::vector<std::shared_ptr<RawPingMemory>> rawPool;
    std::vector<std::vector<char>> sparePayloads;
    // The stream keys of the slots of file slotKeysFile, by slot.
    std::vector<SlotKeys> slotKeys;
    std::uint32_t slotKeysFile = 0;
    bool started = false;
    bool atEnd = false;
    std::uint32_t lastPercent = 0;
};

} // namespace Kve::YWD2
