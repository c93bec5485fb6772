// QLImageData: the bytes of an image file with its name and type (the file extension, which
// selects the reader). Image data are interned per name and type, so every shape showing one
// picture holds the same object; an entry leaves the table when the last outside Ref goes.
#pragma once

#include "engine/archive/QLArchiving.h"
#include "platform/foundation/Export.h"
#include "platform/foundation/NSData.h"
#include "platform/foundation/NSDictionary.h"
#include "platform/foundation/NSObject.h"
#include "platform/foundation/NSString.h"

class QLArchiver;
class QLImageReader;

class QL_EXPORT QLImageData : public NSObject, public QLArchiving {
    QL_OBJECT(QLImageData, NSObject)
public:
    QLImageData(const QLImageData&) = delete;
    ~QLImageData() override;
    // Registers "newWithArchiver:": a record reads as the interned image data.
    static void setUpClass(Class& record);

    // The interned image data: the entry of that name and type when its bytes are equal;
    // otherwise the name gets a number (logo, logo1, logo2, ...) until it is new or equal.
    static Ref<QLImageData> imageDataWithDataNameType(Ref<NSData> data, const NSString& name, const NSString& type);
    // The file's bytes, named by its last path component without extension, typed by its
    // extension. Raises "QLImageData: Trying to initialize from non-existant image at %@".
    static Ref<QLImageData> imageDataWithPath(const NSString& path);

    const Ref<NSData>& data() const { return _data; }
    const Ref<NSString>& name() const { return _name; }
    const Ref<NSString>& type() const { return _type; }
    // "name.type": the interning key and the side file's name inside a package.
    Ref<NSString> fileName() const;

    // The registered reader class for the type; nullptr when none.
    Class* imageReaderClass() const;
    bool isMultiplePage() const;
    // A new reader of the bytes; nil when there is no reader class or the reader fails (logged).
    Ref<QLImageReader> imageReader() const;

    // Caches of objects derived per page by the designer and the PDF writer; nil until set.
    const Ref<NSMutableDictionary>& imageRepDict() const { return _imageRepDict; }
    void setImageRepDict(Ref<NSMutableDictionary> dict) { _imageRepDict = std::move(dict); }
    const Ref<NSMutableDictionary>& imagePageDict() const { return _imagePageDict; }
    void setImagePageDict(Ref<NSMutableDictionary> dict) { _imagePageDict = std::move(dict); }

    // Image data are immutable: a copy is the object itself, so it stays interned.
    Ref<NSObject> copyWithZone() const override;

    // "Name", "Type" and either "Data" or, in a file package, a side file "name.type".
    void writeToArchiver(QLArchiver& archiver) override;

    // The number of live interned image data.
    static std::size_t internedCount();

private:
    struct Key {
        explicit Key() = default;
    };

protected:
    // Only the factories can make a Key, so every object comes through the table.
    QLImageData(Key, Ref<NSData> data, Ref<NSString> name, Ref<NSString> type);

private:
    Ref<NSData> _data;
    Ref<NSString> _name;
    Ref<NSString> _type;
    Ref<NSMutableDictionary> _imageRepDict;
    Ref<NSMutableDictionary> _imagePageDict;
};
