// The shared-memory side of the computation set-ups: their block pairs in
// the controller's settings buffer and the lookup of live results.
#include <cstring>
#include <vector>

#include "core/LittleEndian.h"
#include "surveydb/CAdjDefList.h"
#include "surveydb/CIpcBlockBuffer.h"
#include "surveydb/CNodeDefList.h"
#include "surveydb/CObsDefList.h"
#include "surveydb/ComputationStatusTexts.h"
#include "surveydb/DefinitionList.h"

using Kve::GetLE;

namespace {

// SaveToIpc adds these two blocks as a neighbouring pair, the set-up first and its entries right
// behind. LoadFromIpc goes by position and not by these ids, so the order must stay.
constexpr std::int32_t kSetupBlockId = 16;
constexpr std::int32_t kEntryBlockId = 18;

// Negative ids become 0, the value that SaveToIpc also writes for a missing link.
std::int32_t IdOrZero(std::int32_t id) { return id > 0 ? id : 0; }

// Searches the block pairs for a header whose 32-bit word at `keyOffset`
// equals the key, and in its node block for the node.
bool SearchResults(CIpcBlockBuffer* buffer, std::size_t headerSize, std::size_t keyOffset,
                   std::int32_t key, std::int32_t nodeId, std::uint8_t* headerOut,
                   std::uint8_t* nodeOut, std::int32_t level) {
  // Results are read into local buffers and copied out only on a hit, so a failed search leaves
  // the caller's buffers as they were. LookupNodeResult depends on this.
  std::vector<std::uint8_t> header(headerSize, 0);
  std::uint8_t node[CAdjDefList::kNodeResultSize];
  InitNodeResult(node);
  if (!buffer) return false;
  const int n = buffer->Buffer().GetBlockCount();
  // Block numbers start at 1, with a header block at each odd number and its nodes right after it.
  // With 5 blocks, b takes the values 1 and 3, and block 5 is ignored because it has no partner.
  for (int b = 1; b + 1 <= n; b += 2) {
    IpcReadItem(*buffer, b, 1, header.data(), header.size());
    if (GetLE<std::int32_t>(header.data(), keyOffset) != key) continue;
    const int records = IpcItemCount(*buffer, b + 1);
    for (int j = 1; j <= records; ++j) {
      IpcReadItem(*buffer, b + 1, j, node, sizeof node);
      if (GetLE<std::int32_t>(node, 8) != nodeId) continue;
      // The break leaves only the node loop. A later pair with the same key can still supply an
      // acceptable result.
      if (!IsResultStatusAcceptable(level, GetLE<std::uint32_t>(node, 12))) break;
      if (headerOut) std::memcpy(headerOut, header.data(), header.size());
      if (nodeOut) std::memcpy(nodeOut, node, sizeof node);
      return true;
    }
  }
  return false;
}

}  // namespace

// Fills a node result that stands for "nothing computed". Its status 2 reads as "No data" in
// FormatStatusFlags, and IsResultStatusAcceptable refuses it at every level above 0. The fields go
// in by memcpy because a byte buffer need not be aligned for them.
void InitNodeResult(std::uint8_t* r) {
  std::memset(r, 0, CAdjDefList::kNodeResultSize);
  const std::int32_t size = 496;
  const std::int16_t version = 258;
  const std::int32_t status = 2;
  const double one = 1.0;
  std::memcpy(r, &size, 4);
  std::memcpy(r + 4, &version, 2);
  std::memcpy(r + 12, &status, 4);
  std::memcpy(r + 344, &one, 8);
  std::memcpy(r + 352, &one, 8);
}

bool ReadComputationResult(CIpcBlockBuffer* buffer, std::int32_t setupId, std::int32_t nodeId,
                           std::uint8_t* header, std::uint8_t* nodeResult, std::int32_t level) {
  return SearchResults(buffer, CAdjDefList::kResultHeaderSize, 32, setupId, nodeId, header,
                       nodeResult, level);
}

bool ReadComputationResultByKey(CIpcBlockBuffer* buffer, std::int32_t key, std::int32_t nodeId,
                                std::uint8_t* header, std::uint8_t* nodeResult, std::int32_t level) {
  // This kind of header is 24 bytes long with the key in its last word, so `header` receives 24
  // bytes here but kResultHeaderSize bytes from ReadComputationResult.
  return SearchResults(buffer, 24, 20, key, nodeId, header, nodeResult, level);
}

CAdjustDef* CAdjDefList::FindComputationWithResult(CIpcBlockBuffer* buffer, std::int32_t setupId,
                                                   std::int32_t nodeId, std::uint8_t* header,
                                                   std::uint8_t* nodeResult, std::int32_t level) const {
  // A set-up id of -1 tries the set-ups in priority order, 0 takes the one FindByPriority returns,
  // and any other value names a single set-up. In the last two cases there is no fallback: without
  // an acceptable result the answer is null.
  if (setupId == -1) return FindByPriorityOrder(buffer, nodeId, header, nodeResult, level);
  CAdjustDef* s = setupId == 0 ? FindByPriority(0, 0) : FindAdjustment(setupId);
  if (s && ReadComputationResult(buffer, s->GetId(), nodeId, header, nodeResult, level)) return s;
  return nullptr;
}

CAdjustDef* CAdjDefList::FindByPriorityOrder(CIpcBlockBuffer* buffer, std::int32_t nodeId,
                                             std::uint8_t* header, std::uint8_t* nodeResult,
                                             std::int32_t level) const {
  const int top = GetMaxPriority(0);
  // Ranks are tried upwards from 0 and the sign of a priority is ignored. With priorities 0 and -2
  // and a top of 2, rank 1 finds no set-up and rank 2 takes the one with -2. Where set-ups share a
  // rank, only the first in the list is tried.
  for (int rank = 0; rank <= top; ++rank) {
    CAdjustDef* s = nullptr;
    for (const auto& candidate : Setups())
      if (candidate->Setup().nState == 0 && std::abs(candidate->Setup().nPriority) == rank) {
        s = candidate.get();
        break;
      }
    if (s && ReadComputationResult(buffer, s->GetId(), nodeId, header, nodeResult, level)) return s;
  }
  return nullptr;
}

CAdjustDef* CAdjDefList::FindInOrder(CIpcBlockBuffer* buffer, const std::vector<std::int32_t>& ids,
                                     std::int32_t nodeId, std::uint8_t* header,
                                     std::uint8_t* nodeResult, std::int32_t level) const {
  // The order of the ids is the order of preference. Ids of 0 or less and unknown ids are passed
  // over, and unlike in FindByPriorityOrder the state of a set-up plays no part.
  for (std::int32_t id : ids) {
    CAdjustDef* s = id > 0 ? FindAdjustment(id) : nullptr;
    if (s && ReadComputationResult(buffer, id, nodeId, header, nodeResult, level)) return s;
  }
  return nullptr;
}

bool CAdjDefList::LookupNodeResult(CIpcBlockBuffer* buffer, std::int32_t nodeId,
                                   std::uint8_t* nodeResult, std::int32_t level) const {
  std::uint8_t header[kResultHeaderSize];
  // The defaults go in before the search, so on a false return the caller holds an empty result
  // with status 2 instead of old contents.
  if (nodeResult) InitNodeResult(nodeResult);
  return FindByPriorityOrder(buffer, nodeId, header, nodeResult, level) != nullptr;
}

bool CAdjDefList::SaveToIpc(CIpcBlockBuffer& buffer) const {
  for (const auto& s : Setups()) {
    const auto n = static_cast<std::uint32_t>(s->GetEntryCount());
    const std::int32_t ids[] = {kSetupBlockId, kEntryBlockId};
    const std::uint32_t sizes[] = {kAdjSetupSize, static_cast<std::uint32_t>(kAdjObsImageSize) * n};
    const std::uint32_t itemSizes[] = {kAdjSetupSize, kAdjObsImageSize};
    // Must be taken before AddBlocks raises the count. With 4 blocks present, the set-up goes to
    // block 5 and its entries to block 6.
    const int first = buffer.Buffer().GetBlockCount() + 1;
    buffer.AddBlocks(2, ids, sizes, itemSizes);
    IpcWriteItem(buffer, first, 1, &s->Setup(), sizeof(sAdjSetup));
    IpcSetItemCount(buffer, first, 1);
    int j = 0;
    std::uint8_t image[kAdjObsImageSize];
    for (const auto& e : s->Entries()) {
      // Pointers mean nothing in another process, so the image carries the ids of the observation
      // and the two nodes. LoadFromIpc turns them back into pointers through its own lists.
      AdjObsToImage(*e, image, e->pObs ? IdOrZero(e->pObs->nObsId) : 0,
                    e->pFromNode ? IdOrZero(e->pFromNode->nNodeId) : 0,
                    e->pToNode ? IdOrZero(e->pToNode->nNodeId) : 0);
      IpcWriteItem(buffer, first + 1, ++j, image, sizeof image);
    }
    IpcSetItemCount(buffer, first + 1, j);
  }
  return true;
}

bool CAdjDefList::LoadFromIpc(CIpcBlockBuffer& buffer, int a, const CObsDefList* observations,
                              const CNodeDefList* nodes, bool keepUnknownObservations) {
  const int n = buffer.Buffer().GetBlockCount();
  // A start outside the buffer means that there is nothing to load. This counts as success and
  // leaves the list and its version unchanged.
  if (a < 1 || n < a) return true;
  // Only whole pairs count: with n = 8 and a = 3 there are three (3/4, 5/6 and 7/8), with n = 7
  // only two.
  const int count = (n - a + 1) / 2;
  for (int k = 0; k < count; ++k, a += 2) {
    auto setup = std::make_unique<CAdjustDef>();
    IpcReadItem(buffer, a, 1, &setup->Setup(), sizeof(sAdjSetup));
    // Entries need the observation list to resolve their ids; without it the set-ups are loaded
    // with no entries.
    const int entries = observations ? IpcItemCount(buffer, a + 1) : 0;
    for (int j = 1; j <= entries; ++j) {
      std::uint8_t image[kAdjObsImageSize];
      sAdjObs defaults;
      // Prefilled from a default entry, so that bytes the read does not supply hold defaults and
      // not stack contents.
      AdjObsToImage(defaults, image, 0, 0, 0);
      IpcReadItem(buffer, a + 1, j, image, sizeof image);
      const sObsDef* obs = observations->FindObservation(ImageSlot(image, 32));
      // An entry whose observation is unknown is dropped unless the caller wants to keep it, in
      // which case its pObs is null.
      if (!obs && !keepUnknownObservations) continue;
      auto e = std::make_unique<sAdjObs>();
      AdjObsFromImage(image, *e);
      e->pObs = obs;
      e->pFromNode = nodes ? nodes->FindNode(ImageSlot(image, 36)) : nullptr;
      e->pToNode = nodes ? nodes->FindNode(ImageSlot(image, 40)) : nullptr;
      setup->AddObservation(e);
    }
    // The list is not cleared first, so the loaded set-ups join those already in it.
    Append(std::move(setup));
  }
  byVersion = kCurrentVersion;
  return true;
}
