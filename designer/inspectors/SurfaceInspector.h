// SurfaceInspector: the fill and stroke page of the attributes inspector: line width, fill and
// stroke colours and switches, fill style, texture, lock, URL and name of the selected shapes.
#pragma once

#include "platform/foundation/NSObject.h"
#include "platform/kit/NSButton.h"
#include "platform/kit/NSColorWell.h"
#include "platform/kit/NSPanel.h"
#include "platform/kit/NSPopUpButton.h"
#include "platform/kit/NSTextField.h"

class QLImageData;

class SurfaceInspector : public NSObject {
    QL_OBJECT(SurfaceInspector, NSObject)
public:
    ~SurfaceInspector() override;
    static void setUpClass(Class& record);
    // The builder of the interface file "SurfaceInspector".
    static void buildInterface(NSObject& owner);

    Ref<NSObject> inspectorForInspectorView(NSObject* inspectorView);
    void resetInspector(NSObject* inspectorView);
    Ref<NSString> inspectorWindowTitle() const;
    void takeValueFromControl(NSObject* sender);
    // Asks for an image file; a readable one becomes the texture of every shape's fill (the fill
    // turned on); one that cannot be read gives an alert and changes nothing.
    void setTexture(NSObject* sender);
    void clearTexture(NSObject* sender);
    // Leaving a field applies its value (the field sends its action as editing ends).
    bool controlTextShouldEndEditing(NSObject* control, NSObject* text);

    // The controls, for the tests and the panel's builder.
    NSTextField& lineWidthTextField() const { return *_lineWidthTextField; }
    NSControl& lineWidthThumbWheel() const { return *_lineWidthThumbWheel; }
    NSColorWell& fillColorWell() const { return *_fillColorWell; }
    NSColorWell& strokeColorWell() const { return *_strokeColorWell; }
    NSPopUpButton& stylePopUpButton() const { return *_stylePopUpButton; }
    NSButton& drawsFillSwitch() const { return *_drawsFillSwitch; }
    NSButton& drawsStrokeSwitch() const { return *_drawsStrokeSwitch; }
    NSButton& lockedSwitch() const { return *_lockedSwitch; }
    NSTextField& urlTextField() const { return *_urlTextField; }
    NSTextField& nameTextField() const { return *_nameTextField; }
    NSButton& imageView() const { return *_imageView; }

protected:
    SurfaceInspector();
    SurfaceInspector(const SurfaceInspector&) = default;

private:
    void enableControls(bool editable, bool drawsFill, bool drawsStroke);
    void applyTexture(const char* title, const Ref<QLImageData>& imageData, bool turnFillOn);
    bool colorWellMayAct(const NSColorWell& well) const;

    // The panel of the interface file until first shown, then its content view.
    Ref<NSObject> _inspector;
    Ref<NSTextField> _lineWidthTextField;
    Ref<NSControl> _lineWidthThumbWheel;
    Ref<NSColorWell> _fillColorWell;
    Ref<NSColorWell> _strokeColorWell;
    Ref<NSPopUpButton> _stylePopUpButton;
    Ref<NSButton> _drawsFillSwitch;
    Ref<NSButton> _drawsStrokeSwitch;
    Ref<NSButton> _lockedSwitch;
    Ref<NSTextField> _urlTextField;
    Ref<NSTextField> _nameTextField;
    // Shows the texture's picture (a borderless button holding the image).
    Ref<NSButton> _imageView;
};
