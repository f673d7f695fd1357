#include "programs/export/engine/ComposeRecord.h"

#include "core/FileText.h"
#include "layout/CodedText.h"
#include "layout/RecordChecksum.h"
#include "programs/export/engine/CRynexExport.h"
#include "programs/export/engine/LayoutFileHeader.h"

#include <cstring>
#include <string_view>
#include <vector>

namespace {

bool IsHidden(const CRynexItem* item) { return (item->flags & CRynexItem::FlagHidden) != 0; }

// Writes a piece at `to` and gives the end. Most pieces are a few
// characters: copies of a fixed size, which the compiler makes moves
// through registers, write them faster than a call to copy each.
[[gnu::always_inline]] inline char* Put(char* to, std::string_view piece) {
  const std::size_t n = piece.size();
  const char* from = piece.data();
  if (n > 16) {
    std::memcpy(to, from, n);
  } else if (n >= 8) {
    std::memcpy(to, from, 8);
    std::memcpy(to + n - 8, from + n - 8, 8);
  } else if (n >= 4) {
    std::memcpy(to, from, 4);
    std::memcpy(to + n - 4, from + n - 4, 4);
  } else if (n > 0) {
    to[0] = from[0];
    to[n / 2] = from[n / 2];
    to[n - 1] = from[n - 1];
  }
  return to + n;
}

// Writes the visible items up to `last` from `out`, with a delimiter
// (by `putDelimiter`) between two of them unless one breaks the line;
// gives the end. The pieces of coded texts outside ASCII (from `start`)
// go to `coded`.
template <class PutDelimiter>
char* PutItems(const std::vector<CRynexItem*>& items, std::ptrdiff_t last, char* out, PutDelimiter putDelimiter,
               const char* start, std::vector<Kve::TextPiece>& coded) {
  // Whether the item after the last one written breaks the line, known
  // from the delimiter's test when that item comes next.
  std::ptrdiff_t known = -1;
  bool knownBreaks = false;
  for (std::ptrdiff_t i = 0; i <= last; ++i) {
    const CRynexItem* item = items[static_cast<std::size_t>(i)];
    if (IsHidden(item)) continue;
    if (IsTextKeptAsItStands(*item) && Kve::HasNonAsciiByte(item->valueText))
      coded.push_back({static_cast<std::size_t>(out - start), item->valueText.size()});
    out = Put(out, item->valueText);
    if (i < last) {
      const bool breaks = known == i ? knownBreaks : IsLineBreakText(*item);
      knownBreaks = IsLineBreakText(*items[static_cast<std::size_t>(i) + 1]);
      known = i + 1;
      if (!breaks && !knownBreaks) out = putDelimiter(out);
    }
  }
  return out;
}

// The record line alone, into `text` (whose room is kept from the last
// record: the export composes one line a record). The line is written
// into room for its longest possible length, then cut to what it took.
void ComposeLine(CRynexExport& object, std::string& text) {
  const CQOutput& output = object.Output();
  const auto& items = object.recordItems;
  const std::string_view delimiter = output.delimiter;
  std::size_t length = output.prefix.size();
  for (const CRynexItem* item : items) length += item->valueText.size() + delimiter.size();
  text.resize(length);  // what it held is written over
  char* const start = text.data();
  char* out = Put(start, output.prefix);
  std::ptrdiff_t last = -1;
  for (std::ptrdiff_t i = static_cast<std::ptrdiff_t>(items.size()) - 1; i >= 0; --i)
    if (!IsHidden(items[static_cast<std::size_t>(i)])) {
      last = i;
      break;
    }
  std::vector<Kve::TextPiece> coded;
  // Most delimiters are one character: stored as one.
  if (delimiter.size() == 1)
    out = PutItems(items, last, out, [c = delimiter[0]](char* to) {
      *to = c;
      return to + 1;
    }, start, coded);
  else
    out = PutItems(items, last, out, [delimiter](char* to) { return Put(to, delimiter); }, start, coded);
  text.resize(static_cast<std::size_t>(out - start));
  // Files hold UTF-8 whatever the locale (their names and the database
  // paths in them are UTF-8 too), but for bytes given by their codes; the
  // checksum is that of the bytes a reader of the file gets.
  Kve::ToFileText(text, coded);
  AppendRecordChecksum(output.checksumKind, text);
  AppendLineTerminator(output.terminator, text);
}

}  // namespace

std::string ComposeRecord(CRynexExport& object, std::int64_t* kmlNameAt) {
  std::string text;
  ComposeRecord(object, text, kmlNameAt);
  return text;
}

void ComposeRecord(CRynexExport& object, std::string& text, std::int64_t* kmlNameAt) {
  if (kmlNameAt) *kmlNameAt = -1;
  CQOutput& output = object.Output();
  if (!output.headerPending) {
    ComposeLine(object, text);
    return;
  }
  LayoutFileHeader built = BuildLayoutFileHeader(object);
  if (kmlNameAt) *kmlNameAt = built.kmlNameAt;
  if (output.headerMode >= 3 && output.headerMode <= 5) {
    // (a KML header's texts before its name are ASCII: the offset holds)
    text = std::move(built.text);
    Kve::ToFileText(text);
    return;
  }
  ComposeLine(object, text);
  Kve::ToFileText(built.text);
  text.insert(0, built.text);
}

void KeepDataLines(std::string& text) {
  // Every kept line moves towards the front, so the text is its own buffer;
  // only a last line without a line feed can need one more byte.
  std::size_t kept = 0;
  std::size_t from = 0;
  while (from <= text.size()) {
    std::size_t to = text.find('\n', from);
    if (to == std::string::npos) to = text.size();
    const std::string_view line(text.data() + from, to - from);
    if (line.size() > 8 && line.find("NO_DATA") == std::string_view::npos) {
      if (kept != from) std::char_traits<char>::move(text.data() + kept, line.data(), line.size());
      kept += line.size();
      if (kept < text.size())
        text[kept] = '\n';
      else
        text.push_back('\n');
      ++kept;
    }
    from = to + 1;
  }
  text.resize(kept);
}
