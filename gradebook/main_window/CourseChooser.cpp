/*
 * Lists the course folders, restores the remembered choice and opens the selected course. The list
 * is filled first, since both the selection and the remembered course are resolved against its
 * items. Opening writes the new course folder into the shared state before the main window is
 * asked for, so that the window's load finds it there. The widgets are reached only through the
 * hooks.
 */
#include "gradebook/main_window/CourseChooser.h"

#include "foundation/Ansi.h"
#include "foundation/CourseWebVoting.h"
#include "foundation/FileHelpers.h"
#include "foundation/LineReader.h"
#include "foundation/Paths.h"
#include "foundation/SaveFile.h"
#include "foundation/SelectedCourse.h"
#include "foundation/Text.h"
#include "gradebook/main_window/StartUp.h"
#include "platform/MessageBoxes.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>

namespace gradebook {

CourseChooser::CourseChooser(GradebookState& state, platform::MessageBoxes& messages, const platform::Screen& screen,
                             Hooks hooks)
    : state_(state), messages_(messages), screen_(screen), hooks_(std::move(hooks))
{
}

QString CourseChooser::classesFolder() const
{
    return foundation::resolvePath(foundation::joinPath(state_.dataRoot, QStringLiteral("Classes")));
}

QString CourseChooser::optionsPath() const
{
    return foundation::resolvePath(foundation::joinPath(classesFolder(), QStringLiteral("Options.csv")));
}

void CourseChooser::fillCourseList()
{
    // Clearing comes before the folder test, so a failed listing leaves no items and Open
    // disabled.
    items_.clear();
    selected_ = -1;
    const QString classes = classesFolder();
    const QFileInfo info(classes);
    // On Unix a folder needs the execute permission before its entries can be reached, so being
    // readable is not enough.
    if (!info.isDir() || !info.isReadable() || !info.isExecutable()) {
        messages_.inform(kClassesUnreadableText + QDir::toNativeSeparators(classes) + kClassesUnreadableEnd, kTitle,
                         platform::MsgIcon::Exclamation);
        return;
    }
    // Real folders only, as the polling program lists them, so both programs offer the same
    // courses.
    const QStringList folders =
        QDir(classes).entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::NoSymLinks | QDir::Hidden, QDir::Name);
    for (const QString& folder : folders) {
        // Only the shown text is trimmed; the item keeps the folder name exactly as listed,
        // because the path is built from it.
        QString text = foundation::trimBlanks(folder);
        if (foundation::isWebVotingEnabled(QDir(classes).filePath(folder)))
            text += kWebMark;
        items_.push_back({text, folder});
    }
    // The list box sorts its items, without regard to letter case.
    std::stable_sort(items_.begin(), items_.end(),
                     [](const Item& a, const Item& b) { return a.text.compare(b.text, Qt::CaseInsensitive) < 0; });
}

void CourseChooser::setSelectedIndex(int index)
{
    // An index outside the list clears the selection, so code that indexes the items need only
    // test for a negative value.
    selected_ = index >= 0 && static_cast<size_t>(index) < items_.size() ? index : -1;
}

QString CourseChooser::readSelectedCourse() const
{
    return foundation::readSelectedCourse(optionsPath());
}

void CourseChooser::selectRememberedCourse()
{
    QStringList texts;
    texts.reserve(static_cast<qsizetype>(items_.size()));
    for (const Item& item : items_)
        texts << item.text;
    // The texts are in item order, so the index found is also an item index.
    if (const int index = foundation::rememberedCourseIndex(texts, readSelectedCourse()); index >= 0)
        selected_ = index;
}

QByteArray CourseChooser::selectedCourseLine(const QString& itemText)
{
    return foundation::selectedCourseLine(itemText);
}

bool CourseChooser::saveSelectedCourse()
{
    if (selected_ < 0)
        return false;
    const QString path = optionsPath();
    // The text is saved with its web mark, the same form that selectRememberedCourse compares. If
    // web voting is switched on or off later, the listed text changes while the saved one does
    // not.
    const foundation::FileResult saved =
        foundation::saveWholeFile(path, selectedCourseLine(items_[static_cast<size_t>(selected_)].text));
    if (!saved) {
        messages_.inform(kOptionsNotWrittenText + QDir::toNativeSeparators(path) + QStringLiteral(":\n") + saved.error +
                             QStringLiteral("\n\n") + kOptionsNotWrittenEnd,
                         kTitle, platform::MsgIcon::Exclamation);
        return false;
    }
    return true;
}

void CourseChooser::open()
{
    if (selected_ < 0) {
        messages_.inform(kNoSelectionText, kTitle, platform::MsgIcon::Information);
        return;
    }
    // The remembered course is a convenience: the course opens even when it cannot be kept.
    (void)saveSelectedCourse();
    // The path comes from the folder name, not the text: a web course "Bio" is listed as "Bio (*)"
    // but opens "Bio".
    const QString folder = foundation::resolvePath(
        foundation::joinPath(classesFolder(), items_[static_cast<size_t>(selected_)].folderName));
    state_.context.courseFolder = folder;
    // Failures here are left to the main window's file operations, which report their own.
    for (const char* name : {"SessionData", "Reports", "Images"})
        (void)foundation::ensureFolderExists(foundation::joinPath(folder, QString::fromLatin1(name)));
    // The names are repaired before the main window opens, ahead of its roster load.
    fixRosterFileNames(folder, messages_);
    if (hooks_.hideChooser)
        hooks_.hideChooser();
    if (hooks_.openMainWindow)
        hooks_.openMainWindow(selectMainWindow(screen_));
}

void CourseChooser::exit()
{
    if (hooks_.exitProgram)
        hooks_.exitProgram();
}

} // namespace gradebook
