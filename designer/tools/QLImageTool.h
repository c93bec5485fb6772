// QLImageTool: the tool of images (QLImage). It creates nothing from the palette (its bundle is
// hidden); its inspector sets the selected images' name, type and page number.
#pragma once

#include "designer/tools/Tool.h"

#include "platform/kit/NSTextField.h"

class QLImageTool : public Tool {
    QL_OBJECT(QLImageTool, Tool)
public:
    ~QLImageTool() override;
    static void setUpClass(Class& record);
    Class* shapeClass() const override;

    void resetInspector(NSObject* inspectorView) override;
    void takeNameFromTextField(NSObject* sender);
    void takeTypeFromTextField(NSObject* sender);
    void takePageNumberFromTextField(NSObject* sender);

    const Ref<NSTextField>& nameTextField() const { return _nameTextField; }
    void setNameTextField(Ref<NSTextField> field) { _nameTextField = std::move(field); }
    const Ref<NSTextField>& typeTextField() const { return _typeTextField; }
    void setTypeTextField(Ref<NSTextField> field) { _typeTextField = std::move(field); }
    const Ref<NSTextField>& pageNumberTextField() const { return _pageNumberTextField; }
    void setPageNumberTextField(Ref<NSTextField> field) { _pageNumberTextField = std::move(field); }

protected:
    QLImageTool();
    QLImageTool(const QLImageTool&) = default;

private:
    Ref<NSTextField> _nameTextField;
    Ref<NSTextField> _typeTextField;
    Ref<NSTextField> _pageNumberTextField;
};
