#include "gradebook/reports_export/widgets/ExportFilterWindow.h"

#include "tests/support/FirstFocus.h"
#include "tests/support/WidgetInput.h"

#include <QApplication>
#include <QRadioButton>

#include <gtest/gtest.h>

namespace {

// The options as they stand on screen: 0, 3, 1, 2, 4 ("Remote ID only" shows in this version). The keyboard
// starts on the chosen one, and each arrow chooses the next or the one before, round the group.
TEST(ExportFilterKeys, TheArrowsChooseAmongTheOptions)
{
    gradebook::ExportFilterWindow window;
    QWidget* first = testsupport::showAndActivate(window);
    auto* chosen = window.findChild<QRadioButton*>(QStringLiteral("optExport(2)"));
    ASSERT_NE(chosen, nullptr);
    EXPECT_EQ(first, chosen);

    const auto ticked = [&] {
        for (int i = 0; i < 5; ++i) {
            if (window.isOptionTicked(i))
                return i;
        }
        return -1;
    };
    QList<int> seen;
    for (const int key : {Qt::Key_Down, Qt::Key_Down, Qt::Key_Right, Qt::Key_Up, Qt::Key_Left, Qt::Key_Up}) {
        (void)testsupport::pressKey(QApplication::focusWidget(), key);
        seen << ticked();
        EXPECT_EQ(QApplication::focusWidget(), window.findChild<QRadioButton*>(QStringLiteral("optExport(%1)").arg(seen.last())));
    }
    EXPECT_EQ(seen, QList<int>({4, 0, 3, 0, 4, 2}));
}

} // namespace
