#pragma once
// Names of the seeding windows, as the window service knows them
// (core/app/forms.h) and as the other layers open them.
namespace seeding {

inline constexpr const char* kFrmSetHan = "frmSetHan";
inline constexpr const char* kFrmKSetHan = "frmKSetHan";

} // namespace seeding
