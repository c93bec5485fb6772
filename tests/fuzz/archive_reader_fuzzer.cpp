// Fuzz target of the template reader and everything a template drives: the input is an archive
// text; a document read from it is filled with a small fixed set of data and written as PDF.
// Any input either raises NSException or gives a report.
#include "engine/EngineClasses.h"
#include "engine/archive/QLArchiver.h"
#include "engine/model/QLDocumentInfo.h"
#include "engine/pdf/writer/QLDocumentInfo+PDFEncoding.h"
#include "engine/report/Quillora.h"
#include "platform/foundation/NSData.h"
#include "platform/foundation/NSException.h"
#include "platform/foundation/NSLog.h"
#include "platform/foundation/NSNumber.h"

#include <cstddef>
#include <cstdint>

namespace {

// Names that templates commonly bind: "items" for tables and graphs, "v" and "name" for texts.
Ref<NSObject> fillingData()
{
    auto items = NSMutableArray::array();
    for (int index = 0; index < 3; ++index) {
        auto item = NSMutableDictionary::dictionary();
        item->setObjectForKey(NSString::stringWithFormat("Item %d", index), "name");
        item->setObjectForKey(NSNumber::numberWithInt(index * 7), "amount");
        items->addObject(item);
    }
    auto objects = NSMutableDictionary::dictionary();
    objects->setObjectForKey(items, "items");
    return objects;
}

Ref<NSObject> userInfo()
{
    auto info = NSMutableDictionary::dictionary();
    info->setObjectForKey(NSString::stringWithUTF8String("word word word \xE2\x82\xAC word"), "v");
    info->setObjectForKey(NSString::stringWithUTF8String("Name"), "name");
    return info;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const bool initialised = [] {
        ql::registerEngineClasses();
        NSLogSetSink([](const std::string&) {});
        return true;
    }();
    (void)initialised;

    try {
        Ref<NSObject> root = QLArchiver::archiver()->readObjectFromData(*NSData::dataWithBytes(data, size));
        Ref<QLDocumentInfo> document = ref_cast<QLDocumentInfo>(root);
        if (!document)
            return 0;
        Ref<QLDocumentInfo> report = Quillora::reportWithDocumentInfoObjectsUserInfo(*document, fillingData(), userInfo());
        ql::pdf::PDFData(*report);
    } catch (const NSException&) {
    }
    return 0;
}
