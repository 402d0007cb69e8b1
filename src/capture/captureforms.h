#pragma once
// Names of the result-capture windows, as the window service knows them
// (core/app/forms.h) and as the other layers open them.
namespace capture {

inline constexpr const char* kFrmKSetOnline = "frmKSetOnline";
inline constexpr const char* kFrmSetOnline = "frmSetOnline";

} // namespace capture
