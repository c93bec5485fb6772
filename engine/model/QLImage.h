// QLImage: a picture: image bytes (QLImageData) shown in the shape's bounds; one page of a
// multi-page image. A template image without bytes takes them from the report's data.
#pragma once

#include "engine/model/QLShape.h"
#include "platform/foundation/Export.h"

class QLImageData;

class QL_EXPORT QLImage : public QLShape {
    QL_OBJECT(QLImage, QLShape)
protected:
    QLImage();
    QLImage(const QLImage&) = default;

public:
    ~QLImage() override;
    static void setUpClass(Class& record);

    const Ref<QLImageData>& imageData() const { return _imageData; }
    // Nothing is recorded.
    void setImageData(Ref<QLImageData> imageData);
    // The image data's type when there is image data, else the type expected at fill time.
    Ref<NSString> type() const;
    void setType(Ref<NSString> type);
    // 1-based.
    int pageNumber() const { return _pageNumber; }
    void setPageNumber(int pageNumber);

    void writeToArchiver(QLArchiver& archiver) override;
    void initWithArchiver(QLArchiver& archiver) override;

    // QLImage(Reports): engine/report/QLImage+Reports.cpp
    // Without image data of its own, the copy takes the bytes the run's data names under the
    // image's name: a path (inside the allowed folders) or data.
    Ref<QLShape> filledCopy() override;
    // Takes the image's pixel size when the image sizes to fit.
    void sizeToFit();

private:
    Ref<QLImageData> _imageData;
    Ref<NSString> _type;
    int _pageNumber = 1;
};
