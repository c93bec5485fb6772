/*
 * Holds the run-time side of class records: lookup by name through one process-wide table, and
 * lookup of methods, class methods and properties through the superclass chain. Each chain lookup
 * starts at the record itself and stops at the first match, so the nearest entry wins. A failed
 * lookup answers null, and only performClassSelector turns that into an exception. A name is found
 * only after registerClass or registerClassAlias has entered it.
 */
#include "platform/foundation/Class.h"

#include "platform/foundation/NSException.h"
#include "platform/foundation/NSObject.h"
#include "platform/foundation/NSString.h"

#include <unordered_map>

namespace {

// Class names to records, filled by the explicit registration functions; single-threaded by design.
std::unordered_map<std::string, Class*>& classRegistry()
{
    // Built at the first call, so the table exists whichever registration runs first.
    static std::unordered_map<std::string, Class*> registry;
    return registry;
}

} // namespace

void ql::raiseValueTypeMismatch(const char* expected, const Value& value)
{
    // An object is reported by its class name; a scalar or a nil object has none to ask for and is
    // reported by its type code.
    std::string given = value.kind() == Value::Kind::Object && value.objectValue()
        ? value.objectValue()->classObject()->name()
        : std::string(value.objCType());
    NSException::raiseFormat(NSInvalidArgumentException, "argument of type %s given where %s was expected", given,
                             expected);
}

Class::Class(std::string name, Class* superclass, Factory factory, Cloner cloner)
    : _name(std::move(name))
    , _superclass(superclass)
    , _factory(factory)
    , _cloner(cloner)
{
}

Ref<NSString> Class::className() const
{
    return NSString::stringWithUTF8String(_name);
}

// A class counts as a subclass of itself. A null argument answers false, as the walk ends before
// comparing with null.
bool Class::isSubclassOfClass(const Class* other) const
{
    for (const Class* record = this; record; record = record->_superclass)
        if (record == other)
            return true;
    return false;
}

Ref<NSObject> Class::createInstance() const
{
    return _factory ? _factory() : nullptr;
}

Ref<NSObject> Class::cloneObject(const NSObject& object) const
{
    return _cloner ? _cloner(object) : nullptr;
}

// Adding the same selector again replaces the earlier method of this record; superclasses keep
// theirs.
void Class::addMethod(SEL selector, Method method)
{
    _methods[selector] = std::move(method);
}

// The pointer leads into the map and survives later additions, because unordered_map does not move
// its elements; replacing the method changes what it points to.
const Method* Class::methodForSelector(SEL selector) const
{
    for (const Class* record = this; record; record = record->_superclass) {
        auto found = record->_methods.find(selector);
        if (found != record->_methods.end())
            return &found->second;
    }
    return nullptr;
}

void Class::addClassMethod(SEL selector, std::function<Value(std::span<const Value>)> function)
{
    _classMethods[selector] = std::move(function);
}

const std::function<Value(std::span<const Value>)>* Class::classMethodForSelector(SEL selector) const
{
    for (const Class* record = this; record; record = record->_superclass) {
        auto found = record->_classMethods.find(selector);
        if (found != record->_classMethods.end())
            return &found->second;
    }
    return nullptr;
}

Value Class::performClassSelector(SEL selector, std::span<const Value> arguments) const
{
    const auto* function = classMethodForSelector(selector);
    if (!function)
        NSException::raiseFormat(NSInvalidArgumentException, "*** +[%s %s]: selector not recognized", _name,
                                 selector.name());
    // The argument count is not checked on this path, so the registered function gets the span
    // exactly as the caller passed it.
    return (*function)(arguments);
}

// The nearest declaration hides the whole inherited one: a subclass that redeclares a key without
// a setter makes it read-only for its instances.
const Property* Class::propertyForKey(const std::string& key) const
{
    for (const Class* record = this; record; record = record->_superclass) {
        auto found = record->_properties.find(key);
        if (found != record->_properties.end())
            return &found->second;
    }
    return nullptr;
}

// The typed invokers index the argument span without looking at its size, so this has to run
// before them.
void Class::checkArgumentCount(SEL selector, std::size_t expected, std::size_t given)
{
    if (expected != given)
        NSException::raiseFormat(NSInvalidArgumentException, "%s takes %u arguments, %u given", selector.name(),
                                 expected, given);
}

// The table borrows the record, which must outlive it. A later registration under the same name
// takes its place.
void Class::registerClass(Class* record)
{
    classRegistry()[record->name()] = record;
}

// Adds a second way to find the record; its own name stays, so NSStringFromClass never answers the
// alias unless the two are equal.
void Class::registerClassAlias(const std::string& alias, Class* record)
{
    classRegistry()[alias] = record;
}

Class* Class::classNamed(const std::string& name)
{
    auto found = classRegistry().find(name);
    return found == classRegistry().end() ? nullptr : found->second;
}

Class* NSClassFromString(const NSString* name)
{
    return name ? Class::classNamed(name->UTF8String()) : nullptr;
}

Class* NSClassFromString(const std::string& name)
{
    return Class::classNamed(name);
}

Ref<NSString> NSStringFromClass(const Class* record)
{
    return record ? record->className() : nullptr;
}
