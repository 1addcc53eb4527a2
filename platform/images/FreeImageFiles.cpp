#include "platform/images/FreeImageFiles.h"

#include <QFile>

#include <FreeImage.h>

#include <memory>

namespace platform {

namespace {

struct BitmapUnload {
    void operator()(FIBITMAP* bitmap) const { FreeImage_Unload(bitmap); }
};
using Bitmap = std::unique_ptr<FIBITMAP, BitmapUnload>;

struct MemoryClose {
    void operator()(FIMEMORY* memory) const { FreeImage_CloseMemory(memory); }
};
using Memory = std::unique_ptr<FIMEMORY, MemoryClose>;

} // namespace

std::optional<QByteArray> FreeImageFiles::bitmapToJpeg(const QString& bitmapPath, QSize size)
{
    if (bitmapPath.isEmpty() || size.width() <= 0 || size.height() <= 0)
        return std::nullopt;
    // The library takes the path as the file system's bytes.
    const QByteArray path = QFile::encodeName(bitmapPath);
    Bitmap loaded(FreeImage_Load(FIF_BMP, path.constData(), BMP_DEFAULT));
    if (!loaded)
        return std::nullopt;
    Bitmap scaled(FreeImage_Rescale(loaded.get(), size.width(), size.height(), FILTER_BILINEAR));
    if (!scaled)
        return std::nullopt;
    // The JPEG coder takes 24-bit colour or 8-bit pictures only; a desktop or a chart saved at
    // 32 bits per pixel is brought down to 24 first.
    const unsigned depth = FreeImage_GetBPP(scaled.get());
    if (depth != 24 && depth != 8) {
        Bitmap converted(FreeImage_ConvertTo24Bits(scaled.get()));
        if (!converted)
            return std::nullopt;
        scaled = std::move(converted);
    }

    Memory memory(FreeImage_OpenMemory(nullptr, 0));
    if (!memory || !FreeImage_SaveToMemory(FIF_JPEG, scaled.get(), memory.get(), JPEG_QUALITYSUPERB))
        return std::nullopt;
    BYTE* data = nullptr;
    DWORD length = 0;
    if (!FreeImage_AcquireMemory(memory.get(), &data, &length) || data == nullptr || length == 0)
        return std::nullopt;
    return QByteArray(reinterpret_cast<const char*>(data), static_cast<qsizetype>(length));
}

} // namespace platform
