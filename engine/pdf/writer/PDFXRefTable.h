// PDFXRefTable: the indirect objects of one PDF file in registration order (object number =
// position + 1, generation 0) and the writer of the objects and the cross-reference section.
#pragma once

#include "engine/pdf/writer/PDFReference.h"
#include "platform/foundation/NSArray.h"
#include "platform/foundation/NSData.h"
#include "platform/foundation/NSObject.h"
#include "platform/foundation/NSString.h"

#include <unordered_map>

class PDFFile;

class PDFXRefTable : public NSObject {
    QL_OBJECT(PDFXRefTable, NSObject)
protected:
    PDFXRefTable();
    PDFXRefTable(const PDFXRefTable&) = delete;

public:
    ~PDFXRefTable() override;

    // The reference ("%d 0 R") of the object, registered on first use; the same object (by
    // identity) keeps its number. nil raises NSInvalidArgumentException.
    Ref<PDFReference> addPDFObject(Ref<NSObject> object);
    // The same, but an equal (isEqual:) registered object is taken instead.
    Ref<PDFReference> addPDFObjectIfAbsent(Ref<NSObject> object);
    // The object number (identity lookup), or NSNotFound.
    NSUInteger indexOfEntry(const NSObject* object) const;
    // Raises NSRangeException outside 1...number of entries.
    Ref<PDFReference> objectReferenceForIndex(NSInteger number) const;
    // Raises NSGenericException for an object that was never registered.
    Ref<PDFReference> objectReference(const NSObject* object) const;
    // The number of entries plus one: the trailer's /Size.
    NSUInteger totalEntries() const;
    // The number of registered objects: the highest object number.
    NSUInteger entryCount() const { return _entries->count(); }
    // Forgets the objects numbered above count, so that a part of the file that failed half-way
    // (an image, an imported page) leaves nothing behind. Their references must not be in use.
    void removeEntriesAfter(NSUInteger count);

    // Writes every object, including those registered while earlier ones are written, then
    // the cross-reference section, whose byte offset goes to xrefOffset.
    void writePDF(PDFFile& file, NSMutableData& stream, NSUInteger& xrefOffset) const;

private:
    NSUInteger appendEntry(Ref<NSObject> object);

    Ref<NSMutableArray> _entries;
    // Object number by identity; the keys are retained by _entries.
    std::unordered_map<const NSObject*, NSUInteger> _numbers;
};
