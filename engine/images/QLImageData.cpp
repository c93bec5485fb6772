/*
 * Interns image bytes under their name and type, and loads and stores them through archives or
 * files. Reading a record or a path ends in imageDataWithDataNameType, which returns an existing
 * object with equal bytes or enters a new one in the table. The table does not own its objects:
 * the destructor removes the entry, so a picture lives only as long as somebody holds a Ref to it.
 * Readers are made afresh from the stored bytes on request.
 */
#include "engine/images/QLImageData.h"

#include "engine/archive/QLArchiver.h"
#include "engine/images/QLImageReader.h"
#include "platform/foundation/NSException.h"
#include "platform/foundation/NSLog.h"

#include <filesystem>
#include <new>
#include <string>
#include <system_error>
#include <unordered_map>

namespace {

// Image files larger than this are refused before they are read.
constexpr std::uintmax_t maximumImageFileSize = 256u * 1024 * 1024;

// The live interned image data under "name.type". Plain pointers: an image data leaves the table
// in its destructor. Process-wide and single-threaded by design.
std::unordered_map<std::u16string, QLImageData*>& imageDataTable()
{
    static std::unordered_map<std::u16string, QLImageData*> table;
    return table;
}

// The type is not case-folded, so "logo.gif" and "logo.GIF" are separate entries, although both
// can select the same reader.
std::u16string tableKey(const NSString& name, const NSString& type)
{
    std::u16string key(name.characters());
    key += u'.';
    key += type.characters();
    return key;
}

// A side file's name comes from the archive: it must name one file inside the package.
Ref<NSString> sideFilePath(QLArchiver& archiver, const NSString& fileName)
{
    // The archiver's exception is replaced by one that names both the file and the package.
    try {
        return archiver.pathForSideFile(fileName);
    } catch (const NSException&) {
        NSException::raiseFormat(NSGenericException,
                                 "QLImageData: the image file name \"%@\" in %@ is not a plain file name inside the package",
                                 fileName, archiver.filename());
    }
}

// The file's bytes, refused when it is missing, unreadable or too large.
Ref<NSData> readImageFile(const NSString& path, const NSString& package)
{
    // With an error code, file_size reports failure without throwing a filesystem exception. Any
    // failure at this point is reported as a missing file.
    std::error_code error;
    std::uintmax_t size = std::filesystem::file_size(path.UTF8String(), error);
    if (error)
        NSException::raiseFormat(NSGenericException, "QLImageData: the image file %@ is missing in %@",
                                 path.lastPathComponent(), package);
    // Checked before reading, so an oversized file costs no memory; a file of exactly the maximum
    // size is accepted.
    if (size > maximumImageFileSize)
        NSException::raiseFormat(NSGenericException, "QLImageData: the image file %@ in %@ is too large (%llu bytes)",
                                 path.lastPathComponent(), package, static_cast<unsigned long long>(size));
    Ref<NSData> data = NSData::dataWithContentsOfFile(path);
    if (!data)
        NSException::raiseFormat(NSGenericException, "QLImageData: the image file %@ in %@ cannot be read",
                                 path.lastPathComponent(), package);
    return data;
}

}

QLImageData::QLImageData(Key, Ref<NSData> data, Ref<NSString> name, Ref<NSString> type)
    : _data(std::move(data))
    , _name(std::move(name))
    , _type(std::move(type))
{
}

QLImageData::~QLImageData()
{
    std::unordered_map<std::u16string, QLImageData*>& table = imageDataTable();
    // Searches by address and not by key, so only this object's own entry can be removed. The cost
    // grows with the number of live images.
    for (auto entry = table.begin(); entry != table.end(); ++entry) {
        if (entry->second == this) {
            table.erase(entry);
            return;
        }
    }
}

void QLImageData::setUpClass(Class& record)
{
    record.addClassMethod(SEL("newWithArchiver:"), [](std::span<const Value> arguments) {
        auto& archiver = dynamic_cast<QLArchiver&>(*arguments[0].objectValue());
        Ref<NSString> name = archiver.readNSStringWithName("Name");
        Ref<NSString> type = archiver.readNSStringWithName("Type");
        if (!name || !type)
            NSException::raiseFormat(NSGenericException, "QLImageData: an image record in %@ has no name or type",
                                     archiver.filename());
        Ref<NSData> data;
        // Inline bytes win even in a file package; the side file is consulted only when the record
        // has no "Data".
        if (archiver.hasValueNamed("Data")) {
            data = ref_cast<NSData>(archiver.readStringWithName("Data"));
            if (!data)
                NSException::raiseFormat(NSGenericException, "QLImageData: the bytes of image %@ in %@ are not data",
                                         name, archiver.filename());
        } else if (archiver.isFilePackage()) {
            Ref<NSString> fileName = NSString::stringWithFormat("%@.%@", name, type);
            data = readImageFile(*sideFilePath(archiver, *fileName), *archiver.filename());
        } else {
            NSException::raiseFormat(NSGenericException, "QLImageData: image %@ in %@ has no bytes", name,
                                     archiver.filename());
        }
        Ref<QLImageData> imageData = imageDataWithDataNameType(std::move(data), *name, *type);
        // The object remembered is the interned one, which may have existed before this record was
        // read.
        archiver.rememberObject(imageData.get());
        return Value::ofObject(imageData);
    });
}

Ref<QLImageData> QLImageData::imageDataWithDataNameType(Ref<NSData> data, const NSString& name, const NSString& type)
{
    // A copy: a caller's mutable bytes must not change an interned image.
    Ref<NSData> bytes = data ? copyObject(data) : NSData::data();
    std::unordered_map<std::u16string, QLImageData*>& table = imageDataTable();
    Ref<NSString> currentName = NSString::stringWithString(name);
    // The number is appended to the original name each time. If "logo" and "logo1" are taken by
    // other bytes, the third round tries "logo2". The result's name can therefore differ from the
    // one passed in, and callers that need it must ask the object.
    for (int number = 1;; ++number) {
        std::u16string key = tableKey(*currentName, type);
        auto entry = table.find(key);
        if (entry == table.end()) {
            // Moving the bytes is fine inside the loop because this branch always leaves it.
            Ref<QLImageData> imageData = make<QLImageData>(Key(), std::move(bytes), currentName,
                                                           NSString::stringWithString(type));
            // The table gets a plain pointer; the returned Ref is what keeps the object alive.
            table.emplace(std::move(key), imageData.get());
            return imageData;
        }
        // Equal bytes under this key mean the same picture, so the caller shares the existing
        // object and the new copy is dropped.
        if (ql::isEqualObjects(entry->second->_data.get(), bytes.get()))
            return Ref<QLImageData>(entry->second);
        currentName = NSString::stringWithFormat("%@%d", name, number);
    }
}

Ref<QLImageData> QLImageData::imageDataWithPath(const NSString& path)
{
    std::error_code error;
    // A path whose state cannot be determined also counts as non-existent, as exists then returns
    // false.
    if (!std::filesystem::exists(path.UTF8String(), error))
        NSException::raiseFormat(NSGenericException, "QLImageData: Trying to initialize from non-existant image at %@",
                                 path);
    // The containing directory takes the package's place in the error messages.
    Ref<NSData> data = readImageFile(path, *path.stringByDeletingLastPathComponent());
    Ref<NSString> fileName = path.lastPathComponent();
    // A path ending in "logo.png" gives the name "logo" and the type "png".
    return imageDataWithDataNameType(std::move(data), *fileName->stringByDeletingPathExtension(),
                                     *fileName->pathExtension());
}

Ref<NSString> QLImageData::fileName() const
{
    return NSString::stringWithFormat("%@.%@", _name, _type);
}

Class* QLImageData::imageReaderClass() const
{
    return QLImageReader::imageReaderForFileType(*_type);
}

bool QLImageData::isMultiplePage() const
{
    // A type without a registered reader counts as single-page.
    Class* readerClass = imageReaderClass();
    return readerClass && QLImageReader::isMultiplePageClass(*readerClass);
}

Ref<QLImageReader> QLImageData::imageReader() const
{
    Class* readerClass = imageReaderClass();
    if (!readerClass)
        return nullptr;
    // Covers creation as well as header reading, so a damaged picture or a failed allocation
    // yields nil and a log line. Other exception types pass through to the caller.
    try {
        Ref<QLImageReader> reader = ref_cast<QLImageReader>(readerClass->createInstance());
        if (!reader)
            return nullptr;
        // Set before the bytes, so that warnings logged while the headers are read carry the
        // picture's name.
        reader->setImageName(_name);
        reader->initWithData(_data);
        return reader;
    } catch (const NSException& exception) {
        NSLog("Error reading %@ : %@\n", _name, exception.reason());
    } catch (const std::bad_alloc&) {
        NSLog("Error reading %@ : %@\n", _name, "out of memory");
    }
    return nullptr;
}

Ref<NSObject> QLImageData::copyWithZone() const
{
    // The const_cast is needed because a Ref holds a non-const object; the copy shares identity
    // with the original.
    return Ref<NSObject>(const_cast<QLImageData*>(this));
}

void QLImageData::writeToArchiver(QLArchiver& archiver)
{
    archiver.writeStringWithName(_name.get(), "Name");
    archiver.writeStringWithName(_type.get(), "Type");
    if (!archiver.isFilePackage()) {
        archiver.writeStringWithName(_data.get(), "Data");
        return;
    }
    // The same path check as on reading, so a name that could not be loaded back from the package
    // is refused here too.
    Ref<NSString> path = sideFilePath(archiver, *fileName());
    if (!_data->writeToFile(*path, false))
        NSException::raiseFormat(NSGenericException, "QLImageData: could not write the image file %@ in %@",
                                 fileName(), archiver.filename());
}

std::size_t QLImageData::internedCount()
{
    return imageDataTable().size();
}
