/*
 * Sets up the record shared by driver and dialog and the scoped lock that guards it. The wait for
 * the mutex is limited, so callers check Locked() before touching the record.
 */
#include "Drivers/Output/DrvKelbrin/CKelbrinModel.h"
#include "Drivers/Output/DrvKelbrin/KelbrinView.h"
#include "platform/IpcName.h"

#include <unistd.h>

namespace Kve::Udp
{

std::string CKelbrinModel::MutexName()
{
    // Named after this process: removed when it exits (named objects
    // outlive their process here).
    std::string name = "DLG_MUX_" + std::to_string(::getpid());
    Kve::Platform::RemoveIpcObjectAtExit(name);
    return name;
}

CKelbrinModel::CKelbrinModel() : mutex(MutexName()) {}

void CKelbrinModel::SetDriverInfo(std::int32_t port, const std::string& name)
{
    driverName = name;
    title = KelbrinTitle(port, name);
}

ModelLock::ModelLock(CKelbrinModel& model)
    : model_(model), locked_(false)
{
    const auto result = model.mutex.Lock(CKelbrinModel::kMutexWaitMs);
    // An abandoned mutex, whose owner ended without unlocking, is nevertheless held now and needs
    // the unlock.
    locked_ = result == Kve::Platform::WaitResult::Acquired || result == Kve::Platform::WaitResult::Abandoned;
}

ModelLock::~ModelLock()
{
    if (locked_) model_.mutex.Unlock();
}

} // namespace Kve::Udp
