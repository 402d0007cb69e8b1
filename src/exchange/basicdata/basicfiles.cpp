/*
 * Converts between the meet database's basic-data tables and their CSV files, using a static list
 * of layouts that name each file, its table and its columns, with rules for how each column goes
 * out and comes back. Export reads every row of a table through a read-only snapshot, turns each
 * value into text according to its schema type, and encodes the whole text as CP932. Import runs
 * in two stages: splitFile checks a whole file and cuts it into rows, and only then does
 * importRows delete the table's rows and add the new ones. A file that fails the check therefore
 * never reaches the table. After a programme reload, afterProgrammeLoad raises D0150 in mt1000 to
 * at least the programme's largest UID.
 */
#include "exchange/basicdata/basicfiles.h"

#include "core/db/meetdb.h"
#include "core/db/schema.h"
#include "platform/db/dao.h"
#include "platform/text/cp932.h"
#include "platform/text/sjischeck.h"
#include "platform/text/textdate.h"
#include "platform/text/vbfunc.h"

#include <QRegularExpression>

namespace basicdata {

namespace {

// Builds columns that hold only a field name, so every Out and In rule starts as Plain.
// makeLayouts then changes single columns by their position in this list.
std::vector<Column> plain(std::initializer_list<const char*> fields)
{
    std::vector<Column> c;
    for (const char* f : fields)
        c.push_back({QString::fromUtf8(f)});
    return c;
}

// Indices below count from 0 in each field list: prog.columns[10] and [11] are 競技面 and 午前午後, and
// sw.columns[16] is 生年月日. Reordering a field list without moving these indices gives the rule to a
// different column.
std::vector<Layout> makeLayouts()
{
    std::vector<Layout> l;
    Layout prog{"R5Prog.csv", "プログラム",
                plain({"UID", "競技番号", "印刷用番号", "組", "種目", "距離", "クラス番号", "性別", "予決", "lYosenUID",
                       "競技面", "午前午後"})};
    prog.columns[10].in = In::ZeroUnlessNumber;
    prog.columns[11].in = In::ZeroUnlessNumber;
    l.push_back(prog);

    Layout sw{"R5Sensyu.csv", "選手マスター",
              plain({"選手番号", "性別", "氏名", "カナ", "主所属", "所属１", "所属名称１", "所属名称１カナ", "所属２",
                     "所属名称２", "所属名称２カナ", "所属３", "所属名称３", "所属名称３カナ", "学校", "学年", "生年月日",
                     "団体番号", "日水連コード", "検索コード", "加盟団体番号", "新日水連コード", "登録団体"})};
    // 所属１, 所属２, 所属３, 団体番号 and 加盟団体番号 go out as 0 when Null, so the file never holds an empty cell
    // for them.
    for (int i : {5, 8, 11, 17, 20})
        sw.columns[i].out = Out::ZeroWhenNull;
    sw.columns[16].out = Out::Date;   // 生年月日
    l.push_back(sw);

    l.push_back({"R5Entry.csv", "エントリー",
                 plain({"種目", "距離", "クラス番号", "選手番号", "性別", "エントリータイム", "不参加"})});

    Layout team{"R5Team.csv", "チームマスター",
                plain({"チーム番号", "チーム名", "所属番号", "第１泳者", "第２泳者", "第３泳者", "第４泳者", "加盟団体番号",
                       "学校", "クラス番号", "ヨミガナ", "種目", "距離", "性別", "エントリータイム", "不参加",
                       "登録団体"})};
    // チーム番号, 所属番号, the four swimmers, 加盟団体番号 and クラス番号 come in as 0 when their cell is empty, not
    // as Null.
    for (int i : {0, 2, 3, 4, 5, 6, 7, 9})
        team.columns[i].in = In::ZeroWhenEmpty;
    l.push_back(team);

    l.push_back({"R5AriaDantai.csv", "団体", plain({"団体番号", "団体名", "カナ"})});
    l.push_back({"R5Syozoku.csv", "所属", plain({"所属番号", "所属名", "ヨミガナ"})});
    l.push_back({"R5Class.csv", "クラス", plain({"番号", "クラス名称", "カナ"})});
    // SWPNT has 22 columns, FLDA through FLDV, made from the letters A to V.
    Layout point{"R5Point.csv", "SWPNT", {}};
    for (char c = 'A'; c <= 'V'; ++c)
        point.columns.push_back({QStringLiteral("FLD") + QChar(c)});
    l.push_back(point);
    return l;
}

// A table or field the schema does not know counts as Text, so its cells go out and come in as
// written.
schema::ColType typeOf(const QString& table, const QString& field)
{
    const schema::Table* t = schema::findTable(table);
    const schema::Column* c = t ? t->column(field) : nullptr;
    return c ? c->type : schema::ColType::Text;
}

// Null gives an empty cell. Booleans become True or False, whole numbers have no decimals, and a
// Double keeps up to 15 significant digits, so 0.1 goes out as "0.1".
QString valueText(const QVariant& v, schema::ColType type)
{
    if (v.isNull())
        return QString();
    switch (type) {
    case schema::ColType::Boolean:
        return v.toInt() != 0 ? QStringLiteral("True") : QStringLiteral("False");
    case schema::ColType::Integer:
    case schema::ColType::Long:
        return QString::number(v.toLongLong());
    case schema::ColType::Double: {
        const double d = v.toDouble();
        return QString::number(d, 'g', 15);
    }
    case schema::ColType::Text:
        return v.toString();
    }
    return v.toString();
}

// Accepts an optional sign followed by digits with an optional point, or a point followed by
// digits, after trimming. "12", "-3.", ".5" and " 7 " match; "", "1e3" and "1,000" do not.
bool isNumberText(const QString& text)
{
    static const QRegularExpression re(QStringLiteral("^[+-]?(\\d+\\.?\\d*|\\.\\d+)$"));
    return re.match(text.trimmed()).hasMatch();
}

// The row in words, by its key: "選手番号 71", "選手番号 71 の 自由形 100m".
QString rowName(const Layout& l, dao::Recordset& rs)
{
    auto text = [&rs](const char* f) { return vb::Trim(rs.Value(QString::fromUtf8(f)).toString()); };
    // Entries are named by three of their fields; every other table is named by the layout's first
    // column and its value.
    if (l.table == QStringLiteral("エントリー"))
        return QStringLiteral("選手番号 %1 の %2 %3").arg(text("選手番号"), text("種目"), text("距離"));
    const QString key = l.columns.front().field;
    return key + u' ' + vb::Trim(rs.Value(key).toString());
}

// Every import failure passes through here as errTypeMismatch, with the file, the line and the
// field. Because it is [[noreturn]], callers need not assign a value after calling it.
[[noreturn]] void refuse(const Layout& l, int line, const QString& field, const QString& why)
{
    throw vb::Error(vb::errTypeMismatch,
                    QStringLiteral("%1 の %2行目（%3）：%4").arg(l.file).arg(line).arg(field, why));
}

} // namespace

const std::vector<Layout>& layouts()
{
    // Built on first use and kept for the life of the program, so the pointers that layoutOf hands
    // out stay valid.
    static const std::vector<Layout> l = makeLayouts();
    return l;
}

const Layout* layoutOf(const QString& table)
{
    // Names are compared after schema::foldName, so any spelling that folds to the same form finds
    // the layout. The first match wins.
    for (const Layout& l : layouts())
        if (schema::foldName(l.table) == schema::foldName(table))
            return &l;
    return nullptr;
}

QByteArray exportTable(const Layout& layout, const Progress& progress)
{
    QStringList head;
    std::vector<schema::ColType> types;
    for (const Column& c : layout.columns) {
        head << c.field;
        types.push_back(typeOf(layout.table, c.field));
    }
    // The header has no trailing comma, while each data value below is followed by one.
    QString text = head.join(u',') + QStringLiteral("\r\n");
    // the table name comes from the fixed list of layouts, never from outside
    dao::Recordset rs =
        gdbMeet.OpenRecordset(QStringLiteral("SELECT * FROM ") + layout.table, dao::dbOpenSnapshot, dao::dbReadOnly);
    // total feeds the progress callback. The callback may throw between rows, and then nothing is
    // encoded or returned.
    const int total = funRecCount(rs);
    int done = 0;
    if (progress)
        progress(0, total);
    for (; !rs.IsEOF(); rs.MoveNext()) {
        ++done;
        for (size_t i = 0; i < layout.columns.size(); ++i) {
            const Column& c = layout.columns[i];
            QString v = valueText(rs.Value(c.field), types[i]);
            // An empty string in a Text field renders as empty too, so it also goes out as 0.
            if (c.out == Out::ZeroWhenNull && v.isEmpty())
                v = QStringLiteral("0");
            // A date text that TextDate cannot read goes out unchanged.
            if (c.out == Out::Date && !v.isEmpty())
                if (const std::optional<QDate> d = vb::TextDate(v.trimmed()))
                    v = d->toString(QStringLiteral("yyyy/MM/dd"));
            if (v.contains(u',') || v.contains(u'\r') || v.contains(u'\n'))
                throw vb::Error(vb::errInvalidCall,
                                QStringLiteral("%1 の %2行目（%3）：%4「%5」に%6があるため出力できません。")
                                    .arg(layout.file)
                                    .arg(done + 1)
                                    .arg(rowName(layout, rs), c.field, v.simplified(),
                                         v.contains(u',') ? QStringLiteral("「,」") : QStringLiteral("改行")));
            text += v;
            text += u',';
        }
        text += QStringLiteral("\r\n");
        if (progress)
            progress(done, total);
    }
    return cp932::encode(text);
}

QStringList splitLines(const QByteArray& bytes)
{
    const QString text = cp932::decode(bytes);
    QStringList lines;
    QString line;
    bool open = false;   // a line has begun and not ended
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar ch = text.at(i);
        // CR ends a line and swallows an LF that follows it, while a lone LF stays in the line.
        // For example, "a\r\nb\rc\nd" gives "a", "b" and "c\nd".
        if (ch == u'\r') {
            lines << line;
            line.clear();
            open = false;
            if (i + 1 < text.size() && text.at(i + 1) == u'\n')
                ++i;
        } else {
            line += ch;
            open = true;
        }
    }
    // A file that ends in CR adds no empty last line, because open is false after the CR.
    if (open)
        lines << line;
    return lines;
}

bool splitFile(const Layout& layout, const QByteArray& bytes, std::vector<QStringList>& rows, QString& error)
{
    rows.clear();
    if (bytes.isEmpty()) {
        error = layout.file + QStringLiteral(" ：ファイルが空です。");
        return false;
    }
    // The whole file is checked before a row is taken: a damaged file must
    // never empty a table it cannot fill again.
    auto refuseLine = [&](qsizetype lineNo, const QString& why) {
        error = QStringLiteral("%1 の %2行目：%3").arg(layout.file).arg(lineNo).arg(why);
        rows.clear();
        return false;
    };
    const qsizetype columns = qsizetype(layout.columns.size());
    qsizetype start = 0, lineNo = 0;
    const qsizetype n = bytes.size();
    while (start < n) {
        // Lines are cut on the raw bytes at CR, before decoding. A lone LF stays inside its line,
        // where checkedText refuses it.
        qsizetype end = bytes.indexOf('\r', start);
        if (end < 0)
            end = n;
        ++lineNo;
        QString text;
        const QString bad = cp932::checkedText(bytes.mid(start, end - start), text);
        if (!bad.isEmpty())
            return refuseLine(lineNo, bad + QStringLiteral("。"));
        // The length counts the line's bytes without its CR, so a line of exactly kMaxLineBytes
        // passes.
        if (end - start > kMaxLineBytes)
            return refuseLine(lineNo, QStringLiteral("行が長すぎます。"));
        if (lineNo > 1) {
            QStringList cols = text.split(u',');
            if (cols.size() == 1 && cols.front().isEmpty())
                return refuseLine(lineNo, QStringLiteral("空の行です。"));
            // Extra columns are kept, and only a line with fewer columns than the layout is
            // refused. A line ending in the usual trailing comma gives an empty last cell: "1,2,"
            // splits into three cells.
            if (cols.size() < columns)
                return refuseLine(lineNo, QStringLiteral("項目の数が足りません（%1／%2）。").arg(cols.size()).arg(columns));
            rows.push_back(std::move(cols));
        }
        start = end + 1;
        // Skipping an LF only right after this line's CR makes CR LF a single break. The test end
        // < n ends the loop when no CR was found.
        if (end < n && start < n && bytes.at(start) == '\n')
            ++start;
    }
    return true;
}

void importRows(const Layout& layout, const std::vector<QStringList>& rows, const QString& startDate)
{
    const bool programme = layout.table == QStringLiteral("プログラム");
    // The old rows are gone before any new row is added, so if a later line throws, only the
    // caller's transaction can bring them back.
    gdbMeet.Execute(QStringLiteral("DELETE FROM ") + layout.table);
    dao::Recordset rs = gdbMeet.OpenRecordset(QStringLiteral("SELECT * FROM ") + layout.table, dao::dbOpenDynaset);
    std::vector<schema::ColType> types;
    for (const Column& c : layout.columns)
        types.push_back(typeOf(layout.table, c.field));
    int lineNo = 1;
    for (const QStringList& cols : rows) {
        ++lineNo;
        if (cols.size() == 1 && cols.front().isEmpty())
            refuse(layout, lineNo, layout.columns.front().field, QStringLiteral("空の行です。"));
        rs.AddNew();
        for (size_t i = 0; i < layout.columns.size(); ++i) {
            const Column& c = layout.columns[i];
            // A column beyond the row's cells reads as empty, though splitFile has already refused
            // such short lines.
            const QString text = qsizetype(i) < cols.size() ? cols[qsizetype(i)] : QString();
            QVariant value;
            // The column's In rule is tried before the field type. ZeroUnlessNumber turns any
            // non-number, empty included, into 0, so "A" gives 0 and " 3 " gives "3".
            if (c.in == In::ZeroWhenEmpty && text.isEmpty()) {
                value = 0;
            } else if (c.in == In::ZeroUnlessNumber) {
                value = isNumberText(text) ? QVariant(text.trimmed()) : QVariant(0);
            } else if (types[i] == schema::ColType::Text) {
                value = text;
            } else if (text.trimmed().isEmpty()) {
                // an empty number cell is a Null, as the export writes a Null
                value = QVariant();
            } else if (types[i] == schema::ColType::Boolean) {
                const QString t = text.trimmed();
                // True and False match in any case, as do -1 and 0; true is stored as -1.
                if (t.compare(u"True", Qt::CaseInsensitive) == 0 || t == QLatin1String("-1"))
                    value = -1;
                else if (t.compare(u"False", Qt::CaseInsensitive) == 0 || t == QLatin1String("0"))
                    value = 0;
                else
                    refuse(layout, lineNo, c.field, QStringLiteral("True か False ではありません。"));
            } else if (!isNumberText(text)) {
                refuse(layout, lineNo, c.field, QStringLiteral("数値ではありません。"));
            } else {
                // Numbers go in as trimmed text for the recordset to convert. A failed conversion
                // in SetValue comes back through refuse with the database's message.
                value = text.trimmed();
            }
            try {
                rs.SetValue(c.field, value);
            } catch (const dao::DaoError& e) {
                refuse(layout, lineNo, c.field, e.description);
            }
        }
        // Programme rows get 日付 from startDate and Point set to 0, fields the file does not carry.
        if (programme) {
            rs.SetValue(QStringLiteral("日付"), startDate);
            rs.SetValue(QStringLiteral("Point"), 0);
        }
        try {
            rs.Update();
        } catch (const dao::DaoError& e) {
            refuse(layout, lineNo, layout.columns.front().field, e.description);
        }
    }
    rs.Close();
}

void afterProgrammeLoad()
{
    dao::Recordset rs = gdbMeet.OpenRecordset(QStringLiteral("SELECT Max(UID) AS m FROM プログラム"), dao::dbOpenSnapshot);
    // Max over an empty programme gives Null, which reads as 0.
    const qint64 top = rs.IsEOF() ? 0 : rs.Value(0).toLongLong();
    rs.Close();
    dao::Recordset c = gdbMeet.OpenRecordset(QStringLiteral("SELECT * FROM mt1000"), dao::dbOpenDynaset);
    // mt1000 gets a row if it has none. An existing D0150 is only ever raised: 500 stays when the
    // largest UID is 320.
    if (c.IsEOF()) {
        c.AddNew();
        c.SetValue(QStringLiteral("D0150"), top);
        c.Update();
    } else if (c.Value(QStringLiteral("D0150")).isNull() || c.Value(QStringLiteral("D0150")).toLongLong() < top) {
        c.Edit();
        c.SetValue(QStringLiteral("D0150"), top);
        c.Update();
    }
    c.Close();
}

} // namespace basicdata
