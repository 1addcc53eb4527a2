/*
 * Wraps the real folder mover so that a test can make one call fail. moveFolder() and
 * mergeFolder() follow the same path: log the call, use up a pending failure if there is one,
 * otherwise delegate to the system mover. They share that single failure, so whichever is called
 * first takes it.
 */
#pragma once

#include "platform/FolderMove.h"

#include <QStringList>

#include <optional>

namespace testsupport {

// The system's folder move, which fails on demand: the next move or merge returns the given
// reason and touches nothing. Records every call as "move <from> -> <to>" or "merge ...".
class FailingFolderMove final : public platform::FolderMove {
public:
    explicit FailingFolderMove(platform::SystemFolderMove::Strategy strategy =
                                   platform::SystemFolderMove::Strategy::RenameFirst)
        : system_(strategy)
    {
    }

    // Failures do not queue: a second call before any move or merge replaces the first reason.
    void failNext(const QString& reason) { failure_ = reason; }
    [[nodiscard]] const QStringList& calls() const { return calls_; }

    platform::FolderMoveResult moveFolder(const QString& source, const QString& destination) override
    {
        // Logged before the failure check, so a refused call appears in calls() too.
        calls_ << QStringLiteral("move ") + source + QStringLiteral(" -> ") + destination;
        if (auto failed = takeFailure())
            return *failed;
        return system_.moveFolder(source, destination);
    }

    platform::FolderMoveResult mergeFolder(const QString& source, const QString& destination) override
    {
        calls_ << QStringLiteral("merge ") + source + QStringLiteral(" -> ") + destination;
        if (auto failed = takeFailure())
            return *failed;
        return system_.mergeFolder(source, destination);
    }

private:
    // Hands the failure out once. After failNext("disk full") the first call fails with that text
    // and the second reaches the system mover.
    std::optional<platform::FolderMoveResult> takeFailure()
    {
        if (!failure_)
            return std::nullopt;
        // Copied first, because reset() destroys the stored string.
        const QString reason = *failure_;
        failure_.reset();
        return platform::FolderMoveResult::failure(reason);
    }

    platform::SystemFolderMove system_;
    std::optional<QString> failure_;
    QStringList calls_;
};

} // namespace testsupport
