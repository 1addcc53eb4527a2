/*
 * Renames or removes one session by rewriting or deleting its log, then moves the scroll bar so
 * that the grid is drawn again. Each action has two halves: the begin method asks and checks, and
 * its answer tells the dialog whether to stay, close or go on; the finish method does the file
 * work under the busy guard and should follow only a Finish answer. beginSave stores the title and
 * page that finishSave uses. newNameAdded_ tells the caller whether a rename went through, so
 * failures and removals clear it.
 */
#include "gradebook/main_window/SessionEditor.h"

#include "gradebook/course_data/CourseFiles.h"
#include "gradebook/course_data/CourseLoad.h"
#include "gradebook/course_data/Scoring.h"
#include "gradebook/course_data/SessionLogReader.h"
#include "gradebook/course_data/SessionRewrite.h"
#include "gradebook/main_window/CommandWindows.h"
#include "gradebook/main_window/GradebookState.h"

#include "foundation/LineReader.h"
#include "foundation/Paths.h"
#include "foundation/Text.h"
#include "platform/MessageBoxes.h"

#include <QFile>

#include <utility>

namespace gradebook {

namespace {

const QString kCmsKey = QStringLiteral("CMS");

// Moves the session scroll bar to its minimum, to its maximum, then to `page` unless that lies
// beyond the new maximum: each move redraws the grid while the bar is visible.
void restorePage(SessionScrollBar& bar, int page)
{
    bar.setValue(bar.minimum());
    bar.setValue(bar.maximum());
    // After a removal the maximum may have dropped: with a remembered page of 8 and a new maximum
    // of 7, the bar stays at 7.
    if (page <= bar.maximum())
        bar.setValue(page);
}

} // namespace

SessionEditor::SessionEditor(Services services, QString fileName, QString title)
    : services_(std::move(services)), fileName_(std::move(fileName)), title_(std::move(title))
{
}

bool SessionEditor::isRefusedTitleKey(int typedKey)
{
    static const QString refused = QStringLiteral("'&!~`|\\^%#@?*<>\"");
    // The range test comes before the cast, which keeps only 16 bits: 0x10027 would otherwise turn
    // into 0x27, the single quote, and be refused by mistake.
    return typedKey > 0 && typedKey <= 0xFFFF && refused.contains(QChar(static_cast<char16_t>(typedKey)));
}

// Besides the next step, the result gives the place and length of the offending text. "Week 1,
// part 2" yields 6 and 1 for its comma; a duplicate name yields 0 and the full length; an accepted
// name yields -1 and 0.
SessionEditor::SaveStart SessionEditor::validateSessionName(const QString& text)
{
    struct Mark {
        QChar character;
        const char* message;
    };
    static constexpr Mark marks[] = {
        {u',', "Session name may not contain a comma"},
        {u'"', "Session name may not contain a double quote"},
        {u'\'', "Session name may not contain a single quote"},
    };
    // The marks are tried in table order, not text order, so a title with a quote followed by a
    // comma is reported for the comma.
    for (const Mark& mark : marks) {
        if (const qsizetype at = text.indexOf(mark.character); at >= 0) {
            services_.messages.inform(QString::fromLatin1(mark.message));
            return {Next::Stay, static_cast<int>(at), 1};
        }
    }

    GradebookState& state = services_.state;
    // Duplicates are refused only for D2L courses; with other settings two sessions may share a
    // name.
    if (foundation::compareKey(state.parameters.getParameter(kCmsKey, QStringLiteral("General"))) == u"D2L") {
        const QString key = foundation::compareKey(text);
        for (int k = 0; k <= CourseData::kSessions; ++k) {
            // Slots with a blank stored title take no part. The rest are compared by what
            // getSessionTitle returns, not by the stored text.
            if (foundation::trimBlanks(state.course.sessionTitles[static_cast<size_t>(k)]).isEmpty())
                continue;
            if (key == foundation::compareKey(getSessionTitle(state.course, k))) {
                services_.messages.inform(QStringLiteral(
                    "Session name already exists, D2L does not allow duplicate session name(s). Please specify a unique session name"));
                return {Next::Stay, 0, static_cast<int>(text.size())};
            }
        }
    }
    return {Next::Finish, -1, 0};
}

SessionEditor::SaveStart SessionEditor::beginSave(const QString& text)
{
    if (services_.state.busy.isBusy())
        return {};
    const SaveStart check = validateSessionName(text);
    if (check.next != Next::Finish) {
        newNameAdded_ = false;
        return check;
    }
    // This is asked after the name has passed, so the user does not have to settle other edits for
    // a title that would be refused. An empty function counts as permission.
    if (services_.mayRewrite && !services_.mayRewrite()) {
        newNameAdded_ = false;
        return {};
    }
    newNameAdded_ = true;
    title_ = text;
    // Kept now because finishSave moves the bar away before it returns to this page.
    rememberedPage_ = services_.scrollBar.value();
    return {Next::Finish, -1, 0};
}

void SessionEditor::finishSave()
{
    GradebookState& state = services_.state;
    bool written = false;
    {
        const BusyGuard::Scope busy(state.busy);
        const QString& folder = state.context.courseFolder;
        const QString path = state.context.sessionDataPath(fileName_);
        // The log is read and then written at the same path, so both permissions are needed before
        // the shared session is loaded over.
        if (mayReadCourseFile(path, folder) && mayRewriteCourseFile(path, folder)) {
            (void)loadSessionFile(state.session, state.registrations, path);
            scoreLoadedSession(state.session, state.parameters, state.awards);
            // The session's title is kept as the title of question 0, so this is the change that
            // reaches the log.
            state.session.question(0).title = title_;
            written = writeSessionFile(state.session, state.registrations, path, QString(), QString(), false,
                                       services_.saver)
                          .ok;
        }
    }
    if (!written) {
        // The log keeps its old title, so the header must not show the new one.
        newNameAdded_ = false;
        services_.messages.inform(QStringLiteral("Error unable to rename lecture ") + fileName_);
        return;
    }
    SessionScrollBar& bar = services_.scrollBar;
    bar.setValue(bar.minimum());
    bar.setValue(bar.maximum());
    // A rename leaves the number of sessions alone, so the page needs no test against the maximum
    // as restorePage makes after a removal.
    bar.setValue(rememberedPage_);
}

SessionEditor::Next SessionEditor::beginRemove()
{
    if (services_.state.busy.isBusy())
        return Next::Stay;
    const platform::MsgAnswer answer = services_.messages.show(platform::MessageRequest{
        QStringLiteral("Are you sure you want to remove lecture ") + fileName_, QStringLiteral("Confirm Remove"),
        platform::MsgButtons::YesNo, platform::MsgIcon::Question, platform::MsgAnswer::No});
    // Cleared whatever the answer, so that an earlier rename is not reported once a removal has
    // been asked for.
    newNameAdded_ = false;
    if (answer != platform::MsgAnswer::Yes)
        return Next::Close;
    // A refusal here keeps the dialog open, whereas answering No above closes it.
    if (services_.mayRewrite && !services_.mayRewrite())
        return Next::Stay;
    return Next::Finish;
}

void SessionEditor::finishRemove()
{
    GradebookState& state = services_.state;
    // Read before the reload, which can change the bar's range and position.
    const int remembered = services_.scrollBar.value();
    newNameAdded_ = false;
    bool removed = false;
    {
        const BusyGuard::Scope busy(state.busy);
        // The log goes only once its backup is written: a failed copy keeps it.
        if (backupSessionFile(state.context, fileName_, services_.saver)) {
            const QString path = foundation::resolvePath(state.context.sessionDataPath(fileName_));
            // A log that has disappeared since the backup counts as removed, because remove()
            // would report failure for it.
            if (!QFile::exists(path) || QFile::remove(path)) {
                CourseServices course = state.courseServices(services_.progress, services_.messages, services_.grid);
                if (services_.saver)
                    course.saver = services_.saver;
                // The course in memory still lists the session, so it is reloaded, but only once
                // the log is gone. A failed removal leaves the loaded course untouched.
                loadCourseSessions(course);
                removed = true;
            }
        }
    }
    if (!removed) {
        services_.messages.inform(QStringLiteral("Error unable to remove lecture ") + fileName_);
        return;
    }
    restorePage(services_.scrollBar, remembered);
}

// Copies a log beside itself with "x" before its name, so "a.csv" is saved as "xa.csv". The copy
// is made line by line and each line is given a CR LF ending, the last one included, so it need
// not match the log byte for byte.
foundation::FileResult backupSessionFile(const CourseContext& context, const QString& fileName,
                                         const foundation::WholeFileSaver& saver)
{
    const QString source = foundation::resolvePath(context.sessionDataPath(fileName));
    const QString target = context.sessionDataPath(QStringLiteral("x") + fileName);
    if (!mayReadCourseFile(source, context.courseFolder) || !mayRewriteCourseFile(target, context.courseFolder))
        return foundation::FileResult::failure(kNotACourseFile);

    QFile file(source);
    if (!file.open(QIODevice::ReadOnly))
        return foundation::FileResult::failure(file.errorString());
    QByteArray copy;
    // The spare 1024 bytes leave room for added line endings; a longer copy simply grows the
    // buffer.
    copy.reserve(file.size() + 1024);
    foundation::WindowsLineReader reader(file);
    QByteArray line;
    while (reader.readLine(line)) {
        copy += line;
        copy += "\r\n";
    }
    // The loop also ends when a read fails. Without this test a shortened copy would pass as a
    // good backup, and finishRemove would then delete the log.
    if (file.error() != QFileDevice::NoError)
        return foundation::FileResult::failure(file.errorString());

    // The writer refers to the local copy, so a saver has to run it before returning and must not
    // keep it for later.
    const foundation::DeviceWriter writer = [&copy](QIODevice& device) { return foundation::writeAll(device, copy); };
    return saver ? saver(target, writer) : foundation::saveWholeFile(target, writer);
}

} // namespace gradebook
