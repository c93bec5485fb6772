// Class: the run-time record of one class: its name, superclass, factory, the methods it answers
// by selector and the properties it declares for key-value coding.
#pragma once

#include "platform/foundation/Export.h"
#include "platform/foundation/SEL.h"
#include "platform/foundation/Value.h"
#include "platform/foundation/ValueTraits.h"

#include <functional>
#include <memory>
#include <span>
#include <string>
#include <tuple>
#include <type_traits>
#include <unordered_map>
#include <utility>
#include <vector>

class NSObject;
class NSString;

// A method answered by selector: its type codes and a typed invoker.
struct QL_EXPORT Method {
    using Invoker = std::function<Value(NSObject& receiver, std::span<const Value> arguments)>;

    SEL selector;
    // "v" is the code for no result, the same one objCTypeOf gives for void.
    const char* returnType = "v";
    std::vector<const char*> argumentTypes;
    Invoker invoke;
};

// A property declared for key-value coding: a getter and, when writable, a setter.
struct QL_EXPORT Property {
    std::function<Value(const NSObject& receiver)> get;
    // Left empty for a read-only property, so it must be tested before it is called.
    std::function<void(NSObject& receiver, const Value& value)> set;
    // What the setter takes: an object, or a scalar that a boxed number or value is opened for.
    Value::Kind setterKind = Value::Kind::Object;
};

class QL_EXPORT Class {
public:
    using Factory = Ref<NSObject> (*)();
    using Cloner = Ref<NSObject> (*)(const NSObject&);

    // superclass, factory and cloner may each be null: a root class, a class that needs arguments
    // to be made, and one that cannot be copied.
    Class(std::string name, Class* superclass, Factory factory, Cloner cloner);
    Class(const Class&) = delete;
    Class& operator=(const Class&) = delete;

    // The record of T, made the first time it is asked for; calls T::setUpClass once when T
    // declares its own.
    template <class T, class Super>
    QL_LOCAL static Class* create(const char* name);

    const std::string& name() const { return _name; }
    Ref<NSString> className() const;
    Class* superclass() const { return _superclass; }
    bool isSubclassOfClass(const Class* other) const;

    // alloc/init: a new instance, or nil for a class that cannot be made without arguments.
    Ref<NSObject> createInstance() const;
    bool canCreateInstances() const { return _factory != nullptr; }
    // The object must really be of this record's class, because the cloner casts without checking.
    // Answers nil when the class has no cloner.
    Ref<NSObject> cloneObject(const NSObject& object) const;

    // Methods and class methods by selector; a subclass's entry hides its superclass's.
    void addMethod(SEL selector, Method method);
    // Const and non-const member functions have different pointer types, hence an overload for
    // each.
    template <class C, class R, class... A>
    QL_LOCAL void addMethod(const char* selector, R (C::*function)(A...));
    template <class C, class R, class... A>
    QL_LOCAL void addMethod(const char* selector, R (C::*function)(A...) const);
    // A function whose first parameter is the receiver: how a higher layer adds a method to a
    // lower layer's class when it registers.
    template <class C, class R, class... A>
    QL_LOCAL void addMethod(const char* selector, R (*function)(C&, A...));
    const Method* methodForSelector(SEL selector) const;
    // Counts inherited methods too, as the lookup climbs the superclasses.
    bool instancesRespondToSelector(SEL selector) const { return methodForSelector(selector) != nullptr; }

    // Class methods work on raw Values: the function unboxes its arguments and checks their number
    // itself.
    void addClassMethod(SEL selector, std::function<Value(std::span<const Value>)> function);
    const std::function<Value(std::span<const Value>)>* classMethodForSelector(SEL selector) const;
    bool respondsToSelector(SEL selector) const { return classMethodForSelector(selector) != nullptr; }
    Value performClassSelector(SEL selector, std::span<const Value> arguments = {}) const;

    // Key-value coding: declared properties only.
    template <class C, class R>
    QL_LOCAL void addProperty(const char* key, R (C::*getter)() const);
    // S may be any type, as the setter's result is dropped.
    template <class C, class R, class S, class A>
    QL_LOCAL void addProperty(const char* key, R (C::*getter)() const, S (C::*setter)(A));
    const Property* propertyForKey(const std::string& key) const;

    // The registry behind NSClassFromString: explicit registration, no static initialisers.
    static void registerClass(Class* record);
    static void registerClassAlias(const std::string& alias, Class* record);
    static Class* classNamed(const std::string& name);

private:
    template <class C, class R, class... A, std::size_t... I>
    QL_LOCAL static Value invokeTyped(R (C::*function)(A...), NSObject& receiver, std::span<const Value> arguments,
                                      std::index_sequence<I...>);
    template <class C, class R, class... A, std::size_t... I>
    QL_LOCAL static Value invokeTypedConst(R (C::*function)(A...) const, NSObject& receiver,
                                           std::span<const Value> arguments, std::index_sequence<I...>);
    template <class C, class R, class... A, std::size_t... I>
    QL_LOCAL static Value invokeFunction(R (*function)(C&, A...), NSObject& receiver, std::span<const Value> arguments,
                                         std::index_sequence<I...>);
    static void checkArgumentCount(SEL selector, std::size_t expected, std::size_t given);

    std::string _name;
    // Not owned; null ends the walks up the chain.
    Class* _superclass;
    Factory _factory;
    Cloner _cloner;
    // Only what was added to this very record. Inherited entries are not copied down, so a method
    // added late to a superclass is seen by its subclasses at once.
    std::unordered_map<SEL, Method> _methods;
    std::unordered_map<SEL, std::function<Value(std::span<const Value>)>> _classMethods;
    std::unordered_map<std::string, Property> _properties;
};

QL_EXPORT Class* NSClassFromString(const NSString* name);
QL_EXPORT Class* NSClassFromString(const std::string& name);
QL_EXPORT Ref<NSString> NSStringFromClass(const Class* record);

// ---------------------------------------------------------------------------------------------
// Template definitions

template <class T, class Super>
Class* Class::create(const char* name)
{
    // Nothing here remembers an earlier call: a second call would make a second record, and since
    // records are compared by address, the caller has to keep the first.
    Class* superclass = nullptr;
    // Asking for the superclass's record first makes sure it exists, with its methods, before this
    // class is set up. A void Super marks a root class.
    if constexpr (!std::is_void_v<Super>)
        superclass = Super::staticClass();
    Factory factory = nullptr;
    // Decided while compiling: a T that cannot be made without arguments never instantiates
    // make<T>(), which would not compile, and keeps a null factory.
    if constexpr (ql::Construction::canMake<T>)
        factory = []() -> Ref<NSObject> { return make<T>(); };
    Cloner cloner = nullptr;
    // Copying needs a constructor that takes a const T&. The static_cast relies on the object
    // being a T, which holds when the record comes from the object itself.
    if constexpr (ql::Construction::canMake<T, const T&>)
        cloner = [](const NSObject& object) -> Ref<NSObject> { return make<T>(static_cast<const T&>(object)); };
    // Records live for the whole process.
    auto* record = new Class(name, superclass, factory, cloner);
    if constexpr (!std::is_void_v<Super>) {
        // A T without its own setUpClass finds the inherited one, so both addresses are equal and
        // the call is skipped; otherwise the superclass's methods would be added again to the
        // subclass's record.
        if (&T::setUpClass != &Super::setUpClass)
            T::setUpClass(*record);
    }
    return record;
}

template <class C, class R, class... A, std::size_t... I>
Value Class::invokeTyped(R (C::*function)(A...), NSObject& receiver, std::span<const Value> arguments,
                         std::index_sequence<I...>)
{
    // A receiver that is not a C makes the cast throw std::bad_cast instead of calling the
    // function on the wrong object.
    auto& self = dynamic_cast<C&>(receiver);
    // A void call leaves nothing to box, so it needs a branch of its own and answers an empty
    // Value.
    if constexpr (std::is_void_v<R>) {
        (self.*function)(ValueTraitsOf<A>::unbox(arguments[I])...);
        return Value();
    } else {
        return ValueTraitsOf<R>::box((self.*function)(ValueTraitsOf<A>::unbox(arguments[I])...));
    }
}

// The same expansion as invokeTyped for const member functions, with the receiver cast to const.
template <class C, class R, class... A, std::size_t... I>
Value Class::invokeTypedConst(R (C::*function)(A...) const, NSObject& receiver,
                              std::span<const Value> arguments, std::index_sequence<I...>)
{
    const auto& self = dynamic_cast<const C&>(receiver);
    if constexpr (std::is_void_v<R>) {
        (self.*function)(ValueTraitsOf<A>::unbox(arguments[I])...);
        return Value();
    } else {
        return ValueTraitsOf<R>::box((self.*function)(ValueTraitsOf<A>::unbox(arguments[I])...));
    }
}

// Passes the receiver as the first parameter instead of calling through it. Since C& is not part
// of A, a function (C&, int) takes one argument from the span, arguments[0].
template <class C, class R, class... A, std::size_t... I>
Value Class::invokeFunction(R (*function)(C&, A...), NSObject& receiver, std::span<const Value> arguments,
                            std::index_sequence<I...>)
{
    auto& self = dynamic_cast<C&>(receiver);
    if constexpr (std::is_void_v<R>) {
        function(self, ValueTraitsOf<A>::unbox(arguments[I])...);
        return Value();
    } else {
        return ValueTraitsOf<R>::box(function(self, ValueTraitsOf<A>::unbox(arguments[I])...));
    }
}

// Takes void apart from the other types because ValueTraitsOf is not consulted for it; the rest
// get the code of the kind they are boxed as.
template <class R>
constexpr const char* objCTypeOf()
{
    if constexpr (std::is_void_v<R>)
        return "v";
    else
        return Value::objCTypeForKind(ValueTraitsOf<R>::kind);
}

// Turns a typed member function into a Method that works on Values. The type codes and the
// expected count come from the function's signature, not from the colons in the selector's name.
template <class C, class R, class... A>
void Class::addMethod(const char* selectorName, R (C::*function)(A...))
{
    SEL selector(selectorName);
    Method method {selector, objCTypeOf<R>(), {objCTypeOf<A>()...}, {}};
    // The selector is captured only so that a wrong count can be reported by name; the function
    // pointer is captured by value, so the Method depends on no local of this call.
    method.invoke = [selector, function](NSObject& receiver, std::span<const Value> arguments) {
        // With two parameters, a call with one argument raises here; without the check,
        // arguments[1] would be read past the end of the span.
        checkArgumentCount(selector, sizeof...(A), arguments.size());
        return invokeTyped(function, receiver, arguments, std::index_sequence_for<A...>());
    };
    addMethod(selector, std::move(method));
}

template <class C, class R, class... A>
void Class::addMethod(const char* selectorName, R (C::*function)(A...) const)
{
    SEL selector(selectorName);
    Method method {selector, objCTypeOf<R>(), {objCTypeOf<A>()...}, {}};
    method.invoke = [selector, function](NSObject& receiver, std::span<const Value> arguments) {
        checkArgumentCount(selector, sizeof...(A), arguments.size());
        return invokeTypedConst(function, receiver, arguments, std::index_sequence_for<A...>());
    };
    addMethod(selector, std::move(method));
}

// sizeof...(A) leaves out the receiver here too, so callers pass the same number of arguments as
// for a member function.
template <class C, class R, class... A>
void Class::addMethod(const char* selectorName, R (*function)(C&, A...))
{
    SEL selector(selectorName);
    Method method {selector, objCTypeOf<R>(), {objCTypeOf<A>()...}, {}};
    method.invoke = [selector, function](NSObject& receiver, std::span<const Value> arguments) {
        checkArgumentCount(selector, sizeof...(A), arguments.size());
        return invokeFunction(function, receiver, arguments, std::index_sequence_for<A...>());
    };
    addMethod(selector, std::move(method));
}

template <class C, class R>
void Class::addProperty(const char* key, R (C::*getter)() const)
{
    Property property;
    // The getter's type is erased behind a Value: the result is boxed by the traits of R, and a
    // receiver that is not a C throws std::bad_cast.
    property.get = [getter](const NSObject& receiver) {
        return ValueTraitsOf<R>::box((dynamic_cast<const C&>(receiver).*getter)());
    };
    // Replaces the whole entry, so declaring a key again with only a getter also removes its
    // setter.
    _properties[key] = std::move(property);
}

template <class C, class R, class S, class A>
void Class::addProperty(const char* key, R (C::*getter)() const, S (C::*setter)(A))
{
    // Has to come first: it stores a fresh Property, which would wipe a setter stored before it.
    addProperty(key, getter);
    // Taken from the setter's parameter, not from the getter's result, since the two types may
    // differ and it is the setter that receives the opened value.
    _properties[key].setterKind = ValueTraitsOf<A>::kind;
    _properties[key].set = [setter](NSObject& receiver, const Value& value) {
        (dynamic_cast<C&>(receiver).*setter)(ValueTraitsOf<A>::unbox(value));
    };
}
