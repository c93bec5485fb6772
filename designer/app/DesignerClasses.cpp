/*
 * Fills the process-wide tables through which the designer's code is found at run time. One
 * function does it in a single pass: the class table comes first, then the archiver's table, the
 * interface files, the image representations, and the functions that attach drawing and tool
 * behaviour to shape and view classes. It ends by setting the default typesetter and installing
 * the shape notifier, once all the registrations are done. It returns nothing and keeps no state
 * of its own, as everything it does lives in the tables it calls into.
 */
#include "designer/app/DesignerClasses.h"

#include "designer/app/DesignerInterfaceFiles.h"
#include "designer/app/DrawViewManager.h"
#include "designer/app/Preferences.h"
#include "designer/app/QuilloraNSApplicationPose.h"
#include "designer/app/TableToolInspectorFiles.h"
#include "designer/app/ToolInspectorFiles.h"
#include "designer/data/DataClasses.h"
#include "designer/editor/AnimDrawView.h"
#include "designer/editor/AnimInspector.h"
#include "designer/editor/DrawView.h"
#include "designer/editor/NSFont+Archiverer.h"
#include "designer/editor/QLAnim.h"
#include "designer/editor/QLAnimateMethod.h"
#include "designer/editor/QLAnimationManager.h"
#include "designer/editor/QLGIFImageRep.h"
#include "designer/editor/QLJPEGImageRep.h"
#include "designer/editor/QLMutablePath+Quillora.h"
#include "designer/editor/QLPDFImageRep.h"
#include "designer/editor/QLRptShape+Animation.h"
#include "designer/editor/QLTIFFImageRep.h"
#include "designer/editor/QLShape+PostScript.h"
#include "designer/editor/QLShapeNotifier.h"
#include "designer/editor/QLTimer.h"
#include "designer/editor/QLTypesetter.h"
#include "designer/editor/QLUndoManager.h"
#include "designer/inspectors/InspectorClasses.h"
#include "designer/tools/DrawView+Reports.h"
#include "designer/tools/QLImageTool.h"
#include "designer/tools/QLLine+Tools.h"
#include "designer/tools/QLLineTool.h"
#include "designer/tools/QLOvalTool.h"
#include "designer/tools/QLPencilTool.h"
#include "designer/tools/QLPolygon+Tools.h"
#include "designer/tools/QLPolygonTool.h"
#include "designer/tools/QLPopUpMatrix.h"
#include "designer/tools/QLRectTool.h"
#include "designer/tools/QLSplitShape+Tools.h"
#include "designer/tools/QLTable+Tools.h"
#include "designer/tools/QLTableGroup+Tools.h"
#include "designer/tools/QLTableGroupButton.h"
#include "designer/tools/QLTableGroupTool.h"
#include "designer/tools/QLTableRow+Tools.h"
#include "designer/tools/QLTableRowTool.h"
#include "designer/tools/QLTableTool.h"
#include "designer/tools/QLText+Tools.h"
#include "designer/tools/QLTextTool.h"
#include "designer/tools/QLTextToolText.h"
#include "designer/tools/QLRptShapeTool.h"
#include "designer/tools/QLShape+Tools.h"
#include "designer/tools/QLToolManager.h"
#include "designer/tools/SelectTool.h"
#include "designer/tools/Tool.h"
#include "designer/widgets/NSPageLayoutDeluxe.h"
#include "designer/widgets/NSScrollViewDeluxe.h"
#include "designer/widgets/NSView+QLViewDrag.h"
#include "designer/widgets/QLDraggingBrowser.h"
#include "designer/widgets/QLDraggingMatrix.h"
#include "designer/widgets/QLInputPanel.h"
#include "designer/widgets/QLInspectorView.h"
#include "designer/widgets/QLPathMatrix.h"
#include "designer/widgets/QLRuler.h"
#include "designer/widgets/QLSlidingBrowser.h"
#include "designer/widgets/QLSlidingMatrix.h"
#include "designer/widgets/QLTabCell.h"
#include "designer/widgets/QLTabMatrix.h"
#include "designer/widgets/QLTextFinder.h"
#include "designer/widgets/QLToManyBrowserCell.h"
#include "designer/widgets/ThumbWheel.h"

#include "engine/archive/QLArchiver.h"

#include "platform/kit/KitClasses.h"
#include "platform/kit/NSImageRep.h"
#include "platform/kit/NSTypesetter.h"
#include "platform/kit/NSView.h"

// One line per class, sorted by name; then the inspectors, the interface files, the image
// representations, the shape drawers and the shapes' tool protocol.
void registerDesignerClasses()
{
    // The kit's classes go into the table before the designer's own.
    registerKitClasses();
    // From here to Tool, each call enters one class object in the table. A new designer class
    // needs its header among the includes and a line here, as nothing in this function discovers
    // classes by itself.
    Class::registerClass(AnimDrawView::staticClass());
    Class::registerClass(AnimInspector::staticClass());
    Class::registerClass(DrawView::staticClass());
    Class::registerClass(DrawViewManager::staticClass());
    Class::registerClass(NSPageLayoutDeluxe::staticClass());
    Class::registerClass(NSScrollViewDeluxe::staticClass());
    Class::registerClass(Preferences::staticClass());
    Class::registerClass(QLRuler::staticClass());
    Class::registerClass(QLAnim::staticClass());
    Class::registerClass(QLAnimateMethod::staticClass());
    Class::registerClass(QLAnimationManager::staticClass());
    Class::registerClass(QLDraggingBrowser::staticClass());
    Class::registerClass(QLDraggingMatrix::staticClass());
    // This class is entered three times in all: here under its own name, below under the alias
    // "GIFImageRep", and again as an image representation. QLJPEGImageRep is treated the same way.
    Class::registerClass(QLGIFImageRep::staticClass());
    Class::registerClass(QLImageTool::staticClass());
    Class::registerClass(QLInputPanel::staticClass());
    Class::registerClass(QLInspectorView::staticClass());
    Class::registerClass(QLJPEGImageRep::staticClass());
    Class::registerClass(QLLineTool::staticClass());
    Class::registerClass(QLOvalTool::staticClass());
    Class::registerClass(QLPathMatrix::staticClass());
    // Unlike the JPEG and GIF classes, this one and QLTIFFImageRep get no alias below, only their
    // own names and a place among the image representations.
    Class::registerClass(QLPDFImageRep::staticClass());
    Class::registerClass(QLPencilTool::staticClass());
    Class::registerClass(QLPolygonTool::staticClass());
    Class::registerClass(QLPopUpMatrix::staticClass());
    Class::registerClass(QLRectTool::staticClass());
    Class::registerClass(QLRptShapeTool::staticClass());
    Class::registerClass(QLSlidingBrowser::staticClass());
    Class::registerClass(QLSlidingMatrix::staticClass());
    Class::registerClass(QLTabCell::staticClass());
    Class::registerClass(QLTableGroupButton::staticClass());
    Class::registerClass(QLTableGroupTool::staticClass());
    Class::registerClass(QLTableRowTool::staticClass());
    Class::registerClass(QLTableTool::staticClass());
    Class::registerClass(QLTabMatrix::staticClass());
    Class::registerClass(QLTextFinder::staticClass());
    Class::registerClass(QLTextTool::staticClass());
    Class::registerClass(QLTextToolText::staticClass());
    Class::registerClass(QLTimer::staticClass());
    Class::registerClass(QLToolManager::staticClass());
    Class::registerClass(QLTIFFImageRep::staticClass());
    Class::registerClass(QLToManyBrowserCell::staticClass());
    Class::registerClass(QLTypesetter::staticClass());
    Class::registerClass(QLUndoManager::staticClass());
    Class::registerClass(QuilloraNSApplicationPose::staticClass());
    Class::registerClass(SelectTool::staticClass());
    Class::registerClass(ThumbWheel::staticClass());
    // TWCell has no include named after it above; its declaration arrives through one of the other
    // headers.
    Class::registerClass(TWCell::staticClass());
    Class::registerClass(Tool::staticClass());
    // The PostScript bundle brings its own bitmap representations unless these names exist.
    Class::registerClassAlias("JPEGImageRep", QLJPEGImageRep::staticClass());
    // An alias adds a second name for the same class object, so a lookup of "GIFImageRep" gives
    // QLGIFImageRep and no separate class exists.
    Class::registerClassAlias("GIFImageRep", QLGIFImageRep::staticClass());
    // A document's animation and its image sequences are designer content: the engine sets the
    // animation's record aside.
    QLArchiver::registerArchivableClass(QLAnim::staticClass());
    // The archiver is told of classes separately from the class table, which is why the three
    // animation classes appear both here and in the list above.
    QLArchiver::registerArchivableClass(QLAnimateMethod::staticClass());
    QLArchiver::registerArchivableClass(QLAnimationManager::staticClass());
    // The data and inspector classes are listed in functions of their own, so a new class of
    // either kind belongs there and not in the list above.
    registerDataClasses();
    registerInspectorClasses();
    registerDesignerInterfaceFiles();
    // AnimInspector registers its own interface file, apart from the shared designer list on the
    // line before and the two tool inspector lists after it.
    AnimInspector::registerInterfaceFile();
    registerToolInspectorFiles();
    registerTableToolInspectorFiles();
    // The engine's readers decode JPEG, GIF and TIFF pictures on screen; PDF pages become EPS.
    NSImageRep::registerImageRepClass(QLJPEGImageRep::staticClass());
    // This table is NSImageRep's own, separate from the class table. Having a class in the list
    // above does not enter it here, so a new picture format needs both lines.
    NSImageRep::registerImageRepClass(QLGIFImageRep::staticClass());
    NSImageRep::registerImageRepClass(QLPDFImageRep::staticClass());
    NSImageRep::registerImageRepClass(QLTIFFImageRep::staticClass());
    // The class object handed over is NSView's own, not that of a designer subclass, so the drag
    // methods are attached to the kit's base view class.
    ql::registerViewDragMethods(*NSView::staticClass());
    ql::registerShapeDrawers();
    // Pairs a shape class with the function that draws it in a view. QLAnim is designer content,
    // and its drawer is added singly after the general set.
    ql::registerShapeDrawer(*QLAnim::staticClass(), &ql::drawAnimInView);
    ql::registerEmbeddedReportAnimation();
    ql::registerPathEditingMethods();
    ql::registerFontArchiving();
    // From here to the table rows, each call attaches the tool behaviour declared in one of the
    // "+Tools" or "+Reports" headers. Including such a header only declares the functions; without
    // the call here the methods are not registered by this start-up.
    ql::registerShapeToolMethods();
    ql::registerDrawViewReportMethods();
    ql::registerLineToolMethods();
    ql::registerPolygonToolMethods();
    ql::registerTextToolMethods();
    ql::registerSplitShapeToolMethods();
    ql::registerTableToolMethods();
    ql::registerTableGroupToolMethods();
    ql::registerTableRowToolMethods();
    // Called by hand, where an Objective-C runtime would send initialize by itself before a class
    // is first used. It runs after the text tool's class and the text shapes' tool methods are
    // registered.
    QLTextTool::initialize();
    // Text views break lines where the engine prints them.
    NSTypesetter::setDefaultTypesetter(make<QLTypesetter>());
    // Comes last, when the classes, drawers and tool methods above are all in place.
    QLShapeNotifier::install();
}
