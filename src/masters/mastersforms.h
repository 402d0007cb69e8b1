#pragma once
// Names of the reference-master windows, as the window service knows them
// (core/app/forms.h) and as the other layers open them.
namespace masters {

inline constexpr const char* kFrmMasDantai = "frmMasDantai";
inline constexpr const char* kFrmMasDantai2 = "frmMasDantai2";
inline constexpr const char* kFrmMasShozoku = "frmMasShozoku";
inline constexpr const char* kFrmSetPoolCon = "frmSetPoolCon";
inline constexpr const char* kFrmMasNewRec = "frmMasNewRec";
inline constexpr const char* kFrmSetNew = "frmSetNew";
inline constexpr const char* kFrmPrintNew = "frmPrintNew";

} // namespace masters
