// The picture set: one picture per id at the size class, the same picture
// every time, distinct pictures for distinct ids, and the image lists and
// icons made from them.
#include "ui/CKveResourceBitmaps.h"
#include "GuiTestApp.h"

#include <QPainter>
#include <gtest/gtest.h>

#include <set>

namespace
{

/// The editor's forty pictures side by side in one row per size class.
QImage ContactSheet(int mode)
{
    // Each column is 34 wide, a 32 pixel picture and a gap of 2. The small pictures are 15 high
    // and start at y 0; the large ones start at 17 and end at 48 of 51 rows.
    QImage sheet(40 * 34, 34 + 17, QImage::Format_ARGB32);
    sheet.fill(Qt::white);
    QPainter painter(&sheet);
    for (int i = 0; i < 40; ++i)
    {
        const auto id = CKveResourceBitmaps::kEditorShortcutIcons[std::size_t(i)];
        painter.drawImage(i * 34, 0, Kve::DrawResourceImage(id, Kve::kButtonSize16, mode));
        painter.drawImage(i * 34, 17, Kve::DrawResourceImage(id, Kve::kButtonSize32, mode));
    }
    return sheet;
}

} // namespace

TEST(KveResource, SizesFollowTheSizeClass)
{
    // A button is its picture plus 7 pixels each way, as 16 x 15 gives 23 x 22. Class 9 does not
    // exist and falls back to the sizes of class 0.
    const struct
    {
        int sizeClass;
        QSize image, button;
    } cases[] = {{0, {16, 15}, {23, 22}}, {1, {24, 24}, {31, 31}}, {2, {32, 32}, {39, 39}},
                 {3, {48, 48}, {55, 55}}, {4, {64, 64}, {71, 71}}, {9, {16, 15}, {23, 22}}};
    for (const auto& c : cases)
    {
        EXPECT_EQ(Kve::ResourceImageSize(c.sizeClass), c.image) << c.sizeClass;
        EXPECT_EQ(Kve::ResourceButtonSize(c.sizeClass), c.button) << c.sizeClass;
        EXPECT_EQ(Kve::DrawResourceImage(1004, c.sizeClass).size(), c.image) << c.sizeClass;
    }
}

TEST(KveResource, PicturesAreDeterministicAndDistinct)
{
    GuiTestApp();
    std::set<QByteArray> seen;
    for (auto id : CKveResourceBitmaps::kEditorShortcutIcons)
    {
        const QImage a = Kve::DrawResourceImage(id, 0);
        // Drawn a second time, the picture must be equal in every pixel.
        EXPECT_EQ(a, Kve::DrawResourceImage(id, 0)) << id;
        EXPECT_EQ(qAlpha(a.pixel(0, 0)), 0) << id; // transparent corner
        EXPECT_EQ(qAlpha(a.pixel(8, 7)), 255) << id; // filled centre
        // The bytes are copied into the set, because the image is gone after this round.
        seen.insert(QByteArray(reinterpret_cast<const char*>(a.constBits()), int(a.sizeInBytes())));
    }
    // The set drops equal pictures, so 40 entries mean that no two of the 40 ids look alike.
    EXPECT_EQ(seen.size(), 40u);
    // The sheet matches the kept one pixel for pixel: no fonts, no smoothing.
    const QImage sheet = ContactSheet(Kve::kImageNormal);
    const QImage golden(KVE_TEST_DATA_DIR "/../golden/resource_icons.png");
    // Stops with a clear failure when the kept picture is absent or unreadable.
    ASSERT_FALSE(golden.isNull());
    // A loaded PNG may have another pixel format, so it is converted before the comparison.
    EXPECT_EQ(sheet, golden.convertToFormat(sheet.format()));
}

TEST(KveResource, ModesAndPaletteModes)
{
    // Size class 2 is 32 x 32, which the loops below rely on.
    const QImage normal = Kve::DrawResourceImage(7050, 2);
    const QImage hot = Kve::DrawResourceImage(7050, 2, Kve::kImageHot);
    const QImage disabled = Kve::DrawResourceImage(7050, 2, Kve::kImageDisabled);
    const QImage sixteen = Kve::DrawResourceImage(7050, 2, Kve::kImageNormal, Kve::kPaletteSixteen);
    const QRgb n = normal.pixel(16, 5), h = hot.pixel(16, 5), d = disabled.pixel(16, 5);
    // A hot picture may be brighter or equal, but not darker; a disabled one must be pure grey,
    // with all three channels equal.
    EXPECT_GE(qGray(h), qGray(n));
    EXPECT_TRUE(qRed(d) == qGreen(d) && qGreen(d) == qBlue(d));
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x)
        {
            const QRgb c = sixteen.pixel(x, y);
            // Transparent pixels show no colour and are left out.
            if (qAlpha(c) == 0)
                continue;
            // These four levels are the ones that occur in the classic sixteen colours.
            for (int channel : {qRed(c), qGreen(c), qBlue(c)})
                EXPECT_TRUE(channel == 0 || channel == 128 || channel == 192 || channel == 255) << x << "," << y;
        }
}

TEST(CKveResourceBitmaps, ImageListsHoldOnePicturePerIdInOrder)
{
    GuiTestApp();
    const std::vector<Kve::RegisteredIcons> ids(CKveResourceBitmaps::kEditorShortcutIcons.begin(),
                                                CKveResourceBitmaps::kEditorShortcutIcons.end());
    // Starts at a value other than 0, so that the 0 checked below must have been written by the
    // call.
    unsigned long error = 99;
    for (int sizeClass : {0, 2})
    {
        CImageList* list = CKveResourceBitmaps::CreateImageList(ids, sizeClass, 0, 0, &error);
        ASSERT_NE(list, nullptr);
        EXPECT_EQ(error, 0u);
        ASSERT_EQ(list->GetImageCount(), 40);
        EXPECT_EQ(QSize(list->Width(), list->Height()), Kve::ResourceImageSize(sizeClass));
        // Position 25 must hold the picture of id 10101; a list in another order would fail here.
        EXPECT_EQ(list->Image(25).toImage().convertToFormat(QImage::Format_ARGB32),
                  Kve::DrawResourceImage(10101, sizeClass));
        // Lists and icons go back through the class's own functions, one call for each one
        // created.
        CKveResourceBitmaps::FreeImageList(list);
    }
    QIcon* icon = CKveResourceBitmaps::CreateIcon(103);
    ASSERT_NE(icon, nullptr);
    // One icon carries two sizes.
    EXPECT_EQ(icon->availableSizes().size(), 2);
    CKveResourceBitmaps::DeleteIcon(icon);
    // The display's toolbar at size class 0: seven 16 x 15 pictures.
    CImageList* toolbar = CKveResourceBitmaps::CreateImageList({8950, 1005, 7050, 3023, 3024, 7015, 8003}, 0);
    EXPECT_EQ(toolbar->GetImageCount(), 7);
    // Index 6 is the last of the seven.
    EXPECT_EQ(toolbar->Image(6).size(), QSize(16, 15));
    CKveResourceBitmaps::FreeImageList(toolbar);
}

// Writes the sheets where a developer can look at them:
// KVE_WRITE_GOLDEN=<folder> ctest -R KveResource
TEST(KveResource, WritesSheetsWhenAsked)
{
    // Without the variable the test passes and writes nothing.
    if (const char* dir = std::getenv("KVE_WRITE_GOLDEN"))
    {
        // Has the name of the kept picture that the comparison above reads, so pointing the
        // variable at that folder replaces the reference.
        ContactSheet(Kve::kImageNormal).save(QString(dir) + "/resource_icons.png");
        ContactSheet(Kve::kImageDisabled).save(QString(dir) + "/resource_icons_disabled.png");
    }
}
