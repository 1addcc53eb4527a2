#include "platform/widgets/QtMessageBoxes.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QTest>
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
    QString defaultText;
    QTimer enter;
    enter.setSingleShot(true);
    QObject::connect(&enter, &QTimer::timeout, [&defaultText] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box)
            return;
        if (box->defaultButton())
            defaultText = box->defaultButton()->text();
        QTest::keyClick(box, Qt::Key_Return);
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
    EXPECT_FALSE(defaultText.isEmpty());
}

INSTANTIATE_TEST_SUITE_P(
    Rows, QtMessageBoxEnter,
    ::testing::Values(EnterRow{"YesNoWithNoDefault", MsgButtons::YesNo, MsgAnswer::No, MsgAnswer::No},
                      EnterRow{"OkCancelWithCancelDefault", MsgButtons::OkCancel, MsgAnswer::Cancel, MsgAnswer::Cancel},
                      EnterRow{"YesNoUnnamed", MsgButtons::YesNo, std::nullopt, MsgAnswer::Yes}),
    [](const ::testing::TestParamInfo<EnterRow>& row) { return std::string(row.param.name); });

} // namespace
