// The definition blocks of a survey database beside the main lists: the
// computation block 34 with its sections and the blocks read after it.
#include <cstring>
#include <vector>

#include "core/Klog.h"
#include "core/TimeTexts.h"
#include "session/CTideSettingsContainer.h"
#include "session/MonitorCollections.h"
#include "surveydb/CAdjDefList.h"
#include "surveydb/CAnchorDefList.h"
#include "surveydb/CEsDtmDefList.h"
#include "surveydb/CFiltDefList.h"
#include "surveydb/CFixDef.h"
#include "surveydb/CHdrList.h"
#include "surveydb/CHeightDefList.h"
#include "surveydb/CKVEDatabase.h"
#include "surveydb/CLegacyTideConverter.h"
#include "surveydb/CNodeDefList.h"
#include "surveydb/CObjDefList.h"
#include "surveydb/CObsDefList.h"
#include "surveydb/CObsFiltDefList.h"
#include "surveydb/COutputDefList.h"
#include "surveydb/CSnippetSettings.h"
#include "surveydb/LineInfo.h"
#include "surveydb/SerialisedSettingsBlocks.h"

namespace {

constexpr std::int32_t kAdjustmentBlock = 34;
constexpr std::int32_t kOldAdjustmentBlock = 3;
// Searched in this order, and only the first block found is read.
constexpr std::int32_t kOldHeightBlocks[] = {30, 28, 25, 24};

}  // namespace

bool CKVEDatabase::AttachLists(const DatabaseDefinitionLists& lists) {
  // The computations list is the one that must be present. A refused call leaves the lists
  // attached before in place. Only pointers are copied, so the lists must outlive their use by the
  // database.
  if (!lists.computations) return false;
  m_lists = lists;
  return true;
}

bool CKVEDatabase::HasDefinitionLists(bool all) const {
  const DatabaseDefinitionLists& l = m_lists;
  if (!l.computations) return false;
  return !all || (l.filters && l.observationFilters && l.echosounders && l.snippets && l.heights &&
                  l.anchors && l.outputs && l.fixDefinition && l.lineInfo && l.adcpSettings &&
                  l.monitorSettings && l.tideSettings);
}

// Empties the attached lists but keeps them attached, so a following read fills the same objects.
void CKVEDatabase::ClearDefinitionLists() {
  const DatabaseDefinitionLists& l = m_lists;
  if (l.computations) {
    l.computations->RemoveAll();
    l.computations->byVersion = 0;
  }
  if (l.filters) l.filters->RemoveAll();
  if (l.observationFilters) l.observationFilters->RemoveAll();
  if (l.echosounders) l.echosounders->RemoveAll();
  if (l.snippets) l.snippets->RemoveAll();
  if (l.heights) l.heights->RemoveAll();
  if (l.anchors) l.anchors->RemoveAll();
  if (l.outputs) l.outputs->RemoveAll();
  if (l.fixDefinition) l.fixDefinition->Reset();
  // sLineInfo is cleared, read and written as raw bytes, so it must stay a plain structure without
  // pointers or members that need construction.
  if (l.lineInfo) std::memset(l.lineInfo, 0, sizeof(sLineInfo));
  if (l.adcpSettings) l.adcpSettings->clear();
  if (l.monitorSettings) l.monitorSettings->RemoveAll();
  if (l.tideSettings) l.tideSettings->Clear();
}

void CKVEDatabase::SetEpochOverrideToNow() { m_epochOverride = GetCurrentDecimalYear(); }

void CKVEDatabase::SetLogMessageBoxes(bool messageBoxes) {
  if (Klog::MessageBoxesEnabled() != messageBoxes) Klog::EnableMessageBoxes(messageBoxes);
}

// A damaged block 34 is reported and leaves what could be read; the raw
// data and the other definitions stay readable.
// The blocks behind block 34 are read even when block 34 is missing or
// damaged: a later rewrite of the attached lists would otherwise replace
// good blocks with empty ones.
bool CKVEDatabase::ReadAdjustmentBlock(std::uint32_t flags) {
  // Stays false when the sections throw, even if the further blocks are then read without trouble.
  bool ok = false;
  try {
    ok = ReadAdjustmentSections(flags);
  } catch (const CKVEFileException& e) {
    Report(m_report, 2, std::string("Damaged computation block in database\n\n[") + m_pathText + "]\n" + e.what());
  }
  // With neither computations nor objects attached, or with a database version below 3, the
  // further blocks are not read either.
  if (!m_header || (!m_lists.computations && !m_objects) || m_version < 3) return ok;
  try {
    ReadFurtherDefinitionBlocks();
  } catch (const CKVEFileException& e) {
    Report(m_report, 2, std::string("Damaged definition block in database\n\n[") + m_pathText + "]\n" + e.what());
    return false;
  }
  return ok;
}

bool CKVEDatabase::ReadAdjustmentSections(std::uint32_t /*flags*/) {
  if (!m_header) return false;
  // Nothing is attached that could take the data, which counts as success.
  if (!m_lists.computations && !m_objects) return true;
  if (m_version < 3) return false;
  std::int32_t id = kAdjustmentBlock;
  if (!SeekBlock(id)) {
    id = kOldAdjustmentBlock;
    if (!SeekBlock(id)) return false;
  }
  KveBlockHeader h;
  if (!ReadBlockHeader(h)) Fail("block " + std::to_string(id) + " cut short");
  // The position is now at the start of the payload, so this is the first byte behind the block.
  // It is checked against the file length before any section is parsed, and some section readers
  // get it as their limit.
  const std::uint64_t end = GetPosition() + h.size;
  if (end > GetLength()) Fail("block " + std::to_string(id) + " runs past the end of the file");

  // Block 3 is format 0. Block 34 is format 1 up to database version 8, without a format byte;
  // from version 9 its first payload byte tells the format, such as the 2 that
  // WriteAdjustmentBlock writes.
  int format = 0;
  if (id == kAdjustmentBlock) {
    format = 1;
    std::uint8_t byte = 0;
    if (m_version > 8) {
      if (!ReadValue(byte)) Fail("block 34 cut short");
      format = byte;
    }
  }
  const bool newLayout = format != 0;

  // The sections follow one another with no directory, so each must be parsed to reach the next. A
  // section whose list is not attached goes into a scratch list that is thrown away.
  CAdjDefList scratchComputations;
  CAdjDefList& computations = m_lists.computations ? *m_lists.computations : scratchComputations;
  computations.ReadBlock(*this, m_nodes, m_observations, newLayout, end);
  CFixDef scratchFix;
  (m_lists.fixDefinition ? *m_lists.fixDefinition : scratchFix).ReadSection(*this, newLayout);
  std::uint8_t oldLine[kOldLineInfoSize] = {};
  // Block 3 holds its line information here, ahead of the outputs. It is kept aside until the end,
  // where it serves if the block has no room for a current sLineInfo.
  if (id == kOldAdjustmentBlock) {
    if (CKVEFile::Read(oldLine, sizeof oldLine) != sizeof oldLine) Fail("block 3 cut short");
    SeekRelative(296 + 8);
  }
  COutputDefList scratchOutputs;
  if (!(m_lists.outputs ? *m_lists.outputs : scratchOutputs).ReadSection(*this, newLayout, end))
    Fail("output definitions of block " + std::to_string(id) + " damaged");

  CLegacyTideConverter tides;
  // Takes the timeout from the computations, so it has to come after their section was read.
  tides.Init(m_nodes, m_observations, computations.MaxTimeoutOfType(59, true, false), m_lists.tideSettings);
  CObjDefList scratchObjects;
  CObjDefList& objects = m_objects ? *m_objects : scratchObjects;
  const bool objectsRead = objects.ReadAdjustmentSection(*this, newLayout, &tides);
  if (m_objects) m_objects->FixUpAfterAdjustmentRead(*m_header);
  // The object order and the line information lie behind the objects, so they can be found only
  // when the object section was read through.
  if (objectsRead) {
    ConvertObjectReferences();
    // Formats 0 and 1 carry an object order list, which has to be read even with no objects
    // attached, to get past it. Priorities are derived from the objects after that, once their
    // order is set.
    if (format == 0 || format == 1) {
      ReadObjectOrder();
      if (m_lists.computations && m_objects && m_observations && m_nodes)
        m_lists.computations->PrioritiesFromObjects(m_objects, m_observations, m_nodes);
    }
    if (m_lists.lineInfo) {
      if (format == 0 && m_version <= 1) SeekRelative(8);
      // The line information is read from the block only if it fits before the block's end.
      // Otherwise it is converted from oldLine, which is all zeros for a block 34.
      if (GetPosition() + sizeof(sLineInfo) <= end) {
        if (CKVEFile::Read(m_lists.lineInfo, sizeof(sLineInfo)) != sizeof(sLineInfo)) Fail("line information cut short");
      } else {
        LineInfoFromOld(oldLine, *m_lists.lineInfo);
      }
    }
  }
  return true;
}

void CKVEDatabase::ConvertObjectReferences() {
  if (!m_objects || !m_observations) return;
  for (const auto& o : *m_objects) {
    // Pitch references became rotations about X (else Y) of the system.
    for (std::int32_t& ref : o->aSourcesB) {
      // A reference is type * 1000000 + system * 10 + a last digit. 46000123 has type 46 and
      // system 12, and the 3 is dropped. If the system has neither a type 92 nor a type 93
      // observation, the reference stays as it is.
      if (ref / 1000000 != 46) continue;
      const std::int32_t system = ref % 1000000 / 10;
      const sObsDef* rotation = m_observations->FindSystemObservation(system, 92, 1);
      if (!rotation) rotation = m_observations->FindSystemObservation(system, 93, 1);
      if (rotation) ref = rotation->nObsId;
    }
    // True bearings became rotations about Z.
    for (std::int32_t& ref : o->aSourcesA) {
      if (ref / 1000000 != 11) continue;
      // Only the type changes, and the last six digits are kept: 11000123 becomes 94000123,
      // provided that such an observation exists.
      const std::int32_t rotationZ = 94000000 + ref % 1000000;
      if (m_observations->FindObservation(rotationZ)) ref = rotationZ;
    }
  }
}

void CKVEDatabase::ReadObjectOrder() {
  std::int32_t count = 0;
  if (!ReadValue(count) || count < 0) return;
  int running = 0;
  for (std::int32_t i = 0; i < count; ++i) {
    std::int32_t pair[2];
    if (CKVEFile::Read(pair, sizeof pair) != sizeof pair) Fail("object order of block 34 cut short");
    // Skips only after the pair was read, so that the file position still moves past the whole
    // list.
    if (!m_nodes || !m_objects) continue;
    const sNodeDef* node = m_nodes->FindNode(pair[1]);
    sObjDef* object = node ? m_objects->FindObject(node->nObjectId) : nullptr;
    if (!object) continue;
    // Counts only the objects that were found, which leaves no gaps: if the second of three pairs
    // names an unknown node, the other two get 0 and 1.
    object->nOrderIndex = running++;
    object->nSetting252 = pair[1];
  }
}

void CKVEDatabase::ReadFurtherDefinitionBlocks() {
  // Each block is sought by its id, so their order in the file does not matter. A list whose block
  // is absent is left as it was.
  const DatabaseDefinitionLists& l = m_lists;
  if (l.filters) {
    // The flag tells the reader which layout it meets: true for the current block, false for the
    // old one. The current block wins if both exist.
    if (SeekBlock(CFiltDefList::kBlockId))
      l.filters->Read(*this, true);
    else if (SeekBlock(CFiltDefList::kOldBlockId))
      l.filters->Read(*this, false);
  }
  if (l.observationFilters && SeekBlock(CObsFiltDefList::kBlockId)) l.observationFilters->Read(*this);
  if (l.echosounders && SeekBlock(CEsDtmDefList::kBlockId)) {
    l.echosounders->ReadBlock(*this, m_version);
    // Comes after ReadBlock because there are no entries to link before it.
    l.echosounders->LinkHeaderRecords(m_header);
  }
  if (l.snippets && SeekBlock(kSnippetBlockId)) l.snippets->Read(*this);
  if (l.heights) {
    if (SeekBlock(CHeightDefList::kBlockId)) {
      l.heights->ReadBlock(*this);
    } else {
      for (std::int32_t id : kOldHeightBlocks) {
        if (!SeekBlock(id)) continue;
        CLegacyTideConverter tides;
        // Old height blocks need the tide converter, here with a timeout of 0 when no computations
        // are attached.
        tides.Init(m_nodes, m_observations,
                   l.computations ? l.computations->MaxTimeoutOfType(59, true, false) : 0.0f, l.tideSettings);
        l.heights->ReadLegacyBlock(*this, id, m_objects, m_observations, m_nodes, m_header, &tides);
        break;
      }
    }
  }
  // The || stops at the first block found and leaves the file positioned there, which is where
  // ReadBlock starts. Swapping the two calls would prefer the legacy block.
  if (l.anchors && (SeekBlock(CAnchorDefList::kBlockId) || SeekBlock(CAnchorDefList::kLegacyBlockId)))
    l.anchors->ReadBlock(*this);
  if (l.adcpSettings) ReadAdcpSettingsBlock(*this, *l.adcpSettings);
  if (l.monitorSettings) ReadMonitorSettingsBlock(*this, *l.monitorSettings);
  if (l.tideSettings) ReadTideSettingsBlock(*this, *l.tideSettings);
}

// Uses all five lists unchecked; WriteDefinitionBlocks calls it only when they are all attached.
// The order of the sections must match ReadAdjustmentSections, which finds them by sequence alone.
void CKVEDatabase::WriteAdjustmentBlock() {
  const std::uint64_t start = BeginBlock();
  // Format 2 has no object order list, so none is written and the reader expects none.
  WriteValue(std::uint8_t{2});
  m_lists.computations->WriteBlock(*this);
  m_lists.fixDefinition->WriteSection(*this);
  m_lists.outputs->WriteSection(*this);
  m_objects->WriteAdjustmentSection(*this);
  CKVEFile::Write(m_lists.lineInfo, sizeof(sLineInfo));
  // The size is known only after the last section, so it is handed over here at the end.
  EndBlock(start, GetPosition() - start, kAdjustmentBlock);
}

void CKVEDatabase::WriteDefinitionBlocks(std::int32_t& added, std::vector<std::int32_t>& written) {
  const DatabaseDefinitionLists& l = m_lists;
  // Notes one block as added but lists every id it replaces, so that an older copy is not carried
  // along beside the new block. The heights, for example, add 1 to the count and five ids to the
  // list.
  auto wrote = [&](std::initializer_list<std::int32_t> ids) {
    written.insert(written.end(), ids);
    ++added;
  };
  // Block 34 holds five lists; it is rewritten only when all of them are
  // attached, else it travels unchanged with the other blocks.
  if (l.computations && l.fixDefinition && l.outputs && l.lineInfo && m_objects) {
    WriteAdjustmentBlock();
    wrote({kAdjustmentBlock, kOldAdjustmentBlock});
  }
  if (l.filters) {
    l.filters->Write(*this);
    wrote({CFiltDefList::kBlockId, CFiltDefList::kOldBlockId});
  }
  if (l.observationFilters) {
    l.observationFilters->Write(*this);
    wrote({CObsFiltDefList::kBlockId});
  }
  if (l.echosounders) {
    // The layout follows the version held by the header, so m_header must be set when echosounders
    // are attached.
    l.echosounders->WriteBlock(*this, m_header->GetDatabaseVersion());
    wrote({CEsDtmDefList::kBlockId});
  }
  if (l.snippets) {
    l.snippets->Write(*this);
    wrote({kSnippetBlockId});
  }
  if (l.heights) {
    l.heights->WriteBlock(*this);
    wrote({CHeightDefList::kBlockId, 30, 28, 25, 24});
  }
  if (l.anchors) {
    l.anchors->WriteBlock(*this);
    wrote({CAnchorDefList::kBlockId, CAnchorDefList::kLegacyBlockId});
  }
  // A settings object that cannot be serialised writes nothing, and its
  // old block is carried instead.
  if (l.adcpSettings && WriteAdcpSettingsBlock(*this, *l.adcpSettings)) wrote({kAdcpSettingsBlock});
  if (l.monitorSettings && WriteMonitorSettingsBlock(*this, *l.monitorSettings)) wrote({kMonitorSettingsBlock});
  if (l.tideSettings && WriteTideSettingsBlock(*this, *l.tideSettings)) wrote({kTideSettingsBlock});
}
