// QLTypedArrayView: an array known to hold only objects of one class (a shape's children, the
// pages of a document), seen as references of that class, so callers do not cast each element.
// The view does not keep the array alive.
#pragma once

#include "platform/foundation/NSArray.h"

#include <cstddef>
#include <iterator>

template <class T>
class QLTypedArrayView {
public:
    class iterator {
    public:
        using iterator_category = std::forward_iterator_tag;
        using value_type = T;
        using difference_type = std::ptrdiff_t;
        using pointer = T*;
        using reference = T&;

        iterator() = default;
        explicit iterator(NSArray::const_iterator position)
            : _position(position)
        {
        }
        T& operator*() const { return static_cast<T&>(**_position); }
        T* operator->() const { return &**this; }
        iterator& operator++()
        {
            ++_position;
            return *this;
        }
        iterator operator++(int)
        {
            iterator before = *this;
            ++_position;
            return before;
        }
        bool operator==(const iterator& other) const = default;

    private:
        NSArray::const_iterator _position;
    };

    explicit QLTypedArrayView(const NSArray& array)
        : _array(array)
    {
    }

    iterator begin() const { return iterator(_array.begin()); }
    iterator end() const { return iterator(_array.end()); }
    NSUInteger count() const { return _array.count(); }
    T& operator[](NSUInteger index) const { return static_cast<T&>(*_array.objectAtIndex(index)); }

private:
    const NSArray& _array;
};
