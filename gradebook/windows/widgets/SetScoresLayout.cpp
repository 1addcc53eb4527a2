/*
 * Builds the two position tables of the Set Scores dialog once and hands out the one that fits the
 * main window's layout. The normal table is written out in twips, with its repeated rows and
 * columns computed in loops; the 120-DPI table is a scaled copy of it with its own names, captions
 * and limits. A change to a place in the normal table therefore moves that control in both
 * layouts. Callers get a const reference to a shared table and can look controls up in it by
 * object name.
 */
#include "gradebook/windows/widgets/SetScoresLayout.h"

#include <cmath>

namespace gradebook {

namespace {

// The normal layout: the session summary on the left, under the question picture when it is
// shown, with the participation fields below it; the cap and the question page on the right;
// the buttons along the bottom.
std::vector<ControlPlace> normalPlaces()
{
    // The names must match the controls' object names to the letter, since place() finds an entry
    // by exact name; the numbers are left, top, width and height.
    std::vector<ControlPlace> places = {
        {QStringLiteral("lblSummaryBand"), 120, 120, 5400, 300},
        {QStringLiteral("Image1"), 120, 120, 5400, 4200},
        {QStringLiteral("lblParticipationBand"), 120, 3600, 5400, 300},
        {QStringLiteral("lblPointsAwardedCaption"), 240, 4020, 4200, 285},
        {QStringLiteral("txtPointsAwarded"), 4560, 3990, 840, 315},
        {QStringLiteral("lblMinResponsesCaption"), 240, 4380, 4200, 540},
        {QStringLiteral("txtMinResponses"), 4560, 4470, 840, 315},
        {QStringLiteral("lblPerformanceBand"), 5700, 120, 4380, 300},
        {QStringLiteral("chkTruncPerf"), 5820, 510, 255, 285},
        {QStringLiteral("lblNotToExceed"), 6120, 525, 1300, 285},
        {QStringLiteral("txtPerfMaxPoints"), 7440, 480, 780, 315},
        {QStringLiteral("lblPointsWord"), 8300, 525, 900, 285},
        {QStringLiteral("lblTotalPerfCaption"), 5820, 870, 3240, 540},
        {QStringLiteral("lblTotalPerfPoints"), 9150, 1000, 850, 285},
        {QStringLiteral("lblQuestionTitleCaption"), 5820, 1470, 1500, 285},
        {QStringLiteral("txtQuestionName"), 5820, 1770, 4200, 315},
        {QStringLiteral("lblPreviousMark"), 5820, 2160, 150, 285},
        {QStringLiteral("lblPrevious"), 5990, 2160, 760, 285},
        {QStringLiteral("lblLinkBar"), 6770, 2160, 120, 285},
        {QStringLiteral("lblNext"), 6910, 2160, 480, 285},
        {QStringLiteral("lblNextMark"), 7410, 2160, 150, 285},
        {QStringLiteral("lblDeleteCaption"), 5820, 2520, 2000, 285},
        {QStringLiteral("OptYes"), 7900, 2505, 800, 315},
        {QStringLiteral("OptNo"), 8760, 2505, 800, 315},
        {QStringLiteral("lblCorrectCaption"), 5820, 2910, 1500, 285},
        {QStringLiteral("cmbCorrect"), 7440, 2870, 1000, 330},
        {QStringLiteral("lblQuestionDelete"), 5820, 3280, 4200, 285},
        {QStringLiteral("lblPointsRowCaption"), 5820, 3930, 1300, 285},
        {QStringLiteral("lblCountRowCaption"), 5820, 4290, 1300, 285},
        {QStringLiteral("lblPercentRowCaption"), 5820, 4620, 1300, 285},
        {QStringLiteral("cmdViewScreenShot"), 120, 5100, 2640, 420},
        {QStringLiteral("CmdHistogram"), 2880, 5100, 2640, 420},
        {QStringLiteral("cmdSet"), 5820, 5100, 1740, 420},
        {QStringLiteral("cmdCancel"), 7680, 5100, 1320, 420},
        {QStringLiteral("cmdHelp"), 9120, 5100, 420, 420},
    };
    // Captions and values are paired by index: entry i of both arrays lands on the same line, so a
    // line added or moved in one array needs the same change in the other, and the loop bound must
    // follow.
    const std::array<QString, 9> captions = {QStringLiteral("lblCourseCaption"),   QStringLiteral("lblDateCaption"),
                                             QStringLiteral("lblTimeCaption"),     QStringLiteral("lblStudentsCaption"),
                                             QStringLiteral("lblAverageCaption"),  QStringLiteral("lblQuestionsCaption"),
                                             QStringLiteral("lblDeletedCaption"),  QStringLiteral("lblUndeletedCaption"),
                                             QStringLiteral("lblTotalPointsCaption")};
    const std::array<QString, 9> values = {QStringLiteral("txtClass"),       QStringLiteral("lblSession"),
                                           QStringLiteral("lblTime"),        QStringLiteral("lblStudents"),
                                           QStringLiteral("lblAverage"),     QStringLiteral("lblTotQuestions"),
                                           QStringLiteral("lblDeleteNo"),    QStringLiteral("lblNonDeleted"),
                                           QStringLiteral("lblTotalPoints")};
    for (int i = 0; i < 9; ++i) {
        // The first line is at 510 and the ninth at 510 + 8 * 330 = 3150; that one ends at 3435,
        // above the participation band at 3600.
        const int top = 510 + i * 330;
        places.push_back({captions[static_cast<size_t>(i)], 240, top, 2300, 285});
        // The first value is a taller box that starts 30 twips higher, so that it ends level with
        // its caption: 480 + 315 and 510 + 285 are both 795.
        places.push_back({values[static_cast<size_t>(i)], 2600, i == 0 ? top - 30 : top, 2800, i == 0 ? 315 : 285});
    }
    for (int i = 0; i < 5; ++i) {
        // Columns 520 wide and 580 apart leave a gap of 60; the last runs from 7140 + 4 * 580 =
        // 9460 to 9980, inside the form's width of 10200.
        const int left = 7140 + i * 580;
        // The lblPer indices are split over two rows: 5 to 9 head the columns and 0 to 4 stand at
        // their foot. Column 2 holds lblPer(7), txtPoints(2), lblNum(2) and lblPer(2) from top to
        // bottom.
        places.push_back({QStringLiteral("lblPer(%1)").arg(i + 5), left, 3600, 520, 285});
        places.push_back({QStringLiteral("txtPoints(%1)").arg(i), left, 3900, 520, 315});
        places.push_back({QStringLiteral("lblNum(%1)").arg(i), left, 4290, 520, 285});
        places.push_back({QStringLiteral("lblPer(%1)").arg(i), left, 4620, 520, 285});
    }
    return places;
}

SetScoresLayout makeNormal()
{
    SetScoresLayout layout;
    layout.formName = QStringLiteral("frmSetSessionScoring");
    layout.width = 10200;
    layout.height = 5700;
    layout.fontPoints = 9;
    // Has to name an entry of the places table, or place(courseTitleName) gives a zero place.
    layout.courseTitleName = QStringLiteral("txtClass");
    layout.histogramCaption = QStringLiteral("VIEW HISTOGRAM  IMAGE");
    layout.capMaxLength = 5;
    layout.places = normalPlaces();
    return layout;
}

// The 120-DPI layout: the same places four fifths as large in twips with a smaller font, so
// that at 120 dots per inch it takes the pixels the normal layout takes at 96.
SetScoresLayout makeDpi120()
{
    SetScoresLayout layout = makeNormal();
    // The factor is 96 / 120. The width of 10200 becomes 8160 twips, and both come to 680 pixels
    // at their own resolution.
    const auto scale = [](int twips) { return static_cast<int>(std::lround(twips * 0.8)); };
    layout.formName = QStringLiteral("frmSetScr_120DPI");
    layout.width = scale(layout.width);
    layout.height = scale(layout.height);
    // Set outright rather than scaled: 9 * 0.8 would give 7.2.
    layout.fontPoints = 7.5;
    layout.courseTitleName = QStringLiteral("txtClassName");
    layout.histogramCaption = QStringLiteral("VIEW HISTOGRAM IMAGE");
    layout.capMaxLength = 3;
    for (ControlPlace& place : layout.places) {
        // The copied table still has the normal name; renaming the entry keeps it in step with
        // courseTitleName.
        if (place.name == QStringLiteral("txtClass"))
            place.name = layout.courseTitleName;
        place = {place.name, scale(place.left), scale(place.top), scale(place.width), scale(place.height)};
    }
    return layout;
}

} // namespace

// Returns a copy of the first match. A zero place still carries the name asked for, so a miss
// shows in its size and not in its name.
ControlPlace SetScoresLayout::place(const QString& name) const
{
    for (const ControlPlace& entry : places) {
        if (entry.name == name)
            return entry;
    }
    return {name, 0, 0, 0, 0};
}

const SetScoresLayout& setScoresLayout(MainLayout layout)
{
    // Both tables are built on the first call, whichever layout is asked for, and last until the
    // program ends, so the returned reference stays valid.
    static const SetScoresLayout normal = makeNormal();
    static const SetScoresLayout dpi120 = makeDpi120();
    return layout == MainLayout::Dpi120 ? dpi120 : normal;
}

} // namespace gradebook
