#pragma once
// Names of the swimmer and relay-team windows, as the window service knows them
// (core/app/forms.h) and as the other layers open them.
namespace people {

inline constexpr const char* kFrmMasSensyuKo = "frmMasSensyuKo";
inline constexpr const char* kFrmMasSensyu = "frmMasSensyu";
inline constexpr const char* kFrmMasTeam = "frmMasTeam";
inline constexpr const char* kFrmPrintSensyu = "frmPrintSensyu";

// Registers the windows of this subsystem, with their traits.
void registerForms();

} // namespace people
