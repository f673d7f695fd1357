/*
 * Writes a text report when the process crashes. Install registers OnCrash, which hands the
 * captured context to Handle; Handle builds a file name from folder, program and time and calls
 * WriteCrashLog. That function translates the signal into a Windows exception code for the
 * wording, then writes the report's sections in order through one buffered CrashLog. Memory around
 * the crash is read through a checked helper, because the addresses in the context may be invalid.
 */
#include "core/CCrashHandler.h"

#include "core/CModuleVersionInfo.h"
#include "platform/ElfSection.h"
#include "platform/UserFolders.h"

#include <dlfcn.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/sysinfo.h>
#include <sys/utsname.h>
#include <unistd.h>

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

namespace Kve
{

bool CCrashHandler::FullDump = true;
// Handle clears this on entry, so one arming gives at most one report.
bool CCrashHandler::Armed = true;

namespace
{

constexpr std::size_t kBufferSize = 8192;
// This value plus kMaxEntry must not exceed kBufferSize. Here 7168 + 1024 is exactly 8192, so an
// entry fits whenever Printf decides not to flush.
constexpr std::size_t kFlushAbove = 7168;
constexpr std::size_t kMaxEntry = 1024;
// Words of 4 bytes, so the stack dump covers at most 12288 bytes, or 768 lines.
constexpr int kMaxStackWords = 3072;

// The report buffer: written out only above a threshold and at the end.
class CrashLog
{
public:
    // Takes ownership of `fd`; the destructor writes what is pending and closes it.
    explicit CrashLog(int fd) : m_fd(fd) {}
    ~CrashLog()
    {
        Flush();
        ::close(m_fd);
    }
    void Printf(const char* format, ...) __attribute__((format(printf, 2, 3)))
    {
        // Flushing comes before formatting, which leaves at least kMaxEntry bytes free for the new
        // entry.
        if (m_pending > kFlushAbove)
            Flush();
        va_list args;
        va_start(args, format);
        char entry[kMaxEntry + 1];
        int n = std::vsnprintf(entry, sizeof entry, format, args);
        va_end(args);
        // vsnprintf returns the length the full text would have had, or a negative value on
        // failure. The clamp turns this into the number of bytes really held, so a longer entry is
        // cut at 1024 characters and a failed one adds nothing.
        n = std::clamp(n, 0, static_cast<int>(kMaxEntry));
        std::memcpy(m_buffer + m_pending, entry, static_cast<std::size_t>(n));
        m_pending += static_cast<std::size_t>(n);
    }

private:
    void Flush()
    {
        std::size_t done = 0;
        while (done < m_pending)
        {
            // A write may accept only part of the data, so the loop continues from where it
            // stopped. On an error the rest is dropped, and the buffer is emptied all the same so
            // that later entries still have room.
            const ssize_t w = ::write(m_fd, m_buffer + done, m_pending - done);
            if (w <= 0)
                break;
            done += static_cast<std::size_t>(w);
        }
        m_pending = 0;
    }
    int m_fd;
    char m_buffer[kBufferSize];
    std::size_t m_pending = 0;
};

std::string ProgramPath()
{
    return Platform::RunningProgramPath().string();
}

struct Mapping
{
    std::uintptr_t start = 0, end = 0, offset = 0;
    std::string path;
};

std::vector<Mapping> Mappings()
{
    std::vector<Mapping> out;
    std::ifstream maps("/proc/self/maps");
    std::string line;
    while (std::getline(maps, line))
    {
        Mapping m;
        unsigned long long s = 0, e = 0, off = 0;
        char perms[8] = {};
        int pathAt = 0;
        // The skipped device and inode fields and the %n position do not count as conversions, so
        // a complete line gives 4. %n records where the path begins; for a mapping without a path
        // that is the end of the line, and `path` stays empty.
        if (std::sscanf(line.c_str(), "%llx-%llx %7s %llx %*s %*s %n", &s, &e, perms, &off, &pathAt) < 4)
            continue;
        m.start = s;
        m.end = e;
        m.offset = off;
        if (pathAt > 0 && static_cast<std::size_t>(pathAt) < line.size())
            m.path = line.substr(static_cast<std::size_t>(pathAt));
        out.push_back(m);
    }
    return out;
}

std::string ModuleOf(std::uintptr_t address)
{
    Dl_info info{};
    if (::dladdr(reinterpret_cast<void*>(address), &info) && info.dli_fname)
        return std::filesystem::path(info.dli_fname).filename().string();
    return "Unknown";
}

void WriteSystemInfo(CrashLog& log)
{
    std::string now;
    FormatFileTimeLocal(std::time(nullptr), now);
    log.Printf("Error occurred at %s.\r\n", now.c_str());
    const std::string program = ProgramPath();
    log.Printf("%s \r\n", program.empty() ? "Unknown" : program.c_str());
    utsname u{};
    ::uname(&u);
    log.Printf("Operating system:  %s (%s).\r\n", u.sysname, u.release);
    log.Printf("%d processor(s), type %s.\r\n", static_cast<int>(::sysconf(_SC_NPROCESSORS_ONLN)), u.machine);
    struct sysinfo si{};
    ::sysinfo(&si);
    // Converts units of mem_unit bytes to megabytes, rounded up: a single byte gives 1, and zero
    // stays 0.
    const auto mb = [&](unsigned long long units) {
        return static_cast<std::int32_t>((units * si.mem_unit + 0xFFFFF) >> 20);
    };
    const unsigned long long total = si.totalram, avail = si.freeram + si.bufferram;
    // The min keeps the unsigned difference from wrapping, and a total of 0 prints 0 instead of
    // dividing by it.
    log.Printf("%d%% memory in use.\r\n", total ? static_cast<int>((total - std::min(avail, total)) * 100 / total) : 0);
    log.Printf("%d MBytes physical memory.\r\n", mb(si.totalram));
    log.Printf("%d MBytes physical memory free.\r\n", mb(avail));
    log.Printf("%d MBytes paging file.\r\n", mb(si.totalswap));
    log.Printf("%d MBytes paging file free.\r\n", mb(si.freeswap));
    // A 47-bit user address space is 134217728 MB, which fits the 32-bit value printed.
    log.Printf("%d MBytes user address space.\r\n", static_cast<std::int32_t>((1ull << 47) >> 20));
    long pages = 0;
    // The first number in statm is the size of the process in pages. If it cannot be read, `pages`
    // is 0 and the whole address space is shown as free.
    std::ifstream("/proc/self/statm") >> pages;
    log.Printf("%d MBytes user address space free.\r\n",
               static_cast<std::int32_t>(((1ull << 47) - static_cast<unsigned long long>(pages) * ::getpagesize()) >> 20));
}

void WriteContext(CrashLog& log, const Platform::CrashContext& c)
{
    log.Printf("\r\nContext:\r\n");
#if defined(__x86_64__)
    // The cast gives each register the exact type that the %llx conversions expect.
    const auto r = [&](int i) { return static_cast<unsigned long long>(c.registers[i]); };
    log.Printf("RDI:    0x%016llx  RSI: 0x%016llx  RAX:   0x%016llx\r\n", r(REG_RDI), r(REG_RSI), r(REG_RAX));
    log.Printf("RBX:    0x%016llx  RCX: 0x%016llx  RDX:   0x%016llx\r\n", r(REG_RBX), r(REG_RCX), r(REG_RDX));
    log.Printf("RIP:    0x%016llx  RBP: 0x%016llx  SegCs: 0x%08x\r\n", r(REG_RIP), r(REG_RBP), c.cs);
    log.Printf("EFlags: 0x%08llx  RSP: 0x%016llx  SegSs: 0x%08x\r\n", static_cast<unsigned long long>(c.flags),
               r(REG_RSP), c.ss);
#else
    log.Printf("PC:     0x%016llx  SP:  0x%016llx\r\n", static_cast<unsigned long long>(c.pc),
               static_cast<unsigned long long>(c.sp));
#endif
    log.Printf("\r\nBytes at CS:EIP:\r\n");
    for (int i = 0; i < 16; ++i)
    {
        unsigned char b = 0;
        if (Platform::ReadOwnMemory(c.pc + static_cast<std::uintptr_t>(i), &b, 1))
            log.Printf("%02x ", b);
        else
            log.Printf("?? ");
    }
}

void WriteStackDump(CrashLog& log, const Platform::CrashContext& c)
{
    log.Printf("\r\n\r\nStack:\r\n");
    // If no mapping contains the stack pointer, `end` stays equal to it, the word count is 0 and
    // only the heading is written.
    std::uintptr_t end = c.sp;
    for (const Mapping& m : Mappings())
        if (c.sp >= m.start && c.sp < m.end)
            end = m.end;
    // The dump runs from the stack pointer towards higher addresses and stops at the end of that
    // mapping or at the word limit, whichever comes first.
    const std::uintptr_t words = std::min<std::uintptr_t>((end - c.sp) / 4, kMaxStackWords);
    for (std::uintptr_t line = 0; line < words; line += 4)
    {
        // The last line may hold fewer than four words. With 10 words, the third line has 2, and
        // blanks fill the other two columns so that the text column stays aligned.
        const int count = static_cast<int>(std::min<std::uintptr_t>(4, words - line));
        std::uint32_t w[4] = {};
        if (!Platform::ReadOwnMemory(c.sp + line * 4, w, static_cast<std::size_t>(count) * 4))
        {
            log.Printf("Exception encountered during stack dump.\r\n");
            return;
        }
        log.Printf("0x%08llx: ", static_cast<unsigned long long>(c.sp + line * 4));
        for (int i = 0; i < count; ++i)
            log.Printf("%08x ", w[i]);
        for (int i = count; i < 4; ++i)
            log.Printf("         ");
        for (int i = 0; i < count * 4; ++i)
        {
            // The characters follow memory order while the words above are printed as numbers. On
            // a little-endian machine the bytes "ABCD" show as 44434241 in the word column and as
            // ABCD here.
            const unsigned char ch = reinterpret_cast<const unsigned char*>(w)[i];
            log.Printf("%c", ch >= 0x20 && ch <= 0x7E ? ch : '.');
        }
        log.Printf("\r\n");
    }
    log.Printf("\r\n");
}

// The call stack as return addresses with their module and nearest symbol.
void WriteCallStack(CrashLog& log, const Platform::CrashContext& c)
{
    log.Printf("Call stack:\r\n");
    for (int i = 0; i < c.frameCount; ++i)
    {
        const auto address = reinterpret_cast<std::uintptr_t>(c.frames[i]);
        Dl_info info{};
        const bool found = ::dladdr(c.frames[i], &info) != 0;
        const char* module = found && info.dli_fname ? info.dli_fname : "Unknown";
        // Each frame is written in the most precise form available: offset from the nearest
        // symbol, else offset from the module's load address, else the bare address. An address of
        // 0x401050 with its symbol at 0x401000 prints as +0x50.
        if (found && info.dli_sname)
            log.Printf("#%-3d 0x%016llx %s (%s+0x%llx)\r\n", i, static_cast<unsigned long long>(address), module,
                       info.dli_sname,
                       static_cast<unsigned long long>(address - reinterpret_cast<std::uintptr_t>(info.dli_saddr)));
        else if (found)
            log.Printf("#%-3d 0x%016llx %s (+0x%llx)\r\n", i, static_cast<unsigned long long>(address), module,
                       static_cast<unsigned long long>(address - reinterpret_cast<std::uintptr_t>(info.dli_fbase)));
        else
            log.Printf("#%-3d 0x%016llx Unknown\r\n", i, static_cast<unsigned long long>(address));
    }
    log.Printf("\r\n");
}

// Writes one module's block and returns true, or returns false without writing anything when the
// mapping is not a program or library image.
bool WriteModuleEntry(CrashLog& log, const Mapping& m, int number)
{
    char magic[4] = {};
    // An absolute path rules out entries such as [heap] and [stack], and the ELF magic rules out
    // ordinary mapped files. The path is tested first, so memory is read only for mappings with a
    // file behind them.
    if (m.path.empty() || m.path[0] != '/' ||
        !Platform::ReadOwnMemory(m.start, magic, sizeof magic) || std::memcmp(magic, "\x7f" "ELF", 4) != 0)
        return false;
    // Zeroed beforehand, so a file that can no longer be found is listed with size 0 and an empty
    // time.
    struct stat st{};
    std::string fileTime;
    if (::stat(m.path.c_str(), &st) == 0)
        FormatFileTimeLocal(st.st_mtime, fileTime);
    CModuleVersionInfo version;
    version.Load(m.path);
    char company[198], product[198], description[198];
    version.GetCompanyName(company, sizeof company);
    version.GetProductName(product, sizeof product);
    version.GetFileDescription(description, sizeof description);
    std::uint16_t fv[4], pv[4];
    version.GetFileVersion(fv);
    version.GetProductVersion(pv);
    log.Printf("Module %d\r\n", number);
    log.Printf("%s\r\n", m.path.c_str());
    log.Printf("Image Base: 0x%08llx  Image Size: 0x%08llx\r\n", static_cast<unsigned long long>(m.start),
               static_cast<unsigned long long>(m.end - m.start));
    log.Printf("Checksum:   0x%08x  Time Stamp: 0x%08x\r\n", 0u, 0u);
    log.Printf("File Size:  %-10d  File Time:  %s\r\n", static_cast<std::int32_t>(st.st_size), fileTime.c_str());
    log.Printf("Version Information:\r\n");
    log.Printf("   Company:    %s\r\n", company);
    log.Printf("   Product:    %s\r\n", product);
    log.Printf("   FileDesc:   %s\r\n", description);
    log.Printf("   FileVer:    %d.%d.%d.%d\r\n", fv[0], fv[1], fv[2], fv[3]);
    log.Printf("   ProdVer:    %d.%d.%d.%d\r\n", pv[0], pv[1], pv[2], pv[3]);
    log.Printf("\r\n");
    return true;
}

void WriteModuleList(CrashLog& log)
{
    int number = 1;
    for (const Mapping& m : Mappings())
        if (m.offset == 0 && WriteModuleEntry(log, m, number))
            ++number;
}

// The page-fault error code of the processor tells a write (bit 1) from a read.
bool IsWriteFault(const Platform::CrashContext& c)
{
#if defined(__x86_64__)
    // A context without saved registers fails the count test and is reported as a read.
    return c.registerCount > REG_ERR && (c.registers[REG_ERR] & 2) != 0;
#else
    (void)c;
    return false;
#endif
}

// Adapts the platform callback, which passes a reference, to Handle, which takes a pointer that
// may be null.
void OnCrash(const Platform::CrashContext& context)
{
    CCrashHandler::Handle(&context);
}

} // namespace

// The texts carry their own article because they complete the sentence "program caused ..." in the
// report. They are string literals, so the caller frees nothing.
const char* ExceptionDescription(std::uint32_t code)
{
    switch (code)
    {
    case 0x40010005: return "a Control-C";
    case 0x40010008: return "a Control-Break";
    case 0x80000002: return "a Datatype Misalignment";
    case 0x80000003: return "a Breakpoint";
    case 0xC0000005: return "an Access Violation";
    case 0xC0000006: return "an In Page Error";
    case 0xC0000017: return "a No Memory";
    case 0xC000001D: return "an Illegal Instruction";
    case 0xC0000025: return "a Noncontinuable Exception";
    case 0xC0000026: return "an Invalid Disposition";
    case 0xC000008C: return "a Array Bounds Exceeded";
    case 0xC000008D: return "a Float Denormal Operand";
    case 0xC000008E: return "a Float Divide by Zero";
    case 0xC000008F: return "a Float Inexact Result";
    case 0xC0000090: return "a Float Invalid Operation";
    case 0xC0000091: return "a Float Overflow";
    case 0xC0000092: return "a Float Stack Check";
    case 0xC0000093: return "a Float Underflow";
    case 0xC0000094: return "an Integer Divide by Zero";
    case 0xC0000095: return "an Integer Overflow";
    case 0xC0000096: return "a Privileged Instruction";
    case 0xC00000FD: return "a Stack Overflow";
    case 0xC0000142: return "a DLL Initialization Failed";
    case 0xE06D7363: return "a Microsoft C++ Exception";
    default: return "an Unknown exception type";
    }
}

// Gives the Windows exception code closest to a signal. `code` is the signal's si_code value and
// refines SIGBUS, SIGILL and SIGFPE; the two addresses matter only for SIGSEGV.
std::uint32_t ExceptionCodeOfSignal(int signal, int code, std::uintptr_t faultAddress, std::uintptr_t sp)
{
    switch (signal)
    {
    // With the stack pointer at 0x7ffc0000, a fault at 0x7ffbfff8 lies 8 bytes below it and counts
    // as a stack overflow. Addresses under 4096 are left out, so a null pointer access stays an
    // access violation, as does a fault 64 KB or more below the stack pointer.
    case SIGSEGV:
        // A fault just below the stack pointer is the guard page of a full stack.
        if (faultAddress >= 4096 && faultAddress <= sp && sp - faultAddress < 65536)
            return 0xC00000FD;
        return 0xC0000005;
    case SIGBUS:
        return code == BUS_ADRALN ? 0x80000002 : 0xC0000006;
    case SIGILL:
        return code == ILL_PRVOPC ? 0xC0000096 : 0xC000001D;
    case SIGFPE:
        switch (code)
        {
        case FPE_INTDIV: return 0xC0000094;
        case FPE_INTOVF: return 0xC0000095;
        case FPE_FLTDIV: return 0xC000008E;
        case FPE_FLTOVF: return 0xC0000091;
        case FPE_FLTUND: return 0xC0000093;
        case FPE_FLTRES: return 0xC000008F;
        case FPE_FLTSUB: return 0xC000008C;
        // Codes without their own case, including FPE_FLTINV, are reported as an invalid
        // operation.
        default: return 0xC0000090;
        }
    case SIGINT:
        return 0x40010005;
    case SIGTRAP:
        return 0x80000003;
    default:
        return 0; // unknown, also an abort
    }
}

void GetCrashProgramName(std::string& name, bool withoutExtension)
{
    const std::filesystem::path program = Platform::RunningProgramPath();
    // For a program file tool.bin, this gives "tool" without the extension and "tool.bin" with it.
    name = (withoutExtension ? program.stem() : program.filename()).string();
    if (name.empty())
        name = "Unknown";
}

void GetCrashDumpFolder(std::string& path, bool create)
{
    std::string program;
    GetCrashProgramName(program, false);
    // Each program gets its own subfolder, named by its file name with extension. If no local data
    // folder is known, the path starts at KVE and is relative to the current directory.
    const std::filesystem::path folder =
        Platform::KnownFolderPath(Platform::kFolderLocalAppData).value_or("") / "KVE" / "CrashDumps" / program;
    if (create)
    {
        // Taking an error code keeps a failure from throwing here; it shows up later, when the log
        // file cannot be opened.
        std::error_code ec;
        std::filesystem::create_directories(folder, ec);
    }
    path = folder.string();
}

void GetCrashTimeStamp(std::string& text)
{
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    ::localtime_r(&now, &local);
    char buf[32];
    // tm_year counts from 1900 and tm_mon from 0, hence the additions. Fixed widths with the
    // largest unit first make the file names sort by time.
    std::snprintf(buf, sizeof buf, "%04d%02d%02d-%02d%02d%02d", local.tm_year + 1900, local.tm_mon + 1,
                  local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec);
    text = buf;
}

void FormatFileTimeLocal(std::time_t time, std::string& text)
{
    // Clearing first means a time that cannot be converted yields an empty text, not the caller's
    // old one.
    text.clear();
    std::tm local{};
    if (!::localtime_r(&time, &local))
        return;
    char buf[200];
    // File times were kept in two-second steps.
    std::snprintf(buf, sizeof buf, "%d/%d/%d %02d:%02d:%02d", local.tm_mon + 1, local.tm_mday, local.tm_year + 1900,
                  local.tm_hour, local.tm_min, local.tm_sec & ~1);
    text = buf;
}

// Writes the complete report to `path` and returns false only when the file cannot be created. The
// first lines name the exception and the module, so a report cut short still tells what happened.
bool WriteCrashLog(const std::string& path, const Platform::CrashContext* context, const char* callerName)
{
    // O_SYNC makes each flush wait until the data has been handed to the storage device, so parts
    // already written survive if the process dies during a later section. An existing file of the
    // same name is emptied.
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_SYNC | O_CLOEXEC, 0644);
    if (fd < 0)
    {
        std::fputs("Error creating exception report\r\n", stderr);
        return false;
    }
    // Stands in for a missing context so that the sections below need no null checks. It is
    // declared at function level because `c` may refer to it until the end.
    const Platform::CrashContext none;
    const Platform::CrashContext& c = context ? *context : none;
    // The descriptor belongs to `log` from here on; its destructor writes the last buffered part
    // and closes the file on return.
    CrashLog log(fd);
    std::string program;
    GetCrashProgramName(program, false);
    const std::uint32_t code = ExceptionCodeOfSignal(c.signal, c.code, c.faultAddress, c.sp);
    log.Printf("%s caused %s (0x%08x) \r\nin module %s at %04x:%08llx.\r\n\r\n", program.c_str(),
               ExceptionDescription(code), code, ModuleOf(c.pc).c_str(), c.cs, static_cast<unsigned long long>(c.pc));
    log.Printf("Signal %d (%s), code %d.\r\n", c.signal, c.signal ? ::strsignal(c.signal) : "none", c.code);
    log.Printf("Exception handler called in %s.\r\n", callerName ? callerName : "");
    WriteSystemInfo(log);
    // Only this code gets the line with the fault address; a stack overflow also comes from
    // SIGSEGV but has its own code and skips it.
    if (code == 0xC0000005)
        log.Printf("%s location %08llx caused an access violation.\r\n", IsWriteFault(c) ? "Write to" : "Read from",
                   static_cast<unsigned long long>(c.faultAddress));
    WriteContext(log, c);
    WriteStackDump(log, c);
    WriteCallStack(log, c);
    WriteModuleList(log);
    log.Printf("\r\n===== [end of %s] =====\r\n", "crash log");
    return true;
}

// Registers the handler and returns the platform's answer. Armed is left alone, so installing
// again after a report does not allow a second one.
bool CCrashHandler::Install()
{
    FullDump = true;
    return Platform::InstallCrashSignalHandler(&OnCrash);
}

std::int32_t CCrashHandler::Handle(const Platform::CrashContext* context)
{
    if (!Armed)
        return 0;
    // Cleared before the work starts: a second crash while the report is being written returns at
    // the test above instead of starting another report.
    Armed = false;
    std::string folder, stamp, stem;
    // The folder must be created before the log is opened, as opening the file creates no
    // directories.
    GetCrashDumpFolder(folder, true);
    GetCrashTimeStamp(stamp);
    GetCrashProgramName(stem, true);
    char path[4096];
    // snprintf cuts an overlong path at 4095 characters and still terminates it, so the buffer
    // cannot overflow.
    std::snprintf(path, sizeof path, "%s/CrashLog_%s_%s.txt", folder.c_str(), stem.c_str(), stamp.c_str());
    // The outcome is not passed on: the result is 0 whether a report was written, failed or was
    // skipped.
    WriteCrashLog(path, context, "CCrashHandler::Handle");
    return 0;
}

} // namespace Kve
