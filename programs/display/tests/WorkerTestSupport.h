/*
 * Writes shared block buffers in the layout the worker reads, and stands in for the controller on
 * the worker's other side. A test makes a buffer, puts items into it, hands the link a second
 * handle by name and queues commands; the worker's answers collect in the link. Blocks and items
 * count from 1 throughout.
 */
#pragma once
// What the worker tests share: controller buffers the test owns, item
// writers and a controller link the test drives command by command.

#include "platform/tests/IpcCleanup.h"
#include "programs/display/engine/CDspWorkerThread.h"
#include "surveydb/CIpcBlockBuffer.h"
#include "surveydb/DefinitionList.h"

#include <algorithm>
#include <cstring>
#include <deque>
#include <memory>
#include <string>
#include <vector>

namespace Kve::WorkerTestSupport
{

// Tests use the returned string itself wherever the name is needed, as a second call is meant to
// give a different one.
inline std::string BufferName(const char* what)
{
    return KveTest::UniqueIpcNameRemovedAtExit(std::string("KVE_TEST_DSP_") + what);
}

// A controller buffer the test owns: `itemSizes[i]` bytes per item of block i+1.
inline std::unique_ptr<CIpcBlockBuffer> MakeBuffer(const std::string& name, const std::vector<std::uint32_t>& itemSizes,
                                            int capacity = 10)
{
    // The creating handle passes 1 and lays out the blocks, while handles that open an existing
    // buffer pass 0.
    auto buffer = std::make_unique<CIpcBlockBuffer>(name, 1);
    buffer->Lock();
    std::vector<std::int32_t> ids(itemSizes.size());
    std::vector<std::uint32_t> sizes(itemSizes.size());
    for (std::size_t i = 0; i < itemSizes.size(); ++i)
    {
        ids[i] = static_cast<std::int32_t>(i + 1);
        // A block's size is its item size times the capacity: 300 bytes at the default capacity of
        // 10 make 3000.
        sizes[i] = itemSizes[i] * static_cast<std::uint32_t>(capacity);
    }
    buffer->AddBlocks(static_cast<int>(itemSizes.size()), ids.data(), sizes.data(), itemSizes.data());
    buffer->Unlock();
    return buffer;
}

// Stores one item, cut or padded with zeros to the block's record size. The block must exist, as
// its record size is looked up first, by an index from 0.
inline void PutItem(CIpcBlockBuffer& buffer, int block, int item, const std::vector<std::uint8_t>& bytes)
{
    buffer.Lock();
    std::vector<std::uint8_t> record(static_cast<std::size_t>(buffer.Buffer().GetRecordSize(static_cast<std::uint32_t>(block - 1))));
    std::copy(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(std::min(bytes.size(), record.size())),
              record.begin());
    IpcWriteItem(buffer, block, item, record.data(), record.size());
    // The count only grows: writing item 4 first makes it 4, and writing items 1 to 3 afterwards
    // leaves it there.
    if (IpcItemCount(buffer, block) < item)
        IpcSetItemCount(buffer, block, item);
    buffer.Unlock();
}

// Adds the closing NUL, so an empty text is one zero byte and PutItem turns it into a record of
// zeros.
inline std::vector<std::uint8_t> Text(const std::string& text)
{
    std::vector<std::uint8_t> bytes(text.begin(), text.end());
    bytes.push_back(0);
    return bytes;
}

inline std::vector<std::uint8_t> Int32(std::int32_t value)
{
    std::vector<std::uint8_t> bytes(4);
    std::memcpy(bytes.data(), &value, 4);
    return bytes;
}

// Answers at once and never waits: an empty queue gives -1. The posted list is never cleared here,
// so a test clears it before checking a single step.
class FakeLink : public IDisplayWorkerLink
{
public:
    int GetCommand(int) override
    {
        if (commands.empty())
            return -1;
        const int code = commands.front();
        commands.pop_front();
        return code;
    }
    bool ExitRequested() override { return exit; }
    bool ReadDataSet() override { return readData; }
    void ResetReadData() override { readData = false; }
    void Close() override { closed = true; }
    CIpcBlockBuffer* SettingsBuffer() override { return settings.get(); }
    std::unique_ptr<CIpcBlockBuffer> OpenBuffer(const std::string& name) override
    {
        // An empty or unknown name gives null instead of an exception. Otherwise the caller owns
        // the new handle.
        if (name.empty() || !CIpcBlockBuffer::Exists(name))
            return nullptr;
        return std::make_unique<CIpcBlockBuffer>(name, 0);
    }
    void Post(int code) override { posted.push_back(code); }

    std::deque<int> commands;
    bool exit = false;
    bool readData = false;
    bool closed = false;
    std::unique_ptr<CIpcBlockBuffer> settings;
    std::vector<int> posted;
};

} // namespace Kve::WorkerTestSupport
