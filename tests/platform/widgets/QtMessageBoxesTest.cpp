#include "platform/widgets/QtMessageBoxes.h"

#include "tests/support/WindowWaits.h"

#include <QAbstractButton>
#include <QApplication>
#include <QGuiApplication>
#include <QMessageBox>
#include <QScreen>
#include <QTimer>
#include <QWidget>

#include <gtest/gtest.h>

#include <functional>

namespace {

// Runs `act` on the message box once it is up; a box still up after five seconds is closed, so
// that no test hangs.
class OnBox {
public:
    explicit OnBox(std::function<void(QMessageBox&)> act) : act_(std::move(act))
    {
        timer_.setInterval(10);
        QObject::connect(&timer_, &QTimer::timeout, [this] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (box == nullptr || !box->isVisible())
                return;
            if (!acted_) {
                acted_ = true;
                act_(*box);
            } else if (++ticksAfter_ > 500) {
                box->reject();
            }
        });
        timer_.start();
    }

private:
    std::function<void(QMessageBox&)> act_;
    QTimer timer_;
    bool acted_ = false;
    int ticksAfter_ = 0;
};

const platform::MessageRequest kQuestion{QStringLiteral("Quit Zantavox?"), QStringLiteral("Zantavox"),
                                         platform::MsgButtons::YesNo, platform::MsgIcon::Question};

// A box asked while a window is active opens over that window, not at the screen's centre.
TEST(QtMessageBoxes, ABoxOpensOverTheActiveWindow)
{
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    QWidget owner(nullptr, Qt::FramelessWindowHint);
    owner.setGeometry(screen.right() - 340, screen.bottom() - 240, 320, 220);
    owner.show();
    owner.activateWindow();
    ASSERT_TRUE(testsupport::waitForExposed(owner));
    ASSERT_TRUE(testsupport::waitFor([&] { return QApplication::activeWindow() == &owner; }));

    QWidget* parent = nullptr;
    QPoint centre;
    OnBox onBox([&](QMessageBox& box) {
        parent = box.parentWidget();
        centre = box.frameGeometry().center();
        box.button(QMessageBox::Yes)->click();
    });
    platform::QtMessageBoxes boxes;
    EXPECT_EQ(boxes.show(kQuestion), platform::MsgAnswer::Yes);
    EXPECT_EQ(parent, &owner);
    EXPECT_LE((centre - owner.frameGeometry().center()).manhattanLength(), 40)
        << centre.x() << "," << centre.y();
}

// The owner may go while its box is up: the box goes with it and answers as its Escape key does.
TEST(QtMessageBoxes, ABoxWhoseOwnerGoesAnswersAsClosed)
{
    auto* owner = new QWidget;
    owner->setGeometry(100, 100, 300, 200);
    owner->show();
    owner->activateWindow();
    ASSERT_TRUE(testsupport::waitFor([&] { return QApplication::activeWindow() == owner; }));

    OnBox onBox([&](QMessageBox&) { owner->deleteLater(); });
    platform::QtMessageBoxes boxes;
    EXPECT_EQ(boxes.show(kQuestion), platform::MsgAnswer::No);
}

} // namespace
