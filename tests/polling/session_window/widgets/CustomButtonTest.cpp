#include "polling/session_window/widgets/CustomButton.h"
#include "tests/support/NamedRows.h"

#include <QApplication>
#include <QDir>
#include <QFontMetricsF>
#include <QImage>
#include <QMouseEvent>
#include <QStyleHints>
#include <QTest>
#include <QWindow>

#include <gtest/gtest.h>

using polling::ButtonShape;
using polling::ButtonTextAlign;
using polling::CustomButton;
using polling::Rgb;

namespace {


// Delivers a mouse event through the application, as the window system would.
void mouse(QWidget* widget, QEvent::Type type, Qt::MouseButton button, Qt::MouseButtons held,
           Qt::KeyboardModifiers modifiers, QPoint at)
{
    QMouseEvent event(type, QPointF(at), widget->mapToGlobal(QPointF(at)), button, held, modifiers);
    QApplication::sendEvent(widget, &event);
}

void pressWith(QWidget* widget, Qt::MouseButton button, Qt::KeyboardModifiers modifiers, QPoint at)
{
    mouse(widget, QEvent::MouseButtonPress, button, button, modifiers, at);
}

void release(QWidget* widget, Qt::MouseButton button, QPoint at)
{
    mouse(widget, QEvent::MouseButtonRelease, button, Qt::NoButton, Qt::NoModifier, at);
}

// A fresh parent with the bar's start button in it, 975 x 255 twips (65 x 17 pixels at 96 DPI),
// set up as its owner does.
class CustomButtonTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        auto* button = new CustomButton(&parent);
        button->setObjectName(QStringLiteral("cmdStart"));
        button->setGeometry(8, 6, 65, 17);
        button->setText(QStringLiteral("START"));
        parent.resize(90, 30);
        parent.show();
    }

    [[nodiscard]] CustomButton* start() const { return parent.findChild<CustomButton*>(QStringLiteral("cmdStart")); }

    // Each signal in order of arrival.
    void record(CustomButton* button)
    {
        QObject::connect(button, &CustomButton::clicked, &parent, [this] { events << QStringLiteral("Click"); });
        QObject::connect(button, &CustomButton::doubleClicked, &parent, [this] { events << QStringLiteral("DblClick"); });
        QObject::connect(button, &CustomButton::mousePressed, &parent, [this](int b, int s, double x, double y) {
            events << QStringLiteral("MouseDown %1 %2 %3 %4").arg(b).arg(s).arg(x).arg(y);
        });
        QObject::connect(button, &CustomButton::mouseReleased, &parent, [this](int b, int s, double x, double y) {
            events << QStringLiteral("MouseUp %1 %2 %3 %4").arg(b).arg(s).arg(x).arg(y);
        });
    }

    QWidget parent;
    QStringList events;
};

TEST_F(CustomButtonTest, ALeftPressClicksBeforeMouseDownAndTheReleaseDoesNotClick)
{
    ASSERT_NE(start(), nullptr);
    record(start());
    pressWith(start(), Qt::LeftButton, Qt::NoModifier, QPoint(10, 5));
    release(start(), Qt::LeftButton, QPoint(10, 5));
    // Positions in twips: 15 per pixel at 96 DPI.
    EXPECT_EQ(events, (QStringList{QStringLiteral("Click"), QStringLiteral("MouseDown 1 0 150 75"),
                                   QStringLiteral("MouseUp 1 0 150 75")}));
}

TEST_F(CustomButtonTest, ARightPressWithShiftAndCtrlRaisesOnlyMouseDown)
{
    record(start());
    pressWith(start(), Qt::RightButton, Qt::ShiftModifier | Qt::ControlModifier, QPoint(2, 3));
    EXPECT_EQ(events, QStringList{QStringLiteral("MouseDown 2 3 30 45")});
}

TEST_F(CustomButtonTest, ADisabledButtonRaisesNothingUntilEnabledAgain)
{
    record(start());
    start()->setEnabled(false);
    pressWith(start(), Qt::LeftButton, Qt::NoModifier, QPoint(10, 5));
    EXPECT_TRUE(events.isEmpty());
    start()->setEnabled(true);
    pressWith(start(), Qt::LeftButton, Qt::NoModifier, QPoint(10, 5));
    EXPECT_EQ(events.size(), 2);
}

TEST_F(CustomButtonTest, ADoubleClickRaisesDblClick)
{
    record(start());
    pressWith(start(), Qt::LeftButton, Qt::NoModifier, QPoint(10, 5));
    release(start(), Qt::LeftButton, QPoint(10, 5));
    mouse(start(), QEvent::MouseButtonDblClick, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier, QPoint(10, 5));
    // The second press of a double click is a press like the first.
    EXPECT_EQ(events.mid(3), (QStringList{QStringLiteral("Click"), QStringLiteral("MouseDown 1 0 150 75"),
                                          QStringLiteral("DblClick")}));
}

TEST_F(CustomButtonTest, MovesAreReportedWithoutAButtonHeld)
{
    QObject::connect(start(), &CustomButton::mouseMoved, &parent, [this](int b, int s, double x, double y) {
        events << QStringLiteral("MouseMove %1 %2 %3 %4").arg(b).arg(s).arg(x).arg(y);
    });
    mouse(start(), QEvent::MouseMove, Qt::NoButton, Qt::NoButton, Qt::NoModifier, QPoint(20, 8));
    mouse(start(), QEvent::MouseMove, Qt::NoButton, Qt::RightButton, Qt::AltModifier, QPoint(1, 1));
    EXPECT_EQ(events, (QStringList{QStringLiteral("MouseMove 0 0 300 120"), QStringLiteral("MouseMove 2 4 15 15")}));
}

// A disabled button does nothing when pressed, and looks it: its text and circle turn grey,
// and come back when it is enabled again.
struct InkRow {
    std::string name;
    bool enabled;
    bool blackCircle; // the owner set a text colour
};

class CustomButtonInkTest : public CustomButtonTest, public ::testing::WithParamInterface<InkRow> {};

TEST_P(CustomButtonInkTest, ADisabledButtonDrawsItsTextAndCircleGrey)
{
    if (GetParam().blackCircle)
        start()->setTextColor(Rgb{192, 192, 192});
    start()->setEnabled(GetParam().enabled);
    const QImage shot = start()->grab().toImage();
    int darkest = 255;
    for (int x = 0; x < shot.width(); ++x)
        for (int y = 0; y < shot.height(); ++y)
            darkest = std::min(darkest, qGray(shot.pixel(x, y)));
    const QColor circle = shot.pixelColor(12, 8);
    if (GetParam().enabled) {
        EXPECT_LT(darkest, 64);
        EXPECT_GT(circle.hsvSaturation() + (255 - circle.lightness()), 100) << circle.name().toStdString();
    } else {
        EXPECT_GE(darkest, 140);
        EXPECT_EQ(circle, QColor(160, 160, 160));
    }
}

INSTANTIATE_TEST_SUITE_P(States, CustomButtonInkTest,
                         ::testing::Values(InkRow{"Enabled", true, false}, InkRow{"EnabledBlackCircle", true, true},
                                           InkRow{"Disabled", false, false}, InkRow{"DisabledBlackCircle", false, true}),
                         rowName<InkRow>);

// The look in its states, checked at a few pixels; with ZV_GRAB_DIR set the grabs are saved.
struct LookRow {
    const char* name;
    void (*setUp)(CustomButton&);
    QPoint circlePixel; // inside the circle, or a point that stays white without it
    QColor expected;
    int width = 65; // pixels at 96 DPI: cmdStart's 975 twips, cmdDisplay's 1215 are 81
};

class CustomButtonLookTest : public ::testing::TestWithParam<LookRow> {};

TEST_P(CustomButtonLookTest, DrawsItsParts)
{
    QWidget parent;
    auto* button = new CustomButton(&parent);
    button->setObjectName(QString::fromLatin1(GetParam().name));
    button->setGeometry(0, 0, GetParam().width, 17);
    button->setText(QStringLiteral("START"));
    GetParam().setUp(*button);
    parent.resize(GetParam().width, 17);
    const QImage image = button->grab().toImage();
    if (const QByteArray dir = qgetenv("ZV_GRAB_DIR"); !dir.isEmpty())
    {
        // Beside the grab, an enlarged copy to look at pixel by pixel.
        const QDir folder(QString::fromLocal8Bit(dir));
        const QString name = QString::fromLatin1(GetParam().name);
        image.save(folder.filePath(name + QStringLiteral(".png")));
        image.scaled(image.size() * 8).save(folder.filePath(name + QStringLiteral("-x8.png")));
    }
    EXPECT_EQ(image.pixelColor(GetParam().circlePixel), GetParam().expected);
    // The corner outside the rounded outline shows the white background.
    if (GetParam().name != std::string("ExitCross")) {
        EXPECT_EQ(image.pixelColor(0, 0), QColor(Qt::white));
    }
    // Some black text is drawn.
    bool dark = false;
    for (int x = 0; x < image.width() && !dark; ++x)
        for (int y = 0; y < image.height() && !dark; ++y)
            dark = qGray(image.pixel(x, y)) < 64 && image.pixelColor(x, y) != GetParam().expected;
    EXPECT_TRUE(dark);
}

INSTANTIATE_TEST_SUITE_P(
    Rows, CustomButtonLookTest,
    ::testing::Values(
        LookRow{"GreenCircle", [](CustomButton&) {}, QPoint(12, 8), QColor(85, 204, 85)},
        LookRow{"TextColorMakesItBlack", [](CustomButton& b) { b.setTextColor(Rgb{192, 192, 192}); }, QPoint(12, 8),
                QColor(0, 0, 0)},
        LookRow{"NoCircle",
                [](CustomButton& b) {
                    b.setShowCircle(false);
                    b.setTextAlign(ButtonTextAlign::Centre);
                },
                QPoint(6, 8), QColor(255, 255, 255)},
        LookRow{"ExitCross",
                [](CustomButton& b) {
                    b.setShowCircle(false);
                    b.setShape(ButtonShape::Rectangle);
                    b.setFontSize(6);
                    b.setText(QStringLiteral("X"));
                    b.setTextAlign(ButtonTextAlign::Centre);
                    b.setBorderColor(Rgb{192, 192, 192});
                },
                QPoint(0, 8), QColor(192, 192, 192)},
        LookRow{"DisplayButton",
                [](CustomButton& b) {
                    b.setTextColor(Rgb{192, 192, 192});
                    b.setFontName(QStringLiteral("Trebuchet MS"));
                    b.setText(QStringLiteral("DISPLAY"));
                },
                QPoint(12, 8), QColor(0, 0, 0), 81}),
    rowName<LookRow>);

// A face a little wider than the one the layout was drawn for: the start button's text is
// drawn narrower to stay within the button. A text far too long is narrowed only so far, and
// then it is cut and says so.
struct NarrowRow {
    std::string name;
    QString text;
    bool fits;
};

class CustomButtonNarrowingTest : public CustomButtonTest, public ::testing::WithParamInterface<NarrowRow> {};

TEST_P(CustomButtonNarrowingTest, AWideTextIsDrawnNarrowerWithinItsRoom)
{
    start()->setFontName(QStringLiteral("DejaVu Sans")); // wider than the faces that stand in
    start()->setText(GetParam().text);
    const QRectF room = start()->textRoom();
    EXPECT_GT(QFontMetricsF(start()->textFont()).horizontalAdvance(GetParam().text), room.width());
    EXPECT_EQ(start()->drawnTextWidth() <= room.width() + 0.5, GetParam().fits);

    // The ink stops short of the button's right edge only when the text fits, and then it
    // leaves white between itself and the outline.
    const QImage shot = start()->grab().toImage();
    bool inkAtEdge = false;
    bool inkNearEdge = false;
    for (int y = 0; y < shot.height(); ++y) {
        inkAtEdge = inkAtEdge || qGray(shot.pixel(shot.width() - 1, y)) < 128;
        for (int x = shot.width() - 3; x < shot.width() - 1; ++x)
            inkNearEdge = inkNearEdge || qGray(shot.pixel(x, y)) < 160;
    }
    EXPECT_EQ(inkAtEdge, !GetParam().fits);
    EXPECT_EQ(inkNearEdge, !GetParam().fits);
}

INSTANTIATE_TEST_SUITE_P(Texts, CustomButtonNarrowingTest,
                         ::testing::Values(NarrowRow{"AnonymousStart", QStringLiteral("START (*)"), true},
                                           NarrowRow{"AnonymousStop", QStringLiteral("STOP (*)"), true},
                                           NarrowRow{"FarTooLong", QStringLiteral("START START START"), false}),
                         rowName<NarrowRow>);

// The pointer rests on the button, as a hand that clicks twice leaves it: a click that comes
// while the button is disabled is lost, and the next one, at the same place without a move, is
// taken once it is enabled again, whether or not the window system makes a double click of it.
// The presses go through the window system's road (its double clicks and its pointer), not
// straight to the button.
enum class After { Never, WithinTheDoubleClickTime, PastTheDoubleClickTime };

struct RestingPointerRow {
    std::string name;
    // A press while the button is disabled, after the first one.
    After disabledPress;
    // The press once the button is enabled again, after the press before it.
    After nextPress;
    // The window system makes a double click of that press.
    bool doubleClick;
};

class CustomButtonRestingPointerTest : public CustomButtonTest,
                                       public ::testing::WithParamInterface<RestingPointerRow> {
protected:
    void pressAndRelease(int at)
    {
        QWindow* window = parent.windowHandle();
        const QPointF global = window->mapToGlobal(QPointF(here));
        qt_handleMouseEvent(window, QPointF(here), global, Qt::LeftButton, Qt::LeftButton, QEvent::MouseButtonPress,
                            Qt::NoModifier, at);
        qt_handleMouseEvent(window, QPointF(here), global, Qt::NoButton, Qt::LeftButton, QEvent::MouseButtonRelease,
                            Qt::NoModifier, at + 20);
        QCoreApplication::processEvents();
    }

    // Within the start button, in the parent window.
    const QPoint here{30, 14};
};

TEST_P(CustomButtonRestingPointerTest, TheClickAfterADisabledTimeIsTakenWithoutAMove)
{
    const RestingPointerRow& row = GetParam();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&parent));
    int clicks = 0;
    int doubleClicks = 0;
    QObject::connect(start(), &CustomButton::clicked, &parent, [&clicks] { ++clicks; });
    QObject::connect(start(), &CustomButton::doubleClicked, &parent, [&doubleClicks] { ++doubleClicks; });
    const int doubleClickMs = QGuiApplication::styleHints()->mouseDoubleClickInterval();
    const auto gap = [doubleClickMs](After after) {
        return after == After::WithinTheDoubleClickTime ? doubleClickMs / 2 : doubleClickMs + 100;
    };
    // Each test's presses come well after the last test's.
    static int at = 100000;
    at += 10 * doubleClickMs;
    pressAndRelease(at);
    ASSERT_EQ(clicks, 1) << "the START";

    start()->setEnabled(false);
    if (row.disabledPress != After::Never) {
        at += gap(row.disabledPress);
        pressAndRelease(at);
    }
    EXPECT_EQ(clicks, 1) << "a disabled button takes no click";
    start()->setEnabled(true);
    at += gap(row.nextPress);
    pressAndRelease(at);

    EXPECT_EQ(clicks, 2) << "the STOP, where the pointer stands";
    EXPECT_EQ(doubleClicks, row.doubleClick ? 1 : 0);
}

INSTANTIATE_TEST_SUITE_P(
    Clicks, CustomButtonRestingPointerTest,
    ::testing::Values(
        RestingPointerRow{"NoPressMeanwhileThenADoubleClick", After::Never, After::WithinTheDoubleClickTime, true},
        RestingPointerRow{"NoPressMeanwhileThenALaterClick", After::Never, After::PastTheDoubleClickTime, false},
        // A double click ends with its second press: the next press starts anew.
        RestingPointerRow{"ALostDoubleClickMeanwhileThenAClick", After::WithinTheDoubleClickTime,
                          After::WithinTheDoubleClickTime, false},
        RestingPointerRow{"ALostClickMeanwhileThenADoubleClick", After::PastTheDoubleClickTime,
                          After::WithinTheDoubleClickTime, true},
        RestingPointerRow{"ALostClickMeanwhileThenALaterClick", After::PastTheDoubleClickTime,
                          After::PastTheDoubleClickTime, false}),
    rowName<RestingPointerRow>);

} // namespace
