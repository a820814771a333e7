/*
 * Builds the snapshot in memory from counters alone, without randomness, so equal sizes give equal
 * content. sizeFor turns a percentage into counts, and snapshotOf writes companies, people,
 * trackers and then assignments, linked by ids and addresses made from the same counters. A
 * changed id format therefore has to change wherever that id is written. Assignments need at least
 * one tracker, because the tracker count is used as a divisor.
 */
#pragma once

// A large site's workforce snapshot for the workforce benchmarks. Sizes
// scale with a percentage of 10,000 people, 500 companies, 12,000 trackers
// and 100,000 assignments.

#include "workforce_management/workforce_text.h"

#include <cstdio>
#include <string>

struct SiteSize
{
    // sizeFor fills these by position, so their order matters.
    int people, companies, trackers, assignments;
};

inline SiteSize sizeFor(int percent)
{
    return {10000 * percent / 100, 500 * percent / 100, 12000 * percent / 100, 100000 * percent / 100};
}

inline std::string macOf(int tracker)
{
    // Room for 17 characters and the terminating null. The tracker number fills the last four
    // bytes: 300 gives aa:bb:00:00:01:2c.
    char text[18];
    std::snprintf(text, sizeof text, "aa:bb:%02x:%02x:%02x:%02x", (tracker >> 24) & 0xff, (tracker >> 16) & 0xff,
                  (tracker >> 8) & 0xff, tracker & 0xff);
    return text;
}

// Every person has a history; four in five hold a tracker now (their last
// assignment is open), each a different one.
inline WorkforceJson snapshotOf(const SiteSize &size)
{
    WorkforceJson snapshot = WorkforceJson::object();
    snapshot["capability"] = "orvel-workforce-v2";
    // Each array is filled before the next key is added, so its reference need not survive the
    // growth of snapshot.
    WorkforceJson &companies = snapshot["contractors"] = WorkforceJson::array();
    for (int c = 0; c < size.companies; ++c)
        companies.push_back({{"id", "c-" + std::to_string(c)}, {"name", "Company " + std::to_string(c)}, {"active", true}});
    WorkforceJson &people = snapshot["people"] = WorkforceJson::array();
    for (int p = 0; p < size.people; ++p) {
        const int company = size.companies ? p % size.companies : 0;
        people.push_back({{"id", "p-" + std::to_string(p)},
                          {"displayName", "Worker " + std::to_string(p) + " Surname"},
                          {"personRef", "W-" + std::to_string(100000 + p)},
                          {"employer", "Company " + std::to_string(company)},
                          {"team", p % 3 ? "Electricians" : "Roofers"},
                          {"contractorId", "c-" + std::to_string(company)},
                          {"active", true},
                          {"revision", 1}});
    }
    WorkforceJson &trackers = snapshot["registeredBrisels"] = WorkforceJson::array();
    for (int t = 0; t < size.trackers; ++t)
        trackers.push_back({{"mac", macOf(t)}, {"name", "Brisel " + std::to_string(t)}});
    WorkforceJson &assignments = snapshot["assignments"] = WorkforceJson::array();
    // Sizes from sizeFor give 10 rounds; a remainder of the division would be dropped.
    const int perPerson = size.people ? size.assignments / size.people : 0;
    int id = 0;
    for (int round = 0; round < perPerson; ++round) {
        const bool last = round == perPerson - 1;
        for (int p = 0; p < size.people; ++p) {
            WorkforceJson a = {{"id", ++id},
                               {"personId", "p-" + std::to_string(p)},
                               {"deviceMac", macOf((p + round * 7) % size.trackers)},
                               {"validFrom", "2026-01-01T08:00:00Z"},
                               {"reason", "Site administrator issue from workforce workspace"}};
            // At 100 percent this leaves 8000 assignments open. Persons 0, 5, 10 and so on have
            // their last one closed as well. macOf(p) names a registered tracker only while there
            // are at least as many trackers as people, as sizeFor ensures.
            if (last && p % 5 != 0)
                a["deviceMac"] = macOf(p); // distinct trackers for the open ones
            else
                a["validTo"] = "2026-01-02T08:00:00Z";
            assignments.push_back(std::move(a));
        }
    }
    return snapshot;
}

