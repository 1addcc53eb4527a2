#pragma once

// The General tab's way to the web voting and satellite set-up dialog (frmEnableNimbuvo). The
// web-voting windows implement it; the dialog fills itself from the course settings and the
// instructor's registration, and writes the course's voting switches itself when submitted.

namespace polling {

class WebVotingSetup {
public:
    virtual ~WebVotingSetup() = default;
    // Shows the set-up dialog modally and unloads it once it has closed.
    virtual void showSetupDialog() = 0;
};

} // namespace polling
