#pragma once

namespace gradebook {

// While a load, a rewrite of the logs, an export, a report run or a sync is running, the
// other commands and the dialogs' buttons do nothing: pending window events run during those
// steps, so a second command could otherwise start inside the first.
class BusyGuard {
public:
    // Raised for its lifetime; a scope taken while busy does not lower the guard it found.
    class Scope {
    public:
        explicit Scope(BusyGuard& guard) : guard_(guard), owns_(!guard.busy_) { guard_.busy_ = true; }
        ~Scope() {
            if (owns_)
                guard_.busy_ = false;
        }
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;

    private:
        BusyGuard& guard_;
        bool owns_;
    };

    [[nodiscard]] bool isBusy() const { return busy_; }

private:
    bool busy_ = false;
};

} // namespace gradebook
