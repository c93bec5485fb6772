// QLInternTable: the live interned values of one class (strokes, fills), so that equal values
// share one object. It holds plain pointers: each object leaves the table in its destructor,
// and the table never keeps one alive. Process-wide and single-threaded by design.
#pragma once

#include "platform/foundation/Ref.h"

#include <algorithm>
#include <cstddef>
#include <vector>

template <class T>
class QLInternTable {
public:
    // The interned object equal to the candidate (isEqual), or the candidate, now interned.
    Ref<T> intern(Ref<T> candidate)
    {
        for (T* entry : _entries) {
            if (entry->isEqual(candidate.get()))
                return Ref<T>(entry);
        }
        _entries.push_back(candidate.get());
        return candidate;
    }

    void remove(const T* object)
    {
        auto entry = std::find(_entries.begin(), _entries.end(), object);
        if (entry != _entries.end())
            _entries.erase(entry);
    }

    std::size_t size() const { return _entries.size(); }

private:
    std::vector<T*> _entries;
};
