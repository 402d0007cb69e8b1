#pragma once
// Names of the meet-settings windows, as the window service knows them
// (core/app/forms.h) and as the other layers open them.
namespace settings {

inline constexpr const char* kFrmSetTaikai = "frmSetTaikai";
inline constexpr const char* kFrmSetCourse = "frmSetCourse";
inline constexpr const char* kFrmSetClass = "frmSetClass";
inline constexpr const char* kFrmSetPrint = "frmSetPrint";
inline constexpr const char* kFrmSetPoint = "frmSetPoint";

} // namespace settings
