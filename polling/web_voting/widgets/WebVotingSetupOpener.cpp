/*
 * Runs the set-up window and the web course list as local modal dialogs: each is built, listed,
 * loaded, run until it closes and then destroyed. The set-up window's Edit button comes back
 * through a callback to showWebCourses(), so the second dialog runs inside the first one's exec().
 */
#include "polling/web_voting/widgets/WebVotingSetupOpener.h"

#include "polling/session_window/LoadedWindows.h"
#include "polling/web_voting/widgets/EnableNimbuvoWindow.h"
#include "polling/web_voting/widgets/SeeWebCoursesWindow.h"

namespace polling {

namespace {

// Lists the window while it is loaded; the program's exit closes it like the others.
class LoadedEntry {
public:
    // The callback keeps a reference to the dialog, so an entry must be declared after its dialog
    // and thus be destroyed first. It uses done() because the set-up window refuses close requests
    // and Escape.
    LoadedEntry(LoadedWindows* windows, QDialog& dialog) : windows_(windows), name_(dialog.objectName())
    {
        if (windows_ != nullptr)
            windows_->windowLoaded(name_, [&dialog] { dialog.done(QDialog::Rejected); });
    }
    ~LoadedEntry()
    {
        if (windows_ != nullptr)
            windows_->windowUnloaded(name_);
    }
    // A copy would unlist the same name a second time.
    LoadedEntry(const LoadedEntry&) = delete;
    LoadedEntry& operator=(const LoadedEntry&) = delete;

private:
    LoadedWindows* windows_;
    QString name_;
};

} // namespace

WebVotingSetupOpener::WebVotingSetupOpener(InstructorSetup::Services services, LoadedWindows* loadedWindows,
                                           std::function<QWidget*()> parent)
    : services_(std::move(services)), loadedWindows_(loadedWindows), parent_(std::move(parent))
{
}

void WebVotingSetupOpener::showSetupDialog()
{
    EnableNimbuvoWindow window(services_, [this](QWidget* over) { showWebCourses(over); },
                               parent_ ? parent_() : nullptr);
    // Listed before load(), so the window is already known while its contents are being fetched.
    const LoadedEntry entry(loadedWindows_, window);
    window.load();
    window.exec();
}

void WebVotingSetupOpener::showWebCourses(QWidget* parent)
{
    WebCourseList::Services list{services_.web, services_.boxes, services_.course, services_.readAccount};
    SeeWebCoursesWindow window(std::move(list), parent);
    const LoadedEntry entry(loadedWindows_, window);
    window.load();
    window.exec();
}

} // namespace polling
