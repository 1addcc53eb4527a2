/*
 * Shows a frameless dialog that introduces three reports and opens the one whose link is clicked.
 * The constructor makes the labels through addLabel and then lays them out from measured text
 * sizes, one paragraph under another. The links are ordinary labels: eventFilter watches them,
 * bolds one on enter or move and hands a left release to openLink, while a mouse move that reaches
 * the dialog itself sets the links back. A link's index in links_ ties together its reportLinks()
 * entry, its two description labels and its path.
 */
#include "gradebook/course_data/widgets/ReportSummaryWindow.h"

#include "gradebook/course_data/CourseContext.h"
#include "gradebook/course_data/ReportSummary.h"
#include "gradebook/course_data/widgets/WindowHelpers.h"

#include "foundation/Paths.h"

#include "platform/Desktop.h"

#include <QEvent>
#include <QGuiApplication>
#include <QLabel>
#include <QFontMetrics>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QScreen>

namespace gradebook {

namespace {

void setTextColor(QWidget& widget, const QColor& colour)
{
    QPalette palette = widget.palette();
    palette.setColor(QPalette::WindowText, colour);
    widget.setPalette(palette);
}

QFont trebuchet(double points, bool bold = false)
{
    QFont font(QStringLiteral("Trebuchet MS"));
    font.setPointSizeF(points);
    font.setBold(bold);
    return font;
}

} // namespace

ReportSummaryWindow::ReportSummaryWindow(const CourseContext& context, platform::Desktop& desktop, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint), context_(context), desktop_(desktop)
{
    setObjectName(QStringLiteral("FrmReportSummay"));
    setModal(true);
    setFont(trebuchet(11.25));
    setFixedSize(twipsToPixels(*this, 8490), twipsToPixels(*this, 6900));
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, QColor(255, 254, 230));
    palette.setColor(QPalette::WindowText, Qt::black);
    setPalette(palette);
    setAutoFillBackground(true);
    // Without tracking, Qt sends moves only while a button is held, and a link left by the pointer
    // would stay bold.
    setMouseTracking(true);

    QLabel* title = addLabel(QStringLiteral("Label1"), QStringLiteral("Report Summary"), 2475, 15);
    title->setFont(trebuchet(18, true));
    setTextColor(*title, Qt::blue);
    title->setAlignment(Qt::AlignHCenter);
    title->adjustSize();

    QLabel* folder = addLabel(QStringLiteral("lblFolder"),
                              reportSummaryFolderText(reportSummaryIntro(context_.helpDeskEmail), context_.courseFolder),
                              105, 570);
    folder->setWordWrap(true);
    folder->setAlignment(Qt::AlignHCenter | Qt::AlignTop);

    const std::array<std::pair<int, int>, 3> linkPlaces = {{{75, 3000}, {75, 4680}, {75, 5385}}};
    // The order of reportLinks() must match firstLines, rests and reportLinkPath, because all are
    // picked with the same index.
    for (size_t i = 0; i < links_.size(); ++i) {
        const ReportLink& link = reportLinks()[i];
        QLabel* label = addLabel(link.labelName, link.text, linkPlaces[i].first, linkPlaces[i].second);
        QFont font = trebuchet(11.25);
        font.setUnderline(true);
        label->setFont(font);
        setTextColor(*label, Qt::blue);
        label->setToolTip(link.toolTip);
        label->setMouseTracking(true);
        label->installEventFilter(this);
        label->adjustSize();
        links_[i] = label;
    }

    const std::array<QLabel*, 3> firstLines = {
        addLabel(QStringLiteral("Label2"), QStringLiteral("Details both your cumulative and "), 4470, 3000),
        addLabel(QStringLiteral("Label4"), QStringLiteral("This report contains your individual students' polling "),
                 2655, 4680),
        addLabel(QStringLiteral("Label6"), QStringLiteral("which provides you with an easily printable overview "), 3075,
                 5385)};
    const std::array<QLabel*, 3> rests = {
        addLabel(QStringLiteral("Label3"),
                 QStringLiteral("individual session polling data. No individual student scores or votes are included. "
                                "For each session, we provide individual question statistics, your question (via the "
                                "screenshot taken when you began polling), and the graph with voting results. This "
                                "report is a great study and review tool for students."),
                 75, 3330),
        addLabel(QStringLiteral("Label5"),
                 QStringLiteral("statistics, by session and by question. This report also links to your student's"), 75,
                 5040),
        addLabel(QStringLiteral("Label7"),
                 QStringLiteral("of your students' entire performance with Zantavox. This is a great resource for "
                                "you, especially for struggling students."),
                 75, 5745)};

    auto* close = new QPushButton(QStringLiteral("Close"), this);
    close->setObjectName(QStringLiteral("lvButtons_H1"));
    close->setFont(trebuchet(11.25, true));
    close->setGeometry(twipsToPixels(*this, 7335), twipsToPixels(*this, 6480), twipsToPixels(*this, 1080),
                       twipsToPixels(*this, 375));
    // Hiding ends a running exec() and keeps the dialog for another showing.
    connect(close, &QPushButton::clicked, this, [this] { hide(); });

    // Each link begins a paragraph: its description goes on beside it and wraps under it at the
    // left margin, line after line, whatever widths the fonts give the texts. The introduction
    // takes the height of its text, and the paragraphs follow it one blank line apart.
    const int left = twipsToPixels(*this, 75);
    const int width = twipsToPixels(*this, 8325);
    const int line = QFontMetrics(font()).lineSpacing();
    title->move((this->width() - title->width()) / 2, line / 3);
    // The height starts at 0 because heightForWidth, asked next, needs the final width first; the
    // word wrap set above makes it depend on that width.
    folder->setGeometry(twipsToPixels(*this, 105), title->geometry().bottom() + 1 + line / 2,
                        twipsToPixels(*this, 8145), 0);
    folder->setFixedHeight(folder->heightForWidth(folder->width()));
    int top = folder->geometry().bottom() + 1 + line;
    // With a line of 20 and top at 200, link and first line stand at 200 and the rest at 220; if
    // that takes 40, its bottom() is 259, the last row inside, and the next paragraph starts at
    // 259 + 1 + 20 = 280.
    for (size_t i = 0; i < links_.size(); ++i) {
        QLabel& link = *links_[i];
        link.move(left, top);
        QFont bold = link.font();
        bold.setBold(true);
        // Room for the bold the link takes under the pointer, so that it never runs into its text.
        const int linkWidth = QFontMetrics(bold).horizontalAdvance(link.text());
        firstLines[i]->move(left + linkWidth + QFontMetrics(font()).horizontalAdvance(u' '), top);
        QLabel& rest = *rests[i];
        rest.setWordWrap(true);
        rest.setGeometry(left, top + line, width, 0);
        rest.setFixedHeight(rest.heightForWidth(width));
        top = rest.geometry().bottom() + 1 + line;
    }

    // The difference of the two centres is the top left corner: on a 1920 by 1080 screen at the
    // origin, a 566 by 460 window goes to 959 - 282 = 677 and 539 - 229 = 310.
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->geometry().center() - rect().center());
}

QLabel* ReportSummaryWindow::addLabel(const QString& name, const QString& text, int left, int top)
{
    // The dialog owns the label as its parent. Plain text keeps angle brackets or ampersands in a
    // folder name from being read as markup; left and top are in twips.
    auto* label = new QLabel(text, this);
    label->setObjectName(name);
    label->setTextFormat(Qt::PlainText);
    label->move(twipsToPixels(*this, left), twipsToPixels(*this, top));
    label->adjustSize();
    return label;
}

void ReportSummaryWindow::resetReportLinks()
{
    setCursor(Qt::ArrowCursor);
    // Every link is set back, as no record is kept of which one is bold; each is fitted again to
    // its regular width.
    for (QLabel* link : links_) {
        QFont font = link->font();
        font.setBold(false);
        link->setFont(font);
        link->adjustSize();
    }
}

void ReportSummaryWindow::openLink(int index)
{
    // The highlight is cleared before the desktop is asked to open the file.
    resetReportLinks();
    // The path travels as a file URL, so blanks in the course folder need no quoting; a
    // missing report opens nothing and, as before, says nothing.
    (void)desktop_.openFile(foundation::resolvePath(reportLinkPath(context_.courseFolder, index)));
}

bool ReportSummaryWindow::eventFilter(QObject* watched, QEvent* event)
{
    // Only events of the links are looked at; others, and those not fully handled here, go on to
    // QDialog.
    for (size_t i = 0; i < links_.size(); ++i) {
        QLabel* link = links_[i];
        if (watched != link)
            continue;
        switch (event->type()) {
        case QEvent::Enter:
        case QEvent::MouseMove: {
            QFont font = link->font();
            // Moves repeat while the pointer travels over a link, so the font is set and the label
            // resized only when it isn't bold yet. Without the resize the wider bold text would be
            // cut.
            if (!font.bold()) {
                font.setBold(true);
                link->setFont(font);
                link->adjustSize();
            }
            link->setCursor(Qt::PointingHandCursor);
            break;
        }
        case QEvent::MouseButtonRelease:
            if (static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
                openLink(static_cast<int>(i));
                // Returning true ends the event here, so the label doesn't see the release.
                return true;
            }
            break;
        default:
            break;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void ReportSummaryWindow::paintEvent(QPaintEvent* event)
{
    QDialog::paintEvent(event);
    // The fixed single border of a window without a title bar, which sets it off from the
    // window under it.
    QPainter painter(this);
    painter.setPen(palette().color(QPalette::Dark));
    // A one-pixel pen draws the right and bottom edges at x plus width and y plus height, outside
    // the widget, so both are reduced by 1: 566 wide gives edges at 0 and 565.
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
}

void ReportSummaryWindow::mouseMoveEvent(QMouseEvent* event)
{
    resetReportLinks();
    QDialog::mouseMoveEvent(event);
}

} // namespace gradebook
