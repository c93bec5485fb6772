/*
 * Fills the registries through which classes can be found at run time. One function does it all in
 * sequence: first the foundation and archive value classes through their own functions, then the
 * engine's classes, then the image readers and last the two encodings. An engine class goes either
 * to the archiver or to the plain class registry, and that choice is the main thing to get right
 * when a line is added. The image readers are the part where the order of the lines changes the
 * result. Nothing is kept here; the effects lie in the registries that are called.
 */
#include "engine/EngineClasses.h"
#include "engine/archive/QLArchiver.h"
#include "engine/archive/QLArchiverValueClasses.h"
#include "engine/foundation/NSDateFormatterDeluxe.h"
#include "engine/foundation/NSNumberFormatterDeluxe.h"
#include "engine/foundation/NSPiggyBackString.h"
#include "engine/foundation/QLSortOrdering.h"
#include "engine/graphics/QLBezierPath.h"
#include "engine/graphics/QLCalibratedRGBColor.h"
#include "engine/graphics/QLCalibratedWhiteColor.h"
#include "engine/graphics/QLDeviceCMYKColor.h"
#include "engine/graphics/QLFill.h"
#include "engine/graphics/QLMutablePath.h"
#include "engine/graphics/QLStroke.h"
#include "engine/graphics/QLTransform.h"
#include "engine/html/HTMLEncoding.h"
#include "engine/html/QLSlice.h"
#include "engine/images/QLGIFReader.h"
#include "engine/images/QLImageData.h"
#include "engine/images/QLImageReader.h"
#include "engine/images/QLJPEGReader.h"
#include "engine/images/QLTIFFReader.h"
#include "engine/model/QLDocumentInfo.h"
#include "engine/model/QLGraph.h"
#include "engine/model/QLGraphContent.h"
#include "engine/model/QLGraphVerticalAxis.h"
#include "engine/model/QLGrouper.h"
#include "engine/model/QLImage.h"
#include "engine/model/QLLabel.h"
#include "engine/model/QLLabels.h"
#include "engine/model/QLLine.h"
#include "engine/model/QLOval.h"
#include "engine/model/QLOverflowText.h"
#include "engine/model/QLPolygon.h"
#include "engine/model/QLRect.h"
#include "engine/model/QLRptShape.h"
#include "engine/model/QLShape.h"
#include "engine/model/QLSplitShape.h"
#include "engine/model/QLTable.h"
#include "engine/model/QLTableGroup.h"
#include "engine/model/QLTableRow.h"
#include "engine/model/QLText.h"
#include "engine/pdf/reader/PDFReader.h"
#include "engine/pdf/writer/PDFAnnotation.h"
#include "engine/pdf/writer/PDFEncoding.h"
#include "engine/pdf/writer/PDFHyperlink.h"
#include "engine/report/QLDataSource.h"
#include "engine/report/QLDataSourceFlatteningDictionary.h"
#include "engine/report/QLDetailDataSource.h"
#include "engine/report/QLEOFDataSource.h"
#include "engine/report/QLFilledTable.h"
#include "engine/report/QLGroup.h"
#include "engine/report/QLGroupingDictionary.h"
#include "engine/report/QLGrowPlaceholderShape.h"
#include "engine/report/QLModelGroup.h"
#include "engine/report/QLRelationship.h"
#include "engine/report/Quillora.h"
#include "engine/report/QuilloraRun.h"
#include "engine/text/QLAFM.h"
#include "engine/text/QLAttributedData.h"
#include "engine/text/QLFont.h"
#include "engine/text/QLKitUnarchiverDelegate.h"
#include "engine/text/QLParagraphStyle.h"
#include "engine/text/QLTextContainer.h"
#include "engine/text/QLTextLayout.h"
#include "engine/text/QLTextTab.h"
#include "platform/foundation/FoundationClasses.h"

// One line per class, sorted by name: archivable classes through the archiver, the others by name only.
void ql::registerEngineClasses()
{
    // These two functions cover whole groups of classes, so a new foundation or archive value
    // class belongs in them and not in the list below.
    ql::registerFoundationClasses();
    ql::registerArchiveValueClasses();
    // Registration through the archiver is for classes whose objects are stored in archives. Using
    // Class::registerClass for such a class would leave the archiver without its registration.
    QLArchiver::registerArchivableClass(NSDateFormatterDeluxe::staticClass());
    QLArchiver::registerArchivableClass(NSNumberFormatterDeluxe::staticClass());
    // From here on the two kinds of call alternate, because the list is ordered by name and not by
    // kind; check the call as well as the class when adding a line.
    Class::registerClass(NSPiggyBackString::staticClass());
    Class::registerClass(PDFAnnotation::staticClass());
    Class::registerClass(PDFHyperlink::staticClass());
    Class::registerClass(QLAFM::staticClass());
    // The archiver is itself registered by name only: it handles archived objects but is not
    // registered as one.
    Class::registerClass(QLArchiver::staticClass());
    Class::registerClass(QLAttributedData::staticClass());
    QLArchiver::registerArchivableClass(QLBezierPath::staticClass());
    Class::registerClass(QLCalibratedRGBColor::staticClass());
    Class::registerClass(QLCalibratedWhiteColor::staticClass());
    // QLColor is the one colour class registered as archivable. The calibrated and device colours
    // around it are registered by name only, so a new colour class should be compared with them
    // first.
    QLArchiver::registerArchivableClass(QLColor::staticClass());
    QLArchiver::registerArchivableClass(QLDataSource::staticClass());
    // Differs from the data sources next to it: QLDataSource, QLDetailDataSource and
    // QLEOFDataSource are archivable, this dictionary is not.
    Class::registerClass(QLDataSourceFlatteningDictionary::staticClass());
    QLArchiver::registerArchivableClass(QLDetailDataSource::staticClass());
    Class::registerClass(QLDeviceCMYKColor::staticClass());
    // This class and QLDeviceWhiteColor have no include of their own name above, nor do QLColor
    // and QLPath; their declarations arrive through other headers, so removing an include that
    // seems unrelated can break this list.
    Class::registerClass(QLDeviceRGBColor::staticClass());
    Class::registerClass(QLDeviceWhiteColor::staticClass());
    QLArchiver::registerArchivableClass(QLDocumentInfo::staticClass());
    QLArchiver::registerArchivableClass(QLEOFDataSource::staticClass());
    QLArchiver::registerArchivableClass(QLFill::staticClass());
    // By name only, whereas QLTable, QLTableGroup and QLTableRow are archivable.
    Class::registerClass(QLFilledTable::staticClass());
    QLArchiver::registerArchivableClass(QLFont::staticClass());
    // The GIF, JPEG and TIFF readers appear twice in this function. This line makes the class
    // known by name; the calls near the end add it to the search for an image reader. One does not
    // stand in for the other.
    Class::registerClass(QLGIFReader::staticClass());
    QLArchiver::registerArchivableClass(QLGraph::staticClass());
    QLArchiver::registerArchivableClass(QLGraphContent::staticClass());
    QLArchiver::registerArchivableClass(QLGraphVerticalAxis::staticClass());
    // Three similar names are treated differently: QLGroup is registered by name only, QLGrouper
    // and QLModelGroup as archivable.
    Class::registerClass(QLGroup::staticClass());
    QLArchiver::registerArchivableClass(QLGrouper::staticClass());
    Class::registerClass(QLGroupingDictionary::staticClass());
    Class::registerClass(QLGrowPlaceholderShape::staticClass());
    QLArchiver::registerArchivableClass(QLImage::staticClass());
    // The image data is archivable, while the reader classes are not.
    QLArchiver::registerArchivableClass(QLImageData::staticClass());
    Class::registerClass(QLImageReader::staticClass());
    Class::registerClass(QLJPEGReader::staticClass());
    Class::registerClass(QLKitUnarchiverDelegate::staticClass());
    QLArchiver::registerArchivableClass(QLLabel::staticClass());
    QLArchiver::registerArchivableClass(QLLabels::staticClass());
    QLArchiver::registerArchivableClass(QLLine::staticClass());
    QLArchiver::registerArchivableClass(QLModelGroup::staticClass());
    // The mutable path is registered separately from QLPath, so both class names are known to the
    // archiver.
    QLArchiver::registerArchivableClass(QLMutablePath::staticClass());
    QLArchiver::registerArchivableClass(QLOval::staticClass());
    QLArchiver::registerArchivableClass(QLOverflowText::staticClass());
    QLArchiver::registerArchivableClass(QLParagraphStyle::staticClass());
    QLArchiver::registerArchivableClass(QLPath::staticClass());
    QLArchiver::registerArchivableClass(QLPolygon::staticClass());
    QLArchiver::registerArchivableClass(QLRect::staticClass());
    QLArchiver::registerArchivableClass(QLRelationship::staticClass());
    QLArchiver::registerArchivableClass(QLRptShape::staticClass());
    QLArchiver::registerArchivableClass(QLShape::staticClass());
    QLArchiver::registerArchivableClass(QLSortOrdering::staticClass());
    QLArchiver::registerArchivableClass(QLSplitShape::staticClass());
    QLArchiver::registerArchivableClass(QLStroke::staticClass());
    QLArchiver::registerArchivableClass(QLTable::staticClass());
    QLArchiver::registerArchivableClass(QLTableGroup::staticClass());
    QLArchiver::registerArchivableClass(QLTableRow::staticClass());
    QLArchiver::registerArchivableClass(QLText::staticClass());
    QLArchiver::registerArchivableClass(QLTextContainer::staticClass());
    // The layout is registered by name only, while the text, its container and its tabs are
    // archivable.
    Class::registerClass(QLTextLayout::staticClass());
    QLArchiver::registerArchivableClass(QLTextTab::staticClass());
    Class::registerClass(QLSlice::staticClass());
    Class::registerClass(QLTIFFReader::staticClass());
    Class::registerClass(QLTransform::staticClass());
    // Quillora and QuilloraRun are not archivable either, unlike the model classes listed before
    // them.
    Class::registerClass(Quillora::staticClass());
    Class::registerClass(QuilloraRun::staticClass());

    // Image readers in search order: the registry asks the most recently registered first.
    QLImageReader::registerImageReaderClass(QLJPEGReader::staticClass());
    // The position of these calls matters, unlike the sorting by name above: moving a line changes
    // which reader is asked first.
    QLImageReader::registerImageReaderClass(QLGIFReader::staticClass());
    QLImageReader::registerImageReaderClass(QLTIFFReader::staticClass());
    // Registered last and therefore asked first: the search goes PDF, TIFF, GIF, JPEG. A reader
    // added below this line would be asked before all four, and one added above the JPEG line
    // would be asked after them.
    QLImageReader::registerImageReaderClass(PDFReader::staticClass());
    // The encodings are registered by functions in their own namespaces, not by passing a class as
    // the calls above do.
    ql::pdf::registerPDFEncoding();
    ql::html::registerHTMLEncoding();
}
