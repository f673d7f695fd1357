/*
 * Drives the settings registry end to end and compares what it stores with what an independent SQL
 * query finds in the same database file. In the fixture tests a settings folder is set up before
 * the registry objects, values go in through CKVERegistry or RegistryKey, and the check uses
 * either the matching read or raw rows. The bar-state test puts a recording frame in place of a
 * real window. The last two tests make their own folders, because one needs a new store per round
 * and the other a store that cannot be created.
 */
#include "core/CKVERegistry.h"
#include "core/ProductKeys.h"

#include "platform/tests/ChildProcess.h"
#include "SettingsTestFolder.h"

#include <gtest/gtest.h>

#include <boost/signals2.hpp>

#include <cstdio>
#include <memory>
#include <vector>

#include "core/Klog.h"
#include "core/RegistryKey.h"

using namespace Kve;

namespace
{

// GoogleTest builds a new fixture object for each test, so m_folder and the store below it are not
// shared between tests.
class SettingsTest : public ::testing::Test
{
protected:
    // Runs the sqlite3 program on the store: an oracle independent of our reader.
    std::string Sql(const std::string& query) const
    {
        // The query sits inside double quotes in a shell command, so it must not contain double
        // quotes, dollar signs or backticks. Single quotes are fine, as in LIKE '%Backup%'.
        const std::string cmd = "sqlite3 -separator '|' '" + m_folder.Database().string() + "' \"" + query + "\"";
        std::unique_ptr<FILE, int (*)(FILE*)> pipe(::popen(cmd.c_str(), "r"), ::pclose);
        std::string out;
        char buf[512];
        // Rows longer than the buffer arrive in pieces and are joined again. If popen failed, the
        // null pipe ends the loop at once and the caller compares against an empty string.
        while (pipe && std::fgets(buf, sizeof buf, pipe.get()))
            out += buf;
        return out;
    }

    KveTest::ScopedSettingsFolder m_folder;
};

} // namespace

TEST(ProductKeys, KeyPathsFollowProductAndModuleTables)
{
    struct Case
    {
        const char* app;
        const char* section;
        int product;
        int module;
        const char* path;
    };
    // Product and module pick the fixed part, then app and section are appended. A section without
    // an app is dropped, as in the third row. Product 10 with module 2 has no product or version
    // part, and product 12 with module 9 falls back to the bare root.
    const Case cases[] = {
        {nullptr, nullptr, 2, 1, "Software\\KVE\\TOVRa\\8.0\\Core"},
        {"App", "Sec", 2, 1, "Software\\KVE\\TOVRa\\8.0\\Core\\App\\Sec"},
        {"", "Sec", 2, 1, "Software\\KVE\\TOVRa\\8.0\\Core"},
        {"App", nullptr, 4, 8, "Software\\KVE\\Belmat\\1.1\\Export\\App"},
        {nullptr, nullptr, 0, 0, "Software\\KVE"},
        {nullptr, nullptr, 10, 2, "Software\\KVE\\Displays"},
        {nullptr, nullptr, 12, 9, "Software\\KVE"},
        {nullptr, nullptr, 11, 3, "Software\\KVE\\Tovra\\9.0\\Drivers"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(BuildProductKeyPath(c.app, c.section, c.product, c.module), c.path);
    // The sub path is the same key without the leading "Software\", so both functions must agree
    // on the tables.
    EXPECT_EQ(GetProductSubPath(2, 1), "KVE\\TOVRa\\8.0\\Core");
}

TEST_F(SettingsTest, ValuesAreStoredWithTheirRegistryTypesUnderTheProductKey)
{
    // "Export" appears twice in the path: module 8 supplies the first, the application name the
    // second.
    CKVERegistry reg("Export", 2, 8);
    EXPECT_EQ(reg.GetKeyPath(), "Software\\KVE\\TOVRa\\8.0\\Export\\Export");
    EXPECT_EQ(reg.WriteBool("b", true), 1);
    EXPECT_EQ(reg.WriteWord("w", 0x1234), 1);
    EXPECT_EQ(reg.WriteDword("dw", 0x01020304), 1);
    EXPECT_EQ(reg.WriteInt("i", -2), 1);
    EXPECT_EQ(reg.WriteDouble("d", 1.5), 1);
    EXPECT_EQ(reg.WriteFloat("f", 1.5f), 1);
    EXPECT_EQ(reg.WriteString("s", "abc"), 1);
    EXPECT_EQ(reg.WriteByteArray("ba", {9, 8, 7}), 1);

    // Eight writes give nine rows, since a byte array also stores its length under a second name.
    // Only WriteInt and that length use type 4; WriteDword stores type 3 like the other binary
    // values. Numbers are little-endian: 0x1234 becomes 3412 and -2 becomes FEFFFFFF. The string
    // keeps its terminating zero, so "abc" takes four bytes.
    EXPECT_EQ(Sql("SELECT key, name, type, hex(data) FROM registry_values ORDER BY name"),
              "Software\\KVE\\TOVRa\\8.0\\Export\\Export\\Settings|b|3|01\n"
              "Software\\KVE\\TOVRa\\8.0\\Export\\Export\\Settings|ba|3|090807\n"
              "Software\\KVE\\TOVRa\\8.0\\Export\\Export\\Settings|ba-size of bytearray|4|03000000\n"
              "Software\\KVE\\TOVRa\\8.0\\Export\\Export\\Settings|d|3|000000000000F83F\n"
              "Software\\KVE\\TOVRa\\8.0\\Export\\Export\\Settings|dw|3|04030201\n"
              "Software\\KVE\\TOVRa\\8.0\\Export\\Export\\Settings|f|3|0000C03F\n"
              "Software\\KVE\\TOVRa\\8.0\\Export\\Export\\Settings|i|4|FEFFFFFF\n"
              "Software\\KVE\\TOVRa\\8.0\\Export\\Export\\Settings|s|1|61626300\n"
              "Software\\KVE\\TOVRa\\8.0\\Export\\Export\\Settings|w|3|3412\n");
}

TEST_F(SettingsTest, EmptyApplicationStillOpensTheSettingsKey)
{
    CKVERegistry reg("", 2, 1);
    EXPECT_EQ(reg.GetKeyPath(), "Software\\KVE\\TOVRa\\8.0\\Core");
    reg.WriteInt("x", 1);
    // GetKeyPath stops at the module, but the value lands one level deeper, in the Settings key.
    EXPECT_EQ(Sql("SELECT key FROM registry_values"), "Software\\KVE\\TOVRa\\8.0\\Core\\Settings\n");
}

TEST_F(SettingsTest, ReadsAcceptAnyStoredTypeThatFits)
{
    CKVERegistry reg(2, 1);
    reg.WriteInt("int", 0x11223344);
    std::uint32_t dw = 0;
    std::int32_t l = 0;
    std::uint32_t u = 0;
    // WriteInt stored type 4 while WriteDword would have stored type 3, so this read succeeds only
    // because the size is compared and not the type.
    EXPECT_EQ(reg.ReadDword("int", dw), 1);
    EXPECT_EQ(reg.ReadLong("int", l), 1);
    EXPECT_EQ(reg.ReadUInt("int", u), 1);
    EXPECT_EQ(dw, 0x11223344u);

    reg.WriteByte("byte", 0x7F);
    // The preset pattern shows which bytes a short value touches. One stored byte replaces the low
    // byte and leaves 0x555555 above it, so a caller must initialise the variable before reading.
    std::int32_t filled = 0x55555555;
    EXPECT_EQ(reg.ReadInt("byte", filled), 1);
    EXPECT_EQ(filled, 0x5555557F); // only the low byte

    std::uint16_t tooSmall = 7;
    EXPECT_EQ(reg.ReadWord("int", tooSmall), 0); // 4 bytes do not fit 2
    EXPECT_EQ(tooSmall, 7);

    std::int32_t missing = 42;
    EXPECT_EQ(reg.ReadInt("missing", missing), 0);
    EXPECT_EQ(missing, 42);
    // The result still tells that nothing was stored, even though the variable now holds the
    // default. Code that treats 0 as "variable unchanged" is right for ReadInt but wrong here.
    EXPECT_EQ(reg.ReadIntOr("missing", missing, 9), 0);
    EXPECT_EQ(missing, 9);
    std::string text = "kept";
    EXPECT_EQ(reg.ReadStringOr("missing", text, "fallback"), 0);
    EXPECT_EQ(text, "fallback");
}

TEST_F(SettingsTest, StringsUpTo259CharactersReadBack)
{
    CKVERegistry reg(2, 1);
    const std::string fits(259, 'x');
    // With the terminating zero, 259 characters take 260 bytes and 260 characters take 261.
    // Writing does not check this limit, so the longer string is stored successfully and then
    // cannot be read.
    const std::string tooLong(260, 'y');
    EXPECT_EQ(reg.WriteString("fits", fits), 1);
    EXPECT_EQ(reg.WriteString("long", tooLong), 1);
    std::string out;
    EXPECT_EQ(reg.ReadString("fits", out), 1);
    EXPECT_EQ(out, fits);
    EXPECT_EQ(reg.ReadString("long", out), 0);

    // Standard strings are read as Windows-1252 and handed back as UTF-8.
    reg.WriteString("ansi", "Gr\xFC\xDF");
    std::string utf8;
    EXPECT_EQ(reg.ReadStdString("ansi", utf8), 1);
    // FC and DF are single Windows-1252 bytes; each becomes two bytes in UTF-8, C3 BC and C3 9F.
    EXPECT_EQ(utf8, "Gr\xC3\xBC\xC3\x9F");
}

TEST_F(SettingsTest, ByteArraysAndPlacementsCrossProcesses)
{
    // The writer is a separate process, so the later reads can only succeed through the store and
    // not through memory kept by this process. The lambda's result is what Wait returns.
    KveTest::Child writer([] {
        CKVERegistry reg("Display", 2, 2);
        WindowPlacement wp;
        // A wrong length is passed on purpose. The reader gets 44, so the writer fills in the
        // structure size itself.
        wp.length = 0;
        wp.showCmd = 3;
        wp.normalPosition = {10, 20, 300, 400};
        const bool ok = reg.WriteWindowPlacement(wp) && reg.WriteByteArray("layout", {1, 2, 3, 4, 5}) &&
                        reg.WriteByteArray("empty", {});
        return ok ? 0 : 1;
    });
    // The writer must have finished before the first read, or the values may not be there yet.
    ASSERT_EQ(writer.Wait(), 0);

    CKVERegistry reg("Display", 2, 2);
    WindowPlacement wp{};
    wp.showCmd = -1;
    ASSERT_EQ(reg.ReadWindowPlacement(&wp), 1);
    EXPECT_EQ(wp.length, 44);
    EXPECT_EQ(wp.showCmd, 3);
    EXPECT_EQ(wp.normalPosition.bottom, 400);
    // Starting with a stale element shows that a read replaces the vector instead of appending to
    // it.
    std::vector<std::uint8_t> bytes{9};
    EXPECT_EQ(reg.ReadByteArray("layout", bytes), 1);
    EXPECT_EQ(bytes, (std::vector<std::uint8_t>{1, 2, 3, 4, 5}));
    // An array without elements is a stored value and reads back with 1, which keeps it distinct
    // from a missing name, which gives 0.
    EXPECT_EQ(reg.ReadByteArray("empty", bytes), 1);
    EXPECT_TRUE(bytes.empty());
    EXPECT_EQ(reg.ReadByteArray("missing", bytes), 0);
    EXPECT_EQ(Sql("SELECT length(data) FROM registry_values WHERE name = 'Window'"), "44\n");
    // The first four bytes are the length field: 44 is 0x2C, stored low byte first.
    EXPECT_EQ(Sql("SELECT hex(substr(data, 1, 4)) FROM registry_values WHERE name = 'Window'"), "2C000000\n");
}

TEST_F(SettingsTest, KeyTreesAreDeletedAndCopiedWhole)
{
    CKVERegistry parent("App", 2, 1);
    parent.WriteInt("top", 1);
    // The child continues from the parent's section path, so "App" and "Child" become App\Child
    // below the same module key.
    CKVERegistry child(parent.GetSectionPath(), "Child", parent.GetProduct(), parent.GetModule());
    EXPECT_EQ(child.GetKeyPath(), "Software\\KVE\\TOVRa\\8.0\\Core\\App\\Child");
    child.WriteInt("deep", 2);

    EXPECT_EQ(parent.DeleteKeyTree(""), 1010);
    EXPECT_EQ(CopyProviderSettings(parent, parent, ""), true);
    EXPECT_EQ(CopyProviderSettings(parent, parent, "Sub"), false);

    // A key copied into a sub-key of itself does not copy the copy.
    auto key = RegistryKey::Open(HKEY_CURRENT_USER, "Software\\KVE\\TOVRa\\8.0\\Core\\App", true);
    ASSERT_TRUE(key);
    EXPECT_EQ(CopyRegistryTree(*key, *key, "Backup"), 0);
    // Exactly four keys may exist. Backup is itself a child of App, so a copy that listed it as a
    // source would also produce Backup\Backup.
    EXPECT_EQ(Sql("SELECT key FROM registry_keys WHERE key LIKE '%Backup%' ORDER BY key"),
              "Software\\KVE\\TOVRa\\8.0\\Core\\App\\Backup\n"
              "Software\\KVE\\TOVRa\\8.0\\Core\\App\\Backup\\Child\n"
              "Software\\KVE\\TOVRa\\8.0\\Core\\App\\Backup\\Child\\Settings\n"
              "Software\\KVE\\TOVRa\\8.0\\Core\\App\\Backup\\Settings\n");
    std::int32_t deep = 0;
    EXPECT_TRUE(RegistryKey::Open(HKEY_CURRENT_USER, "Software\\KVE\\TOVRa\\8.0\\Core\\App\\Backup\\Child\\Settings",
                                  false));
    // The application argument may hold several path parts; here it addresses the copied tree.
    CKVERegistry copied("App\\Backup", "Child", 2, 1);
    EXPECT_EQ(copied.ReadInt("deep", deep), 1);
    EXPECT_EQ(deep, 2);

    // The path is given in lower case although the keys were created in mixed case, so key names
    // must match regardless of case.
    EXPECT_EQ(DeleteRegistryTree(HKEY_CURRENT_USER, "software\\kve\\tovra\\8.0\\core\\app"), 0);
    EXPECT_EQ(Sql("SELECT count(*) FROM registry_values"), "0\n");
    EXPECT_FALSE(ProductKeyExists("App", 2, 1));
    // Deleting a tree stops at its own root: the App key is gone, but the Core key above it
    // remains.
    EXPECT_TRUE(ProductKeyExists(nullptr, 2, 1));
}

TEST_F(SettingsTest, InstallFolderOfTheHighestVersionInRange)
{
    for (const char* version : {"1.5", "2.0.1", "2.9", "3.0", "5.0"})
    {
        auto key = RegistryKey::Create(HKEY_LOCAL_MACHINE, std::string("SOFTWARE\\KVE\\Dravenor\\") + version);
        const std::string dir = std::string("/opt/dravenor-") + version;
        // The size passed includes the terminating zero, matching how strings are stored
        // elsewhere.
        key->SetValue("InstallDir", Platform::kRegSz, dir.c_str(), dir.size() + 1);
    }
    int product = 10;
    // The upper bound is excluded: of 2.0.1 and 2.9 in the range the higher wins, and 3.0 is left
    // out.
    EXPECT_EQ(GetProductInstallDir(product, "2.0", "3.0"), "/opt/dravenor-2.9");
    // The lower bound is included, and an upper bound below it does not rule out 5.0.
    EXPECT_EQ(GetProductInstallDir(product, "5.0", "4.0"), "/opt/dravenor-5.0");
    EXPECT_EQ(GetProductInstallDir(product, "", ""), "/opt/dravenor-5.0");
    product = 9;
    // Only product 10 has version keys here. A product without any raises an exception instead of
    // returning a path.
    EXPECT_THROW(GetProductInstallDir(product, "", ""), std::runtime_error);
}

namespace
{

// Stands in for the main window: a test sets bars and saved as the answers it wants, then reads
// checked and loaded to see what the registry asked for and did.
struct FakeFrame : IBarStateFrame
{
    std::vector<std::optional<DockBarEntry>> saved;
    std::vector<std::uint32_t> bars;
    std::vector<std::uint32_t> checked;
    std::string loaded;
    void SaveBarState(const std::string&) override {}
    void LoadBarState(const std::string& profile) override { loaded = profile; }
    std::vector<std::optional<DockBarEntry>> LoadDockState(const std::string&) override { return saved; }
    bool HasControlBar(std::uint32_t id) const override
    {
        // The interface makes this query const, but the test needs a log of the ids asked for. The
        // cast is valid because the frame objects are not const.
        const_cast<FakeFrame*>(this)->checked.push_back(id);
        return std::find(bars.begin(), bars.end(), id) != bars.end();
    }
    bool IsStatusBar(std::uint32_t) const override { return false; }
    void EnableDocking(std::uint32_t, std::uint32_t) override {}
};

} // namespace

TEST_F(SettingsTest, BarStateIsCheckedBeforeLoading)
{
    CKVERegistry reg("App", "Sec", 2, 1);
    FakeFrame frame;
    frame.bars = {0xE800, 0x100};
    // The id 0x1E800 carries a bit above the low 16. The check asks the frame for 0xE800, which
    // exists, and the 0 entry does not make it fail.
    frame.saved = {DockBarEntry{0x100, false, {0, 0x1E800}}};
    EXPECT_EQ(reg.LoadBarState(&frame, ""), 1);
    EXPECT_EQ(frame.loaded, "Sec\\BarState");
    EXPECT_EQ(frame.checked.back(), 0xE800u);

    // Neither 0x200 nor 0x300 is in bars, so the saved state does not fit this frame and the load
    // is refused.
    frame.saved = {DockBarEntry{0x200, true, {}}, DockBarEntry{0x100, false, {0x300}}};
    // The profile from the first load must be cleared, or the check that nothing was loaded would
    // see the old text.
    frame.loaded.clear();
    EXPECT_EQ(reg.LoadBarState(&frame, "Mine"), 0);
    EXPECT_TRUE(frame.loaded.empty());
}

// Programs starting together on a fresh settings store: every one of them
// opens it, whoever creates it, and keeps its settings.
TEST(SettingsStoreStart, ManyProgramsOpenAFreshStoreAtOnce)
{
    constexpr int kRounds = 10, kPrograms = 24;
    for (int round = 0; round < kRounds; ++round)
    {
        KveTest::ScopedSettingsFolder folder;
        // The pipe is a starting gate. A read on it returns only when every write end is closed,
        // so each child closes its own copy first and the parent's close releases them all
        // together.
        int go[2];
        ASSERT_EQ(::pipe(go), 0);
        std::vector<std::unique_ptr<KveTest::Child>> programs;
        for (int i = 0; i < kPrograms; ++i)
            programs.push_back(std::make_unique<KveTest::Child>([&, i] {
                ::close(go[1]);
                char c;
                (void)!::read(go[0], &c, 1); // all start when the pipe closes
                // Each program writes under its own key, so the programs compete only for creating
                // and opening the store.
                const auto key = RegistryKey::Create(HKEY_CURRENT_USER, "Software\\KVE\\Start" + std::to_string(i));
                const std::uint32_t value = static_cast<std::uint32_t>(i);
                return key && key->SetValue("Program", 4, &value, sizeof value) == kErrorSuccess ? 0 : 1;
            }));
        ::close(go[0]);
        ::close(go[1]);
        // Every child is waited for, even after one has failed, before the round is judged.
        int failed = 0;
        for (auto& p : programs)
            failed += p->Wait(std::chrono::seconds(60)) != 0;
        ASSERT_EQ(failed, 0) << "round " << round;
        for (int i = 0; i < kPrograms; ++i)
            EXPECT_TRUE(RegistryKey::Open(HKEY_CURRENT_USER, "Software\\KVE\\Start" + std::to_string(i), false))
                << i;
    }
}

// A store that cannot be opened leaves every key unopened, and says why.
TEST(SettingsStoreStart, AStoreThatCannotOpenIsReported)
{
    KveTest::ScopedSettingsFolder folder;
    // The store's folder is a plain file: nothing can be created below it.
    const std::filesystem::path config = folder.Root() / "config";
    FILE* blocker = std::fopen(config.c_str(), "w");
    ASSERT_NE(blocker, nullptr);
    std::fclose(blocker);
    // Log flags and level outlive this test, so the old values are kept and put back at the end.
    const std::int32_t oldFlags = Klog::SetFlags(8);
    const std::int32_t oldLevel = Klog::SetLevel(5);
    std::string errors;
    // The connection is declared after the string it appends to. It is therefore destroyed first,
    // and no log message can reach a dead string.
    boost::signals2::scoped_connection listening = Klog::GetSubscribers().connect(
        [&](const CKVETime&, Klog::eSeverity severity, const std::string& text) {
            if (severity == Klog::Error)
                errors += text + "\n";
        });
    std::int32_t error = 0;
    EXPECT_EQ(RegistryKey::Create(HKEY_CURRENT_USER, "Software\\KVE\\Any", &error), nullptr);
    EXPECT_NE(error, kErrorSuccess);
    // The message must name the database file, so that a user can tell which path failed.
    EXPECT_NE(errors.find((config / "settings.sqlite").string()), std::string::npos) << errors;
    Klog::SetFlags(oldFlags);
    Klog::SetLevel(oldLevel);
}
