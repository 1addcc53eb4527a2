/*
 * Checks that F1 in a window with installHelpKey opens that window's help page, and that other
 * keys and other windows are left alone. The fixture lays out a small help folder in a temporary
 * directory and gives ContextHelp a desktop that records addresses in place of opening them. Keys
 * are sent to the native window, so a window must be shown first. Each key then shows up either in
 * the desktop's list or in those of the KeyNoting widgets, which tells who got it.
 */
#include "foundation/widgets/HelpKey.h"

#include "foundation/ContextHelp.h"
#include "tests/support/RecordingDesktop.h"
#include "tests/support/WindowWaits.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTemporaryDir>
#include <QUrl>
#include <QVBoxLayout>
#include <QWidget>
#include <QWindow>

#include <gtest/gtest.h>

#include <memory>

namespace {

// A window or control that notes every key it is given.
template <class Base>
class KeyNoting : public Base {
public:
    using Base::Base;
    QList<int> keys;

protected:
    void keyPressEvent(QKeyEvent* event) override
    {
        keys << event->key();
        // The base still handles the key, so the box types its text, and a key it has no use for
        // can travel on to the parent.
        Base::keyPressEvent(event);
    }
};

struct HelpKeyFixture : ::testing::Test {
    QTemporaryDir root;
    testsupport::RecordingDesktop desktop;
    // Declared after the folder and the desktop it is made from, so it is destroyed before them.
    std::unique_ptr<foundation::ContextHelp> help;

    void SetUp() override
    {
        const QDir dir(root.path());
        // QFile makes no folders, so both must exist before the writes below; a file that fails to
        // open is skipped without a word.
        dir.mkpath(QStringLiteral("zantavox help"));
        dir.mkpath(QStringLiteral("Resources"));
        write(QStringLiteral("zantavox help/index.html"), "<html>index</html>");
        write(QStringLiteral("zantavox help/welcome.htm"), "<html>welcome</html>");
        // Ties the form name to its page: frmWelcome leads to welcome.htm, the address
        // welcomeUrl() builds, and not to index.html.
        write(QStringLiteral("Resources/helpmaster.ini"), "[HelpIndex]\r\nfrmWelcome=welcome.htm\r\n");
        help = std::make_unique<foundation::ContextHelp>(desktop, foundation::helpFoldersFor(root.path()));
    }
    void write(const QString& relative, const QByteArray& bytes) const
    {
        QFile file(QDir(root.path()).filePath(relative));
        if (file.open(QIODevice::WriteOnly))
            file.write(bytes);
    }
    [[nodiscard]] QString welcomeUrl() const
    {
        return QUrl::fromLocalFile(QDir(root.path()).filePath(QStringLiteral("zantavox help/welcome.htm")))
            .toString(QUrl::FullyEncoded);
    }

    // A key as the window system hands it over: to the window, which passes it to its focus.
    static void press(QWidget& window, int key, const QString& text = {})
    {
        QKeyEvent down(QEvent::KeyPress, key, Qt::NoModifier, text);
        // sendEvent returns once the event is handled, so the tests can compare right after
        // press() without running the event loop.
        QCoreApplication::sendEvent(window.windowHandle(), &down);
        QKeyEvent up(QEvent::KeyRelease, key, Qt::NoModifier, text);
        QCoreApplication::sendEvent(window.windowHandle(), &up);
    }
};

// frmWelcome with a text box that has the focus and a button.
struct WelcomeLike {
    KeyNoting<QWidget> window;
    KeyNoting<QLineEdit>* box = nullptr;

    WelcomeLike()
    {
        window.setObjectName(QStringLiteral("frmWelcome"));
        auto* layout = new QVBoxLayout(&window);
        box = new KeyNoting<QLineEdit>(&window);
        layout->addWidget(box);
        layout->addWidget(new QPushButton(QStringLiteral("Start Session"), &window));
    }
    bool show()
    {
        window.show();
        const bool exposed = testsupport::waitForExposed(window);
        window.activateWindow();
        box->setFocus();
        // Tells only whether the window was exposed; activation is asked for but not waited for.
        return exposed;
    }
};

TEST_F(HelpKeyFixture, F1WithTheFocusInATextBoxOpensTheWindowsPageAndGoesNoFurther)
{
    WelcomeLike welcome;
    foundation::installHelpKey(welcome.window, QStringLiteral("frmWelcome"), *help);
    ASSERT_TRUE(welcome.show());
    ASSERT_EQ(welcome.window.focusWidget(), welcome.box);

    press(welcome.window, Qt::Key_F1);

    EXPECT_EQ(desktop.urls(), QStringList{welcomeUrl()});
    EXPECT_TRUE(welcome.box->keys.isEmpty());
    // Looked at as well as the box, since a key the box ignored would have gone on to its parent.
    EXPECT_TRUE(welcome.window.keys.isEmpty());
}

TEST_F(HelpKeyFixture, OtherKeysStillReachTheControls)
{
    WelcomeLike welcome;
    foundation::installHelpKey(welcome.window, QStringLiteral("frmWelcome"), *help);
    ASSERT_TRUE(welcome.show());

    press(welcome.window, Qt::Key_A, QStringLiteral("a"));
    press(welcome.window, Qt::Key_F2);

    EXPECT_EQ(welcome.box->text(), QStringLiteral("a"));
    EXPECT_EQ(welcome.box->keys, (QList<int>{Qt::Key_A, Qt::Key_F2}));
    EXPECT_TRUE(desktop.urls().isEmpty());
}

TEST_F(HelpKeyFixture, F1WithTheFocusOnTheWindowItselfOpensThePage)
{
    KeyNoting<QWidget> window;
    foundation::installHelpKey(window, QStringLiteral("frmWelcome"), *help);
    window.resize(200, 100);
    window.show();
    ASSERT_TRUE(testsupport::waitForExposed(window));

    press(window, Qt::Key_F1);

    EXPECT_EQ(desktop.urls(), QStringList{welcomeUrl()});
    EXPECT_TRUE(window.keys.isEmpty());
}

TEST_F(HelpKeyFixture, AnotherWindowsF1IsLeftToIt)
{
    WelcomeLike welcome;
    foundation::installHelpKey(welcome.window, QStringLiteral("frmWelcome"), *help);
    // Only this second window is shown and has no handler of its own, so a handler that answered
    // for the whole program would record a page here.
    WelcomeLike other;
    other.window.setObjectName(QStringLiteral("frmOther"));
    ASSERT_TRUE(other.show());

    press(other.window, Qt::Key_F1);

    EXPECT_TRUE(desktop.urls().isEmpty());
    EXPECT_EQ(other.box->keys, QList<int>{Qt::Key_F1});
}

TEST_F(HelpKeyFixture, TheHandlerGoesWithItsWindow)
{
    auto welcome = std::make_unique<WelcomeLike>();
    // QPointer turns null when the handler is deleted, which shows that it went with the window.
    const QPointer<foundation::HelpKey> handler =
        foundation::installHelpKey(welcome->window, QStringLiteral("frmWelcome"), *help);
    EXPECT_EQ(handler->formName(), QStringLiteral("frmWelcome"));
    welcome.reset();
    EXPECT_TRUE(handler.isNull());

    // This window bears the name frmWelcome too, but the name alone opens nothing: F1 reaches its
    // box.
    WelcomeLike other;
    ASSERT_TRUE(other.show());
    press(other.window, Qt::Key_F1);
    EXPECT_TRUE(desktop.urls().isEmpty());
    EXPECT_EQ(other.box->keys, QList<int>{Qt::Key_F1});
}

} // namespace
