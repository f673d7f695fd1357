// Shared-memory form of the header list: per entry a 28-byte image
//   +0 reserved, +4 record id, +8 payload size, +12 link, +16 index,
//   +20 file position, +24 flag, +25 bit 0: made by the header upgrade,
//   +26 2 reserved
// followed by the payload; the block's record count is the entry count.
#include <cstring>
#include <stdexcept>
#include <vector>

#include "surveydb/CHdrList.h"
#include "surveydb/CIpcBlockBuffer.h"

namespace {

constexpr std::size_t kImageSize = 28;

std::uint32_t Index(int blockNumber) {
  if (blockNumber < 1) throw std::out_of_range("IPCBuffer: Invalid block index");
  return static_cast<std::uint32_t>(blockNumber - 1);
}

}  // namespace

std::vector<std::uint8_t> CHdrList::IpcImage() const {
  std::size_t total = 0;
  for (const auto& e : m_entries) total += kImageSize + e->data.size();
  std::vector<std::uint8_t> out;
  out.reserve(total);
  for (const auto& e : m_entries) {
    std::uint8_t image[kImageSize] = {};
    const auto size = static_cast<std::int32_t>(e->data.size());
    std::memcpy(image + 4, &e->nRecId, 4);
    std::memcpy(image + 8, &size, 4);
    std::memcpy(image + 12, &e->nLink, 4);
    std::memcpy(image + 16, &e->nIndex, 4);
    std::memcpy(image + 20, &e->nFilePos, 4);
    image[24] = e->byFlag;
    image[25] = e->bUpgradeDefault ? 1 : 0;
    out.insert(out.end(), image, image + kImageSize);
    out.insert(out.end(), e->data.begin(), e->data.end());
  }
  return out;
}

bool CHdrList::SaveToIpc(CIpcBlockBuffer& buffer, int blockNumber) const {
  auto& mb = buffer.Buffer();
  const std::uint32_t index = Index(blockNumber);
  const std::vector<std::uint8_t> image = IpcImage();
  mb.ResizeBlock(index, static_cast<std::uint32_t>(image.size()), true);
  if (!image.empty()) std::memcpy(mb.GetBlockData(index), image.data(), image.size());
  mb.SetRecordCount(index, static_cast<std::uint32_t>(m_entries.size()));
  return true;
}

bool CHdrList::LoadFromIpc(CIpcBlockBuffer& buffer, int blockNumber) {
  auto& mb = buffer.Buffer();
  const std::uint32_t index = Index(blockNumber);
  const std::uint32_t count = mb.GetRecordCount(index);
  const std::uint64_t blockSize = mb.GetBlockSize(index);
  // Worked on in a copy: the peer's memory may be cut short under us.
  std::vector<std::uint8_t> copy(blockSize);
  mb.ReadMapped(copy.data(), mb.GetBlockData(index), copy.size());
  const std::uint8_t* in = copy.data();
  std::uint64_t at = 0;
  for (std::uint32_t n = 0; n < count; ++n) {
    // The writer is another process: every image and payload must lie
    // inside the block before anything is allocated or copied.
    if (blockSize - at < kImageSize) {
      m_lastError = "Header entry " + std::to_string(n + 1) + " of " + buffer.GetName() +
                    " runs past its block";
      return false;
    }
    std::int32_t id, size, link, idx, pos;
    std::memcpy(&id, in + at + 4, 4);
    std::memcpy(&size, in + at + 8, 4);
    std::memcpy(&link, in + at + 12, 4);
    std::memcpy(&idx, in + at + 16, 4);
    std::memcpy(&pos, in + at + 20, 4);
    if (size < 0 || static_cast<std::uint64_t>(size) > blockSize - at - kImageSize) {
      m_lastError = "Header entry " + std::to_string(n + 1) + " of " + buffer.GetName() +
                    " states " + std::to_string(size) + " bytes, more than its block holds";
      return false;
    }
    auto e = std::make_unique<sHdrEntry>();
    e->nRecId = id;
    e->nSize = size;
    e->nLink = link;
    e->nIndex = idx;
    e->nFilePos = pos;
    e->byFlag = in[at + 24];
    e->data.assign(in + at + kImageSize, in + at + kImageSize + size);
    if ((in[at + 25] & 1) != 0) e->MarkUpgradeDefault();
    AddEntry(std::move(e));
    at += kImageSize + static_cast<std::uint64_t>(size);
  }
  return true;
}

bool CHdrSubList::SaveToIpc(CIpcBlockBuffer& buffer, int blockNumber) const {
  int i = 0;
  for (const auto& item : m_items)
    buffer.WriteSizedItem(blockNumber, ++i, item.data(), static_cast<std::uint32_t>(item.size()));
  buffer.Buffer().SetRecordCount(Index(blockNumber), static_cast<std::uint32_t>(i));
  return true;
}

bool CHdrSubList::LoadFromIpc(CIpcBlockBuffer& buffer, int blockNumber) {
  const std::uint32_t index = Index(blockNumber);
  const std::uint32_t count = buffer.Buffer().GetRecordCount(index);
  const std::uint32_t size = buffer.Buffer().GetRecordSize(index);
  const std::uint64_t blockSize = buffer.Buffer().GetBlockSize(index);
  // Items of no bytes hold nothing, whatever count the peer states (up to
  // 2^32 empty items would otherwise be made): such a block reads as empty.
  if (size == 0) return true;
  for (std::uint32_t n = 1; n <= count; ++n) {
    // The writer is another process: the item must lie inside the block
    // before it is allocated (the refusal of ReadItem, made earlier).
    if (static_cast<std::uint64_t>(n) * size > blockSize)
      throw std::out_of_range("IPCBuffer: access outside block " + std::to_string(blockNumber) + " of " +
                              buffer.GetName());
    std::vector<std::uint8_t> item(size);
    buffer.ReadItem(blockNumber, static_cast<int>(n), item.data());
    m_items.push_back(std::move(item));
  }
  return true;
}
