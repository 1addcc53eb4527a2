/*
 * Holds the two tables of positions, sizes and fonts for the main window and turns titles, names
 * and scores into the texts the grid shows. mainWindowLayout builds the tables on first use and
 * hands out a constant reference to the one wanted. The text functions look at the cuts and flags
 * in the table, not at its kind, so a display format is changed by changing a table value. Headers
 * and names share one cutting helper that also supplies the tool tip; the course label has a plain
 * cut without one.
 */
#include "gradebook/main_window/MainWindowLayout.h"

#include "foundation/NumberText.h"
#include "foundation/Text.h"

#include <QLocale>

namespace gradebook {

namespace {

const QString kTrebuchet = QStringLiteral("Trebuchet MS");

// The two flags are positional, bold before underline: trebuchet(12, true) is bold, trebuchet(12,
// false, true) is underlined and not bold.
FontSpec trebuchet(double points, bool bold = false, bool underline = false)
{
    return FontSpec{kTrebuchet, points, bold, underline};
}

// Positions are twips, so at 96 dpi, where a pixel is 15 twips, the window height of 9900 comes to
// 660 pixels.
MainWindowLayout makeNormal()
{
    MainWindowLayout l;
    l.kind = MainLayout::Normal;
    l.windowName = QStringLiteral("frmSubject");
    l.windowWidth = 12285;
    l.windowHeight = 9900;
    l.courseCaption = {4635, 840, 0, 0};
    l.courseLabel = {5865, 840, 0, 0};
    l.courseFont = trebuchet(15.75);
    l.displayName = {750, 1560, 1290, 0};
    l.displayNameFont = trebuchet(8.25);
    l.viewAll = {2085, 1560, 450, 345};
    l.viewAllFont = trebuchet(12);
    l.totalCaption = {3120, 1530, 0, 0};
    l.totalCaptionFont = trebuchet(12, true);
    // The columns are not evenly spaced (steps of 1770, 1755 and 1740), so each place is listed
    // rather than computed from the first.
    l.headerLeft = {4440, 6210, 7965, 9705};
    l.headerTop = 1395;
    l.headerWidth = 1545;
    l.headerHeight = 300;
    l.headerFont = trebuchet(11.25, false, true);
    // With the width of 195, the first box ends at 4455, 15 twips past its header's left edge at
    // 4440; the last ends at 9735, 30 past 9705. These are the overlaps the window has to resolve.
    l.exportLeft = {4260, 6030, 7785, 9540};
    l.exportTop = 1425;
    l.exportWidth = 195;
    l.exportHeight = 225;
    l.editLeft = {4410, 6120, 7890, 9660};
    l.editTop = 1755;
    l.editWidth = 1545;
    l.editHeight = 315;
    l.editFont = trebuchet(8.25, true);
    l.cellLeft = {4665, 6555, 8295, 10065};
    l.cellFont = trebuchet(12);
    l.totalLeft = 3060;
    l.totalFont = trebuchet(11.25, true);
    l.rowTop = {2250, 3030, 3930, 4710, 5520, 6300};
    l.nameLeft = {810, 825, 810, 810, 810, 810};
    l.nameTop = {2190, 3015, 3810, 4620, 5445, 6240};
    l.averageLeft = {810, 825, 825, 825, 825, 825};
    l.averageTop = {2505, 3345, 4140, 4935, 5760, 6540};
    // The widest reach is 825 + 2220 = 3045, just short of totalLeft at 3060; a larger width would
    // run names into the totals.
    l.nameWidth = 2220;
    l.nameFont = trebuchet(12, false, true);
    l.averageFont = trebuchet(12);
    l.studentScroll = {11340, 1380, 315, 5565};
    l.sessionScroll = {4230, 6960, 7125, 300};
    l.cmsLabel = {3015, 7815, 0, 0};
    l.cmsFont = FontSpec{QStringLiteral("Arial"), 11.25, true, false};
    l.syncButton = {7890, 7740, 3780, 390};
    l.reportsButton = {7890, 8295, 2700, 390};
    l.exitButton = {7890, 8835, 480, 390};
    l.exportSelectedButton = {735, 8295, 4200, 390};
    l.exportAllButton = {735, 8835, 3675, 390};
    l.commandFont = trebuchet(9.75, true);
    l.helpButton = {11655, 210, 420, 420};
    l.helpFont = FontSpec{QStringLiteral("Times New Roman"), 12, true, false};
    l.returnButton = {11655, 8835, 420, 420};
    l.returnFont = trebuchet(12.75, true);
    l.headerCut = 12;
    l.twoDecimals = true;
    l.trimmedNames = true;
    l.courseLabelCut = 40;
    return l;
}

// At 120 dpi a pixel is 12 twips, so the height of 7920 comes to 660 pixels, the same as the
// normal table at 96 dpi.
MainWindowLayout makeDpi120()
{
    MainWindowLayout l;
    l.kind = MainLayout::Dpi120;
    l.windowName = QStringLiteral("FrmS_120DPI");
    l.windowWidth = 9810;
    l.windowHeight = 7920;
    l.courseCaption = {3648, 540, 0, 0};
    l.courseLabel = {4884, 540, 0, 0};
    l.courseFont = trebuchet(15.75);
    l.displayName = {612, 1248, 1020, 0};
    l.displayNameFont = trebuchet(7.5);
    l.viewAll = {1644, 1260, 384, 276};
    l.viewAllFont = trebuchet(7.5);
    l.totalCaption = {2460, 1224, 0, 0};
    l.totalCaptionFont = trebuchet(10.5, true);
    l.headerLeft = {3708, 5124, 6540, 8016};
    l.headerTop = 1098; // the headers sit between 1092 and 1104
    l.headerWidth = 0;
    l.headerHeight = 0;
    l.headerFont = trebuchet(7.5, false, true);
    l.exportLeft = {3396, 4860, 6264, 7692};
    l.exportTop = 1116;
    l.exportWidth = 195;
    l.exportHeight = 225;
    l.editLeft = {3420, 4848, 6240, 7656};
    l.editTop = 1356;
    l.editWidth = 1344;
    l.editHeight = 288;
    l.editFont = trebuchet(7.5);
    l.cellLeft = {3660, 5112, 6516, 7968};
    l.cellFont = trebuchet(9);
    l.totalLeft = 2460;
    l.totalFont = trebuchet(9, true);
    l.rowTop = {1848, 2496, 3204, 3852, 4464, 5112};
    l.nameLeft = {612, 612, 612, 612, 612, 612};
    l.nameTop = {1704, 2328, 2976, 3636, 4308, 4920};
    // This copies nameLeft, so it has to come after that array is filled; before it, all six
    // values would be 0.
    l.averageLeft = l.nameLeft;
    l.averageTop = {2016, 2664, 3300, 3948, 4620, 5220};
    // 612 + 1800 = 2412 keeps names and averages left of the totals at 2460.
    l.nameWidth = 1800;
    l.nameFont = trebuchet(9, false, true);
    l.averageFont = trebuchet(9);
    l.studentScroll = {9084, 1104, 216, 4476};
    l.sessionScroll = {3408, 5568, 5664, 204};
    l.cmsLabel = {2412, 6252, 0, 0};
    l.cmsFont = trebuchet(9, true);
    l.syncButton = {6024, 6240, 3432, 324};
    l.reportsButton = {6024, 6636, 2700, 324};
    l.exitButton = {6024, 7104, 480, 324};
    l.exportSelectedButton = {564, 6636, 3492, 324};
    l.exportAllButton = {564, 7104, 3480, 324};
    l.commandFont = trebuchet(7.5, true);
    l.helpButton = {9456, 48, 324, 324};
    l.helpFont = FontSpec{QStringLiteral("Times New Roman"), 10.5, true, false};
    l.returnButton = {9450, 7104, 330, 330};
    l.returnFont = trebuchet(9.75, true);
    // A negative cut makes headerText return the title untouched: not trimmed, not marked and
    // without a tool tip.
    l.headerCut = -1;
    l.twoDecimals = false;
    l.trimmedNames = false;
    l.courseLabelCut = -1;
    return l;
}

// Nothing tells the user that text was dropped, unlike marked. A length of 0 would give an empty
// text, which is why "no cut" is a negative number.
QString cut(const QString& text, int length)
{
    return length < 0 ? text : text.left(length);
}

// One character, added after the cut, so a text cut at 12 is shown as 13 characters.
const QChar kCutMark(0x2026);

// `whole` cut to `length` characters after the layout's prefix; when the cut drops more than
// blanks, the text ends in the mark and carries the whole text, trimmed, as its tool tip.
ShownText marked(const QString& prefix, const QString& whole, int length)
{
    // mid() gives the dropped tail, which is empty when the text is short enough. At 12,
    // "Introduction" is shown whole, while "Introduction to Cells" becomes "Introduction…" with
    // the full title as tool tip. Trailing blanks alone do not count as a cut.
    if (foundation::trimBlanks(whole.mid(length)).isEmpty())
        return {prefix + whole.left(length), {}};
    return {prefix + whole.left(length) + kCutMark, foundation::trimBlanks(whole)};
}

} // namespace

ShownText MainWindowLayout::headerText(const QString& displayTitle) const
{
    if (headerCut < 0)
        return {displayTitle, {}};
    return marked({}, foundation::trimBlanks(displayTitle), headerCut);
}

QString MainWindowLayout::scoreText(double value) const
{
    // Half to even sends 2.125 to 2.12 and 2.375 to 2.38. Rounding is needed before the shortest
    // format below, which would otherwise write out every digit of a value such as 1/3.
    double rounded = foundation::roundHalfEven(value * 100.0) / 100.0;
    if (rounded == 0)
        rounded = 0; // no "-0"
    // The user's decimal separator, but no thousands separator: scores are read as numbers.
    QLocale locale;
    locale.setNumberOptions(QLocale::OmitGroupSeparator);
    return twoDecimals ? locale.toString(rounded, 'f', 2) : locale.toString(rounded, 'f', QLocale::FloatingPointShortest);
}

ShownText MainWindowLayout::nameText(const QString& name) const
{
    // Trimming comes before the count of 16, so leading blanks do not use up places. In the other
    // form they do, and the added blank comes on top of the 14.
    return trimmedNames ? marked({}, foundation::trimBlanks(name), 16) : marked(QStringLiteral(" "), name, 14);
}

QString MainWindowLayout::missingLastNameText(const QString& id) const
{
    // Unlike a name, the ID is not cut, whatever its length.
    return trimmedNames ? foundation::trimBlanks(id) : id;
}

QString MainWindowLayout::averageText(double total, int sessionCount) const
{
    // Testing for less than 1 avoids a division by zero. A total of 7.5 over 3 sessions gives 2.5,
    // written "2.50" with two decimals and a point as separator.
    return QStringLiteral("Average: ") + scoreText(sessionCount < 1 ? 0.0 : total / sessionCount);
}

QString MainWindowLayout::courseLabelText(const QString& courseName) const
{
    return cut(courseName, courseLabelCut);
}

const MainWindowLayout& mainWindowLayout(MainLayout layout)
{
    static const MainWindowLayout normal = makeNormal();
    static const MainWindowLayout dpi120 = makeDpi120();
    // Any value other than Dpi120 gets the normal table.
    return layout == MainLayout::Dpi120 ? dpi120 : normal;
}

} // namespace gradebook
