// DetailDataSourcePanel: the user picks the relationship, from the entity of a table's data
// source, whose objects a nested shape (a graph in a table row) reports on: to-one relationships
// open a further column, to-many ones end the path.
#pragma once

#include "engine/report/QLDataSource.h"

#include "platform/foundation/NSObject.h"
#include "platform/kit/NSBrowser.h"
#include "platform/kit/NSButton.h"
#include "platform/kit/NSPanel.h"

class QLRelationship;

class DetailDataSourcePanel : public NSObject {
    QL_OBJECT(DetailDataSourcePanel, NSObject)
public:
    ~DetailDataSourcePanel() override;
    static void setUpClass(Class& record);
    static void buildInterface(NSObject& owner);

    // The modal loop's answer (NSRunStoppedResponse for OK or a double click).
    int runModalWithDataSource(QLDataSource& dataSource);
    // The relationship the selected path names, from the data source's entity.
    Ref<QLRelationship> relationship() const;
    bool tableRowsDefaultToStructured() const;
    void browserCreateRowsForColumnInMatrix(NSObject* browser, int column, NSObject* matrix);
    void stopModal(NSObject* sender);
    void abortModal(NSObject* sender);

    NSBrowser& entityBrowser() const { return *_entityBrowser; }
    NSPanel& panel() const { return *_panel; }

protected:
    DetailDataSourcePanel();
    DetailDataSourcePanel(const DetailDataSourcePanel&) = delete;

private:
    Ref<QLDataSource> _dataSource;
    Ref<NSPanel> _panel;
    Ref<NSBrowser> _entityBrowser;
    Ref<NSButton> _tableRowsDefaultToStructuredSwitch;
    Ref<NSButton> _okButton;
};
