#pragma once
// The three CSV result files of the competition print dialog: start lists
// (S), results by heat (K) and results by event (R), one file per event or
// per heat, each opening with the same six-line header block. The files are
// read by other programs: CP932, CR LF, every field followed by a comma,
// nothing quoted. A value that would break that layout (a comma, a double
// quote or a line break) is refused with a message naming the file and the
// line, and that file is not written.
#include "core/records/gamesetting.h"
#include "reports/mdlreport.h"

#include <QString>
#include <QStringList>
#include <cstdint>

namespace dao { class Recordset; }

namespace resultcsv {

enum FileKind : int16_t { kStartList = 1, kHeatResults = 2, kEventResults = 3 };

// The six header lines, each as its fields, for the event row of the
// selected-events query: meet, kind, event, the two record lines and the
// column headings. classNo is the class chosen for the results by event
// (0 none); lapFlag 1 adds the lap headings to the results by event.
QList<QStringList> SubCsvHeader(const dao::Recordset& event, const records::typGameSetting& g, int16_t kind,
                                int16_t lapFlag, int16_t classNo);

// Appends each lap slot (elements 1 to the last) and a comma; the no-time
// mark "99:99.99" gives the comma alone.
void funCsvTime(QString& line, const QStringList& laps);

// The writers. folder ends with the separator. Each takes the events selected
// in the programme list and returns true when every file was written; false
// after a message, or silently when no event is selected.
// RptCsv01 reads the heat range from glngRptOpt(1) and (2) of the request.
bool RptCsv01(const QString& folder, const mdlReport::ReportRequest& req);
// heat 0: every heat; n: heat n of the events that have it.
bool RptCsv02(const QString& folder, int32_t heat, const mdlReport::ReportRequest& req);
// The class filter is the request's gintClassIndex (a class number, 0 all);
// lapFlag 1 adds the 60 lap fields.
bool RptCsv03(const QString& folder, int16_t lapFlag, const mdlReport::ReportRequest& req);

// Registers the three writers with the competition print dialog.
void registerWriters();

} // namespace resultcsv
