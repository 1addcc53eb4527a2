#pragma once

#include "tests/support/CutText.h"

#include <gtest/gtest.h>

#include <QByteArray>
#include <QDir>
#include <QFile>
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

// A window is also checked for cut text each time it is rendered, with or without the folder:
// the test fails and names each text. Under the render script the names go to cut-text.txt
// there too, which fails the render run.
inline void saveRender(QWidget& widget, const QString& name)
{
    if (const QStringList cuts = cutTexts(widget); !cuts.isEmpty()) {
        ADD_FAILURE() << name.toStdString() << ": text cut by its box:\n  " << cuts.join(QStringLiteral("\n  ")).toStdString();
        if (const QByteArray folder = qgetenv("ZV_RENDER_DIR"); !folder.isEmpty()) {
            QFile list(QDir(QString::fromLocal8Bit(folder)).filePath(QStringLiteral("cut-text.txt")));
            if (list.open(QIODevice::Append | QIODevice::Text))
                list.write((name + QStringLiteral(": ") + cuts.join(QStringLiteral("\n") + name + QStringLiteral(": ")) +
                            QLatin1Char('\n'))
                               .toUtf8());
        }
    }
    if (!qgetenv("ZV_RENDER_DIR").isEmpty())
        saveRender(widget.grab().toImage(), name);
}

} // namespace testsupport
