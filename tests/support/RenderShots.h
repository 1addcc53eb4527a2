#pragma once

#include <QByteArray>
#include <QDir>
#include <QImage>
#include <QString>
#include <QWidget>

namespace testsupport {

// Window tests keep a picture of what they show when ZV_RENDER_DIR names a folder, so that
// scripts/render-windows.sh can put every window in front of a human eye. Without it nothing
// is written.
inline void saveRender(const QImage& image, const QString& name)
{
    if (const QByteArray folder = qgetenv("ZV_RENDER_DIR"); !folder.isEmpty())
        image.save(QDir(QString::fromLocal8Bit(folder)).filePath(name));
}

inline void saveRender(QWidget& widget, const QString& name)
{
    if (!qgetenv("ZV_RENDER_DIR").isEmpty())
        saveRender(widget.grab().toImage(), name);
}

} // namespace testsupport
