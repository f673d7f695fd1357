#include "programs/export/engine/LayoutFileHeader.h"

#include <cstdio>

#include "layout/CRynexItem.h"
#include "programs/export/engine/CRynexExport.h"

const char* const kKmlDocumentEnd = "</coordinates></LineString></Placemark></Document></kml>";

namespace {

std::string FieldName(const CRynexItem& item) {
  std::string name = item.GetName(-1, false);
  return name.empty() ? item.GetStoredName() : name;
}

std::string Terminated(const CQOutput& output, std::string line) {
  AppendLineTerminator(output.terminator == 0 ? 1 : output.terminator, line);
  return line;
}

}  // namespace

std::string KmlNameField(const std::string& title) {
  std::string name = title;
  if (name.size() > 50) {
    std::size_t cut = 50;
    // Never split a UTF-8 sequence: back up over continuation bytes.
    while (cut > 0 && (static_cast<unsigned char>(name[cut]) & 0xC0) == 0x80) --cut;
    name.resize(cut);
  }
  std::string field = "<name>" + name + "</name>";
  field.resize(kKmlNameFieldSize, ' ');
  return field;
}

LayoutFileHeader BuildLayoutFileHeader(const CRynexExport& object) {
  LayoutFileHeader header;
  const CQOutput& output = object.layout.header.output;
  switch (output.headerMode) {
    case 1: {
      std::string line;
      bool first = true;
      for (const CRynexItem* item : object.recordItems) {
        if (item->flags & CRynexItem::FlagHidden) continue;
        if (!first) line += output.delimiter;
        line += FieldName(*item);
        first = false;
      }
      header.text = Terminated(output, line);
      break;
    }
    case 2: {
      header.text = Terminated(output, "Layout  = " + object.layout.header.name);
      header.text += Terminated(output, "Prefix  = " + output.prefix);
      int n = 0;
      for (const CRynexItem* item : object.recordItems) {
        if (item->flags & CRynexItem::FlagHidden) continue;
        char label[32];
        std::snprintf(label, sizeof label, "Field %02d= ", ++n);
        header.text += Terminated(output, label + FieldName(*item));
      }
      break;
    }
    case 3: {
      header.text =
          "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n"
          "<kml xmlns=\"http://www.opengis.net/kml/2.2\">\r\n<Document>\r\n";
      header.kmlNameAt = static_cast<std::int64_t>(header.text.size());
      header.text += std::string(kKmlNameFieldSize, ' ');
      header.text +=
          "\r\n<Style id=\"track\"><LineStyle><color>ff0000ff</color><width>2</width></LineStyle></Style>\r\n"
          "<Placemark>\r\n<styleUrl>#track</styleUrl>\r\n<LineString>\r\n<tessellate>1</tessellate>\r\n"
          "<coordinates>\r\n";
      break;
    }
    default:
      break;
  }
  return header;
}
