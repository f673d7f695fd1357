#include "surveydb/SaveSwitch.h"

#include <algorithm>
#include <cstring>
#include <set>

#include "surveydb/CKVEFile.h"

namespace {

constexpr std::int32_t kRawData = 7;
constexpr std::int32_t kRawDataOld = 15;

// Whether the old definitions stand together behind the blocks kept.
bool DefinitionsStandTogether(const std::vector<BlockInfo>& old, std::size_t kept) {
  if (kept >= old.size()) return false;
  for (std::size_t i = 0; i < old.size(); ++i) {
    const bool raw = IsRawBlock(old[i].id);
    if (i < kept ? !raw && old[i].id != 0 : raw) return false;
  }
  return true;
}

}  // namespace

bool IsRawBlock(std::int32_t id) { return id == kRawData || id == kRawDataOld; }

std::vector<BlockInfo> SurveyBlocks(CKVEFile& f) {
  std::vector<BlockInfo> blocks;
  const std::uint64_t length = f.GetLength();
  const std::int32_t count = f.ReadBlockCount();
  std::uint64_t at = 4;
  for (std::int32_t i = 0; i < count && at + 8 <= length; ++i) {
    f.Seek(at);
    KveBlockHeader h;
    if (!f.ReadBlockHeader(h)) break;
    BlockInfo b{h.id, at, h.size};
    if (b.End() > length) break;  // a block cut short is not a block
    blocks.push_back(b);
    at = b.End();
  }
  return blocks;
}

std::size_t UsedBlockCount(const std::vector<BlockInfo>& blocks, std::size_t kept) {
  std::size_t n = blocks.size();
  while (n > kept && blocks[n - 1].id == 0) --n;
  return n;
}

std::uint64_t SaveSwitch::WrittenSize() const {
  return bytes.size() - 8 * static_cast<std::uint64_t>(empties + padding);
}

std::int32_t SaveSwitch::MostCounted(std::size_t old, std::size_t kept) const {
  const auto before = static_cast<std::int32_t>(old);
  // Across the switch; after it the padding leaves the count, and the
  // reclaim of the retired space counts one unused block beside the new.
  const std::int32_t switching = oneSwitch ? before + empties + shadowed : before + Written();
  return std::max(switching, static_cast<std::int32_t>(kept) + 1 + Written());
}

// With one switch the count stays the same across it: the old definitions
// (N blocks) and E empty blocks in front of the new ones become one block,
// so the new ones are followed by N + E - 1 blocks that the count reaches:
// the lacked ones and padding.
std::optional<SaveSwitch> PlanSaveSwitch(const std::vector<std::uint8_t>& appended, const std::vector<BlockInfo>& old,
                                         std::size_t kept) {
  std::set<std::int32_t> oldIds;
  for (const auto& b : old)
    if (b.id != 0) oldIds.insert(b.id);
  std::vector<std::uint8_t> shadowed, lacked;
  SaveSwitch plan;
  std::size_t at = 0;
  for (; at + 8 <= appended.size();) {
    std::int32_t id = 0;
    std::uint32_t size = 0;
    std::memcpy(&id, appended.data() + at, 4);
    std::memcpy(&size, appended.data() + at + 4, 4);
    const std::size_t end = at + 8 + size;
    if (end > appended.size()) return std::nullopt;
    const bool has = oldIds.count(id) != 0;
    auto& to = has ? shadowed : lacked;
    ++(has ? plan.shadowed : plan.lacked);
    to.insert(to.end(), appended.begin() + static_cast<std::ptrdiff_t>(at),
              appended.begin() + static_cast<std::ptrdiff_t>(end));
    at = end;
  }
  if (at != appended.size()) return std::nullopt;
  const auto behind = static_cast<std::int32_t>(old.size() - std::min(kept, old.size()));
  plan.oneSwitch = DefinitionsStandTogether(old, kept);
  if (plan.oneSwitch) {
    plan.empties = std::max(0, plan.lacked - behind + 1);
    plan.padding = behind + plan.empties - 1 - plan.lacked;
  }
  plan.bytes.assign(8 * static_cast<std::size_t>(plan.empties), 0);
  plan.bytes.insert(plan.bytes.end(), shadowed.begin(), shadowed.end());
  plan.bytes.insert(plan.bytes.end(), lacked.begin(), lacked.end());
  plan.bytes.resize(plan.bytes.size() + 8 * static_cast<std::size_t>(plan.padding), 0);
  return plan;
}
