#pragma once

#include <QString>

namespace platform {
class Desktop;
}

namespace foundation {

// Where a program's installed help is looked for.
struct HelpFolders {
    // The running program's folder: "zantavox help/" and "Resources/" beside the program, as in
    // a portable install.
    QString programFolder;
    // <prefix>/share/zantavox of an installed program: "help/" and "Resources/" there.
    QString shareFolder;
    bool operator==(const HelpFolders&) const = default;
};

// The places of a program that runs from programFolder; an installed program sits in
// <prefix>/bin, so its share folder is <program folder>/../share/zantavox.
[[nodiscard]] HelpFolders helpFoldersFor(const QString& programFolder);

// F1 help of both programs: a window's help page is named by the help index
// (Resources/helpmaster.ini, section HelpIndex, one key per window name) and opened from the
// folder of HTML help pages in the desktop's program for it, as a file URL. Nothing reads the
// compiled help that the pages replace: without the folder F1 opens nothing. Only an .htm or
// .html page that lies inside the help folder, its links followed, is ever opened; any other
// topic opens nothing, so an index entry cannot send the desktop to another file.
class ContextHelp {
public:
    // The topic of a window that the index does not name.
    static inline const QString kNoTopic = QStringLiteral("NULL");

    ContextHelp(platform::Desktop& desktop, HelpFolders folders);

    // The window's topic from the help index, line feeds removed and trimmed; "NULL" when the
    // index or its entry is missing.
    [[nodiscard]] QString getHelpTopic(const QString& windowName) const;
    // The help index: Resources/helpmaster.ini beside the program, else under the share folder;
    // the first of them when neither exists.
    [[nodiscard]] QString helpIndexPath() const;
    // The folder of help pages, searched in this order: <program folder>/zantavox help/, then
    // <share folder>/help/; the first that holds its index.html. Empty when neither does.
    [[nodiscard]] QString helpFolder() const;
    // The full path of the window's help page, or empty when there is nothing to open.
    [[nodiscard]] QString helpPage(const QString& windowName) const;

    // ShowContextHelp: opens the window's help page. False when there was none to open or no
    // program took it; neither is shown to the user.
    bool showContextHelp(const QString& windowName);

private:
    platform::Desktop& desktop_;
    HelpFolders folders_;
};

} // namespace foundation
