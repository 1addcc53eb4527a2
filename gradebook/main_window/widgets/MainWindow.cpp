#include "gradebook/main_window/widgets/MainWindow.h"

#include "gradebook/course_data/CourseLoad.h"
#include "gradebook/main_window/GridPage.h"
#include "gradebook/main_window/MainWindowActions.h"
#include "gradebook/main_window/MainWindowLayout.h"
#include "gradebook/main_window/widgets/CutMarkLabel.h"

#include "foundation/widgets/TypedKey.h"

#include "platform/Clock.h"
#include "platform/Screen.h"

#include <QCheckBox>
#include <QStyle>
#include <QCloseEvent>
#include <QComboBox>
#include <QCoreApplication>
#include <QFontMetrics>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QMouseEvent>
#include <QPushButton>
#include <QScrollBar>

#include <cmath>

namespace gradebook {

namespace {

const QColor kTeal(0, 128, 128);
const QColor kGreen(0, 192, 0);
const QColor kAverageGreen(0, 128, 0);
const QColor kControlGround(238, 240, 236);
const QColor kAverageGround(255, 254, 166);

// The command buttons: a teal gradient that lightens under the pointer.
const QString kButtonStyle = QStringLiteral(
    "QPushButton[teal=\"true\"] { color: white; border: 1px solid #006060; border-radius: 3px; padding: 0px 2px;"
    " background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #33a3a3, stop:1 #006868); }"
    "QPushButton[teal=\"true\"]:hover { background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #5cc4c4,"
    " stop:1 #008080); }"
    "QPushButton[teal=\"true\"]:pressed { background: #005050; }"
    // The button that has the keyboard shows it, as a dotted line inside its border: Space presses it.
    "QPushButton[teal=\"true\"]:focus { outline: 1px dotted white; }"
    "QPushButton[teal=\"true\"]:disabled { color: #d8e0e0; background: qlineargradient(x1:0, y1:0, x2:0, y2:1,"
    " stop:0 #a8c4c4, stop:1 #7fa3a3); border-color: #7fa3a3; }");

// What stands for the symbol-font captions.
const QString kViewAllSymbol = QStringLiteral("\u2630");  // the list of unregistered remotes
const QString kReturnSymbol = QStringLiteral("\u21A9");   // back to the course chooser
const QString kReleaseNotesSymbol = QStringLiteral("\u2709");

// The stand-in fonts run wider than the design's, so a text that would not fit its fixed box
// gets a smaller size instead of being cut.
void fitToWidth(QWidget& widget, const QString& text, int room, int pixelSize)
{
    QFont font = widget.font();
    font.setPixelSize(pixelSize);
    while (pixelSize > 6 && QFontMetrics(font).horizontalAdvance(text) > room)
        font.setPixelSize(--pixelSize);
    if (font != widget.font())
        widget.setFont(font);
}

// The largest size, from the layout's own down to two thirds of it, at which the caption fits
// the header bold as well as plain, so that the hover mark does not push it past its room.
void fitHeader(QLabel& header, int pixelSize)
{
    const int smallest = std::max(7, pixelSize * 2 / 3);
    QFont bold = header.font();
    bold.setBold(true);
    bold.setPixelSize(pixelSize);
    while (pixelSize > smallest && QFontMetrics(bold).horizontalAdvance(header.text()) > header.contentsRect().width())
        bold.setPixelSize(--pixelSize);
    QFont font = header.font();
    font.setPixelSize(pixelSize);
    if (font != header.font())
        header.setFont(font);
}

QString indexed(const char* name, int index)
{
    return QStringLiteral("%1(%2)").arg(QLatin1String(name)).arg(index);
}

void setTextColour(QWidget& widget, const QColor& colour)
{
    // Active and inactive only: a disabled control greys as usual.
    QPalette palette = widget.palette();
    palette.setColor(QPalette::Active, QPalette::WindowText, colour);
    palette.setColor(QPalette::Inactive, QPalette::WindowText, colour);
    widget.setPalette(palette);
}

} // namespace

// Hands the mouse events of the grid's labels to the window.
class MainWindow::LabelEvents final : public QObject {
public:
    explicit LabelEvents(MainWindow& window) : QObject(&window), window_(window) {}
    bool eventFilter(QObject* watched, QEvent* event) override { return window_.labelEvent(watched, event); }

private:
    MainWindow& window_;
};

MainWindow::MainWindow(GradebookState& state, GradebookServices& services, MainWindowActions& actions,
                       MainLayout layout, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint),
      state_(state), services_(services), actions_(actions), layout_(mainWindowLayout(layout)),
      dpi_(services.screen.logicalDpi() > 0 ? services.screen.logicalDpi() : 96), emptyRoster_(state.roster),
      rosterLoader_(&emptyRoster_)
{
    setObjectName(layout_.windowName);
    build();
    // The labels' own filter, not the application's: a window opened by a click installs
    // application filters of its own, and the application then hands the same click to the
    // filters after it once more.
    labelEvents_ = new LabelEvents(*this);
    for (QLabel* label : sessionLabels_)
        label->installEventFilter(labelEvents_);
    for (QLabel* label : nameLabels_)
        label->installEventFilter(labelEvents_);
    // F1 anywhere in the window.
    if (QCoreApplication* app = QCoreApplication::instance())
        app->installEventFilter(this);
}

MainWindow::~MainWindow()
{
    // The labels outlive this part of the window; their events must not reach it.
    delete labelEvents_;
    if (QCoreApplication* app = QCoreApplication::instance())
        app->removeEventFilter(this);
}

MainLayout MainWindow::layout() const
{
    return layout_.kind;
}

QString MainWindow::windowName() const
{
    return layout_.windowName;
}

int MainWindow::px(int twips) const
{
    return platform::twipsToPixels(twips, dpi_);
}

QFont MainWindow::fontOf(const FontSpec& spec) const
{
    QFont font(spec.family);
    font.setStyleHint(spec.family.startsWith(QStringLiteral("Times")) ? QFont::Serif : QFont::SansSerif);
    // Points at the layout's DPI, so text keeps its size against the twips geometry.
    font.setPixelSize(std::max(1, static_cast<int>(std::lround(spec.points * dpi_ / 72.0))));
    font.setBold(spec.bold);
    font.setUnderline(spec.underline);
    return font;
}

void MainWindow::place(QWidget& widget, const TwipsBox& box)
{
    widget.move(px(box.left), px(box.top));
    if (box.width > 0 && box.height > 0)
        widget.resize(px(box.width), px(box.height));
    else if (box.width > 0)
        widget.resize(px(box.width), widget.sizeHint().height());
    else
        widget.adjustSize();
}

QLabel* MainWindow::addLabel(const QString& name, const QString& text, const TwipsBox& box, const FontSpec& font,
                             const QColor& colour)
{
    auto* label = new QLabel(text, this);
    label->setObjectName(name);
    label->setFont(fontOf(font));
    label->setTextFormat(Qt::PlainText);
    setTextColour(*label, colour);
    place(*label, box);
    return label;
}

QPushButton* MainWindow::addButton(const QString& name, const QString& text, const TwipsBox& box, const FontSpec& font)
{
    auto* button = new QPushButton(text, this);
    button->setObjectName(name);
    button->setProperty("teal", true);
    // On the button, not the window: a style sheet on the window would also reach the windows it
    // opens (Set Scores, the student and remote windows) and take their own font family from
    // every control of theirs, which then draws in the desktop's default family and runs wider.
    button->setStyleSheet(kButtonStyle);
    button->setFont(fontOf(font));
    button->setFocusPolicy(Qt::TabFocus);
    place(*button, box);
    fitToWidth(*button, text, button->width() - 8, button->font().pixelSize());
    return button;
}

void MainWindow::build()
{
    const MainWindowLayout& l = layout_;
    // The window's client area: the design's outer size less its border and title bar.
    setFixedSize(px(l.windowWidth - 30), px(l.windowHeight - 480));
    const QSize screen = services_.screen.size();
    move((screen.width() - width()) / 2, (screen.height() - height()) / 2);
    setAutoFillBackground(true);
    QPalette ground = palette();
    ground.setColor(QPalette::Window, Qt::white);
    setPalette(ground);
    setMouseTracking(true);

    addLabel(QStringLiteral("Label1"), QStringLiteral("Course:"), l.courseCaption, l.courseFont, kTeal);
    courseLabel_ = addLabel(QStringLiteral("lblSubject"), QString(), l.courseLabel, l.courseFont, kGreen);

    displayName_ = new QComboBox(this);
    displayName_->setObjectName(QStringLiteral("cmbDisplayName"));
    displayName_->setFont(fontOf(l.displayNameFont));
    displayName_->setEditable(false);
    place(*displayName_, l.displayName);
    fitToWidth(*displayName_, QStringLiteral("Student ID"), displayName_->width() - 30,
               displayName_->font().pixelSize());
    connect(displayName_, &QComboBox::currentIndexChanged, this, [this](int index) { onDisplayChoice(index); });

    auto* viewAll = addButton(QStringLiteral("CmdViewAll"), kViewAllSymbol, l.viewAll, l.viewAllFont);
    connect(viewAll, &QPushButton::clicked, this, [this] { actions_.viewUnregistered(); });

    addLabel(QStringLiteral("Label2"), QStringLiteral("Total"), l.totalCaption, l.totalCaptionFont, kTeal)
        ->setAlignment(Qt::AlignCenter);

    headerPixelSize_ = fontOf(l.headerFont).pixelSize();
    // Each header keeps a few pixels clear of the export boxes on both sides of it and of the
    // scroll bar, whatever the length of the title.
    const int headerGap = 4;
    const int headerHeight = std::max(px(l.headerHeight), QFontMetrics(fontOf(l.headerFont)).height());
    for (int c = 0; c < MainWindowLayout::kColumns; ++c) {
        const auto column = static_cast<size_t>(c);
        // Centred in the room between its own export box and the next column's (the student
        // scroll bar after the last column).
        auto* header = new CutMarkLabel(this);
        header->setObjectName(indexed("lblSession", 7 * c));
        header->setFont(fontOf(l.headerFont));
        header->setTextFormat(Qt::PlainText);
        setTextColour(*header, kTeal);
        const int headerLeft = px(l.exportLeft[column] + l.exportWidth) + headerGap;
        const int headerRight = (c + 1 < MainWindowLayout::kColumns ? px(l.exportLeft[column + 1])
                                                                     : px(l.studentScroll.left)) - headerGap;
        header->setGeometry(headerLeft, px(l.headerTop), headerRight - headerLeft, headerHeight);
        header->setAlignment(Qt::AlignCenter);
        sessionLabels_[static_cast<size_t>(7 * c)] = header;

        auto* box = new QCheckBox(this);
        box->setObjectName(indexed("chkExport", c));
        place(*box, TwipsBox{l.exportLeft[column], l.exportTop, l.exportWidth, l.exportHeight});
        // The style's square is a pixel or two larger than the designed box at some DPIs: the
        // box grows to it, right and down, so that the square is drawn whole.
        box->resize(box->size().expandedTo(QSize(box->style()->pixelMetric(QStyle::PM_IndicatorWidth, nullptr, box),
                                                  box->style()->pixelMetric(QStyle::PM_IndicatorHeight, nullptr, box))));
        box->setEnabled(false);
        connect(box, &QCheckBox::clicked, this, [this, c](bool ticked) {
            if (!updatingTable_)
                actions_.exportFlagClicked(c, ticked);
        });
        exportBoxes_[column] = box;

        QPushButton* edit = addButton(indexed("cmdEdit", c), QStringLiteral("Set Scores"),
                                      TwipsBox{l.editLeft[column], l.editTop, l.editWidth, l.editHeight}, l.editFont);
        edit->setEnabled(false);
        connect(edit, &QPushButton::clicked, this, [this, c] { actions_.setScores(c); });
        editButtons_[column] = edit;

        for (int r = 1; r <= MainWindowLayout::kRows; ++r) {
            const TwipsBox cellBox{l.cellLeft[column], l.rowTop[static_cast<size_t>(r - 1)], 0, 0};
            QLabel* cell = addLabel(indexed("lblSession", 7 * c + r), QString(), cellBox, l.cellFont, kTeal);
            cell->setAlignment(Qt::AlignCenter);
            sessionLabels_[static_cast<size_t>(7 * c + r)] = cell;
        }
    }
    // The window watches the application's events (F1 before any control, the labels' moves
    // and clicks); the labels track the pointer so that their moves reach it.
    for (QLabel* label : sessionLabels_)
        label->setMouseTracking(true);

    nameLabels_[0] = addLabel(indexed("lblStudentName", 0), QString(), TwipsBox{}, l.nameFont, Qt::blue);
    averageLabels_[0] = addLabel(indexed("lblAverage", 0), QString(), TwipsBox{}, l.averageFont, kAverageGreen);
    for (int r = 1; r <= MainWindowLayout::kRows; ++r) {
        const auto row = static_cast<size_t>(r - 1);
        auto* name = new CutMarkLabel(this);
        name->setObjectName(indexed("lblStudentName", r));
        name->setFont(fontOf(l.nameFont));
        name->setTextFormat(Qt::PlainText);
        setTextColour(*name, Qt::blue);
        place(*name, TwipsBox{l.nameLeft[row], l.nameTop[row], l.nameWidth, 0});
        name->setMouseTracking(true);
        nameLabels_[static_cast<size_t>(r)] = name;
        QLabel* total = addLabel(indexed("lblTotal", r), QString(), TwipsBox{l.totalLeft, l.rowTop[row], 0, 0},
                                 l.totalFont, Qt::black);
        total->setAlignment(Qt::AlignCenter);
        totalLabels_[static_cast<size_t>(r)] = total;
        averageLabels_[static_cast<size_t>(r)] =
            addLabel(indexed("lblAverage", r), QString(),
                     TwipsBox{l.averageLeft[row], l.averageTop[row], l.nameWidth, 0}, l.averageFont, kAverageGreen);
    }

    studentScrollGround_ = new QFrame(this);
    studentScrollGround_->setObjectName(QStringLiteral("shpvscrlbar"));
    studentScrollGround_->setAutoFillBackground(true);
    place(*studentScrollGround_, l.studentScroll);
    studentScroll_ = new QScrollBar(Qt::Vertical, this);
    studentScroll_->setObjectName(QStringLiteral("vscrlStudent"));
    place(*studentScroll_, l.studentScroll);
    studentScroll_->setRange(0, 0);
    connect(studentScroll_, &QScrollBar::valueChanged, this, [this] { updateTable(); });

    sessionScroll_ = new QScrollBar(Qt::Horizontal, this);
    sessionScroll_->setObjectName(QStringLiteral("hscrlSession"));
    place(*sessionScroll_, l.sessionScroll);
    sessionScroll_->setRange(0, 0);
    sessionScroll_->setSingleStep(1);
    sessionScroll_->setPageStep(1);
    connect(sessionScroll_, &QScrollBar::valueChanged, this, [this](int value) { onSessionScrolled(value); });

    cmsLabel_ = addLabel(QStringLiteral("lblCMS"), QString(), l.cmsLabel, l.cmsFont, kTeal);

    auto connectButton = [this](QPushButton* button, void (MainWindowActions::*action)()) {
        connect(button, &QPushButton::clicked, this, [this, action] { (actions_.*action)(); });
    };
    connectButton(addButton(QStringLiteral("CmdSyncWebRegn"), QStringLiteral("Synchronize Student Web Registrations"),
                            l.syncButton, l.commandFont),
                  &MainWindowActions::syncWebRegistrations);
    connectButton(addButton(QStringLiteral("CmdSessionSummaryReport"), QStringLiteral("Run / Update HTML Reports"),
                            l.reportsButton, l.commandFont),
                  &MainWindowActions::runReports);
    connectButton(addButton(QStringLiteral("CmdExitApp"), QStringLiteral("Exit"), l.exitButton, l.commandFont),
                  &MainWindowActions::exitProgram);
    connectButton(addButton(QStringLiteral("CmdExportSelected"),
                            QStringLiteral("Export Selected Session(s) as csv (Excel) file"), l.exportSelectedButton,
                            l.commandFont),
                  &MainWindowActions::exportSelected);
    connectButton(addButton(QStringLiteral("CmdExportAll"), QStringLiteral("Export All Session(s) as csv (Excel) file"),
                            l.exportAllButton, l.commandFont),
                  &MainWindowActions::exportAll);
    QPushButton* help = addButton(QStringLiteral("cmdHelp"), QStringLiteral("?"), l.helpButton, l.helpFont);
    connect(help, &QPushButton::clicked, this, [this] { actions_.help(windowName()); });
    returnButton_ = addButton(QStringLiteral("cmdReturn"), kReturnSymbol, l.returnButton, l.returnFont);
    returnButton_->setToolTip(QStringLiteral("Click here to go back to \"choose your course screen\""));
    returnButton_->hide();
    connectButton(returnButton_, &MainWindowActions::returnToChooser);

    // Controls that exist for the commands' sake and are never shown.
    auto* roster = new QListWidget(this);
    roster->setObjectName(QStringLiteral("lstRoster"));
    roster->setSortingEnabled(true);
    roster->hide();
    auto hiddenButton = [this](const QString& name, const QString& text) {
        auto* button = new QPushButton(text, this);
        button->setObjectName(name);
        button->hide();
        return button;
    };
    hiddenButton(QStringLiteral("cmdNimbuvoSync"), QStringLiteral("Nimbuvo Sync"));
    hiddenButton(QStringLiteral("CmdExit"), QString());
    hiddenButton(QStringLiteral("CmdWebUpdate"), kReleaseNotesSymbol)
        ->setToolTip(QStringLiteral("Click here to view the latest application release notes"));
    auto* exportChoice = new QComboBox(this);
    exportChoice->setObjectName(QStringLiteral("cboExport"));
    exportChoice->setToolTip(QStringLiteral("Export for Course Management System"));
    exportChoice->hide();
    auto* termSummary = new QLabel(QStringLiteral("Term Summary report"), this);
    termSummary->setObjectName(QStringLiteral("lblTermSummaryReport"));
    termSummary->hide();
}

void MainWindow::openCourse()
{
    CourseOpen open(state_, services_, *rosterLoader_, version_);
    open.run(*this, layout_);
}

void MainWindow::setCaption(QLabel& label, const QString& text, bool sizeToText)
{
    if (label.text() == text)
        return;
    label.setText(text);
    if (sizeToText)
        label.adjustSize();
}

void MainWindow::setBold(QLabel& label, bool bold, bool sizeToText)
{
    if (label.font().bold() == bold)
        return;
    QFont font = label.font();
    font.setBold(bold);
    label.setFont(font);
    if (sizeToText)
        label.adjustSize();
}

void MainWindow::clearTable()
{
    for (int r = 1; r <= MainWindowLayout::kRows; ++r) {
        static_cast<CutMarkLabel*>(nameLabels_[static_cast<size_t>(r)])->setShownText({});
        totalLabels_[static_cast<size_t>(r)]->clear();
        averageLabels_[static_cast<size_t>(r)]->clear();
    }
    for (int x = 0; x < static_cast<int>(sessionLabels_.size()); ++x) {
        if (headerColumn(x))
            static_cast<CutMarkLabel*>(sessionLabels_[static_cast<size_t>(x)])->setShownText({});
        else
            sessionLabels_[static_cast<size_t>(x)]->clear();
    }
    for (int c = 0; c < MainWindowLayout::kColumns; ++c) {
        editButtons_[static_cast<size_t>(c)]->setEnabled(false);
        exportBoxes_[static_cast<size_t>(c)]->setEnabled(false);
    }
}

void MainWindow::updateTable()
{
    updatingTable_ = true;
    const GridPosition position{state_.window.pageNumber, studentScroll_->value(), displayNameIndex()};
    const GridPage page =
        buildGridPage(state_.course, state_.roster, state_.window.sessionExportFlags, position, layout_);

    {
        const QSignalBlocker blocker(sessionScroll_);
        sessionScroll_->setMaximum(std::max(0, page.sessionScrollMax));
    }
    sessionScroll_->setHidden(!page.sessionScrollVisible);
    if (page.stopped)
        return;

    for (int c = 0; c < MainWindowLayout::kColumns; ++c) {
        const GridColumn& column = page.columns[static_cast<size_t>(c)];
        auto& header = static_cast<CutMarkLabel&>(*sessionLabels_[static_cast<size_t>(7 * c)]);
        header.setShownText(column.header, column.headerToolTip);
        fitHeader(header, headerPixelSize_);
        header.setEnabled(column.enabled);
        editButtons_[static_cast<size_t>(c)]->setEnabled(column.enabled);
        QCheckBox& box = *exportBoxes_[static_cast<size_t>(c)];
        box.setEnabled(column.enabled);
        if (column.enabled)
            box.setChecked(column.ticked);
    }
    for (int r = 1; r <= MainWindowLayout::kRows; ++r) {
        const GridRow& row = page.rows[static_cast<size_t>(r - 1)];
        if (!row.drawn)
            continue;
        for (int c = 0; c < MainWindowLayout::kColumns; ++c)
            setCaption(*sessionLabels_[static_cast<size_t>(7 * c + r)], row.cells[static_cast<size_t>(c)], true);
        setCaption(*totalLabels_[static_cast<size_t>(r)], row.total, true);
        auto& name = static_cast<CutMarkLabel&>(*nameLabels_[static_cast<size_t>(r)]);
        name.setShownText(row.name, row.nameToolTip);
        setTextColour(name, row.redName ? QColor(255, 0, 0) : QColor(0, 0, 255));
        setCaption(*averageLabels_[static_cast<size_t>(r)], row.average, false);
    }
    updatingTable_ = false;
}

int MainWindow::displayNameIndex() const
{
    return displayName_->currentIndex();
}

void MainWindow::setPaging(const GridPaging& paging)
{
    state_.window.pageNumber = paging.pageNumber;
    state_.window.maxPages = paging.maxPages;
    // The load redraws the page itself once the rows are sorted.
    const QSignalBlocker blocker(studentScroll_);
    if (paging.studentScrollMax) {
        studentScroll_->setRange(0, *paging.studentScrollMax);
        studentScroll_->setPageStep(5);
        studentScroll_->setSingleStep(1);
    } else {
        studentScroll_->hide();
        studentScrollGround_->hide();
    }
}

void MainWindow::colourControls()
{
    // Labels keep a transparent ground, so only the boxes, lists, the combo and the scroll
    // bar's backing take the colour; the command buttons carry their own teal.
    for (QWidget* widget : findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        if (qobject_cast<QLabel*>(widget) || qobject_cast<QScrollBar*>(widget) || qobject_cast<QPushButton*>(widget))
            continue;
        QPalette palette = widget->palette();
        palette.setColor(QPalette::Window, kControlGround);
        palette.setColor(QPalette::Button, kControlGround);
        widget->setPalette(palette);
    }
    for (QLabel* average : averageLabels_) {
        QPalette palette = average->palette();
        palette.setColor(QPalette::Window, kAverageGround);
        average->setPalette(palette);
    }
}

void MainWindow::showCaption(const QString& caption)
{
    setWindowTitle(caption);
}

void MainWindow::showCourseLabel(const QString& text)
{
    setCaption(*courseLabel_, text, true);
}

void MainWindow::fillDisplayChoices()
{
    const QSignalBlocker blocker(displayName_);
    displayName_->clear();
    displayName_->addItem(QStringLiteral("Last Name"));
    displayName_->addItem(QStringLiteral("Student ID"));
    displayName_->setCurrentIndex(1);
}

void MainWindow::showCmsLabel()
{
    setCaption(*cmsLabel_, state_.window.cmsCaption, true);
    cmsLabel_->setProperty("tag", state_.window.cmsTag);
}

void MainWindow::letEventsRun()
{
    services_.clock.processEvents();
}

void MainWindow::setSessionScroll(bool visible, int maximum, int value)
{
    sessionScroll_->setHidden(!visible);
    if (visible) {
        const QSignalBlocker blocker(sessionScroll_);
        sessionScroll_->setMaximum(std::max(0, maximum));
    }
    sessionScroll_->setValue(value);
}

void MainWindow::showEmptyCourse()
{
    for (QPushButton* button : findChildren<QPushButton*>()) {
        if (!staysEnabledInEmptyCourse(button->objectName()))
            button->setEnabled(false);
    }
    for (QLabel* label : findChildren<QLabel*>()) {
        if (!staysEnabledInEmptyCourse(label->objectName()))
            label->setEnabled(false);
    }
}

void MainWindow::setReturnVisible(bool visible)
{
    returnButton_->setVisible(visible);
}

void MainWindow::onSessionScrolled(int value)
{
    if (sessionScroll_->isHidden())
        return;
    state_.window.pageNumber = value;
    updateTable();
}

void MainWindow::onDisplayChoice(int index)
{
    // A load or rewrite under way sorts with the choice it finds at its end.
    if (state_.busy.isBusy())
        return;
    letEventsRun();
    sortStudents(state_.course, state_.roster, index);
    updateTable();
}

void MainWindow::resetHoverState(int except)
{
    for (int x = 0; x < static_cast<int>(sessionLabels_.size()); ++x) {
        if (x == except)
            continue;
        QLabel& label = *sessionLabels_[static_cast<size_t>(x)];
        setBold(label, false, !headerColumn(x));
        // A header's tool tip is its whole title, not a mark.
        if (!headerColumn(x) && !label.toolTip().isEmpty())
            label.setToolTip(QString());
    }
    for (QLabel* name : nameLabels_)
        setBold(*name, false, false);
}

void MainWindow::onSessionLabelHover(int index)
{
    resetHoverState(index);
    QLabel& label = *sessionLabels_[static_cast<size_t>(index)];
    const HoverMark mark = hoverMark(index, label.text());
    if (mark.handCursor)
        label.setCursor(Qt::PointingHandCursor);
    else
        label.unsetCursor();
    setBold(label, mark.bold, !headerColumn(index));
    if (!headerColumn(index) && label.toolTip() != mark.toolTip)
        label.setToolTip(mark.toolTip);
}

void MainWindow::onSessionLabelClicked(int index)
{
    const std::optional<int> column = headerColumn(index);
    if (!column)
        return;
    const std::optional<QString> title = actions_.editSession(*column);
    if (title && !title->trimmed().isEmpty()) {
        auto& header = static_cast<CutMarkLabel&>(*sessionLabels_[static_cast<size_t>(index)]);
        header.setShownText(*title);
        fitHeader(header, headerPixelSize_);
    }
}

void MainWindow::onNameClicked(int row)
{
    if (nameLabels_[static_cast<size_t>(row)]->text().trimmed().isEmpty())
        return;
    actions_.editStudent(studentScroll_->value() + row);
}

bool MainWindow::eventFilter(QObject* watched, QEvent* event)
{
    const QEvent::Type type = event->type();
    if (type == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        auto* target = qobject_cast<QWidget*>(watched);
        if (key->key() == Qt::Key_F1 && target && (target == this || isAncestorOf(target))) {
            actions_.help(windowName());
            return true;
        }
        // The name choice takes no typed text: only its two items can be chosen.
        if (watched == displayName_ && foundation::typedKey(*key) != 0)
            return true;
    }
    return false;
}

bool MainWindow::labelEvent(QObject* watched, QEvent* event)
{
    const QEvent::Type type = event->type();
    if (type != QEvent::MouseMove && type != QEvent::Enter && type != QEvent::MouseButtonRelease)
        return false;
    auto* label = qobject_cast<QLabel*>(watched);
    if (!label || label->parentWidget() != this || !label->isEnabled())
        return false;
    for (int x = 0; x < static_cast<int>(sessionLabels_.size()); ++x) {
        if (sessionLabels_[static_cast<size_t>(x)] != label)
            continue;
        if (type == QEvent::MouseButtonRelease) {
            if (static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton && label->rect().contains(
                    static_cast<QMouseEvent*>(event)->position().toPoint()))
                onSessionLabelClicked(x);
        } else {
            onSessionLabelHover(x);
        }
        return type == QEvent::MouseMove;
    }
    for (int r = 1; r <= MainWindowLayout::kRows; ++r) {
        QLabel& name = *nameLabels_[static_cast<size_t>(r)];
        if (&name != label)
            continue;
        if (type == QEvent::MouseButtonRelease) {
            if (static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton &&
                label->rect().contains(static_cast<QMouseEvent*>(event)->position().toPoint()))
                onNameClicked(r);
        } else {
            name.setCursor(Qt::PointingHandCursor);
            setBold(name, true, false);
        }
        return type == QEvent::MouseMove;
    }
    return false;
}

void MainWindow::mouseMoveEvent(QMouseEvent* event)
{
    // Only the background clears the marks: moves over other controls arrive here too.
    if (childAt(event->position().toPoint()) == nullptr) {
        unsetCursor();
        resetHoverState(-1);
    }
    QWidget::mouseMoveEvent(event);
}

void MainWindow::closeEvent(QCloseEvent* event)
{
    // The close box, the window menu and Alt+F4 end the program; unloading the window (the
    // return to the chooser) does not.
    if (unloading_) {
        event->accept();
        return;
    }
    // The end does not come back; when it does, the user kept the Set Scores dialog's edits
    // (or a long step is running), and the window stays.
    actions_.exitProgram();
    event->ignore();
}

void MainWindow::unload()
{
    unloading_ = true;
    close();
    deleteLater();
}

} // namespace gradebook
