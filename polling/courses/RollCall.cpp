/*
 * Moves twenty rows down the screen and binds a remote to the student in a row after two matching
 * key presses. After load, the first scrollTick fixes the hand-out range; ticks then move the
 * rows, fill a wrapped row with the next student who has no remote and show letters by position.
 * registerStudent matches presses against that same row state, so what it accepts depends on what
 * scrolling has made visible. blinkTick and incrementNames share its flash marks and clear state.
 * A different scroll step must be set after load, which resets it.
 */
#include "polling/courses/RollCall.h"

#include "foundation/NumberText.h"
#include "foundation/RemoteId.h"
#include "foundation/Text.h"
#include "platform/Clock.h"
#include "polling/courses/ClassRoster.h"
#include "polling/session_records/Registrations.h"

#include <QHash>

#include <cmath>

namespace polling {

namespace {

const QString kBlankCaption = QStringLiteral(" ");

// The key of a name in the list of names that occur more than once: the names joined without
// blanks, as the look-up joins them.
QString nameKey(const ClassRosterRecord& record)
{
    return (foundation::trimBlanks(record.lastName) + u',' + foundation::trimBlanks(record.firstName)).toUpper();
}

} // namespace

RollCall::RollCall(const ClassRoster& roster, Registrations& registrations, platform::Clock& clock)
    : roster_(roster), registrations_(registrations), clock_(clock)
{
    setNames();
}

QChar RollCall::firstLetterOf(int row)
{
    // Five letters over rows 500 twips apart put equal letters 2500 twips apart at the start, more
    // than the letter band's 2050, so a visible letter points to one row.
    return QChar(u'A' + row % 5);
}

QChar RollCall::confirmLetterOf(int row)
{
    // Two letters on, so it differs from the first and a repeated key cannot confirm: row 0 has A
    // then C, row 3 has D then A.
    return QChar(u'A' + (row + 2) % 5);
}

int RollCall::displayModeOf(const QString& text)
{
    const double value = foundation::val(foundation::trimBlanks(text));
    // Checked before the cast, because converting NaN or a value outside int is undefined. 40000
    // falls back to mode 0, while 1.9 is cut to mode 1.
    if (!std::isfinite(value) || std::abs(value) > 32767.0)
        return 0;
    return static_cast<int>(value);
}

RollCall::Instructions RollCall::instructionsFor(int displayMode)
{
    const auto forWhat = [](const QString& what) {
        return Instructions{QString(),
                            QStringLiteral("Press the LETTER next to your ") + what
                                + QStringLiteral(" to REGISTER your Zantavox"),
                            QStringLiteral("Press the SECOND LETTER next to your ") + what
                                + QStringLiteral(" to CONFIRM your registration")};
    };
    Instructions texts;
    switch (displayMode) {
    case 0:
        texts = forWhat(QStringLiteral("Name"));
        texts.lookFor = QStringLiteral("Look for your Name");
        break;
    case 1:
        texts = forWhat(QStringLiteral("ID"));
        texts.lookFor = QStringLiteral("Look for your ID");
        break;
    case 2:
        texts = forWhat(QStringLiteral("Name/ID"));
        texts.lookFor = QStringLiteral("Look for your Name and ID");
        break;
    default:
        texts = forWhat(QStringLiteral("ID"));
        texts.lookFor = QStringLiteral("Look for your Student ID");
        break;
    }
    return texts;
}

void RollCall::changed(int row) const
{
    if (changed_)
        changed_(row);
}

void RollCall::letEventsRun()
{
    clock_.processEvents();
}

void RollCall::load(const QString& displayMode, bool compactLayout)
{
    letEventsRun();
    setNames();
    scrollStep_ = kFirstStep;
    handOutEnd_.reset();
    displayMode_ = displayModeOf(displayMode);
    instructions_ = instructionsFor(displayMode_);
    duplicateNames_.clear();
    if (displayMode_ == 0)
        findDuplicateNames();
    // Both limits are exclusive. In the compact band the rows starting at 2700, 3200 and 3700 lie
    // inside, while the one at 4200 does not.
    letterBandTop_ = compactLayout ? 2400 : 3150;
    letterBandBottom_ = compactLayout ? 4200 : 5200;
    clearStatus_.clear();
    clearInstruction_ = kClearInstruction;
    changed(-1);
    letEventsRun();
}

void RollCall::setNames()
{
    for (int i = 0; i < kRows; ++i) {
        RollCallRow& row = rows_[static_cast<size_t>(i)];
        row.top = kRowTops[static_cast<size_t>(i)];
        row.firstLetter = LetterBox{QString(firstLetterOf(i)), false, false, RollCallShade::WindowBackground,
                                    RollCallShade::Black};
        row.confirmLetter = LetterBox{kBlankCaption, false, false, RollCallShade::WindowBackground,
                                      RollCallShade::WindowBackground};
        row.caption = kBlankCaption;
        row.studentId.clear();
        row.pendingRemote = 0;
        row.flash = false;
    }
    rollCallCursor_ = 0;
}

void RollCall::findDuplicateNames()
{
    // Counting every key once gives the names that occur twice without comparing each pair.
    QHash<QString, int> seen;
    const int count = qMin<int>(roster_.count, ClassRoster::kCapacity);
    for (int k = 1; k <= count; ++k) {
        const ClassRosterRecord& record = roster_.entries[static_cast<size_t>(k)];
        if (foundation::trimBlanks(record.lastName).isEmpty() || foundation::trimBlanks(record.studentId).isEmpty())
            continue;
        ++seen[nameKey(record)];
    }
    for (auto it = seen.cbegin(); it != seen.cend(); ++it) {
        if (it.value() > 1)
            duplicateNames_.insert(it.key());
    }
}

bool RollCall::isDuplicateName(const QString& key) const
{
    const QString wanted = foundation::trimBlanks(key).toUpper();
    return !wanted.isEmpty() && duplicateNames_.contains(wanted);
}

QString RollCall::rowDisplayText(const ClassRosterRecord& record) const
{
    const QString last = foundation::trimBlanks(record.lastName);
    const QString first = foundation::trimBlanks(record.firstName);
    const QString id = foundation::trimBlanks(record.studentId);
    if (last.isEmpty())
        return first.isEmpty() ? id : id + QStringLiteral(", ") + record.firstName.left(10);

    const auto idForm = [&] {
        QString text = last;
        if (!first.isEmpty())
            text += QStringLiteral(", ") + first.at(0);
        return text + QStringLiteral(", ") + id;
    };
    switch (displayMode_) {
    case 0:
        // Two students named Smith, John would look alike, so each gets the ID form, such as
        // "Smith, J, js123"; a name that occurs once is shown in full.
        if (isDuplicateName(last + u',' + first))
            return idForm();
        return last + QStringLiteral(", ") + first;
    case 2:
        return idForm();
    default:
        return id;
    }
}

void RollCall::scrollTick()
{
    letEventsRun();
    // Done once per load: students added to the roster later stay outside the range until the next
    // load. With 30 entries of which 12 have no remote, the registered count is 18.
    if (!handOutEnd_) {
        handOutEnd_ = roster_.count;
        // Counted over the roster, not the table: bindings of students who left the course
        // do not make the class look registered.
        int registered = 0;
        for (int entry = 1; entry <= *handOutEnd_; ++entry)
            registered += unregistered(entry) ? 0 : 1;
        registrations_.setRegisteredCount(registered);
    }
    scrollNames();
    letEventsRun();
}

void RollCall::scrollNames()
{
    if (roster_.count <= 0)
        return;
    for (int i = 0; i < kRows; ++i) {
        RollCallRow& row = rows_[static_cast<size_t>(i)];
        // A row gets a student only here, so after a load the names appear as rows wrap. The last
        // row starts at 9700 and, at 5 twips a tick, reaches 10000 after 60 ticks and wraps on the
        // 61st.
        if (row.top >= kWrapTop) {
            row.top = 0;
            handOutNextStudent(i);
        } else {
            row.top += scrollStep_;
        }
        applyLetterBand(row);
        // The row is whole again: a vote may come in between two rows.
        changed(i);
        letEventsRun();
    }
}

bool RollCall::unregistered(int entry)
{
    const QString& studentId = roster_.entries[static_cast<size_t>(entry)].studentId;
    if (studentKeys_.empty())
        studentKeys_.resize(ClassRoster::kCapacity + 1);
    StudentKey& cached = studentKeys_[static_cast<size_t>(entry)];
    // A null key means not made yet; a different ID means the slot now holds another student, and
    // the old key would look up the wrong one.
    if (cached.key.isNull() || cached.studentId != studentId)
        cached = StudentKey{studentId, foundation::compareKey(studentId)};
    return registrations_.getRemoteForStudentKey(cached.key) == kNotRegistered;
}

void RollCall::handOutNextStudent(int i)
{
    RollCallRow& row = rows_[static_cast<size_t>(i)];
    const int end = handOutEnd_.value_or(roster_.count);
    int c = rollCallCursor_ + 1;
    if (c > end || c < 1)
        c = 1;

    // Wrapping drops a first press that was never confirmed. The ID must be emptied before the
    // on-screen search below, which includes this row; otherwise its former student could not come
    // back here.
    row.pendingRemote = 0;
    row.studentId.clear();
    row.firstLetter.caption = QString(firstLetterOf(i));
    row.firstLetter.background = RollCallShade::WindowBackground;
    row.firstLetter.enabled = false;
    row.confirmLetter.caption = kBlankCaption;
    row.confirmLetter.enabled = false;

    // One cycle through the hand-out range from c; when the cursor stands inside the range,
    // that cycle ends with the cursor's own entry.
    for (int examined = 1; end >= 1 && examined <= end; ++examined) {
        // The last entry examined is kept even when it has a remote, so the test is repeated
        // below. With an end of 5 and the cursor at 2, the order is 3, 4, 5, 1, 2.
        if (unregistered(c) || examined == end)
            break;
        c = c >= end ? 1 : c + 1;
    }

    const QString studentId = end >= 1 ? roster_.entries[static_cast<size_t>(c)].studentId : QString();
    bool onScreen = false;
    for (const RollCallRow& other : rows_)
        onScreen = onScreen || other.studentId == studentId;
    // A student already in another row leaves this one blank and the cursor unmoved, so with three
    // students left at most three rows are handed a name.
    if (end >= 1 && !studentId.isEmpty() && !onScreen && unregistered(c)) {
        row.studentId = studentId;
        rollCallCursor_ = c;
        row.caption = rowDisplayText(roster_.entries[static_cast<size_t>(c)]);
    } else {
        row.caption = kBlankCaption;
    }
}

void RollCall::applyLetterBand(RollCallRow& row) const
{
    const bool inBand = letterBandTop_ < row.top && row.top < letterBandBottom_;
    if (inBand && row.caption != kBlankCaption) {
        // A row with a press on it keeps its confirm letter outside the band, so the second press
        // still works after the row has scrolled out.
        if (row.pendingRemote == 0) {
            row.firstLetter.visible = true;
            row.confirmLetter.visible = true;
            row.firstLetter.enabled = true;
        }
    } else if (row.pendingRemote == 0) {
        row.firstLetter.visible = false;
        row.confirmLetter.visible = false;
    }
}

void RollCall::blinkTick()
{
    letEventsRun();
    blinkPhase_ = !blinkPhase_;
    for (RollCallRow& row : rows_) {
        if (row.flash) {
            // An enabled confirm letter means the first press was the latest, so the first letter
            // turns green; once the second press has disabled it, the confirm letter does.
            LetterBox& active = row.confirmLetter.enabled ? row.firstLetter : row.confirmLetter;
            active.background = RollCallShade::Green;
            active.text = RollCallShade::Black;
            row.flash = false;
            continue;
        }
        for (LetterBox* box : {&row.firstLetter, &row.confirmLetter}) {
            if (!box->enabled)
                box->visible = false;
            box->background = RollCallShade::WindowBackground;
            box->text = RollCallShade::Blue;
        }
    }
    switch (clearState_) {
    case 0:
        clearStatusShade_ = RollCallShade::Black;
        break;
    case 1:
    case 2:
        clearStatusShade_ = blinkPhase_ ? RollCallShade::Red : RollCallShade::Blue;
        break;
    default:
        clearStatusShade_ = RollCallShade::Red;
        break;
    }
    changed(-1);
    letEventsRun();
}

void RollCall::incrementNames()
{
    // An open clearing lasts two steps, 1 to 2 to 0, so the second D has between one and two timer
    // periods; the cleared message passes through 3 and 4 in the same way.
    switch (clearState_) {
    case 0:
        clearStatus_.clear();
        break;
    case 1:
        clearState_ = 2;
        break;
    case 2:
        clearState_ = 0;
        clearStatus_ = kBlankCaption;
        break;
    case 3:
        clearState_ = 4;
        break;
    default:
        clearState_ = 0;
        clearStatus_.clear();
        break;
    }
    changed(-1);
}

void RollCall::registerStudent(qint16 vote, qint32 remoteId)
{
    letEventsRun();
    const QString id = foundation::formatRemoteId(remoteId);
    const QString owner = registrations_.getStudentForRemote(id);
    // An unbound remote is recognised by the look-up answering with the remote's own ID; other
    // text is the student who holds it.
    const bool isRegistered = owner != id;
    const QString letter(QChar(u'A' + vote - 1));

    if (!isRegistered) {
        for (RollCallRow& row : rows_) {
            // A first press ties the remote to its row until the row wraps or is reset. In row 1,
            // after B, a C is ignored and D confirms; a letter of another row does not move the
            // choice.
            if (row.pendingRemote != remoteId)
                continue;
            // Second press: only the confirm letter counts, and nothing else happens.
            if (row.confirmLetter.caption == letter) {
                (void)registrations_.assignRemote(id, row.studentId);
                row.confirmLetter.enabled = false;
                row.flash = true;
            }
            changed(-1);
            letEventsRun();
            return;
        }
        for (int j = 0; j < kRows; ++j) {
            RollCallRow& row = rows_[static_cast<size_t>(j)];
            // Visibility decides, not the enabled flag, which stays set when a row leaves the
            // band.
            if (row.pendingRemote != 0 || row.studentId.isEmpty() || !row.firstLetter.visible
                || row.firstLetter.caption != letter)
                continue;
            row.caption = id + QStringLiteral(" = ") + row.caption;
            row.pendingRemote = remoteId;
            row.firstLetter.enabled = false;
            row.firstLetter.background = RollCallShade::Green;
            row.firstLetter.text = RollCallShade::Black;
            row.confirmLetter = LetterBox{QString(confirmLetterOf(j)), true, true, RollCallShade::White,
                                          RollCallShade::Black};
            row.flash = true;
            break;
        }
    }

    const quint32 now = clock_.tickCount();
    // The signed difference stays right when the tick count wraps: a guard of 4294967290 and a
    // count of 10 give 16, which passes. After a first D at 1000, the next counts from 1501.
    const bool guardPassed = !clearGuardTick_ || static_cast<qint32>(now - *clearGuardTick_) > 0;
    // Vote 4 is D. The status text remembers whose clearing is open: a D for another student does
    // not complete it, and no new one starts until incrementNames is back at 0.
    if (vote == 4 && isRegistered && guardPassed) {
        if (clearState_ == 0) {
            clearStatus_ = owner;
            clearGuardTick_ = now + kClearGuardMs;
            clearState_ = 1;
            clearInstruction_ = kConfirmClearInstruction;
        } else if ((clearState_ == 1 || clearState_ == 2) && clearStatus_ == owner) {
            registrations_.unassignRemote(id);
            clearStatus_ = QStringLiteral("Cleared ") + id;
            clearInstruction_ = kClearedInstruction;
            clearState_ = 3;
        }
    }
    changed(-1);
    letEventsRun();
}

} // namespace polling
