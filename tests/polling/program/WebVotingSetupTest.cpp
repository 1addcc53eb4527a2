// The instructor's first set-up of web voting, through the whole program: a course opened for the
// first time, no stored account; the welcome window's settings, the General tab's set-up button,
// the set-up window filled in by keyboard and mouse, and the fake service on loopback answering
// the registration. The account lands in the web-voting settings file (beside the program, or in
// the user's copy when the installation's folder is read-only) with its password sealed, the
// course's two switches in its settings, and the session that follows starts on the service with
// that account. A refused registration stores and starts nothing.
#include "foundation/WebServiceClient.h"
#include "polling/courses/widgets/CourseListWindow.h"
#include "polling/program/PollingSession.h"
#include "polling/program/ZantavoxProgram.h"
#include "polling/session_window/CourseWelcome.h"
#include "polling/session_window/widgets/WelcomeDialog.h"
#include "polling/settings/SettingsDialog.h"
#include "polling/settings/widgets/SettingsTabWindow.h"
#include "polling/web_voting/InstructorSetup.h"
#include "polling/web_voting/widgets/EnableNimbuvoWindow.h"
#include "tests/polling/program/ProgramTestSupport.h"
#include "tests/polling/program/WebSetupScenario.h"
#include "tests/support/WidgetInput.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <ostream>

namespace {

using namespace webscenario;
using programtest::waitFor;
using programtest::WhenShown;

const QString kColleague = QStringLiteral("colleague@lakeside.example");
const QString kSettingsName = QStringLiteral("web_voting_config.ini");
const char kWebVotingOn[] = "\"ENABLEWEBVOTING\",\"TRUE\",\"\"\r\n";
const char kRemoteVotingOn[] = "\"ENABLEREMOTEVOTING\",\"TRUE\",\"\"\r\n";

// Where the installation keeps the web-voting settings.
enum class SettingsPlace {
    // A writable Resources folder beside the program: the file there is the one used.
    BesideTheProgram,
    // An installation without one: the user's copy of share/zantavox/Resources/, made at first use.
    UsersCopy,
};

// Types into a box of the window as the instructor does: a click gives it the focus, then the keys.
void typeInto(QWidget& window, const char* name, const QString& text)
{
    auto* box = window.findChild<QLineEdit*>(QString::fromLatin1(name));
    ASSERT_NE(box, nullptr) << name;
    testsupport::click(box, {.focus = testsupport::ClickFocus::ByPolicy});
    // The box selects its text once it has the focus; the keys come after.
    QCoreApplication::processEvents();
    QTest::keyClicks(box, text);
    ASSERT_EQ(box->text(), text) << name;
}

void tick(QWidget& window, const char* name)
{
    auto* box = window.findChild<QCheckBox*>(QString::fromLatin1(name));
    ASSERT_NE(box, nullptr) << name;
    ASSERT_TRUE(box->isVisible()) << name;
    if (!box->isChecked())
        testsupport::click(box, {.at = testsupport::ClickAt::DrawnPart});
    ASSERT_TRUE(box->isChecked()) << name;
}

// The set-up window's form, filled in from the top: the account, the zip code's Lookup, the
// institution chosen by keyboard, both switches.
void fillForm(polling::EnableNimbuvoWindow& window)
{
    typeInto(window, "txtEmail", kEmail);
    typeInto(window, "txtConfirmEmail", kEmail);
    typeInto(window, "txtPwd", kPassword);
    typeInto(window, "txtConfirmPassword", kPassword);
    typeInto(window, "txtFirstName", QStringLiteral("Ada"));
    typeInto(window, "txtMiddleName", QStringLiteral("K"));
    typeInto(window, "txtLastName", QStringLiteral("Byron"));
    typeInto(window, "txtZipCode", kZip);
    testsupport::click(window.findChild<QWidget*>(QStringLiteral("cmdRefresh")));
    auto* institutions = window.findChild<QComboBox*>(QStringLiteral("cmbUnivName"));
    ASSERT_NE(institutions, nullptr);
    ASSERT_EQ(institutions->count(), 2) << "the placeholder and the zip code's one institution";
    institutions->setFocus();
    testsupport::pressKey(institutions, Qt::Key_Down);
    ASSERT_EQ(institutions->currentText(), kUniversity);
    tick(window, "chkEnableNimbuvo");
    tick(window, "chkEnableRemote");
}

class WebVotingSetupTest : public programtest::ProgramHarness {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(service_.isListening());
        ASSERT_TRUE(configHome_.isValid());
        // The program's user settings go to the test's own folder, never the user's.
        hadConfigHome_ = qEnvironmentVariableIsSet("XDG_CONFIG_HOME");
        savedConfigHome_ = qgetenv("XDG_CONFIG_HOME");
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(configHome_.path()));
        webHttp_ = &web_;
        // A colleague's course at the institution: the zip code's lookup finds it.
        service_.addCourse(kColleague, QStringLiteral("Chem 110"), kUniversity, kZip);
        // A course opened for the first time.
        ASSERT_TRUE(QDir(root_.path()).mkpath(courseFolder() + QStringLiteral("/SessionData")));
        startSimulator({});
    }

    void TearDown() override
    {
        if (hadConfigHome_)
            qputenv("XDG_CONFIG_HOME", savedConfigHome_);
        else
            qunsetenv("XDG_CONFIG_HOME");
        ProgramHarness::TearDown();
    }

    [[nodiscard]] static QString courseFolder() { return QStringLiteral("Classes/") + kHostCourse; }

    [[nodiscard]] QByteArray installedSettings() const
    {
        return "[WebVoting]\r\nwsHost=" + service_.wsHost().toLatin1() +
               "\r\n[RemoteBase]\r\nShowRemoteOption=TRUE\r\n";
    }

    // Installs the program with its web link and the settings in their place; returns the
    // program folder.
    QString install(SettingsPlace place)
    {
        place_ = place;
        const QDir top(programFolder_.path());
        QString folder = programFolder_.path();
        if (place == SettingsPlace::BesideTheProgram) {
            EXPECT_TRUE(writeFile(top.filePath(QStringLiteral("Resources/")) + kSettingsName, installedSettings()));
        } else {
            // bin/ and share/zantavox/Resources/ as a package lays them out.
            EXPECT_TRUE(QDir(top.filePath(QStringLiteral("Resources"))).removeRecursively());
            folder = top.filePath(QStringLiteral("bin"));
            EXPECT_TRUE(top.mkpath(QStringLiteral("bin")));
            EXPECT_TRUE(writeFile(top.filePath(QStringLiteral("share/zantavox/Resources/")) + kSettingsName,
                                  installedSettings()));
        }
        // The web link beside the program: the set-up offers satellite classrooms only then.
        const QString link = QDir(folder).filePath(QStringLiteral("wexlink"));
        EXPECT_TRUE(QFile::copy(QStringLiteral(ZV_WEXLINK), link));
        EXPECT_TRUE(QFile::setPermissions(link, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
        return folder;
    }

    // The web-voting settings file the program uses.
    [[nodiscard]] QString settingsFile() const
    {
        return place_ == SettingsPlace::BesideTheProgram
                   ? QDir(programFolder_.path()).filePath(QStringLiteral("Resources/")) + kSettingsName
                   : QDir(configHome_.path()).filePath(QStringLiteral("zantavox/")) + kSettingsName;
    }

    // The account as every later request reads it.
    [[nodiscard]] foundation::InstructorAccount storedAccount()
    {
        foundation::WebServiceClient store(web_, clock_, QFileInfo(settingsFile()).path());
        store.setDataProtection(&protection_);
        return store.instructorAccount();
    }

    [[nodiscard]] QByteArray courseSettings() const
    {
        return readFile(QDir(root_.path()).filePath(courseFolder() + QStringLiteral("/SessionData/Config.csv")));
    }

    [[nodiscard]] QStringList foldersToScan() const
    {
        return {root_.path(), programFolder_.path(), temp_.path(), configHome_.path()};
    }

    // Runs the program from the course list to the command bar: the welcome window's settings,
    // the General tab's set-up button, `answer` in the set-up window, then the tab's `leaveBy`
    // button and Start Session in the welcome window.
    polling::PollingSession* setUpAndStart(const QString& programFolder,
                                           std::function<void(polling::EnableNimbuvoWindow&)> answer,
                                           const char* leaveBy)
    {
        program_ = makeProgram(programFolder);
        program_->start();
        polling::CourseListWindow* list = program_->courseList();
        EXPECT_NE(list, nullptr);
        if (list == nullptr)
            return nullptr;
        list->findChild<QListWidget*>(QStringLiteral("lstCourses"))->setCurrentRow(0);

        const QString welcomeName = polling::CourseWelcome::kWindowName;
        const WhenShown<polling::WelcomeDialog> openSettings(welcomeName, [](polling::WelcomeDialog& welcome) {
            testsupport::click(welcome.findChild<QWidget*>(QStringLiteral("cmdSettings")));
        });
        std::optional<WhenShown<polling::WelcomeDialog>> startSession;
        const WhenShown<polling::SettingsTabWindow> general(
            polling::SettingsDialog::windowName(polling::SettingsTabId::General, polling::SettingsLayout::Normal),
            [&](polling::SettingsTabWindow& tab) {
                // The window system activates a window it shows; the button follows the settings file then.
                QApplication::setActiveWindow(&tab);
                QCoreApplication::processEvents();
                auto* setupButton = tab.findChild<QPushButton*>(QStringLiteral("cmdMobileSetup"));
                setupEnabled_ = setupButton != nullptr && setupButton->isEnabled();
                if (setupEnabled_)
                    testsupport::click(setupButton);
                startSession.emplace(welcomeName, [](polling::WelcomeDialog& welcome) {
                    testsupport::click(welcome.findChild<QWidget*>(QStringLiteral("cmdOK")));
                });
                testsupport::click(tab.findChild<QWidget*>(QString::fromLatin1(leaveBy)));
            });
        const WhenShown<polling::EnableNimbuvoWindow> setup(QStringLiteral("frmEnableNimbuvo"), std::move(answer),
                                                            programtest::kProgramPatienceMs, true);
        list->findChild<QPushButton*>(QStringLiteral("cmdSetAndStart"))->click();
        polling::PollingSession* session = program_->session();
        EXPECT_NE(session, nullptr);
        if (session == nullptr)
            return nullptr;
        EXPECT_TRUE(waitFor([&] { return session->commandBar.isVisible(); }))
            << boxes_.texts().join(u'\n').toStdString();
        EXPECT_TRUE(openSettings.done());
        EXPECT_TRUE(general.done());
        EXPECT_TRUE(setup.done());
        EXPECT_TRUE(startSession.has_value() && startSession->done());
        return session;
    }

    void quit(polling::PollingSession& session)
    {
        boxes_.answerNext(platform::MsgAnswer::Yes);
        testsupport::click(session.commandBar.findChild<QWidget*>(QStringLiteral("CmdQuit")));
        ASSERT_TRUE(waitFor([&] { return exitCode_.has_value(); }));
        EXPECT_EQ(*exitCode_, 0);
    }

    [[nodiscard]] bool boxShown(const QString& text, const QString& title) const
    {
        for (const platform::MessageRequest& box : boxes_.shown()) {
            if (box.text == text && box.title == title)
                return true;
        }
        return false;
    }

    testsupport::FakeWebService service_;
    platform::CurlHttp web_{{.connectTimeoutMs = kConnectTimeoutMs, .totalTimeoutMs = kTotalTimeoutMs}};
    QTemporaryDir configHome_;
    bool hadConfigHome_ = false;
    QByteArray savedConfigHome_;
    SettingsPlace place_ = SettingsPlace::BesideTheProgram;
    bool setupEnabled_ = false;
    std::unique_ptr<polling::ZantavoxProgram> program_;
};

struct PlaceRow {
    const char* name;
    SettingsPlace place;
};

void PrintTo(const PlaceRow& row, std::ostream* out)
{
    *out << row.name;
}

class WebVotingSetupPlaceTest : public WebVotingSetupTest, public ::testing::WithParamInterface<PlaceRow> {};

TEST_P(WebVotingSetupPlaceTest, AnAcceptedRegistrationStoresTheSealedAccountAndTheNextSessionStartsWithIt)
{
    const QString folder = install(GetParam().place);
    EXPECT_FALSE(QFileInfo::exists(QDir(configHome_.path()).filePath(QStringLiteral("zantavox"))));

    polling::PollingSession* session = setUpAndStart(
        folder,
        [](polling::EnableNimbuvoWindow& window) {
            fillForm(window);
            testsupport::click(window.findChild<QWidget*>(QStringLiteral("CmdSave")));
        },
        "CmdCourse");
    ASSERT_NE(session, nullptr);
    EXPECT_TRUE(setupEnabled_);
    EXPECT_TRUE(boxShown(polling::InstructorSetup::kBothEnabledText, polling::InstructorSetup::kAfterSaveTitle))
        << boxes_.texts().join(u'\n').toStdString();

    // The account, in the settings file the program uses, the password sealed.
    const QByteArray settings = readFile(settingsFile());
    EXPECT_TRUE(settings.contains("\r\nEmail=" + kEmail.toLatin1().toBase64() + "\r\n")) << settings.constData();
    EXPECT_EQ(storedAccount(), (foundation::InstructorAccount{kEmail, kPassword}));
    const QFile::Permissions ownerOnly = QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser | QFile::WriteUser;
    EXPECT_EQ(QFile::permissions(settingsFile()) & ~ownerOnly, QFile::Permissions());
    if (GetParam().place == SettingsPlace::UsersCopy) {
        const QDir share(QDir(programFolder_.path()).filePath(QStringLiteral("share/zantavox/Resources")));
        EXPECT_EQ(readFile(share.filePath(kSettingsName)), installedSettings())
            << "the installation's file stays as it was";
    }

    // The course's switches, kept through the settings' Set For Course.
    const QByteArray course = courseSettings();
    EXPECT_TRUE(course.contains(kWebVotingOn)) << course.constData();
    EXPECT_TRUE(course.contains(kRemoteVotingOn)) << course.constData();

    // The service: the lookup, both registrations, then the session under the new account.
    const QStringList seen = functions(service_);
    const qsizetype zip = seen.indexOf(QStringLiteral("zip"));
    const qsizetype registration = seen.indexOf(QStringLiteral("InstRegister"));
    const qsizetype satellites = seen.indexOf(QStringLiteral("InstRegisterRemote"));
    const qsizetype start = seen.indexOf(QStringLiteral("StartSession"));
    ASSERT_TRUE(zip >= 0 && zip < registration && registration < satellites && satellites < start)
        << seen.join(u' ').toStdString();
    const testsupport::FakeRequest startRequest = service_.requests().at(start);
    ASSERT_GE(startRequest.fields.size(), 3);
    EXPECT_EQ(startRequest.fields.at(0), kEmail);
    EXPECT_EQ(startRequest.fields.at(2), kHostCourse);
    const QString webSession = service_.sessionOf(service_.courseIdOf(kEmail, kHostCourse));
    ASSERT_FALSE(webSession.isEmpty()) << seen.join(u' ').toStdString();
    EXPECT_EQ(session->webState.webSessionId, webSession);

    // Opened again from the bar's menu during the class, the window reads the account back
    // from the service with the stored, unsealed password.
    const int requestsBefore = service_.requestCount();
    const qsizetype boxesBefore = boxes_.shown().size();
    polling::InstructorForm shown;
    const WhenShown<polling::EnableNimbuvoWindow> reopened(
        QStringLiteral("frmEnableNimbuvo"),
        [&](polling::EnableNimbuvoWindow& window) {
            shown = window.setup().form();
            testsupport::click(window.findChild<QWidget*>(QStringLiteral("cmdClose")));
        },
        programtest::kProgramPatienceMs, true);
    testsupport::click(session->commandBar.findChild<QWidget*>(QStringLiteral("cmdLoan")));
    ASSERT_NE(session->commandBar.menuWindow(), nullptr);
    auto* settingsChoice = session->commandBar.menuWindow()->findChild<QPushButton*>(QStringLiteral("CmdSP"));
    ASSERT_NE(settingsChoice, nullptr);
    settingsChoice->click();
    polling::SettingsTabWindow* tab =
        session->settingsWindows.window(polling::SettingsTabId::General, polling::SettingsLayout::Normal);
    ASSERT_TRUE(waitFor([&] { return tab != nullptr && tab->isVisible(); }));
    QApplication::setActiveWindow(tab);
    QCoreApplication::processEvents();
    testsupport::click(tab->findChild<QWidget*>(QStringLiteral("cmdMobileSetup")));
    ASSERT_TRUE(reopened.done());
    EXPECT_EQ(shown.email, kEmail);
    EXPECT_EQ(shown.password, kPassword);
    EXPECT_EQ(shown.confirmPassword, kPassword);
    EXPECT_EQ(shown.firstName, QStringLiteral("Ada"));
    EXPECT_EQ(shown.lastName, QStringLiteral("Byron"));
    EXPECT_EQ(shown.zipCode, kZip);
    EXPECT_EQ(shown.shownInstitution(), kUniversity);
    EXPECT_TRUE(shown.webVoting);
    EXPECT_TRUE(shown.remoteVoting);
    EXPECT_EQ(boxes_.shown().size(), boxesBefore) << boxes_.texts().join(u'\n').toStdString();
    EXPECT_TRUE(functions(service_).mid(requestsBefore).contains(QStringLiteral("GetInstDetail")))
        << functions(service_).join(u' ').toStdString();
    testsupport::click(tab->findChild<QWidget*>(QStringLiteral("CmdCancel")));
    ASSERT_TRUE(waitFor([&] { return session->commandBar.isVisible(); }));

    quit(*session);
    EXPECT_TRUE(functions(service_).contains(QStringLiteral("EndSession")));
    EXPECT_TRUE(filesHoldingPassword(foldersToScan()).isEmpty())
        << filesHoldingPassword(foldersToScan()).join(u'\n').toStdString();
    EXPECT_TRUE(commandLinesHoldingPassword(processes_).isEmpty())
        << commandLinesHoldingPassword(processes_).join(u'\n').toStdString();
}

INSTANTIATE_TEST_SUITE_P(Places, WebVotingSetupPlaceTest,
                         ::testing::Values(PlaceRow{"BesideTheProgram", SettingsPlace::BesideTheProgram},
                                           PlaceRow{"UsersCopy", SettingsPlace::UsersCopy}),
                         [](const ::testing::TestParamInfo<PlaceRow>& row) { return std::string(row.param.name); });

TEST_F(WebVotingSetupTest, ARefusedRegistrationShowsTheServicesReasonAndStoresNothing)
{
    // The address is registered already, under another password.
    service_.addInstructor(kEmail, QStringLiteral("an0ther-Secret"));
    const QString folder = install(SettingsPlace::BesideTheProgram);
    bool stayedOpen = false;
    polling::PollingSession* session = setUpAndStart(
        folder,
        [&](polling::EnableNimbuvoWindow& window) {
            fillForm(window);
            testsupport::click(window.findChild<QWidget*>(QStringLiteral("CmdSave")));
            stayedOpen = window.isVisible();
            testsupport::click(window.findChild<QWidget*>(QStringLiteral("cmdClose")));
        },
        "CmdCancel");
    ASSERT_NE(session, nullptr);
    EXPECT_TRUE(stayedOpen);
    EXPECT_TRUE(boxShown(QStringLiteral("Error in enabling Nimbuvo the following message was returned from the server: "
                                        "'The password does not match this e-mail address'"),
                         QStringLiteral("Error")))
        << boxes_.texts().join(u'\n').toStdString();
    EXPECT_FALSE(boxShown(polling::InstructorSetup::kBothEnabledText, polling::InstructorSetup::kAfterSaveTitle));

    EXPECT_EQ(readFile(settingsFile()), installedSettings());
    EXPECT_EQ(storedAccount(), foundation::InstructorAccount{});
    const QByteArray course = courseSettings();
    EXPECT_FALSE(course.contains(kWebVotingOn)) << course.constData();
    EXPECT_FALSE(course.contains(kRemoteVotingOn)) << course.constData();
    const QStringList seen = functions(service_);
    EXPECT_TRUE(seen.contains(QStringLiteral("InstRegister"))) << seen.join(u' ').toStdString();
    EXPECT_FALSE(seen.contains(QStringLiteral("InstRegisterRemote"))) << seen.join(u' ').toStdString();
    EXPECT_FALSE(seen.contains(QStringLiteral("StartSession"))) << seen.join(u' ').toStdString();
    EXPECT_TRUE(session->webState.webSessionId.isEmpty());

    quit(*session);
    EXPECT_TRUE(filesHoldingPassword(foldersToScan()).isEmpty())
        << filesHoldingPassword(foldersToScan()).join(u'\n').toStdString();
    EXPECT_TRUE(commandLinesHoldingPassword(processes_).isEmpty());
}

} // namespace
