#pragma once
// Names of the results-list, export, import and transfer windows, as the window service knows them
// (core/app/forms.h) and as the other layers open them.
namespace exchange {

inline constexpr const char* kFrmSeisekiLst = "frmSeisekiLst";
inline constexpr const char* kFrmPrintSei = "frmPrintSei";
inline constexpr const char* kFrmDataStd = "frmDataStd";
inline constexpr const char* kFrmDataInport = "frmDataInport";
inline constexpr const char* kFrmDataExport = "frmDataExport";
inline constexpr const char* kFrmDataJPNSYS = "frmDataJPNSYS";
inline constexpr const char* kFrmDataJPNSysGame = "frmDataJPNSysGame";
inline constexpr const char* kFrmDataSysCopy = "frmDataSysCopy";
inline constexpr const char* kFrmDataSysRest = "frmDataSysRest";

} // namespace exchange
