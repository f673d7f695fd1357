// Bitmaps written and read back, checked against Pillow, drawn through
// QImage, and damaged copies read without harm.
#include "core/LittleEndian.h"
#include "core/MessageNotifier.h"
#include "core/tests/MutationSupport.h"
#include "ui/CDIB.h"
#include "ui/CDIBPal.h"
#include "GuiTestApp.h"

#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace
{

namespace fs = std::filesystem;

// Returns whatever the command printed on standard output. The exit status is not looked at, and a
// pipe that can't be opened gives an empty string, so callers notice a failed command only through
// wrong output or a missing file.
std::string RunCommand(const std::string& command)
{
    std::string output;
    if (FILE* pipe = popen(command.c_str(), "r"))
    {
        char buffer[4096];
        std::size_t n;
        while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0)
            output.append(buffer, n);
        pclose(pipe);
    }
    return output;
}

// EXPECT_TRUE rather than ASSERT_TRUE, because gtest's ASSERT macros return without a value and
// can't be used in a function that returns a string.
std::string Bytes(const CDIB& dib)
{
    std::ostringstream out;
    EXPECT_TRUE(dib.Write(out));
    return out.str();
}

bool ReadBytes(CDIB& dib, const std::string& bytes)
{
    std::istringstream in(bytes);
    return dib.Read(in);
}

// Joins the header block, colour table included, with the pixel bytes, so one string comparison
// shows whether two images are equal. An image without pixels contributes its header block alone.
std::string Contents(const CDIB& dib)
{
    std::string s(dib.HeaderBlock().begin(), dib.HeaderBlock().end());
    if (dib.Bits())
        s.append(reinterpret_cast<const char*>(dib.Bits()), static_cast<std::size_t>(dib.BitsSize()));
    return s;
}

// The process id keeps test programs running at the same time apart. Within one process the path
// is fixed, so hold only one instance at a time: the first to be destroyed deletes the folder for
// both.
struct TempDir
{
    fs::path path = fs::temp_directory_path() / ("kve_dib_" + std::to_string(::getpid()));
    TempDir() { fs::create_directories(path); }
    ~TempDir() { fs::remove_all(path); }
};

// Collects message texts while it lives, instead of passing them to the earlier handler. The
// handler holds this object's address, so the object must stay where it was built; the destructor
// puts the old handler back before the vector goes.
struct MessageCapture
{
    std::vector<std::string> texts;
    Kve::MessageHandler previous;
    MessageCapture()
    {
        previous = Kve::SetMessageHandler([this](const std::string& text, const std::string&, int) {
            texts.push_back(text);
            return 1;
        });
    }
    ~MessageCapture() { Kve::SetMessageHandler(previous); }
};

// A small 8-bit image with distinct indexes in every pixel.
CDIB Sample3x2()
{
    CDIB dib;
    EXPECT_TRUE(dib.Create(3, 2));
    const std::uint8_t indexes[2][3] = {{249, 250, 252}, {0, 255, 7}}; // red green blue / black white silver
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x)
            *dib.GetPixelAddress(x, y) = indexes[y][x];
    return dib;
}

} // namespace

TEST(CDIB, WritesAnEightBitFileThatReadsBackAndPillowAgrees)
{
    GuiTestApp();
    const CDIB dib = Sample3x2();
    const std::string bytes = Bytes(dib);
    // 14 bytes of file header, 40 of info header, 256 * 4 of colour table and two rows of 3 pixels
    // padded to 4 bytes: 14 + 40 + 1024 + 8 = 1086. The pixels therefore start at 1078.
    ASSERT_EQ(bytes.size(), 1086u);
    EXPECT_EQ(Kve::GetLE<std::uint32_t>(bytes.data(), 2), 1086u);
    EXPECT_EQ(Kve::GetLE<std::uint32_t>(bytes.data(), 10), 1078u);

    CDIB back;
    ASSERT_TRUE(ReadBytes(back, bytes));
    EXPECT_EQ(Contents(back), Contents(dib));
    // GetPixel gives red in the low byte and blue in the third, the reverse of qRgb, so red is
    // 0x0000FF here.
    EXPECT_EQ(back.GetPixel(0, 0), 0x0000FFu); // red
    EXPECT_EQ(back.GetPixel(2, 0), 0xFF0000u); // blue
    EXPECT_EQ(back.GetPixel(1, 1), 0xFFFFFFu);
    // y = 0 is the top row, the last row of the block.
    EXPECT_EQ(back.GetPixelAddress(0, 0), back.Bits() + 4);

    TempDir dir;
    const std::string path = (dir.path / "s.bmp").string();
    ASSERT_TRUE(dib.Save(path));
    const std::string pillow = RunCommand(
        "/usr/bin/python3 -c \"from PIL import Image; im=Image.open('" + path +
        "').convert('RGB'); print(im.size, [im.getpixel((x,y)) for y in range(2) for x in range(3)])\"");
    EXPECT_EQ(pillow, "(3, 2) [(255, 0, 0), (0, 255, 0), (0, 0, 255), (0, 0, 0), (255, 255, 255), (192, 192, 192)]\n");
}

TEST(CDIB, ReadsPillowTrueColourAndCoreHeaderFilesAndDrawsThem)
{
    GuiTestApp();
    TempDir dir;
    const std::string path = (dir.path / "rgb.bmp").string();
    // The command's result is dropped; if Pillow fails to write the file, the Load below stops the
    // test.
    RunCommand("/usr/bin/python3 -c \"from PIL import Image; im=Image.new('RGB',(5,3),(10,20,30)); "
               "im.putpixel((4,0),(200,100,50)); im.putpixel((0,2),(1,2,3)); im.save('" +
               path + "')\"");
    CDIB dib;
    ASSERT_TRUE(dib.Load(path));
    // 24-bit pixels carry their own colour, so there is no table to count.
    EXPECT_EQ(dib.GetNumColors(), 0);
    EXPECT_EQ(dib.GetWidth(), 5);
    EXPECT_EQ(dib.GetPixel(4, 0), 200u | (100u << 8) | (50u << 16));
    EXPECT_EQ(dib.GetPixel(0, 2), 1u | (2u << 8) | (3u << 16));
    QImage canvas(20, 10, QImage::Format_RGB32);
    canvas.fill(Qt::white);
    {
        QPainter painter(&canvas);
        dib.Draw(painter, 2, 1);
        dib.Draw(painter, 10, 0, 10, 6); // stretched twice
    }
    // Image pixel (4, 0) drawn at offset (2, 1) lands on (6, 1). In the doubled copy, canvas (14,
    // 3) comes from x = (14 - 10) / 2 = 2 and y = 3 / 2 = 1, a background pixel. Canvas (0, 0)
    // lies outside both drawings and stays white.
    EXPECT_EQ(canvas.pixel(6, 1), qRgb(200, 100, 50));
    EXPECT_EQ(canvas.pixel(3, 2), qRgb(10, 20, 30));
    EXPECT_EQ(canvas.pixel(0, 0), qRgb(255, 255, 255));
    EXPECT_EQ(canvas.pixel(14, 3), qRgb(10, 20, 30));

    // The older core header: 12 bytes, three-byte colour entries.
    std::string core(14 + 12 + 3 * 256 + 4 * 2, '\0');
    Kve::PutLE<std::uint16_t>(core.data(), 0, 0x4D42);
    Kve::PutLE<std::uint32_t>(core.data(), 2, static_cast<std::uint32_t>(core.size()));
    Kve::PutLE<std::uint32_t>(core.data(), 10, 14 + 12 + 3 * 256);
    Kve::PutLE<std::uint32_t>(core.data(), 14, 12);
    Kve::PutLE<std::uint16_t>(core.data(), 18, 2);  // width
    Kve::PutLE<std::uint16_t>(core.data(), 20, 2);  // height
    Kve::PutLE<std::uint16_t>(core.data(), 22, 1);
    Kve::PutLE<std::uint16_t>(core.data(), 24, 8);
    core[26 + 3 * 7 + 0] = 9;  // entry 7: blue 9, green 8, red 7
    core[26 + 3 * 7 + 1] = 8;
    core[26 + 3 * 7 + 2] = 7;
    core[14 + 12 + 3 * 256 + 4] = 7; // top row, first pixel
    CDIB old;
    ASSERT_TRUE(ReadBytes(old, core));
    // Reading turns the core header into the 40-byte form and widens each colour entry from three
    // bytes to four, with the added byte 0. Other code can then rely on a single layout.
    EXPECT_EQ(Kve::GetLE<std::uint32_t>(old.HeaderBlock().data(), 0), 40u);
    EXPECT_EQ(old.HeaderBlock().size(), 40u + 4 * 256);
    EXPECT_EQ(old.GetPixel(0, 0), 7u | (8u << 8) | (9u << 16));
    EXPECT_EQ(old.GetColorTable()[4 * 7 + 3], 0);
}

TEST(CDIB, ColourCountsPixelAccessCopiesAndPalettes)
{
    GuiTestApp();
    std::uint8_t header[40] = {};
    Kve::PutLE<std::uint32_t>(header, 0, 40);
    // With a used count of 0, an image of up to 8 bits has the full 2^bits entries; a stated count
    // such as 16 replaces that. Above 8 bits the answer is 0.
    const struct { int bits; std::uint32_t used; int count; } cases[] = {
        {1, 0, 2}, {4, 0, 16}, {8, 0, 256}, {8, 16, 16}, {16, 0, 0}, {24, 0, 0}, {32, 0, 0}};
    for (const auto& c : cases)
    {
        Kve::PutLE<std::uint16_t>(header, 14, static_cast<std::uint16_t>(c.bits));
        Kve::PutLE<std::uint32_t>(header, 32, c.used);
        EXPECT_EQ(CDIB::NumColors(header), c.count) << c.bits << " bits, " << c.used << " used";
    }

    CDIB dib = Sample3x2();
    // Coordinates outside the image are legal for GetPixel and GetPixelIndex, which act as if
    // index 0 were there. GetPixelAddress returns null instead, so its callers must check before
    // writing.
    EXPECT_EQ(dib.GetPixel(-1, 0), dib.GetPixel(1, 5));
    EXPECT_EQ(dib.GetPixel(3, 0), 0u); // entry 0 is black
    EXPECT_EQ(dib.GetPixelAddress(3, 0), nullptr);
    EXPECT_EQ(dib.GetPixelIndex(0, 2), 0);

    // A copy owns its own pixels: writing 1 into it leaves the 249 in the source alone.
    CDIB copy = dib;
    *copy.GetPixelAddress(0, 0) = 1;
    EXPECT_EQ(dib.GetPixelIndex(0, 0), 249);
    EXPECT_EQ(Contents(CDIB(dib)), Contents(dib));

    CDIB target;
    ASSERT_TRUE(target.Create(4, 4));
    // Row 3 is the bottom row and so the lowest address in the block; starting there, BitsSize
    // bytes cover the whole target. Starting at row 0 would run past the end.
    std::memset(target.GetPixelAddress(0, 3), 5, static_cast<std::size_t>(target.BitsSize()));
    *dib.GetPixelAddress(1, 0) = 5;
    // Places the 3 x 2 source at (1, 1) and skips source bytes equal to 5. Source (2, 1), which is
    // 7, arrives at (3, 2), while column 0 lies outside the copied area.
    dib.CopyBits(&target, 1, 1, 3, 2, 0, 0, 5);
    EXPECT_EQ(target.GetPixelIndex(1, 1), 249);
    EXPECT_EQ(target.GetPixelIndex(2, 1), 5); // under a transparent source byte
    EXPECT_EQ(target.GetPixelIndex(3, 2), 7);
    EXPECT_EQ(target.GetPixelIndex(0, 1), 5);
    // A transparent value of -1 matches no byte, so all six pixels are copied, index 0 among them.
    dib.CopyBits(&target, 0, 0, 3, 2, 0, 0, -1);
    EXPECT_EQ(target.GetPixelIndex(1, 0), 5);
    EXPECT_EQ(target.GetPixelIndex(0, 1), 0);

    CDIBPal palette;
    // Taken before the image is remapped below, so this palette keeps the original 256 colours
    // that the swatch check at the end needs.
    ASSERT_TRUE(palette.Create(dib));
    EXPECT_EQ(palette.GetNumEntries(), 256);
    EXPECT_FALSE(palette.MakeIdentity()); // the offscreen display is true-colour
    CDIBPal small;
    small.SetEntries({qRgb(0, 0, 0), qRgb(250, 0, 0), qRgb(255, 255, 255)});
    // Remapping changes both indexes and colour table. Red, index 249, moves to entry 1, the
    // closest of the three, and then reads back as 250 rather than 255; white moves from 255 to 2.
    ASSERT_TRUE(dib.MapColorsToPalette(&small));
    EXPECT_EQ(dib.GetPixelIndex(0, 0), 1);
    EXPECT_EQ(dib.GetPixelIndex(1, 1), 2);
    EXPECT_EQ(dib.GetPixel(0, 0), 250u);
    EXPECT_FALSE(dib.MapColorsToPalette(nullptr));

    // Drawing a section changes the pixels when it ends.
    ASSERT_TRUE(dib.BeginSection());
    {
        // The inner block ends the painter before EndSection turns the painted pixels back into
        // indexes. White becomes 2, its place in the three-colour palette.
        QPainter painter(dib.Section());
        painter.fillRect(0, 0, 1, 1, QColor(255, 255, 255));
    }
    EXPECT_TRUE(dib.EndSection());
    EXPECT_EQ(dib.GetPixelIndex(0, 0), 2);

    QImage swatches(160, 160, QImage::Format_RGB32);
    swatches.fill(Qt::black);
    {
        QPainter painter(&swatches);
        palette.Draw(painter, QRect(0, 0, 160, 160), false);
    }
    // The 160-pixel square holds 16 x 16 cells of 10 pixels, so (65, 155) is the middle of column
    // 6, row 15: 15 * 16 + 6 = 246.
    EXPECT_EQ(swatches.pixel(65, 155), qRgb(0xFF, 0xFB, 0xF0)); // entry 246: row 15, column 6
}

TEST(CDIB, LoadAndSaveReportFailuresNamingTheFile)
{
    GuiTestApp();
    MessageCapture messages;
    TempDir dir;
    // A chooser that returns no name stands for the user cancelling. An empty path asks the
    // chooser, and cancelling fails quietly, without a message.
    const auto previous = CDIB::SetFileChooser([](bool, const std::string&) { return std::nullopt; });
    CDIB dib;
    EXPECT_FALSE(dib.Load(""));
    EXPECT_FALSE(dib.Save(""));
    EXPECT_TRUE(messages.texts.empty());
    CDIB::SetFileChooser(previous);

    EXPECT_FALSE(dib.Load((dir.path / "missing.bmp").string()));
    ASSERT_EQ(messages.texts.size(), 1u);
    EXPECT_EQ(messages.texts[0], "Failed to open file\n" + (dir.path / "missing.bmp").string());

    const std::string junk = (dir.path / "junk.bmp").string();
    std::ofstream(junk) << "BM not really";
    EXPECT_FALSE(dib.Load(junk));
    EXPECT_EQ(messages.texts.back(), "Failed to load file\n" + junk);
    // The failed loads leave this never-filled image empty, and a palette can't be made from an
    // image without colours.
    EXPECT_EQ(dib.GetNumColors(), 0);
    CDIBPal palette;
    EXPECT_FALSE(palette.Create(dib));

    const CDIB sample = Sample3x2();
    EXPECT_FALSE(sample.Save((dir.path / "no" / "such.bmp").string()));
    EXPECT_EQ(messages.texts.back(), "Failed to open file\n" + (dir.path / "no" / "such.bmp").string());
}

TEST(CDIB, DamagedFilesAreRefusedAndLeaveTheImage)
{
    GuiTestApp();
    const CDIB sample = Sample3x2();
    const std::string good = Bytes(sample);

    // The faults of the plain reader, one by one.
    const auto with = [&](std::size_t at, std::uint32_t value) {
        std::string s = good;
        Kve::PutLE<std::uint32_t>(s.data(), at, value);
        return s;
    };
    // Info header fields sit at 14 plus their offset. A file size of 1080 leaves 1080 - 1078 = 2
    // bytes for 8 bytes of rows. The count 0x40000000 times 4 wraps to 0 in 32 bits, so a size
    // check done in that width would miss it. The last case is one byte short of its stated size.
    const std::string refused[] = {
        with(10, 2000),                      // pixel offset past the file size
        with(2, 5000),                       // file size beyond the bytes there
        with(2, 1080),                       // a block shorter than its rows
        with(14 + 32, 0x40000000),           // colours used far beyond the file
        with(14 + 4, 0),                     // width 0
        with(14 + 8, static_cast<std::uint32_t>(-2)), // top-down or negative height
        with(14 + 4, 0x7FFFFFFF),            // rows far beyond the block
        with(14 + 16, 1),                    // compressed
        good.substr(0, 1085),
    };
    for (const std::string& bytes : refused)
    {
        // Starts from a filled image, so a refused read that had already replaced part of it would
        // show in the comparison.
        CDIB dib = sample;
        EXPECT_FALSE(ReadBytes(dib, bytes));
        EXPECT_EQ(Contents(dib), Contents(sample));
    }

    // The shortened input is 200 + 16 = 216 bytes: both headers, the start of the colour table,
    // its last two entries and the pixels.
    std::vector<std::string> inputs = KveTest::CountsAtEveryOffset(good.substr(0, 200) + good.substr(1070));
    KveTest::Mutator mutator(24);
    for (int i = 0; i < 3000; ++i)
        inputs.push_back(mutator.Mutate(good));
    KveTest::AllocationGuard guard;
    for (std::size_t i = 0; i < inputs.size(); ++i)
    {
        CDIB dib = sample;
        // Reset after the sample is copied, so the figure checked at the end of the pass covers
        // reading this input and, if it was accepted, drawing it.
        guard.Reset();
        if (ReadBytes(dib, inputs[i]))
        {
            QImage canvas(8, 8, QImage::Format_RGB32);
            QPainter painter(&canvas);
            dib.Draw(painter, 0, 0);
            dib.Draw(painter, 0, 0, 8, 8);
            // Runs from -1 up to and including the height, so rows just outside the image are
            // probed too. Columns stop at 63, which bounds the work when a damaged file claims a
            // great width.
            for (int y = -1; y <= dib.GetHeight(); ++y)
                for (int x = -1; x <= dib.GetWidth() && x < 64; ++x)
                    (void)dib.GetPixel(x, y);
        }
        else
            EXPECT_EQ(Contents(dib), Contents(sample)) << "input " << i;
        // The limit grows with the input: 4 * 1086 + 4096 = 8440 for a full-length file. A reader
        // that trusted a damaged count before comparing it with the bytes present would go over
        // it.
        EXPECT_LE(guard.Largest(), 4 * inputs[i].size() + 4096) << "input " << i;
    }
}
