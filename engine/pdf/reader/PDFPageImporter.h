// PDFPageImporter: carries pages of one PDF file (read by a PDFReader) into one PDF file being
// written, each as a form XObject. Objects are copied once per target file: pages that share
// fonts or images share the copies. The source's parsed objects are never changed, so the
// reader can serve any number of target files.
#pragma once

#include "platform/foundation/NSData.h"
#include "platform/foundation/NSDictionary.h"
#include "platform/foundation/NSObject.h"
#include "platform/foundation/NSGeometry.h"
#include "platform/foundation/NSString.h"

#include <array>
#include <optional>

#include <unordered_map>
#include <vector>

class PDFFile;
class PDFParsedStream;
class PDFReader;
class PDFStream;

class PDFPageImporter : public NSObject {
    QL_OBJECT(PDFPageImporter, NSObject)
protected:
    // The file is not retained: it keeps its importers.
    PDFPageImporter(Ref<PDFReader> reader, PDFFile& file);
    PDFPageImporter(const PDFPageImporter&) = delete;

public:
    ~PDFPageImporter() override;

    // The file's importer for the reader, made on first use and kept by the file.
    static Ref<PDFPageImporter> importerForReaderInFile(PDFReader& reader, PDFFile& file);

    // The form XObject of the 0-based page under the resource name: its page box (CropBox, else
    // MediaBox) mapped onto the unit square as the page is shown (Rotate), its resources copied
    // into the file, its content stream kept as it is encoded, or several decoded and joined.
    // Raises "PDF Parse Error" for a page that cannot be carried over; what it had copied is
    // then removed from the file again.
    Ref<PDFStream> formXObjectForPage(int page, const NSString& name);

    // The value as the target file holds it: a reference to the copy of an indirect object
    // (copied on first use), or a copy of a direct one.
    Ref<NSObject> copiedObject(const Ref<NSObject>& value);

private:
    struct PendingCopy {
        Ref<NSObject> source;
        Ref<NSObject> target;
    };

    Ref<NSObject> copyDirect(const Ref<NSObject>& value);
    Ref<NSObject> referenceForObjectNumber(int number, const Ref<NSObject>& entry);
    void fillCopy(const PendingCopy& copy);
    void copyPending();
    Ref<NSData> contentBytes(const NSDictionary& page, NSMutableDictionary& form);

    // An annotation's normal appearance (a form, as the page refers to it) and where it goes.
    struct Appearance {
        Ref<NSObject> form;
        std::array<double, 6> matrix;
    };
    std::vector<Appearance> visibleAppearances(const NSDictionary& page);
    std::optional<NSRect> rectangleOf(const Ref<NSObject>& value);
    std::optional<std::array<double, 6>> appearancePlacement(const PDFParsedStream& stream, NSRect rect);
    Ref<NSData> contentWithAppearances(const NSDictionary& page, const Ref<NSObject>& resources,
                                       const std::vector<Appearance>& appearances, NSMutableDictionary& form);

    Ref<PDFReader> _reader;
    PDFFile* _file; // not retained: the file owns this importer
    // Source object number -> target object number.
    std::unordered_map<int, NSUInteger> _copies;
    std::vector<int> _copiedNow;
    std::vector<PendingCopy> _pending;
};
