#pragma once
// The rows an emptied meet needs before it can be used again: one 大会設定
// row, the ten レーンボックス rows and the default record names. Callers empty
// the tables first, inside their own transaction on gwsMeet; a failure
// reaches the caller (which rolls its transaction back).
#include <QString>

namespace defaultrows {

// Which columns of 大会設定 are written: the data initialisation's full row,
// or the older row the transfer restore writes (31 columns; the rest keep
// what the layout gives a new row).
enum class SettingsSet { Full, Older };

// One 大会設定 row. A blank name becomes the placeholder: "(新規大会No." and
// the open meet's number and ")" for the full row, "(新規大会No.1)" for the
// older one; any other name is written as passed, blanks kept.
void writeSettings(SettingsSet set, bool classMode, const QString& meetName);
// Ten レーンボックス rows: lane i with box digit i mod 10, used for seeding.
void writeLaneBoxes();
// 新記録名称: category 0 slots 1 to 10 (slot 6 大会/GR only without classes)
// and, with classes, slot 1 大会/GR of categories 1 to 99.
void writeRecordNames(bool classMode);

} // namespace defaultrows

// The names the transfer restore calls them by.
inline void subInitTaikai(bool classMode, const QString& meetName)
{
    defaultrows::writeSettings(defaultrows::SettingsSet::Older, classMode, meetName);
}
inline void subInitLanebox() { defaultrows::writeLaneBoxes(); }
inline void subInitSinMei(bool classMode) { defaultrows::writeRecordNames(classMode); }
