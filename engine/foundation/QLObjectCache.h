// QLObjectCache: shared objects by key (fonts, font metrics). An object stays findable as long as
// anybody uses it, and the most recently used are kept alive up to a bound after their last
// outside owner has let go. The lookup side holds plain pointers and each object leaves it in its
// destructor (removeObject), so dropping a kept object never splits one in use into two.
// Single-threaded by design.
#pragma once

#include "platform/foundation/Ref.h"

#include <algorithm>
#include <cstddef>
#include <string>
#include <unordered_map>
#include <vector>

template <class T>
class QLObjectCache {
public:
    explicit QLObjectCache(std::size_t bound)
        : _bound(bound)
    {
    }
    QLObjectCache(const QLObjectCache&) = delete;
    QLObjectCache& operator=(const QLObjectCache&) = delete;

    // The live object under the key, now the most recently used; nil when there is none.
    Ref<T> objectForKey(const std::string& key)
    {
        auto found = _live.find(key);
        if (found == _live.end())
            return nullptr;
        Ref<T> object(found->second);
        keep(object);
        return object;
    }

    void setObjectForKey(const Ref<T>& object, const std::string& key)
    {
        _live[key] = object.get();
        keep(object);
    }

    // For the object's destructor: it is no longer findable under any key.
    void removeObject(const T* object)
    {
        std::erase_if(_live, [object](const auto& entry) { return entry.second == object; });
    }

    // Lets go of the kept objects; those still in use elsewhere stay findable.
    void clear()
    {
        std::vector<Ref<T>> released;
        released.swap(_kept);
    }

    std::size_t bound() const { return _bound; }
    std::size_t keptCount() const { return _kept.size(); }
    std::size_t liveCount() const { return _live.size(); }

private:
    // Oldest use first.
    void keep(const Ref<T>& object)
    {
        auto kept = std::find(_kept.begin(), _kept.end(), object);
        if (kept != _kept.end()) {
            std::rotate(kept, kept + 1, _kept.end());
            return;
        }
        _kept.push_back(object);
        if (_kept.size() <= _bound)
            return;
        // Taken out before it is released: its destructor comes back here through removeObject.
        Ref<T> oldest = std::move(_kept.front());
        _kept.erase(_kept.begin());
    }

    std::size_t _bound;
    std::unordered_map<std::string, T*> _live;
    std::vector<Ref<T>> _kept;
};
