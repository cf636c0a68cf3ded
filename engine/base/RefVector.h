// A vector that retains its elements for as long as they are in it.
#pragma once

#include <algorithm>
#include <cstddef>
#include <vector>

namespace engine {

template <typename T> class RefVector {
public:
    RefVector() = default;
    // The copied pointers carry no references of their own until retainAll() adds them.
    RefVector(const RefVector& other) : m_items(other.m_items) { retainAll(); }
    // The references move along with the pointers, so the source must end up empty or its
    // destructor would release them again.
    RefVector(RefVector&& other) noexcept : m_items(std::move(other.m_items)) { other.m_items.clear(); }
    RefVector& operator=(const RefVector& other) {
        if (this != &other) {
            // The copy retains the new elements before the old ones are released, so an element in
            // both lists survives. The old list leaves with the copy's destructor.
            RefVector copy(other);
            swap(copy);
        }
        return *this;
    }
    RefVector& operator=(RefVector&& other) noexcept {
        if (this != &other) {
            clear();
            m_items.swap(other.m_items);
        }
        return *this;
    }
    ~RefVector() { clear(); }

    void pushBack(T* item) {
        // The item must not be null. Adding the same item twice takes two references, and each
        // removal gives one back.
        item->retain();
        m_items.push_back(item);
    }
    void insert(std::size_t index, T* item) {
        item->retain();
        // An index equal to size() appends; a larger one is out of range.
        m_items.insert(m_items.begin() + static_cast<std::ptrdiff_t>(index), item);
    }
    // Removes the first occurrence; returns whether it was present.
    bool eraseObject(T* item) {
        auto it = std::find(m_items.begin(), m_items.end(), item);
        if (it == m_items.end())
            return false;
        // The item is unlinked before its release, which may delete it and run code that looks at
        // this list.
        m_items.erase(it);
        item->release();
        return true;
    }
    void erase(std::size_t index) {
        // The index must be below size(), as it is not checked.
        T* item = m_items[index];
        m_items.erase(m_items.begin() + static_cast<std::ptrdiff_t>(index));
        item->release();
    }
    void clear() {
        std::vector<T*> old;
        // The member list is already empty when the destructors run, so one that comes back to
        // this vector cannot disturb the loop.
        old.swap(m_items);
        for (T* item : old)
            item->release();
    }
    bool contains(const T* item) const { return std::find(m_items.begin(), m_items.end(), item) != m_items.end(); }
    long indexOf(const T* item) const {
        auto it = std::find(m_items.begin(), m_items.end(), item);
        return it == m_items.end() ? -1 : static_cast<long>(it - m_items.begin());
    }

    // Throws std::out_of_range for a bad index, while operator[] does not check.
    T* at(std::size_t index) const { return m_items.at(index); }
    T* operator[](std::size_t index) const { return m_items[index]; }
    // Like back(), needs a vector that is not empty.
    T* front() const { return m_items.front(); }
    T* back() const { return m_items.back(); }
    std::size_t size() const { return m_items.size(); }
    bool empty() const { return m_items.empty(); }
    // Trades the lists whole, so no reference count changes.
    void swap(RefVector& other) noexcept { m_items.swap(other.m_items); }

    auto begin() const { return m_items.begin(); }
    auto end() const { return m_items.end(); }
    // Raw view for ordered algorithms (stable_sort of children); the
    // reference counts are unchanged by reordering.
    std::vector<T*>& raw() { return m_items; }

private:
    void retainAll() {
        for (T* item : m_items)
            item->retain();
    }
    std::vector<T*> m_items;
};

} // namespace engine
