// Declarations shared by the Qt window server's files: the painter context, the glyph outlines
// and the server window.
#pragma once

#include "platform/dps/DPSContext.h"
#include "platform/dps/DPSFontResources.h"
#include "platform/foundation/NSGeometry.h"
#include "platform/kit/back/ServerWindow.h"

#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QTransform>
#include <QWidget>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/kit/back/WindowServer.h"

class NSEvent;
class NSMenu;
class NSString;
class NSWindow;
class QApplication;
class QMenuBar;
class QMimeData;
class QDropEvent;

namespace ql::qt {

class GlyphOutlines;
class ServerWidget;
class QtPanels;
class QtWindowServer;

// Glyph outlines of the framework's Type 1 fonts, read with FreeType and kept per font and
// byte code, in thousandths of the font size.
class GlyphOutlines {
public:
    explicit GlyphOutlines(Ref<DPSFontResources> resources);
    ~GlyphOutlines();
    GlyphOutlines(const GlyphOutlines&) = delete;
    GlyphOutlines& operator=(const GlyphOutlines&) = delete;

    // Empty for a code the font lacks or an unknown font.
    const QPainterPath& outline(const std::string& fontName, unsigned char code);
    // The advance of the code in thousandths of the size: the metrics' width, else FreeType's.
    float advance(const std::string& fontName, unsigned char code);
    const Ref<DPSFontResources>& resources() const { return _resources; }

private:
    struct Font;
    Font* font(const std::string& fontName);

    Ref<DPSFontResources> _resources;
    std::map<std::string, std::unique_ptr<Font>, std::less<>> _fonts;
};

// The drawing context of a window's backing store: the DPS calls made with a QPainter, in the
// window's base coordinates (y up).
class PainterContext final : public DPSContext {
    QL_OBJECT(PainterContext, DPSContext)
protected:
    explicit PainterContext(GlyphOutlines& glyphs);
    PainterContext(const PainterContext&) = delete;

public:
    ~PainterContext() override;

    bool isDrawingToScreen() const override { return true; }
    // Paints on the image from now on (nullptr: nowhere); the graphics state starts afresh.
    void setImage(QImage* image);

protected:
    void backendGsave() override;
    void backendGrestore() override;
    void backendConcat(const DPSMatrix&) override {}
    void backendSetLineWidth(float) override {}
    void backendSetColor(const DPSColor&) override {}
    void backendSetAlpha(float) override {}
    void backendSelectFont(const std::string&, float) override {}
    void backendNewpath() override {}
    void backendMoveto(DPSPoint) override {}
    void backendLineto(DPSPoint) override {}
    void backendRlineto(DPSPoint) override {}
    void backendCurveto(DPSPoint, DPSPoint, DPSPoint) override {}
    void backendClosepath() override {}
    void backendPaint(DPSPaintOperation operation) override;
    void backendClip(DPSWindingRule rule) override;
    void backendInitclip() override;
    void backendFillRect(NSRect rect) override;
    void backendShow(std::string_view bytes) override;
    void backendDrawBitmap(NSRect rect, const DPSBitmap& bitmap) override;
    void backendDrawEncapsulatedPostScript(NSRect rect, NSRect boundingBox, std::string_view postScript) override;

private:
    QTransform flip() const;
    QTransform userTransform() const;
    QColor currentColor() const;
    QPainterPath devicePath(DPSWindingRule rule) const;

    GlyphOutlines& _glyphs;
    QImage* _image = nullptr;
    std::unique_ptr<QPainter> _painter;
};

// The pasteboards' types as MIME data and back (QtPasteboard.cpp). The caller owns the new data.
QMimeData* mimeDataForPasteboard(const WindowServer::PasteboardContents& contents);
WindowServer::PasteboardContents pasteboardContentsFromMimeData(const QMimeData& data);

// The text a menu shows for an item's key equivalent: "Ctrl+S" for "s", "Ctrl+Shift+S" for "S".
QString keyEquivalentLabel(const NSString& key);

// The widget of one window: its backing store, the main menu when the window shows one, and
// the input it turns into events for the kit.
class ServerWidget final : public QWidget {
public:
    ServerWidget(QtWindowServer& server, NSWindow& window, PainterContext& context);
    ~ServerWidget() override;

    NSWindow& window() const { return _window; }
    QImage& image() { return _image; }
    QWidget& canvas() const { return *_canvas; }
    // Resizes the backing store, keeping what it holds.
    void setContentSize(QSize size);
    // The content rectangle the kit gives (screen coordinates, y up); the menu bar sits above it.
    void setFrameFromKit(NSRect frame);
    void setContentLimits(NSSize size, bool minimum);
    void showMenu(bool shown);
    void rebuildMenu();
    int menuHeight() const;
    // Posts a kit event for a Qt one.
    void postEvent(Ref<NSEvent> event);
    void postMouse(int type, QPointF position, Qt::KeyboardModifiers modifiers, int clickCount);
    void postKey(int type, QKeyEvent& event);
    // A drag over the canvas (a drop when dropped): the kit's window finds the destination.
    void dragMoved(QDropEvent& event, bool dropped);
    void dragLeft();

protected:
    void closeEvent(QCloseEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void postFrame();

    QtWindowServer& _server;
    NSWindow& _window;
    PainterContext& _context;
    QImage _image;
    QWidget* _canvas;     // owned by Qt: a child
    QMenuBar* _menuBar = nullptr; // owned by Qt: a child
    bool _showsMenu = false;
    bool _settingFrame = false;
    int _eventNumber = 0;
};

// The server: one per process, with the Qt application.
class QtWindowServer final : public WindowServer {
public:
    QtWindowServer(int& argc, char** argv, Ref<DPSFontResources> fontResources);
    ~QtWindowServer() override;

    std::unique_ptr<ServerWindow> createWindow(NSWindow& window) override;
    bool hasFont(std::string_view fontName) const override;
    Ref<DPSFontResources> fontResources() const override { return _fontResources; }
    void waitForInput(double timeoutSeconds) override;
    NSRect screenFrame() const override;
    void beep() override;
    void mainMenuDidChange(NSMenu* menu) override;
    void setPasteboardContents(const std::string& name, PasteboardContents contents) override;
    PasteboardContents pasteboardContents(const std::string& name) const override;
    void setCursor(NSCursor& cursor) override;
    void setCursorHidden(bool hidden) override;

    // Hands an event made from Qt input to the application.
    void deliver(Ref<NSEvent> event);
    NSMenu* mainMenu() const { return _mainMenu; }
    GlyphOutlines& glyphs() { return *_glyphs; }
    float screenHeight() const;
    void widgetCreated(ServerWidget& widget);
    void widgetDestroyed(ServerWidget& widget);
    // The widget the mouse went over last: the pointer's shape is shown on it.
    void setPointerWidget(ServerWidget& widget);
    // The drag this process runs (nullptr when none): its request, and the mouse's place on
    // its image from the image's bottom-left corner.
    struct ActiveDrag {
        const DragRequest* request = nullptr;
        NSPoint mouseOnImage {};
    };
    const ActiveDrag& activeDrag() const { return _activeDrag; }

protected:
    bool hasOwnPanels() const override { return true; }
    PanelServer& ownPanels() override;
    unsigned runDrag(const DragRequest& request) override;

private:
    // The cursor set last, or none while hidden, on the pointer's widget.
    void showCursor();

    QApplication* _application; // lives until the process ends: Qt's own globals go away at exit first
    Ref<DPSFontResources> _fontResources;
    std::unique_ptr<GlyphOutlines> _glyphs;
    std::unique_ptr<QtPanels> _panels;
    std::vector<ServerWidget*> _widgets;
    ServerWidget* _pointerWidget = nullptr; // one of _widgets
    NSMenu* _mainMenu = nullptr; // not retained: the application's, which tells us when it changes
    // Whether the system's clipboard and find buffer (by mode) still hold what the server put
    // there: then the kit's own contents (with their order and declared types) stand.
    std::map<int, bool> _ownsClipboard;
    ActiveDrag _activeDrag;
    std::unique_ptr<QObject> _clipboardWatch = std::make_unique<QObject>(); // the connection's lifetime
};

} // namespace ql::qt
