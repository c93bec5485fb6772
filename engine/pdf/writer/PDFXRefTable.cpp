/*
 * Numbers the objects of a file and writes them with the table of their byte offsets. _entries
 * gives the order and keeps the objects alive, while _numbers finds an object's number by its
 * address; appendEntry and removeEntriesAfter change the two together. Objects may still be
 * registered during writePDF, so totalEntries is final only after it returns.
 */
#include "engine/pdf/writer/PDFXRefTable.h"

#include "engine/pdf/writer/NSMutableData+PDFAppendString.h"
#include "engine/pdf/writer/NSObject+PDFEncoding.h"
#include "platform/foundation/NSData.h"
#include "platform/foundation/NSException.h"

#include <vector>

namespace {

Ref<PDFReference> referenceForNumber(NSUInteger number)
{
    return make<PDFReference>(number);
}

void checkObject(const Ref<NSObject>& object)
{
    if (!object)
        NSException::raise(NSInvalidArgumentException, "PDFXRefTable: attempt to register nil");
}

} // namespace

PDFXRefTable::PDFXRefTable() : _entries(NSMutableArray::arrayWithCapacity(16)) {}

PDFXRefTable::~PDFXRefTable() = default;

Ref<PDFReference> PDFXRefTable::addPDFObject(Ref<NSObject> object)
{
    checkObject(object);
    NSUInteger number = indexOfEntry(object.get());
    if (number == NSNotFound)
        number = appendEntry(std::move(object));
    return referenceForNumber(number);
}

Ref<PDFReference> PDFXRefTable::addPDFObjectIfAbsent(Ref<NSObject> object)
{
    checkObject(object);
    // Searches by isEqual through the entries, so the cost grows with the table. When an equal
    // object is found, the one passed in is not entered, and objectReference would raise for it.
    // Index 2 means object number 3.
    NSUInteger index = _entries->indexOfObject(object.get());
    NSUInteger number = index == NSNotFound ? appendEntry(std::move(object)) : index + 1;
    return referenceForNumber(number);
}

NSUInteger PDFXRefTable::indexOfEntry(const NSObject* object) const
{
    auto found = _numbers.find(object);
    return found == _numbers.end() ? NSNotFound : found->second;
}

Ref<PDFReference> PDFXRefTable::objectReferenceForIndex(NSInteger number) const
{
    if (number < 1 || static_cast<NSUInteger>(number) > _entries->count())
        NSException::raiseFormat(NSRangeException, "Entry #%d not in xref table", number);
    return referenceForNumber(static_cast<NSUInteger>(number));
}

Ref<PDFReference> PDFXRefTable::objectReference(const NSObject* object) const
{
    NSUInteger number = indexOfEntry(object);
    if (number == NSNotFound)
        NSException::raise(NSGenericException, "object not present in xref table");
    return referenceForNumber(number);
}

NSUInteger PDFXRefTable::totalEntries() const
{
    return _entries->count() + 1;
}

void PDFXRefTable::removeEntriesAfter(NSUInteger count)
{
    while (_entries->count() > count) {
        // The number is erased while the entry still holds the object, so the map never keeps the
        // address of a freed one.
        _numbers.erase(_entries->lastObject().get());
        _entries->removeLastObject();
    }
}

void PDFXRefTable::writePDF(PDFFile& file, NSMutableData& stream, NSUInteger& xrefOffset) const
{
    std::vector<NSUInteger> offsets;
    // The count is read again for every object: writing one may register more.
    for (NSUInteger index = 0; index < _entries->count(); ++index) {
        Ref<NSObject> object = _entries->objectAtIndex(index);
        // The offset is taken just before the object's header, where the cross-reference entry
        // must point. Offsets are counted from the start of the stream, so it must already hold
        // all that precedes the objects in the file.
        offsets.push_back(stream.length());
        ql::pdf::appendFormat(stream, "%d 0 obj\n", index + 1);
        ql::pdf::writePDF(*object, file, stream);
        ql::pdf::appendString(stream, "\nendobj\n");
    }
    xrefOffset = stream.length();
    // The count includes the free entry 0: three objects give "0 4".
    ql::pdf::appendFormat(stream, "xref\n0 %d\n", offsets.size() + 1);
    // Every entry is exactly 20 bytes, end of line included (PDF Reference 3.4.3).
    ql::pdf::appendString(stream, "0000000000 65535 f \n");
    // Offset 15 becomes "0000000015 00000 n " and a line feed; the space before it makes up the 20
    // bytes.
    for (NSUInteger offset : offsets)
        ql::pdf::appendFormat(stream, "%010d 00000 n \n", offset);
}

NSUInteger PDFXRefTable::appendEntry(Ref<NSObject> object)
{
    // Taken first, because the move below empties the reference.
    const NSObject* key = object.get();
    _entries->addObject(std::move(object));
    NSUInteger number = _entries->count();
    _numbers.emplace(key, number);
    return number;
}
