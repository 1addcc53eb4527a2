/*
 * Drives the real main window over course files written for the test and checks what its grid,
 * buttons, scroll bars and hover marks show, in both layouts. A test writes its logs, opens the
 * window and then sends clicks, keys and mouse moves to controls found by object name. Commands
 * end in a recorder, whose list of calls is compared with the expected text. In the grid,
 * lblSession(7 * c) is the header of column c and the six labels after it are its cells, next to
 * lblStudentName(1) to lblStudentName(6).
 */
#include "gradebook/main_window/widgets/MainWindow.h"

#include "gradebook/main_window/widgets/CutMarkLabel.h"

#include "tests/gradebook/main_window/GradebookHarness.h"
#include "tests/gradebook/main_window/RecordingMainWindowActions.h"
#include "tests/support/NamedRows.h"
#include "tests/support/RenderShots.h"
#include "tests/support/WidgetInput.h"
#include "tests/support/TitleBar.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEnterEvent>
#include <QFontMetrics>
#include <QImage>
#include <QLabel>
#include <QListWidget>
#include <QMouseEvent>
#include <QPushButton>
#include <QScrollBar>

#include <gtest/gtest.h>

#include <memory>

namespace {

using gradebook::MainLayout;
using gradebooktest::GradebookHarness;
using gradebooktest::RecordingMainWindowActions;

// The name goes into both the picture files and the test names, so it has to keep to characters
// that are valid in both.
QString layoutName(MainLayout layout)
{
    return layout == MainLayout::Normal ? QStringLiteral("normal") : QStringLiteral("dpi120");
}

// A window over a fresh course per test; the course has `sessions` logs and `students`
// students who all vote in each, except that student S3 misses the last session.
class MainWindowTest : public ::testing::TestWithParam<MainLayout> {
protected:
    // Must run before open(), which reads the logs. For example, writeCourse(6, 8) writes
    // L1009281001.csv to L1009281006.csv, with S3 left out of the sixth. Session 2 gets 2.5 where
    // the others get 1, and session 4 is titled "Midterm review!", so a test that needs the title
    // needs at least four sessions.
    void writeCourse(int sessions, int students)
    {
        for (int s = 1; s <= sessions; ++s) {
            QList<std::pair<QByteArray, QByteArray>> voters;
            for (int n = 1; n <= students; ++n) {
                // With fewer than three students nobody is left out, and the last session has no
                // absent cell.
                if (n == 3 && s == sessions)
                    continue;
                // The remote ID is the number in upper-case hex: student 3 gets 1A0003 and student
                // 10 gets 1A000A.
                voters.append({QByteArray::number(0x1A0000 + n, 16).toUpper(), "S" + QByteArray::number(n)});
            }
            h.writeSession(QStringLiteral("L100928%1.csv").arg(1000 + s), voters, s == 2 ? 2.5 : 1,
                           s == 4 ? QByteArray("Midterm review!") : QByteArray());
        }
    }
    // A second call makes a new window and then destroys the one before it, so a reference
    // returned earlier is no longer valid.
    gradebook::MainWindow& open(MainLayout layout = GetParam())
    {
        window = std::make_unique<gradebook::MainWindow>(h.state, h.services, actions, layout);
        window->setProgramVersion({5, 5, 0});
        window->openCourse();
        window->show();
        return *window;
    }
    // A name that is not found, or belongs to a widget of another type than T, records a failure
    // and gives null; the test itself runs on.
    template <typename T = QWidget>
    T* child(const QString& name) const
    {
        T* found = window->findChild<T*>(name);
        EXPECT_NE(found, nullptr) << name.toStdString();
        return found;
    }
    QString text(const QString& label) const { return child<QLabel>(label)->text(); }
    // Sends the move straight to the widget with no button down. The real pointer stays where it
    // is, so a mark lasts until a test sends the next move.
    static void hover(QWidget* widget)
    {
        const QPointF at = QRectF(widget->rect()).center();
        QMouseEvent move(QEvent::MouseMove, at, widget->mapToGlobal(at), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(widget, &move);
    }

    GradebookHarness h;
    RecordingMainWindowActions actions;
    // Declared last so that it is destroyed before the state, services and actions it was built
    // on.
    std::unique_ptr<gradebook::MainWindow> window;
};

TEST_P(MainWindowTest, OpensOnTheLastFourSessionsWithTheGridDrawn)
{
    writeCourse(6, 8);
    gradebook::MainWindow& w = open();
    testsupport::saveRender(w, QStringLiteral("gradebook_main_window_%1.png").arg(layoutName(GetParam())));
    EXPECT_EQ(w.objectName(), GetParam() == MainLayout::Normal ? QStringLiteral("frmSubject") : QStringLiteral("FrmS_120DPI"));
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Markolin-Physics 101"));
    testsupport::expectTitleBar(w, testsupport::Bar::MinimiseClose, testsupport::Border::Fixed);
    EXPECT_EQ(text(QStringLiteral("lblSubject")), QStringLiteral("Physics 101"));
    EXPECT_EQ(text(QStringLiteral("lblCMS")), QStringLiteral("General"));
    EXPECT_EQ(child<QLabel>(QStringLiteral("lblCMS"))->property("tag").toString(), QStringLiteral("GENERAL"));
    auto* sessions = child<QScrollBar>(QStringLiteral("hscrlSession"));
    EXPECT_FALSE(sessions->isHidden());
    // Six sessions in four columns leave 6 - 4 = 2 steps, and the bar starts at its end, so the
    // columns show sessions 3 to 6.
    EXPECT_EQ(sessions->maximum(), 2);
    EXPECT_EQ(sessions->value(), 2);
    EXPECT_EQ(h.state.window.pageNumber, 2);
    auto* students = child<QScrollBar>(QStringLiteral("vscrlStudent"));
    // Eight students in six rows leave 8 - 6 = 2 steps.
    EXPECT_EQ(students->maximum(), 2);
    EXPECT_EQ(students->pageStep(), 5);

    auto* choice = child<QComboBox>(QStringLiteral("cmbDisplayName"));
    EXPECT_EQ(choice->count(), 2);
    EXPECT_EQ(choice->currentText(), QStringLiteral("Student ID"));
    const bool normal = GetParam() == MainLayout::Normal;
    // Column 1 shows session 4, the titled one. The Normal layout puts a shortened title into the
    // label's text, here twelve characters and the mark; Dpi120 keeps all fifteen characters.
    EXPECT_EQ(text(QStringLiteral("lblSession(7)")),
              normal ? QStringLiteral("Midterm revi\u2026") : QStringLiteral("Midterm review!"));
    EXPECT_EQ(text(QStringLiteral("lblSession(21)")), QStringLiteral("09/28/2010-6"));
    // Dpi120 puts a space before the name, which is why tests that do not care about the layout
    // trim it.
    EXPECT_EQ(text(QStringLiteral("lblStudentName(1)")), normal ? QStringLiteral("S1") : QStringLiteral(" S1"));
    EXPECT_EQ(text(QStringLiteral("lblSession(24)")), QStringLiteral("Ab")); // S3 in the last session
    EXPECT_EQ(text(QStringLiteral("lblSession(22)")), normal ? QStringLiteral("2.00") : QStringLiteral("2"));
    EXPECT_FALSE(w.isUpdatingTable());
    for (int c = 0; c < 4; ++c) {
        EXPECT_TRUE(child<QPushButton>(QStringLiteral("cmdEdit(%1)").arg(c))->isEnabled());
        EXPECT_TRUE(child<QCheckBox>(QStringLiteral("chkExport(%1)").arg(c))->isEnabled());
    }
}

TEST_P(MainWindowTest, AnEmptyCourseKeepsOnlyExitSyncHelpAndReturn)
{
    // Set before the window opens, because cmdReturn stays hidden outside debug mode.
    h.state.debugMode = true;
    h.write(QStringLiteral("Roster.txt"), "S1\tAda\tByron\r\n");
    gradebook::MainWindow& w = open();
    testsupport::saveRender(w, QStringLiteral("gradebook_main_window_empty_%1.png").arg(layoutName(GetParam())));
    for (const char* kept : {"CmdExitApp", "CmdSyncWebRegn", "cmdHelp", "cmdReturn"})
        EXPECT_TRUE(child<QPushButton>(QString::fromLatin1(kept))->isEnabled()) << kept;
    for (const char* off : {"CmdViewAll", "CmdExportAll", "CmdExportSelected", "CmdSessionSummaryReport", "cmdEdit(0)"})
        EXPECT_FALSE(child<QPushButton>(QString::fromLatin1(off))->isEnabled()) << off;
    // A disabled window would disable its children as well, so the subject, the CMS name and the
    // name choice checked next show that controls are switched off one by one.
    EXPECT_FALSE(child<QLabel>(QStringLiteral("lblStudentName(1)"))->isEnabled());
    EXPECT_TRUE(child<QLabel>(QStringLiteral("lblSubject"))->isEnabled());
    EXPECT_TRUE(child<QLabel>(QStringLiteral("lblCMS"))->isEnabled());
    EXPECT_TRUE(child<QComboBox>(QStringLiteral("cmbDisplayName"))->isEnabled());
    EXPECT_TRUE(child<QScrollBar>(QStringLiteral("hscrlSession"))->isHidden());
    EXPECT_EQ(text(QStringLiteral("lblSession(0)")), QString());
    EXPECT_FALSE(child<QPushButton>(QStringLiteral("cmdReturn"))->isHidden());
}

// Session titles of the width a course has (a twelfth session of a day, a titled review, the
// widest digits): each header keeps clear of its own export box, of the next column's and of the
// scroll bar, and shows its whole caption, plain and under the hover mark.
TEST_P(MainWindowTest, HeadersStayBetweenTheExportBoxesAndShowTheirWholeCaption)
{
    const QByteArray titles[] = {"12/15/2026-6", "Midterm review!", "08/08/2008-8", "12/15/2026-12"};
    for (int s = 0; s < 4; ++s)
        h.writeSession(QStringLiteral("L100928%1.csv").arg(1001 + s), {{"1A0001", "S1"}}, 1, titles[s]);
    gradebook::MainWindow& w = open();
    EXPECT_EQ(text(QStringLiteral("lblSession(0)")), QStringLiteral("12/15/2026-6"));
    const QRect scrollBar = child(QStringLiteral("vscrlStudent"))->geometry();
    for (int c = 0; c < 4; ++c) {
        auto* header = child<QLabel>(QStringLiteral("lblSession(%1)").arg(7 * c));
        const QRect place = header->geometry();
        // Two pixels are added on the left and on the right, so a header that merely touches its
        // neighbour's edge fails too.
        const QRect clear = place.adjusted(-2, 0, 2, 0);
        EXPECT_FALSE(clear.intersects(child(QStringLiteral("chkExport(%1)").arg(c))->geometry())) << c;
        // The last column has no export box to its right; there the student scroll bar is the
        // limit.
        if (c < 3)
            EXPECT_FALSE(clear.intersects(child(QStringLiteral("chkExport(%1)").arg(c + 1))->geometry())) << c;
        else
            EXPECT_LT(clear.right(), scrollBar.left());
        // The plain state has to be measured first, because the hover mark stays once it is set.
        // Bold text is usually wider, so a caption that fits plain may still not fit when marked.
        for (const bool hovered : {false, true}) {
            if (hovered)
                hover(header);
            EXPECT_EQ(header->font().bold(), hovered) << c;
            EXPECT_LE(QFontMetrics(header->font()).horizontalAdvance(header->text()), header->contentsRect().width())
                << header->text().toStdString() << (hovered ? " hovered" : "");
        }
    }
    EXPECT_TRUE(testsupport::cutTexts(w).isEmpty()) << testsupport::cutTexts(w).join(u'\n').toStdString();
}

// Titles, names and e-mail IDs longer than their place: whatever a header or a name loses, to
// the layout's display length or to its room, it shows by ending in "…", and its whole text is
// its tool tip, also after the pointer has marked and left it.
TEST_P(MainWindowTest, CutHeadersAndNamesEndInAMarkAndShowTheirWholeTextAsToolTip)
{
    const QByteArray titles[] = {"Cell membrane transport", "Quiz: Genetics", "Midterm review!", "Quiz 1"};
    const QList<std::pair<QByteArray, QByteArray>> voters{
        {"1A0001", "s1001@uni.example.edu"}, {"1A0002", "<script>alert(1)</script>"}, {"1A0003", "S3"}};
    for (int s = 0; s < 4; ++s)
        h.writeSession(QStringLiteral("L100928%1.csv").arg(1001 + s), voters, 1, titles[s]);
    gradebook::MainWindow& w = open();
    testsupport::saveRender(w, QStringLiteral("gradebook_main_window_long_texts_%1.png").arg(layoutName(GetParam())));

    const bool normal = GetParam() == MainLayout::Normal;
    auto* first = child<gradebook::CutMarkLabel>(QStringLiteral("lblSession(0)"));
    EXPECT_EQ(first->text(), normal ? QStringLiteral("Cell membran\u2026") : QStringLiteral("Cell membrane transport"));
    const QString mark(QChar(0x2026));
    // `whole` is compared with what is drawn, not with text(), so the check covers a title
    // shortened in the label's text as well as one shortened while drawing. An uncut label must
    // have no tip at all.
    const auto expectMarkedWhenCut = [&](const QString& name, const QString& whole) {
        auto* label = child<gradebook::CutMarkLabel>(name);
        const bool cut = label->drawnText() != whole;
        EXPECT_EQ(label->toolTip(), cut ? whole : QString()) << name.toStdString();
        if (cut)
            EXPECT_TRUE(label->drawnText().endsWith(mark)) << name.toStdString() << " " << label->drawnText().toStdString();
        // Half a pixel is allowed because text widths are fractions while the room is in whole
        // pixels.
        EXPECT_LE(label->drawnTextWidth(), label->textRoom().width() + 0.5) << name.toStdString();
    };
    for (int c = 0; c < 4; ++c)
        expectMarkedWhenCut(QStringLiteral("lblSession(%1)").arg(7 * c), QString::fromLatin1(titles[c]));
    // Rows by ID: S3, then the e-mail ID, then the markup ID ('<' sorts before 's').
    QStringList names;
    // A name that fits has an empty tip and adds an empty entry, which does not disturb the two
    // searches below.
    for (int r = 1; r <= 3; ++r)
        names << child<QLabel>(QStringLiteral("lblStudentName(%1)").arg(r))->toolTip();
    EXPECT_TRUE(names.contains(QStringLiteral("s1001@uni.example.edu"))) << names.join(u'|').toStdString();
    EXPECT_TRUE(names.contains(QStringLiteral("<script>alert(1)</script>"))) << names.join(u'|').toStdString();
    // Here the expected text comes from the tip itself, so this loop checks the mark and the
    // width; that the tips hold the real IDs is shown by the two searches above.
    for (int r = 1; r <= 3; ++r) {
        auto* label = child<gradebook::CutMarkLabel>(QStringLiteral("lblStudentName(%1)").arg(r));
        expectMarkedWhenCut(label->objectName(), label->toolTip().isEmpty() ? label->text() : label->toolTip());
    }

    // The hover marks come and go; the whole titles stay.
    const QString firstTip = first->toolTip();
    // In the Normal layout this title is sure to be cut. For Dpi120 the test compares the tip
    // before and after the hover, whatever it is.
    if (normal)
        EXPECT_EQ(firstTip, QStringLiteral("Cell membrane transport"));
    hover(first);
    // Moving to a cell of the next column takes the mark off the first header, the moment at which
    // its tip could get lost.
    hover(child(QStringLiteral("lblSession(8)")));
    EXPECT_EQ(first->toolTip(), firstTip);
    EXPECT_TRUE(testsupport::cutTexts(w).isEmpty()) << testsupport::cutTexts(w).join(u'\n').toStdString();
}

// A column without a session shows a blank header: no mark of its underline either.
TEST_P(MainWindowTest, AnEmptyColumnHeaderDrawsNothing)
{
    // Three sessions leave the fourth column empty, whose header is lblSession(21).
    writeCourse(3, 2);
    open();
    auto* header = child<QLabel>(QStringLiteral("lblSession(21)"));
    EXPECT_EQ(header->text(), QStringLiteral(" "));
    EXPECT_FALSE(header->isEnabled());
    // Each pixel is compared with the top left one, so a count of 0 means one flat colour: no
    // letter, underline or frame.
    const QImage picture = header->grab().toImage();
    int marked = 0;
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            marked += picture.pixel(x, y) != picture.pixel(0, 0);
    EXPECT_EQ(marked, 0);
}

TEST_P(MainWindowTest, KeepsTheHiddenControlsHidden)
{
    open();
    for (const char* name : {"cmdNimbuvoSync", "CmdExit", "CmdWebUpdate", "cboExport", "lblTermSummaryReport", "lstRoster"}) {
        // Looked up as plain widgets, since the list mixes controls of several kinds.
        QWidget* widget = child(QString::fromLatin1(name));
        ASSERT_NE(widget, nullptr);
        EXPECT_TRUE(widget->isHidden()) << name;
    }
    EXPECT_TRUE(child<QListWidget>(QStringLiteral("lstRoster"))->isSortingEnabled());
    EXPECT_TRUE(child<QPushButton>(QStringLiteral("cmdReturn"))->isHidden()); // not in debug mode
    EXPECT_EQ(child(QStringLiteral("cmdReturn"))->toolTip(),
              QStringLiteral("Click here to go back to \"choose your course screen\""));
}

// `name` appears in failure messages, `control` is the object name of the button to click, and
// `call` is the entry that the recorder must then hold.
struct ButtonRow {
    const char* name;
    const char* control;
    QString call;
};

// Being a class of its own makes this a separate test suite, which needs its own instantiation at
// the end of the file.
class MainWindowButtons : public MainWindowTest {
public:
    static const QList<ButtonRow>& rows()
    {
        static const QList<ButtonRow> table{
            {"setScores", "cmdEdit(2)", QStringLiteral("setScores 2")},
            {"viewAll", "CmdViewAll", QStringLiteral("viewUnregistered")},
            {"exportAll", "CmdExportAll", QStringLiteral("exportAll")},
            {"exportSelected", "CmdExportSelected", QStringLiteral("exportSelected")},
            {"reports", "CmdSessionSummaryReport", QStringLiteral("runReports")},
            {"sync", "CmdSyncWebRegn", QStringLiteral("syncWebRegistrations")},
            {"exit", "CmdExitApp", QStringLiteral("exitProgram")},
            {"back", "cmdReturn", QStringLiteral("returnToChooser")},
        };
        return table;
    }
};

TEST_P(MainWindowButtons, RunTheirCommandThemselves)
{
    // The course needs sessions, since an empty one disables most of these buttons, and debug mode
    // shows cmdReturn.
    writeCourse(5, 7);
    h.state.debugMode = true;
    open();
    for (const ButtonRow& row : rows()) {
        // Cleared before each click, so the comparison with a one-entry list also shows that the
        // command ran exactly once.
        actions.calls.clear();
        testsupport::click(child<QPushButton>(QString::fromLatin1(row.control)));
        EXPECT_EQ(actions.calls, QStringList{row.call}) << row.name;
    }
    actions.calls.clear();
    // Checked apart from the table because the expected text contains the window's own name, which
    // exists only once a window is open.
    testsupport::click(child<QPushButton>(QStringLiteral("cmdHelp")));
    EXPECT_EQ(actions.calls, QStringList{QStringLiteral("help ") + window->windowName()});
}

TEST_P(MainWindowTest, F1AnywhereInTheWindowAsksForItsHelp)
{
    open();
    // The key goes to a child that takes keys itself, not to the window, and must still end as a
    // help request.
    EXPECT_TRUE(testsupport::pressKey(child(QStringLiteral("cmbDisplayName")), Qt::Key_F1));
    EXPECT_EQ(actions.calls, QStringList{QStringLiteral("help ") + window->windowName()});
}

// A window opened from a click installs application filters of its own (its help key); the
// click must still reach the command once.
TEST_P(MainWindowTest, AClickThatOpensAWindowRunsItsCommandOnce)
{
    writeCourse(2, 9);
    open();
    // A plain QObject filters nothing out, so its one effect is to change the application's list
    // of filters while the click is still being delivered.
    QObject helpKey;
    const auto openWindow = [&helpKey] { QCoreApplication::instance()->installEventFilter(&helpKey); };
    actions.onEditStudent = openWindow;
    actions.onEditSession = openWindow;
    testsupport::click(child(QStringLiteral("lblStudentName(1)")));
    // Taken out again so that the second click, too, adds a new filter during its own delivery.
    QCoreApplication::instance()->removeEventFilter(&helpKey);
    testsupport::click(child(QStringLiteral("lblSession(0)")));
    QCoreApplication::instance()->removeEventFilter(&helpKey);
    EXPECT_EQ(actions.calls, (QStringList{QStringLiteral("editStudent 1"), QStringLiteral("editSession 0")}));
}

TEST_P(MainWindowTest, ANameClickEditsTheRowUnderItAndABlankNameDoesNothing)
{
    writeCourse(2, 9);
    open();
    // Scrolled down by 2, label 5 shows student 5 + 2 = 7. The command gets the student's row in
    // the course, not the label's number.
    child<QScrollBar>(QStringLiteral("vscrlStudent"))->setValue(2);
    testsupport::click(child(QStringLiteral("lblStudentName(5)")));
    EXPECT_EQ(actions.calls, QStringList{QStringLiteral("editStudent 7")});
    EXPECT_EQ(text(QStringLiteral("lblStudentName(5)")).trimmed(), QStringLiteral("S7"));

    actions.calls.clear();
    // Blanked by hand, because with nine students all six labels are filled.
    child<QLabel>(QStringLiteral("lblStudentName(6)"))->setText(QStringLiteral(" "));
    testsupport::click(child(QStringLiteral("lblStudentName(6)")));
    EXPECT_TRUE(actions.calls.isEmpty());
}

TEST_P(MainWindowTest, AHeaderClickEditsTheSessionAndShowsTheNewTitleWhole)
{
    writeCourse(5, 2);
    open();
    // The recorder hands this title back from editSession as the user's input. It has fifteen
    // characters, as many as "Midterm review!", which the Normal layout shortens when the window
    // opens.
    actions.newTitle = QStringLiteral("A fifteen chars");
    testsupport::click(child(QStringLiteral("lblSession(14)")));
    EXPECT_EQ(actions.calls, QStringList{QStringLiteral("editSession 2")});
    EXPECT_EQ(text(QStringLiteral("lblSession(14)")), QStringLiteral("A fifteen chars"));

    // A cell is no header; a cancelled rename leaves the header.
    actions.calls.clear();
    // An empty optional stands for a rename that the user cancelled.
    actions.newTitle.reset();
    // Label 15 is the first cell below header 14, so this click must add nothing; the single entry
    // expected comes from header 7, which is column 1.
    testsupport::click(child(QStringLiteral("lblSession(15)")));
    testsupport::click(child(QStringLiteral("lblSession(7)")));
    EXPECT_EQ(actions.calls, QStringList{QStringLiteral("editSession 1")});
}

TEST_P(MainWindowTest, ExportBoxesReportUserClicksButNotTheRedraw)
{
    writeCourse(5, 2);
    open();
    // Written straight into the state, as no click would do it. The flags count sessions from 1:
    // page 1 + column 1 + 1 = 3.
    h.state.window.sessionExportFlags[3] = 1;
    window->updateTable(); // column 1 shows session 3 on page 1
    EXPECT_TRUE(child<QCheckBox>(QStringLiteral("chkExport(1)"))->isChecked());
    EXPECT_TRUE(actions.calls.isEmpty());
    testsupport::click(child(QStringLiteral("chkExport(0)")));
    // The entry gives the column and then the new state, here column 0 and checked.
    EXPECT_EQ(actions.calls, QStringList{QStringLiteral("exportFlagClicked 0 1")});
}

TEST_P(MainWindowTest, TheSessionBarPagesTheColumnsAndTheStudentBarTheRows)
{
    writeCourse(6, 8);
    open();
    // The window opened on page 2, so this is a real change, and it brings the first session into
    // column 0.
    child<QScrollBar>(QStringLiteral("hscrlSession"))->setValue(0);
    EXPECT_EQ(h.state.window.pageNumber, 0);
    EXPECT_EQ(text(QStringLiteral("lblSession(0)")), QStringLiteral("09/28/2010"));
    child<QScrollBar>(QStringLiteral("vscrlStudent"))->setValue(2);
    // Scrolled by 2, label 6 shows student 8 and label 1 shows student 3.
    EXPECT_EQ(text(QStringLiteral("lblStudentName(6)")).trimmed(), QStringLiteral("S8"));
    EXPECT_EQ(text(QStringLiteral("lblStudentName(1)")).trimmed(), QStringLiteral("S3"));
}

TEST_P(MainWindowTest, TheNameChoiceSortsAndRedrawsAndTakesNoTypedText)
{
    writeCourse(2, 3);
    h.state.roster.setRosterNames(QStringLiteral("S1"), QStringLiteral("Zoe"), QStringLiteral("Zeller"));
    h.state.roster.setRosterNames(QStringLiteral("S2"), QStringLiteral("Ada"), QStringLiteral("Byron"));
    open();
    // The roster stand-in emptied the roster at the open; put two names back.
    h.state.roster.setRosterNames(QStringLiteral("S1"), QStringLiteral("Zoe"), QStringLiteral("Zeller"));
    h.state.roster.setRosterNames(QStringLiteral("S2"), QStringLiteral("Ada"), QStringLiteral("Byron"));
    auto* choice = child<QComboBox>(QStringLiteral("cmbDisplayName"));
    // A combo box normally jumps to an entry that begins with the typed letter. Here the key must
    // count as handled and the choice must stay on entry 1.
    EXPECT_TRUE(testsupport::pressKey(choice, Qt::Key_L, Qt::NoModifier, QStringLiteral("L")));
    EXPECT_EQ(choice->currentIndex(), 1);
    choice->setCurrentIndex(0);
    const bool normal = GetParam() == MainLayout::Normal;
    // S3 has no roster names: its blank key sorts first, and its ID stands for the name.
    EXPECT_EQ(text(QStringLiteral("lblStudentName(1)")), QStringLiteral("S3"));
    EXPECT_EQ(text(QStringLiteral("lblStudentName(2)")), normal ? QStringLiteral("Byron") : QStringLiteral(" Byron"));
    EXPECT_EQ(text(QStringLiteral("lblStudentName(3)")), normal ? QStringLiteral("Zeller") : QStringLiteral(" Zeller"));
    // The rows of the course itself are sorted, not just the labels: S2, with the last name Byron,
    // is now row 2 and stays in step with what a click on that label edits.
    EXPECT_EQ(h.state.course.row(2).id, QStringLiteral("S2"));
}

TEST_P(MainWindowTest, HoverMarksAnAbsentCellUntilThePointerMovesOn)
{
    writeCourse(5, 4);
    open();
    // S3 misses session 5, which is in the last column: 21 + 3 = 24.
    QLabel* absent = child<QLabel>(QStringLiteral("lblSession(24)"));
    ASSERT_EQ(absent->text(), QStringLiteral("Ab"));
    hover(absent);
    EXPECT_TRUE(absent->font().bold());
    EXPECT_EQ(absent->toolTip(), QStringLiteral("Absent"));
    // A cell with a score takes the mark away from the absent one but gets none itself.
    QLabel* score = child<QLabel>(QStringLiteral("lblSession(23)"));
    hover(score);
    EXPECT_FALSE(absent->font().bold());
    EXPECT_TRUE(absent->toolTip().isEmpty());
    EXPECT_FALSE(score->font().bold());

    QLabel* name = child<QLabel>(QStringLiteral("lblStudentName(2)"));
    hover(name);
    EXPECT_TRUE(name->font().bold());
    // A point near the right edge. The move is sent to the window itself, as when the pointer
    // leaves the labels for the background.
    const QPoint background(window->width() - 3, window->height() / 2);
    QMouseEvent move(QEvent::MouseMove, background, window->mapToGlobal(background), Qt::NoButton, Qt::NoButton,
                     Qt::NoModifier);
    QApplication::sendEvent(window.get(), &move);
    EXPECT_FALSE(name->font().bold());
}

TEST_P(MainWindowTest, ClosingTheWindowEndsTheProgramButUnloadingItDoesNot)
{
    open();
    window->close();
    // The recorder only notes the call and ends nothing, so close() returns here with the window
    // still in place.
    EXPECT_EQ(actions.calls, QStringList{QStringLiteral("exitProgram")});
    // Here the end came back (the user kept unsaved Set Scores edits): the window stays.
    EXPECT_TRUE(window->isVisible());

    actions.calls.clear();
    // Replaces the window that close() was tried on; neither that nor the unload() below may
    // report an exit.
    open();
    window->unload();
    EXPECT_TRUE(actions.calls.isEmpty());
    // unload() leaves the deletion to the event loop, so the unique_ptr has to give the window up
    // or it would be deleted twice. With no loop running, the next line delivers that deletion.
    window.release(); // deleted by the event loop
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

INSTANTIATE_TEST_SUITE_P(Layouts, MainWindowTest, ::testing::Values(MainLayout::Normal, MainLayout::Dpi120),
                         [](const auto& row) { return layoutName(row.param).toStdString(); });
// Instantiating the base suite does not cover a derived one; without this the button tests would
// not run.
INSTANTIATE_TEST_SUITE_P(Layouts, MainWindowButtons, ::testing::Values(MainLayout::Normal, MainLayout::Dpi120),
                         [](const auto& row) { return layoutName(row.param).toStdString(); });

} // namespace
