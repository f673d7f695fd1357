#pragma once
// A holder of one object that exists once per process: made by the first
// call of its getter, under a once-flag, and kept until the process ends.
// A creation that throws reaches only its caller and leaves the holder
// empty, so the next call tries again. Later calls read the pointer without
// a lock (it is published with release order before the flag is marked).

#include <atomic>
#include <memory>
#include <mutex>

namespace Kve::geo2
{

template <class T> class process_object
{
public:
    template <class Factory> T* get(Factory&& factory)
    {
        if (T* object = m_pointer.load(std::memory_order_acquire))
            return object;
        std::call_once(m_once, [&] {
            std::unique_ptr<T> made = factory();
            m_owned = std::move(made);
            m_pointer.store(m_owned.get(), std::memory_order_release);
        });
        return m_pointer.load(std::memory_order_acquire);
    }
    bool holds() const { return m_pointer.load(std::memory_order_acquire) != nullptr; }

private:
    std::atomic<T*> m_pointer{nullptr};
    std::once_flag m_once;
    std::unique_ptr<T> m_owned;
};

} // namespace Kve::geo2
