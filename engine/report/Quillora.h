// Quillora: the engine's programming interface. A host calls the class methods with a template,
// the data objects and an optional userInfo; a report run (an instance, engine/report/QuilloraRun.h,
// which only the engine sees) fills every template page once per page break and sub-page and
// answers the filled document.
//
//   Ref<NSData> pdf = Quillora::PDFReportWithTemplateNameOrPathObjectsUserInfo(
//       "Invoice"_ns.get(), invoices, nullptr);
//   Quillora::addAllowedImageFolder(*"/srv/pictures"_ns);   // image paths taken from data
//
// Generation is one run at a time per process, single-threaded by design.
#pragma once

#include "platform/foundation/Export.h"
#include "platform/foundation/NSArray.h"
#include "platform/foundation/NSDictionary.h"
#include "platform/foundation/NSObject.h"
#include "platform/foundation/NSString.h"

class NSData;
class QLDocumentInfo;

class QL_EXPORT Quillora : public NSObject {
    QL_OBJECT(Quillora, NSObject)
protected:
    // Made as a run only.
    Quillora() = default;
    Quillora(const Quillora&) = delete;

public:
    // Requests. objects: a dictionary of data-source name to objects, an array of objects or
    // nil; anything else raises "Variable Objects is not an NSArray or NSDictionary". userInfo:
    // any object, an array of objects, or nil; it only adds objects that key chains look in.
    static Ref<NSData> PDFReportWithTemplateNameOrPathObjectsUserInfo(const NSString* nameOrPath, Ref<NSObject> objects,
                                                                      Ref<NSObject> userInfo);
    static Ref<NSData> PSReportWithTemplateNameOrPathObjectsUserInfo(const NSString* nameOrPath, Ref<NSObject> objects,
                                                                     Ref<NSObject> userInfo);
    // HTML: filled by a run that generates HTML, so tables put all their rows on one page.
    static Ref<NSData> HTMLReportWithTemplateNameOrPathObjectsUserInfo(const NSString* nameOrPath, Ref<NSObject> objects,
                                                                       Ref<NSObject> userInfo);
    static void printReportWithTemplateNameOrPathObjectsUserInfo(const NSString* nameOrPath, Ref<NSObject> objects,
                                                                 Ref<NSObject> userInfo);
    static Ref<QLDocumentInfo> reportWithTemplateNameOrPathObjectsUserInfo(const NSString* nameOrPath,
                                                                           Ref<NSObject> objects,
                                                                           Ref<NSObject> userInfo);
    static Ref<QLDocumentInfo> reportWithDocumentInfoObjectsUserInfo(const QLDocumentInfo& templateDocument,
                                                                     Ref<NSObject> objects, Ref<NSObject> userInfo);
    // Older forms.
    static Ref<NSData> PDFReportWithTemplateObjects(const NSString* nameOrPath, Ref<NSObject> objects);
    static Ref<NSData> PDFReportWithTemplateObjectsUserInfo(const NSString* nameOrPath, Ref<NSObject> objects,
                                                            Ref<NSObject> userInfo);
    static Ref<NSData> PSReportWithTemplateObjects(const NSString* nameOrPath, Ref<NSObject> objects);
    static Ref<NSData> PSReportWithTemplateObjectsUserInfo(const NSString* nameOrPath, Ref<NSObject> objects,
                                                           Ref<NSObject> userInfo);

    // Folders the host allows image paths taken from data to point into, besides the
    // template's own package and folder. Kept in the engine state (QLEngineState).
    static void addAllowedImageFolder(const NSString& path);
    static Ref<NSArray> allowedImageFolders();
    // The resolved path when it lies inside the template's package (a template kept as one file:
    // its folder), relative paths taken from there, or inside an allowed image folder; nil, with
    // a message, otherwise. The one rule for every picture a template or its data names.
    static Ref<NSString> allowedImagePathForTemplate(const NSString& path, const NSString* templatePath);
    // The image files the last report read from paths in its data (resolved paths, each once):
    // a host writing the report to a file must not replace one of them.
    static Ref<NSArray> imageFilesReadByLastReport();
};
