/*
 * Lets a command-line program supply just a callback: runTemplateTool checks the arguments and
 * calls it, and the callback can pass its finished page to saveTemplate.
 */
#include "tools/template-writing/TemplateWriting.h"

#include "engine/EngineClasses.h"
#include "engine/archive/QLArchiver.h"
#include "engine/model/QLDocumentInfo.h"
#include "engine/pdf/writer/PDFFile.h"
#include "platform/foundation/NSException.h"

#include <algorithm>
#include <iostream>

namespace ql::templates {

void saveTemplate(const Ref<QLShape>& page, const std::string& path)
{
    Ref<QLDocumentInfo> document = make<QLDocumentInfo>();
    Ref<NSMutableArray> pages = NSMutableArray::array();
    pages->addObject(page);
    document->setPages(pages);
    document->setPdfFlags(PDFCompressOption);
    QLArchiver::archiver()->writeObjectToFilePackage(document.get(), *NSString::stringWithUTF8String(path));
}

int runTemplateTool(int argc, char** argv, const std::string& usage, const std::function<void(char** paths)>& write)
{
    const std::string program = usage.substr(0, usage.find(' '));
    // One more than the spaces in usage, so "tool in out" gives 3, matching argc with the program
    // name; a doubled space would raise the count.
    const int expected = static_cast<int>(std::count(usage.begin(), usage.end(), ' ')) + 1;
    if (argc != expected) {
        std::cerr << "usage: " << usage << "\n";
        return 2;
    }
    // Comes before the callback, so the classes are registered when it builds or archives objects.
    registerEngineClasses();
    try {
        // Skips the program name, making paths[0] the first path; exceptions other than
        // NSException pass through to the caller.
        write(argv + 1);
    } catch (const NSException& exception) {
        std::cerr << program << ": " << exception.reason() << "\n";
        return 1;
    }
    return 0;
}

} // namespace ql::templates
