#pragma once

#include <QByteArray>
#include <QSize>
#include <QString>

#include <optional>

namespace platform {

// The image codec behind the question and chart pictures: a Windows bitmap file in, a JPEG out.
class ImageFiles {
public:
    virtual ~ImageFiles() = default;

    // Loads the Windows bitmap at bitmapPath, scales it to `size` with a bilinear filter and
    // encodes it as a JPEG of the highest quality. Nothing when the codec cannot read, scale or
    // encode the picture; the caller writes the bytes where they belong.
    [[nodiscard]] virtual std::optional<QByteArray> bitmapToJpeg(const QString& bitmapPath, QSize size) = 0;
};

} // namespace platform
