#pragma once
// Names of the event programme windows, as the window service knows them
// (core/app/forms.h) and as the other layers open them.
namespace programme {

inline constexpr const char* kFrmMasProgram = "frmMasProgram";
inline constexpr const char* kFrmPrintTaikaiProgram = "frmPrintTaikaiProgram";
inline constexpr const char* kFrmSetProgTime = "frmSetProgTime";
inline constexpr const char* kFrmSetProgTimeTable = "frmSetProgTimeTable";
inline constexpr const char* kFrmMasSensyuSub = "frmMasSensyuSub";

} // namespace programme
