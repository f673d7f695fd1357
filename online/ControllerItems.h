#pragma once
// Reading one record of a controller buffer into a record of our own size:
// the controller's records may be longer than ours (newer controllers add
// fields), and a copy must never run past what we hold.

#include "core/CKVETime.h"
#include "core/LittleEndian.h"

#include <cstddef>
#include <cstdint>

class CIpcBlockBuffer;

/// Copies at most `room` bytes of item `item` (from 1) of block `block`
/// into `destination`, zero-filling what the record does not reach. False
/// when the block or item does not exist. The caller holds the lock.
bool ReadControllerItem(CIpcBlockBuffer& buffer, int block, int item, void* destination, std::size_t room);

/// The number of blocks of a locked buffer (0 when it has none).
int ControllerBlockCount(CIpcBlockBuffer& buffer);

/// The 16-byte time record at `offset` of a copied record.
inline CKVETime RecordTimeAt(const void* record, std::size_t offset)
{
    return CKVETime::FromTimeRecord(Kve::GetLE<TimeRecord>(record, offset));
}
