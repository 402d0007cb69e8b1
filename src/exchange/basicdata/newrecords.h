#pragma once
// The records of one category and slot of 新記録 as a CSV file (title line,
// then 性別,種目,距離,記録,日付,記録保持者,所属,会場 each followed by ","), and
// the update of 新記録 from the record marks of the meet's results.
#include "core/records/gamesetting.h"

#include <QByteArray>
#include <QString>

#include <functional>

namespace newrecords {

// The file's bytes for a category and slot of the open meet. Throws
// vb::Error naming the row when a value holds "," or a line break.
QByteArray exportRecords(const QString& kind, const QString& name, int category, int slot,
                         const std::function<void(int, int)>& progress = {});

// Merges the file's lines into the category and slot, in the caller's
// transaction: a line replaces the stored record of its sex, stroke and
// distance when it is as fast or faster, and adds one the table lacks.
// Throws vb::Error naming the file and the line when a line cannot be taken.
void importRecords(const QByteArray& bytes, const QString& fileName, int category, int slot);

// Outcome of the update from the meet's results.
enum class Update { Done, NothingMarked, UnknownStroke };

// Brings 新記録 up to date with the marked results, in the caller's
// transaction. UnknownStroke: a result row's event stroke is not in mt1100
// (the caller rolls back). Database errors are thrown.
Update updateFromResults(const records::typGameSetting& setting, const std::function<void(int, int)>& progress = {});

} // namespace newrecords
