#pragma once
// The transfer's staging table, held in memory for one run: システム間入
// holds the records read from a diskette set for the restore, システム間出
// the rows the copy files for its later files. Both are ordered by key, as
// the expansion and the copy walk them; nothing is written to disk, so an
// interrupted run leaves no work file behind.
#include <QString>
#include <functional>
#include <map>

namespace transfer {

// The staging key: the file code right-aligned in two characters, then the
// record number right-aligned in five (" 3    1", "10    1").
QString stagingKey(int fileCode, int record);
// A key whose record part is five characters of a file name (" 610025").
QString stagingKey(int fileCode, const QString& fiveCharacters);

class Staging {
public:
    Staging() = default;
    Staging(const Staging&) = delete;
    Staging& operator=(const Staging&) = delete;

    // Empties both tables: each run starts from no rows.
    void clear();

    // システム間入 -----------------------------------------------------------
    // Files a staged text under the key, replacing a row of the same key:
    // its first 255 Shift-JIS bytes in データ (blank-padded), the bytes from
    // 256 on in データ2 (255 blanks when there are none).
    void put(const QString& key, const QString& stagedText);
    // The row's データ and one blank (256 bytes), or 256 blanks when the key
    // is not there.
    QString get(const QString& key) const;
    struct Row {
        QString key;
        QString data;   // データ, 255 bytes
        QString data2;  // データ2, 255 bytes
    };
    // Every row of a file code, in key order.
    void scan(int fileCode, const std::function<void(const Row&)>& visit) const;
    int count() const { return int(m_in.size()); }

    // システム間出 -----------------------------------------------------------
    // Files the copy side's row: added, or its data replaced when the key is there.
    void putOut(const QString& key, const QString& data) { m_out[key] = data; }
    // The row's data; a null text when the key is not there.
    QString getOut(const QString& key) const;
    // The data of every row whose key begins with the prefix, in key order.
    void scanOut(const QString& prefix, const std::function<void(const QString& data)>& visit) const;

private:
    std::map<QString, Row> m_in;
    std::map<QString, QString> m_out;
};

} // namespace transfer
