#pragma once
// Runs a console program as a child with its standard input on one pipe and
// its standard output and error on another. With an owner, everything the
// child writes is handed to the owner as output-chunk messages from a
// reader thread, and a waiter thread reports the child's exit code once
// all its output has been handed on. Without an owner the caller talks to
// the child through the two pipe ends itself.
//
// The caller must not change or destroy the object while a child with an
// owner runs, except through Terminate; destroying it ends the child.

#include <sys/types.h>

#include <atomic>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

class CKVERedirecter
{
public:
    /// wParam: number of bytes; lParam: address of a zero-terminated text
    /// of those bytes, valid only during the call.
    static constexpr unsigned kOutputChunkMessage = 9217;
    /// wParam 0; lParam: the child's exit code (128 + signal when a signal ended it).
    static constexpr unsigned kChildEndedMessage = 9218;
    /// Receives the messages, one at a time, from the worker threads.
    using OwnerWindow = std::function<void(unsigned message, std::uintptr_t wParam, std::intptr_t lParam)>;

    CKVERedirecter();
    ~CKVERedirecter();
    CKVERedirecter(const CKVERedirecter&) = delete;
    CKVERedirecter& operator=(const CKVERedirecter&) = delete;

    /// False, and the previous path kept, when the file does not exist.
    bool SetProgram(const std::string& path);
    /// The arguments, argv[0] first, split as the platform splits a command
    /// line (blanks separate, double quotes group, backslashes escape a
    /// quote); no shell sees it. Empty: the program path alone.
    bool SetCommandLine(const std::string& text);
    /// False, and the previous folder kept, when it is no folder.
    bool SetWorkingDirectory(const std::string& folder);

    bool CreatePipes();
    bool StartProcess();
    /// Pipes, child and, with an owner, the reader and waiter threads.
    bool Start(OwnerWindow owner = {});
    /// Ends the child when one runs; true.
    bool Terminate();
    /// Forgets the child and closes the pipes without waiting.
    void Close();

    bool IsFinished() const { return m_finished; }
    pid_t ProcessId() const;
    /// The caller's ends of the pipes while a child started without an owner runs.
    int InputWriteEnd() const { return m_inputWrite; }
    int OutputReadEnd() const { return m_outputRead; }

    /// The argument vector a command-line text stands for.
    static std::vector<std::string> SplitCommandLine(const std::string& text);

private:
    void ReadOutput();
    void WaitForChild();
    void JoinReader();
    void CloseDescriptors();

    std::atomic<bool> m_finished{false};
    std::string m_program;
    std::string m_commandLine;
    std::string m_workingDirectory;
    int m_inputRead = -1;
    int m_inputWrite = -1;
    int m_outputRead = -1;
    int m_outputWrite = -1;
    int m_stopReader = -1; // eventfd that tells the reader the child has ended
    std::thread m_reader;
    std::thread m_waiter;
    OwnerWindow m_owner;
    // Guards the process id: the waiter collects the child while another
    // thread may want to end it, and a collected id may belong to anyone.
    mutable std::mutex m_processLock;
    pid_t m_pid = 0;
};
