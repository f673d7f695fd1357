#pragma once
// One device-independent bitmap held in memory: a header block (the 40-byte
// information header and its colour table) and a pixel block of bottom-up
// rows padded to 4 bytes. Read from and written to BMP files; drawn through
// QImage.
//
// Every size taken from a file is checked against the bytes the file holds
// before anything is allocated, so a damaged file gives false and leaves the
// image as it was.

#include <cstdint>
#include <functional>
#include <istream>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include <QImage>
#include <QRect>

class QPainter;
class CDIBPal;

/// A colour value: red + 256 green + 65536 blue.
using DibColor = std::uint32_t;

class CDIB
{
public:
    static constexpr std::int32_t kInfoHeaderSize = 40;
    static constexpr std::int32_t kFileHeaderSize = 14;

    CDIB() = default;
    CDIB(const CDIB& other);
    CDIB& operator=(const CDIB& other);
    /// An 8-bit image of `image`'s size whose pixels index this class's
    /// standard colour table (the nearest entry for each colour).
    explicit CDIB(const QImage& image);
    virtual ~CDIB();

    /// Replaces the image by an 8-bit image of that size, all pixels 0.
    virtual bool Create(std::int32_t width, std::int32_t height);
    virtual std::int32_t GetWidth() const;
    virtual std::int32_t GetHeight() const;
    /// The pixel's colour; outside the image the colour of table entry 0.
    virtual DibColor GetPixel(std::int32_t x, std::int32_t y) const;
    virtual void GetRect(QRect& rect) const;
    /// Reads a BMP file image from the stream's current position.
    virtual bool Read(std::istream& file);
    /// Reads a BMP file; with no name asks for one.
    virtual bool Load(const std::string& name);
    /// Writes the image as a BMP file image at the stream's position.
    virtual bool Write(std::ostream& file) const;
    /// Writes a BMP file (the old file survives a failure); with no name asks.
    virtual bool Save(const std::string& name) const;
    virtual bool MapColorsToPalette(const CDIBPal* palette);
    /// The whole image stretched (smoothly) into the rectangle.
    virtual void Draw(QPainter& painter, int x, int y, int width, int height) const;
    /// The whole image at its own size.
    virtual void Draw(QPainter& painter, int x, int y) const;
    /// Copies a w × h rectangle of colour indexes into `target`; bytes equal
    /// to `transparent` (−1: none) are skipped.
    virtual void CopyBits(CDIB* target, int tx, int ty, int w, int h, int sx, int sy, int transparent) const;

    /// The image as a device picture; false (size 0 × 0) without pixels.
    bool CreateBitmap(QSize& size, QImage& bitmap) const;
    std::uint8_t GetPixelIndex(std::int32_t x, std::int32_t y) const;
    std::uint8_t* GetPixelAddress(std::int32_t x, std::int32_t y);
    /// The first colour-table entry (blue, green, red, 0), null without image.
    const std::uint8_t* GetColorTable() const;
    std::uint8_t* GetColorTable();
    int GetNumColors() const;
    /// Copies the header (with its table) and borrows `bits`, which must hold
    /// the rows the header describes and outlive their use here.
    bool SetBitmap(const std::uint8_t* header, std::uint8_t* bits);

    /// A painter-ready picture of the pixels while a section is open; the
    /// caller draws on it, EndSection brings the pixels up to date.
    bool BeginSection();
    QImage* Section() { return m_section ? &*m_section : nullptr; }
    bool EndSection();

    /// The colour count of a header: colours used, else by bit count
    /// (1, 4, 8 bits: 2, 16, 256; true-colour depths carry no table).
    static int NumColors(const std::uint8_t* header);
    /// Bytes of one row of `width` pixels of `bitCount` bits, padded to 4.
    static std::int64_t RowBytes(std::int64_t width, int bitCount);

    const std::vector<std::uint8_t>& HeaderBlock() const { return m_info; }
    std::int32_t BitsSize() const { return m_bitsSize; }
    const std::uint8_t* Bits() const { return m_bits; }
    bool HasImage() const { return !m_info.empty(); }
    /// The image as the header describes it (empty without image).
    QImage ToImage() const;

    /// Asks for a file name (save: for writing); nullopt when cancelled.
    /// Tests replace it; the default shows a file dialog.
    using FileChooser = std::function<std::optional<std::string>(bool save, const std::string& filter)>;
    static FileChooser SetFileChooser(FileChooser chooser);

    static const char* const kFilter;

private:
    void Free();
    void Adopt(std::vector<std::uint8_t> info, std::vector<std::uint8_t> bits);
    int BitCount() const;
    std::int64_t RowLength() const { return RowBytes(GetWidth(), BitCount()); }
    std::int64_t PixelOffset(std::int32_t x, std::int32_t y) const;
    /// Pixel `x` of a row as the header describes it (a colour past the table: black).
    QRgb DecodePixel(const std::uint8_t* line, int x) const;

    std::vector<std::uint8_t> m_info;       // header block
    std::vector<std::uint8_t> m_ownedBits;  // pixel block when owned
    std::uint8_t* m_bits = nullptr;         // the pixels, owned or borrowed
    bool m_ownsBits = true;
    std::int32_t m_infoSize = 0;
    std::int32_t m_bitsSize = 0;
    std::optional<QImage> m_section;
};
