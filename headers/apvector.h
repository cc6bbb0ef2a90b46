/// \file
/// apvector.h - a bounds-checked, resizable one-dimensional array (header only).
///
/// apvector<T> owns an array of T whose length is set at run time.  Every
/// index is checked: a bad one writes "Illegal vector index: <k> max index =
/// <length - 1>" and a line end to std::cerr and ends the process with exit
/// status 1.  Vectors are values: copying copies every element.
///
///     apvector<int> v;          // length 0, no storage yet
///     v.resize(3);              // three elements, all 0
///     v[0] = 7;
///     int last = v[v.length() - 1];
///     v[3] = 1;                 // prints the index line, exits with status 1
///
/// Limits:
///   - Elements that resize() or the sized constructor add are
///     value-initialised: zero for int and other plain types, so that a copy
///     or a read of an element nobody wrote is still well defined.
///   - Every resize allocates a new array, even to the same length, so
///     references from operator[] last only until the next resize,
///     assignment or destruction.
///   - A negative count writes "Illegal vector size: <n>" and exits with
///     status 1; an array whose byte size cannot be addressed, or that cannot
///     be allocated, writes "Cannot allocate a vector of <n> elements" and exits
///     with status 1.
///   - T must be default-constructible and copy-assignable, and its
///     constructors and assignment must not throw.
///   - Not synchronised.
#ifndef APVECTOR_H
#define APVECTOR_H

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <iostream>
#include <new>

namespace containers_detail {

[[noreturn]] inline void failVectorIndex(int k, int count)
{
    std::cerr << "Illegal vector index: " << k << " max index = " << count - 1 << std::endl;
    std::exit(1);
}

[[noreturn]] inline void failVectorSize(int n)
{
    std::cerr << "Illegal vector size: " << n << std::endl;
    std::exit(1);
}

[[noreturn]] inline void failVectorAllocation(int n)
{
    std::cerr << "Cannot allocate a vector of " << n << " elements" << std::endl;
    std::exit(1);
}

/// A fresh array of n value-initialised elements, or the process ends.
template <typename T>
T* allocateItems(int n)
{
    T* items = nullptr;
    if (n < 0) failVectorSize(n);
    /// PTRDIFF_MAX bounds every object; checking before the multiplication
    /// keeps the product from wrapping around.
    if (static_cast<std::size_t>(n) > static_cast<std::size_t>(PTRDIFF_MAX) / sizeof(T)) failVectorAllocation(n);
    items = new (std::nothrow) T[static_cast<std::size_t>(n)]();
    if (items == nullptr) failVectorAllocation(n);
    return items;
}

}  // namespace containers_detail

/// \addtogroup containers The containers
///@{

/// A resizable array of T whose every index is checked; see apvector.h for
/// an example and the limits.
/// \tparam T  the element type: default-constructible and copy-assignable,
///         with constructors and assignment that do not throw.
/// \headerfile apvector.h <maze/apvector.h>
template <typename T>
class apvector {
public:
    /// Length 0 and no storage.
    apvector() : itemCount(0), items(nullptr) {}

    /// n value-initialised elements (zero for plain types).
    /// \param n  the length, 0 or more; a negative n, or one that cannot be
    ///        allocated, ends the process (see Limits).
    explicit apvector(int n) : itemCount(0), items(containers_detail::allocateItems<T>(n)) { itemCount = n; }

    /// A deep copy: the same length, every element copied into new storage.
    /// \param source  the vector to copy; not changed.
    apvector(const apvector& source) : itemCount(0), items(containers_detail::allocateItems<T>(source.itemCount))
    {
        itemCount = source.itemCount;
        copyItems(source, itemCount);
    }

    /// Destroys every element and releases the array (none for a vector that
    /// never had storage).
    ~apvector() { delete[] items; }

    /// Deep copy; self-assignment changes nothing and keeps the storage.
    /// \param source  the vector to copy; not changed; may be this one.
    /// \return this vector.
    apvector& operator=(const apvector& source)
    {
        if (this != &source) {
            T* fresh = containers_detail::allocateItems<T>(source.itemCount);
            delete[] items;
            items = fresh;
            itemCount = source.itemCount;
            copyItems(source, itemCount);
        }
        return *this;
    }

    /// \return the number of elements, 0 or more.
    int length() const { return itemCount; }

    /// Changes the length to n in new storage: elements 0 .. min(n, length)-1
    /// keep their values, elements from there on are value-initialised
    /// (zero for plain types).  References from operator[] end here.
    /// \param n  the new length, 0 or more; a negative n, or one that cannot
    ///        be allocated, ends the process.
    void resize(int n)
    {
        T* fresh = containers_detail::allocateItems<T>(n);
        const int keep = n < itemCount ? n : itemCount;
        for (int k = 0; k < keep; ++k) fresh[k] = items[k];
        delete[] items;
        items = fresh;
        itemCount = n;
    }

    ///@{
    /// Checked access, 0 <= k < length(); any other k ends the process with
    /// the index line and exit status 1.  Nothing is accessed on that path.
    /// \param k  the index, 0 to length() - 1.
    /// \return the element at k, valid until the next resize, assignment or
    ///        destruction.
    T& operator[](int k)
    {
        if (k < 0 || k >= itemCount) containers_detail::failVectorIndex(k, itemCount);
        return items[k];
    }
    const T& operator[](int k) const
    {
        if (k < 0 || k >= itemCount) containers_detail::failVectorIndex(k, itemCount);
        return items[k];
    }
    ///@}

private:
    void copyItems(const apvector& source, int count)
    {
        for (int k = 0; k < count; ++k) items[k] = source.items[k];
    }

    int itemCount;  // number of elements
    T* items;       // owned array of itemCount elements; null until first given storage
};

///@}

#endif  // APVECTOR_H
