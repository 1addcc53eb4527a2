#pragma once

#include "foundation/FileResult.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <optional>

namespace foundation {

// The text of an INI file, read and changed the way the Windows private-profile functions
// do it, so files made by either program, by an installer and by hand read the same:
// - "[name]" starts a section; "key=value" lines hold values; lines beginning with ';' are
//   comments; any other line is kept but holds nothing. A line ends at CR LF, CR or LF.
// - Sections and keys match without letter case; blanks around names and values are
//   dropped; the first section and the first key of a name win.
// - A value enclosed in a matching pair of single or double quotes loses them on reading.
// - A change touches only the key's own line (or adds one); every other byte stays as it was.
// Bytes are Windows-1252.
class IniDocument {
public:
    IniDocument() = default;
    [[nodiscard]] static IniDocument fromBytes(const QByteArray& bytes);
    [[nodiscard]] QByteArray toBytes() const;

    // The value of the key, or nothing when the section or the key is missing.
    [[nodiscard]] std::optional<QString> value(const QString& section, const QString& key) const;
    // Whether the section's header is there (its name in any letter case).
    [[nodiscard]] bool hasSection(const QString& section) const { return findSection(section).has_value(); }

    // Replaces the key's line in place, or adds "key=value" after the last line of the
    // section that holds anything, or adds the section at the end. New lines end in CR LF.
    // Line breaks in the texts become blanks and a NUL ends them, so a value can never add
    // lines of its own to the file.
    void setValue(const QString& section, const QString& key, const QString& value);

private:
    struct Line {
        QByteArray text;   // without its ending
        QByteArray ending; // "\r\n", "\r", "\n", or empty for a last line without one
    };

    // [first, end) of the lines of the first section of that name: first is the header's
    // index + 1. Nothing when the section is missing.
    struct SectionRange {
        qsizetype first;
        qsizetype end;
    };
    [[nodiscard]] std::optional<SectionRange> findSection(const QString& section) const;
    [[nodiscard]] qsizetype findKey(const SectionRange& range, const QString& key) const; // -1 when absent
    void insertLine(qsizetype index, const QByteArray& text);

    QList<Line> lines_;
};

// How a rewritten INI file may be read by others. OwnerOnly (0600) is for files that hold
// secrets, such as the web-voting configuration.
enum class IniFileMode { Default, OwnerOnly };

// The private-profile string read of a value: "NULL" when the file, the section or the key
// is missing; an existing key with an empty value gives the empty text. NUL characters are
// dropped, blanks around the value trimmed, and a value is cut after 99,999 characters.
// Callers treat "NULL" as "not set". The path is resolved without letter case.
[[nodiscard]] QString readIniString(const QString& section, const QString& key, const QString& file);

// The same read of an INI document held in memory (the web service's replies, a settings file
// read once for several values).
[[nodiscard]] QString readIniString(const IniDocument& document, const QString& section, const QString& key);

// The private-profile string write: the file and the section are created when missing, and
// the whole file is rewritten through a temporary file renamed over the old one.
FileResult writeIniString(const QString& section, const QString& key, const QString& value, const QString& file,
                          IniFileMode mode = IniFileMode::Default);

// <courseFolder>/SCREENMASTER.INI, whatever its letter case on disk.
[[nodiscard]] QString screenMasterPath(const QString& courseFolder);

// The private-profile integer read of SCREENMASTER.INI with default 0: optional blanks, an
// optional minus sign, then digits; a value that does not start so gives 0, a fraction its
// whole part.
[[nodiscard]] int getScreenSetting(const QString& courseFolder, const QString& section, const QString& key);

// Writes the value into SCREENMASTER.INI; a failed write goes unnoticed, as window
// positions and small choices are not worth a message.
void setScreenSetting(const QString& courseFolder, const QString& section, const QString& key, const QString& value);

// Writes "Height", "Width", "Top" and "Left" of a window, in twips and in this order, under
// the section named after the window. Whole twips give plain digits.
void saveFormPosition(const QString& courseFolder, const QString& windowName, float height, float width, float top,
                      float left);

} // namespace foundation
