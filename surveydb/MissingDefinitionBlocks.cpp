/*
 * Checks a table of needs against a header and a file, and words one message for each need the
 * file does not meet. A need counts when the header holds its record, and is met by any one of its
 * listed blocks.
 */
#include "surveydb/MissingDefinitionBlocks.h"

#include <cstdint>
#include <initializer_list>

#include "surveydb/CEsDtmDefList.h"
#include "surveydb/CHdrList.h"
#include "surveydb/CKVEFile.h"

namespace {

constexpr std::uint32_t kFirstVersionWithDefinitionBlocks = 3;

struct Need {
  std::int32_t record;  // the header record that needs the block
  const char* recordName;
  std::initializer_list<std::int32_t> blocks;  // any one of them will do
  const char* blockName;
};

// A single-beam echosounder's depths are corrected through its definition.
const Need kNeeds[] = {
    {219, "single-beam echosounder", {CEsDtmDefList::kBlockId}, "echosounder definitions"},
};

}  // namespace

std::vector<std::string> MissingDefinitionBlocks(CKVEFile& file, const CHdrList& header) {
  std::vector<std::string> missing;
  // An empty header or a version below 3 gives an empty list without a seek in the file.
  if (header.IsEmpty() || header.GetDatabaseVersion() < kFirstVersionWithDefinitionBlocks) return missing;
  for (const Need& need : kNeeds) {
    if (!header.FindEntry(need.record, 1)) continue;
    bool found = false;
    for (std::int32_t block : need.blocks) found = found || file.SeekBlock(block);
    if (found) continue;
    // The message names the first block of the list, so the order of a need's blocks matters.
    missing.push_back("block " + std::to_string(*need.blocks.begin()) + " (" + need.blockName +
                      ") is absent, which the header's " + need.recordName + " record " + std::to_string(need.record) +
                      " needs");
  }
  return missing;
}

std::vector<std::string> MissingDefinitionBlocks(const std::string& path, const CHdrList& header) {
  try {
    CKVEFile f;
    if (!f.Open(path, CKVEFile::modeRead)) return {};
    return MissingDefinitionBlocks(f, header);
  } catch (const CKVEFileException&) {
    // A failed read looks the same to the caller as a complete file: both give an empty list.
    return {};
  }
}
