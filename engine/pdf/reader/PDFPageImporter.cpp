/*
 * Turns a page into a form XObject whose matrix maps the page box onto the unit square, copying
 * along whatever objects its resources refer to. An import first gathers the page box and the
 * annotation appearances to be drawn, then copies resources, and either keeps the page's content
 * bytes or wraps them with drawing operators for the appearances. Copying works in two steps: an
 * indirect object first gets an empty target and a number in the file's cross-reference table,
 * then a queue fills the targets until none is left. The map from source to target numbers
 * outlives each import, so later pages reuse earlier copies. A rollback guard takes back the table
 * entries and map records of an import that ends in an exception.
 */
#include "engine/pdf/reader/PDFPageImporter.h"

#include "engine/pdf/reader/PDFParsedName.h"
#include "engine/pdf/reader/PDFParsedStream.h"
#include "engine/pdf/reader/PDFReader.h"
#include "engine/pdf/reader/PDFXRefEntry.h"
#include "engine/pdf/writer/NSMutableData+PDFAppendString.h"
#include "engine/pdf/writer/PDFFile.h"
#include "engine/pdf/writer/PDFFixedNumber.h"
#include "engine/pdf/writer/PDFFunctions.h"
#include "engine/pdf/writer/PDFNameValue.h"
#include "engine/pdf/writer/PDFStream.h"
#include "engine/pdf/writer/PDFXRefTable.h"
#include "platform/foundation/NSArray.h"
#include "platform/foundation/NSException.h"
#include "platform/foundation/NSNull.h"
#include "platform/foundation/NSNumber.h"

#include <array>
#include <cmath>
#include <optional>
#include <string>

namespace {

// A new, empty object of the kind the source is, to be filled once it has its number (so that
// objects that refer to each other are copied); immutable values stand for themselves.
Ref<NSObject> emptyCopyOf(const Ref<NSObject>& source)
{
    // The stream test comes first so that a stream is never copied as a plain dictionary. Its
    // bytes are passed on still encoded; the dictionary starts empty and fillCopy completes it.
    if (auto* stream = dynamic_cast<PDFParsedStream*>(source.get()))
        return make<PDFStream>(stream->rawData(), nullptr);
    if (dynamic_cast<NSDictionary*>(source.get()))
        return NSMutableDictionary::dictionary();
    if (dynamic_cast<NSArray*>(source.get()))
        return NSMutableArray::array();
    // Returning the source itself is how referenceForObjectNumber knows that nothing remains to be
    // filled.
    return source;
}

// The unit square's matrix (PDF 1.7 reference, 8.3.3) for the box as the page is shown: Rotate
// turns the page clockwise.
Ref<NSArray> formMatrix(const NSRect& box, int rotation)
{
    double x0 = NSMinX(box);
    double y0 = NSMinY(box);
    double w = NSWidth(box);
    double h = NSHeight(box);
    double m[6];
    // A point goes to x' = m0*x + m2*y + m4, y' = m1*x + m3*y + m5. For a box from (0, 0) to (200,
    // 100) and rotation 90 the matrix is 0, -1/200, 1/100, 0, 0, 1: the lower left corner (0, 0)
    // lands on (0, 1), the upper left, and (200, 100) lands on (1, 0). The box must have area,
    // since its width and height are divisors.
    switch (rotation) {
    case 90:
        m[0] = 0, m[1] = -1 / w, m[2] = 1 / h, m[3] = 0, m[4] = -y0 / h, m[5] = 1 + x0 / w;
        break;
    case 180:
        m[0] = -1 / w, m[1] = 0, m[2] = 0, m[3] = -1 / h, m[4] = 1 + x0 / w, m[5] = 1 + y0 / h;
        break;
    case 270:
        m[0] = 0, m[1] = 1 / w, m[2] = -1 / h, m[3] = 0, m[4] = 1 + y0 / h, m[5] = -x0 / w;
        break;
    // Rotation 0, and any value other than the three above, leaves the page upright.
    default:
        m[0] = 1 / w, m[1] = 0, m[2] = 0, m[3] = 1 / h, m[4] = -x0 / w, m[5] = -y0 / h;
        break;
    }
    return PDFFixedNumber::arrayWithValues({m[0], m[1], m[2], m[3], m[4], m[5]});
}

// Two corners, not origin and size: origin (10, 20) with size 100 by 50 gives 10, 20, 110, 70.
Ref<NSArray> boxArray(const NSRect& box)
{
    return PDFFixedNumber::arrayWithValues({NSMinX(box), NSMinY(box), NSMaxX(box), NSMaxY(box)});
}

} // namespace

// Undoes what an import copied into the file unless the import completes.
class PDFPageImporterRollback {
public:
    // Must be constructed before the import adds its first table entry: the entry count taken here
    // is the mark to which the table is cut back.
    PDFPageImporterRollback(PDFXRefTable& table, std::unordered_map<int, NSUInteger>& copies,
                            std::vector<int>& copiedNow)
        : _table(table), _copies(copies), _copiedNow(copiedNow), _mark(table.entryCount())
    {
        _copiedNow.clear();
    }
    ~PDFPageImporterRollback()
    {
        if (_committed)
            return;
        // The table and the map have to be undone together. A number left in the map would make a
        // later import return a reference to an entry that is no longer in the table. Streams
        // added by copyDirect have no map record, so the mark alone covers them.
        _table.removeEntriesAfter(_mark);
        for (int number : _copiedNow)
            _copies.erase(number);
    }
    PDFPageImporterRollback(const PDFPageImporterRollback&) = delete;
    PDFPageImporterRollback& operator=(const PDFPageImporterRollback&) = delete;
    void commit() { _committed = true; }

private:
    PDFXRefTable& _table;
    std::unordered_map<int, NSUInteger>& _copies;
    std::vector<int>& _copiedNow;
    NSUInteger _mark;
    bool _committed = false;
};

PDFPageImporter::PDFPageImporter(Ref<PDFReader> reader, PDFFile& file) : _reader(std::move(reader)), _file(&file) {}

PDFPageImporter::~PDFPageImporter() = default;

// Going through the file for the importer is what lets imports share copies: a second importer for
// the same pair would start with an empty map and copy the same fonts and images again.
Ref<PDFPageImporter> PDFPageImporter::importerForReaderInFile(PDFReader& reader, PDFFile& file)
{
    if (Ref<PDFPageImporter> importer = ref_cast<PDFPageImporter>(file.derivedObjectForSource(reader)))
        return importer;
    Ref<PDFPageImporter> importer = make<PDFPageImporter>(Ref<PDFReader>(&reader), file);
    file.setDerivedObjectForSource(importer, Ref<NSObject>(&reader));
    return importer;
}

// Control passes from reading the page to copying its resources and last to building the stream.
// An exception at any point unwinds through the rollback guard, so the guard is declared before
// everything else.
Ref<PDFStream> PDFPageImporter::formXObjectForPage(int page, const NSString& name)
{
    PDFPageImporterRollback rollback(_file->crossRefTable(), _copies, _copiedNow);
    // An import that failed midway can leave queued copies whose targets were removed with it;
    // filling them now would add objects nobody refers to.
    _pending.clear();
    Ref<NSDictionary> pageDictionary = _reader->findPageNumber(page);
    int rotation = 0;
    NSRect box = _reader->pageBoxForPage(*pageDictionary, rotation);

    Ref<NSMutableDictionary> form = NSMutableDictionary::dictionaryWithCapacity(8);
    form->setObjectForKey(PDFNameValue::nameWithString("XObject"), "Type");
    form->setObjectForKey(PDFNameValue::nameWithString("Form"), "Subtype");
    form->setObjectForKey(NSNumber::numberWithInt(1), "FormType");
    form->setObjectForKey(boxArray(box), "BBox");
    form->setObjectForKey(formMatrix(box, rotation), "Matrix");
    form->setObjectForKey(PDFNameValue::nameWithString(name.UTF8String()), "Name");
    // This value may still be a reference. It is passed on unresolved so that pages naming the
    // same resource object get the same copy.
    Ref<NSObject> resources = _reader->inheritedAttributeForKeyInPage("Resources", *pageDictionary);
    std::vector<Appearance> appearances = visibleAppearances(*pageDictionary);
    Ref<NSData> content;
    // Without appearances the content can stay encoded and the resources shared. With them, both
    // have to be built anew for this page.
    if (appearances.empty()) {
        Ref<NSObject> copiedResources = resources ? copiedObject(resources) : nullptr;
        // A page without resources, or with a reference to a missing object, gets an empty
        // dictionary, so the form has a Resources entry in either case.
        if (!copiedResources || dynamic_cast<NSNull*>(copiedResources.get()))
            copiedResources = NSMutableDictionary::dictionary();
        form->setObjectForKey(copiedResources, "Resources");
        // This call may also add filter entries to the form, so it has to run before the stream is
        // made from that dictionary.
        content = contentBytes(*pageDictionary, *form);
    } else {
        content = contentWithAppearances(*pageDictionary, resources, appearances, *form);
    }
    Ref<PDFStream> stream = make<PDFStream>(std::move(content), form.get());
    // Committed only once the stream exists, so a failure while making it still undoes the copies.
    // The stream itself is not entered in the table here.
    rollback.commit();
    return stream;
}

// A single stream keeps its encoding (the form names its filters); several are decoded and
// joined with a line end between them, so that the last token of one never runs into the first
// of the next.
Ref<NSData> PDFPageImporter::contentBytes(const NSDictionary& page, NSMutableDictionary& form)
{
    Ref<NSObject> contents = _reader->resolveObject(page.objectForKey("Contents"));
    Ref<NSArray> parts = ref_cast<NSArray>(contents);
    // An array of one stream is handled like a lone stream and so keeps its encoding too.
    if (parts && parts->count() == 1)
        contents = _reader->resolveObject(parts->objectAtIndex(0));
    if (auto* stream = dynamic_cast<PDFParsedStream*>(contents.get())) {
        // The bytes stay encoded, so the form needs the filter names and their parameters to be
        // readable. Either value may be an indirect object and is therefore copied, not just
        // passed on.
        for (const char* key : {"Filter", "DecodeParms"}) {
            if (Ref<NSObject> value = stream->dictionary()->objectForKey(key))
                form.setObjectForKey(copiedObject(value), key);
        }
        return stream->rawData();
    }
    // These bytes are already decoded, so no Filter is set on the form.
    return _reader->decodedContentsOfPage(page);
}

// The normal appearances of the page's annotations that print on screen (stamps, filled form
// fields, signatures): a form of a state (AS) when there are several.
std::vector<PDFPageImporter::Appearance> PDFPageImporter::visibleAppearances(const NSDictionary& page)
{
    // F = 4 (Print) shares no bit with 34 and is drawn; F = 36 shares bit 32 and is skipped. An
    // annotation without F is drawn.
    constexpr long long s_hiddenFlags = 2 | 32; // Hidden, NoView
    std::vector<Appearance> appearances;
    Ref<NSArray> annotations = ref_cast<NSArray>(_reader->resolveObject(page.objectForKey("Annots")));
    if (!annotations)
        return appearances;
    for (NSUInteger index = 0; index < annotations->count(); ++index) {
        Ref<NSDictionary> annotation = ref_cast<NSDictionary>(_reader->resolveObject(annotations->objectAtIndex(index)));
        if (!annotation)
            continue;
        Ref<NSNumber> flags = ref_cast<NSNumber>(_reader->resolveObject(annotation->objectForKey("F")));
        if (flags && (flags->longLongValue() & s_hiddenFlags))
            continue;
        Ref<NSDictionary> appearance = ref_cast<NSDictionary>(_reader->resolveObject(annotation->objectForKey("AP")));
        // The unresolved entry is kept beside the resolved object: the resolved one is inspected
        // here, while the entry is what gets copied later, so annotations that refer to one
        // appearance share its copy.
        Ref<NSObject> normalEntry = appearance ? appearance->objectForKey("N") : nullptr;
        Ref<NSObject> normal = _reader->resolveObject(normalEntry);
        // A dictionary that is not a stream holds one form per state, and AS picks the one to
        // draw. Without a state name the entry becomes null.
        if (auto* states = dynamic_cast<NSDictionary*>(normal.get()); states && !dynamic_cast<PDFParsedStream*>(normal.get())) {
            Ref<PDFParsedName> state = ref_cast<PDFParsedName>(_reader->resolveObject(annotation->objectForKey("AS")));
            normalEntry = state ? states->objectForKey(state->name()) : nullptr;
            normal = _reader->resolveObject(normalEntry);
        }
        Ref<PDFParsedStream> stream = ref_cast<PDFParsedStream>(normal);
        std::optional<NSRect> rect = rectangleOf(annotation->objectForKey("Rect"));
        if (!stream || !rect)
            continue;
        std::optional<std::array<double, 6>> placement = appearancePlacement(*stream, *rect);
        if (placement)
            appearances.push_back({normalEntry, *placement});
    }
    return appearances;
}

// Accepts corners in either order: 300, 200, 100, 50 gives origin (100, 50) and size 200 by 150.
// Anything but four finite numbers of magnitude up to 1e7 gives nothing. A rectangle without area
// passes here and is turned down by appearancePlacement.
std::optional<NSRect> PDFPageImporter::rectangleOf(const Ref<NSObject>& value)
{
    Ref<NSArray> array = ref_cast<NSArray>(_reader->resolveObject(value));
    if (!array || array->count() != 4)
        return std::nullopt;
    double corners[4];
    for (NSUInteger index = 0; index < 4; ++index) {
        Ref<NSNumber> number = ref_cast<NSNumber>(_reader->resolveObject(array->objectAtIndex(index)));
        if (!number || !std::isfinite(number->doubleValue()) || std::fabs(number->doubleValue()) > 1e7)
            return std::nullopt;
        corners[index] = number->doubleValue();
    }
    double x0 = std::min(corners[0], corners[2]);
    double y0 = std::min(corners[1], corners[3]);
    return NSMakeRect(static_cast<float>(x0), static_cast<float>(y0), static_cast<float>(std::max(corners[0], corners[2]) - x0),
                      static_cast<float>(std::max(corners[1], corners[3]) - y0));
}

// The matrix that maps the appearance's box, as its own Matrix shows it, onto the annotation's
// rectangle (PDF 1.7 reference, 12.5.5); nothing for a box or rectangle without area.
std::optional<std::array<double, 6>> PDFPageImporter::appearancePlacement(const PDFParsedStream& stream, NSRect rect)
{
    std::optional<NSRect> box = rectangleOf(stream.dictionary()->objectForKey("BBox"));
    if (!box)
        return std::nullopt;
    // Identity stands in when Matrix is absent or does not have six entries; six entries with one
    // that is no finite number reject the appearance.
    std::array<double, 6> matrix = {1, 0, 0, 1, 0, 0};
    if (Ref<NSArray> values = ref_cast<NSArray>(_reader->resolveObject(stream.dictionary()->objectForKey("Matrix")));
        values && values->count() == 6) {
        for (NSUInteger index = 0; index < 6; ++index) {
            Ref<NSNumber> number = ref_cast<NSNumber>(_reader->resolveObject(values->objectAtIndex(index)));
            if (!number || !std::isfinite(number->doubleValue()))
                return std::nullopt;
            matrix[index] = number->doubleValue();
        }
    }
    double xs[4] = {NSMinX(*box), NSMaxX(*box), NSMinX(*box), NSMaxX(*box)};
    double ys[4] = {NSMinY(*box), NSMinY(*box), NSMaxY(*box), NSMaxY(*box)};
    double minX = INFINITY, minY = INFINITY, maxX = -INFINITY, maxY = -INFINITY;
    // All four corners are mapped because a matrix that turns or skews can make any of them the
    // extreme one.
    for (int corner = 0; corner < 4; ++corner) {
        double x = matrix[0] * xs[corner] + matrix[2] * ys[corner] + matrix[4];
        double y = matrix[1] * xs[corner] + matrix[3] * ys[corner] + matrix[5];
        minX = std::min(minX, x), maxX = std::max(maxX, x), minY = std::min(minY, y), maxY = std::max(maxY, y);
    }
    // The comparisons are negated so that a NaN fails them as well.
    if (!(maxX - minX > 1e-6) || !(maxY - minY > 1e-6) || !(NSWidth(rect) > 0) || !(NSHeight(rect) > 0))
        return std::nullopt;
    double scaleX = NSWidth(rect) / (maxX - minX);
    double scaleY = NSHeight(rect) / (maxY - minY);
    // Only scaling and shifting, because drawing the form applies its own Matrix first. With BBox
    // 0, 0, 100, 50 and Matrix 0, 1, -1, 0, 0, 0 the box shows as x from -50 to 0 and y from 0 to
    // 100. For a rectangle from (200, 300) to (250, 400) both scales are 1 and the shift is 200 +
    // 50 = 250 and 300.
    return std::array<double, 6>{scaleX, 0, 0, scaleY, NSMinX(rect) - minX * scaleX, NSMinY(rect) - minY * scaleY};
}

// The page's contents, kept apart in their own graphics state, then each appearance drawn as a
// form of the page's resources under a name of its own.
Ref<NSData> PDFPageImporter::contentWithAppearances(const NSDictionary& page, const Ref<NSObject>& resources,
                                                    const std::vector<Appearance>& appearances,
                                                    NSMutableDictionary& form)
{
    Ref<NSMutableDictionary> copiedResources = NSMutableDictionary::dictionary();
    // XObject entries go into a dictionary of this form's own, because names are added to it below
    // and a shared copy would carry them into other pages.
    Ref<NSMutableDictionary> objects = NSMutableDictionary::dictionary();
    if (Ref<NSDictionary> source = ref_cast<NSDictionary>(_reader->resolveObject(resources))) {
        for (const auto& [key, value] : *source)
            copiedResources->setObjectForKey(copiedObject(value), key);
        if (Ref<NSDictionary> sourceObjects = ref_cast<NSDictionary>(_reader->resolveObject(source->objectForKey("XObject")))) {
            for (const auto& [key, value] : *sourceObjects)
                objects->setObjectForKey(copiedObject(value), key);
        }
    }
    Ref<NSMutableData> content = NSMutableData::data();
    ql::pdf::appendString(*content, "q\n");
    content->appendData(*_reader->decodedContentsOfPage(page));
    // The leading line end keeps Q apart from the content's last token, and from a comment that
    // ends without one, which would swallow it.
    ql::pdf::appendString(*content, "\nQ\n");
    int number = 0;
    for (const Appearance& appearance : appearances) {
        std::string name;
        // The counter runs on across appearances and passes over names the page already uses: if
        // the page has QLAppearance1, the first two appearances become QLAppearance2 and
        // QLAppearance3.
        do
            name = "QLAppearance" + std::to_string(++number);
        while (objects->objectForKey(name));
        objects->setObjectForKey(copiedObject(appearance.form), NSString::stringWithUTF8String(name));
        const std::array<double, 6>& m = appearance.matrix;
        // Each appearance has its own q and Q, since cm multiplies onto the current matrix and
        // would otherwise shift the appearances after it.
        ql::pdf::appendFormat(*content, "q %s %s %s %s %s %s cm /%s Do Q\n", PDFNumberDescription(m[0]),
                              PDFNumberDescription(m[1]), PDFNumberDescription(m[2]),
                              PDFNumberDescription(m[3]), PDFNumberDescription(m[4]),
                              PDFNumberDescription(m[5]), name);
    }
    // Replaces the XObject entry that the loop over the source resources copied.
    copiedResources->setObjectForKey(objects, "XObject");
    form.setObjectForKey(copiedResources, "Resources");
    return content;
}

// The queue is drained before returning, so everything the result refers to is filled in. Copies
// made outside formXObjectForPage are not covered by a rollback and stay in the file.
Ref<NSObject> PDFPageImporter::copiedObject(const Ref<NSObject>& value)
{
    Ref<NSObject> copy = copyDirect(value);
    copyPending();
    return copy;
}

// Direct objects nest only as deep as the reader allows; indirect ones are queued rather than
// followed, so a long chain of references never deepens the stack.
Ref<NSObject> PDFPageImporter::copyDirect(const Ref<NSObject>& value)
{
    if (auto* entry = dynamic_cast<PDFXRefEntry*>(value.get()))
        return referenceForObjectNumber(entry->objectNumber(), value);
    // A stream met directly still needs a table entry, as PDF streams are indirect objects. It has
    // no source number to record, so each meeting makes another copy.
    if (dynamic_cast<PDFParsedStream*>(value.get())) {
        Ref<NSObject> target = emptyCopyOf(value);
        Ref<PDFReference> reference = _file->crossRefTable().addPDFObject(target);
        _pending.push_back({value, target});
        return reference;
    }
    if (auto* dictionary = dynamic_cast<NSDictionary*>(value.get())) {
        Ref<NSMutableDictionary> copy = NSMutableDictionary::dictionaryWithCapacity(dictionary->count());
        for (const auto& [key, object] : *dictionary)
            copy->setObjectForKey(copyDirect(object), key);
        return copy;
    }
    if (auto* array = dynamic_cast<NSArray*>(value.get())) {
        Ref<NSMutableArray> copy = NSMutableArray::arrayWithCapacity(array->count());
        for (NSUInteger index = 0; index < array->count(); ++index)
            copy->addObject(copyDirect(array->objectAtIndex(index)));
        return copy;
    }
    // Numbers, names, strings and the like are shared with the source, not duplicated.
    return value;
}

Ref<NSObject> PDFPageImporter::referenceForObjectNumber(int number, const Ref<NSObject>& entry)
{
    PDFXRefTable& table = _file->crossRefTable();
    auto copied = _copies.find(number);
    if (copied != _copies.end())
        return table.objectReferenceForIndex(static_cast<NSInteger>(copied->second));
    Ref<NSObject> source = _reader->resolveObject(entry);
    // A reference to a missing object is the null object (PDF 1.7 reference, 7.3.10).
    if (!source)
        return NSNull::null();
    Ref<NSObject> target = emptyCopyOf(source);
    Ref<PDFReference> reference = table.addPDFObject(target);
    // Recorded before any content is copied, which is what ends cycles: if 7 refers to 9 and 9
    // back to 7, filling 9 finds 7 in the map and takes its reference instead of copying it again.
    _copies.emplace(number, table.indexOfEntry(target.get()));
    _copiedNow.push_back(number);
    if (target != source)
        _pending.push_back({source, target});
    return reference;
}

// Source and target are a pair made by emptyCopyOf, so the kind of the source settles the target's
// type and the static casts hold. Copying the values may queue further objects.
void PDFPageImporter::fillCopy(const PendingCopy& copy)
{
    if (auto* stream = dynamic_cast<PDFParsedStream*>(copy.source.get())) {
        const Ref<NSMutableDictionary>& target = static_ref_cast<PDFStream>(copy.target)->dictionary();
        // The writer sets the Length of the bytes it writes.
        for (const auto& [key, object] : *stream->dictionary()) {
            auto* keyString = dynamic_cast<const NSString*>(key.get());
            if (!keyString || !keyString->isEqualToString("Length"))
                target->setObjectForKey(copyDirect(object), key);
        }
        return;
    }
    if (auto* dictionary = dynamic_cast<NSDictionary*>(copy.source.get())) {
        auto& target = static_cast<NSMutableDictionary&>(*copy.target);
        for (const auto& [key, object] : *dictionary)
            target.setObjectForKey(copyDirect(object), key);
        return;
    }
    auto& source = static_cast<NSArray&>(*copy.source);
    auto& target = static_cast<NSMutableArray&>(*copy.target);
    for (NSUInteger index = 0; index < source.count(); ++index)
        target.addObject(copyDirect(source.objectAtIndex(index)));
}

void PDFPageImporter::copyPending()
{
    while (!_pending.empty()) {
        // Moved out and popped before filling, because fillCopy can push onto the same vector and
        // move its elements. The order of filling does not matter, as every target already has its
        // number.
        PendingCopy copy = std::move(_pending.back());
        _pending.pop_back();
        fillCopy(copy);
    }
}
