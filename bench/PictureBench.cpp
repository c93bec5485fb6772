// Whole-process jobs of pictures for /usr/bin/time -v, one job per run (the data are made by
// bench/make-picture-data.sh):
//   quillora_picture_bench pdf-photo FOLDER N   a PDF of N pages each showing FOLDER/photo.jpg
//   quillora_picture_bench ps-photo FOLDER N    the same report as PostScript, written page by page
//   quillora_picture_bench ps-photo-data FOLDER N  the same PostScript made whole in memory
//   quillora_picture_bench pdf-page FOLDER NAME a PDF placing page 1 of FOLDER/NAME.pdf
//   quillora_picture_bench ps-page FOLDER NAME  the same report as PostScript
// Each prints the output's size (and writes the output to the file QL_PICTURE_BENCH_OUTPUT names).
#include "engine/EngineClasses.h"
#include "engine/images/QLImageData.h"
#include "engine/model/QLDocumentInfo.h"
#include "engine/model/QLImage.h"
#include "engine/pdf/writer/QLDocumentInfo+PDFEncoding.h"
#include "platform/foundation/NSData.h"
#include "platform/foundation/NSException.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

Ref<QLDocumentInfo> reportShowing(const Ref<QLImageData>& picture, int pageCount)
{
    auto pages = NSMutableArray::array();
    for (int page = 0; page < pageCount; ++page) {
        Ref<QLShape> root = QLShape::shape();
        root->setLocationX(306);
        root->setLocationY(396);
        root->setWidth(612);
        root->setHeight(792);
        auto image = make<QLImage>();
        image->setBounds(NSMakeRect(36, 126, 540, 540));
        image->setImageData(picture);
        root->addChild(image);
        pages->addObject(root);
    }
    auto document = make<QLDocumentInfo>();
    document->setPages(pages);
    return document;
}

// The report's PostScript written to the file as its pages are drawn; answers its length.
std::size_t writtenPostScriptLength(QLDocumentInfo& report, const char* path)
{
    int file = ::open(path, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (file < 0)
        NSException::raiseFormat(NSGenericException, "cannot open %s", path);
    report.writePS(file);
    off_t length = ::lseek(file, 0, SEEK_CUR);
    ::close(file);
    return length > 0 ? static_cast<std::size_t>(length) : 0;
}

int usage()
{
    std::fprintf(stderr, "usage: quillora_picture_bench pdf-photo|ps-photo|ps-photo-data FOLDER PAGES | pdf-page|ps-page FOLDER NAME\n");
    return 2;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 4)
        return usage();
    ql::registerEngineClasses();
    std::string job = argv[1];
    std::string folder = argv[2];
    bool photo = job.find("-photo") != std::string::npos;
    std::string path = folder + "/" + (photo ? std::string("photo.jpg") : std::string(argv[3]) + ".pdf");
    int pages = photo ? std::atoi(argv[3]) : 1;
    if (pages < 1)
        return usage();
    try {
        Ref<QLImageData> picture = QLImageData::imageDataWithPath(*NSString::stringWithUTF8String(path));
        Ref<QLDocumentInfo> report = reportShowing(picture, pages);
        const char* keep = std::getenv("QL_PICTURE_BENCH_OUTPUT");
        std::size_t length = 0;
        if (job == "ps-photo") {
            length = writtenPostScriptLength(*report, keep ? keep : "/dev/null");
        } else {
            Ref<NSData> output = job.starts_with("ps-") ? report->PSData() : ql::pdf::PDFData(*report);
            if (keep && output)
                output->writeToFile(*NSString::stringWithUTF8String(keep), false);
            length = output ? static_cast<std::size_t>(output->length()) : 0;
        }
        std::printf("%s: %zu bytes of output for a picture of %zu bytes\n", job.c_str(), length,
                    static_cast<std::size_t>(picture->data()->length()));
    } catch (const NSException& exception) {
        std::fprintf(stderr, "%s\n", exception.reason().c_str());
        return 1;
    }
    return 0;
}
