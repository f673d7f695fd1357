#pragma once
// What the targets of shared-memory readers share: the input laid into a
// buffer's data segment as a peer's writer would leave it, and the one
// kind of failure such a reader documents.

#include "core/IpcBufferErrors.h"
#include "core/MultiIPCBuffer.h"
#include "platform/IpcName.h"

#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <string>

namespace KveFuzz
{

/// `stem` and this process's id: the name of the target's shared objects,
/// every one of which (any name it begins) is removed when the process
/// exits. One name per program, kept to the end for the exit handler.
inline const std::string& ProcessIpcName(const char* stem)
{
    static const std::string& name = [stem]() -> const std::string& {
        auto* n = new std::string(stem + std::to_string(getpid()));
        std::atexit([] { Kve::Platform::RemoveIpcObjectsWithPrefix(ProcessIpcName(nullptr)); });
        return *n;
    }();
    return name;
}

/// Fills the data segment of `writer` with the input (zero-padded to the
/// smallest segment); false when the segment cannot take it.
inline bool FillDataSegment(Kve::ResizableIPCBuffer& writer, const std::uint8_t* data, std::size_t size)
{
    const auto bytes = static_cast<std::uint32_t>(std::max<std::size_t>(size, 24));
    writer.LockExclusive(-1);
    try
    {
        writer.Resize(bytes);
        auto* view = static_cast<unsigned char*>(writer.GetDataSegment()->View());
        std::memset(view, 0, bytes);
        std::memcpy(view, data, size);
    }
    catch (const Kve::IpcBuffer::ResizeError&)
    {
        writer.Unlock();
        return false;
    }
    writer.Unlock();
    return true;
}

/// Runs `read`: a block or item out of range and a damaged table are what
/// the buffer layer refuses with; anything else escapes.
template <typename Read>
void RefusingOnlyDamage(Read&& read)
{
    try
    {
        read();
    }
    catch (const std::out_of_range&)
    {
    }
    catch (const std::runtime_error& e)
    {
        if (std::strstr(e.what(), "damaged") == nullptr)
            throw;
    }
}

} // namespace KveFuzz
