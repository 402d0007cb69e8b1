#pragma once
// The program folder the tests run in: a private copy of the built one, so
// that what a test writes there (DiziRer5.ini at exit, timetable slot files)
// never lands beside the built executable.
#include <QString>

// Copies the files of the built program folder (MARLUNE_PROGRAM_DIR) except
// DiziRer5.ini and the executables into a temporary folder that lives until
// the process ends, and makes it gstrAppPath. Returns that folder ("" when
// the built folder is unknown; gstrAppPath is then left alone).
QString subUseScratchProgramFolder();
