#pragma once
// Process-wide state set once at start-up, by the main window or by the
// opening of a meet, and read directly by every other window.
#include <QString>
#include <cstdint>

class QStatusBar;
class IMainForm;

extern QString gstrTitle;          // "Marlune"
extern float gsngVersion;          // 5.0
extern QString gstrAppPath;        // program folder, no trailing separator
extern IMainForm* glngMainForm;    // where every window finds the main window
extern QString gstrWindowTitle;    // funWindowTitle(), kept by the main window
extern QStatusBar* gobjStatusBar;  // the main window's sbStatusBar
extern bool gblnDenkoUse;          // [DENKO] Denko_USE
extern QString gstrDBFolder;       // folder of the meet databases
extern QString gstrMeetNo;         // "NN" of the open meet
extern QString gstrMDBPath;        // full path of the open meet database

// The build's full version as the splash and the version box show it.
inline constexpr const char* kBuildVersion = "5.0.9G";

// "Marlune(Ver5.0)": the title of every main-window caption.
QString funWindowTitle();

// 1 when a file or folder of that name exists, 0 when the folder exists but
// the name is not in it, -1 on any other failure. Shows no message.
int16_t funFileExist(const QString& path);

// Joins a folder and a file name with the platform's separator.
QString funPathJoin(const QString& folder, const QString& name);
