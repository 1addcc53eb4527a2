#pragma once

#include "polling/model/PollState.h"
#include "polling/session_records/CourseSettings.h"
#include "polling/settings/SettingsTab.h"
#include "polling/settings/SettingsViews.h"

#include <QStringList>

#include <functional>
#include <optional>

namespace settingstest {

// Stands in for a tab's model: one text box bound to one setting. The journal records every
// fill and read-back in order.
class FakeTabModel : public polling::SettingsTabModel {
public:
    using Field = std::function<QString&(polling::CourseSettings&)>;

    FakeTabModel(QString name, Field field, QStringList& journal)
        : name_(std::move(name)), field_(std::move(field)), journal_(journal)
    {
    }

    void fill(const polling::CourseSettings& settings) override
    {
        journal_ << QStringLiteral("fill ") + name_;
        // The field function needs a settings object it may change, and this one is const, so the
        // text is looked up in a copy.
        auto copy = settings;
        // Only the fill trims. A stored "  x " shows as "x", while text a test types with blanks
        // is written back with them.
        text = field_(copy).trimmed();
    }
    void readBack(polling::CourseSettings& settings, polling::PollState&,
                  const polling::SettingsReadContext& context) const override
    {
        journal_ << QStringLiteral("read ") + name_;
        // Kept so that a test can check what context the caller passed. The member is mutable
        // because a read-back is const.
        lastContext = context;
        field_(settings) = text;
    }

    [[nodiscard]] const QString& name() const { return name_; }

    // What the box shows; a test types into it as the user would.
    QString text;
    mutable polling::SettingsReadContext lastContext;

private:
    QString name_;
    Field field_;
    QStringList& journal_;
};

// The General tab's model: the course name as its text box, the two frequency rows (A to D, or
// none) and the instructor remote. A selected letter sets FrequencyChanged as the real tab's
// rule does; a row with nothing selected reads as the stored letter when that is E.
class FakeGeneralModel final : public FakeTabModel, public polling::SessionLockedControls {
public:
    FakeGeneralModel(QStringList& journal, polling::SettingsFlags& flags)
        : FakeTabModel(QStringLiteral("General"), [](polling::CourseSettings& s) -> QString& { return s.general.courseName; },
                       journal),
          journal_(journal), flags_(flags)
    {
    }

    void fill(const polling::CourseSettings& settings) override
    {
        // Runs first, so the journal entry and the course name come from the base. The fill leaves
        // frequencyChanged as it was; only a selection or a restore works it out again.
        FakeTabModel::fill(settings);
        // Trimmed and in capitals before the lookup, so a stored " c " becomes "C" and selects
        // index 2.
        stored1_ = settings.general.frequency1.trimmed().toUpper();
        stored2_ = settings.general.frequency2.trimmed().toUpper();
        frequency1 = letterIndex(stored1_);
        frequency2 = letterIndex(stored2_);
        remote = settings.general.instructorRemote.trimmed();
    }
    void readBack(polling::CourseSettings& settings, polling::PollState& bar,
                  const polling::SettingsReadContext& context) const override
    {
        FakeTabModel::readBack(settings, bar, context);
        // The bar gets the indexes and the settings get the letters made from them: index 2 is
        // stored as "C" and index 4 as "E". The second row's index travels in baseRoom.
        bar.baseFrequency = frequency1Index();
        bar.baseRoom = frequency2Index();
        settings.general.frequency1 = QString(QChar(u'A' + bar.baseFrequency));
        settings.general.frequency2 = QString(QChar(u'A' + bar.baseRoom));
        settings.general.instructorRemote = remote;
    }

    // A click on a letter of a row (0 to 3).
    void selectFrequency(int row, int letter)
    {
        (row == 1 ? frequency1 : frequency2) = letter;
        applyFrequencyRule();
    }

    // With no letter selected, a stored E gives 4 and other stored text gives 0. A stored "abc"
    // therefore reads back as "A".
    [[nodiscard]] int frequency1Index() const override { return frequency1.value_or(stored1_ == u"E" ? 4 : 0); }
    [[nodiscard]] int frequency2Index() const override { return frequency2.value_or(stored2_ == u"E" ? 4 : 0); }
    void restoreFrequencies(int first, int second) override
    {
        journal_ << QStringLiteral("restore %1 %2").arg(first).arg(second);
        // The row has no option for index 4, so restoring it clears the row. The index then comes
        // from the stored letter, which gives 4 again only if that letter is E.
        frequency1 = first < 4 ? std::optional<int>(first) : std::nullopt;
        frequency2 = second < 4 ? std::optional<int>(second) : std::nullopt;
        applyFrequencyRule();
    }
    [[nodiscard]] QString instructorRemoteText() const override { return remote; }
    void setInstructorRemoteText(const QString& newText) override
    {
        journal_ << QStringLiteral("remote := ") + newText;
        remote = newText;
    }

    std::optional<int> frequency1;
    std::optional<int> frequency2;
    QString remote;

private:
    void applyFrequencyRule()
    {
        // Compares indexes, not texts, and looks at both rows each time. With "A" stored in both,
        // selecting B sets the flag and selecting A again clears it. An empty stored text counts
        // as A here.
        flags_.frequencyChanged = frequency1Index() != indexOf(stored1_) || frequency2Index() != indexOf(stored2_);
    }
    static std::optional<int> letterIndex(const QString& letter)
    {
        const int at = QStringLiteral("ABCD").indexOf(letter);
        // The length test is needed because indexOf also finds longer pieces and the empty text:
        // "BC" is found at 1 and "" at 0, yet neither is a letter of the row.
        return letter.size() == 1 && at >= 0 ? std::optional<int>(at) : std::nullopt;
    }
    [[nodiscard]] static int indexOf(const QString& stored) { return stored == u"E" ? 4 : letterIndex(stored).value_or(0); }

    // The same journal the base writes to. The base's own reference is private, so the entries for
    // restores and the remote need this one.
    QStringList& journal_;
    polling::SettingsFlags& flags_;
    QString stored1_;
    QString stored2_;
};

// The four fakes, each bound to a setting of its own tab.
struct FakeTabs {
    FakeTabs(QStringList& journal, polling::SettingsFlags& flags)
        : general(journal, flags),
          registrationAndExport(QStringLiteral("RegistrationAndExport"),
                                [](polling::CourseSettings& s) -> QString& { return s.registrationAndExport.webCode; },
                                journal),
          pollingSession(QStringLiteral("PollingSession"),
                         [](polling::CourseSettings& s) -> QString& { return s.pollingSession.timerText; }, journal),
          scoring(QStringLiteral("Scoring"),
                  [](polling::CourseSettings& s) -> QString& { return s.scoring.participationPoints; }, journal)
    {
    }

    // Returns the fake itself, not a copy, so text typed through the result is what the next
    // read-back writes.
    FakeTabModel& model(polling::SettingsTabId tab)
    {
        switch (tab) {
        case polling::SettingsTabId::General:
            return general;
        case polling::SettingsTabId::RegistrationAndExport:
            return registrationAndExport;
        case polling::SettingsTabId::PollingSession:
            return pollingSession;
        case polling::SettingsTabId::Scoring:
            return scoring;
        }
        // Reached only by a value outside the four enumerators; the function must return a
        // reference in that case too.
        return general;
    }

    FakeGeneralModel general;
    FakeTabModel registrationAndExport;
    FakeTabModel pollingSession;
    FakeTabModel scoring;
};

} // namespace settingstest
