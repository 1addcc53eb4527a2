#pragma once

#include "gradebook/main_window/GradebookState.h"

#include <QString>

#include <vector>

namespace gradebook {

// One control's place in twips.
struct ControlPlace {
    QString name; // the control's objectName
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
};

// The Set Scores dialog's two layout tables: frmSetSessionScoring for the normal main window
// and frmSetScr_120DPI for the 120-DPI one. They differ in geometry, font, the course title
// box's name, the histogram button's caption and the cap box's length; everything the
// dialog does is the same in both.
struct SetScoresLayout {
    QString formName;
    int width = 0; // twips
    int height = 0;
    double fontPoints = 9;
    QString courseTitleName; // txtClass, or txtClassName in the 120-DPI layout
    QString histogramCaption;
    int capMaxLength = 5;
    std::vector<ControlPlace> places;

    // The place of a control; a zero place when the table has none.
    [[nodiscard]] ControlPlace place(const QString& name) const;
};

[[nodiscard]] const SetScoresLayout& setScoresLayout(MainLayout layout);

} // namespace gradebook
