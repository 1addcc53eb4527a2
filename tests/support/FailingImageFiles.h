#pragma once

#include "platform/ImageFiles.h"

#include <QStringList>

namespace testsupport {

// An image codec that cannot read anything, as when the library is missing or refuses the
// bitmap; it records the bitmaps it was given.
class FailingImageFiles final : public platform::ImageFiles {
public:
    [[nodiscard]] std::optional<QByteArray> bitmapToJpeg(const QString& bitmapPath, QSize size) override
    {
        bitmaps_.append(bitmapPath);
        sizes_.append(size);
        return std::nullopt;
    }

    [[nodiscard]] const QStringList& bitmaps() const { return bitmaps_; }
    [[nodiscard]] const QList<QSize>& sizes() const { return sizes_; }

private:
    QStringList bitmaps_;
    QList<QSize> sizes_;
};

} // namespace testsupport
