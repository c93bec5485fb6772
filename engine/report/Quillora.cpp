/*
 * Turns a report request into a run and the filled document into the form asked for. The PDF,
 * PostScript and print requests share one path that makes a new QuilloraRun; HTML makes its own
 * run, which must know its mode before it starts. The remaining methods deal with image paths:
 * they keep the host's allowed folders in the process-wide QLEngineState, answer which files the
 * last run read, and decide whether a path taken from a template or its data may be used.
 */
#include "engine/report/Quillora.h"

#include "engine/foundation/QLEngineState.h"
#include "engine/model/QLDocumentInfo.h"
#include "engine/report/QuilloraRun.h"
#include "platform/foundation/NSData.h"
#include "platform/foundation/NSLog.h"
#include "platform/foundation/PlainPath.h"

#include <filesystem>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

// ---------------------------------------------------------------------------------------------
// Requests

Ref<NSData> Quillora::PDFReportWithTemplateNameOrPathObjectsUserInfo(const NSString* nameOrPath, Ref<NSObject> objects,
                                                                     Ref<NSObject> userInfo)
{
    // The PDF layer adds "PDFData" to the document's methods; the model knows it by name only.
    static const SEL s_PDFData("PDFData");
    Ref<QLDocumentInfo> document =
        reportWithTemplateNameOrPathObjectsUserInfo(nameOrPath, std::move(objects), std::move(userInfo));
    return ref_cast<NSData>(document->performSelector(s_PDFData).objectValue());
}

Ref<NSData> Quillora::PSReportWithTemplateNameOrPathObjectsUserInfo(const NSString* nameOrPath, Ref<NSObject> objects,
                                                                    Ref<NSObject> userInfo)
{
    // Called directly, since the model's own header declares PSData; the PDF and HTML forms have
    // to go by selector.
    return reportWithTemplateNameOrPathObjectsUserInfo(nameOrPath, std::move(objects), std::move(userInfo))->PSData();
}

Ref<NSData> Quillora::HTMLReportWithTemplateNameOrPathObjectsUserInfo(const NSString* nameOrPath, Ref<NSObject> objects,
                                                                      Ref<NSObject> userInfo)
{
    // The HTML layer adds "HTMLData" to the document's methods; the model knows it by name only.
    static const SEL s_HTMLData("HTMLData");
    // The shared request method offers no way to set the mode, and the run reads it after each
    // page is filled, so it has to be set before the run starts.
    Ref<QuilloraRun> run = make<QuilloraRun>();
    run->setGeneratingHTML(true);
    Ref<QLDocumentInfo> document =
        run->runReportWithTemplateNameOrPathObjectsUserInfo(nameOrPath, std::move(objects), std::move(userInfo));
    return ref_cast<NSData>(document->performSelector(s_HTMLData).objectValue());
}

void Quillora::printReportWithTemplateNameOrPathObjectsUserInfo(const NSString* nameOrPath, Ref<NSObject> objects,
                                                                Ref<NSObject> userInfo)
{
    // The filled document is a temporary that lives until print() returns; the caller gets no hold
    // on it.
    reportWithTemplateNameOrPathObjectsUserInfo(nameOrPath, std::move(objects), std::move(userInfo))->print();
}

Ref<QLDocumentInfo> Quillora::reportWithTemplateNameOrPathObjectsUserInfo(const NSString* nameOrPath,
                                                                          Ref<NSObject> objects, Ref<NSObject> userInfo)
{
    // A new run for each request keeps its data and caches apart from those of other requests. The
    // run is released after the call, while the document lives on through the returned Ref.
    return make<QuilloraRun>()->runReportWithTemplateNameOrPathObjectsUserInfo(nameOrPath, std::move(objects),
                                                                            std::move(userInfo));
}

Ref<QLDocumentInfo> Quillora::reportWithDocumentInfoObjectsUserInfo(const QLDocumentInfo& templateDocument,
                                                                    Ref<NSObject> objects, Ref<NSObject> userInfo)
{
    // For a template that is already loaded. The run answers a copy that holds the filled pages,
    // not the document passed in.
    return make<QuilloraRun>()->runReportWithDocumentInfoObjectsUserInfo(templateDocument, std::move(objects),
                                                                      std::move(userInfo));
}

Ref<NSData> Quillora::PDFReportWithTemplateObjects(const NSString* nameOrPath, Ref<NSObject> objects)
{
    // A null userInfo adds no object for key chains to look in.
    return PDFReportWithTemplateNameOrPathObjectsUserInfo(nameOrPath, std::move(objects), nullptr);
}

Ref<NSData> Quillora::PDFReportWithTemplateObjectsUserInfo(const NSString* nameOrPath, Ref<NSObject> objects,
                                                           Ref<NSObject> userInfo)
{
    return PDFReportWithTemplateNameOrPathObjectsUserInfo(nameOrPath, std::move(objects), std::move(userInfo));
}

Ref<NSData> Quillora::PSReportWithTemplateObjects(const NSString* nameOrPath, Ref<NSObject> objects)
{
    return PSReportWithTemplateNameOrPathObjectsUserInfo(nameOrPath, std::move(objects), nullptr);
}

Ref<NSData> Quillora::PSReportWithTemplateObjectsUserInfo(const NSString* nameOrPath, Ref<NSObject> objects,
                                                          Ref<NSObject> userInfo)
{
    return PSReportWithTemplateNameOrPathObjectsUserInfo(nameOrPath, std::move(objects), std::move(userInfo));
}

void Quillora::addAllowedImageFolder(const NSString& path)
{
    // Appended without resolving the path or looking for duplicates. The order matters little:
    // folders are tried in turn and the first that holds the image wins.
    QLEngineState::the().allowedImageFolders().push_back(path.UTF8String());
}

Ref<NSArray> Quillora::allowedImageFolders()
{
    // A new array on each call, so changing it leaves the engine's list as it was.
    Ref<NSMutableArray> folders = NSMutableArray::array();
    for (const std::string& folder : QLEngineState::the().allowedImageFolders())
        folders->addObject(NSString::stringWithUTF8String(folder));
    return folders;
}

Ref<NSArray> Quillora::imageFilesReadByLastReport()
{
    // A run empties the list as it starts, so the answer holds until the next run begins, even
    // when the last one ended with an exception.
    Ref<NSMutableArray> files = NSMutableArray::array();
    for (const std::string& file : QLEngineState::the().imageFilesRead())
        files->addObject(NSString::stringWithUTF8String(file));
    return files;
}

Ref<NSString> Quillora::allowedImagePathForTemplate(const NSString& path, const NSString* templatePath)
{
    std::filesystem::path requested(path.UTF8String());
    // The folders an image may lie in, tried in order: the template's package first, then those
    // the host allowed.
    std::vector<std::string> roots;
    if (templatePath) {
        // A template package is a folder; a template kept as one file lives in its folder.
        std::filesystem::path package = ql::resolvedPath(templatePath->UTF8String());
        // With an error code is_directory answers false instead of throwing. A path that is no
        // folder is replaced by its parent: "/t/Invoice.tpl" gives "/t".
        std::error_code error;
        if (!package.empty() && !std::filesystem::is_directory(package, error))
            package = package.parent_path();
        roots.push_back(package.string());
        // With the package "/t/Invoice", "logo.png" becomes "/t/Invoice/logo.png"; an absolute
        // path stays as it is. Joining comes before the folder test, so a path with ".." in it is
        // judged by where it leads from the package.
        if (requested.is_relative())
            requested = package / requested;
    }
    for (const std::string& folder : QLEngineState::the().allowedImageFolders())
        roots.push_back(folder);
    for (const std::string& root : roots) {
        // Each root is tested against the same path, so a relative one is not tried afresh under
        // the allowed folders. The resolved path is returned, so that the caller opens the path
        // that was tested.
        if (std::optional<std::string> resolved = ql::resolvedPathInsideFolder(requested.string(), root))
            return NSString::stringWithUTF8String(*resolved);
    }
    NSLog("Image path %@ lies outside the template's package and the allowed image folders; the image stays empty",
          path);
    return nullptr;
}
