#pragma once
// Lists of exclusively owned, polymorphic elements in insertion order; the
// "with id" form numbers its elements and finds them by id.

#include <cstdint>
#include <memory>
#include <vector>

namespace Kve
{

template <class T>
class CUniquePtrContainer
{
public:
    using Pointer = std::unique_ptr<T>;

    CUniquePtrContainer() = default;
    CUniquePtrContainer(CUniquePtrContainer&&) noexcept = default;
    CUniquePtrContainer& operator=(CUniquePtrContainer&&) noexcept = default;
    CUniquePtrContainer(const CUniquePtrContainer&) = delete;
    CUniquePtrContainer& operator=(const CUniquePtrContainer&) = delete;
    virtual ~CUniquePtrContainer() = default;

    void Add(Pointer element) { m_elements.push_back(std::move(element)); }
    void Clear() { m_elements.clear(); }
    std::size_t Count() const { return m_elements.size(); }
    bool Empty() const { return m_elements.empty(); }
    /// The element at `index`, or null when the index is not below the count.
    T* GetAt(std::size_t index) const { return index < m_elements.size() ? m_elements[index].get() : nullptr; }

    auto begin() const { return m_elements.begin(); }
    auto end() const { return m_elements.end(); }

protected:
    std::vector<Pointer> m_elements;
};

template <class T>
class CUniquePtrWithIdContainer : public CUniquePtrContainer<T>
{
public:
    /// The first element with this id, or null.
    T* FindById(std::uint32_t id) const
    {
        for (const auto& element : this->m_elements)
            if (element->GetId() == id)
                return element.get();
        return nullptr;
    }

    /// The smallest id of at least 1 that no element uses.
    virtual std::uint32_t NextFreeId() const
    {
        std::uint32_t id = 1;
        while (FindById(id))
            ++id;
        return id;
    }

    /// Appends the element, first numbering it when its id is 0 or taken.
    void AddNumbered(typename CUniquePtrContainer<T>::Pointer element)
    {
        if (element->GetId() == 0 || FindById(element->GetId()))
            element->SetId(NextFreeId());
        this->Add(std::move(element));
    }
};

} // namespace Kve
