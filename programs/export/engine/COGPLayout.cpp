/*
 * Builds an export layout item by item and stores it as a layout file. The constructor fills the
 * output settings and one choice list, node entries or system entries; Generate copies the
 * settings into the header, turns the chosen entries into records with sub-items, and saves.
 * LoadOrCreate prefers a stored file and reads the choices back from it. After a change to a
 * choice list, Regenerate has to run before the items follow it.
 */
#include "programs/export/engine/COGPLayout.h"

#include <memory>

#include "core/PrintfConversion.h"
#include "layout/CRynexNrFormat.h"
#include "layout/CRynexTextFormat.h"
#include "layout/CRynexTimeFormat.h"

namespace {

using Item = std::unique_ptr<CRynexItem>;

Item Make(int id) { return std::make_unique<CRynexItem>(id, nullptr); }

Item Text(int id, const std::string& text) {
  Item item = Make(id);
  item->SetValueText(text);
  return item;
}

// A comment whose New Line format yields CR LF.
Item LineEnd(int id) {
  Item item = Make(id);
  if (item->property.textFormat) item->property.textFormat->type = CRynexTextFormat::TypeNewLine;
  // The decimal character codes of CR and LF, the same two characters as the value text below.
  item->idList = "13, 10";
  item->valueText = "\r\n";
  return item;
}

// Like the helpers below, it takes the item over and hands it back, so that calls can be nested,
// as in NoData(CmO(Make(184))). An item without a time format passes through unchanged.
Item Ogp(Item item) {
  if (item->property.timeFormat) item->property.timeFormat->type = CRynexTimeFormat::TypeOgp;
  return item;
}

Item UserDefined(Item item, const char* specifier) {
  item->property.SetFormatTypeByShortName("UD");
  item->property.SetFormatSpecifier(specifier);
  return item;
}

Item Ddd(Item item, bool wgs84) {
  item->property.SetFormatTypeByShortName("DDD");
  if (wgs84) item->property.flags |= CRynexProperty::FlagHeightWgs84;
  return item;
}

Item NoData(Item item) {
  item->noDataText = "NO_DATA";
  return item;
}

Item CmO(Item item) {
  item->property.flags |= CRynexProperty::FlagApplyCmO;
  return item;
}

// "%<width>d" of a value.
std::string Number(int width, std::int32_t v) {
  PrintfConversion conversion;
  conversion.conversion = 'd';
  conversion.width = width;
  std::string text;
  AppendPrintf(text, conversion, v);
  return text;
}

// Appends a record item with its sub-items (each naming its parent).
void AppendRecord(CRynex& layout, Item record, std::vector<Item> subs) {
  // The parent index is taken before the record is added: with five items present the record
  // becomes number 5, and its sub-items already say so. This relies on AddItem putting the record
  // at the end.
  const auto index = static_cast<std::int32_t>(layout.items.size());
  for (Item& sub : subs) {
    sub->parentIndex = index;
    record->AddSubItem(std::move(sub));
  }
  layout.AddItem(std::move(record));
}

}  // namespace

// The format picks the file name pattern and the list that is built, the variant picks the
// records. They have to match: variant 0 walks nodeList, which only format 0 fills, and variant 2
// walks systemList, which the other formats fill. The definition lists are needed only during this
// call.
COGPLayout::COGPLayout(std::int32_t f, std::int32_t v, const CObjDefList& objects, const CNodeDefList& nodes,
                       const CSysDefList& systems, const CObsDefList& observations, const std::string& exportFolder,
                       const CAdjDefList* computations)
    : format(f), variant(v) {
  output.Reset();
  output.outputFlags |= CQOutput::FlagEnabled | CQOutput::FlagOverwrite;
  output.prefix.clear();
  output.delimiter = ",";
  output.terminator = 0;
  output.checksumKind = 0;
  output.triggerKind = variant == 2 ? 2 : 1;
  output.systemUpdates = {1};
  output.updateRate = 1;
  // LoadOrCreate recognises a stored layout by this mode: 4 marks the node export and 5 the
  // time-related records. Variant 1 has 0 and is recognised by its name instead.
  output.headerMode = variant == 0 ? 4 : variant == 2 ? 5 : 0;
  output.fileNamePattern = format == 0 ? "#S.p111" : format == 1 ? "#S.p211" : "#S.txt";
  output.folder = exportFolder;
  if (format == 0)
    nodeList = BuildNodeList(objects, nodes, computations);
  else
    systemList = BuildSystemList(systems, observations);
}

bool COGPLayout::Generate(const std::string& file) {
  // Without this, a second run through Regenerate would add its records behind those of the first.
  Clear();
  m_file = file;
  SetLayoutVersion("now");
  header.kind = LayoutKindExport;
  static const char* const kNames[] = {"P1/11 NODE EXPORT", "P2/11 EXPORT (EVENT RECORDS)",
                                       "P2/11 EXPORT (INTER-EVENT RECORDS)"};
  static const char* const kInformation[] = {"Position Data Records (OGP P1/11 v1.1)",
                                             "General Event Data Records (OGP P2/11 v1.1)",
                                             "Time-related Event Data Records (OGP P2/11 v1.1)"};
  // Guards the two name tables; a variant outside 0 to 2 gets the fallback texts and ends below
  // with false, before anything is saved.
  const bool known = variant >= 0 && variant <= 2;
  header.name = known ? kNames[variant] : "OGP UNKNOWN FORMAT";
  header.information = known ? kInformation[variant] : "OGP UNKNOWN FORMAT";
  header.output = output;
  if (variant == 0) {
    // The range 20 to 22 matters to AddPositionRecord, which codes whatever is neither 20 nor 21
    // as "R1".
    for (const OgpNodeEntry& e : nodeList)
      if (e.nodeId > 0 && e.selected && e.recordType >= 20 && e.recordType <= 22) AddPositionRecord(e);
  } else if (variant == 1) {
    AddEventRecord();
  } else if (variant == 2) {
    // The single update entry set by the constructor has to go first, so that ids and updates grow
    // in step, one pair for each system.
    header.output.systemIds.clear();
    header.output.systemUpdates.clear();
    for (const OgpSystemEntry& e : systemList) {
      if (e.systemId <= 0 || e.observations.empty() || !e.enabled) continue;
      switch (e.kind) {
        case 1: AddObservationRecords(e); break;
        case 2: AddMotionRecord(e); break;
        case 3: AddAcousticRecords(e); break;
        case 4: AddDepthRecord(e); break;
        case 5: AddPositionSystemRecord(e); break;
        default: break;
      }
      header.output.systemIds.push_back(e.systemId);
      header.output.systemUpdates.push_back(1);
    }
    // With no system chosen, one pair still stands in the lists, so they are neither empty nor of
    // different lengths.
    if (header.output.systemIds.empty()) {
      header.output.systemIds = {0};
      header.output.systemUpdates = {1};
    }
  } else {
    return false;
  }
  return Save(file);
}

bool COGPLayout::LoadOrCreate(const std::string& file, bool load) {
  if (load && Load(file, -1)) {
    m_file = file;
    const std::int32_t mode = header.output.headerMode;
    if (mode == 4) {
      RestoreNodeSelection(*this, nodeList);
      return true;
    }
    if (mode == 5) {
      RestoreSystemSelection(*this, systemList);
      return true;
    }
    // The opening bracket is part of the search: "(INTER-EVENT RECORDS)" does not contain "(EVENT
    // RECORDS)", so the time-related layout does not match here.
    if (header.name.find("(EVENT RECORDS)") != std::string::npos) return true;
  }
  // Also reached when a file was loaded but is of another kind, so its items are dropped. False
  // tells the caller that the layout is new, whether or not saving it worked.
  Clear();
  Generate(file);
  return false;
}

void COGPLayout::AddPositionRecord(const OgpNodeEntry& e) {
  const char* code = e.recordType == 20 ? "P1" : e.recordType == 21 ? "S1" : "R1";
  AddItem(Text(68, code));
  AddItem(Text(68, "0"));
  Item mainline = Make(83);
  mainline->index = 0;
  // The vector is filled by push_back because the items are unique pointers, which an initializer
  // list could not hand over.
  AppendRecord(*this, std::move(mainline), [] {
    std::vector<Item> v;
    v.push_back(Make(84));
    return v;
  }());
  // An item with empty text holds the place of a field without a value, so the fields after it
  // keep their position.
  AddItem(Text(68, ""));
  AddItem(Make(105));
  AddItem(Text(68, ""));
  AddItem(Make(70));
  AddItem(Ogp(Make(106)));
  Item node = Make(343);
  // These two ids tie the record to one node and one computation; the sub-items get theirs through
  // the parent.
  node->sourceIds[CRynexItem::SlotNode1] = e.nodeId;
  node->sourceIds[CRynexItem::SlotAdjustment1] = e.computationId;
  node->property.flags |= CRynexProperty::FlagDeskew;
  node->property.parameter = e.recordType;
  std::vector<Item> subs;
  subs.push_back(Text(344, Number(0, e.nodeId)));
  Item name = Make(345);
  name->property.SetFormatTypeByShortName("UD");
  if (name->property.textFormat) {
    name->property.textFormat->type = CRynexTextFormat::TypeUserDefined;
    // Left-aligned and padded to 18 characters: a name of 5 gets 13 blanks behind it, a longer one
    // is not cut.
    name->property.textFormat->mask = "%-18s";
  }
  subs.push_back(std::move(name));
  subs.push_back(Text(344, "1"));
  subs.push_back(Text(344, e.recordType == 22 ? "0" : ""));
  for (int id : {355, 356, 359}) subs.push_back(Make(id));
  subs.push_back(Ddd(Make(357), false));
  subs.push_back(Ddd(Make(358), false));
  subs.push_back(Make(359));
  // The same ids as just before; the WGS84 flag alone tells this second group from the first, so
  // it has to be on all three items.
  subs.push_back(Ddd(Make(357), true));
  subs.push_back(Ddd(Make(358), true));
  Item height = Make(359);
  height->property.flags |= CRynexProperty::FlagHeightWgs84;
  subs.push_back(std::move(height));
  // The order of the list is the order of the fields, hence 386 before 385.
  for (int id : {383, 384, 386, 385}) subs.push_back(Make(id));
  AppendRecord(*this, std::move(node), std::move(subs));
  AddItem(Text(68, ""));
  AddItem(Text(68, ""));
  AddItem(LineEnd(68));
}

void COGPLayout::AddEventRecord() {
  AddItem(Text(104, "E2,1,0,0"));
  AddItem(Text(104, "1"));
  AddItem(Text(104, "1"));
  AddItem(Make(105));
  AddItem(Make(105));
  AddItem(Ogp(Make(106)));
  AddItem(Text(104, ""));
  AddItem(LineEnd(104));
}

namespace {
// The text carries its own commas, so this one item fills four fields.
const char* RecordCode(const OgpSystemEntry& e) { return e.kind == 5 ? "T2,5,5,0" : "T2,5,4,0"; }
}  // namespace

void COGPLayout::AddObservationRecords(const OgpSystemEntry& e) {
  // One record per observation: a system with three observations gives three records that share
  // the system id.
  for (const sObsDef& o : e.observations) {
    Item record = Make(166);
    record->sourceIds[CRynexItem::SlotSystem1] = e.systemId;
    record->sourceIds[CRynexItem::SlotObservation1] = o.nObsId;
    std::vector<Item> subs;
    subs.push_back(Text(167, RecordCode(e)));
    subs.push_back(UserDefined(Make(171), "%8d"));
    subs.push_back(NoData(Make(173)));
    subs.push_back(Ogp(Make(172)));
    subs.push_back(Text(167, ""));
    subs.push_back(LineEnd(167));
    AppendRecord(*this, std::move(record), std::move(subs));
  }
}

void COGPLayout::AddMotionRecord(const OgpSystemEntry& e) {
  // The flag is set on the record here, whereas the depth record sets it on the value item.
  Item record = CmO(Make(266));
  record->sourceIds[CRynexItem::SlotSystem1] = e.systemId;
  std::vector<Item> subs;
  subs.push_back(Text(267, RecordCode(e)));
  subs.push_back(UserDefined(Make(278), "%8d"));
  subs.push_back(NoData(Make(271)));
  subs.push_back(Ogp(Make(270)));
  subs.push_back(Text(267, ""));
  // The second and third values follow in the same record, each with its own id but without a
  // time; the one time item stands behind the first value.
  subs.push_back(UserDefined(Make(279), "%d"));
  subs.push_back(NoData(Make(272)));
  subs.push_back(Text(267, ""));
  subs.push_back(Text(267, ""));
  subs.push_back(UserDefined(Make(280), "%d"));
  subs.push_back(NoData(Make(273)));
  subs.push_back(Text(267, ""));
  subs.push_back(Text(267, ""));
  subs.push_back(LineEnd(267));
  AppendRecord(*this, std::move(record), std::move(subs));
}

void COGPLayout::AddAcousticRecords(const OgpSystemEntry& e) {
  // Observations are taken in threes, in list order: six give two records, starting at 0 and 3,
  // while seven give none at all.
  if (e.observations.size() % 3 != 0) return;
  for (std::size_t g = 0; g < e.observations.size(); g += 3) {
    Item record = CmO(Make(282));
    record->sourceIds[CRynexItem::SlotSystem1] = e.systemId;
    // The node comes from the first observation of the three and stands for the whole record, so a
    // group has to belong to one target.
    record->sourceIds[CRynexItem::SlotNode1] = e.observations[g].nToNodeId;
    std::vector<Item> subs;
    subs.push_back(Text(283, RecordCode(e)));
    // The observation ids are written into the layout as fixed text, padded to eight places, so
    // they stay as they are until the layout is generated again.
    subs.push_back(Text(283, Number(8, e.observations[g].nObsId)));
    subs.push_back(NoData(Make(290)));
    subs.push_back(Ogp(Make(289)));
    subs.push_back(Text(283, ""));
    subs.push_back(Text(283, Number(8, e.observations[g + 1].nObsId)));
    subs.push_back(NoData(Make(291)));
    subs.push_back(Text(283, ""));
    subs.push_back(Text(283, ""));
    subs.push_back(Text(283, Number(8, e.observations[g + 2].nObsId)));
    subs.push_back(NoData(Make(292)));
    subs.push_back(Text(283, ""));
    subs.push_back(Text(283, ""));
    subs.push_back(LineEnd(283));
    AppendRecord(*this, std::move(record), std::move(subs));
  }
}

void COGPLayout::AddDepthRecord(const OgpSystemEntry& e) {
  Item record = Make(179);
  record->sourceIds[CRynexItem::SlotSystem1] = e.systemId;
  record->sourceIds[CRynexItem::SlotAdjustment1] = 1;
  std::vector<Item> subs;
  subs.push_back(Text(180, RecordCode(e)));
  subs.push_back(UserDefined(Make(182), "%8d"));
  subs.push_back(NoData(CmO(Make(184))));
  subs.push_back(Ogp(Make(183)));
  subs.push_back(Text(180, ""));
  subs.push_back(LineEnd(180));
  AppendRecord(*this, std::move(record), std::move(subs));
}

void COGPLayout::AddPositionSystemRecord(const OgpSystemEntry& e) {
  Item record = Make(241);
  record->sourceIds[CRynexItem::SlotSystem1] = e.systemId;
  std::vector<Item> subs;
  subs.push_back(Text(242, RecordCode(e)));
  subs.push_back(UserDefined(Make(244), "%8d"));
  subs.push_back(NoData(Ddd(Make(248), true)));
  subs.push_back(Ddd(Make(249), true));
  // The height on the datum of the latitude and longitude beside it.
  Item height = Make(250);
  height->property.flags |= CRynexProperty::FlagHeightWgs84;
  subs.push_back(std::move(height));
  for (int id : {260, 261, 262, 263}) subs.push_back(Make(id));
  subs.push_back(Text(242, ""));
  subs.push_back(Make(259));
  // The time stands near the end here, not behind the first value as in the other system records.
  subs.push_back(Ogp(Make(245)));
  subs.push_back(Text(242, ""));
  subs.push_back(LineEnd(242));
  AppendRecord(*this, std::move(record), std::move(subs));
}
