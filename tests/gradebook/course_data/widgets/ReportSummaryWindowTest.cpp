/*
 * Builds ReportSummaryWindow on a temporary course and checks its text, its layout and what its
 * links do. The window takes its folder and help address from a CourseContext and hands the files
 * to open to a RecordingDesktop, from which a test reads the paths back. Mouse and enter events
 * are sent straight to a widget, so their outcome can be checked on the next line. Text distances
 * are measured in the window's own font, because text widths differ between machines.
 */
#include "gradebook/course_data/widgets/ReportSummaryWindow.h"

#include "gradebook/course_data/CourseContext.h"
#include "gradebook/course_data/ReportSummary.h"

#include "tests/support/RecordingDesktop.h"
#include "tests/support/RenderShots.h"
#include "tests/support/TempCourse.h"
#include "tests/support/TitleBar.h"

#include <QApplication>
#include <QFontMetrics>
#include <QImage>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>

#include <gtest/gtest.h>

#include <array>

using gradebook::ReportSummaryWindow;

namespace {

void sendMouse(QWidget* widget, QEvent::Type type, Qt::MouseButton button = Qt::NoButton)
{
    const QPointF at(2, 2);
    // Qt's buttons() names the buttons still held, so on a release it is empty while button()
    // names the one let go.
    QMouseEvent event(type, at, widget->mapToGlobal(at), button,
                      type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::MouseButtons(button), Qt::NoModifier);
    QApplication::sendEvent(widget, &event);
}

void sendEnter(QWidget* widget)
{
    const QPointF at(2, 2);
    // The second point is the position in the window; the local one is passed there too, so a
    // handler under test must not depend on it.
    QEnterEvent event(at, at, widget->mapToGlobal(at));
    QApplication::sendEvent(widget, &event);
}

class ReportSummary : public ::testing::Test {
protected:
    ReportSummary()
    {
        context.courseFolder = course.folder(); // ".../Classes/Physics 101": a blank in the path
        context.helpDeskEmail = QStringLiteral("help@example.org");
    }
    // Object names are matched with their case, hence LblReport1 but lblReport3; a name that is
    // not found gives null.
    [[nodiscard]] QLabel* label(ReportSummaryWindow& window, const char* name) const
    {
        return window.findChild<QLabel*>(QString::fromLatin1(name));
    }

    testsupport::TempCourse course;
    testsupport::RecordingDesktop desktop;
    gradebook::CourseContext context;
};

TEST_F(ReportSummary, ShowsTheCourseFolderOnceAtEveryLoad)
{
    const QString tail = QStringLiteral(" '") + course.folder() + QStringLiteral("'  Folder");
    // Two windows from one context: a load that added the folder to shared text would show it
    // twice the second time.
    for (int load = 0; load < 2; ++load) {
        ReportSummaryWindow window(context, desktop);
        QLabel* folder = label(window, "lblFolder");
        ASSERT_NE(folder, nullptr);
        EXPECT_TRUE(folder->text().endsWith(tail));
        EXPECT_EQ(folder->text().count(course.folder()), 1);
        EXPECT_TRUE(folder->text().contains(QStringLiteral("Contact help@example.org for more detailed instructions.")));
        if (load == 0) {
            window.show();
            testsupport::saveRender(window, QStringLiteral("FrmReportSummay.png"));
        }
    }
}

// Each link begins a paragraph: its description goes on beside it, a space after it even in
// bold, and wraps under it on the next line; the links stand at one margin, the introduction
// leaves no empty band, and the window has a border of its own.
TEST_F(ReportSummary, EachLinkBeginsItsParagraphAndTheWindowHasABorder)
{
    ReportSummaryWindow window(context, desktop);
    window.show();
    testsupport::expectTitleBar(window, testsupport::Bar::None, testsupport::Border::Fixed);
    const int line = QFontMetrics(window.font()).lineSpacing();
    const int space = QFontMetrics(window.font()).horizontalAdvance(u' ');
    // Each row holds a link, the label beside it and the label for the wrapped rest below.
    const std::array<std::array<const char*, 3>, 3> paragraphs = {{{"LblReport1", "Label2", "Label3"},
                                                                   {"LblReport2", "Label4", "Label5"},
                                                                   {"lblReport3", "Label6", "Label7"}}};
    QLabel* firstLink = label(window, "LblReport1");
    for (const auto& [linkName, besideName, underName] : paragraphs) {
        QLabel* link = label(window, linkName);
        QLabel* beside = label(window, besideName);
        QLabel* under = label(window, underName);
        ASSERT_TRUE(link && beside && under) << linkName;
        EXPECT_EQ(link->x(), firstLink->x()) << linkName;
        EXPECT_EQ(beside->y(), link->y()) << besideName;
        // Bold text is wider, so the clearance to the text beside is checked while the link is
        // bold; resetReportLinks() then brings back the normal font before the gap is held to four
        // blanks.
        sendEnter(link);
        EXPECT_TRUE(link->font().bold());
        EXPECT_LT(link->geometry().right(), beside->x()) << besideName;
        window.resetReportLinks();
        EXPECT_LE(beside->x() - link->geometry().right(), 4 * space) << besideName;
        EXPECT_EQ(under->x(), link->x()) << underName;
        // The lower label may begin one pixel above the link's bottom row, and at most one line
        // spacing below the link's top.
        EXPECT_GT(under->y(), link->geometry().bottom() - 2) << underName;
        EXPECT_LE(under->y() - link->y(), line) << underName;
    }
    const QLabel* folder = label(window, "lblFolder");
    EXPECT_LE(firstLink->y() - folder->geometry().bottom(), 2 * line);
    EXPECT_TRUE(testsupport::cutTexts(window).isEmpty()) << testsupport::cutTexts(window).join(u'\n').toStdString();

    const QImage picture = window.grab().toImage();
    const QColor ground(255, 254, 230);
    // The middle pixel of each side is sampled; finding the background colour there would mean the
    // border is not drawn.
    for (const QPoint edge : {QPoint(0, picture.height() / 2), QPoint(picture.width() - 1, picture.height() / 2),
                              QPoint(picture.width() / 2, 0), QPoint(picture.width() / 2, picture.height() - 1)})
        EXPECT_NE(picture.pixelColor(edge), ground) << edge.x() << "," << edge.y();
}

TEST_F(ReportSummary, EachLinkOpensItsReportThroughTheDesktop)
{
    course.write(QStringLiteral("Term_Session Summary and Review.html"), "<html/>");
    course.write(QStringLiteral("Student Voting Data.html"), "<html/>");
    course.write(QStringLiteral("Reports/StudentTermReport.html"), "<html/>");
    ReportSummaryWindow window(context, desktop);
    for (const char* name : {"LblReport1", "LblReport2", "lblReport3"}) {
        QLabel* link = label(window, name);
        ASSERT_NE(link, nullptr) << name;
        // Only a release is sent: a link acts on it without a press before.
        sendMouse(link, QEvent::MouseButtonRelease, Qt::LeftButton);
    }
    // The second path must carry the spelling on disk, although reportLinkPath() gives STUDENT
    // VOTING DATA.html for it.
    EXPECT_EQ(desktop.files(), (QStringList{course.path(QStringLiteral("Term_Session Summary and Review.html")),
                                            course.path(QStringLiteral("Student Voting Data.html")),
                                            course.path(QStringLiteral("Reports/StudentTermReport.html"))}));
    EXPECT_TRUE(desktop.urls().isEmpty());
}

TEST_F(ReportSummary, AMissingReportIsHandedOnWithoutAMessage)
{
    // The desktop now answers that opening failed, and no report was written; the full path is
    // still handed over.
    desktop.setAnswer(false);
    ReportSummaryWindow window(context, desktop);
    sendMouse(label(window, "lblReport3"), QEvent::MouseButtonRelease, Qt::LeftButton);
    EXPECT_EQ(desktop.files(), QStringList{course.path(QStringLiteral("Reports/StudentTermReport.html"))});
}

TEST_F(ReportSummary, LinksTurnBoldUnderTheMouseUntilItReachesTheBackground)
{
    ReportSummaryWindow window(context, desktop);
    window.show();
    QLabel* first = label(window, "LblReport1");
    QLabel* second = label(window, "LblReport2");
    EXPECT_FALSE(first->font().bold());
    EXPECT_EQ(first->toolTip(), QStringLiteral("Click Once to View Term / Session Summary and Review Report"));

    sendEnter(first);
    // Entering the second link does not reset the first, so both stay bold until the mouse moves
    // over the window itself.
    sendEnter(second);
    EXPECT_TRUE(first->font().bold());
    EXPECT_TRUE(second->font().bold());
    EXPECT_EQ(second->cursor().shape(), Qt::PointingHandCursor);

    sendMouse(&window, QEvent::MouseMove);
    EXPECT_FALSE(first->font().bold());
    EXPECT_FALSE(second->font().bold());
    EXPECT_TRUE(first->font().underline());
}

TEST_F(ReportSummary, CloseHidesTheWindow)
{
    ReportSummaryWindow window(context, desktop);
    window.show();
    auto* close = window.findChild<QPushButton*>(QStringLiteral("lvButtons_H1"));
    ASSERT_NE(close, nullptr);
    EXPECT_EQ(close->text(), QStringLiteral("Close"));
    close->click();
    EXPECT_FALSE(window.isVisible());
}

// The index counts from 0, so 1 is the report of LblReport2 and 2 that of lblReport3; 3 is past
// the end and gives an empty path.
TEST(ReportLinkFiles, NameTheThreeReportFiles)
{
    EXPECT_EQ(gradebook::reportLinkPath(QStringLiteral("/data/Classes/Bio 1"), 1),
              QStringLiteral("/data/Classes/Bio 1/STUDENT VOTING DATA.html"));
    EXPECT_EQ(gradebook::reportLinkPath(QStringLiteral("/data/Classes/Bio 1"), 2),
              QStringLiteral("/data/Classes/Bio 1/Reports/StudentTermReport.html"));
    EXPECT_EQ(gradebook::reportLinkPath(QStringLiteral("/c"), 3), QString());
}

} // namespace
