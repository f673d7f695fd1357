#include "core/CKVERedirecter.h"

#include "core/FileSystemUtilities.h"
#include "platform/ProcessSpawn.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <cerrno>

namespace
{

void CloseDescriptor(int& fd)
{
    if (fd >= 0)
        ::close(fd);
    fd = -1;
}

bool MakePipe(int& readEnd, int& writeEnd)
{
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC) != 0)
        return false;
    readEnd = fds[0];
    writeEnd = fds[1];
    return true;
}

} // namespace

CKVERedirecter::CKVERedirecter() = default;

CKVERedirecter::~CKVERedirecter()
{
    Terminate();
    if (m_waiter.joinable())
        m_waiter.join();
    JoinReader();
    if (m_pid > 0)
        Kve::Platform::CollectProcess(m_pid);
    CloseDescriptors();
}

bool CKVERedirecter::SetProgram(const std::string& path)
{
    if (!Kve::FileExists(path.c_str()))
        return false;
    m_program = path;
    return true;
}

bool CKVERedirecter::SetCommandLine(const std::string& text)
{
    m_commandLine = text;
    return true;
}

bool CKVERedirecter::SetWorkingDirectory(const std::string& folder)
{
    if (!Kve::IsDirectory(folder))
        return false;
    m_workingDirectory = folder;
    return true;
}

std::vector<std::string> CKVERedirecter::SplitCommandLine(const std::string& text)
{
    std::vector<std::string> arguments;
    std::string current;
    bool inArgument = false;
    bool quoted = false;
    for (std::size_t i = 0; i < text.size(); ++i)
    {
        const char c = text[i];
        if (c == '\\')
        {
            std::size_t n = 0;
            while (i < text.size() && text[i] == '\\')
                ++n, ++i;
            if (i < text.size() && text[i] == '"')
            {
                // 2n backslashes and a quote: n backslashes, the quote delimits;
                // 2n + 1: n backslashes and a literal quote.
                current.append(n / 2, '\\');
                if (n % 2)
                    current += '"';
                else
                    quoted = !quoted;
            }
            else
            {
                current.append(n, '\\');
                --i;
            }
            inArgument = true;
        }
        else if (c == '"')
        {
            quoted = !quoted;
            inArgument = true;
        }
        else if ((c == ' ' || c == '\t') && !quoted)
        {
            if (inArgument)
                arguments.push_back(current);
            current.clear();
            inArgument = false;
        }
        else
        {
            current += c;
            inArgument = true;
        }
    }
    if (inArgument)
        arguments.push_back(current);
    return arguments;
}

bool CKVERedirecter::CreatePipes()
{
    if (!MakePipe(m_outputRead, m_outputWrite))
        return false;
    if (!MakePipe(m_inputRead, m_inputWrite))
    {
        CloseDescriptors();
        return false;
    }
    return true;
}

bool CKVERedirecter::StartProcess()
{
    Kve::Platform::SpawnOptions options;
    options.arguments = SplitCommandLine(m_commandLine);
    options.workingDirectory = m_workingDirectory;
    options.standardInput = m_inputRead;
    options.standardOutput = m_outputWrite;
    options.standardError = m_outputWrite;
    const pid_t pid = Kve::Platform::SpawnProcess(m_program, options);
    if (pid <= 0)
        return false;
    {
        std::lock_guard<std::mutex> lock(m_processLock);
        m_pid = pid;
    }
    // Only the child keeps its ends, so the reader sees the end of the output
    // when the child (and whatever it started) has closed it.
    CloseDescriptor(m_inputRead);
    CloseDescriptor(m_outputWrite);
    return true;
}

bool CKVERedirecter::Start(OwnerWindow owner)
{
    // The threads of a run that has finished are collected before new ones
    // take their places.
    if (m_waiter.joinable())
        m_waiter.join();
    JoinReader();
    m_finished = false;
    if (!CreatePipes())
        return false;
    if (!StartProcess())
    {
        CloseDescriptors();
        return false;
    }
    if (!owner)
        return true;
    m_owner = std::move(owner);
    m_stopReader = ::eventfd(0, EFD_CLOEXEC);
    if (m_stopReader < 0)
        return false;
    try
    {
        m_reader = std::thread(&CKVERedirecter::ReadOutput, this);
        m_waiter = std::thread(&CKVERedirecter::WaitForChild, this);
    }
    catch (const std::system_error&)
    {
        return false;
    }
    return true;
}

void CKVERedirecter::ReadOutput()
{
    char buffer[4096 + 1];
    bool stopping = false;
    for (;;)
    {
        if (!stopping)
        {
            pollfd fds[2] = {{m_outputRead, POLLIN, 0}, {m_stopReader, POLLIN, 0}};
            if (::poll(fds, 2, -1) < 0 && errno != EINTR)
                return;
            // A descendant of the child may hold the pipe open after the
            // child ended: then only what is already there is handed on.
            if (fds[1].revents & POLLIN)
            {
                stopping = true;
                ::fcntl(m_outputRead, F_SETFL, ::fcntl(m_outputRead, F_GETFL) | O_NONBLOCK);
            }
            if (!(fds[0].revents & (POLLIN | POLLHUP)) && !stopping)
                continue;
        }
        const ssize_t n = ::read(m_outputRead, buffer, 4096);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return;
        buffer[n] = '\0';
        m_owner(kOutputChunkMessage, static_cast<std::uintptr_t>(n), reinterpret_cast<std::intptr_t>(buffer));
    }
}

pid_t CKVERedirecter::ProcessId() const
{
    std::lock_guard<std::mutex> lock(m_processLock);
    return m_pid;
}

void CKVERedirecter::WaitForChild()
{
    pid_t pid;
    {
        std::lock_guard<std::mutex> lock(m_processLock);
        pid = m_pid;
    }
    // Wait without collecting, so the id stays ours until it is forgotten.
    Kve::Platform::WaitForAnyProcess({pid}, -1);
    int exitCode;
    {
        std::lock_guard<std::mutex> lock(m_processLock);
        exitCode = Kve::Platform::CollectProcess(pid);
        m_pid = 0;
    }
    const std::uint64_t one = 1;
    [[maybe_unused]] const ssize_t w = ::write(m_stopReader, &one, sizeof one);
    JoinReader();
    if (m_owner)
        m_owner(kChildEndedMessage, 0, static_cast<std::intptr_t>(static_cast<std::int32_t>(exitCode)));
    CloseDescriptors();
    m_owner = nullptr;
    m_finished = true;
}

void CKVERedirecter::JoinReader()
{
    if (m_reader.joinable() && m_reader.get_id() != std::this_thread::get_id())
        m_reader.join();
}

bool CKVERedirecter::Terminate()
{
    std::lock_guard<std::mutex> lock(m_processLock);
    if (m_pid > 0)
        ::kill(m_pid, SIGKILL);
    return true;
}

void CKVERedirecter::Close()
{
    if (m_stopReader >= 0)
    {
        const std::uint64_t one = 1;
        [[maybe_unused]] const ssize_t w = ::write(m_stopReader, &one, sizeof one);
    }
    JoinReader();
    {
        std::lock_guard<std::mutex> lock(m_processLock);
        m_pid = 0;
    }
    CloseDescriptors();
    m_owner = nullptr;
}

void CKVERedirecter::CloseDescriptors()
{
    for (int* fd : {&m_inputRead, &m_inputWrite, &m_outputRead, &m_outputWrite, &m_stopReader})
        CloseDescriptor(*fd);
}
