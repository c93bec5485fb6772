/*
 * Keeps an editable outline for a shape and archives it with the shape's own data. Reading accepts
 * a mutable or an immutable path, but what is stored is mutable either way, so later point editing
 * has something to work on.
 */
#include "engine/model/QLPolygon.h"

#include "engine/archive/QLArchiver.h"
#include "engine/graphics/QLMutablePath.h"
#include "engine/model/QLChangeRecording.h"
#include "engine/model/QLModelPrivate.h"
#include "platform/foundation/NSException.h"

QLPolygon::QLPolygon()
{
    QLUndoRegistrationDisabled quiet;
    setDrawsFill(true);
}

QLPolygon::QLPolygon(const QLPolygon& other)
    : QLShape(other)
    , _path(copyObject(other._path))
    , _mouseDownPointIndex(other._mouseDownPointIndex)
{
}

QLPolygon::~QLPolygon() = default;

Ref<QLPath> QLPolygon::path() const
{
    if (!_path)
        return QLPath::path();
    // This is the stored outline itself, not a copy, so changes to its points show through the
    // returned reference.
    return _path;
}

void QLPolygon::setPath(Ref<QLMutablePath> path)
{
    _path = std::move(path);
}

void QLPolygon::writeToArchiver(QLArchiver& archiver)
{
    QLShape::writeToArchiver(archiver);
    archiver.writeObjectWithName(_path.get(), "Path");
}

void QLPolygon::initWithArchiver(QLArchiver& archiver)
{
    QLShape::initWithArchiver(archiver);
    Ref<NSObject> stored = archiver.readObjectWithName("Path");
    // Without an archived path the member stays as it was, and path() answers an empty path while
    // it is null.
    if (!stored)
        return;
    if (auto* mutablePath = dynamic_cast<QLMutablePath*>(stored.get())) {
        setPath(Ref<QLMutablePath>(mutablePath));
        return;
    }
    auto* path = dynamic_cast<QLPath*>(stored.get());
    if (!path)
        NSException::raiseFormat(NSGenericException, "%@: the path of a polygon is a %@",
                                 ql::archiveNameForMessages(archiver), stored->className());
    // An immutable path cannot be held by the member, so its contents are appended to a new
    // mutable one.
    Ref<QLMutablePath> outline = QLPath::path();
    outline->appendPath(*path);
    setPath(outline);
}
