#pragma once

#include "polling/settings/WebVotingSetup.h"
#include "polling/web_voting/InstructorSetup.h"

#include <functional>

class QWidget;

namespace polling {

class LoadedWindows;

// What the General tab's "Nimbuvo/Orbela Setup" opens: a fresh set-up window, modal, unloaded
// once it closes; its Edit button opens the web course list the same way.
class WebVotingSetupOpener final : public WebVotingSetup {
public:
    // `parent` gives the window the set-up shows over (may be null); `loadedWindows`, when
    // given, lists each window while it is loaded.
    WebVotingSetupOpener(InstructorSetup::Services services, LoadedWindows* loadedWindows,
                         std::function<QWidget*()> parent = {});

    void showSetupDialog() override;
    // The web course list over `parent`, modal.
    void showWebCourses(QWidget* parent);

private:
    InstructorSetup::Services services_;
    LoadedWindows* loadedWindows_;
    std::function<QWidget*()> parent_;
};

} // namespace polling
