#pragma once
// Rebuilds the affiliation table from the swimmer register: one affiliation
// per distinct main affiliation name, numbered from 1 in name order; each
// swimmer's main slot takes its new number and each relay team the number
// of the affiliation named like the team.
namespace masters {

// Runs under the affiliation lock in one transaction: all of it is stored,
// or nothing. True after the commit; false after a failure it has shown.
bool funShozokuAssign();

} // namespace masters
