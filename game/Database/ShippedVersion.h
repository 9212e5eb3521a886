#pragma once
// The Version of the settings row of the database this build ships. Every change of the question
// bank raises it: a working copy made from an older bank carries a lower Version and is upgraded
// into the new shipped file at the next start (DatabaseUpgrade). The bank compiler writes it.
namespace ShippedVersion {

inline constexpr int current = 3;

// The first Version a working copy was ever made with; lower values are no version of this app.
inline constexpr int first = 1;

}  // namespace ShippedVersion
