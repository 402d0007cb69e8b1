#pragma once
// A transfer diskette set written by hand from the record layouts of the
// older results system (256-byte records, Shift-JIS text blank-filled,
// little-endian numbers), independently of the program's own layout tables.
#include <QByteArray>
#include <QMap>
#include <QString>
#include <QTemporaryDir>

// One 256-byte record.
class Rec {
public:
    explicit Rec(char fill = ' ') : m_b(256, fill) {}
    // Text at a byte position (from 1), in CP932.
    Rec& text(int pos, const QString& t);
    Rec& i16(int pos, int value);
    Rec& f32(int pos, float value);
    Rec& byte(int pos, char b);
    const QByteArray& bytes() const { return m_b; }

private:
    QByteArray m_b;
};

// A small meet as a diskette set: folders taikai1, taikai2 (each with VADO)
// and kyougi1 under a temporary folder.
class TransferSet {
public:
    TransferSet();
    QString root() const { return m_dir.path(); }
    QString taikai1() const { return m_dir.filePath(QStringLiteral("taikai1")); }
    QString taikai2() const { return m_dir.filePath(QStringLiteral("taikai2")); }
    QString kyougi1() const { return m_dir.filePath(QStringLiteral("kyougi1")); }
    QString vado1() const { return taikai1() + QStringLiteral("/VADO"); }
    QString vado2() const { return taikai2() + QStringLiteral("/VADO"); }

    // The files, by folder and name; write() puts them on disk.
    QMap<QString, QByteArray> files;
    static QByteArray join(std::initializer_list<Rec> records);
    void write() const;
    // Every file name and size under the root, to show that nothing was written there.
    QStringList listing() const;

private:
    QTemporaryDir m_dir;
};

// The set of the end-to-end test:
// - meet "第１回転送大会" at "東京", 2026/07/20 to 2026/07/21, pool code 4
//   (indoor long course), pads code 1, lanes 8 / 6 / 8, no classes, Ver2.0
//   data absent (MCOMPT.DAT present);
// - events 1 (men 100 m free, timed final, 1 heat, 07/20, results on 競技１),
//   2 (women 400 m relay, final, 1 heat, 07/21, 競技１), 3 (stroke code 8:
//   skipped) and 4 (women 50 m back, heats, 07/20, no results);
// - swimmers 1 (男, 1985/03/12) and 2 (女, no birth date) with entries;
// - team 1 "転送スイミングA" (高校); affiliation 1 "転送クラブ";
// - 100 m free men: 大会 record (slot 6) 58.00;
// - results: event 1 heat 1 lane 4 swimmer 1 in 57.50 (laps 27.10 at 50 m),
//   lane 5 swimmer 2 DNS; event 2 heat 1 lane 3 team 1, legs 2,1,2,1,
//   4:01.00 with 59.90 at 100 m; pool condition day 1 09:30 rain 26.25/27.5.
void buildSampleSet(TransferSet& set);
