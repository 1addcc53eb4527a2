/*
 * Checks that one call colours a whole widget tree and that twips turn into whole pixels by the
 * widget's DPI.
 */
#include "gradebook/course_data/widgets/WindowHelpers.h"

#include <QLabel>
#include <QWidget>

#include <gtest/gtest.h>

namespace {

TEST(WindowHelpers, SetFormColorsPaintsTheWindowAndEveryControl)
{
    QWidget window;
    auto* label = new QLabel(QStringLiteral("x"), &window);
    auto* inner = new QWidget(&window);
    // A grandchild of the window: colouring only the direct children would miss it.
    auto* nested = new QLabel(QStringLiteral("y"), inner);
    gradebook::setFormColors(window);
    const QColor ground(249, 250, 248);
    // The casts give the braced list one element type, which the loop needs to deduce it.
    for (const QWidget* widget : {static_cast<const QWidget*>(&window), static_cast<const QWidget*>(label),
                                  static_cast<const QWidget*>(inner), static_cast<const QWidget*>(nested)}) {
        EXPECT_EQ(widget->palette().color(QPalette::Window), ground);
        EXPECT_TRUE(widget->autoFillBackground());
    }
}

TEST(WindowHelpers, TwipsBecomePixelsAtTheLogicalDpi)
{
    QWidget widget;
    // The figures below hold only at 96 DPI, where 1440 twips, one inch, make 96 pixels and 15
    // twips make one.
    ASSERT_EQ(widget.logicalDpiX(), 96);
    EXPECT_EQ(gradebook::twipsToPixels(widget, 1440), 96);
    EXPECT_EQ(gradebook::twipsToPixels(widget, 12030), 802);
    EXPECT_EQ(gradebook::twipsToPixels(widget, 7), 0);    // 0.47
    EXPECT_EQ(gradebook::twipsToPixels(widget, 75), 5);   // 5.0
}

} // namespace
