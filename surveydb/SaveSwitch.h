#pragma once
// How a save of a survey database goes from the old definition blocks to
// the new ones, so that a reader, or a program killed at any step, finds
// one whole state. The new blocks are written behind every block the count
// reaches and synced; then single writes (the count word, one block
// header) switch over:
//
//   before   [kept .. 7][old definitions][E empties][shadowed][lacked][padding]
//            count = kept + old + E + shadowed: the old definitions are found
//   switch   [kept .. 7][one unused block        ][shadowed][lacked][padding]
//            the same count now reaches every new block
//
// "Shadowed" blocks have ids the old state has, so beside it they are never
// found; "lacked" ones have ids it lacks and stand last, outside the count
// until the switch. The padding (empty blocks of id 0) only keeps the count
// right across the switch: it is never counted after the save, so the count
// a save leaves is the blocks up to block 7, the blocks it wrote and at
// most one unused block, however often the survey is saved.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

class CKVEFile;

struct BlockInfo {
  std::int32_t id;
  std::uint64_t at;    // header position
  std::uint32_t size;  // payload size
  std::uint64_t End() const { return at + 8 + size; }
};

// The counted blocks that lie whole in the file; a block cut short ends
// them. Bounded by the file's length, whatever the count says.
std::vector<BlockInfo> SurveyBlocks(CKVEFile& file);

// How many of `blocks` count for a save: unused blocks behind the last
// block of data (padding an earlier save left counted, the filler of a
// stopped save) are free space, never below `kept`.
std::size_t UsedBlockCount(const std::vector<BlockInfo>& blocks, std::size_t kept);

// Whether `id` is a block of recorded raw data, which no save moves.
bool IsRawBlock(std::int32_t id);

struct SaveSwitch {
  // The old definitions stand together behind block 7 (all blocks, without
  // one): one header write makes them a single unused block.
  bool oneSwitch = false;
  std::int32_t empties = 0;   // empty blocks in front of the new ones, retired with the old
  std::int32_t shadowed = 0;  // new blocks of ids the old state has
  std::int32_t lacked = 0;    // new blocks of ids it lacks
  std::int32_t padding = 0;   // empty blocks behind the new ones
  // What goes behind the old blocks: the empties, the new blocks in the
  // order the switch needs, the padding.
  std::vector<std::uint8_t> bytes;

  std::int32_t Written() const { return shadowed + lacked; }
  // Bytes of the new blocks themselves (no empties, no padding).
  std::uint64_t WrittenSize() const;
  // The most blocks any step of the save counts, for `old` blocks of which
  // `kept` (up to block 7) stay.
  std::int32_t MostCounted(std::size_t old, std::size_t kept) const;
};

// Plans the switch for the new blocks `appended` (whole blocks back to
// back) over the `old` blocks, the first `kept` of which stay; none when
// `appended` does not hold whole blocks.
std::optional<SaveSwitch> PlanSaveSwitch(const std::vector<std::uint8_t>& appended, const std::vector<BlockInfo>& old,
                                         std::size_t kept);
