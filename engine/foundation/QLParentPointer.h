// QLParentPointer: a child's pointer to the object that owns it (not retained: the parent owns
// the child). A copy of the child starts without a parent, so classes that hold one can let
// their copy constructors be defaulted.
#pragma once

template <class T>
class QLParentPointer {
public:
    QLParentPointer() = default;
    QLParentPointer(T* pointer)
        : _pointer(pointer)
    {
    }
    QLParentPointer(const QLParentPointer&) noexcept { }
    QLParentPointer& operator=(const QLParentPointer&) = delete;
    QLParentPointer& operator=(T* pointer)
    {
        _pointer = pointer;
        return *this;
    }

    T* get() const { return _pointer; }
    operator T*() const { return _pointer; }
    T* operator->() const { return _pointer; }

private:
    T* _pointer = nullptr;
};
