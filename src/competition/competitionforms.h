#pragma once
// Names of the competition windows, as the window service knows them.
namespace competition {

inline constexpr const char* kFrmKSetGame = "frmKSetGame";
inline constexpr const char* kFrmKSetEntryList = "frmKSetEntryList";
inline constexpr const char* kFrmKSetPT = "frmKSetPT";
inline constexpr const char* kFrmPrintKyogi = "frmPrintKyogi";
inline constexpr const char* kFrmKSetOrder = "frmKSetOrder";
inline constexpr const char* kFrmKSetSearch = "frmKSetSearch";

// Registers the windows of this subsystem with the window service.
void registerForms();

} // namespace competition
