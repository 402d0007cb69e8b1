#pragma once
// What the meet-settings windows share when a save fails.

namespace settings {

// Rolls back the shared workspace's open transaction, if there is one.
void rollback();

} // namespace settings
