#pragma once

namespace gradebook {

// The gradebook's own version, stamped into each course's parameters when it opens.
struct ProgramVersion {
    int major = 0;
    int minor = 0;
    int revision = 0;

    bool operator==(const ProgramVersion&) const = default;
};

} // namespace gradebook
