#pragma once

#include "platform/ImageFiles.h"

namespace platform {

// The image codec on the FreeImage library.
class FreeImageFiles final : public ImageFiles {
public:
    [[nodiscard]] std::optional<QByteArray> bitmapToJpeg(const QString& bitmapPath, QSize size) override;
};

} // namespace platform
