// QLArchiveFields: the two walkers of a class's list of archived fields. An archivable class
// names each of its fields once, in one member template,
//
//   template <class Fields>
//   void QLRect::archiveFields(Fields& fields)
//   {
//       fields.value("Radius", _radius, 0.0f);
//   }
//
// and its writeToArchiver and initWithArchiver walk that list with QLArchiveWriter and
// QLArchiveReader (after the superclass's). What the list says of each field:
//   - value/flag: always written; absent, it reads as 0, NO or the zero rectangle;
//   - value with a default, flagIfSet: left out while the field holds the default (NO), and an
//     absent key reads back as it;
//   - object and string rows with a setter read through the setter (an object only when one
//     is stored), so a read value obeys the setter's rules;
//   - olderObject/olderFloat: keys only older archives hold: read, never written;
//   - custom: a field with a form of its own, written and read by the two functions given.
// Fields are written in list order, which is the order their objects get archive ids in: a
// change of order changes the archive text.
#pragma once

#include "engine/archive/QLArchiver.h"

#include <initializer_list>
#include <string_view>

// One bit of a flag set stored as one number ("StretchAndGrow").
struct QLArchiveBit {
    bool* flag;
    int bit;
};

class QLArchiveWriter {
public:
    explicit QLArchiveWriter(QLArchiver& archiver)
        : _archiver(archiver)
    {
    }

    void value(std::string_view key, float& field) { _archiver.writeFloatWithName(field, key); }
    void value(std::string_view key, float& field, float omitted)
    {
        if (field != omitted)
            _archiver.writeFloatWithName(field, key);
    }
    void value(std::string_view key, int& field) { _archiver.writeIntWithName(field, key); }
    void value(std::string_view key, unsigned& field) { _archiver.writeIntWithName(static_cast<int>(field), key); }
    void value(std::string_view key, NSRect& field) { _archiver.writeRectWithName(field, key); }
    // A small number stored only while it means something; read as a character.
    void smallValue(std::string_view key, signed char& field, bool written)
    {
        if (written)
            _archiver.writeIntWithName(field, key);
    }
    void flag(std::string_view key, bool& field) { _archiver.writeBOOLWithName(field, key); }
    void flagIfSet(std::string_view key, bool& field)
    {
        if (field)
            _archiver.writeBOOLWithName(true, key);
    }
    void bits(std::string_view key, std::initializer_list<QLArchiveBit> bits)
    {
        int value = 0;
        for (const QLArchiveBit& bit : bits)
            value |= *bit.flag ? bit.bit : 0;
        _archiver.writeIntWithName(value, key);
    }
    template <class T, class Setter>
    void object(std::string_view key, Ref<T>& field, const Ref<T>& omitted, Setter&&)
    {
        if (field != omitted)
            _archiver.writeObjectWithName(field.get(), key);
    }
    // nil writes nothing.
    template <class Setter>
    void string(std::string_view key, Ref<NSString>& field, Setter&&)
    {
        _archiver.writeStringWithName(field.get(), key);
    }
    template <class Owner, class T>
    void olderObject(std::string_view, Owner&, void (Owner::*)(Ref<T>))
    {
    }
    template <class Setter>
    void olderFloat(std::string_view, Setter&&)
    {
    }
    template <class Write, class Read>
    void custom(std::string_view key, Write&& write, Read&&)
    {
        write(_archiver, key);
    }

private:
    QLArchiver& _archiver;
};

class QLArchiveReader {
public:
    explicit QLArchiveReader(QLArchiver& archiver)
        : _archiver(archiver)
    {
    }

    void value(std::string_view key, float& field) { field = _archiver.readFloatWithName(key); }
    void value(std::string_view key, float& field, float omitted)
    {
        field = _archiver.hasValueNamed(key) ? _archiver.readFloatWithName(key) : omitted;
    }
    void value(std::string_view key, int& field) { field = _archiver.readIntWithName(key); }
    void value(std::string_view key, unsigned& field) { field = static_cast<unsigned>(_archiver.readIntWithName(key)); }
    void value(std::string_view key, NSRect& field) { field = _archiver.readRectWithName(key); }
    void smallValue(std::string_view key, signed char& field, bool)
    {
        field = static_cast<signed char>(_archiver.readCharWithName(key));
    }
    void flag(std::string_view key, bool& field) { field = _archiver.readBOOLWithName(key); }
    void flagIfSet(std::string_view key, bool& field) { field = _archiver.readBOOLWithName(key); }
    void bits(std::string_view key, std::initializer_list<QLArchiveBit> bits)
    {
        int value = _archiver.readCharWithName(key);
        for (const QLArchiveBit& bit : bits)
            *bit.flag = value & bit.bit;
    }
    template <class T, class Setter>
    void object(std::string_view key, Ref<T>&, const Ref<T>&, Setter&& set)
    {
        if (Ref<T> object = _archiver.readObjectWithName<T>(key))
            set(std::move(object));
    }
    // The setter is given what is stored, nil included.
    template <class Setter>
    void string(std::string_view key, Ref<NSString>&, Setter&& set)
    {
        set(_archiver.readNSStringWithName(key));
    }
    template <class Owner, class T>
    void olderObject(std::string_view key, Owner& owner, void (Owner::*set)(Ref<T>))
    {
        if (Ref<T> object = _archiver.readObjectWithName<T>(key))
            (owner.*set)(std::move(object));
    }
    template <class Setter>
    void olderFloat(std::string_view key, Setter&& set)
    {
        if (_archiver.hasValueNamed(key))
            set(_archiver.readFloatWithName(key));
    }
    template <class Write, class Read>
    void custom(std::string_view key, Write&&, Read&& read)
    {
        read(_archiver, key);
    }

private:
    QLArchiver& _archiver;
};
