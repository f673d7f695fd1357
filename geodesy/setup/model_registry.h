#pragma once
// A process-wide list of shared descriptions that fills itself once from its
// loader and is read under a reader/writer lock: searches shared, loading
// and clearing exclusive. The loaded flag is set before the loader runs, so
// a loader that throws leaves the list loaded and empty until `clear`.

#include <functional>
#include <memory>
#include <mutex>
#include <shared_mutex>
#include <vector>

namespace Kve::geo2
{

template <class T> class model_registry
{
public:
    using item_list = std::vector<std::shared_ptr<T>>;
    using loader_type = std::function<item_list()>;
    using predicate = std::function<bool(const T&)>;

    explicit model_registry(loader_type loader) : m_loader(std::move(loader)) {}
    model_registry(const model_registry&) = delete;
    model_registry& operator=(const model_registry&) = delete;

    void load()
    {
        const std::unique_lock lock(m_lock);
        if (m_loaded)
            return;
        m_loaded = true;
        m_items = m_loader();
    }
    void clear()
    {
        const std::unique_lock lock(m_lock);
        m_loaded = false;
        m_items.clear();
    }
    bool empty() const
    {
        const std::shared_lock lock(m_lock);
        return m_items.empty();
    }
    bool is_loaded() const
    {
        const std::shared_lock lock(m_lock);
        return m_loaded;
    }
    item_list items() const
    {
        const std::shared_lock lock(m_lock);
        return m_items;
    }
    std::shared_ptr<T> find_if(const predicate& test) const
    {
        if (!test)
            throw std::bad_function_call();
        const std::shared_lock lock(m_lock);
        for (const auto& item : m_items)
            if (test(*item))
                return item;
        return nullptr;
    }
    item_list filter(const predicate& test) const
    {
        if (!test)
            throw std::bad_function_call();
        const std::shared_lock lock(m_lock);
        item_list found;
        for (const auto& item : m_items)
            if (test(*item))
                found.push_back(item);
        return found;
    }

private:
    mutable std::shared_mutex m_lock;
    bool m_loaded = false;
    const loader_type m_loader;
    item_list m_items;
};

} // namespace Kve::geo2
