#pragma once
// What keeps a live program running when one of the controller's shared
// buffers is damaged: the buffer layer throws on a block table that lies
// about what is mapped, and another process may write anything there. The
// step that met the damage is given up (the rest of the cycle with it), the
// damage is reported once per buffer and message (shared with the reads
// that give up quietly), and the caller goes on,
// so that the controller still gets its acknowledgement.
#include <exception>
#include <string>

namespace Kve::Drivers
{

class DamagedBufferGuard
{
public:
    /// Runs `step`; false when it was given up.
    template <typename Step>
    bool Run(Step&& step)
    {
        try
        {
            step();
            return true;
        }
        catch (const std::exception& e)
        {
            Report(e.what());
            return false;
        }
    }

    /// The steps given up so far.
    int Skipped() const { return skipped_; }

private:
    void Report(const std::string& what);

    int skipped_ = 0;
};

} // namespace Kve::Drivers
