#pragma once

#include "gradebook/web_sync/RegistrationSite.h"
#include "gradebook/web_sync/WebSyncMemory.h"
#include "gradebook/web_sync/WebSyncServices.h"
#include "gradebook/web_sync/WebVoterService.h"

#include "tests/gradebook/course_data/CourseFixture.h"
#include "tests/support/FakeClock.h"

#include <QHash>
#include <gtest/gtest.h>
#include <QStringList>

namespace gradebooktest {

// A registration site that answers from a script: a text (an answer) or a failure per
// address, an empty answer for any other address. Every address asked is recorded.
class ScriptedSite final : public gradebook::RegistrationSite {
public:
    static constexpr int kPatience = 1000; // askings of a waiting caller before a silent address times out

    gradebook::SiteReply get(const QString& url) override
    {
        urls.append(url);
        if (failing.contains(url) || silent.contains(url) || failAll)
            return {QString(), false};
        return {replies.value(url), true};
    }
    gradebook::SiteReply getWaiting(const QString& url, const std::function<bool()>& waiting) override
    {
        if (!silent.contains(url))
            return get(url);
        urls.append(url);
        for (int k = 0; k < kPatience; ++k) {
            if (waiting()) {
                gradebook::SiteReply givenUp;
                givenUp.abandoned = true;
                return givenUp;
            }
        }
        return {QString(), false};
    }

    QHash<QString, QString> replies;
    QStringList failing;
    // Addresses that take the request and never answer: a waiting caller is asked again and
    // again until it gives the request up; otherwise the request times out without an answer.
    QStringList silent;
    bool failAll = false;
    QStringList urls;
};

// A web-voting service that answers WEBSYNC from a script; an unknown ID is answered with
// Status FALSE. Every ID asked is recorded.
class ScriptedWebVoters final : public gradebook::WebVoterService {
public:
    gradebook::WebVoterReply webSync(const QString& webVoterId) override
    {
        ids.append(webVoterId);
        if (failAll)
            return {};
        if (!known.contains(webVoterId))
            return {true, false, QStringLiteral("NULL"), QStringLiteral("NULL"), QStringLiteral("NULL")};
        return known.value(webVoterId);
    }
    void enrol(const QString& id, const QString& first, const QString& last, const QString& studentId)
    {
        known.insert(id, {true, true, first, last, studentId});
    }

    QHash<QString, gradebook::WebVoterReply> known;
    bool failAll = false;
    QStringList ids;
};

// A course with a roster, a students table and a registration table for the syncs, and the
// doubles of everything they reach outside it.
struct SyncFixture : CourseFixture {
    static inline const QString kHost = QStringLiteral("https://registration.example.org");

    // Stores the student in the next roster slot (from 0; an equal ID takes a slot of its
    // own) and returns the slot.
    int rosterStudent(const QString& id, const QString& first, const QString& last)
    {
        EXPECT_TRUE(roster.appendRosterEntry(id, first, last));
        return roster.rosterCount() - 1;
    }
    // Appends a students-table row (from row 1) with the ID, e.g. "#0ABCDE12" or "S1"; returns it.
    int studentRow(const QString& id, const QString& remote = QString())
    {
        const int row = ++data.studentCount;
        data.row(row).id = id;
        data.row(row).remote = remote;
        return row;
    }
    void setWebcode(const QString& value) { parameters.setParameter(QStringLiteral("webcode"), value); }

    ScriptedSite site;
    ScriptedWebVoters webVoters;
    testsupport::FakeClock clock;
    gradebook::WebSyncMemory memory;
    gradebook::WebSyncServices sync{data,   roster, registrations, context, parameters, session,     memory,
                                    site,   webVoters, boxes,      clock,   kHost,      course.folder(),
                                    QStringLiteral("Markolin")};
};

} // namespace gradebooktest
