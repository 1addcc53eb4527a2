#include "polling/results/widgets/AnswerStripWindow.h"

#include "polling/results/AnswerPicker.h"
#include "polling/results/widgets/LinkLabel.h"

#include "foundation/widgets/StandInFonts.h"
#include "foundation/widgets/WindowHelpers.h"
#include "platform/Screen.h"
#include "polling/session_window/LoadedWindows.h"
#include "foundation/widgets/OnScreen.h"

#include <QFontDatabase>
#include <QImage>
#include <QPainter>

namespace polling {

namespace {

const QString kWindowName = QStringLiteral("frmAnswer");
const QString kLetterFamily = QStringLiteral("MS Sans Serif");

// The ink of a letter drawn in the font: how many pixels of a small picture it darkens.
int inkOf(const QFont& font)
{
    QImage picture(64, 64, QImage::Format_Grayscale8);
    picture.fill(Qt::white);
    QPainter painter(&picture);
    painter.setFont(font);
    painter.setPen(Qt::black);
    painter.drawText(picture.rect(), Qt::AlignCenter, QStringLiteral("B"));
    painter.end();
    int ink = 0;
    for (int y = 0; y < picture.height(); ++y) {
        const uchar* row = picture.constScanLine(y);
        for (int x = 0; x < picture.width(); ++x)
            ink += row[x] < 128 ? 1 : 0;
    }
    return ink;
}

// Whether the installed family draws bold letters with clearly wider strokes than regular ones.
// Judged by what is drawn, not by the faces' names or weights: the desktop's own face of the
// letters' family has three drawn sizes and no bold, the free face of that name that the programs
// register has no bold either, and a bold face may be bold in name only. Asked for bold, each of
// those draws thin letters.
bool drawsBold(const QString& family)
{
    if (!QFontDatabase::hasFamily(family))
        return false;
    QFont bold(family);
    bold.setPixelSize(24);
    bold.setBold(true);
    QFont regular = bold;
    regular.setBold(false);
    return inkOf(bold) * 10 >= inkOf(regular) * 12;
}

} // namespace

QFont AnswerStripWindow::letterFont()
{
    QFont font(kLetterFamily);
    font.setStyleHint(QFont::SansSerif);
    font.setPointSize(18);
    font.setBold(true);
    // A face of this name that cannot draw the letters bold gives way to the nearest stand-in
    // that can.
    if (QFontDatabase::hasFamily(kLetterFamily) && !drawsBold(kLetterFamily)) {
        for (const foundation::StandIn& standIn : foundation::standInFamilies()) {
            if (standIn.family != kLetterFamily)
                continue;
            for (const QString& family : standIn.standIns) {
                if (drawsBold(family)) {
                    font.setFamily(foundation::nearestInstalled({family}, QFontDatabase::families()));
                    break;
                }
            }
        }
    }
    return font;
}

AnswerStripWindow::AnswerStripWindow(AnswerPicker& picker, platform::MessageBoxes& boxes,
                                     const platform::Screen& screen, LoadedWindows* loadedWindows, QWidget* parent)
    : QFrame(parent, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowDoesNotAcceptFocus), picker_(picker),
      boxes_(boxes), screen_(screen), loadedWindows_(loadedWindows)
{
    setObjectName(kWindowName);
    setAttribute(Qt::WA_ShowWithoutActivating);
    setFrameStyle(QFrame::Box | QFrame::Plain);
    setLineWidth(1);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, QColor(224, 224, 224));
    palette.setColor(QPalette::WindowText, Qt::black);
    setPalette(palette);
    setAutoFillBackground(true);
    const auto px = [this](int twips) { return platform::twipsToPixels(twips, logicalDpiX()); };
    setFixedSize(px(4335), px(1155));

    const QFont font = letterFont();
    const struct {
        const char* name;
        const char* caption;
        int left;
        int answer;
    } buttons[] = {{"lblRestoreColor", "?", 135, -1}, {"lblA(0)", "A", 840, 0}, {"lblA(1)", "B", 1560, 1},
                   {"lblA(2)", "C", 2280, 2},        {"lblA(3)", "D", 3000, 3}, {"lblA(4)", "E", 3720, 4}};
    for (const auto& button : buttons) {
        auto* label = new LinkLabel(QString::fromLatin1(button.caption), Qt::black, this);
        label->setObjectName(QString::fromLatin1(button.name));
        label->setFont(font);
        label->setAlignment(Qt::AlignCenter);
        QPalette look = label->palette();
        look.setColor(QPalette::Window, QColor(0, 192, 0));
        label->setPalette(look);
        label->setAutoFillBackground(true);
        label->setGeometry(px(button.left), px(360), px(495), px(435));
        const int answer = button.answer;
        connect(label, &LinkLabel::clicked, this, [this, answer] { clicked(answer); });
    }
}

void AnswerStripWindow::showOver(QWidget& owner)
{
    if (!loaded_) {
        loaded_ = true;
        if (loadedWindows_)
            loadedWindows_->windowLoaded(kWindowName, [this] { unload(); });
    }
    const QRect over = owner.frameGeometry();
    foundation::moveWholeOnScreen(*this, over.center() - QPoint(width() / 2, height() / 2), screen_);
    foundation::setTopMost(*this);
    show();
    foundation::setWindowTranslucency(*this, AnswerPicker::kShownAlpha, boxes_);
}

void AnswerStripWindow::unload()
{
    if (!loaded_)
        return;
    loaded_ = false;
    hide();
    if (loadedWindows_)
        loadedWindows_->windowUnloaded(kWindowName);
}

std::optional<int> AnswerStripWindow::alpha() const
{
    return foundation::windowTranslucency(*this);
}

void AnswerStripWindow::clicked(int answer)
{
    if (answer < 0)
        picker_.clearAnswerMark();
    else
        picker_.pickAnswer(answer);
    foundation::setWindowTranslucency(*this, AnswerPicker::kUsedAlpha, boxes_);
    if (!screen_.translucentWindows())
        hide();
}

} // namespace polling
