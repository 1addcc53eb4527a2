#pragma once

#include "gradebook/main_window/GradebookState.h"

#include <QString>

#include <array>

namespace gradebook {

// A place on the window in twips (1/1440 inch); a width or height of 0 means the control
// sizes itself to its text.
struct TwipsBox {
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;

    bool operator==(const TwipsBox&) const = default;
};

// A text as the grid shows it. A text cut to its display length ends in "…", so that the cut
// shows, and its whole text is then the tool tip; a text shown whole has no tool tip.
struct ShownText {
    QString text;
    QString toolTip;

    bool operator==(const ShownText&) const = default;
};

struct FontSpec {
    QString family;
    double points = 0;
    bool bold = false;
    bool underline = false;

    bool operator==(const FontSpec&) const = default;
};

// One layout of the main window: where every control sits, its font, and how the grid and
// the course label write their texts. The two layouts share every behaviour and differ only
// in what this table holds.
struct MainWindowLayout {
    static constexpr int kColumns = 4;
    static constexpr int kRows = 6;

    MainLayout kind = MainLayout::Normal;
    QString windowName; // the form name: the help key and the window's objectName
    int windowWidth = 0;
    int windowHeight = 0;

    TwipsBox courseCaption; // Label1 "Course:"
    TwipsBox courseLabel;   // lblSubject
    FontSpec courseFont;
    TwipsBox displayName;   // cmbDisplayName (its height is the combo's own)
    FontSpec displayNameFont;
    TwipsBox viewAll;       // CmdViewAll
    FontSpec viewAllFont;
    TwipsBox totalCaption;  // Label2 "Total"
    FontSpec totalCaptionFont;

    // lblSession 0, 7, 14, 21 as designed; the window lays each header between its own export
    // box and the next column's, which the design's places overlap by a pixel or two.
    std::array<int, kColumns> headerLeft{};
    int headerTop = 0;
    int headerWidth = 0;  // 0: sized to the text
    int headerHeight = 0;
    FontSpec headerFont;

    std::array<int, kColumns> exportLeft{}; // chkExport 0..3
    int exportTop = 0;
    int exportWidth = 0;
    int exportHeight = 0;

    std::array<int, kColumns> editLeft{}; // cmdEdit 0..3
    int editTop = 0;
    int editWidth = 0;
    int editHeight = 0;
    FontSpec editFont;

    std::array<int, kColumns> cellLeft{}; // lblSession 7c + r
    FontSpec cellFont;
    int totalLeft = 0; // lblTotal 1..6
    FontSpec totalFont;
    std::array<int, kRows> rowTop{}; // cells and totals, rows 1..6
    std::array<int, kRows> nameLeft{};
    std::array<int, kRows> nameTop{};
    std::array<int, kRows> averageLeft{};
    std::array<int, kRows> averageTop{};
    int nameWidth = 0; // names and averages end before the totals
    FontSpec nameFont;
    FontSpec averageFont;

    TwipsBox studentScroll; // vscrlStudent, with shpvscrlbar behind it
    TwipsBox sessionScroll; // hscrlSession
    TwipsBox cmsLabel;      // lblCMS
    FontSpec cmsFont;

    TwipsBox syncButton;           // CmdSyncWebRegn
    TwipsBox reportsButton;        // CmdSessionSummaryReport
    TwipsBox exitButton;           // CmdExitApp
    TwipsBox exportSelectedButton; // CmdExportSelected
    TwipsBox exportAllButton;      // CmdExportAll
    FontSpec commandFont;
    TwipsBox helpButton; // cmdHelp
    FontSpec helpFont;
    TwipsBox returnButton; // cmdReturn
    FontSpec returnFont;

    // Display formats of the grid and the course label; a cut of -1 keeps the whole text.
    int headerCut = -1;
    bool twoDecimals = false; // "7.00" rather than "7"
    bool trimmedNames = true; // trimmed, cut at 16; else a blank and the first 14 untrimmed
    int courseLabelCut = -1;

    // A session header: the display title, trimmed and cut to 12 characters (normal), or whole.
    [[nodiscard]] ShownText headerText(const QString& displayTitle) const;
    // A score, total or average, rounded half to even to two decimals: "2.50" (normal) or
    // "2.5", with the user's decimal separator.
    [[nodiscard]] QString scoreText(double value) const;
    // A name in the name column: trimmed and cut to 16 characters (normal), or a blank and the
    // first 14 characters untrimmed.
    [[nodiscard]] ShownText nameText(const QString& name) const;
    // The row's ID where the roster has no last name ("Last Name" chosen).
    [[nodiscard]] QString missingLastNameText(const QString& id) const;
    // "Average: " and the score text of total / sessions; the course without sessions shows
    // the score text of 0.
    [[nodiscard]] QString averageText(double total, int sessionCount) const;
    // lblSubject: the first 40 characters (normal) or the whole text.
    [[nodiscard]] QString courseLabelText(const QString& courseName) const;
};

// The table of a layout; both live for the whole program.
[[nodiscard]] const MainWindowLayout& mainWindowLayout(MainLayout layout);

} // namespace gradebook
