#pragma once

#include <QSize>
#include <QString>
#include <QWidget>

#include <gtest/gtest.h>

// What a window asks the window manager for: its title bar's buttons, and whether its border
// lets the user resize it.
namespace testsupport {

enum class Bar {
    None,          // no title bar at all
    TitleOnly,     // a title, no button
    Close,         // a title and the close box
    MinimiseClose, // a title, the minimise and the close box
};

enum class Border { Fixed, Sizable };

struct TitleBarRow {
    const char* name;
    Bar bar;
    Border border;
};

// Checks the window's flags, which are what the window manager reads: a window manager that
// honours them draws no maximise box where the window has none, and no minimise or close box
// either. A fixed border means a fixed size, which also keeps the window manager from offering to
// maximise it. Called on the shown window, whose layout has set its size.
inline void expectTitleBar(const QWidget& window, Bar bar, Border border)
{
    const Qt::WindowFlags flags = window.windowFlags();
    SCOPED_TRACE(window.objectName().toStdString());
    EXPECT_TRUE(window.isWindow());
    EXPECT_EQ(flags.testFlag(Qt::FramelessWindowHint), bar == Bar::None);
    if (bar != Bar::None) {
        // A customised title bar: the window manager is given these buttons and no others.
        EXPECT_TRUE(flags.testFlag(Qt::CustomizeWindowHint));
        EXPECT_TRUE(flags.testFlag(Qt::WindowTitleHint));
    }
    EXPECT_FALSE(flags.testFlag(Qt::WindowMaximizeButtonHint));
    EXPECT_EQ(flags.testFlag(Qt::WindowMinimizeButtonHint), bar == Bar::MinimiseClose);
    EXPECT_EQ(flags.testFlag(Qt::WindowCloseButtonHint), bar == Bar::Close || bar == Bar::MinimiseClose);
    if (border == Border::Fixed)
        EXPECT_EQ(window.minimumSize(), window.maximumSize()) << window.width() << "x" << window.height();
    else
        EXPECT_NE(window.minimumSize(), window.maximumSize());
}

} // namespace testsupport
