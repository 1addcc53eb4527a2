#include "polling/session_records/QuestionImages.h"

#include "foundation/Logs.h"
#include "platform/Screen.h"
#include "platform/TempFolder.h"
#include "platform/images/FreeImageFiles.h"
#include "polling/model/PollState.h"
#include "polling/model/SessionModel.h"
#include "polling/results/ResultsViews.h"
#include "tests/support/DebugLogTexts.h"
#include "tests/support/FailingImageFiles.h"
#include "tests/support/FakeClock.h"
#include "tests/support/NamedRows.h"
#include "tests/support/TempCourse.h"

#include <QColor>
#include <QDataStream>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QImageReader>

#include <gtest/gtest.h>

#include <functional>

using polling::QuestionImages;

namespace {

// The log that SetUp names with a backslash, here with the slash needed to read it back from the
// course folder.
const QString kDebugLog = QStringLiteral("SessionData/L1205131015.log");

// A primary screen that shows a picture and lets the test look at the desktop when it is grabbed.
class WatchedScreen final : public platform::Screen {
public:
    [[nodiscard]] QSize size() const override { return {1024, 768}; }
    [[nodiscard]] int logicalDpi() const override { return 96; }
    [[nodiscard]] QImage grab() const override
    {
        // Calling an empty std::function throws, so tests that set no hook depend on this check.
        // The hook runs before the picture is returned and so sees the desktop as it is at the
        // moment of the grab.
        if (onGrab)
            onGrab();
        return picture;
    }
    [[nodiscard]] bool translucentWindows() const override { return true; }
    QImage picture;
    std::function<void()> onGrab;
};

// The chart window: it draws the question it is told and saves its picture as a bitmap.
class DrawnChart final : public polling::ResultsChart {
public:
    [[nodiscard]] bool isLoaded() const override { return true; }
    [[nodiscard]] bool isVisible() const override { return true; }
    void setVisible(bool) override {}
    void showTopMost() override {}
    void unload() override {}
    void setDataIsSet(bool) override {}
    void setGraphDisplayed(bool) override {}
    void setBarColors(const std::array<polling::Rgb, 5>&) override {}
    void setBorderColors(const std::array<polling::Rgb, 5>&) override {}
    [[nodiscard]] qint16 myQuestion() const override { return shown; }
    void setMyQuestion(qint16 question) override { shown = question; }
    void testData() override {}
    void setGraphHeader(const QString&) override {}
    // Noted in the same list as the saving, so that a test can check that the answer is searched
    // before the picture is saved.
    void searchCorrectAnswer() override { calls << QStringLiteral("SearchCorrectAnswer"); }
    void highlightCorrectAnswer(int) override {}
    void setHighlight(int) override {}
    void restoreColor() override {}
    void setButtonEnabled(polling::ChartButton, bool) override {}
    [[nodiscard]] bool saveChartBitmap(const QString& bitmapPath) override
    {
        // The entry holds the question shown at the moment of saving, which is what proves that
        // the chart was switched to the running question first.
        calls << QStringLiteral("saveChartBitmap %1 %2").arg(shown).arg(bitmapPath);
        if (thirtyTwoBits)
            return saveBitmap32(bitmapPath);
        QImage picture(picGraphSize, QImage::Format_RGB32);
        picture.fill(QColor(0, 0, 200));
        return picture.save(bitmapPath, "BMP");
    }

    // A bitmap of 32 bits per pixel, as a window system's own drawing may be saved.
    [[nodiscard]] bool saveBitmap32(const QString& bitmapPath) const
    {
        const int width = picGraphSize.width();
        const int height = picGraphSize.height();
        // Four bytes per pixel make each row a multiple of four bytes, so the rows need no
        // padding. The default 320 x 240 gives 307200 bytes.
        const quint32 pixels = quint32(width) * quint32(height) * 4;
        QByteArray bytes;
        QDataStream out(&bytes, QIODevice::WriteOnly);
        // Bitmap fields are stored with the low byte first, while QDataStream writes the high byte
        // first unless told otherwise.
        out.setByteOrder(QDataStream::LittleEndian);
        // The first value comes out as the letters BM. The pixels start at byte 54, after the 14
        // bytes of this header and the 40 of the next; the whole file is 54 + 307200 = 307254
        // bytes at the default size.
        out << quint16(0x4D42) << quint32(54 + pixels) << quint32(0) << quint32(54); // file header
        // A positive height means that the rows run from bottom to top; with a single colour for
        // the whole picture the row order makes no difference.
        out << quint32(40) << qint32(width) << qint32(height) << quint16(1) << quint16(32) << quint32(0)
            << pixels << qint32(3780) << qint32(3780) << quint32(0) << quint32(0); // info header
        for (quint32 i = 0; i < pixels / 4; ++i)
            out << quint8(200) << quint8(0) << quint8(0) << quint8(0); // blue, green, red, unused
        QFile file(bitmapPath);
        // A short write counts as a failure too, and the file is closed when it goes out of scope.
        return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
    }

    qint16 shown = 0;
    // Neither square nor the size of the finished image, so a JPEG of 200 x 200 shows that the
    // picture was resized on the way.
    QSize picGraphSize{320, 240};
    bool thirtyTwoBits = false;
    QStringList calls;
};

// The frequency warning as a visible flag, hidden and shown through the capture's hooks.
struct WarningWindow {
    bool visible = false;
};

QImage filled(QSize size, const QColor& color)
{
    // A QImage made from a size alone has undefined pixels; the fill gives the tests a known
    // colour.
    QImage picture(size, QImage::Format_RGB32);
    picture.fill(color);
    return picture;
}

// The size of a picture file as the JPEG reader finds it; invalid when it is no JPEG.
QSize jpegSize(const QString& path)
{
    QImageReader reader(path, "jpeg");
    // A missing or unreadable file gives an invalid size, which equals none of the expected ones,
    // so comparing sizes also proves that the file is there.
    return reader.canRead() ? reader.size() : QSize();
}

// The order of the members matters: openCourse needs the course folder, and logs need the clock
// and openCourse. A QuestionImages made by images() works on these members and its callbacks hold
// this pointer, so it must not outlive the fixture; the tests keep it as a local variable.
struct QuestionImagesFixture : ::testing::Test {
    testsupport::TempCourse course;
    platform::TempFolder temp;
    testsupport::FakeClock clock;
    foundation::OpenCourse openCourse{course.folder()};
    foundation::Logs logs{clock, openCourse};
    polling::PollState state;
    polling::SessionModel model;
    WatchedScreen screen;
    DrawnChart chart;
    WarningWindow warning;
    platform::FreeImageFiles codec;
    testsupport::FailingImageFiles failingCodec;
    // Filled by the callbacks and by the grab hooks of some tests, so that one list shows the
    // order across both.
    QStringList hooks;

    void SetUp() override
    {
        logs.setDebugLogPath(QStringLiteral("SessionData\\L1205131015.log"));
        // High enough for failure messages, which level 0 keeps out of the log, and too low for
        // the step traces.
        logs.setDiagnosticLevel(1);
        // The image names are built from the base name of this path: L1205131015 with _Q1 or _C1
        // added.
        state.sessionLogName = QStringLiteral("SessionData\\L1205131015.csv");
        model.questionCounter = 2; // question 1 runs
        screen.picture = filled({1024, 768}, QColor(200, 0, 0));
        // Differs from the question numbers that the tests run, so that a chart left on the wrong
        // question is noticed.
        chart.shown = 7;
    }

    // The codec and the folder are parameters because these are the two places where tests make a
    // capture fail; the rest comes from the fixture.
    QuestionImages images(platform::ImageFiles& imageFiles, const QString& tempFolder)
    {
        return QuestionImages({.screen = screen,
                               .imageFiles = imageFiles,
                               .clock = clock,
                               .logs = logs,
                               .openCourse = openCourse,
                               .state = state,
                               .model = model,
                               .chart = chart,
                               .tempFolder = tempFolder,
                               .frequencyWarningVisible = [this] { return warning.visible; },
                               .hideFrequencyWarning =
                                   [this] {
                                       // The callbacks really change the flag besides noting the
                                       // call, so a hook that runs during the grab can read the
                                       // state the user would see.
                                       hooks << QStringLiteral("hide warning");
                                       warning.visible = false;
                                   },
                               .showFrequencyWarning =
                                   [this] {
                                       hooks << QStringLiteral("show warning");
                                       warning.visible = true;
                                   },
                               .restoreMousePointer = [this] { hooks << QStringLiteral("arrow pointer"); }});
    }
    QuestionImages images() { return images(codec, temp.path()); }

    [[nodiscard]] QStringList imageFiles() const
    {
        // Sorted by name, so _C1 comes before _Q1 in the expected lists. A plain file in place of
        // the folder gives an empty list.
        return QDir(course.path(QStringLiteral("Images"))).entryList(QDir::Files, QDir::Name);
    }
    [[nodiscard]] QStringList debugLines() const { return testsupport::debugLogTexts(course, kDebugLog); }
};

TEST_F(QuestionImagesFixture, BothImagesAreJpegsOfTheirSizesAndTheBitmapsStayInThePrivateFolder)
{
    QuestionImages question = images();
    question.captScreen();
    question.saveChartImage();

    EXPECT_EQ(imageFiles(), (QStringList{QStringLiteral("L1205131015_C1.jpg"), QStringLiteral("L1205131015_Q1.jpg")}));
    // 1024 x 768 comes down to 400 x 300 in the same 4:3 shape, while the chart's 320 x 240
    // becomes a square file.
    EXPECT_EQ(jpegSize(course.path(QStringLiteral("Images/L1205131015_Q1.jpg"))), QSize(400, 300));
    EXPECT_EQ(jpegSize(course.path(QStringLiteral("Images/L1205131015_C1.jpg"))), QSize(200, 200));
    const QImage shot(course.path(QStringLiteral("Images/L1205131015_Q1.jpg")), "jpeg");
    // JPEG changes colours slightly, so the pixel in the middle is held against a bound of 180 and
    // not against the painted 200.
    EXPECT_GT(QColor(shot.pixel(200, 150)).red(), 180);
    // The bitmaps on the way are left in the program's own temporary folder.
    EXPECT_EQ(QImageReader(QDir(temp.path()).filePath(QStringLiteral("Screen.bmp"))).size(), QSize(1024, 768));
    EXPECT_EQ(QImageReader(QDir(temp.path()).filePath(QStringLiteral("chart.bmp"))).size(), QSize(320, 240));
    EXPECT_TRUE(debugLines().isEmpty());
    // The settling wait before the capture, through the clock.
    EXPECT_TRUE(clock.waits().contains(100));
}

TEST_F(QuestionImagesFixture, TheChartIsSavedForTheRunningQuestionAndThenShowsItsOwnAgain)
{
    // Question 3 runs while the chart shows 7. Without the switch the noted call would say 7, and
    // without the switch back the chart would stay on 3.
    model.questionCounter = 4;
    QuestionImages question = images();
    question.saveChartImage();

    EXPECT_EQ(chart.calls, (QStringList{QStringLiteral("SearchCorrectAnswer"),
                                        QStringLiteral("saveChartBitmap 3 ") + question.bitmapPath(QuestionImages::Kind::Chart)}));
    EXPECT_EQ(chart.shown, 7);
    EXPECT_EQ(jpegSize(course.path(QStringLiteral("Images/L1205131015_C3.jpg"))), QSize(200, 200));
}

TEST_F(QuestionImagesFixture, AChartBitmapOfThirtyTwoBitsPerPixelBecomesAJpegToo)
{
    chart.thirtyTwoBits = true;
    QuestionImages question = images();
    question.saveChartImage();

    const QImage saved(course.path(QStringLiteral("Images/L1205131015_C1.jpg")), "jpeg");
    ASSERT_EQ(saved.size(), QSize(200, 200));
    // The pixels were written in the order blue, green, red. If the order were mixed up on the
    // way, the 200 would turn up as red and this check would fail.
    EXPECT_GT(QColor(saved.pixel(100, 100)).blue(), 180);
}

struct NameRow {
    const char* name;
    const char* sessionLogName;
    const char* imagesOnDisk; // the Images folder's spelling in the course
    // One ahead of the running question: 13 gives names that end in 12.
    qint16 questionCounter;
    const char* question;
    const char* chart;
};

// The parameter comes through WithParamInterface because the fixture already derives from
// ::testing::Test; TestWithParam would bring in that base a second time.
class ImageNames : public QuestionImagesFixture, public ::testing::WithParamInterface<NameRow> {};

TEST_P(ImageNames, TheFileNameIsUpperCasedAndTheFolderKeepsItsCase)
{
    const NameRow& row = GetParam();
    // Gives the folder the row's spelling before any path is asked for. For rows that say Images
    // the name stays the same whatever the call returns, so the result is not checked.
    QDir(course.folder()).rename(QStringLiteral("Images"), QString::fromLatin1(row.imagesOnDisk));
    state.sessionLogName = QString::fromLatin1(row.sessionLogName);
    model.questionCounter = row.questionCounter;
    QuestionImages question = images();

    // The folder part must follow the disk and the file part the log name in capitals, with .jpg
    // left in lower case: the folder IMAGES and counter 3 give IMAGES/L1205131015_Q2.jpg.
    EXPECT_EQ(question.imagePath(QuestionImages::Kind::Question), course.path(QString::fromLatin1(row.question)));
    EXPECT_EQ(question.imagePath(QuestionImages::Kind::Chart), course.path(QString::fromLatin1(row.chart)));
}

INSTANTIATE_TEST_SUITE_P(
    Rows, ImageNames,
    ::testing::Values(
        NameRow{"SessionDataLog", "SessionData\\L1205131015.csv", "Images", 2, "Images/L1205131015_Q1.jpg",
                "Images/L1205131015_C1.jpg"},
        NameRow{"SlashesAndLaterQuestion", "SessionData/L1205131015.csv", "Images", 13, "Images/L1205131015_Q12.jpg",
                "Images/L1205131015_C12.jpg"},
        NameRow{"LowerCaseLogName", "sessiondata\\l1205131015.csv", "Images", 2, "Images/L1205131015_Q1.jpg",
                "Images/L1205131015_C1.jpg"},
        NameRow{"FolderInLowerCaseOnDisk", "SessionData\\L1205131015.csv", "images", 2, "images/L1205131015_Q1.jpg",
                "images/L1205131015_C1.jpg"},
        NameRow{"FolderInUpperCaseOnDisk", "SessionData\\L1205131015.csv", "IMAGES", 3, "IMAGES/L1205131015_Q2.jpg",
                "IMAGES/L1205131015_C2.jpg"}),
    [](const auto& row) { return std::string(row.param.name); });

TEST_F(QuestionImagesFixture, TheCaptureAtTheStopReplacesTheOneAtTheStart)
{
    QuestionImages question = images();
    question.captScreen();
    screen.picture = filled({1024, 768}, QColor(0, 0, 200));
    question.captScreen();

    EXPECT_EQ(imageFiles(), QStringList{QStringLiteral("L1205131015_Q1.jpg")}); // no file left beside it
    const QImage shot(course.path(QStringLiteral("Images/L1205131015_Q1.jpg")), "jpeg");
    ASSERT_EQ(shot.size(), QSize(400, 300));
    EXPECT_GT(QColor(shot.pixel(200, 150)).blue(), 180);
    // Much blue together with little red shows that the second picture took the place of the red
    // one.
    EXPECT_LT(QColor(shot.pixel(200, 150)).red(), 60);
}

struct FailureRow {
    const char* name;
    int diagnosticLevel;
    bool logged;
};

class UnwritableFolders : public QuestionImagesFixture, public ::testing::WithParamInterface<FailureRow> {};

TEST_P(UnwritableFolders, OnlyTheFirstFailedBitmapOfEachKindReachesTheDebugLog)
{
    logs.setDiagnosticLevel(GetParam().diagnosticLevel);
    // A file where the temporary folder should be: nothing can be written under it, not even by root.
    course.write(QStringLiteral("blocked"), "a file");
    const QString tempFolder = course.path(QStringLiteral("blocked/tmp"));
    QuestionImages question = images(codec, tempFolder);
    // Three rounds make six failures, of which at most two may reach the log, one for the screen
    // and one for the chart.
    for (int poll = 0; poll < 3; ++poll) {
        question.captScreen();
        question.saveChartImage();
    }

    EXPECT_TRUE(imageFiles().isEmpty());
    // Both flags are expected at level 0 too, where no line is written: they mark that the first
    // failure has been handled, not that the log holds it.
    EXPECT_TRUE(question.screenCaptureFailureLogged());
    EXPECT_TRUE(question.chartCaptureFailureLogged());
    const QStringList expected = GetParam().logged
        ? QStringList{QStringLiteral("Sorry, unable to perform screen capture. Filenames ") + tempFolder +
                          QStringLiteral("/Screen.bmp "),
                      QStringLiteral("Sorry, unable to perform chart capture. Filenames ") + tempFolder +
                          QStringLiteral("/chart.bmp ")}
        : QStringList{};
    EXPECT_EQ(debugLines(), expected);
}

TEST_P(UnwritableFolders, AnImagesFolderThatTakesNoFileIsNotedOncePerKind)
{
    logs.setDiagnosticLevel(GetParam().diagnosticLevel);
    // rmdir removes only an empty folder. The file that then takes its name makes it impossible to
    // create an image below it.
    QDir(course.folder()).rmdir(QStringLiteral("Images"));
    course.write(QStringLiteral("Images"), "a file, not a folder");
    QuestionImages question = images();
    for (int poll = 0; poll < 2; ++poll) {
        question.captScreen();
        question.saveChartImage();
    }

    EXPECT_EQ(course.read(QStringLiteral("Images")), QByteArray("a file, not a folder"));
    // The bitmaps can be written here and the step to the Images folder fails, so the message
    // names the JPEG and not the bitmap.
    const QStringList expected = GetParam().logged
        ? QStringList{QStringLiteral("Sorry, unable to perform screen capture. Filenames ") +
                          course.path(QStringLiteral("Images/L1205131015_Q1.jpg")) + QStringLiteral(" "),
                      QStringLiteral("Sorry, unable to perform chart capture. Filenames ") +
                          course.path(QStringLiteral("Images/L1205131015_C1.jpg")) + QStringLiteral(" ")}
        : QStringList{};
    EXPECT_EQ(debugLines(), expected);
    // The images must not land in the course folder itself when Images cannot take them.
    EXPECT_TRUE(QDir(course.folder()).entryList(QDir::Files).filter(QStringLiteral("L1205131015")).isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Rows, UnwritableFolders,
                         ::testing::Values(FailureRow{"DiagnosticsOff", 0, false}, FailureRow{"ErrorsLogged", 1, true}),
                         [](const auto& row) { return std::string(row.param.name); });

TEST_F(QuestionImagesFixture, AScreenThatGivesNoPictureMakesNoQuestionImageButTheChartStillComes)
{
    screen.picture = QImage(); // Wayland or offscreen
    QuestionImages question = images();
    question.captScreen();
    // The second capture fails in the same way and must add no second line to the log.
    question.captScreen();
    question.saveChartImage();

    EXPECT_EQ(imageFiles(), QStringList{QStringLiteral("L1205131015_C1.jpg")});
    // The message names the bitmap that would have been written, although there was no picture to
    // put into it.
    EXPECT_EQ(debugLines(), QStringList{QStringLiteral("Sorry, unable to perform screen capture. Filenames ") +
                                        QDir(temp.path()).filePath(QStringLiteral("Screen.bmp")) + QStringLiteral(" ")});
}

TEST_F(QuestionImagesFixture, AFailingCodecLeavesNoImageAndReportsNothing)
{
    logs.setDiagnosticLevel(1);
    QuestionImages question = images(failingCodec, temp.path());
    question.captScreen();
    question.saveChartImage();

    EXPECT_TRUE(imageFiles().isEmpty());
    EXPECT_TRUE(debugLines().isEmpty());
    // A codec that fails is treated differently from a folder that cannot be written: no line and
    // no flag, so a later write failure can still be logged.
    EXPECT_FALSE(question.screenCaptureFailureLogged());
    EXPECT_FALSE(question.chartCaptureFailureLogged());
    // Shows that both captures got as far as the codec, and with which target sizes; otherwise the
    // empty folder could come from an earlier stop.
    EXPECT_EQ(failingCodec.sizes(), (QList<QSize>{QSize(400, 300), QSize(200, 200)}));
    // The pointer is set back once for each failed conversion. Captures that succeed leave this
    // callback alone, as the warning tests show.
    EXPECT_EQ(hooks, (QStringList{QStringLiteral("arrow pointer"), QStringLiteral("arrow pointer")}));
}

TEST_F(QuestionImagesFixture, TheFrequencyWarningIsHiddenForTheCaptureAndShownAfterIt)
{
    warning.visible = true;
    screen.onGrab = [this] { hooks << (warning.visible ? QStringLiteral("grab with warning")
                                                               : QStringLiteral("grab without warning")); };
    QuestionImages question = images();
    question.captScreen();

    // The warning has to be gone before the grab, or it would be part of the question's picture,
    // and may return only after it.
    EXPECT_EQ(hooks, (QStringList{QStringLiteral("hide warning"), QStringLiteral("grab without warning"),
                                  QStringLiteral("show warning")}));
    EXPECT_TRUE(warning.visible);
    EXPECT_EQ(jpegSize(course.path(QStringLiteral("Images/L1205131015_Q1.jpg"))), QSize(400, 300));
}

TEST_F(QuestionImagesFixture, AWarningThatIsNotUpIsLeftAlone)
{
    screen.onGrab = [this] { hooks << QStringLiteral("grab"); };
    QuestionImages question = images();
    question.captScreen();

    // Showing the warning without having hidden it would bring up a window that was not there
    // before, so neither callback may run.
    EXPECT_EQ(hooks, QStringList{QStringLiteral("grab")});
    EXPECT_FALSE(warning.visible);
}

TEST_F(QuestionImagesFixture, StepTracesAboveLevelEight)
{
    logs.setDiagnosticLevel(9);
    QuestionImages question = images();
    question.captScreen();

    // The traces belong to a capture that succeeds; at level 1 the same steps leave the log empty.
    EXPECT_EQ(debugLines(), (QStringList{QStringLiteral("FileHandling:Capt_Screen"),
                                         QStringLiteral("ScreenCapture:CaptureScreen"),
                                         QStringLiteral("ScreenCapture:GetDesktopWindow")}));
}

} // namespace
