#pragma once

#include "gradebook/main_window/CmsRosterLoader.h"
#include "gradebook/main_window/CourseOpen.h"
#include "gradebook/main_window/GradebookState.h"
#include "gradebook/main_window/ProgramVersion.h"

#include <QWidget>

#include <array>

class QCheckBox;
class QComboBox;
class QFrame;
class QLabel;
class QPushButton;
class QScrollBar;

namespace gradebook {

class MainWindowActions;
struct FontSpec;
struct MainWindowLayout;
struct TwipsBox;

// The gradebook's main window (frmSubject, or FrmS_120DPI in the 120-DPI layout): the course
// name, the students-by-sessions grid and the commands. Both layouts are this one class over
// their layout table. The window draws the grid and hands every command to the actions; the
// course open runs before it is shown.
class MainWindow : public QWidget, public CourseOpenView {
public:
    MainWindow(GradebookState& state, GradebookServices& services, MainWindowActions& actions, MainLayout layout,
               QWidget* parent = nullptr);
    ~MainWindow() override;
    Q_DISABLE_COPY_MOVE(MainWindow)

    // The version stamped into the course's parameters at the open; set before openCourse.
    void setProgramVersion(const ProgramVersion& version) { version_ = version; }
    // The course-management system's roster load; until one is set the roster stays empty.
    void setRosterLoader(CmsRosterLoader& loader) { rosterLoader_ = &loader; }

    // Loads the course of the state's course folder into the window (not yet shown).
    void openCourse();

    // Closes the window and deletes it later without ending the program (the return to the
    // course chooser). Any other close, the close box's or Alt+F4's, ends the program.
    void unload();

    [[nodiscard]] MainLayout layout() const;
    // frmSubject or FrmS_120DPI: the help key.
    [[nodiscard]] QString windowName() const;
    [[nodiscard]] bool isUpdatingTable() const { return updatingTable_; }

    // CourseGridView
    void clearTable() override;
    void updateTable() override;
    [[nodiscard]] int displayNameIndex() const override;
    void setPaging(const GridPaging& paging) override;

    // CourseOpenView
    void colourControls() override;
    void showCaption(const QString& caption) override;
    void showCourseLabel(const QString& text) override;
    void fillDisplayChoices() override;
    void showCmsLabel() override;
    void letEventsRun() override;
    void lowerUpdatingFlag() override { updatingTable_ = false; }
    void setSessionScroll(bool visible, int maximum, int value) override;
    void showEmptyCourse() override;
    void setReturnVisible(bool visible) override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    class LabelEvents;
    // Hover and click on the grid's headers, cells and names.
    bool labelEvent(QObject* watched, QEvent* event);
    LabelEvents* labelEvents_ = nullptr;

    void build();
    QLabel* addLabel(const QString& name, const QString& text, const TwipsBox& box, const FontSpec& font,
                     const QColor& colour);
    QPushButton* addButton(const QString& name, const QString& text, const TwipsBox& box, const FontSpec& font);
    void place(QWidget& widget, const TwipsBox& box);
    [[nodiscard]] QFont fontOf(const FontSpec& spec) const;
    [[nodiscard]] int px(int twips) const;
    void setCaption(QLabel& label, const QString& text, bool sizeToText);
    void setBold(QLabel& label, bool bold, bool sizeToText);

    void onSessionScrolled(int value);
    void onDisplayChoice(int index);
    void onSessionLabelHover(int index);
    void onSessionLabelClicked(int index);
    void onNameClicked(int row);
    void resetHoverState(int except);

    GradebookState& state_;
    GradebookServices& services_;
    MainWindowActions& actions_;
    const MainWindowLayout& layout_;
    int dpi_;
    ProgramVersion version_ = kProgramVersion;
    EmptyRosterLoader emptyRoster_;
    CmsRosterLoader* rosterLoader_;
    bool updatingTable_ = false;
    bool unloading_ = false;
    int headerPixelSize_ = 0;

    std::array<QLabel*, 28> sessionLabels_{}; // lblSession: 7c header, 7c + r cells
    std::array<QLabel*, 7> nameLabels_{};     // lblStudentName 0..6
    std::array<QLabel*, 7> totalLabels_{};    // lblTotal 1..6
    std::array<QLabel*, 7> averageLabels_{};  // lblAverage 0..6
    std::array<QCheckBox*, 4> exportBoxes_{}; // chkExport
    std::array<QPushButton*, 4> editButtons_{}; // cmdEdit
    QLabel* courseLabel_ = nullptr; // lblSubject
    QLabel* cmsLabel_ = nullptr;    // lblCMS
    QComboBox* displayName_ = nullptr;
    QScrollBar* sessionScroll_ = nullptr; // hscrlSession
    QScrollBar* studentScroll_ = nullptr; // vscrlStudent
    QFrame* studentScrollGround_ = nullptr; // shpvscrlbar
    QPushButton* returnButton_ = nullptr;
};

} // namespace gradebook
