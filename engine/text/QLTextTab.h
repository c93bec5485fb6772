// QLTextTab: one tab stop of a template's paragraph style, read from the designer's tab records;
// the layout uses only its location.
#pragma once

#include "engine/archive/QLArchiving.h"
#include "platform/foundation/Export.h"
#include "platform/foundation/NSObject.h"

class QLArchiver;

class QL_EXPORT QLTextTab : public NSObject, public QLArchiving {
    QL_OBJECT(QLTextTab, NSObject)
protected:
    QLTextTab() = default;
    QLTextTab(float location, int type) : _location(location), _type(type) {}
    QLTextTab(const QLTextTab&) = default;

public:
    ~QLTextTab() override;

    float location() const { return _location; }
    int type() const { return _type; }

    // The designer's tab record: class "NSTextTab" with "Location" (float) and "Type" (int).
    void writeToArchiver(QLArchiver& archiver) override;
    void initWithArchiver(QLArchiver& archiver) override;

private:
    float _location = 0;
    int _type = 0;
};
