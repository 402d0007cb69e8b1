#pragma once
// Failure handling shared by the meet-settings windows.
#include <QString>
#include <exception>

namespace settings {

// The error box named after the procedure, for engine and run-time errors.
void errBox(const QString& proc, const std::exception& e);
// Rolls back the shared workspace's open transaction, if there is one.
void rollback();

} // namespace settings
