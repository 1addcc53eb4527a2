/*
 * Checks and composes course folder names for the course dialog. Text typed in the boxes can be
 * stripped by filterCourseNameText, and confirm then joins the parts, tests the result and looks
 * for a folder of that name, showing a message for the first check that fails. In the other
 * direction, editPrefill splits an existing name back into the boxes. No folder is created or
 * renamed here.
 */
#include "polling/courses/AddCourseForm.h"

#include "foundation/Ansi.h"
#include "foundation/FileHelpers.h"
#include "foundation/Paths.h"
#include "foundation/Text.h"
#include "platform/MessageBoxes.h"

#include <QStringList>

namespace polling {

namespace {

// Dots, blanks and underscores are not listed and pass the filter, which is why courseNameRefusal
// tests the dots itself.
const QString kFilteredCharacters = QStringLiteral("-></\\|,+)(*&^%$#@!~`{}[]:?;'\"");

} // namespace

AddCourseForm::Texts AddCourseForm::addTexts()
{
    return {QStringLiteral("Add Course"), QStringLiteral("Add your course information."), QStringLiteral("Cr&eate")};
}

AddCourseForm::Texts AddCourseForm::editTexts()
{
    return {QStringLiteral("Edit Course"), QStringLiteral("Edit your course information."), QStringLiteral("&Update")};
}

bool AddCourseForm::isFilteredCharacter(QChar c)
{
    return kFilteredCharacters.contains(c);
}

// Drops the filtered characters and keeps the rest in order: "Math-101 (A)" becomes "Math101 A".
QString AddCourseForm::filterCourseNameText(const QString& text)
{
    QString kept;
    kept.reserve(text.size());
    for (const QChar c : text) {
        if (!isFilteredCharacter(c))
            kept += c;
    }
    return kept;
}

// The parts " Biology ", "101" and "" give "Biology-101". The name must not be blank, or the
// result would begin with "-"; confirm refuses that case before calling.
QString AddCourseForm::buildCourseFolderName(const CourseNameParts& parts)
{
    QString name = foundation::trimBlanks(parts.name);
    for (const QString& part : {parts.number, parts.section}) {
        if (const QString trimmed = foundation::trimBlanks(part); !trimmed.isEmpty())
            name += u'-' + trimmed;
    }
    return name;
}

CourseNameParts AddCourseForm::editPrefill(const QString& oldName)
{
    QStringList parts = oldName.split(u'-');
    // More than three parts cannot be matched to the three boxes, so all of them start empty.
    if (parts.size() > 3)
        return {};
    bool anyBlank = false;
    for (QString& part : parts) {
        part = foundation::trimBlanks(part);
        anyBlank = anyBlank || part.isEmpty();
    }
    // A blank part, as in "Biology--2", puts the whole old name unchanged in the name box.
    if (anyBlank)
        return {oldName, {}, {}};
    // value() gives an empty text for a missing index, so "Biology" alone leaves number and
    // section empty.
    return {parts.value(0), parts.value(1), parts.value(2)};
}

QString AddCourseForm::courseNameRefusal(const QString& folderName)
{
    // Testing both ends also covers "." and "..". An empty name passes every test here, so
    // blankness must be ruled out beforehand.
    if (folderName.startsWith(u'.') || folderName.endsWith(u'.'))
        return kDotsText;
    for (const QChar c : folderName) {
        // The separators of both systems' paths can never stand in one folder's name.
        if (c == u'/' || c == u'\\' || c.category() == QChar::Other_Control)
            return kCharactersText;
    }
    // Course files and web requests carry Windows-1252: a name it cannot hold would come back
    // as another name.
    if (foundation::fromAnsi(foundation::toAnsi(folderName)) != folderName)
        return kCharactersText;
    return {};
}

// The message boxes are held by reference and must outlive the form.
AddCourseForm::AddCourseForm(platform::MessageBoxes& boxes, QString classesFolder)
    : boxes_(boxes), classesFolder_(std::move(classesFolder))
{
}

AddCourseForm::Outcome AddCourseForm::confirm(const CourseNameParts& parts)
{
    if (foundation::trimBlanks(parts.name).isEmpty()) {
        boxes_.inform(kBlankNameText, kTitle, platform::MsgIcon::Information);
        return Outcome::BlankName;
    }
    const QString name = buildCourseFolderName(parts);
    if (const QString refusal = courseNameRefusal(name); !refusal.isEmpty()) {
        boxes_.inform(refusal, kTitle, platform::MsgIcon::Information);
        return Outcome::Refused;
    }
    // Runs after the refusal test, so a name holding a path separator never gets joined to the
    // classes folder.
    if (foundation::isDirectory(foundation::joinPath(classesFolder_, name))) {
        boxes_.inform(kExistsText, kTitle, platform::MsgIcon::Information);
        return Outcome::Exists;
    }
    return Outcome::Accepted;
}

} // namespace polling
