// Readers of whole files refuse what is not a regular file: opening a FIFO
// (or reading a device to its end) would wait for ever.

#include "core/CArchive.h"
#include "core/CQMarkup.h"
#include "core/FileOpenError.h"
#include "core/TextFile.h"

#include "TextTestSupport.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

TEST(SpecialFiles, AreRefusedWithoutWaiting)
{
    KveTest::TempDir dir;
    const std::string fifo = dir / "layout.xml";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    for (const std::string& path : {fifo, std::string("/dev/zero"), dir.path().string()})
    {
        CQMarkup doc;
        EXPECT_FALSE(doc.Load(path.c_str())) << path;
        EXPECT_THROW(Kve::ReadTextFile(path), Kve::file_open_error) << path;
        EXPECT_THROW(CArchive::FromFile(path), CFileException) << path;
    }
}
