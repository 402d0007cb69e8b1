#pragma once
// Names of the database maintenance windows, as the window service knows them
// (core/app/forms.h) and as the other layers open them.
namespace maintenance {

inline constexpr const char* kFrmDataBP = "frmDataBP";
inline constexpr const char* kFrmDataConv = "frmDataConv";
inline constexpr const char* kFrmDBUpDate = "frmDBUpDate";
inline constexpr const char* kFrmDataInit = "frmDataInit";

} // namespace maintenance
