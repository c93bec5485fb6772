// QLTableRow(Reports): filled copies of a row in the version chosen for its object and position.
#include "engine/foundation/NSObject+QLKeyChain.h"
#include "engine/model/QLTableRow.h"

#include "engine/model/QLChangeRecording.h"
#include "engine/report/QLReportPrivate.h"

namespace {

// The version names as strings, made once: every row asks for one.
const NSString& standardVersion()
{
    static const Ref<NSString> name = NSString::stringWithUTF8String(ql::TableRowVersionStandard);
    return *name;
}

const NSString& versionForPosition(int row)
{
    static const Ref<NSString> firstOnly = NSString::stringWithUTF8String(ql::TableRowVersionFirstOnly);
    static const Ref<NSString> alternate = NSString::stringWithUTF8String(ql::TableRowVersionAlternate);
    if (row == 0)
        return *firstOnly;
    return row % 2 == 1 ? *alternate : standardVersion();
}

// Shows a stored version's content in the row for the time of one filled copy and puts the
// row's own content back, also when filling raises. Nothing is recorded for undo.
class VersionShown {
public:
    VersionShown(QLTableRow& row, QLShape& stored) : _row(row), _stored(stored), _own(QLShape::shape())
    {
        ql::takeContentFromShape(*_own, row);
        ql::takeContentFromShape(row, stored);
    }
    ~VersionShown()
    {
        ql::takeContentFromShape(_row, *_own);
        // The stored children name their version's shape as parent again.
        _stored.setChildren(_stored.children());
        _own->setChildren(nullptr);
    }
    VersionShown(const VersionShown&) = delete;
    VersionShown& operator=(const VersionShown&) = delete;

private:
    QLUndoRegistrationDisabled _undoDisabled;
    QLTableRow& _row;
    QLShape& _stored;
    Ref<QLShape> _own;
};

} // namespace

Ref<QLShape> QLTableRow::filledCopyForObjectAtRow(NSObject* object, int row)
{
    if (Ref<NSString> version = versionForObject(object))
        return filledCopyWithVersion(*version);
    return filledCopyWithVersion(versionForPosition(row));
}

Ref<QLShape> QLTableRow::filledCopyForReprintOfObjectAtRow(NSObject* object, int row)
{
    static const Ref<NSString> reprint = NSString::stringWithUTF8String(ql::TableRowVersionReprint);
    if (hasVersion(*reprint))
        return filledCopyWithVersion(*reprint);
    if (Ref<NSString> version = versionForObject(object))
        return filledCopyWithVersion(*version);
    return filledCopyWithVersion(row < 0 ? standardVersion() : versionForPosition(row));
}

Ref<NSString> QLTableRow::versionForObject(NSObject* object) const
{
    if (!_versionKey || !object)
        return nullptr;
    Ref<NSObject> value = ql::valueForKeyChain(*object, *_versionKey);
    if (auto* name = dynamic_cast<NSString*>(value.get()))
        return Ref<NSString>(name);
    return value ? value->description() : nullptr;
}

Ref<QLShape> QLTableRow::filledCopyWithVersion(const NSString& version)
{
    if (_tableRowVersion->isEqualToString(&version))
        return filledCopy();
    if (Ref<QLShape> stored = storedVersion(version)) {
        VersionShown shown(*this, *stored);
        return filledCopy();
    }
    // A missing version prints the standard content; without that, what the row shows.
    if (!version.isEqualToString(ql::TableRowVersionStandard))
        return filledCopyWithVersion(standardVersion());
    return filledCopy();
}

Ref<QLShape> QLTableRow::filledCopy()
{
    Ref<QLShape> copy = shapeWithAttributes();
    if (url() && url()->length() > 0)
        ql::setFilledUrl(*copy, filledCopyOfUrl());
    Ref<NSArray> children = this->children();
    if (children->count() > 0) {
        NSArray::Storage filledChildren;
        filledChildren.reserve(children->count());
        for (QLShape& child : shapesIn(*children)) {
            if (Ref<QLShape> filled = child.filledCopy())
                filledChildren.push_back(std::move(filled));
        }
        // The copy may be locked like the row; its children are set all the same. An immutable
        // array is kept as it is.
        copy->setChildren(make<NSArray>(std::move(filledChildren)));
    }
    growFilledCopy(*copy);
    return copy;
}
