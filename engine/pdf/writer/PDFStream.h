// PDFStream: a PDF stream object: its bytes and its dictionary. When written it sets Length and,
// by the file's compression rule, may add the /FlateDecode filter.
#pragma once

#include "platform/foundation/NSData.h"
#include "platform/foundation/NSDictionary.h"
#include "platform/foundation/NSObject.h"
#include "platform/foundation/NSString.h"

#include <string_view>

class PDFFile;

class PDFStream : public NSObject {
    QL_OBJECT(PDFStream, NSObject)
protected:
    // The dictionary is copied (nil gives an empty one); nil data is an empty stream.
    PDFStream(Ref<NSData> data, const NSDictionary* dictionary);
    PDFStream(const PDFStream&) = default;

public:
    ~PDFStream() override;

    // The string's bytes in the NEXTSTEP encoding, with an empty dictionary.
    static Ref<PDFStream> streamWithString(const NSString& string);

    const Ref<NSMutableDictionary>& dictionary() const { return _dict; }
    const Ref<NSData>& data() const { return _contents; }
    // Names a filter ("FlateDecode"); with one already named, the filters become an array, the
    // new one first.
    void addFilter(std::string_view filter);

    // Data whose dictionary names a filter is already encoded and is stored as it is.
    void writePDF(PDFFile& file, NSMutableData& stream) const;

private:
    Ref<NSData> _contents;
    Ref<NSMutableDictionary> _dict;
};
