// The pasteboards' types as Qt MIME data, both ways: the system clipboard, the find buffer and
// the data of drags in and out of the application carry them.
#include "platform/kit/qt/QtPrivate.h"

#include "platform/foundation/NSArray.h"
#include "platform/foundation/NSData.h"
#include "platform/foundation/NSPropertyList.h"
#include "platform/kit/NSPasteboard.h"

#include <QColor>
#include <QMimeData>
#include <QUrl>

#include <cstring>

namespace ql::qt {

namespace {

// Stands before a type's own name when the table below has no MIME type for it, and is cut off
// again on reading, so the name survives the round trip unchanged.
const char* const kMimePrefix = "application/x-quillora-";

// Types that other programs know under a MIME type of their own (text, file names and colours
// go through QMimeData's own accessors).
const std::pair<const char*, const char*> kKnownTypes[] = {
    {"NSRTFPboardType", "text/rtf"},
    {"NSTIFFPboardType", "image/tiff"},
    {"JPEG Image Data", "image/jpeg"},
    {"GIF Image Data", "image/gif"},
    {"NSPostScriptPboardType", "application/postscript"},
};

// Searches the table first and falls back to the prefix: "NSRTFPboardType" gives text/rtf, while a
// type called "Cells" gives application/x-quillora-Cells.
QString mimeTypeForType(const std::string& type)
{
    for (const auto& [known, mime] : kKnownTypes) {
        if (type == known)
            return QString::fromLatin1(mime);
    }
    return QString::fromStdString(kMimePrefix + type);
}

// The length is passed along, so zero bytes inside the data do not cut it short. The array holds
// its own copy of the bytes.
QByteArray byteArray(const NSData& data)
{
    return QByteArray(reinterpret_cast<const char*>(data.bytes()), static_cast<qsizetype>(data.length()));
}

Ref<NSData> dataOf(const QByteArray& array)
{
    return NSData::dataWithBytes(array.constData(), static_cast<NSUInteger>(array.size()));
}

// The paths of a file-name list; empty when the data is no list of strings.
QList<QUrl> urlsFromFilenames(const NSData& data)
{
    QList<QUrl> urls;
    Ref<NSString> text = NSString::stringWithData(data, NSUTF8StringEncoding);
    Ref<NSObject> list;
    // Parsing may raise on malformed text. That counts as no list, so the caller still gets its
    // MIME data, with no URLs in it.
    try {
        list = text ? text->propertyList() : nullptr;
    } catch (const std::exception&) {
        return urls;
    }
    auto* paths = dynamic_cast<NSArray*>(list.get());
    if (!paths)
        return urls;
    for (NSUInteger i = 0; i < paths->count(); ++i) {
        // Entries that are not strings are passed over; the other paths keep their order.
        if (auto* path = dynamic_cast<NSString*>(paths->objectAtIndex(i).get()))
            urls << QUrl::fromLocalFile(QString::fromStdString(path->UTF8String()));
    }
    return urls;
}

// Keeps the local files and writes their paths as a property-list array, the form
// urlsFromFilenames reads. Web addresses are dropped, and when nothing remains the null answer
// makes the caller leave the file-name type out.
Ref<NSData> filenamesFromUrls(const QList<QUrl>& urls)
{
    Ref<NSMutableArray> paths = NSMutableArray::array();
    for (const QUrl& url : urls) {
        if (url.isLocalFile())
            paths->addObject(NSString::stringWithUTF8String(url.toLocalFile().toStdString()));
    }
    if (paths->count() == 0)
        return nullptr;
    std::string text = propertyListDescription(*paths)->UTF8String();
    return NSData::dataWithBytes(text.data(), text.size());
}

// Four 16-bit little-endian numbers: red, green, blue, alpha.
QColor colorFromBytes(const NSData& data)
{
    // Any other length gives an invalid colour instead of a read past the end of the data.
    if (data.length() != 8)
        return QColor();
    const auto* bytes = static_cast<const unsigned char*>(data.bytes());
    int parts[4];
    // The low byte comes first: 0x34 followed by 0x12 makes 0x1234.
    for (int i = 0; i < 4; ++i)
        parts[i] = bytes[2 * i] | (bytes[2 * i + 1] << 8);
    return QColor::fromRgba64(static_cast<quint16>(parts[0]), static_cast<quint16>(parts[1]),
                              static_cast<quint16>(parts[2]), static_cast<quint16>(parts[3]));
}

// The reverse of colorFromBytes: 0x1234 is written as 0x34, 0x12. Splitting the numbers by shifts
// keeps this byte order whatever the processor's own is.
Ref<NSData> bytesFromColor(const QColor& color)
{
    QRgba64 rgba = color.rgba64();
    const quint16 parts[4] = {rgba.red(), rgba.green(), rgba.blue(), rgba.alpha()};
    unsigned char bytes[8];
    for (int i = 0; i < 4; ++i) {
        bytes[2 * i] = static_cast<unsigned char>(parts[i] & 0xff);
        bytes[2 * i + 1] = static_cast<unsigned char>(parts[i] >> 8);
    }
    return NSData::dataWithBytes(bytes, sizeof bytes);
}

} // namespace

QMimeData* mimeDataForPasteboard(const WindowServer::PasteboardContents& contents)
{
    auto* data = new QMimeData;
    for (const auto& [type, bytes] : contents) {
        // A type may be listed without data; it is left out rather than offered empty.
        if (!bytes)
            continue;
        if (type == NSStringPboardType)
            data->setText(QString::fromUtf8(byteArray(*bytes)));
        else if (type == NSFilenamesPboardType)
            data->setUrls(urlsFromFilenames(*bytes));
        else if (type == NSColorPboardType)
            data->setColorData(colorFromBytes(*bytes));
        else
            data->setData(mimeTypeForType(type), byteArray(*bytes));
    }
    return data;
}

// Goes from the most particular forms to plain text, which comes last. One object can give several
// entries, one for each form it offers.
WindowServer::PasteboardContents pasteboardContentsFromMimeData(const QMimeData& data)
{
    WindowServer::PasteboardContents contents;
    // The designer's own types first: they say most.
    for (const QString& format : data.formats()) {
        // The prefix has 23 characters, so application/x-quillora-Cells comes back as "Cells".
        if (format.startsWith(QLatin1String(kMimePrefix)))
            contents.emplace_back(format.mid(static_cast<qsizetype>(std::strlen(kMimePrefix))).toStdString(),
                                  dataOf(data.data(format)));
    }
    if (data.hasUrls()) {
        if (Ref<NSData> filenames = filenamesFromUrls(data.urls()))
            contents.emplace_back(NSFilenamesPboardType, filenames);
    }
    for (const auto& [known, mime] : kKnownTypes) {
        if (data.hasFormat(QString::fromLatin1(mime)))
            contents.emplace_back(known, dataOf(data.data(QString::fromLatin1(mime))));
    }
    if (data.hasColor()) {
        // mimeDataForPasteboard stores an invalid colour for data of the wrong length; it is not
        // passed on here.
        QColor color = qvariant_cast<QColor>(data.colorData());
        if (color.isValid())
            contents.emplace_back(NSColorPboardType, bytesFromColor(color));
    }
    if (data.hasText())
        contents.emplace_back(NSStringPboardType, dataOf(data.text().toUtf8()));
    return contents;
}

} // namespace ql::qt
