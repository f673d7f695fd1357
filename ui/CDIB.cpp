/*
 * Holds a bitmap as two byte blocks, a 40-byte header with its colour table and the pixel rows,
 * and converts between these, BMP streams and QImage. Read, Create and assignment first build
 * complete blocks, then call Free and Adopt, while SetBitmap keeps a pointer to the caller's
 * pixels instead. Width, height and depth are not cached: the accessors decode them from the
 * header block on each call, so the header bytes are the single source for row length and pixel
 * position. Drawing and sections go through ToImage, which yields a null image when the pixel
 * block is too small for the header.
 */
#include "ui/CDIB.h"

#include "core/LittleEndian.h"
#include "core/MessageNotifier.h"
#include "core/ReplaceFile.h"
#include "ui/CDIBPal.h"

#include <QFileDialog>
#include <QPainter>

#include <algorithm>
#include <array>
#include <cstring>
#include <fstream>
#include <iterator>
#include <sstream>

using Kve::GetLE;
using Kve::PutLE;

const char* const CDIB::kFilter = "Image files (*.DIB, *.BMP)|*.DIB;*.BMP|All files (*.*)|*.*||";

namespace
{

// Offsets in the information header.
constexpr std::size_t kWidthAt = 4, kHeightAt = 8, kPlanesAt = 12, kBitCountAt = 14, kCompressionAt = 16,
                      kColorsUsedAt = 32;

constexpr std::uint16_t kBmpType = 0x4D42; // "BM"

std::optional<std::string> ShowFileDialog(bool save, const std::string& filter)
{
    // The stored filter's "|" form as Qt's ";;" form.
    QStringList parts = QString::fromStdString(filter).split('|', Qt::SkipEmptyParts);
    QStringList filters;
    // The split parts alternate between description and pattern, and only the descriptions are
    // kept. The default filter splits into four parts, of which 0 and 2 are used.
    for (int i = 0; i + 1 < parts.size(); i += 2)
        filters << parts[i];
    QFileDialog dialog;
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setOption(QFileDialog::ReadOnly, false);
    dialog.setNameFilters(filters);
    dialog.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dialog.setFileMode(save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    return dialog.selectedFiles().front().toStdString();
}

CDIB::FileChooser& Chooser()
{
    // A local static is built on first use, so the chooser is ready even if it is set during the
    // start-up of another source file.
    static CDIB::FileChooser chooser = &ShowFileDialog;
    return chooser;
}

// The fixed colours a palette-based display keeps at both ends of its
// palette; the middle holds a colour cube and a grey ramp.
std::array<QRgb, 256> StandardColours()
{
    static constexpr QRgb kLow[10] = {0x000000, 0x800000, 0x008000, 0x808000, 0x000080,
                                      0x800080, 0x008080, 0xC0C0C0, 0xC0DCC0, 0xA6CAF0};
    static constexpr QRgb kHigh[10] = {0xFFFBF0, 0xA0A0A4, 0x808080, 0xFF0000, 0x00FF00,
                                       0xFFFF00, 0x0000FF, 0xFF00FF, 0x00FFFF, 0xFFFFFF};
    std::array<QRgb, 256> table{};
    for (int i = 0; i < 10; ++i)
    {
        table[static_cast<std::size_t>(i)] = kLow[i];
        table[static_cast<std::size_t>(246 + i)] = kHigh[i];
    }
    // The cube takes 6 * 6 * 6 = 216 entries, 10 to 225, with channel steps of 51 so that 5 * 51
    // reaches 255.
    std::size_t at = 10;
    for (int r = 0; r < 6; ++r)
        for (int g = 0; g < 6; ++g)
            for (int b = 0; b < 6; ++b)
                table[at++] = qRgb(r * 51, g * 51, b * 51);
    // The ramp fills the 20 entries left, 226 to 245, with greys from 12 to 240, and stops before
    // the high colours at 246.
    for (int k = 1; at < 246; ++k)
        table[at++] = qRgb(k * 12, k * 12, k * 12);
    return table;
}

bool KnownBitCount(int bits)
{
    return bits == 1 || bits == 4 || bits == 8 || bits == 16 || bits == 24 || bits == 32;
}

} // namespace

CDIB::FileChooser CDIB::SetFileChooser(FileChooser chooser)
{
    // The old chooser is returned so that a caller can put it back later; passing an empty one
    // restores the file dialog.
    FileChooser previous = Chooser();
    Chooser() = chooser ? std::move(chooser) : FileChooser(&ShowFileDialog);
    return previous;
}

CDIB::CDIB(const CDIB& other)
{
    *this = other;
}

// Makes a deep copy: the result owns its pixels even when the other image only borrows them. A
// memberwise copy would leave m_bits pointing into the other object's buffer. An open section is
// dropped here and the other's is not copied.
CDIB& CDIB::operator=(const CDIB& other)
{
    if (this == &other)
        return *this;
    Free();
    std::vector<std::uint8_t> bits;
    if (other.m_bits)
        bits.assign(other.m_bits, other.m_bits + other.m_bitsSize);
    Adopt(other.m_info, std::move(bits));
    return *this;
}

CDIB::CDIB(const QImage& image)
{
    // A null QImage has size 0 × 0, so Create refuses it and the object stays empty.
    if (!Create(image.width(), image.height()))
        return;
    // The palette is taken from the table Create has just written, so the indexes fit this image.
    // The first exact match wins: pure red gets 190 from the colour cube, not the equal entry 249.
    CDIBPal palette;
    palette.Create(*this);
    const QImage rgb = image.convertToFormat(QImage::Format_RGB32);
    for (int y = 0; y < rgb.height(); ++y)
        for (int x = 0; x < rgb.width(); ++x)
            *GetPixelAddress(x, y) = static_cast<std::uint8_t>(palette.NearestIndex(rgb.pixel(x, y)));
}

CDIB::~CDIB() = default;

void CDIB::Free()
{
    m_info.clear();
    m_ownedBits.clear();
    // Borrowed pixels are only forgotten here; m_ownedBits is the sole memory released.
    m_bits = nullptr;
    m_ownsBits = true;
    m_infoSize = 0;
    m_bitsSize = 0;
    m_section.reset();
}

// Takes over both blocks and points m_bits into the owned one, so m_ownedBits must not be resized
// afterwards. It does not close an open section; callers run Free first for that.
void CDIB::Adopt(std::vector<std::uint8_t> info, std::vector<std::uint8_t> bits)
{
    m_info = std::move(info);
    m_ownedBits = std::move(bits);
    m_bits = m_ownedBits.empty() ? nullptr : m_ownedBits.data();
    m_ownsBits = true;
    m_infoSize = static_cast<std::int32_t>(m_info.size());
    m_bitsSize = static_cast<std::int32_t>(m_ownedBits.size());
}

int CDIB::NumColors(const std::uint8_t* header)
{
    // The 12-byte header form keeps its bit count at offset 10 and has no colours-used field, so
    // its count comes from the depth alone.
    const auto size = GetLE<std::uint32_t>(header, 0);
    const int bits = GetLE<std::uint16_t>(header, size == 12 ? 10 : kBitCountAt);
    if (size != 12)
    {
        const auto used = GetLE<std::uint32_t>(header, kColorsUsedAt);
        // The clamp keeps the result from turning negative as an int; Read then refuses such a
        // count because the table cannot fit in the file.
        if (used != 0)
            return used > 0x7FFFFFFFu ? 0x7FFFFFFF : static_cast<int>(used);
    }
    switch (bits)
    {
    case 1: return 2;
    case 4: return 16;
    case 8: return 256;
    default: return 0; // 16, 24 and 32 bits hold colours, not indexes
    }
}

std::int64_t CDIB::RowBytes(std::int64_t width, int bitCount)
{
    // Rounds up to whole 32-bit units: 5 pixels of 8 bits give (40 + 31) / 32 * 4 = 8 bytes, 3
    // pixels of 24 bits give 12.
    return (width * bitCount + 31) / 32 * 4;
}

int CDIB::BitCount() const
{
    return m_info.empty() ? 0 : GetLE<std::uint16_t>(m_info.data(), kBitCountAt);
}

int CDIB::GetNumColors() const
{
    return m_info.empty() ? 0 : NumColors(m_info.data());
}

std::int32_t CDIB::GetWidth() const
{
    return m_info.empty() ? 0 : GetLE<std::int32_t>(m_info.data(), kWidthAt);
}

std::int32_t CDIB::GetHeight() const
{
    return m_info.empty() ? 0 : GetLE<std::int32_t>(m_info.data(), kHeightAt);
}

void CDIB::GetRect(QRect& rect) const
{
    rect = QRect(0, 0, GetWidth(), GetHeight());
}

const std::uint8_t* CDIB::GetColorTable() const
{
    // The table offset is fixed because Read and Create store a 40-byte header, whatever form the
    // file used.
    return m_info.empty() ? nullptr : m_info.data() + kInfoHeaderSize;
}

std::uint8_t* CDIB::GetColorTable()
{
    return m_info.empty() ? nullptr : m_info.data() + kInfoHeaderSize;
}

bool CDIB::Create(std::int32_t width, std::int32_t height)
{
    Free();
    // The block must fit the signed 32-bit m_bitsSize. The product is formed in 64 bits, so it
    // cannot wrap before the comparison. The old image is already gone when this fails.
    if (width <= 0 || height <= 0 || RowBytes(width, 8) * height > 0x7FFFFFFF)
        return false;
    std::vector<std::uint8_t> info(kInfoHeaderSize + 4 * 256, 0);
    // The colours-used field stays 0, which NumColors reads as the full 256 entries for 8 bits.
    PutLE<std::uint32_t>(info.data(), 0, kInfoHeaderSize);
    PutLE<std::int32_t>(info.data(), kWidthAt, width);
    PutLE<std::int32_t>(info.data(), kHeightAt, height);
    PutLE<std::uint16_t>(info.data(), kPlanesAt, 1);
    PutLE<std::uint16_t>(info.data(), kBitCountAt, 8);
    const auto colours = StandardColours();
    for (std::size_t i = 0; i < colours.size(); ++i)
    {
        std::uint8_t* entry = info.data() + kInfoHeaderSize + 4 * i;
        entry[0] = static_cast<std::uint8_t>(qBlue(colours[i]));
        entry[1] = static_cast<std::uint8_t>(qGreen(colours[i]));
        entry[2] = static_cast<std::uint8_t>(qRed(colours[i]));
    }
    Adopt(std::move(info), std::vector<std::uint8_t>(static_cast<std::size_t>(RowBytes(width, 8) * height), 0));
    return true;
}

bool CDIB::Read(std::istream& file)
{
    // The rest of the file: every size below is checked against it, so
    // nothing larger than the file is ever allocated.
    const std::string data{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(data.data());
    // Requiring 54 bytes up front makes the fixed header reads valid and keeps data.size() -
    // tableAt below from wrapping, since tableAt is at most 54.
    if (data.size() < kFileHeaderSize + kInfoHeaderSize || GetLE<std::uint16_t>(bytes, 0) != kBmpType)
        return false;
    const auto fileSize = GetLE<std::uint32_t>(bytes, 2);
    const auto pixelOffset = GetLE<std::uint32_t>(bytes, 10);
    const std::uint8_t* header = bytes + kFileHeaderSize;
    const auto headerSize = GetLE<std::uint32_t>(header, 0);

    std::vector<std::uint8_t> info(kInfoHeaderSize, 0);
    int entrySize = 4;
    if (headerSize == 40)
        std::memcpy(info.data(), header, kInfoHeaderSize);
    else if (headerSize == 12)
    {
        // The short header has 16-bit fields at other offsets; they are widened into the 40-byte
        // layout so that the rest of the class knows one form only. Its table entries are 3 bytes
        // long instead of 4.
        PutLE<std::uint32_t>(info.data(), 0, kInfoHeaderSize);
        PutLE<std::int32_t>(info.data(), kWidthAt, GetLE<std::uint16_t>(header, 4));
        PutLE<std::int32_t>(info.data(), kHeightAt, GetLE<std::uint16_t>(header, 6));
        PutLE<std::uint16_t>(info.data(), kPlanesAt, GetLE<std::uint16_t>(header, 8));
        PutLE<std::uint16_t>(info.data(), kBitCountAt, GetLE<std::uint16_t>(header, 10));
        entrySize = 3;
    }
    else
        return false;

    // Only plain bottom-up rows of the known depths can be addressed safely.
    const std::int32_t width = GetLE<std::int32_t>(info.data(), kWidthAt);
    const std::int32_t height = GetLE<std::int32_t>(info.data(), kHeightAt);
    const int bitCount = GetLE<std::uint16_t>(info.data(), kBitCountAt);
    if (width <= 0 || height <= 0 || !KnownBitCount(bitCount) ||
        GetLE<std::uint32_t>(info.data(), kCompressionAt) != 0)
        return false;

    const std::size_t tableAt = kFileHeaderSize + headerSize;
    const auto n = static_cast<std::size_t>(NumColors(info.data()));
    // Dividing the remaining bytes, rather than multiplying the count, avoids overflow with a huge
    // colour count.
    if (n > (data.size() - tableAt) / static_cast<std::size_t>(entrySize))
        return false;
    // Slots are 4 bytes wide even for 3-byte entries, whose fourth byte stays 0.
    info.resize(kInfoHeaderSize + 4 * n, 0);
    for (std::size_t i = 0; i < n; ++i)
        std::memcpy(info.data() + kInfoHeaderSize + 4 * i, bytes + tableAt + i * static_cast<std::size_t>(entrySize),
                    static_cast<std::size_t>(entrySize));

    // The pixel block runs from the pixel offset to the header's file size;
    // it must lie in the file and hold every row the header describes.
    if (pixelOffset >= fileSize || pixelOffset > data.size() || fileSize - pixelOffset > data.size() - pixelOffset)
        return false;
    const std::size_t bitsSize = fileSize - pixelOffset;
    // At 32 bits a row is at most 4 * (2^31 - 1) bytes, so even with the largest height the
    // unsigned product stays below 2^64 and cannot wrap.
    if (bitsSize > 0x7FFFFFFF || static_cast<std::uint64_t>(RowBytes(width, bitCount)) * static_cast<std::uint64_t>(height) >
                                     bitsSize)
        return false;

    // The old image is released only after the last check, which is why a refused file leaves it
    // untouched.
    Free();
    Adopt(std::move(info), std::vector<std::uint8_t>(bytes + pixelOffset, bytes + pixelOffset + bitsSize));
    return true;
}

bool CDIB::Load(const std::string& name)
{
    std::string path = name;
    if (path.empty())
    {
        auto chosen = Chooser()(false, kFilter);
        // Cancelling the dialog returns false without a message, unlike a failure to open or read.
        if (!chosen)
            return false;
        path = *chosen;
    }
    std::ifstream file(path, std::ios::binary);
    if (!file)
    {
        Kve::ShowMessage("Failed to open file\n" + path, "", Kve::kMbOk);
        return false;
    }
    const bool read = Read(file);
    if (!read)
        Kve::ShowMessage("Failed to load file\n" + path, "", Kve::kMbOk);
    return read;
}

bool CDIB::Write(std::ostream& file) const
{
    if (m_info.empty() || !m_bits)
        return false;
    // Writes only the rows the header describes; a block read from a file may hold extra bytes
    // after them.
    const std::int64_t rows = std::min<std::int64_t>(RowLength() * GetHeight(), m_bitsSize);
    const std::uint32_t offset = static_cast<std::uint32_t>(kFileHeaderSize + m_info.size());
    std::uint8_t fileHeader[kFileHeaderSize] = {};
    PutLE<std::uint16_t>(fileHeader, 0, kBmpType);
    // A 2 × 2 image from Create has 8 bytes of rows after 14 + 40 + 1024 = 1078 bytes of headers,
    // so the size field is 1086.
    PutLE<std::uint32_t>(fileHeader, 2, offset + static_cast<std::uint32_t>(rows));
    PutLE<std::uint32_t>(fileHeader, 10, offset);
    bool ok = static_cast<bool>(file.write(reinterpret_cast<const char*>(fileHeader), sizeof fileHeader));
    ok = static_cast<bool>(file.write(reinterpret_cast<const char*>(m_info.data()),
                                      static_cast<std::streamsize>(m_info.size()))) && ok;
    ok = static_cast<bool>(file.write(reinterpret_cast<const char*>(m_bits), rows)) && ok;
    return ok;
}

bool CDIB::Save(const std::string& name) const
{
    std::string path = name;
    if (path.empty())
    {
        auto chosen = Chooser()(true, kFilter);
        if (!chosen)
            return false;
        path = *chosen;
    }
    // The whole file image is built in memory first, so a failure in Write leaves the target file
    // untouched.
    std::ostringstream image;
    if (!Write(image))
    {
        Kve::ShowMessage("Failed to save file\n" + path, "", Kve::kMbOk);
        return false;
    }
    std::string error;
    bool created = true;
    if (!Kve::ReplaceFileContents(path, image.str(), error, &created))
    {
        Kve::ShowMessage((created ? "Failed to save file\n" : "Failed to open file\n") + path, "", Kve::kMbOk);
        return false;
    }
    return true;
}

std::int64_t CDIB::PixelOffset(std::int32_t x, std::int32_t y) const
{
    // The -1 covers each case without a byte of its own: another depth, no pixels, or a point
    // outside. GetPixelIndex turns it into 0 and GetPixelAddress into null, so a returned index 0
    // can also mean outside.
    if (BitCount() != 8 || !m_bits || x < 0 || y < 0 || x >= GetWidth() || y >= GetHeight())
        return -1;
    // Row 0 is the top of the picture but the last row in memory. With width 5 and height 4, rows
    // are 8 bytes and the point (3, 0) is at 3 * 8 + 3 = 27.
    return static_cast<std::int64_t>(GetHeight() - y - 1) * RowLength() + x;
}

std::uint8_t CDIB::GetPixelIndex(std::int32_t x, std::int32_t y) const
{
    const std::int64_t at = PixelOffset(x, y);
    return at < 0 ? 0 : m_bits[at];
}

std::uint8_t* CDIB::GetPixelAddress(std::int32_t x, std::int32_t y)
{
    const std::int64_t at = PixelOffset(x, y);
    return at < 0 ? nullptr : m_bits + at;
}

DibColor CDIB::GetPixel(std::int32_t x, std::int32_t y) const
{
    const auto entry = [this](int index) -> DibColor {
        // This test also covers an object without an image, whose colour count is 0, before the
        // null table would be read.
        if (index >= GetNumColors())
            return 0;
        const std::uint8_t* e = GetColorTable() + 4 * index;
        return e[2] | (e[1] << 8) | (e[0] << 16);
    };
    if (x < 0 || y < 0 || x >= GetWidth() || y >= GetHeight() || !m_bits)
        return entry(0);
    if (BitCount() == 8)
        return entry(GetPixelIndex(x, y));
    // The header may describe more rows than the block holds, so the size is checked before a row
    // address is formed.
    if (RowLength() * GetHeight() > m_bitsSize)
        return entry(0);
    const QRgb c = DecodePixel(m_bits + static_cast<std::int64_t>(GetHeight() - 1 - y) * RowLength(), x);
    return static_cast<DibColor>(qRed(c) | (qGreen(c) << 8) | (qBlue(c) << 16));
}

QRgb CDIB::DecodePixel(const std::uint8_t* line, int x) const
{
    const int bits = BitCount();
    if (bits <= 8)
    {
        const int perByte = 8 / bits;
        // The leftmost pixel is in the highest bits. At 4 bits, x = 0 shifts by 4 and x = 1 by 0;
        // at 1 bit, x = 0 shifts by 7.
        const int shift = 8 - bits * (x % perByte + 1);
        const int index = (line[x / perByte] >> shift) & ((1 << bits) - 1);
        const std::uint8_t* e = GetColorTable() + 4 * index;
        return index < GetNumColors() ? qRgb(e[2], e[1], e[0]) : qRgb(0, 0, 0);
    }
    if (bits == 16)
    {
        const auto v = GetLE<std::uint16_t>(line, 2 * static_cast<std::size_t>(x));
        // Each channel has 5 bits, red highest, and is scaled so that 31 becomes 255 and 16
        // becomes 131. The top bit is ignored.
        return qRgb(((v >> 10) & 31) * 255 / 31, ((v >> 5) & 31) * 255 / 31, (v & 31) * 255 / 31);
    }
    // Bytes are stored blue, green, red; at 32 bits the fourth byte is skipped.
    const std::uint8_t* p = line + static_cast<std::size_t>(x) * static_cast<std::size_t>(bits / 8);
    return qRgb(p[2], p[1], p[0]);
}

QImage CDIB::ToImage() const
{
    if (m_info.empty() || !m_bits)
        return {};
    const int width = GetWidth(), height = GetHeight();
    const std::int64_t row = RowLength();
    if (row * height > m_bitsSize)
        return {};
    QImage image(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y)
    {
        // Reverses the row order: output row 0 comes from the last row in memory.
        const std::uint8_t* line = m_bits + static_cast<std::int64_t>(height - 1 - y) * row;
        auto* out = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < width; ++x)
            out[x] = DecodePixel(line, x);
    }
    return image;
}

void CDIB::Draw(QPainter& painter, int x, int y, int width, int height) const
{
    const QImage image = ToImage();
    if (image.isNull())
        return;
    painter.save();
    painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
    painter.drawImage(QRect(x, y, width, height), image);
    painter.restore();
}

void CDIB::Draw(QPainter& painter, int x, int y) const
{
    const QImage image = ToImage();
    if (!image.isNull())
        painter.drawImage(QPoint(x, y), image);
}

void CDIB::CopyBits(CDIB* target, int tx, int ty, int w, int h, int sx, int sy, int transparent) const
{
    if (w <= 0 || h <= 0 || !target || BitCount() != 8 || target->BitCount() != 8)
        return;
    // A rectangle reaching out of either image copies nothing.
    const QRect source(sx, sy, w, h), destination(tx, ty, w, h);
    QRect mine, theirs;
    GetRect(mine);
    target->GetRect(theirs);
    if (!mine.contains(source) || !theirs.contains(destination))
        return;
    for (int k = 0; k < h; ++k)
    {
        // Each row is addressed anew because rows run bottom-up and the two images may differ in
        // row length. The containment test above guarantees that both positions are valid.
        const std::uint8_t* from = m_bits + PixelOffset(sx, sy + k);
        std::uint8_t* to = target->GetPixelAddress(tx, ty + k);
        if (transparent == -1)
            std::memcpy(to, from, static_cast<std::size_t>(w));
        else
            for (int i = 0; i < w; ++i)
                if (from[i] != static_cast<std::uint8_t>(transparent))
                    to[i] = from[i];
    }
}

bool CDIB::MapColorsToPalette(const CDIBPal* palette)
{
    if (!palette || palette->GetNumEntries() == 0 || BitCount() != 8 || !m_bits)
        return false;
    const int n = GetNumColors();
    std::uint8_t* table = GetColorTable();
    std::vector<std::uint8_t> map(256);
    // Starting from the identity leaves pixel values beyond the colour table unchanged.
    for (int i = 0; i < 256; ++i)
        map[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(i);
    for (int i = 0; i < std::min(n, 256); ++i)
    {
        const std::uint8_t* e = table + 4 * i;
        map[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(palette->NearestIndex(qRgb(e[2], e[1], e[0])));
    }
    // Pixels are remapped while the table still holds the old colours the map was built from; the
    // new colours go in afterwards. The loop covers whole rows, so padding bytes pass through the
    // map too.
    const std::int64_t count = std::min<std::int64_t>(RowLength() * GetHeight(), m_bitsSize);
    for (std::int64_t i = 0; i < count; ++i)
        m_bits[i] = map[m_bits[i]];
    const int copied = std::min(n, palette->GetNumEntries());
    for (int i = 0; i < copied; ++i)
    {
        const QRgb c = palette->Entries()[static_cast<std::size_t>(i)];
        table[4 * i] = static_cast<std::uint8_t>(qBlue(c));
        table[4 * i + 1] = static_cast<std::uint8_t>(qGreen(c));
        table[4 * i + 2] = static_cast<std::uint8_t>(qRed(c));
    }
    // Makes the count explicit, so a field that was 0 for a full 8-bit table now reads 256.
    PutLE<std::uint32_t>(m_info.data(), kColorsUsedAt, static_cast<std::uint32_t>(n));
    return true;
}

bool CDIB::CreateBitmap(QSize& size, QImage& bitmap) const
{
    size = QSize(0, 0);
    if (!m_bits)
        return false;
    bitmap = ToImage();
    if (bitmap.isNull())
        return false;
    size = bitmap.size();
    return true;
}

bool CDIB::SetBitmap(const std::uint8_t* header, std::uint8_t* bits)
{
    const std::size_t size = kInfoHeaderSize + 4 * static_cast<std::size_t>(NumColors(header));
    // The header is copied before Free, so it may point into this object's own header block.
    std::vector<std::uint8_t> info(header, header + size);
    PutLE<std::uint32_t>(info.data(), 0, kInfoHeaderSize);
    Free();
    m_info = std::move(info);
    m_infoSize = static_cast<std::int32_t>(m_info.size());
    // m_ownedBits stays empty, so the buffer remains the caller's to release, and changes made
    // through this object land directly in it.
    m_bits = bits;
    m_ownsBits = false;
    m_bitsSize = static_cast<std::int32_t>(RowLength() * GetHeight());
    return true;
}

bool CDIB::BeginSection()
{
    QImage image = ToImage();
    if (image.isNull())
        return false;
    // The section is a separate copy: painting on it does not reach the pixel block until
    // EndSection, and replacing the image in between discards it through Free.
    m_section = std::move(image);
    return true;
}

bool CDIB::EndSection()
{
    if (!m_section)
        return false;
    // The section is closed before the pixels are written, so a second EndSection returns false.
    const QImage section = std::move(*m_section);
    m_section.reset();
    const int bits = BitCount();
    if (bits == 8)
    {
        CDIBPal palette;
        // Painted colours are matched to the image's existing table, which is not extended;
        // blended edges therefore become the nearest entry.
        palette.Create(*this);
        for (int y = 0; y < section.height(); ++y)
            for (int x = 0; x < section.width(); ++x)
                *GetPixelAddress(x, y) = static_cast<std::uint8_t>(palette.NearestIndex(section.pixel(x, y)));
    }
    else if (bits == 24 || bits == 32)
    {
        const std::int64_t row = RowLength();
        for (int y = 0; y < section.height(); ++y)
            for (int x = 0; x < section.width(); ++x)
            {
                std::uint8_t* p = m_bits + (GetHeight() - 1 - y) * row + x * (bits / 8);
                const QRgb c = section.pixel(x, y);
                // The fourth byte of a 32-bit pixel is left as it was.
                p[0] = static_cast<std::uint8_t>(qBlue(c));
                p[1] = static_cast<std::uint8_t>(qGreen(c));
                p[2] = static_cast<std::uint8_t>(qRed(c));
            }
    }
    return true;
}
