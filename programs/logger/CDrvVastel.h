#pragma once
// DrvVastel's driver: loads the enabled log-file layouts of its folder as
// outputs and, for each due trigger mode, appends the text of every
// matching output to the file its file-name pattern names. Reloads the
// outputs when the folder changes.
#include "online/CRynexOutputList.h"
#include "online/GenericHelper.h"
#include "platform/FolderWatch.h"
#include "programs/drivers/CDrvLinkBase.h"
#include "programs/drivers/OutputBinding.h"
#include "programs/logger/CLogFileSet.h"

#include <atomic>
#include <chrono>
#include <memory>
#include <string>

class CIpcEvent;
class CRynexEncode;

namespace Kve::Logger
{

class CDrvVastel : public Kve::Drivers::CDrvLinkBase
{
public:
    static constexpr int kCommandWaitMs = 5;
    /// How long the exit waits for a reader's lock on a log file before the
    /// text held back for it goes to the file's side file.
    static constexpr std::chrono::milliseconds kExitLockWait{5000};

    /// `layoutFolder`: the folder of the log-file layouts.
    CDrvVastel(const std::string& prefix, const std::string& layoutFolder);
    ~CDrvVastel() override;

    /// The command loop; returns after the exit command, or when `stop` is set
    /// (then every file is closed and transferred as at exit).
    void Run(const std::atomic<bool>* stop = nullptr);
    /// One loop pass; true after the exit command.
    bool RunPass();
    void Cycle(bool uiOnly);

    bool OnCmdInit() override;
    void OnCmdExit() override;
    bool OnCmdReset() override;
    bool OnCmdSettings() override;
    bool OnCmdStop() override;
    bool OnCmdPause() override { return helper.OnPause(); }
    bool OnCmdRecord() override { return helper.OnRecord(); }
    bool OnCmdFixUpdate() override { return helper.OnFixUpdate(); }
    bool OnCmdSplit() override { return helper.OnSplit(); }
    void SetAsciiLoggingActive(bool active) override;

    bool OnCmdUI();
    bool EncodeData(std::int32_t mode);
    void LoadOutputs();
    std::string ComposeFileName(CRynexEncode& output);
    void CreateFileChangeThread();
    void KillFileChangeThread();
    void CloseUnneededFiles();

    GenericHelper helper;
    CRynexOutputList outputs;
    CLogFileSet files;
    std::string layoutFolder;
    std::unique_ptr<CIpcEvent> cycleUiEvent;
    bool loggingActive = false;
    bool lastLoggingActive = false;

private:
    std::vector<const CQOutput*> OutputSettings() const;

    Kve::Drivers::OutputBinding binding_;
    Kve::Platform::FolderWatch watch_;
};

} // namespace Kve::Logger
