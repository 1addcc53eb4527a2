/*
 * Checks that a student's last name too long for its grid label is cut with an ellipsis and that
 * the label's tool tip gives the typed name back in full. For each name it opens a course with one
 * voter, S1, gives S1 that name in the roster, switches the name choice and sends the label a tool
 * tip event. The tip is read as displayed, with its markup interpreted, so a name whose tags Qt
 * took for formatting would not match.
 */
#include "gradebook/main_window/widgets/MainWindow.h"

#include "gradebook/main_window/widgets/CutMarkLabel.h"

#include "tests/gradebook/main_window/GradebookHarness.h"
#include "tests/gradebook/main_window/RecordingMainWindowActions.h"
#include "tests/support/NamedRows.h"

#include <QComboBox>
#include <QHelpEvent>
#include <QLabel>
#include <QTextDocument>
#include <QToolTip>

#include <gtest/gtest.h>

#include <memory>

namespace {

using gradebook::MainLayout;

struct CutNameRow {
    const char* name;
    const char* lastName;
};

// What a person reads in the tip that the pointer brings up over `label`.
QString tipShownOver(QWidget& label)
{
    QToolTip::hideText();
    const QPoint at = label.rect().center();
    QHelpEvent event(QEvent::ToolTip, at, label.mapToGlobal(at));
    QApplication::sendEvent(&label, &event);
    // No tip gives an empty string, which matches none of the expected names.
    if (!QToolTip::isVisible())
        return {};
    const QString tip = QToolTip::text();
    QTextDocument shown;
    // A tool tip uses this same test to choose between markup and plain text: a raw
    // "<b>Montgomery</b>" would come back here as "Montgomery".
    if (Qt::mightBeRichText(tip))
        shown.setHtml(tip);
    else
        shown.setPlainText(tip);
    QToolTip::hideText();
    return shown.toPlainText();
}

class CutNameToolTip : public ::testing::TestWithParam<CutNameRow> {};

// A last name too long for the grid ends in "…"; resting the pointer on it shows the whole name
// as typed, also when it looks like markup, as a cut header shows its whole title.
TEST_P(CutNameToolTip, ShowsTheWholeNameAsTyped)
{
    gradebooktest::GradebookHarness h;
    gradebooktest::RecordingMainWindowActions actions;
    h.writeSession(QStringLiteral("L1009281001.csv"), {{"1A0001", "S1"}}, 1, "A session title far too long to show");
    auto window = std::make_unique<gradebook::MainWindow>(h.state, h.services, actions, MainLayout::Normal);
    window->openCourse();
    window->show();
    const QString lastName = QString::fromUtf8(GetParam().lastName);
    // The names go in after openCourse(), since opening empties the harness's roster. Choosing
    // entry 0 then redraws the rows with last names.
    h.state.roster.setRosterNames(QStringLiteral("S1"), QStringLiteral("Ada"), lastName);
    window->findChild<QComboBox*>(QStringLiteral("cmbDisplayName"))->setCurrentIndex(0);

    auto* name = window->findChild<gradebook::CutMarkLabel*>(QStringLiteral("lblStudentName(1)"));
    ASSERT_NE(name, nullptr);
    // Without a cut there would be nothing for the tip to restore, so the test stops here if the
    // name fits.
    ASSERT_TRUE(name->drawnText().endsWith(QChar(0x2026))) << name->drawnText().toStdString();
    EXPECT_EQ(tipShownOver(*name), lastName);

    auto* header = window->findChild<QLabel*>(QStringLiteral("lblSession(0)"));
    ASSERT_NE(header, nullptr);
    EXPECT_EQ(tipShownOver(*header), QStringLiteral("A session title far too long to show"));
}

INSTANTIATE_TEST_SUITE_P(Names, CutNameToolTip,
                         ::testing::Values(CutNameRow{"Plain", "Montgomery-Featherstonehaugh"},
                                           CutNameRow{"Script", "<script>alert(1)</script>"},
                                           CutNameRow{"Comment", "<!-- Montgomery-Featherstonehaugh"},
                                           CutNameRow{"Entity", "Smith &amp; Featherstonehaugh"},
                                           CutNameRow{"Tags", "<b>Montgomery</b><i>Featherstone</i>"}),
                         rowName<CutNameRow>);

} // namespace
