// QLTableTool: the tool of tables (its bundle is hidden: tables come from the report commands).
// Its master inspector, shared by every tool of data-bound shapes and by the text tool, lists
// the inspected shape's attributes, relationships and aggregates in a browser whose rows drag
// out as substitution tags ("@customer.name@"), or the default tags when the shape has no data
// source; below it an accessory inspector view shows the inspector of the tool that showed the
// master, here the table inspector: qualifier, switches, name, and the grouping and sorting
// inspectors behind a row of tabs.
#pragma once

#include "designer/tools/Tool.h"

#include "platform/foundation/Value.h"
#include "platform/kit/NSBrowser.h"
#include "platform/kit/NSButton.h"
#include "platform/kit/NSMatrix.h"
#include "platform/kit/NSTextField.h"
#include "platform/kit/NSTextView.h"

#include <initializer_list>
#include <vector>

class NSFont;
class QLDataSource;
class QLInspectorView;
class QLTable;
class QLTableGroup;

class QLTableTool : public Tool {
    QL_OBJECT(QLTableTool, Tool)
public:
    ~QLTableTool() override;
    static void setUpClass(Class& record);
    static Ref<QLTableTool> sharedInstance();

    // The browser rows of a shape without a data source, and the tags they drag as.
    struct DefaultTag {
        const char* row;
        const char* tag;
    };
    static const std::vector<DefaultTag>& defaultTags();
    // The aggregate segments offered in column 0 and after a to-many relationship.
    static const std::vector<const char*>& aggregateNames();

    Class* shapeClass() const override;

    // The master inspector, loaded from "MasterInspector" on first use; a window gives its
    // content view.
    Ref<NSObject> masterShapeInspector();
    NSBrowser* attributesBrowser();
    QLInspectorView* accessoryInspector();
    // The view of the grouping (tag 0) and sorting (tag 1) inspectors.
    QLInspectorView* inspectorView();
    // Points the browser's target at the tool with the actions, puts the tool into slot 0 of the
    // accessory inspector and answers the master inspector: every tool that shows the master
    // does this each time it is asked for its shape inspector.
    Ref<NSObject> showMasterInspectorForTool(Tool& tool, SEL action, SEL doubleAction);

    // The master inspector, pointed at this tool (double click: browserWasDoubleClicked:).
    Ref<NSObject> shapeInspector() override;
    // The table inspector for the accessory inspector view; otherwise Tool's answer.
    Ref<NSObject> inspectorForInspectorView(NSObject* inspectorView) override;
    // The table inspector for the accessory inspector view; the master inspector for any other.
    void resetInspector(NSObject* inspectorView) override;

    // The table inspector's controls, each applied to the main view's selected (or
    // super-selected) table under its undo title.
    void takeValueFromControl(NSObject* sender);
    // Delegate of the qualifier text view: a changed qualifier is set under "Qualifier Change".
    bool textShouldEndEditing(NSObject* text);
    // Puts the table into the group, which takes the table's attributes and ends as the parent's
    // last child, and takes it out again into the parent at the index; each records the other.
    void putTableIntoTableGroup(QLTable* table, QLTableGroup* group);
    void takeTableOutOfTableGroupAtIndex(QLTable* table, QLTableGroup* group, int index);
    // Adds an attribute or relationship by hand to the entity of the browser's key path.
    void addAttributes(NSObject* sender);
    // The grouping or sorting inspector shown takes the browser's key path (addPath).
    void browserWasDoubleClicked(NSObject* sender);

    // Browser delegate: the default tags without a data source, else the schema.
    void browserCreateRowsForColumnInMatrix(NSObject* browser, int column, NSObject* matrix);
    // The column's rows: the relationships on the data source's entity key path in bold, the
    // attributes, the other relationships (oblique when the data source holds them itself), then,
    // in column 0 and after a to-many relationship, the aggregates in bold.
    void fillMatrixAtColumnInBrowserWithDataSource(NSMatrix& matrix, int column, const NSBrowser& browser,
                                                   const QLDataSource& dataSource) const;
    // "@key.path@" of the browser's selection when the inspected shape has a data source; else
    // the default tag of the row selected in the last column; nil when there is none.
    Ref<NSString> tagStringForSelectedCell();

    // Drag delegate of the browser: the tag, in the text tool's default font, under
    // "QuilloraSubstitutionTag"; any row drags, aggregates and relationships too.
    Ref<NSString> dragImageStringForBrowser(NSObject* browser);
    Ref<NSString> dragDataStringForBrowser(NSObject* browser);
    Ref<NSFont> dragImageFontForBrowser(NSObject* browser);
    Ref<NSString> dragPasteboardTypeForBrowser(NSObject* browser);
    bool allowDragForSelectedCellForBrowser(NSObject* browser);

    // Outlets.
    const Ref<NSObject>& masterShapeInspectorOutlet() const { return _masterShapeInspector; }
    void setMasterShapeInspector(Ref<NSObject> inspector) { _masterShapeInspector = std::move(inspector); }
    const Ref<NSBrowser>& attributesBrowserOutlet() const { return _attributesBrowser; }
    void setAttributesBrowser(Ref<NSBrowser> browser);
    const Ref<NSTextField>& attributesBrowserTextField() const { return _attributesBrowserTextField; }
    void setAttributesBrowserTextField(Ref<NSTextField> field) { _attributesBrowserTextField = std::move(field); }
    const Ref<NSButton>& addAttributesButton() const { return _addAttributesButton; }
    void setAddAttributesButton(Ref<NSButton> button) { _addAttributesButton = std::move(button); }
    const Ref<QLInspectorView>& accessoryInspectorOutlet() const { return _accessoryInspector; }
    void setAccessoryInspector(Ref<QLInspectorView> view);
    const Ref<NSTextView>& qualifierTextView() const { return _qualifierTextView; }
    void setQualifierTextView(Ref<NSTextView> view);
    const Ref<NSButton>& useQualifierOnlyInLayoutAppSwitch() const { return _useQualifierOnlyInLayoutAppSwitch; }
    void setUseQualifierOnlyInLayoutAppSwitch(Ref<NSButton> button) { _useQualifierOnlyInLayoutAppSwitch = std::move(button); }
    const Ref<NSButton>& wrapsSwitch() const { return _wrapsSwitch; }
    void setWrapsSwitch(Ref<NSButton> button) { _wrapsSwitch = std::move(button); }
    const Ref<NSButton>& postsDidAddTableRowNotificationSwitch() const { return _postsDidAddTableRowNotificationSwitch; }
    void setPostsDidAddTableRowNotificationSwitch(Ref<NSButton> button)
    {
        _postsDidAddTableRowNotificationSwitch = std::move(button);
    }
    const Ref<NSTextField>& nameTextField() const { return _nameTextField; }
    void setNameTextField(Ref<NSTextField> field) { _nameTextField = std::move(field); }
    const Ref<NSMatrix>& tabMatrix() const { return _tabMatrix; }
    void setTabMatrix(Ref<NSMatrix> matrix) { _tabMatrix = std::move(matrix); }
    const Ref<QLInspectorView>& inspectorViewOutlet() const { return _inspectorView; }
    void setInspectorView(Ref<QLInspectorView> view) { _inspectorView = std::move(view); }
    const Ref<NSButton>& groupInTableGroupButton() const { return _groupInTableGroupButton; }
    void setGroupInTableGroupButton(Ref<NSButton> button) { _groupInTableGroupButton = std::move(button); }

protected:
    QLTableTool();
    QLTableTool(const QLTableTool&) = delete;

private:
    void resetMasterInspector();
    void resetTableInspector();
    // Puts the table into a new table group, selected, in one undo step.
    void groupInTableGroup(QLTable& table);
    void recordInverse(const char* selector, std::initializer_list<Value> arguments);

    Ref<NSObject> _masterShapeInspector;
    Ref<NSBrowser> _attributesBrowser;
    Ref<NSTextField> _attributesBrowserTextField;
    Ref<NSButton> _addAttributesButton;
    Ref<QLInspectorView> _accessoryInspector;
    Ref<NSTextView> _qualifierTextView;
    Ref<NSButton> _useQualifierOnlyInLayoutAppSwitch;
    Ref<NSButton> _wrapsSwitch;
    Ref<NSButton> _postsDidAddTableRowNotificationSwitch;
    Ref<NSTextField> _nameTextField;
    Ref<NSMatrix> _tabMatrix;
    Ref<QLInspectorView> _inspectorView;
    Ref<NSButton> _groupInTableGroupButton;
    bool _masterShapeInspectorLoaded = false;
};
