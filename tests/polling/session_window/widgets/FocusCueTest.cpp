// The polling program's controls that draw themselves show when they have the keyboard: drawn
// with it and without it, the control differs.
#include "polling/results/widgets/LinkLabel.h"
#include "polling/session_window/widgets/CustomButton.h"
#include "polling/session_window/widgets/WelcomePicture.h"

#include "tests/support/FirstFocus.h"
#include "tests/support/NamedRows.h"
#include "tests/support/RenderShots.h"

#include <QImage>
#include <QLineEdit>

#include <gtest/gtest.h>

#include <functional>

namespace {

using polling::ButtonShape;
using polling::CustomButton;

// One control to check. The name becomes part of the saved picture's file name, so it has to
// differ from row to row or one picture would replace another.
struct FocusRow {
    const char* name;
    // Makes the control in the window, placed and set up as its owner does.
    std::function<QWidget*(QWidget& window)> make;
};

// Makes a button with its shape and text set before its geometry. The window is the button's
// parent and deletes it, so callers must not.
CustomButton* barButton(QWidget& window, ButtonShape shape, const QString& text, QSize size)
{
    auto* button = new CustomButton(&window);
    button->setShape(shape);
    button->setText(text);
    button->setGeometry(QRect(QPoint(10, 10), size));
    return button;
}

// One of the welcome window's other pictures, which Tab reaches as it does the start picture.
QWidget* welcomeTile(QWidget& window, polling::WelcomePicture::Kind kind)
{
    auto* picture = new polling::WelcomePicture(kind, &window);
    picture->setGeometry(10, 10, 120, 90);
    return picture;
}

class ControlFocusCue : public ::testing::TestWithParam<FocusRow> {};

// Grabs the control twice, first with the keyboard in another box and then with it in the control,
// and expects the two pictures to differ. Nothing else changes between the grabs, so a difference
// comes from the focus.
TEST_P(ControlFocusCue, ShowsWhenTheControlHasTheKeyboard)
{
    QWidget window;
    window.resize(260, 140);
    // Somewhere for the keyboard to be while the control is drawn without it. It starts at y 110,
    // below the tallest controls here, which end at 10 + 90 = 100.
    auto* other = new QLineEdit(&window);
    other->setGeometry(10, 110, 100, 22);
    QWidget* control = GetParam().make(window);
    // The control as a Tab stop, as every control of the program that takes the keyboard is.
    if (!(control->focusPolicy() & Qt::TabFocus))
        control->setFocusPolicy(Qt::StrongFocus);
    // A widget reports hasFocus() only in an active window, so the checks below would mean nothing
    // without this.
    ASSERT_NE(testsupport::showAndActivate(window), nullptr);

    // Both moves use the Tab reason, so a control that shows its cue only for keyboard focus shows
    // it here too.
    other->setFocus(Qt::TabFocusReason);
    // Lets the focus change and the repaints it asks for take effect before the picture is taken.
    QCoreApplication::processEvents();
    const QImage without = control->grab().toImage();
    control->setFocus(Qt::TabFocusReason);
    QCoreApplication::processEvents();
    // Without this, a control that never got the keyboard would fail below as if its drawing were
    // at fault.
    ASSERT_TRUE(control->hasFocus());
    const QImage with = control->grab().toImage();
    EXPECT_NE(with, without) << "no cue shows that the control has the keyboard";
    // Saved while the control still has the keyboard, so the picture shows the cue.
    testsupport::saveRender(window, QStringLiteral("focus-cue-%1.png").arg(QString::fromLatin1(GetParam().name)));
}

INSTANTIATE_TEST_SUITE_P(
    Controls, ControlFocusCue,
    ::testing::Values(
        FocusRow{"barStartButton",
                 [](QWidget& w) {
                     // Made without barButton() because no shape is set here: the button is tested
                     // with the one it starts with.
                     auto* start = new CustomButton(&w);
                     start->setText(QStringLiteral("START"));
                     start->setGeometry(10, 10, 65, 17);
                     return start;
                 }},
        FocusRow{"barQuitButton",
                 [](QWidget& w) {
                     auto* quit = barButton(w, ButtonShape::Rectangle, QStringLiteral("X"), QSize(17, 17));
                     quit->setShowCircle(false);
                     quit->setFontSize(6);
                     quit->setTextAlign(polling::ButtonTextAlign::Centre);
                     return quit;
                 }},
        FocusRow{"ovalButton",
                 [](QWidget& w) { return barButton(w, ButtonShape::Oval, QStringLiteral("DISPLAY"), QSize(90, 24)); }},
        FocusRow{"chartLinkLabel",
                 [](QWidget& w) {
                     auto* label = new polling::LinkLabel(QStringLiteral("Next >"), QColor(0, 128, 128), &w);
                     label->move(10, 10);
                     // The size follows from the text and font, so it is computed after the text
                     // is set; an empty label would leave nothing to compare.
                     label->adjustSize();
                     return label;
                 }},
        FocusRow{"startSessionPicture",
                 [](QWidget& w) {
                     auto* picture = new polling::WelcomePicture(polling::WelcomePicture::Kind::StartSession, &w);
                     picture->setGeometry(10, 10, 90, 90);
                     // The ring's rectangle starts at 0, 0 although the picture is placed at 10,
                     // 10: it is as large as the picture itself.
                     picture->setRing(QRect(0, 0, 90, 90), false);
                     return picture;
                 }},
        FocusRow{"settingsPicture", [](QWidget& w) { return welcomeTile(w, polling::WelcomePicture::Kind::Settings); }},
        FocusRow{"resumePicture", [](QWidget& w) { return welcomeTile(w, polling::WelcomePicture::Kind::Resume); }},
        FocusRow{"loanArea", [](QWidget& w) { return welcomeTile(w, polling::WelcomePicture::Kind::LoanArea); }}),
    rowName<FocusRow>);

} // namespace
