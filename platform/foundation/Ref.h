// Ref<T>: the owning pointer to a reference-counted object; a null Ref is nil.
//
//   Ref<NSString> name = NSString::stringWithUTF8String("Total");
//   Ref<QLShape> shape = make<QLRect>();
//   Ref<QLRect> rect = ref_cast<QLRect>(shape);   // nil when shape is no QLRect
#pragma once

#include "platform/foundation/Export.h"

#include <cstddef>
#include <functional>
#include <type_traits>
#include <utility>

class NSObject;

namespace ql {

// Fails when a Ref is taken from a plain pointer to an object that no Ref counts yet (one on the
// stack, or made with new instead of make<T>): that Ref would delete it when it lets go.
QL_EXPORT void checkCounted(const NSObject* object) noexcept;

} // namespace ql

template <class T>
class Ref {
public:
    Ref() noexcept = default;
    Ref(std::nullptr_t) noexcept {}
    Ref(T* pointer) noexcept : _pointer(pointer)
    {
#ifndef NDEBUG
        ql::checkCounted(pointer);
#endif
        retainPointer();
    }
    Ref(const Ref& other) noexcept : _pointer(other._pointer) { retainPointer(); }
    Ref(Ref&& other) noexcept : _pointer(std::exchange(other._pointer, nullptr)) {}
    template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    Ref(const Ref<U>& other) noexcept : _pointer(other.get()) { retainPointer(); }
    template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    Ref(Ref<U>&& other) noexcept : _pointer(other.leakRef()) {}
    ~Ref() { releasePointer(); }

    Ref& operator=(Ref other) noexcept
    {
        std::swap(_pointer, other._pointer);
        return *this;
    }

    T* get() const noexcept { return _pointer; }
    T* operator->() const noexcept { return _pointer; }
    T& operator*() const noexcept { return *_pointer; }
    explicit operator bool() const noexcept { return _pointer != nullptr; }

    // Gives up ownership without releasing; the caller takes over the count.
    T* leakRef() noexcept { return std::exchange(_pointer, nullptr); }

    // Takes over a count the caller already holds (the object was retained for us).
    static Ref adopt(T* pointer) noexcept
    {
        Ref ref;
        ref._pointer = pointer;
        return ref;
    }

    friend bool operator==(const Ref& a, const Ref& b) noexcept { return a._pointer == b._pointer; }
    friend bool operator==(const Ref& a, std::nullptr_t) noexcept { return a._pointer == nullptr; }
    friend bool operator==(const Ref& a, const T* b) noexcept { return a._pointer == b; }

private:
    void retainPointer() const noexcept
    {
        if (_pointer)
            _pointer->retain();
    }
    void releasePointer() const noexcept
    {
        if (_pointer)
            _pointer->release();
    }

    T* _pointer = nullptr;
};

namespace ql {

// The one door to the constructors of NSObject classes: they are protected, and QL_OBJECT
// befriends this class. Everything it makes comes out counted, so no object lives on the stack
// or leaves a bare new uncounted.
class Construction {
public:
    template <class T, class... Arguments>
    static Ref<T> make(Arguments&&... arguments)
    {
        static_assert(onlyMakeReaches<T>, "a class made with make<T> keeps its constructors protected");
        T* object = new T(std::forward<Arguments>(arguments)...);
        object->retain();
        return Ref<T>::adopt(object);
    }

    // No default, copy or move constructor of T is public.
    template <class T>
    static constexpr bool onlyMakeReaches = !std::is_default_constructible_v<T> &&
                                            !std::is_copy_constructible_v<T> && !std::is_move_constructible_v<T>;

    // Whether make<T> takes these arguments (alloc/init and copies by class record).
    template <class T, class... Arguments>
    static constexpr bool canMake = requires(Arguments&&... arguments) {
        new T(std::forward<Arguments>(arguments)...);
    };
};

} // namespace ql

// Creates an object with a count of one owner: the returned Ref. The only way to make one,
// inside or outside its class (a copy is make<T>(*this)).
template <class T, class... Arguments>
Ref<T> make(Arguments&&... arguments)
{
    return ql::Construction::make<T>(std::forward<Arguments>(arguments)...);
}

// The checked downcast: nil when the object is not a T.
template <class T, class U>
Ref<T> ref_cast(const Ref<U>& ref) noexcept
{
    return Ref<T>(dynamic_cast<T*>(ref.get()));
}

template <class T, class U>
Ref<T> ref_cast(U* pointer) noexcept
{
    return Ref<T>(dynamic_cast<T*>(pointer));
}

// The cast for a type known statically; no check.
template <class T, class U>
Ref<T> static_ref_cast(const Ref<U>& ref) noexcept
{
    return Ref<T>(static_cast<T*>(ref.get()));
}

template <class T>
struct std::hash<Ref<T>> {
    size_t operator()(const Ref<T>& ref) const noexcept { return std::hash<T*>()(ref.get()); }
};
