/*
 * Shows the kit's windows as Qt widgets and turns Qt's input into kit events. Drawing goes through
 * a window's painter context into the widget's backing image, and a flush asks the canvas to
 * repaint from it. In the other direction the canvas hands input to its ServerWidget, which flips
 * y and delivers an event to the server; drags instead call the kit's window directly, because Qt
 * wants an answer at once. The context paints on the image through a pointer, so it must be
 * detached before that image is replaced or destroyed. Pasteboards are kept in the process and
 * mirrored to the system's clipboard.
 */
#include "platform/kit/qt/QtWindowServer.h"

#include "platform/kit/qt/QtPanels.h"
#include "platform/kit/qt/QtPrivate.h"

#include "platform/foundation/NSData.h"
#include "platform/foundation/NSException.h"
#include "platform/foundation/NSLog.h"
#include "platform/foundation/NSValue.h"
#include "platform/kit/NSBitmapImageRep.h"
#include "platform/kit/NSCursor.h"
#include "platform/kit/NSEvent.h"
#include "platform/kit/NSGraphics.h"
#include "platform/kit/NSDragging.h"
#include "platform/kit/NSImage.h"
#include "platform/kit/NSMenu.h"
#include "platform/kit/NSPasteboard.h"
#include "platform/kit/NSPanel.h"
#include "platform/kit/NSView.h"
#include "platform/kit/NSWindow.h"

#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QMenuBar>
#include <QDrag>
#include <QDropEvent>
#include <QMimeData>
#include <QPixmap>
#include <QMouseEvent>
#include <QScreen>
#include <QTimer>
#include <QToolTip>
#include <QVBoxLayout>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>
#include <optional>

namespace ql::qt {

namespace {

// The Qt application, kept reachable for the whole process (see ~QtWindowServer).
QApplication* g_application = nullptr;

// Maps each flag on its own, so combinations add up: Ctrl+Shift gives the Command and Shift masks,
// and Meta stands in for the Control key that Ctrl no longer provides.
unsigned modifierFlags(Qt::KeyboardModifiers modifiers)
{
    unsigned flags = 0;
    if (modifiers & Qt::ShiftModifier)
        flags |= NSShiftKeyMask;
    // Control plays the part of the Command key on this platform.
    if (modifiers & Qt::ControlModifier)
        flags |= NSCommandKeyMask;
    if (modifiers & Qt::AltModifier)
        flags |= NSAlternateKeyMask;
    if (modifiers & Qt::MetaModifier)
        flags |= NSControlKeyMask;
    if (modifiers & Qt::KeypadModifier)
        flags |= NSNumericPadKeyMask;
    return flags;
}

// The character a key without text types, as the platform reports it.
char16_t functionKeyCharacter(int key)
{
    // A result of 0 tells postKey to use the event's text. Shift+Tab arrives from Qt as Backtab
    // and types the same tab character as Tab; just the modifier flags tell the two apart.
    switch (key) {
    case Qt::Key_Up:
        return NSUpArrowFunctionKey;
    case Qt::Key_Down:
        return NSDownArrowFunctionKey;
    case Qt::Key_Left:
        return NSLeftArrowFunctionKey;
    case Qt::Key_Right:
        return NSRightArrowFunctionKey;
    case Qt::Key_PageUp:
        return NSPageUpFunctionKey;
    case Qt::Key_PageDown:
        return NSPageDownFunctionKey;
    case Qt::Key_Home:
        return NSHomeFunctionKey;
    case Qt::Key_End:
        return NSEndFunctionKey;
    case Qt::Key_Delete:
        return NSDeleteFunctionKey;
    case Qt::Key_Backspace:
        return 0x7F;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return u'\r';
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
        return u'\t';
    case Qt::Key_Escape:
        return 0x1B;
    default:
        return 0;
    }
}

// QString holds UTF-16 already, so its code units are taken over as they are. The size counts
// units, not characters: one outside the basic plane counts as two.
Ref<NSString> stringOf(const QString& text)
{
    return NSString::stringWithCharacters(std::u16string_view(reinterpret_cast<const char16_t*>(text.utf16()),
                                                              static_cast<std::size_t>(text.size())));
}

// The canvas: the content area, painted from the backing store; its input goes to the kit.
class Canvas final : public QWidget {
public:
    explicit Canvas(ServerWidget& owner) : QWidget(&owner), _owner(owner)
    {
        // Without tracking Qt reports moves while a button is held and no others, and the kit
        // would get no NSMouseMoved events.
        setMouseTracking(true);
        setFocusPolicy(Qt::StrongFocus);
        // The image covers the canvas, so Qt need not clear the background before each paint,
        // which would cost time and could flicker.
        setAttribute(Qt::WA_OpaquePaintEvent);
        setAcceptDrops(true);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.drawImage(0, 0, _owner.image());
    }
    void mousePressEvent(QMouseEvent* event) override
    {
        // Buttons other than the right one count as the left.
        int type = event->button() == Qt::RightButton ? NSRightMouseDown : NSLeftMouseDown;
        _owner.postMouse(type, event->position(), event->modifiers(), 1);
    }
    // Qt sends this in place of the second press, so the kit sees a press with count 1, its
    // release, and then a press with count 2.
    void mouseDoubleClickEvent(QMouseEvent* event) override
    {
        int type = event->button() == Qt::RightButton ? NSRightMouseDown : NSLeftMouseDown;
        _owner.postMouse(type, event->position(), event->modifiers(), 2);
    }
    void mouseReleaseEvent(QMouseEvent* event) override
    {
        int type = event->button() == Qt::RightButton ? NSRightMouseUp : NSLeftMouseUp;
        _owner.postMouse(type, event->position(), event->modifiers(), 1);
    }
    void mouseMoveEvent(QMouseEvent* event) override
    {
        // With both buttons held the left one decides. The click count of 0 makes postMouse report
        // no pressure.
        int type = NSMouseMoved;
        if (event->buttons() & Qt::LeftButton)
            type = NSLeftMouseDragged;
        else if (event->buttons() & Qt::RightButton)
            type = NSRightMouseDragged;
        _owner.postMouse(type, event->position(), event->modifiers(), 0);
    }
    void wheelEvent(QWheelEvent* event) override
    {
        QPointF position = event->position();
        NSPoint location = NSMakePoint(static_cast<float>(position.x()), static_cast<float>(height() - position.y()));
        // A wheel notch is 120 units in Qt, so a delta of 240 scrolls two steps.
        QPoint steps = event->angleDelta() / 120;
        _owner.postEvent(NSEvent::scrollWheelEvent(location, modifierFlags(event->modifiers()), NSEvent::currentTimestamp(),
                                                   _owner.window().windowNumber(), static_cast<float>(steps.x()),
                                                   static_cast<float>(steps.y())));
    }
    bool event(QEvent* event) override
    {
        // The base class sends the other events on to the handlers around this one; without this
        // call no mouse or key event would reach them.
        if (event->type() != QEvent::ToolTip)
            return QWidget::event(event);
        // Asked when the mouse rests: the kit's view under it knows its tip.
        auto* help = static_cast<QHelpEvent*>(event);
        // Qt counts y down from the top and the kit up from the bottom: in a canvas 200 high, y 30
        // becomes 170.
        NSPoint location = NSMakePoint(static_cast<float>(help->pos().x()), static_cast<float>(height() - help->pos().y()));
        Ref<NSString> tip = _owner.window().toolTipAtPoint(location);
        if (tip)
            QToolTip::showText(help->globalPos(), QString::fromStdString(tip->UTF8String()), this);
        else
            QToolTip::hideText();
        return true;
    }
    void dragEnterEvent(QDragEnterEvent* event) override { _owner.dragMoved(*event, false); }
    void dragMoveEvent(QDragMoveEvent* event) override { _owner.dragMoved(*event, false); }
    void dragLeaveEvent(QDragLeaveEvent*) override { _owner.dragLeft(); }
    void dropEvent(QDropEvent* event) override { _owner.dragMoved(*event, true); }
    void keyPressEvent(QKeyEvent* event) override { _owner.postKey(NSKeyDown, *event); }
    void keyReleaseEvent(QKeyEvent* event) override { _owner.postKey(NSKeyUp, *event); }
    // Refusing to move the focus lets Tab and Shift+Tab arrive in keyPressEvent, so the kit can
    // handle them itself.
    bool focusNextPrevChild(bool) override { return false; }

private:
    ServerWidget& _owner;
};

// The kit's side of a window: the widget and the painter context on its backing store.
class QtServerWindow final : public ServerWindow {
public:
    // The context is declared before the widget and so is made first; the widget keeps a reference
    // to it.
    QtServerWindow(QtWindowServer& server, NSWindow& window)
        : _context(make<PainterContext>(server.glyphs())), _widget(new ServerWidget(server, window, *_context))
    {
    }
    ~QtServerWindow() override
    {
        // The context may be painting on the widget's image, so it lets go of the image before the
        // widget takes it away. The widget has no Qt parent that would delete it, hence the
        // explicit delete.
        _context->setImage(nullptr);
        delete _widget;
    }

    DPSContext& graphicsContext() override { return *_context; }
    void setFrame(NSRect frame) override { _widget->setFrameFromKit(frame); }
    // Showing and raising do not ask for the keyboard; makeKey does that.
    void orderFront() override
    {
        _widget->show();
        _widget->raise();
    }
    void orderOut() override { _widget->hide(); }
    bool isVisible() const override { return _widget->isVisible(); }
    // Schedules a paint event rather than painting now, so several flushes in a row can end in one
    // repaint.
    void flush() override { _widget->canvas().update(); }
    // Qt replaces "[*]" with its mark for unsaved changes while setWindowModified is on, and with
    // nothing otherwise.
    void setTitle(const std::string& title) override { _widget->setWindowTitle(QString::fromStdString(title) + "[*]"); }
    void setDocumentEdited(bool edited) override { _widget->setWindowModified(edited); }
    void setMinSize(NSSize size) override { _widget->setContentLimits(size, true); }
    void setMaxSize(NSSize size) override { _widget->setContentLimits(size, false); }
    void makeKey() override
    {
        // Asking for the activation the window holds would only echo it back to the kit.
        if (QApplication::activeWindow() != _widget)
            _widget->activateWindow();
        // Keys go to the canvas, not to the widget around it, so the canvas must hold the focus
        // inside the active window.
        _widget->canvas().setFocus();
    }
    void setLevel(int level) override
    {
        bool onTop = level > NSNormalWindowLevel;
        if (onTop == _widget->testAttribute(Qt::WA_AlwaysStackOnTop))
            return;
        // Changing a window flag hides a Qt window, so one that was visible has to be shown again.
        bool visible = _widget->isVisible();
        _widget->setWindowFlag(Qt::WindowStaysOnTopHint, onTop);
        if (visible)
            _widget->show();
    }
    Ref<NSBitmapImageRep> bitmapOfRect(NSRect rect) override
    {
        const QImage& image = _widget->image();
        // The rectangle counts from the bottom, the image from the top. In an image 100 high, a
        // rectangle at y 10 with height 20 starts at row 100 - 30 = 70. Rounding the origin down
        // and the size up widens fractional rectangles to whole pixels.
        QRect area(static_cast<int>(std::floor(rect.origin.x)),
                   image.height() - static_cast<int>(std::ceil(rect.origin.y + rect.size.height)),
                   static_cast<int>(std::ceil(rect.size.width)), static_cast<int>(std::ceil(rect.size.height)));
        // The backing store holds premultiplied colour in the processor's byte order; this format
        // has plain red, green, blue and alpha bytes in that order.
        QImage copy = image.copy(area).convertToFormat(QImage::Format_RGBA8888);
        if (copy.isNull() || copy.width() == 0 || copy.height() == 0)
            return nullptr;
        std::string bytes;
        // Copying row by row leaves out any padding Qt keeps at the end of a row, so the data
        // matches the row length of width * 4 given below.
        for (int y = 0; y < copy.height(); ++y)
            bytes.append(reinterpret_cast<const char*>(copy.constScanLine(y)), static_cast<std::size_t>(copy.width()) * 4);
        return NSBitmapImageRep::imageRepWithBitmapDataPlane(NSData::dataWithBytes(bytes), copy.width(), copy.height(), 8,
                                                             4, true, false, *NSString::stringWithUTF8String(NSDeviceRGBColorSpace),
                                                             copy.width() * 4, 32);
    }

private:
    Ref<PainterContext> _context;
    ServerWidget* _widget;
};

} // namespace

// Having no parent makes the widget a window of its own. The context is kept by reference and must
// outlive the widget, which QtServerWindow sees to.
ServerWidget::ServerWidget(QtWindowServer& server, NSWindow& window, PainterContext& context)
    : QWidget(nullptr), _server(server), _window(window), _context(context), _canvas(new Canvas(*this))
{
    Qt::WindowFlags flags = Qt::Window;
    if (window.styleMask() == NSBorderlessWindowMask)
        flags = Qt::Tool | Qt::FramelessWindowHint;
    else if (window.isKindOfClass(NSPanel::staticClass()))
        flags = Qt::Dialog;
    // Qt adds a close button by default. The customize hint turns the defaults off, so the title
    // and the minimize button have to be asked for by name.
    if (!(window.styleMask() & NSClosableWindowMask) && window.styleMask() != NSBorderlessWindowMask)
        flags |= Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowMinimizeButtonHint;
    setWindowFlags(flags);
    // Panels and the palette are seldom the active window; their tips show all the same.
    setAttribute(Qt::WA_AlwaysShowToolTips);
    // With no margins or spacing, the menu bar and the canvas fill the widget exactly.
    // setFrameFromKit relies on this when it adds the menu's height to the content's.
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(_canvas);
    // From here on a change of the main menu reaches this widget, until its destructor takes it
    // off the server's list.
    _server.widgetCreated(*this);
    // Titled windows that are not panels carry the main menu.
    showMenu(window.styleMask() & NSTitledWindowMask && !window.isKindOfClass(NSPanel::staticClass()));
}

ServerWidget::~ServerWidget()
{
    // The server holds plain pointers to its widgets, for the list and for the pointer's place;
    // both would dangle if the widget left without telling it.
    _server.widgetDestroyed(*this);
}

void ServerWidget::setContentSize(QSize size)
{
    if (size == _image.size())
        return;
    // An image without pixels cannot be painted on, so each side is at least 1.
    QImage resized(size.expandedTo(QSize(1, 1)), QImage::Format_ARGB32_Premultiplied);
    resized.fill(Qt::lightGray);
    // The context's painter must be finished before its image is replaced below. Setting the new
    // image starts a new painter, and with it a fresh graphics state.
    _context.setImage(nullptr);
    {
        // Keeps the top-left part: base coordinates grow up from the bottom.
        QPainter painter(&resized);
        // Growing from 100 to 150 rows draws the old image at row 50, so what stood at the bottom
        // stays there and the new rows above are grey. Shrinking to 80 draws it at -20 and cuts
        // the upper 20 rows.
        painter.drawImage(0, resized.height() - _image.height(), _image);
    }
    _image = std::move(resized);
    _context.setImage(&_image);
    // Input is flipped by the image's height, so the canvas has to follow the image's size.
    _canvas->setFixedSize(size);
}

void ServerWidget::setFrameFromKit(NSRect frame)
{
    // Setting the geometry can call moveEvent and resizeEvent before it returns. The flag keeps
    // them from sending the kit its own frame back as if the user had changed it.
    _settingFrame = true;
    QSize content(static_cast<int>(std::lround(frame.size.width)), static_cast<int>(std::lround(frame.size.height)));
    setContentSize(content);
    // On a screen 1000 high, a frame at y 200 with height 300 ends at 500, so the content starts
    // 500 from the top. A menu bar of 25 moves the widget's top to 475, and its height becomes
    // 325.
    int top = static_cast<int>(std::lround(_server.screenHeight() - NSMaxY(frame))) - menuHeight();
    setGeometry(static_cast<int>(std::lround(frame.origin.x)), top, content.width(), content.height() + menuHeight());
    _settingFrame = false;
}

void ServerWidget::setContentLimits(NSSize size, bool minimum)
{
    // QWIDGETSIZE_MAX is Qt's value for no limit. Larger values are cut to it before rounding,
    // which could not fit them in an int, and the menu's height is not added on top of it. A limit
    // of 200 with a menu bar of 25 becomes 225.
    auto clamp = [](float value) { return value > QWIDGETSIZE_MAX ? QWIDGETSIZE_MAX : static_cast<int>(std::lround(value)); };
    QSize limit(clamp(size.width), clamp(size.height) == QWIDGETSIZE_MAX ? QWIDGETSIZE_MAX : clamp(size.height) + menuHeight());
    if (minimum)
        setMinimumSize(limit);
    else
        setMaximumSize(limit);
}

int ServerWidget::menuHeight() const
{
    // The size hint is known before the bar has been laid out, when its actual height is not yet
    // settled.
    return _menuBar && _showsMenu ? _menuBar->sizeHint().height() : 0;
}

void ServerWidget::showMenu(bool shown)
{
    // Has to be set before rebuildMenu, which does nothing while it is false.
    _showsMenu = shown;
    if (!shown)
        return;
    if (!_menuBar) {
        _menuBar = new QMenuBar(this);
        // The layout keeps a menu bar above its other contents, so the canvas starts right below
        // it.
        static_cast<QVBoxLayout*>(layout())->setMenuBar(_menuBar);
    }
    rebuildMenu();
}

namespace {

// Calls itself for submenus, so a menu of any depth is copied. The copy is a snapshot: titles,
// enabling and check marks stay as they were until the menu is rebuilt.
void addItems(QtWindowServer& server, QMenu& target, NSMenu& menu)
{
    for (const Ref<NSMenuItem>& item : menu.itemArray()) {
        if (item->isSeparatorItem()) {
            target.addSeparator();
            continue;
        }
        QString title = QString::fromStdString(item->title()->UTF8String());
        if (item->hasSubmenu()) {
            QMenu* submenu = target.addMenu(title);
            addItems(server, *submenu, *item->submenu());
            continue;
        }
        // Qt shows the text after a tab in the shortcut column but does not bind the key. The key
        // press therefore still arrives as an ordinary key event, for the kit to match.
        if (item->keyEquivalent()->length() > 0)
            title += "\t" + keyEquivalentLabel(*item->keyEquivalent());
        QAction* action = target.addAction(title);
        action->setEnabled(item->isEnabled());
        // Any state other than 0 shows a check mark; an item in state 0 is not checkable, so
        // choosing it does not make Qt tick it.
        action->setCheckable(item->state() != 0);
        action->setChecked(item->state() != 0);
        // The action holds a reference of its own, so the item still exists if the kit changes the
        // menu before the user chooses.
        Ref<NSMenuItem> chosen = item;
        QObject::connect(action, &QAction::triggered, [&server, chosen] {
            Ref<NSEvent> event = NSEvent::otherEvent(NSAppKitDefined, NSZeroPoint, 0, NSEvent::currentTimestamp(), 0,
                                                     NSMenuItemChosenEventSubtype, 0, 0);
            // The item travels in the event, since the event's numbers could not name it. The
            // choice is delivered as input rather than acted on inside Qt's menu code.
            event->setObject(chosen);
            server.deliver(event);
        });
    }
}

} // namespace

QString keyEquivalentLabel(const NSString& key)
{
    // Command is the Control key here; an upper-case equivalent also wants Shift.
    QString shown = QString::fromStdString(key.uppercaseString()->UTF8String());
    // Characters without case equal their lower-case form, so "1" is shown as "Ctrl+1", without
    // Shift.
    bool shifted = !key.isEqualToString(key.lowercaseString().get());
    return (shifted ? "Ctrl+Shift+" : "Ctrl+") + shown;
}

void ServerWidget::rebuildMenu()
{
    if (!_menuBar || !_showsMenu)
        return;
    // Cleared before the menu is looked at, so setting no main menu leaves an empty bar instead of
    // the old one.
    _menuBar->clear();
    NSMenu* menu = _server.mainMenu();
    if (!menu)
        return;
    for (const Ref<NSMenuItem>& item : menu->itemArray()) {
        // A bar entry is made from a submenu; top-level items without one are left out.
        if (!item->hasSubmenu())
            continue;
        QMenu* submenu = _menuBar->addMenu(QString::fromStdString(item->title()->UTF8String()));
        addItems(_server, *submenu, *item->submenu());
    }
}

void ServerWidget::postEvent(Ref<NSEvent> event)
{
    _server.deliver(std::move(event));
}

void ServerWidget::postMouse(int type, QPointF position, Qt::KeyboardModifiers modifiers, int clickCount)
{
    // Comes before the event, so a cursor the kit sets while handling it appears on this window.
    _server.setPointerWidget(*this);
    NSPoint location = NSMakePoint(static_cast<float>(position.x()), static_cast<float>(_image.height() - position.y()));
    // The numbers rise by one with each mouse event of this window. Presses and releases have a
    // click count above 0 and report full pressure, moves and drags none.
    postEvent(NSEvent::mouseEvent(static_cast<NSEventType>(type), location, modifierFlags(modifiers),
                                  NSEvent::currentTimestamp(), _window.windowNumber(), ++_eventNumber, clickCount,
                                  clickCount > 0 ? 1.0f : 0.0f));
}

namespace {

// Actions add up: copy and move together give copy, generic and move. Generic comes along with
// copy and has no Qt action of its own.
unsigned operationMaskForActions(Qt::DropActions actions)
{
    unsigned mask = NSDragOperationNone;
    if (actions & Qt::CopyAction)
        mask |= NSDragOperationCopy | NSDragOperationGeneric;
    if (actions & Qt::MoveAction)
        mask |= NSDragOperationMove;
    if (actions & Qt::LinkAction)
        mask |= NSDragOperationLink;
    return mask;
}

} // namespace

// Serves entering, moving and dropping alike. The kit answers before this returns, because Qt
// reads the acceptance from the event as soon as the handler ends.
void ServerWidget::dragMoved(QDropEvent& event, bool dropped)
{
    QPointF position = event.position();
    NSPoint location = NSMakePoint(static_cast<float>(position.x()), static_cast<float>(_image.height() - position.y()));
    NSPoint imageLocation = location;
    NSObject* source = nullptr;
    const QtWindowServer::ActiveDrag& active = _server.activeDrag();
    // Qt names a source just for drags begun in this application; runDrag has filled in the
    // request for the time they run.
    if (event.source() && active.request) {
        // Our own drag: the drag pasteboard holds what it carries already.
        source = active.request->source;
        // Finds the image's bottom-left corner: with the mouse at (120, 80) and at (10, 5) on the
        // image, the corner is at (110, 75).
        imageLocation = NSMakePoint(location.x - active.mouseOnImage.x, location.y - active.mouseOnImage.y);
    } else if (const QMimeData* data = event.mimeData()) {
        // The base class's version is called by name, which stores the contents in the process and
        // passes over the clipboard handling of this class.
        _server.WindowServer::setPasteboardContents(NSDragPboard, pasteboardContentsFromMimeData(*data));
    }
    Ref<NSDraggingInfo> info = NSDraggingInfo::draggingInfo(&_window, NSPasteboard::pasteboardWithName(NSDragPboard), location,
                                                            imageLocation, source, operationMaskForActions(event.possibleActions()));
    bool taken = false;
    // Nothing the kit raises may unwind through Qt's event loop.
    try {
        // While moving, any operation but none means the window would take the drop.
        taken = dropped ? _window.performDragOperation(*info) : _window.draggingUpdated(*info) != NSDragOperationNone;
        // Draws what the drop changed at once instead of leaving it to a later pass.
        if (dropped)
            _window.displayIfNeeded();
    } catch (const std::exception& exception) {
        NSLog("The drop could not be taken: %s", exception.what());
        taken = false;
    }
    if (taken)
        event.acceptProposedAction();
    else
        event.ignore();
}

void ServerWidget::dragLeft()
{
    // Qt gives no position when a drag leaves, so the kit gets zero points and no operations.
    Ref<NSDraggingInfo> info = NSDraggingInfo::draggingInfo(&_window, NSPasteboard::pasteboardWithName(NSDragPboard), NSZeroPoint,
                                                            NSZeroPoint, nullptr, NSDragOperationNone);
    try {
        _window.draggingExited(*info);
    } catch (const std::exception& exception) {
        NSLog("Leaving the drag failed: %s", exception.what());
    }
}

void ServerWidget::postKey(int type, QKeyEvent& event)
{
    QString text = event.text();
    // The table goes before the event's text, so keys such as Return give the kit's character
    // whatever text Qt attaches to them.
    char16_t function = functionKeyCharacter(event.key());
    Ref<NSString> characters = function ? NSString::stringWithCharacters(std::u16string_view(&function, 1)) : stringOf(text);
    // Without Control's own text, the key's letter (Ctrl+Z types a control character).
    Ref<NSString> ignoring = characters;
    // In this range Qt's key codes equal ASCII, with letters in upper case, so they are lowered
    // unless Shift is held. Ctrl+Z brings the text U+001A, but both strings become "z";
    // Ctrl+Shift+Z gives "Z". Without Control, the typed text stays in the first string.
    if (!function && event.key() >= Qt::Key_Space && event.key() <= Qt::Key_AsciiTilde) {
        QString letter = QString(QChar(event.key()));
        ignoring = stringOf((event.modifiers() & Qt::ShiftModifier) ? letter : letter.toLower());
        if (event.modifiers() & Qt::ControlModifier)
            characters = ignoring;
    }
    // A key event has no position of its own, so the mouse's present place is used.
    QPoint cursor = _canvas->mapFromGlobal(QCursor::pos());
    NSPoint location = NSMakePoint(static_cast<float>(cursor.x()), static_cast<float>(_image.height() - cursor.y()));
    postEvent(NSEvent::keyEvent(static_cast<NSEventType>(type), location, modifierFlags(event.modifiers()),
                                NSEvent::currentTimestamp(), _window.windowNumber(), *characters, *ignoring,
                                event.isAutoRepeat(), static_cast<unsigned short>(event.nativeScanCode())));
}

void ServerWidget::closeEvent(QCloseEvent* event)
{
    // The kit decides (the delegate may refuse); the window closes when the kit closes it.
    event->ignore();
    postEvent(NSEvent::otherEvent(NSAppKitDefined, NSZeroPoint, 0, NSEvent::currentTimestamp(), _window.windowNumber(),
                                  NSWindowCloseRequestedEventSubtype, _window.windowNumber(), 0));
}

void ServerWidget::postFrame()
{
    // Frames the kit sets itself are not reported back, nor are changes to a hidden window.
    if (_settingFrame || !isVisible())
        return;
    // The canvas's place is relative to the widget, so adding the widget's corner gives screen
    // coordinates with the menu bar left out. This undoes setFrameFromKit: content from 500 to 800
    // on a screen 1000 high has its y at 200.
    QRect content = _canvas->geometry().translated(geometry().topLeft());
    NSRect frame = NSMakeRect(static_cast<float>(content.x()),
                              _server.screenHeight() - static_cast<float>(content.y() + content.height()),
                              static_cast<float>(content.width()), static_cast<float>(content.height()));
    // The same event tells of moves and of new sizes; the whole rectangle goes along as its
    // object.
    Ref<NSEvent> event = NSEvent::otherEvent(NSAppKitDefined, NSZeroPoint, 0, NSEvent::currentTimestamp(),
                                             _window.windowNumber(), NSWindowMovedEventSubtype, _window.windowNumber(), 0);
    event->setObject(NSValue::valueWithRect(frame));
    postEvent(event);
}

void ServerWidget::moveEvent(QMoveEvent*)
{
    postFrame();
}

void ServerWidget::resizeEvent(QResizeEvent* event)
{
    if (!_settingFrame && isVisible()) {
        // The widget's height includes the menu bar: 625 with a bar of 25 leaves 600 for the
        // content. The canvas must have its new size before postFrame, which reads the frame from
        // it.
        QSize content(event->size().width(), event->size().height() - menuHeight());
        setContentSize(content.expandedTo(QSize(1, 1)));
    }
    postFrame();
}

void ServerWidget::changeEvent(QEvent* event)
{
    // Only the window that holds the activation: Qt also calls the parents of an active dialog
    // active, and telling the kit both would pass the key window back and forth.
    if (event->type() == QEvent::ActivationChange && QApplication::activeWindow() == this)
        postEvent(NSEvent::otherEvent(NSAppKitDefined, NSZeroPoint, 0, NSEvent::currentTimestamp(), _window.windowNumber(),
                                      NSWindowActivatedEventSubtype, _window.windowNumber(), 0));
    // Qt's own handling of this and other changes, such as fonts and styles, still has to run.
    QWidget::changeEvent(event);
}

// Members are made in the order they are declared: the Qt application has to exist before anything
// else uses Qt, and the glyphs take the font resources from the member because the parameter has
// been moved from.
QtWindowServer::QtWindowServer(int& argc, char** argv, Ref<DPSFontResources> fontResources)
    : _application(new QApplication(argc, argv)), _fontResources(std::move(fontResources)),
      _glyphs(std::make_unique<GlyphOutlines>(_fontResources)), _panels(std::make_unique<QtPanels>())
{
    // Qt would otherwise end the application when its last window closes; that decision is left to
    // the kit.
    QApplication::setQuitOnLastWindowClosed(false);
    QObject::connect(_application, &QGuiApplication::applicationStateChanged, [this](Qt::ApplicationState state) {
        // Every state but active, such as hidden or suspended, counts as deactivated.
        short subtype = state == Qt::ApplicationActive ? NSApplicationActivatedEventSubtype : NSApplicationDeactivatedEventSubtype;
        deliver(NSEvent::otherEvent(NSAppKitDefined, NSZeroPoint, 0, NSEvent::currentTimestamp(), 0, subtype, 0, 0));
    });
    // Another owner took the clipboard or the find buffer: its data stands from now on.
    QObject::connect(QGuiApplication::clipboard(), &QClipboard::changed, _clipboardWatch.get(),
                     [this](QClipboard::Mode mode) { _ownsClipboard[mode] = false; });
}

QtWindowServer::~QtWindowServer()
{
    // The Qt application is not deleted: at the end of the process Qt's globals are gone
    // before this server, and a second server would make a second application anyway.
    _panels.reset();
    g_application = _application;
}

std::unique_ptr<ServerWindow> QtWindowServer::createWindow(NSWindow& window)
{
    return std::make_unique<QtServerWindow>(*this, window);
}

bool QtWindowServer::hasFont(std::string_view fontName) const
{
    // Without font resources there is nothing to check against, so every name is accepted.
    return !_fontResources || _fontResources->hasFont(fontName);
}

void QtWindowServer::waitForInput(double timeoutSeconds)
{
    // Zero or less means a poll: what is pending is handled and nothing is waited for.
    if (timeoutSeconds <= 0) {
        QCoreApplication::processEvents(QEventLoop::AllEvents);
        QCoreApplication::sendPostedEvents();
        return;
    }
    QTimer wake;
    wake.setSingleShot(true);
    // The timer is there to end the wait below: 0.25 seconds starts it with 250 ms. The cap of 1e9
    // keeps the number within an int. An infinite timeout starts no timer, so the wait lasts until
    // something arrives.
    if (std::isfinite(timeoutSeconds))
        wake.start(static_cast<int>(std::min(timeoutSeconds * 1000, 1e9)));
    // Returns once some events have been handled, which may be well before the timeout, so a
    // return does not mean that the time has passed.
    QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents | QEventLoop::AllEvents);
    QCoreApplication::sendPostedEvents();
}

float QtWindowServer::screenHeight() const
{
    QScreen* screen = QGuiApplication::primaryScreen();
    // The height that window frames are flipped by in both directions. The fallback keeps the
    // arithmetic going when Qt knows no screen.
    return screen ? static_cast<float>(screen->geometry().height()) : 1024;
}

NSRect QtWindowServer::screenFrame() const
{
    QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen)
        return WindowServer::screenFrame();
    QRect geometry = screen->geometry();
    return NSMakeRect(0, 0, static_cast<float>(geometry.width()), static_cast<float>(geometry.height()));
}

void QtWindowServer::beep()
{
    QApplication::beep();
}

void QtWindowServer::mainMenuDidChange(NSMenu* menu)
{
    // Stored before the loop, because each widget asks the server for the menu while rebuilding.
    _mainMenu = menu;
    for (ServerWidget* widget : _widgets)
        widget->rebuildMenu();
}

namespace {

// The system's side of a pasteboard: a clipboard mode, or none (the pasteboard stays in the
// process).
std::optional<QClipboard::Mode> clipboardMode(const std::string& name)
{
    if (name == NSGeneralPboard)
        return QClipboard::Clipboard;
    // Many platforms have no find buffer; there the find pasteboard stays in the process like the
    // others.
    if (name == NSFindPboard && QGuiApplication::clipboard()->supportsFindBuffer())
        return QClipboard::FindBuffer;
    return std::nullopt;
}

} // namespace

void QtWindowServer::setPasteboardContents(const std::string& name, PasteboardContents contents)
{
    // The process's own copy is stored first, for all names. It takes a copy because the contents
    // are needed again for the clipboard.
    WindowServer::setPasteboardContents(name, contents);
    std::optional<QClipboard::Mode> mode = clipboardMode(name);
    if (!mode)
        return;
    // The clipboard takes over the new MIME data and deletes it when it is replaced.
    QGuiApplication::clipboard()->setMimeData(mimeDataForPasteboard(contents), *mode);
    // After the clipboard's own change signal: from now on only another owner's change counts.
    _ownsClipboard[*mode] = true;
}

WindowServer::PasteboardContents QtWindowServer::pasteboardContents(const std::string& name) const
{
    std::optional<QClipboard::Mode> mode = clipboardMode(name);
    if (!mode)
        return WindowServer::pasteboardContents(name);
    auto owned = _ownsClipboard.find(*mode);
    const QMimeData* data = QGuiApplication::clipboard()->mimeData(*mode);
    // While the server's data is still on the clipboard, the process's copy is the fuller one and
    // is returned. Once another owner has set the clipboard the flag is false and its data is
    // converted instead.
    if ((owned != _ownsClipboard.end() && owned->second) || !data)
        return WindowServer::pasteboardContents(name);
    return pasteboardContentsFromMimeData(*data);
}

namespace {

// The image as Qt pixels, drawn through a painter context of its own.
QImage imageOfImage(NSImage& image, GlyphOutlines& glyphs)
{
    NSSize size = image.size();
    // Rounded up so a fractional size is not cut off, and at least one pixel each way so the
    // context can paint.
    QImage pixels(std::max(1, static_cast<int>(std::ceil(size.width))), std::max(1, static_cast<int>(std::ceil(size.height))),
                  QImage::Format_ARGB32_Premultiplied);
    // A new image holds undefined pixels; parts the drawing does not cover must be see-through.
    pixels.fill(Qt::transparent);
    Ref<PainterContext> context = make<PainterContext>(glyphs);
    context->setImage(&pixels);
    {
        DPSContext::CurrentScope focus(*context);
        image.compositeToPoint(NSMakePoint(0, 0), NSCompositeSourceOver);
    }
    // The painter must be finished with these pixels before the image is returned.
    context->setImage(nullptr);
    return pixels;
}

unsigned operationForAction(Qt::DropAction action)
{
    switch (action) {
    case Qt::CopyAction:
        return NSDragOperationCopy;
    case Qt::LinkAction:
        return NSDragOperationLink;
    case Qt::MoveAction:
        return NSDragOperationMove;
    default:
        return NSDragOperationNone;
    }
}

} // namespace

// Runs the whole drag and returns when it ends. Meanwhile Qt keeps delivering drag events, and
// dragMoved reads _activeDrag to recognise the drag as its own.
unsigned QtWindowServer::runDrag(const DragRequest& request)
{
    NSWindow* window = request.view ? request.view->window() : nullptr;
    // A request without a view or window matches no widget, and the drag ends before it starts.
    auto widget = std::find_if(_widgets.begin(), _widgets.end(), [window](ServerWidget* w) { return &w->window() == window; });
    if (widget == _widgets.end())
        return NSDragOperationNone;
    // Qt deletes the drag object itself after it has run. The canvas given here is what dragMoved
    // later sees as the event's source.
    auto* drag = new QDrag(&(*widget)->canvas());
    drag->setMimeData(mimeDataForPasteboard(WindowServer::pasteboardContents(request.pasteboardName)));
    if (request.image) {
        QImage pixels = imageOfImage(*request.image, *_glyphs);
        drag->setPixmap(QPixmap::fromImage(pixels));
        // The mouse's place on the image, from its top-left corner.
        NSPoint mouse = request.event ? request.view->convertPointFromView(request.event->locationInWindow(), nullptr)
                                      : request.imageLocation;
        // imageLocation is the image's bottom-left corner in the view. With y 50 and height 32,
        // the top is 82, or 18 in a flipped view. A mouse at y 60, or 40 when flipped, is then 22
        // below the top either way.
        float top = request.view->isFlipped() ? request.imageLocation.y - static_cast<float>(pixels.height())
                                              : request.imageLocation.y + static_cast<float>(pixels.height());
        float fromTop = request.view->isFlipped() ? mouse.y - top : top - mouse.y;
        drag->setHotSpot(QPoint(static_cast<int>(mouse.x - request.imageLocation.x), static_cast<int>(fromTop)));
    }
    // Clears the drag however this method is left, also by an exception. The request belongs to
    // the caller, so the pointer to it must not outlast the call.
    struct Active {
        ActiveDrag& drag;
        ~Active() { drag = ActiveDrag(); }
    } active {_activeDrag};
    _activeDrag.request = &request;
    // Turns the distance from the top into one from the bottom, as the kit counts: 22 on an image
    // 32 high becomes 10.
    _activeDrag.mouseOnImage = NSMakePoint(static_cast<float>(drag->hotSpot().x()),
                                           static_cast<float>(drag->pixmap().height() - drag->hotSpot().y()));
    return operationForAction(drag->exec(Qt::CopyAction | Qt::MoveAction | Qt::LinkAction, Qt::CopyAction));
}

void QtWindowServer::deliver(Ref<NSEvent> event)
{
    postEvent(std::move(event));
}

void QtWindowServer::widgetCreated(ServerWidget& widget)
{
    _widgets.push_back(&widget);
}

void QtWindowServer::widgetDestroyed(ServerWidget& widget)
{
    std::erase(_widgets, &widget);
    // Later cursor changes would otherwise go to a widget that is gone.
    if (_pointerWidget == &widget)
        _pointerWidget = nullptr;
}

void QtWindowServer::setPointerWidget(ServerWidget& widget)
{
    if (_pointerWidget == &widget)
        return;
    // A window the mouse left shows Qt's own pointer when it comes back, until the kit asks.
    if (_pointerWidget)
        _pointerWidget->canvas().unsetCursor();
    _pointerWidget = &widget;
    showCursor();
}

void QtWindowServer::setCursor(NSCursor& cursor)
{
    // The base class keeps the cursor, and showCursor reads it back from there, so this order
    // matters. Hiding works the same way.
    WindowServer::setCursor(cursor);
    showCursor();
}

void QtWindowServer::setCursorHidden(bool hidden)
{
    WindowServer::setCursorHidden(hidden);
    showCursor();
}

void QtWindowServer::showCursor()
{
    if (!_pointerWidget)
        return;
    // Being hidden goes before any shape. The I-beam has a Qt shape here; other cursors, or none,
    // show the arrow.
    Qt::CursorShape shape = Qt::ArrowCursor;
    if (isCursorHidden())
        shape = Qt::BlankCursor;
    else if (cursor() && cursor()->shape() == NSCursor::Shape::IBeam)
        shape = Qt::IBeamCursor;
    _pointerWidget->canvas().setCursor(shape);
}

PanelServer& QtWindowServer::ownPanels()
{
    return *_panels;
}

} // namespace ql::qt

std::unique_ptr<WindowServer> makeQtWindowServer(int& argc, char** argv, Ref<DPSFontResources> fontResources)
{
    // QApplication keeps referring to argc and argv, so the caller must leave both in place for as
    // long as the Qt application exists, which is until the process ends.
    return std::make_unique<ql::qt::QtWindowServer>(argc, argv, std::move(fontResources));
}
