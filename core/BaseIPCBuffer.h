#pragma once

#include "core/IpcReaderWriterLock.h"
#include "core/SharedMemorySegment.h"

#include <memory>
#include <string>

namespace Kve
{

/// One data segment of a named buffer paired with the buffer's lock.
class BaseIPCBuffer
{
public:
    /// Builds the lock of base name `name`; no data segment yet.
    explicit BaseIPCBuffer(const std::string& name) : m_lock(name) {}
    virtual ~BaseIPCBuffer() { m_dataSegment.reset(); }
    BaseIPCBuffer(const BaseIPCBuffer&) = delete;
    BaseIPCBuffer& operator=(const BaseIPCBuffer&) = delete;

    IpcReaderWriterLock* GetLock() { return &m_lock; }
    SharedMemorySegment* GetDataSegment() const { return m_dataSegment.get(); }

protected:
    std::unique_ptr<SharedMemorySegment> m_dataSegment;
    IpcReaderWriterLock m_lock;
};

} // namespace Kve
