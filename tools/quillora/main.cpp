// quillora: renders a report template with data from files, through the engine's entry class.
#include "tools/quillora/QLCommandLine.h"
#include "tools/quillora/QLDataFileReader.h"

#include "engine/EngineClasses.h"
#include "engine/model/QLDocumentInfo.h"
#include "engine/pdf/writer/QLDocumentInfo+PDFEncoding.h"
#include "engine/report/QLEOFDataSource.h"
#include "engine/report/Quillora.h"
#include "platform/eof/EOFClasses.h"
#include "platform/foundation/HugePageMemory.h"
#include "platform/foundation/NSArray.h"
#include "platform/foundation/NSData.h"
#include "platform/foundation/NSException.h"
#include "platform/foundation/NSString.h"
#include "platform/foundation/PlainPath.h"
#include "platform/kit/NSPrintInfo.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <optional>
#include <iostream>
#include <new>
#include <string>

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

// No one answers a prompt here: every row is fetched, or with a limit the fetch stops there.
void setUpDatabaseFetching(const QLCommandLine& command)
{
    if (!command.fetchLimit)
        return;
    QLEOFDataSource::setFetchLimit(*command.fetchLimit);
    QLEOFDataSource::setFetchPrompt([](unsigned, unsigned) { return QLFetchPromptAnswer::Stop; });
}

// The data files' objects, read before the report is run.
struct QLCommandInputs {
    Ref<NSObject> objects;
    Ref<NSObject> userInfo;
};

// What the command is doing, for a failure that cannot say so itself (running out of memory).
std::string g_activity = "starting";

// The data files, each read on a thread of its own from the start (bytes and tokens only).
struct QLCommandReading {
    std::optional<QLDataFileReader> objects;
    std::optional<QLDataFileReader> userInfo;
};

void startReadingInputs(const QLCommandLine& command, QLCommandReading& reading)
{
    if (command.objectsFile)
        reading.objects.emplace(*command.objectsFile);
    if (command.userInfoFile)
        reading.userInfo.emplace(*command.userInfoFile);
}

QLCommandInputs readInputs(const QLCommandLine& command, QLCommandReading& reading)
{
    QLCommandInputs inputs;
    if (reading.objects) {
        g_activity = "reading the data file " + *command.objectsFile;
        inputs.objects = reading.objects->objects();
    }
    if (reading.userInfo) {
        g_activity = "reading the data file " + *command.userInfoFile;
        inputs.userInfo = reading.userInfo->objects();
    }
    return inputs;
}

// The rendered report: its bytes (nil when it was printed) and, for PDF and PostScript, the filled
// document they were written from.
struct QLCommandReport {
    Ref<QLDocumentInfo> document;
    Ref<NSData> bytes;
};

// Whether the report is made from the template read apart (PDF and PostScript): its reading
// then goes on while the data files' threads take them apart.
bool readsTemplateFirst(const QLCommandLine& command)
{
    return !command.print && command.format != "html";
}

void setUpRendering(const QLCommandLine& command)
{
    for (const std::string& folder : command.imageFolders)
        Quillora::addAllowedImageFolder(*NSString::stringWithUTF8String(folder));
    setUpDatabaseFetching(command);
    g_activity = "making the report of the template " + command.templateNameOrPath;
}

// The data files' objects and, when it is read first, the template; a problem with the data is
// reported before one with the template, as when the data was read first.
QLCommandInputs readInputsAndTemplate(const QLCommandLine& command, Ref<QLDocumentInfo>& templateDocument)
{
    QLCommandReading reading;
    startReadingInputs(command, reading);
    setUpRendering(command);
    std::exception_ptr templateProblem;
    if (readsTemplateFirst(command)) {
        try {
            templateDocument = QLDocumentInfo::documentInfoWithNameOrPath(
                NSString::stringWithUTF8String(command.templateNameOrPath).get());
        } catch (...) {
            templateProblem = std::current_exception();
        }
    }
    QLCommandInputs inputs = readInputs(command, reading);
    if (templateProblem)
        std::rethrow_exception(templateProblem);
    g_activity = "making the report of the template " + command.templateNameOrPath;
    return inputs;
}

// templateDocument: the template read already, for PDF and PostScript.
QLCommandReport renderReport(const QLCommandLine& command, const QLCommandInputs& inputs,
                             const QLDocumentInfo* templateDocument)
{
    const Ref<NSObject>& objects = inputs.objects;
    const Ref<NSObject>& userInfo = inputs.userInfo;
    Ref<NSString> nameOrPath = NSString::stringWithUTF8String(command.templateNameOrPath);
    if (command.print) {
        setUpPrinting(command);
        Quillora::printReportWithTemplateNameOrPathObjectsUserInfo(nameOrPath.get(), objects, userInfo);
        return {};
    }
    if (command.format == "html")
        return {nullptr, Quillora::HTMLReportWithTemplateNameOrPathObjectsUserInfo(nameOrPath.get(), objects, userInfo)};
    // The filled document is kept, not freed with the bytes, so that the command can end without
    // taking its tens of thousands of shapes apart.
    QLCommandReport report;
    report.document = Quillora::reportWithDocumentInfoObjectsUserInfo(*templateDocument, objects, userInfo);
    // PostScript is written as its pages are drawn (writePostScript).
    if (command.format == "ps")
        return report;
    g_activity = "writing the report of the template " + command.templateNameOrPath + " as PDF";
    report.bytes = ql::pdf::PDFData(*report.document);
    return report;
}

bool writesStandardOutput(const QLCommandLine& command)
{
    return !command.outputFile || *command.outputFile == "-";
}

bool isSameFile(const std::string& first, const std::string& second)
{
    struct stat a {}, b {};
    return ::stat(first.c_str(), &a) == 0 && ::stat(second.c_str(), &b) == 0 && a.st_dev == b.st_dev
        && a.st_ino == b.st_ino;
}

// The template's package or file, as the engine will find it; empty when it cannot be found
// (the engine then reports that).
std::string templatePath(const QLCommandLine& command)
{
    Ref<NSString> nameOrPath = NSString::stringWithUTF8String(command.templateNameOrPath);
    if (nameOrPath->hasSuffix(".rpt"))
        return command.templateNameOrPath;
    try {
        Ref<NSString> path = QLDocumentInfo::pathForTemplateName(*nameOrPath);
        return path ? path->UTF8String() : std::string();
    } catch (const NSException&) {
        return {};
    }
}

[[noreturn]] void raiseOutputIsInput(const std::string& output)
{
    NSException::raiseFormat(NSInvalidArgumentException, "the output file %s is one of the command's inputs", output);
}

// Raises when the output would replace one of the files the command reads: the template (or
// anything in its package) or a data file.
void checkOutputIsNoInput(const QLCommandLine& command)
{
    if (writesStandardOutput(command))
        return;
    const std::string& output = *command.outputFile;
    std::string source = templatePath(command);
    bool input = !source.empty()
        && (isSameFile(output, source) || ql::resolvedPathInsideFolder(output, source).has_value());
    for (const std::optional<std::string>& dataFile : {command.objectsFile, command.userInfoFile})
        input = input || (dataFile && isSameFile(output, *dataFile));
    if (input)
        raiseOutputIsInput(output);
}

// Raises when the output would replace a picture the report read from a path in its data.
void checkOutputIsNoPicture(const QLCommandLine& command)
{
    if (writesStandardOutput(command))
        return;
    Ref<NSArray> pictures = Quillora::imageFilesReadByLastReport();
    for (const Ref<NSObject>& picture : *pictures) {
        if (isSameFile(*command.outputFile, static_cast<const NSString&>(*picture).UTF8String()))
            raiseOutputIsInput(*command.outputFile);
    }
}

// Raises when the output is a file the user could not write in place: the report would replace
// it all the same (by renaming a new file over it), which a read-only file forbids. The mode
// counts too, since a superuser may write any file.
void checkOutputIsWritable(const QLCommandLine& command)
{
    if (writesStandardOutput(command))
        return;
    const std::string& output = *command.outputFile;
    struct stat status {};
    if (::stat(output.c_str(), &status) != 0 || !S_ISREG(status.st_mode))
        return;
    if (::access(output.c_str(), W_OK) != 0 || (status.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0)
        NSException::raiseFormat(NSInvalidArgumentException, "the output file %s is read-only", output);
}

// Ends the process with the report and the data still held by the caller's frame. Freeing the
// report's large buffer would make malloc merge every small block the run freed, and taking the
// filled document and the data objects apart one by one costs as much again, only for the process
// to end; the exit handlers (the sanitizers' leak check among them, which finds all on the stack)
// still run.
[[noreturn]] void exitWithoutFreeing(const QLCommandReport&, const QLCommandInputs&)
{
    std::exit(0);
}

std::string outputName(const QLCommandLine& command)
{
    return writesStandardOutput(command) ? std::string("standard output") : *command.outputFile;
}

bool writeOutput(const QLCommandLine& command, const NSData& data)
{
    g_activity = "writing " + outputName(command);
    if (!writesStandardOutput(command))
        return data.writeToFile(*command.outputFile, true, NSData::Durability::Unsynced);
    return std::fwrite(data.bytes(), 1, data.length(), stdout) == data.length() && std::fflush(stdout) == 0;
}

// The report as PostScript, written to the output page by page as each is drawn: a long report
// with pictures never sits whole in memory. A failed write raises
// NSFileHandleOperationException; the output file keeps its old contents then.
bool writePostScript(const QLCommandLine& command, QLDocumentInfo& document)
{
    g_activity = "writing the report of the template " + command.templateNameOrPath + " as PostScript to "
        + outputName(command);
    if (writesStandardOutput(command)) {
        document.writePS(STDOUT_FILENO);
        return true;
    }
    return ql::writeFileAtomically(
        *command.outputFile, [&document](int descriptor) { document.writePS(descriptor); return true; },
        NSData::Durability::Unsynced);
}

// NO, with the reason, when the output could not be written.
bool writeReport(const QLCommandLine& command, const QLCommandReport& report, std::string& reason)
{
    try {
        bool written = report.bytes ? writeOutput(command, *report.bytes)
                                    : !report.document || writePostScript(command, *report.document);
        if (!written)
            reason = std::strerror(errno);
        return written;
    } catch (const NSException& exception) {
        if (exception.name() != NSFileHandleOperationException)
            throw;
        reason = exception.reason();
        return false;
    }
}

} // namespace

int main(int argc, char** argv)
{
    // A report run touches tens of megabytes of small objects once: with 4 KiB pages a third of
    // its time went to first-touch page faults. The reserve holds the 10,000-row table job.
    ql::useHugePagesForHeap(std::size_t(64) << 20);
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
    // A write beyond the file-size limit then fails with EFBIG, reported like any failed write,
    // instead of ending the process without a word.
    std::signal(SIGXFSZ, SIG_IGN);
    ql::registerEngineClasses();
    // Qualifiers in templates filter the data through the classes the engine finds by name.
    registerEOFClasses();
    try {
        checkOutputIsNoInput(*command);
        checkOutputIsWritable(*command);
        Ref<QLDocumentInfo> templateDocument;
        QLCommandInputs inputs = readInputsAndTemplate(*command, templateDocument);
        QLCommandReport report = renderReport(*command, inputs, templateDocument.get());
        checkOutputIsNoPicture(*command);
        if (std::string reason; !writeReport(*command, report, reason)) {
            std::cerr << "quillora: cannot write " << outputName(*command) << ": " << reason << "\n";
            return 1;
        }
        exitWithoutFreeing(report, inputs);
    } catch (const NSException& exception) {
        std::cerr << "quillora: " << exception.name() << ": " << exception.reason() << "\n";
        return 1;
    } catch (const std::bad_alloc&) {
        std::cerr << "quillora: out of memory while " << g_activity << "\n";
        return 1;
    } catch (const std::exception& exception) {
        std::cerr << "quillora: " << exception.what() << "\n";
        return 1;
    }
}
