#include "platform/widgets/QtMessageBoxes.h"

#include "tests/support/WidgetInput.h"

#include <QApplication>
#include <QPushButton>
#include <QMessageBox>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

using platform::MessageRequest;
using platform::MsgAnswer;
using platform::MsgButtons;
using platform::MsgIcon;

struct EnterRow {
    const char* name;
    MsgButtons buttons;
    std::optional<MsgAnswer> defaultButton;
    QMessageBox::StandardButton boxDefault; // none: the box picks its own at Enter
    MsgAnswer answer;
};

class QtMessageBoxEnter : public ::testing::TestWithParam<EnterRow> {};

// Enter on the box as it opens; a second timer closes a box that Enter left open, so that no
// run can hang.
TEST_P(QtMessageBoxEnter, PressesTheDefaultButton)
{
    MessageRequest request{QStringLiteral("Would you like to remove them?"), QStringLiteral("Markolin"),
                           GetParam().buttons, MsgIcon::Question};
    request.defaultButton = GetParam().defaultButton;
    QMessageBox::StandardButton boxDefault = QMessageBox::NoButton;
    QTimer enter;
    enter.setSingleShot(true);
    QObject::connect(&enter, &QTimer::timeout, [&boxDefault] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box)
            return;
        if (box->defaultButton())
            boxDefault = box->standardButton(box->defaultButton());
        (void)testsupport::pressKey(box, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
    });
    QTimer closer;
    closer.setSingleShot(true);
    QObject::connect(&closer, &QTimer::timeout, [] {
        if (QWidget* modal = QApplication::activeModalWidget())
            modal->close();
    });
    enter.start(50);
    closer.start(5000);

    platform::QtMessageBoxes boxes;
    EXPECT_EQ(boxes.show(request), GetParam().answer);
    EXPECT_EQ(boxDefault, GetParam().boxDefault);
}

INSTANTIATE_TEST_SUITE_P(
    Rows, QtMessageBoxEnter,
    ::testing::Values(
        EnterRow{"YesNoWithNoDefault", MsgButtons::YesNo, MsgAnswer::No, QMessageBox::No, MsgAnswer::No},
        EnterRow{"OkCancelWithCancelDefault", MsgButtons::OkCancel, MsgAnswer::Cancel, QMessageBox::Cancel,
                 MsgAnswer::Cancel},
        EnterRow{"YesNoUnnamed", MsgButtons::YesNo, std::nullopt, QMessageBox::NoButton, MsgAnswer::Yes}),
    [](const ::testing::TestParamInfo<EnterRow>& row) { return std::string(row.param.name); });

} // namespace
