/*
 * Turns a BMP file into JPEG bytes of a requested size, through FreeImage functions looked up at
 * run time. The picture passes from load to rescale, to a depth change where needed, and to an
 * encoder that writes into a memory stream. A failing step ends in an empty result, and the owning
 * pointers release what was made until then.
 */
#include "platform/images/FreeImageFiles.h"

#include "platform/SharedLibrary.h"

#include <QFile>

#include <FreeImage.h>


#include <memory>

namespace platform {

namespace {

// Opened at the first picture (it brings a score of codec libraries); without it no picture is
// made.
struct FreeImageLibrary {
    decltype(&FreeImage_Load) load = nullptr;
    decltype(&FreeImage_Rescale) rescale = nullptr;
    decltype(&FreeImage_GetBPP) bitsPerPixel = nullptr;
    decltype(&FreeImage_ConvertTo24Bits) convertTo24Bits = nullptr;
    decltype(&FreeImage_Unload) unload = nullptr;
    decltype(&FreeImage_OpenMemory) openMemory = nullptr;
    decltype(&FreeImage_SaveToMemory) saveToMemory = nullptr;
    decltype(&FreeImage_AcquireMemory) acquireMemory = nullptr;
    decltype(&FreeImage_CloseMemory) closeMemory = nullptr;

    // All or nothing: with one symbol missing the library counts as absent, so callers test one
    // pointer and not each function.
    [[nodiscard]] bool complete() const
    {
        return load && rescale && bitsPerPixel && convertTo24Bits && unload && openMemory && saveToMemory
               && acquireMemory && closeMemory;
    }
};

const FreeImageLibrary* freeImage()
{
    // Runs once, even with several threads calling, and a failure is remembered too: a library
    // that would not open is not tried again in this process.
    static const FreeImageLibrary* const library = []() -> const FreeImageLibrary* {
        void* handle = openSharedLibrary({"libfreeimage.so.3", "libfreeimage.so"});
        if (handle == nullptr)
            return nullptr;
        static FreeImageLibrary found;
        findSymbol(handle, found.load, "FreeImage_Load");
        findSymbol(handle, found.rescale, "FreeImage_Rescale");
        findSymbol(handle, found.bitsPerPixel, "FreeImage_GetBPP");
        findSymbol(handle, found.convertTo24Bits, "FreeImage_ConvertTo24Bits");
        findSymbol(handle, found.unload, "FreeImage_Unload");
        findSymbol(handle, found.openMemory, "FreeImage_OpenMemory");
        findSymbol(handle, found.saveToMemory, "FreeImage_SaveToMemory");
        findSymbol(handle, found.acquireMemory, "FreeImage_AcquireMemory");
        findSymbol(handle, found.closeMemory, "FreeImage_CloseMemory");
        return found.complete() ? &found : nullptr;
    }();
    return library;
}

struct BitmapUnload {
    // The deleter carries the function table because unload is a pointer found at run time;
    // unique_ptr does not call it for a null bitmap.
    const FreeImageLibrary* library = nullptr;
    void operator()(FIBITMAP* bitmap) const { library->unload(bitmap); }
};
using Bitmap = std::unique_ptr<FIBITMAP, BitmapUnload>;

struct MemoryClose {
    const FreeImageLibrary* library = nullptr;
    void operator()(FIMEMORY* memory) const { library->closeMemory(memory); }
};
using Memory = std::unique_ptr<FIMEMORY, MemoryClose>;

} // namespace

std::optional<QByteArray> FreeImageFiles::bitmapToJpeg(const QString& bitmapPath, QSize size)
{
    if (bitmapPath.isEmpty() || size.width() <= 0 || size.height() <= 0)
        return std::nullopt;
    const FreeImageLibrary* fi = freeImage();
    if (fi == nullptr)
        return std::nullopt;
    const BitmapUnload unload{fi};
    const MemoryClose close{fi};

    // The library takes the path as the file system's bytes.
    const QByteArray path = QFile::encodeName(bitmapPath);
    Bitmap loaded(fi->load(FIF_BMP, path.constData(), BMP_DEFAULT), unload);
    if (!loaded)
        return std::nullopt;
    // Stretches to exactly the given size without keeping proportions: 800 x 600 asked for as 100
    // x 100 comes out squeezed. The result is a new bitmap, so the loaded one keeps its own owner.
    Bitmap scaled(fi->rescale(loaded.get(), size.width(), size.height(), FILTER_BILINEAR), unload);
    if (!scaled)
        return std::nullopt;
    // The JPEG coder takes 24-bit colour or 8-bit pictures only; a desktop or a chart saved at
    // 32 bits per pixel is brought down to 24 first.
    const unsigned depth = fi->bitsPerPixel(scaled.get());
    if (depth != 24 && depth != 8) {
        Bitmap converted(fi->convertTo24Bits(scaled.get()), unload);
        if (!converted)
            return std::nullopt;
        // The move unloads the scaled bitmap, which had to live until the conversion had read it.
        scaled = std::move(converted);
    }

    Memory memory(fi->openMemory(nullptr, 0), close);
    if (!memory || !fi->saveToMemory(FIF_JPEG, scaled.get(), memory.get(), JPEG_QUALITYSUPERB))
        return std::nullopt;
    BYTE* data = nullptr;
    DWORD length = 0;
    if (!fi->acquireMemory(memory.get(), &data, &length) || data == nullptr || length == 0)
        return std::nullopt;
    // Data points into the stream's own buffer, which goes when memory is closed on return, so the
    // bytes are copied here.
    return QByteArray(reinterpret_cast<const char*>(data), static_cast<qsizetype>(length));
}

} // namespace platform
