#pragma once
// A flat map of attributes: one contiguous array of (key, value) pairs kept
// sorted by key, keys unique. Lookups are binary searches that allocate
// nothing; copying a table copies one block.

#include <algorithm>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "cad/model/Color.h"

namespace Kve::cad
{
template <typename Key, typename Value> class attribute_table
{
public:
    using value_type = std::pair<Key, Value>;
    using iterator = typename std::vector<value_type>::iterator;
    using const_iterator = typename std::vector<value_type>::const_iterator;

    iterator begin() { return items_.begin(); }
    iterator end() { return items_.end(); }
    const_iterator begin() const { return items_.begin(); }
    const_iterator end() const { return items_.end(); }
    std::size_t size() const { return items_.size(); }
    bool empty() const { return items_.empty(); }
    void clear() { items_.clear(); }

    /// The pair with this key, or end(); never inserts.
    iterator find(const Key& key)
    {
        auto it = lower_bound(key);
        return it != items_.end() && it->first == key ? it : items_.end();
    }
    const_iterator find(const Key& key) const
    {
        auto it = const_cast<attribute_table*>(this)->lower_bound(key);
        return it != items_.end() && it->first == key ? const_iterator(it) : end();
    }
    bool contains(const Key& key) const { return find(key) != end(); }

    /// The value, inserting the table's default at its sorted place when
    /// the key is absent.
    Value& operator[](const Key& key)
    {
        auto it = lower_bound(key);
        if (it == items_.end() || it->first != key)
            it = items_.insert(it, value_type(key, Value{}));
        return it->second;
    }

    /// The stored value, or `fallback`; never inserts.
    Value value_or(const Key& key, const Value& fallback) const
    {
        auto it = find(key);
        return it == end() ? fallback : it->second;
    }

    /// Replaces the whole table; a failure leaves the old table.
    void assign(const attribute_table& other)
    {
        attribute_table copy(other);
        items_.swap(copy.items_);
    }

    bool erase(const Key& key)
    {
        auto it = find(key);
        if (it == items_.end())
            return false;
        items_.erase(it);
        return true;
    }

    bool operator==(const attribute_table& o) const { return items_ == o.items_; }

private:
    iterator lower_bound(const Key& key)
    {
        return std::lower_bound(items_.begin(), items_.end(), key,
                                [](const value_type& item, const Key& k) { return item.first < k; });
    }

    std::vector<value_type> items_;
};

// Codes compare as unsigned 32-bit numbers; custom names byte-wise
// (std::string compares its characters as unsigned bytes).
using integer_table = attribute_table<std::uint32_t, std::int32_t>;
using real_table = attribute_table<std::uint32_t, double>;
using colour_table = attribute_table<std::uint32_t, Kve::color>;
using text_table = attribute_table<std::uint32_t, std::string>;
using custom_table = attribute_table<std::string, std::string>;
} // namespace Kve::cad
