/*
 * Answers commands whose real work does not exist yet with an information box, and otherwise does
 * nothing. Exports all end in answerExport, which shows its box directly. The load functions
 * instead return an UnavailableWindow, which speaks only when the caller runs exec() and then
 * reports itself cancelled, so callers follow their ordinary cancel path.
 */
#include "gradebook/main_window/UnavailableSubsystems.h"

#include "gradebook/main_window/GradebookState.h"

#include "platform/MessageBoxes.h"

#include <memory>
#include <utility>

namespace gradebook {

const QString UnavailableSubsystems::kExportAllText = QStringLiteral("Export All is not available yet.");
const QString UnavailableSubsystems::kExportSelectedText = QStringLiteral("Export Selected is not available yet.");
const QString UnavailableSubsystems::kReportsText = QStringLiteral("Run / Update HTML Reports is not available yet.");
const QString UnavailableSubsystems::kSyncText =
    QStringLiteral("Synchronize Student Web Registrations is not available yet.");

namespace {

const QString kTitle = QStringLiteral("Markolin");

// A window that says so while it is shown, when it has something to say, and closes as
// cancelled.
class UnavailableWindow final : public ExportFilterDialog, public SyncWindow {
public:
    // The text is fixed at construction and decides whether exec() speaks. The message boxes are
    // held by reference and must outlive the window.
    UnavailableWindow(platform::MessageBoxes& messages, QString text) : messages_(messages), text_(std::move(text)) {}

    // The captions and texts a caller sets before showing the window are dropped, since no real
    // dialog is drawn.
    void setHeaderText(const QString&) override {}
    void setFooterText(const QString&) override {}
    void setWindowCaption(const QString&) override {}
    void setExportCaption(const QString&) override {}
    // This one override serves callers holding either base class. It returns once the box is
    // answered, or at once when there is no text.
    void exec() override
    {
        if (!text_.isEmpty())
            messages_.inform(text_, kTitle, platform::MsgIcon::Information);
    }
    [[nodiscard]] bool isOptionTicked(int) const override { return false; }
    // Constant, so it holds even before exec() has run. newPairs() keeps the empty default of
    // SyncWindow, which fits a window that added nothing.
    [[nodiscard]] bool cancelled() const override { return true; }

private:
    platform::MessageBoxes& messages_;
    QString text_;
};

} // namespace

// Both references are kept, not copied, so the boxes and the window state must outlive this
// object.
UnavailableSubsystems::UnavailableSubsystems(platform::MessageBoxes& messages, const MainWindowState& window)
    : messages_(messages), window_(window)
{
}

void UnavailableSubsystems::answerExport()
{
    // fullUpload is read at the moment of the call, so the command must have set it before it runs
    // an exporter.
    messages_.inform(window_.fullUpload ? kExportAllText : kExportSelectedText, kTitle, platform::MsgIcon::Information);
}

void UnavailableSubsystems::exportScores(const QString&) { answerExport(); }
void UnavailableSubsystems::exportWebCtCeGrades() { answerExport(); }
void UnavailableSubsystems::exportAngelGrades() { answerExport(); }
void UnavailableSubsystems::exportD2LGrades() { answerExport(); }
void UnavailableSubsystems::exportBlackboardGrades() { answerExport(); }
void UnavailableSubsystems::exportBlackboard8Grades() { answerExport(); }
void UnavailableSubsystems::exportSakaiGrades() { answerExport(); }
void UnavailableSubsystems::exportMoodleGrades() { answerExport(); }

std::unique_ptr<ExportFilterDialog> UnavailableSubsystems::loadExportFilter()
{
    // Nothing is shown yet; the box appears when the caller runs exec() on the returned window.
    return std::make_unique<UnavailableWindow>(messages_, kReportsText);
}

// The preference dialog closes as Cancel, so a report run never reaches the pages.
void UnavailableSubsystems::writeSessionSummary(int) {}
void UnavailableSubsystems::writeSessionDetail(int) {}
void UnavailableSubsystems::writeTermSummary() {}
void UnavailableSubsystems::writeStudentTermReport() {}

std::unique_ptr<SyncWindow> UnavailableSubsystems::loadBulkSync()
{
    return std::make_unique<UnavailableWindow>(messages_, kSyncText);
}

std::unique_ptr<SyncWindow> UnavailableSubsystems::loadRemoteSync()
{
    return std::make_unique<UnavailableWindow>(messages_, kSyncText);
}

std::unique_ptr<SyncWindow> UnavailableSubsystems::loadWebVoterSync()
{
    return std::make_unique<UnavailableWindow>(messages_, QString());
}

} // namespace gradebook
