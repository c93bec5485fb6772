// quillora: renders a report template with data from files, through the engine's entry class.
#include "tools/quillora/QLCommandLine.h"
#include "tools/quillora/QLDataFileReader.h"

#include "engine/EngineClasses.h"
#include "engine/model/QLDocumentInfo.h"
#include "engine/report/Quillora.h"
#include "platform/eof/EOFClasses.h"
#include "platform/foundation/NSData.h"
#include "platform/foundation/NSException.h"
#include "platform/foundation/NSString.h"
#include "platform/kit/NSPrintInfo.h"

#include <cstdio>
#include <exception>
#include <iostream>

namespace {

// The printer and copies the bundle's print job takes from the shared print info.
void setUpPrinting(const QLCommandLine& command)
{
    Ref<NSPrintInfo> printInfo = NSPrintInfo::sharedPrintInfo();
    if (command.printer)
        printInfo->setPrinterName(NSString::stringWithUTF8String(*command.printer).get());
    if (command.copies)
        printInfo->setCopies(*command.copies);
}

// The report's bytes; nil when it was printed.
Ref<NSData> renderReport(const QLCommandLine& command)
{
    for (const std::string& folder : command.imageFolders)
        Quillora::addAllowedImageFolder(*NSString::stringWithUTF8String(folder));
    Ref<NSObject> objects = command.objectsFile ? QLDataFileReader::objectsFromFile(*command.objectsFile) : nullptr;
    Ref<NSObject> userInfo = command.userInfoFile ? QLDataFileReader::objectsFromFile(*command.userInfoFile) : nullptr;
    Ref<NSString> nameOrPath = NSString::stringWithUTF8String(command.templateNameOrPath);
    if (command.format == "html")
        NSException::raise(NSGenericException, "HTML output is not built yet; use --format pdf");
    if (command.print) {
        setUpPrinting(command);
        Quillora::printReportWithTemplateNameOrPathObjectsUserInfo(nameOrPath.get(), objects, userInfo);
        return nullptr;
    }
    if (command.format == "ps")
        return Quillora::PSReportWithTemplateNameOrPathObjectsUserInfo(nameOrPath.get(), objects, userInfo);
    return Quillora::PDFReportWithTemplateNameOrPathObjectsUserInfo(nameOrPath.get(), objects, userInfo);
}

bool writeOutput(const QLCommandLine& command, const NSData& data)
{
    if (command.outputFile)
        return data.writeToFile(*command.outputFile);
    return std::fwrite(data.bytes(), 1, data.length(), stdout) == data.length() && std::fflush(stdout) == 0;
}

} // namespace

int main(int argc, char** argv)
{
    std::string problem;
    std::optional<QLCommandLine> command = QLCommandLine::parse(argc, argv, problem);
    if (!command) {
        std::cerr << "quillora: " << problem << "\n\n" << QLCommandLine::usage();
        return 2;
    }
    if (command->request == QLCommandLine::Request::Help) {
        std::cout << QLCommandLine::usage();
        return 0;
    }
    if (command->request == QLCommandLine::Request::Version) {
        std::cout << "quillora " << QL_VERSION << "\n";
        return 0;
    }
    registerEngineClasses();
    // Qualifiers in templates filter the data through the classes the engine finds by name.
    registerEOFClasses();
    try {
        Ref<NSData> report = renderReport(*command);
        if (report && !writeOutput(*command, *report)) {
            std::cerr << "quillora: cannot write " << command->outputFile.value_or("standard output") << "\n";
            return 1;
        }
    } catch (const NSException& exception) {
        std::cerr << "quillora: " << exception.name() << ": " << exception.reason() << "\n";
        return 1;
    } catch (const std::exception& exception) {
        std::cerr << "quillora: " << exception.what() << "\n";
        return 1;
    }
    return 0;
}
