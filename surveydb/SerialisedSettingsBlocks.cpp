/*
 * Stores three kinds of settings objects as whole database blocks and reads them back. A writer
 * serialises into memory first and passes the bytes on to the file only when that succeeded; a
 * reader checks the block's header and size, loads the payload and then deserialises it. Archive
 * exceptions end here as a false result.
 */
#include "surveydb/SerialisedSettingsBlocks.h"

#include <functional>
#include <vector>

#include "core/ByteVectorArchive.h"
#include "core/IArchive.h"
#include "session/CTideSettingsContainer.h"
#include "session/MonitorCollections.h"
#include "session/SerializeToBytes.h"
#include "surveydb/CKVEFile.h"

namespace {

bool WriteBlock(CKVEFile& file, std::int32_t id, const std::function<bool(std::vector<char>&)>& serialise) {
  std::vector<char> bytes;
  try {
    // Nothing has reached the file at this point, so a failure leaves no partial block, and the
    // payload size is known before the header goes out.
    if (!serialise(bytes)) return false;
  } catch (const Kve::IArchiveException&) {
    return false;
  }
  if (!file.IsOpen()) return false;
  file.WriteValue(id);
  file.WriteValue(static_cast<std::uint32_t>(bytes.size()));
  file.Write(bytes.data(), bytes.size());
  return true;
}

// The payload of the block, or false when the block is missing, its header
// is not the expected one, or it claims more bytes than the file holds.
bool ReadPayload(CKVEFile& file, std::int32_t id, std::vector<char>& bytes) {
  if (!file.IsOpen() || !file.SeekBlock(id)) return false;
  KveBlockHeader h;
  if (!file.ReadBlockHeader(h) || h.id != id) return false;
  const std::uint64_t here = file.GetPosition();
  // The first test keeps the unsigned subtraction from wrapping. With a length of 1000 and the
  // payload at 900, a claimed size of 200 is more than the 100 left and is refused before memory
  // is taken for it.
  if (here > file.GetLength() || h.size > file.GetLength() - here) return false;
  bytes.assign(h.size, 0);
  return file.Read(bytes.data(), bytes.size()) == bytes.size();
}

// Turns only archive exceptions into false; others pass through to the caller.
bool Deserialise(const std::function<void()>& read) {
  try {
    read();
  } catch (const Kve::IArchiveException&) {
    return false;
  }
  return true;
}

}  // namespace

bool WriteAdcpSettingsBlock(CKVEFile& file, const Kve::Adcp::AdcpSettingsMap& settings) {
  return WriteBlock(file, kAdcpSettingsBlock, [&](std::vector<char>& bytes) {
    Kve::ByteVectorArchive archive(bytes);
    Kve::Adcp::CAdcpSettingsSerializer::serialize_to(archive, settings);
    return true;
  });
}

bool WriteMonitorSettingsBlock(CKVEFile& file, const Kve::Monitor::CMonitorSettingsCollection& collection) {
  return WriteBlock(file, kMonitorSettingsBlock, [&](std::vector<char>& bytes) {
    Kve::ByteVectorArchive archive(bytes);
    collection.serialize_to(archive, 0);
    return true;
  });
}

bool WriteTideSettingsBlock(CKVEFile& file, const Kve::Tides::CTideSettingsContainer& container) {
  return WriteBlock(file, kTideSettingsBlock, [&](std::vector<char>& bytes) {
    // This serialiser reports failure by its result, which WriteBlock treats like an archive
    // exception.
    return Kve::serialize_to_bytes(container, bytes);
  });
}

bool ReadAdcpSettingsBlock(CKVEFile& file, Kve::Adcp::AdcpSettingsMap& settings) {
  std::vector<char> bytes;
  if (!ReadPayload(file, kAdcpSettingsBlock, bytes)) return false;
  return Deserialise([&] {
    Kve::ByteVectorArchive archive(bytes);
    Kve::Adcp::CAdcpSettingsSerializer::serialize_from(archive, settings);
  });
}

bool ReadMonitorSettingsBlock(CKVEFile& file, Kve::Monitor::CMonitorSettingsCollection& collection) {
  std::vector<char> bytes;
  if (!ReadPayload(file, kMonitorSettingsBlock, bytes)) return false;
  return Deserialise([&] {
    Kve::ByteVectorArchive archive(bytes);
    collection.serialize_from(archive);
  });
}

bool ReadTideSettingsBlock(CKVEFile& file, Kve::Tides::CTideSettingsContainer& container) {
  std::vector<char> bytes;
  if (!ReadPayload(file, kTideSettingsBlock, bytes)) return false;
  // The result is returned directly, without the Deserialise wrapper the other two readers use.
  return Kve::deserialize_from_bytes(bytes, container);
}
