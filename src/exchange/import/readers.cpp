// The checks of each record of the four files, and the rows they give.
#include "exchange/import/filecheck.h"
#include "exchange/import/importers.h"
#include "exchange/import/layouts.h"
#include "exchange/import/veksys.h"

#include "core/records/codewords.h"
#include "core/text/bytetext.h"
#include "core/text/numconv.h"
#include "core/text/values.h"
#include "platform/text/vbfunc.h"

#include <QSet>

#include <algorithm>
#include <climits>
#include <cmath>

namespace Veksys {

namespace {

// Numbers the meet's tables hold (16-bit columns; the swimmer editor takes
// up to 29999).
constexpr int32_t kMaxSwimmerNo = 29999;
// Team numbers must lie from 1 to this. For the fixed-layout team file, the file's own number is
// held to this range as well as the number given.
constexpr int32_t kMaxTeamNo = 9999;

const QString kNoError = QStringLiteral("登録Ｎｏに誤りがあります。");
// Used when the file's own number is missing or below 1. kNoError is used when the number to be
// given is out of range.
const QString kNoZero = QStringLiteral("登録Ｎｏに誤りがあります。（登録Ｎｏ＝０）");

// The start number: empty keeps the file's numbers, otherwise the next
// number to give.
struct Numbering {
    // A start text that is not numeric leaves keep false and next at 0. Every record is then
    // refused by the readers' number range checks.
    explicit Numbering(const QString& start)
    {
        const QString t = start.trimmed();
        keep = t.isEmpty();
        if (!keep && vb::IsNumeric(t)) {
            const double v = vb::Fix(vb::Val(t));
            // NaN and infinities give 0. The clamp keeps the cast to int64_t defined, and a value
            // that large still fails every number range check later.
            next = std::isfinite(v) ? static_cast<int64_t>(std::clamp(v, -1e12, 1e12)) : 0;
        }
    }
    bool keep = true;
    int64_t next = 0;
};

// A number as the error list shows it.
int32_t listed(int64_t n) { return static_cast<int32_t>(std::clamp<int64_t>(n, INT32_MIN, INT32_MAX)); }

QString fixed(const QString& text, int width) { return funFixed(text, width); }
QString narrowFixed(const QString& text, int width) { return fixed(funNarrow(text), width); }

// Adds an item, or replaces the one stored earlier under its number.
void place(Plan& plan, QHash<int32_t, qsizetype>& at, PlanItem item)
{
    // at maps each number to its index in plan.items, so a later record with the same number
    // overwrites the earlier one in place. For example, numbers 5, 7, 5 leave two items, with the
    // second 5 at index 0.
    auto it = at.constFind(item.no);
    if (it != at.constEnd()) {
        plan.items[*it] = std::move(item);
    } else {
        at.insert(item.no, plan.items.size());
        plan.items << std::move(item);
    }
}

// Whether a text holds a comma or a line end, in one pass.
bool holdsCommaOrLineEnd(const QString& text)
{
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        if (u == u',' || u == u'\r' || u == u'\n')
            return true;
    }
    return false;
}

// One row's values under the plan's column names: the first row of each
// kind names the columns, every later one only adds its values. A text the
// basic-data files cannot carry (a comma or a line end) is noted by its
// column's name.
class RowValues {
public:
    // m_naming is fixed when the object is made. Only a row made while its column list is still
    // empty appends names, so later rows line up with them only if they add the same columns in
    // the same order.
    RowValues(QStringList& names, PlanValues& values, QString& unwritable)
        : m_names(names), m_values(values), m_unwritable(unwritable), m_naming(names.isEmpty())
    {
    }
    RowValues& add(const QString& name, const QVariant& value)
    {
        if (m_naming)
            m_names << name;
        // Only the first offending column is noted. The value is still stored, and Walk::keep
        // later refuses the whole item and clears the note.
        if (m_unwritable.isEmpty() && value.typeId() == QMetaType::QString &&
            holdsCommaOrLineEnd(*static_cast<const QString*>(value.constData())))
            m_unwritable = name;
        m_values.add(value);
        return *this;
    }

private:
    QStringList& m_names;
    PlanValues& m_values;
    QString& m_unwritable;
    bool m_naming;
};

// A record as a reader builds it: its number, its row and a swimmer's
// entries, as values.
using Item = PlanItem;

// What a reader keeps while it walks a file: the plan it fills, the
// numbering and where each number's item stands.
struct Walk {
    // The plan's kind and update flag are set here. The CSV readers pass true for update and the
    // fixed-layout readers pass false.
    Walk(Plan::Kind kind, bool update, const QString& start, ImportSink& out, const TakeItem& taker)
        : num(start), sink(out), take(taker)
    {
        plan.kind = kind;
        plan.update = update;
    }
    // A record refused: listed and left out.
    void refuse(int32_t first, int64_t no, const QString& text)
    {
        // Both refusals and warnings count in plan.errors; only refusals also count in
        // plan.refused.
        warn(first, no, text);
        ++plan.refused;
    }
    // A value dropped or a doubt: listed, the record kept.
    void warn(int32_t first, int64_t no, const QString& text)
    {
        sink.errLine(first, listed(no), text);
        ++plan.errors;
    }
    // The values of an item's row, and of one more of its entries.
    RowValues row(Item& item) { return RowValues(plan.rowColumns, item.row, unwritable); }
    RowValues entry(Item& item) { return RowValues(plan.entryColumns, item.entries, unwritable); }
    // Takes the item into the plan, or refuses it when a text of it could
    // not be exported again (the basic-data files have no quoting).
    bool keep(Item& item, int32_t first)
    {
        // Checked first, so an item that cannot be written never reaches the taker or the plan.
        // Clearing the note lets the next record start afresh.
        if (!unwritable.isEmpty()) {
            refuse(first, item.no,
                   funMsgFormat1(QStringLiteral("%に「,」または改行があるため取り込めません。"), unwritable));
            unwritable.clear();
            return false;
        }
        // With a taker, the item goes to it instead of the plan, so plan.items stays empty. A
        // false return sets stopped, which each() acts on after this record. keep still returns
        // true, so the numbering advances.
        if (take) {
            stopped = stopped || !take(plan, item);
            return true;
        }
        // Spare capacity is freed before the item is stored, since the plan may hold many items.
        item.row.squeeze();
        item.entries.squeeze();
        place(plan, at, std::move(item));
        return true;
    }
    // Hands on record 0 to total - 1 with the progress shown. A cancel, or
    // the file found unsound on the way, ends the walk with no rows.
    template <class OnRecord>
    bool each(int total, OnRecord onRecord)
    {
        sink.status(QString::fromUtf8(kProcessing));
        sink.progress(total, 0);
        // Cancel is checked before each record, and a cancel drops every row gathered so far.
        // Progress counts records begun: it reads 1 of 10 just before record 0 is handled.
        for (int i = 0; i < total; ++i) {
            if (sink.cancelled()) {
                plan.cancelled = true;
                plan.items.clear();
                return false;
            }
            sink.progress(total, i + 1);
            onRecord(i);
            // A file error set by the record's handler also drops all rows gathered. A stop from
            // the taker ends the walk but leaves plan.items as they are.
            if (!plan.fileError.isEmpty()) {
                plan.items.clear();
                return false;
            }
            if (stopped)
                return false;
        }
        return true;
    }

    Plan plan;
    QString unwritable;
    Numbering num;
    // Maps each given number to its index in plan.items; it is used only when there is no taker.
    QHash<int32_t, qsizetype> at;
    ImportSink& sink;
    // Held by reference, so the TakeItem passed in must outlive the Walk. Each reader passes its
    // own parameter.
    const TakeItem& take;
    bool stopped = false;   // the taker asked to stop
};

bool digits(const QString& s)
{
    // True only for non-empty text made solely of ASCII digits 0 to 9.
    return !s.isEmpty() && std::all_of(s.begin(), s.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
}

// Federation registration code: every character but the 3rd to 5th a
// digit, and the number fields in range.
bool jsCodeSound(const QString& code)
{
    // A blank code is accepted; only a non-blank one is checked.
    if (code.trimmed().isEmpty())
        return true;
    if (code.size() != 12)
        return false;
    // Indices 0, 1 and 5 to 11 must be digits; indices 2 to 4 may hold any character.
    for (int i = 0; i < 12; ++i)
        if (i < 2 || i > 4)
            if (!digits(code.mid(i, 1)))
                return false;
    // pos is 1-based. For example, in(8, 1, 12) reads code.mid(7, 2), the characters at indices 7
    // and 8, and asks for a value from 1 to 12.
    auto in = [&](int pos, int lo, int hi) {
        const int v = funValTrim(code.mid(pos - 1, 2));
        return v >= lo && v <= hi;
    };
    return in(1, 1, 99) && in(6, 0, 99) && in(8, 1, 12) && in(10, 1, 31);
}

} // namespace

// ------------------------------------------------------------ VEKSYS swimmers

Plan parseSensyu(const QByteArray& comp, const QByteArray& ent, const QString& compName, const QString& entName,
                 const QString& start, const Schools& schools, int currentYear, ImportSink& sink, const TakeItem& take)
{
    namespace c = layouts::swcomp;
    namespace e = layouts::swent;
    using layouts::fieldOf;
    // Swimmers come from two fixed-length files read together. Each record of comp is one swimmer,
    // and the records of ent carrying the same number become that swimmer's entries.
    Walk w(Plan::Kind::Swimmers, false, start, sink, take);
    Plan& plan = w.plan;
    QStringList comps, ents;
    // If either file fails to split, plan.fileError is set and the plan returns with no rows. The
    // entry file is not split if the first file fails.
    if (!splitRecords(comp, c::kLength, compName, comps, plan.fileError) ||
        !splitRecords(ent, e::kLength, entName, ents, plan.fileError))
        return plan;
    // No swimmer records means no data, even when the entry file has records.
    if (comps.isEmpty()) {
        plan.noData = true;
        return plan;
    }
    // The entries of each number in the file, in file order.
    QHash<int32_t, QList<qsizetype>> byNo;
    // Entries are matched by the number written in the files, not the number the swimmer is given,
    // so renumbering keeps each swimmer's entries.
    for (qsizetype j = 0; j < ents.size(); ++j)
        byNo[funValTrim(fieldOf(ents[j], e::regNo))] << j;

    // Stroke by distance code: "1" where the combination is allowed.
    static const QString allowed = QStringLiteral("00000000111101111111000011110000111100000011010000110110001101100");
    // Maps a file distance code to the stored distance code. Codes 0 and 5 are refused before this
    // table is read, so their slots are never used.
    static const int exchangeDistance[9] = {0, 1, 2, 3, 4, 0, 5, 6, 7};
    w.each(int(comps.size()), [&](int i) {
        const QString& r = comps[i];
        const int32_t fileNo = funValTrim(fieldOf(r, c::regNo));
        // next moves on only when a record is kept, so refused records use no number. With start
        // 100, if the first record is refused and the second kept, the second gets number 100.
        const int64_t meetNo = w.num.keep ? fileNo : w.num.next;
        auto refuse = [&](const QString& text) { w.refuse(fileNo, meetNo, text); };
        const QString sex = fieldOf(r, c::sex);
        const QString kana = fieldOf(r, c::kana);
        const QString blocks[3] = {fieldOf(r, c::aff1), fieldOf(r, c::aff2), fieldOf(r, c::aff3)};
        const QString mainAff = fieldOf(r, c::mainAff);
        const QString school = fieldOf(r, c::school);
        const QString grade = fieldOf(r, c::grade);
        const QString birth = fieldOf(r, c::birth);
        const QString dantai = fieldOf(r, c::dantai);
        const QString js = fieldOf(r, c::jsCode);
        const int schoolNo = funValTrim(school);
        const QString birthText = funBirthConv(birth, currentYear);
        // Checked before the range of the given number, so a missing file number is reported as
        // such even when renumbering.
        if (fileNo < 1)
            return refuse(kNoZero);
        if (meetNo < 1 || meetNo > kMaxSwimmerNo)
            return refuse(kNoError);
        if (sex != u"1" && sex != u"2")
            return refuse(QStringLiteral("性別に誤りがあります"));
        if (!funIsHankaku(kana))
            return refuse(funMsgFormat1(QStringLiteral("%に全角文字が混じっています。"), QStringLiteral("氏名(カナ）")));
        if (!std::all_of(std::begin(blocks), std::end(blocks),
                         [](const QString& b) { return funIsHankaku(fieldOf(b, c::affKana)); }))
            return refuse(funMsgFormat1(QStringLiteral("%に全角文字が混じっています。"), QStringLiteral("所属名(カナ）")));
        if (mainAff > QStringLiteral("3"))
            return refuse(funMsgFormat2(QStringLiteral("%設定エラー [%]"), QStringLiteral("使用所属番号"), mainAff));
        // Every school number a record uses, 0 included, must be a key of schools, or the record
        // is refused.
        if (!schools.contains(schoolNo))
            return refuse(funMsgFormat2(QStringLiteral("%設定エラー [%]"), QStringLiteral("学校コード"), school));
        // A grade is checked only when the school number is above 0. It must lie within that
        // school's first to last grade, inclusive.
        if (schoolNo > 0) {
            const int g = funValTrim(grade);
            const School& s = schools[schoolNo];
            if (g < s.first || g > s.last)
                return refuse(funMsgFormat2(QStringLiteral("学校・学年組み合わせエラー [%%]"), school, grade));
        }
        // A blank group number passes; any other must read 1 to 999.
        if (!dantai.trimmed().isEmpty() && (funValTrim(dantai) < 1 || funValTrim(dantai) > 999))
            return refuse(funMsgFormat2(QStringLiteral("%設定エラー [%]"), QStringLiteral("団体番号"), dantai));
        if (!jsCodeSound(js))
            return refuse(funMsgFormat2(QStringLiteral("%設定エラー [%]"), QStringLiteral("日水連コード"), js));
        // The month is read from characters 3 and 4 of the birth field, and the day from
        // characters 5 and 6.
        const int month = funValTrim(birth.mid(2, 2));
        if (month < 1 || month > 12)
            return refuse(funMsgFormat2(QStringLiteral("生年月日（%）設定エラー [%]"), QStringLiteral("月"), birth));
        const int day = funValTrim(birth.mid(4, 2));
        if (day < 1 || day > 31)
            return refuse(funMsgFormat2(QStringLiteral("生年月日（%）設定エラー [%]"), QStringLiteral("日"), birth));

        Item item{static_cast<int32_t>(meetNo), {}, {}};
        const int sexNo = funValTrim(sex);
        // taken guards against a repeated entry number, and events against a repeated event.
        QSet<int> taken;
        QSet<QString> events;
        for (qsizetype j : byNo.value(fileNo)) {
            const QString& er = ents[j];
            const int entryNo = funValTrim(fieldOf(er, e::entryNo));
            // An out-of-range or repeated entry number is skipped without a warning. The faults
            // below, by contrast, are listed and the swimmer is kept.
            if (entryNo < 1 || entryNo > 10 || taken.contains(entryNo))
                continue;
            taken.insert(entryNo);
            if (taken.size() > 10)
                break;
            const QString noText = fieldOf(er, e::entryNo);
            const QString strokeCh = fieldOf(er, e::stroke);
            const QString distCh = fieldOf(er, e::distance);
            // Padding to 8 characters keeps time.at(6) and the mid calls below within the text
            // when the field is short.
            const QString time = fieldOf(er, e::time).leftJustified(8, u' ');
            const int stroke = funValTrim(strokeCh);
            const int dist = funValTrim(distCh);
            auto drop = [&](const QString& text) { w.warn(fileNo, item.no, text); };
            if (stroke < 1 || stroke > 7) {
                drop(funMsgFormat2(QStringLiteral("エントリー種目コード設定エラー エントリーNo.% [%]"), noText, strokeCh));
                continue;
            }
            // Code 5 is refused on its own, although it lies inside 1 to 8.
            if (dist < 1 || dist > 8 || dist == 5) {
                drop(funMsgFormat2(QStringLiteral("エントリー距離コード設定エラー エントリーNo.% [%]"), noText, distCh));
                continue;
            }
            // The table is indexed by stroke * 8 + dist - 1. For example, stroke 2 with distance 3
            // reads index 18.
            if (allowed.at(stroke * 8 + dist - 1) != u'1') {
                drop(funMsgFormat3(QStringLiteral("エントリー種目距離の組み合わせエラー エントリーNo.% [%%]"), noText,
                                   strokeCh, distCh));
                continue;
            }
            // Only strokes 1 to 5 have their time checked; entries for strokes 6 and 7 pass
            // whatever the field holds to the conversion.
            if (stroke <= 5) {
                const QString d = time.mid(0, 2) + time.mid(3, 2) + time.mid(6, 2);
                const QString secs = time.mid(3, 2);
                const QChar h = time.at(6);
                // Characters 0-1 must read at most 59, characters 3-4 must be blank, 00 or 1 to
                // 59, and character 6 must be a space or a digit. For example, "01:05.32" gives
                // 01, 05 and 3, and passes.
                const bool soundTime = funValTrim(time.mid(0, 2)) <= 59 &&
                                       (secs.trimmed().isEmpty() || secs == u"00" ||
                                        (funValTrim(secs) >= 1 && funValTrim(secs) <= 59)) &&
                                       (h == u' ' || (h >= u'0' && h <= u'9'));
                // A time whose characters 0-1, 3-4 and 6-7 read 999999 skips the check. "99:99.99"
                // is one such time; its seconds would otherwise fail.
                if (d != u"999999" && !soundTime) {
                    drop(funMsgFormat2(QStringLiteral("エントリータイム設定エラー エントリーNo.% [%]"), noText, time));
                    continue;
                }
            }
            const QString strokeName = funStoredName(records::funCodeToName(records::kCodeStroke, short(stroke)));
            const QString distName =
                vb::Trim(records::funCodeToName(records::kCodeDistance, short(exchangeDistance[dist])));
            // The editors keep one entry per event.
            if (events.contains(strokeName + distName)) {
                drop(funMsgFormat3(QStringLiteral("エントリー種目が重複しています エントリーNo.% [%%]"), noText, strokeCh,
                                   distCh));
                continue;
            }
            events.insert(strokeName + distName);
            // Each entry adds seven values. The entry columns are named by the first entry of the
            // first swimmer that has one.
            w.entry(item)
                .add(QStringLiteral("選手番号"), item.no)
                .add(QStringLiteral("性別"), sexNo)
                .add(QStringLiteral("種目"), strokeName)
                .add(QStringLiteral("距離"), distName)
                .add(QStringLiteral("クラス番号"), std::min(funValTrim(fieldOf(er, e::classNo)), 99))
                .add(QStringLiteral("エントリータイム"), funEntryTimeConv(stroke, time))
                .add(QStringLiteral("不参加"), fieldOf(er, e::absent) == u"*" ? -1 : 0);
        }

        const QString name = fieldOf(r, c::name);
        RowValues row = w.row(item);
        row.add(QStringLiteral("選手番号"), item.no)
            .add(QStringLiteral("性別"), sexNo)
            .add(QStringLiteral("氏名"), funStoredName(name))
            .add(QStringLiteral("カナ"), funStoredName(kana));
        const char* const affNo[3] = {"所属１", "所属２", "所属３"};
        const char* const affName[3] = {"所属名称１", "所属名称２", "所属名称３"};
        const char* const affKana[3] = {"所属名称１カナ", "所属名称２カナ", "所属名称３カナ"};
        for (int b = 0; b < 3; ++b) {
            row.add(QString::fromUtf8(affNo[b]), funValTrim(fieldOf(blocks[b], c::affNo)))
                .add(QString::fromUtf8(affName[b]), funStoredName(fieldOf(blocks[b], c::affName)))
                .add(QString::fromUtf8(affKana[b]), funStoredName(fieldOf(blocks[b], c::affKana)));
        }
        const int mainNo = funValTrim(mainAff);
        const QString schoolName = schools.value(schoolNo).name;
        row.add(QStringLiteral("主所属"), mainNo == 0 ? 4 : mainNo)
            .add(QStringLiteral("学校"), schoolName.isEmpty() ? QStringLiteral("一般") : schoolName)
            .add(QStringLiteral("学年"), funValTrim(grade))
            .add(QStringLiteral("生年月日"), birthText)
            .add(QStringLiteral("団体番号"), funValTrim(dantai))
            .add(QStringLiteral("日水連コード"), js)
            .add(QStringLiteral("登録団体"), LeftByte(js, 5))
            .add(QStringLiteral("検索コード"), QString())
            .add(QStringLiteral("加盟団体番号"), funValTrim(js.left(2)))
            .add(QStringLiteral("新日水連コード"), fieldOf(r, c::newJsCode));
        // The number moves on only for an item that is kept or taken. A record refused here for
        // unwritable text uses no number.
        if (w.keep(item, fileNo) && !w.num.keep)
            ++w.num.next;
    });
    return plan;
}

// ------------------------------------------------------------ VEKSYS teams

Plan parseTeam(const QByteArray& data, const QString& fileName, const QString& start, const Schools& schools,
               ImportSink& sink, const TakeItem& take)
{
    namespace t = layouts::swteam;
    using layouts::fieldOf;
    // Teams come from one fixed-length file, where every record is one team with a single event.
    Walk w(Plan::Kind::Teams, false, start, sink, take);
    Plan& plan = w.plan;
    QStringList recs;
    if (!splitRecords(data, t::kLength, fileName, recs, plan.fileError))
        return plan;
    if (recs.isEmpty()) {
        plan.noData = true;
        return plan;
    }
    w.each(int(recs.size()), [&](int i) {
        const QString& r = recs[i];
        // The file's number is fitted to 4 characters before it is read. It must itself lie from 1
        // to kMaxTeamNo, even when teams are renumbered.
        const int regNo = funToInteger(narrowFixed(fieldOf(r, t::regNo), 4));
        const int64_t teamNo = w.num.keep ? regNo : w.num.next;
        auto refuse = [&](const QString& text) { w.refuse(regNo, teamNo, text); };
        auto warn = [&](const QString& text) { w.warn(regNo, teamNo, text); };
        const QString name = fixed(vb::RTrim(fieldOf(r, t::name)), 30);
        const QString kanaNarrow = funNarrow(vb::RTrim(fieldOf(r, t::kana)));
        const QString affNo = fieldOf(r, t::affNo);
        const QString fed = fieldOf(r, t::fedNo);
        const QString school = funNarrow(fieldOf(r, t::school));
        const QString classCode = narrowFixed(fieldOf(r, t::classNo), 2);
        if (regNo < 1 || regNo > kMaxTeamNo)
            return refuse(kNoZero);
        if (teamNo < 1 || teamNo > kMaxTeamNo)
            return refuse(kNoError);
        if (name.trimmed().isEmpty())
            return refuse(QStringLiteral("チーム名が読み取れませんでした"));
        if (!funIsHankaku(kanaNarrow))
            return refuse(funMsgFormat1(QStringLiteral("%に全角文字が混じっています。"), QStringLiteral("チーム(カナ)")));
        if (affNo.trimmed().isEmpty())
            return refuse(QStringLiteral("所属番号が読み取れませんでした"));
        if (funToInteger(fed) < 0 || funToInteger(fed) > 99)
            return refuse(QStringLiteral("加盟Ｎｏに誤りがあります。"));
        if (!school.trimmed().isEmpty() && school > QStringLiteral("9"))
            return refuse(funMsgFormat2(QStringLiteral("%設定エラー [%]"), QStringLiteral("学校コード"), school));
        if (funToInteger(classCode) < 0 || funToInteger(classCode) > 99)
            return refuse(funMsgFormat2(QStringLiteral("%設定エラー [%]"), QStringLiteral("クラスコード"), classCode));
        // Only stroke codes 6 and 7 are taken. For any other code, a warning is listed and the
        // team is kept with empty stroke and distance, sex 0 and a blank time.
        const int stroke = funToInteger(fieldOf(r, t::stroke));
        const bool strokeOk = stroke == 6 || stroke == 7;
        // A code refused leaves its column empty, as the team editor stores it.
        QString strokeName;
        QString distName;
        int sex = 0;
        QString time = QString(8, u' ');
        if (!strokeOk) {
            warn(funMsgFormat2(QStringLiteral("%設定エラー [%]"), QStringLiteral("種目コード"), QString::number(stroke)));
        } else {
            strokeName = funStoredName(records::funCodeToName(records::kCodeStroke, short(stroke)));
            const int dist = funToInteger(fieldOf(r, t::distance));
            // Distance codes 3 to 6 are looked up unchanged. Any other code is listed and leaves
            // the distance empty, while the stroke is kept.
            if (dist >= 3 && dist <= 6)
                distName = vb::Trim(records::funCodeToName(records::kCodeDistance, short(dist)));
            else
                warn(funMsgFormat2(QStringLiteral("%設定エラー [%]"), QStringLiteral("距離コード"), QString::number(dist)));
            const QString sexField = fieldOf(r, t::sex);
            // Only the first character counts: a digit gives its value and anything else gives 0.
            // Values above 3 are listed but stored as read.
            const QChar s = sexField.isEmpty() ? QChar(u' ') : sexField.at(0);
            sex = (s >= u'0' && s <= u'9') ? s.unicode() - u'0' : 0;
            if (sex > 3)
                warn(QStringLiteral("性別が正しくありません"));
            // The time is the last 8 bytes of its field, converted as for stroke code 1.
            time = funEntryTimeConv(1, RightByte(fieldOf(r, t::time), 8));
        }
        QString schoolName = QStringLiteral("一般");
        // The school name is looked up only for a whole number that schools holds. Any other code,
        // blank included, keeps the general label.
        if (const QString code = school.trimmed(); !code.isEmpty() && vb::IsNumeric(code)) {
            const double v = vb::Val(code);
            if (v == std::floor(v) && schools.contains(int(v)))
                schoolName = schools.value(int(v)).name;
        }
        Item item{static_cast<int32_t>(teamNo), {}, {}};
        w.row(item)
            .add(QStringLiteral("チーム番号"), item.no)
            .add(QStringLiteral("チーム名"), funStoredName(name))
            .add(QStringLiteral("所属番号"), funToInteger(fixed(affNo, 4)))
            .add(QStringLiteral("第１泳者"), 0)
            .add(QStringLiteral("第２泳者"), 0)
            .add(QStringLiteral("第３泳者"), 0)
            .add(QStringLiteral("第４泳者"), 0)
            .add(QStringLiteral("加盟団体番号"), funToInteger(fed))
            // The column holds five characters.
            .add(QStringLiteral("登録団体"), LeftByte(fed + vb::Trim(affNo), 5))
            .add(QStringLiteral("学校"), schoolName)
            .add(QStringLiteral("クラス番号"), funToInteger(classCode))
            .add(QStringLiteral("ヨミガナ"), funStoredName(fixed(kanaNarrow, 14)))
            .add(QStringLiteral("種目"), strokeName)
            .add(QStringLiteral("距離"), distName)
            .add(QStringLiteral("性別"), sex)
            .add(QStringLiteral("エントリータイム"), time);
        // As for swimmers, only a kept or taken team moves the numbering on.
        if (w.keep(item, regNo) && !w.num.keep)
            ++w.num.next;
    });
    return plan;
}

// ------------------------------------------------------------ CSV files

namespace {

// The column n of a split line (from 1), empty when the line is shorter.
QString col(const QStringList& f, int n) { return n < f.size() ? f.at(n) : QString(); }

// Hands each data line of the file on, decoding one line at a time. Lines
// without a comma are listed; the first line is the heading (for the
// swimmers: the first line that holds a comma).
template <class OnLine>
void eachCsvLine(const QByteArray& data, const QString& fileName, bool headingHasComma, Walk& w, OnLine onLine)
{
    // A UTF-8 byte-order mark refuses the whole file before any line is read.
    if (data.startsWith("\xEF\xBB\xBF")) {
        w.plan.fileError = fileRefusal(fileName, 1, true, QStringLiteral("文字コードがShift-JISではありません（UTF-8）"));
        return;
    }
    LineCursor lines(data);
    bool heading = true;
    QString text;
    QStringList f;
    // Each line is one step of the walk, so a file error set here ends the walk at once and drops
    // the rows gathered.
    w.each(int(lines.count()), [&](int i) {
        const int32_t lineNo = i + 1;
        const QByteArray raw = lines.next();
        // A line over kMaxLineBytes refuses the whole file, not just the line.
        if (raw.size() > kMaxLineBytes) {
            w.plan.fileError = fileRefusal(fileName, lineNo, true, QStringLiteral("行が長すぎます"));
            return;
        }
        // checkedText fills text with the decoded line, or returns a message that refuses the file
        // at this line.
        if (const QString bad = checkedText(raw, text); !bad.isEmpty()) {
            w.plan.fileError = fileRefusal(fileName, lineNo, true, bad);
            return;
        }
        // For the team file, the first line is the heading and is skipped without being split,
        // whatever it holds.
        if (heading && !headingHasComma) {
            heading = false;
            return;
        }
        // A result of -1 refuses the file; 0 and other values below 1 list the line, and the two
        // messages tell those cases apart.
        const int count = funDelimiterCut(text, f);
        if (count == -1) {
            w.plan.fileError = fileRefusal(fileName, lineNo, true, QStringLiteral("引用符（\"）が閉じていません"));
            return;
        }
        // These lines are listed with the line number in the text and no record number. They count
        // as refused only once the heading is found, so swimmer lines before the first comma line
        // count only as errors.
        if (count <= 0) {
            w.sink.errLine(0, 0,
                           QString::number(lineNo) + (count == 0 ? QStringLiteral("行目、カンマがありません")
                                                                 : QStringLiteral("行目、項目が50を超えています")));
            ++w.plan.errors;
            if (!heading)
                ++w.plan.refused;
            return;
        }
        // For swimmers, the heading is the first line that splits into fields, and it is consumed
        // here.
        if (heading) {
            heading = false;
            return;
        }
        // lineNo is 1-based. It is what the error list shows in the first column for the record.
        onLine(lineNo, f);
    });
}

// School kind and year.
bool isGrade(const QString& code)
{
    // Built once, on first use. Each code is the school digit followed by the grade digit: school
    // 2 with grade 3 gives "23", which is in the set, while "24" is not.
    static const QSet<QString> grades = [] {
        const QStringList all = QStringLiteral("11-12-13-14-15-16-21-22-23-31-32-33-41-42-43-44-45-46-47-48-49-61-62-63-64-65")
                                    .split(u'-');
        return QSet<QString>(all.begin(), all.end());
    }();
    return grades.contains(code);
}

} // namespace

Plan parseCsvSensyu(const QByteArray& data, const QString& fileName, const QString& start, ImportSink& sink,
                    const TakeItem& take)
{
    namespace s = layouts::csvsensyu;
    // The swimmer file's heading is the first line holding a comma.
    Walk w(Plan::Kind::Swimmers, true, start, sink, take);
    eachCsvLine(data, fileName, true, w, [&](int32_t lineNo, const QStringList& f) {
        // When the file's numbers are kept, a number that cannot be read as a long becomes 0, and
        // the range check below refuses the record.
        int64_t no = w.num.next;
        if (w.num.keep) {
            try {
                no = ToLong(funNarrow(col(f, s::regNo.col)));
            } catch (const std::exception&) {
                no = 0;
            }
        }
        auto refuse = [&](const QString& text) { w.refuse(lineNo, no, text); };
        auto narrowCol = [&](const layouts::Column& c) { return narrowFixed(col(f, c.col), c.width); };
        const QString kanaMsg = QStringLiteral("%に全角文字が混じっています。");
        if (no < 1 || no > kMaxSwimmerNo)
            return refuse(kNoError);
        const QString sex = narrowCol(s::sex);
        if (funToInteger(sex) != 1 && funToInteger(sex) != 2)
            return refuse(QStringLiteral("性別が正しくありません。"));
        const QString kana = narrowCol(s::kana);
        if (!funIsHankaku(kana))
            return refuse(funMsgFormat1(kanaMsg, QStringLiteral("氏名(カナ）")));
        const QString birth = narrowCol(s::birth);
        QString birthText;
        if (!birth.trimmed().isEmpty()) {
            // A non-blank birth date is read as year (4), month (2) and day (2). For example,
            // 20100315 passes and is stored as 2010/03/15. A blank date is stored empty.
            const int y = funToInteger(birth.mid(0, 4)), m = funToInteger(birth.mid(4, 2)), d = funToInteger(birth.mid(6, 2));
            if (y < 1 || m < 1 || m > 12 || d < 1 || d > 31)
                return refuse(QStringLiteral("生年月日に誤りがあります。"));
            birthText = birth.mid(0, 4) + u'/' + birth.mid(4, 2) + u'/' + birth.mid(6, 2);
        }
        QString school = narrowCol(s::school);
        // A blank or zero school code is taken as 5. Code 5 takes no grade: its grade is stored
        // blank and skips the grade check.
        if (school.trimmed().isEmpty() || funToInteger(school) == 0)
            school = QStringLiteral("5");
        if (funToInteger(school) < 1 || funToInteger(school) > 6)
            return refuse(funMsgFormat2(QStringLiteral("%設定エラー [%]"), QStringLiteral("学校コード"), school));
        QString grade = narrowCol(s::grade);
        if (school == u"5")
            grade = QStringLiteral(" ");
        else if (!isGrade(school + grade))
            return refuse(funMsgFormat1(QStringLiteral("学年コードエラー [%]"), grade));
        const char* const affLabel[3] = {"所属名1(カナ）", "所属名2(カナ）", "所属名3(カナ）"};
        QString affKana[3];
        for (int a = 0; a < 3; ++a) {
            affKana[a] = narrowCol(s::affKana[a]);
            if (!funIsHankaku(affKana[a]))
                return refuse(funMsgFormat1(kanaMsg, QString::fromUtf8(affLabel[a])));
        }
        QString mainAff = narrowCol(s::mainAff);
        // A blank or zero main affiliation becomes 4, and only values 1 to 4 pass.
        if (mainAff.trimmed().isEmpty() || funToInteger(mainAff) == 0)
            mainAff = QStringLiteral("4");
        if (funToInteger(mainAff) < 1 || funToInteger(mainAff) > 4)
            return refuse(funMsgFormat2(QStringLiteral("%設定エラー [%]"), QStringLiteral("使用所属番号"), mainAff));

        Item item{static_cast<int32_t>(no), {}, {}};
        const int sexNo = funToInteger(sex);
        const QString classText = col(f, s::classNo.col);
        // A class that is not numeric is stored as 0 rather than refused.
        const int classNo = vb::IsNumeric(classText) ? funToInteger(classText) : 0;
        QStringList events;
        // Entry m reads its event code from column firstEvent + 2(m - 1) and its time from the
        // next column. For example, m = 3 reads firstEvent + 4 and + 5. A pair with both blank is
        // skipped without a warning.
        for (int m = 1; m <= s::entries; ++m) {
            const QString code = funNarrow(col(f, s::firstEvent + 2 * (m - 1)));
            const QString time = funNarrow(col(f, s::firstEvent + 2 * (m - 1) + 1));
            if (code.trimmed().isEmpty() && time.trimmed().isEmpty())
                continue;
            auto drop = [&](const QString& pattern, const QString& value) {
                w.warn(lineNo, item.no, funMsgFormat2(pattern, QString::number(m), value));
            };
            // An unknown event code drops only this entry; the swimmer is still kept.
            const std::pair<QString, QString>* names = funEventNames(code);
            if (!names) {
                drop(QStringLiteral("エントリー種目コード設定エラー エントリーNo.% [%]"), code);
                continue;
            }
            // Codes starting with 6 or 7 keep this fixed time and ignore their time column. Other
            // codes must give a time that funCsvTimeForm accepts.
            QString stored = QStringLiteral("99:99.99");
            if (code.at(0) != u'6' && code.at(0) != u'7') {
                QString form;
                if (!funCsvTimeForm(time, form)) {
                    drop(QStringLiteral("エントリータイム設定エラー エントリーNo.% [%]"), time);
                    continue;
                }
                stored = funCsvTimeText(form);
            }
            // The editors keep one entry per event.
            if (events.contains(code)) {
                drop(QStringLiteral("エントリー種目が重複しています エントリーNo.% [%]"), code);
                continue;
            }
            events << code;
            // Reserved once, on the first entry, for the most entries a line can hold, at six
            // values per entry.
            if (item.entries.isEmpty())
                item.entries.reserve(s::entries * 6, s::entries * 24);
            w.entry(item)
                .add(QStringLiteral("選手番号"), item.no)
                .add(QStringLiteral("性別"), sexNo)
                .add(QStringLiteral("種目"), names->first)
                .add(QStringLiteral("距離"), names->second)
                .add(QStringLiteral("クラス番号"), classNo)
                .add(QStringLiteral("エントリータイム"), stored);
        }
        const QString js = narrowCol(s::jsCode);
        // A non-blank new code is left-padded with zeros to 7 characters, so 12345 becomes
        // 0012345. A blank one is stored empty.
        const QString newJs = narrowCol(s::newJsCode).trimmed();
        RowValues row = w.row(item);
        row.add(QStringLiteral("選手番号"), item.no)
            .add(QStringLiteral("日水連コード"), js)
            .add(QStringLiteral("登録団体"), js.left(5))
            .add(QStringLiteral("加盟団体番号"), funToInteger(js.left(2)))
            .add(QStringLiteral("性別"), sexNo)
            .add(QStringLiteral("氏名"), funStoredName(fixed(col(f, s::name.col), s::name.width)))
            .add(QStringLiteral("カナ"), funStoredName(kana))
            .add(QStringLiteral("生年月日"), birthText)
            .add(QStringLiteral("学校"), records::funCodeToName(records::kCodeGakuOld, short(funToInteger(school))))
            .add(QStringLiteral("学年"), funToInteger(grade))
            .add(QStringLiteral("新日水連コード"), newJs.isEmpty() ? QString() : newJs.rightJustified(7, u'0'))
            .add(QStringLiteral("主所属"), funToInteger(mainAff))
            .add(QStringLiteral("団体番号"), funToInteger(narrowCol(s::dantai)))
            .add(QStringLiteral("所属１"), QVariant())
            .add(QStringLiteral("所属２"), QVariant())
            .add(QStringLiteral("所属３"), QVariant());
        // The column names come from the layout and are built once, on the first call.
        static const QString affNames[3] = {QString::fromUtf8(s::affName[0].name), QString::fromUtf8(s::affName[1].name),
                                            QString::fromUtf8(s::affName[2].name)};
        static const QString affKanaNames[3] = {QString::fromUtf8(s::affKana[0].name),
                                                QString::fromUtf8(s::affKana[1].name),
                                                QString::fromUtf8(s::affKana[2].name)};
        for (int a = 0; a < 3; ++a)
            row.add(affNames[a], funStoredName(fixed(col(f, s::affName[a].col), s::affName[a].width)))
                .add(affKanaNames[a], funStoredName(affKana[a]));
        // lineNo is what the error list shows if this item is refused for unwritable text.
        if (w.keep(item, lineNo) && !w.num.keep)
            ++w.num.next;
    });
    return w.plan;
}

Plan parseCsvTeam(const QByteArray& data, const QString& fileName, const QString& start, ImportSink& sink,
                  const TakeItem& take)
{
    namespace t = layouts::csvteam;
    // The team file's first line is always treated as the heading.
    Walk w(Plan::Kind::Teams, true, start, sink, take);
    eachCsvLine(data, fileName, false, w, [&](int32_t lineNo, const QStringList& f) {
        // When the file's numbers are kept, the number comes from the registration column.
        // Otherwise the next number is used and that column is not read.
        const int64_t no = w.num.keep ? funToInteger(funNarrow(col(f, t::regNo.col))) : w.num.next;
        auto refuse = [&](const QString& text) { w.refuse(lineNo, no, text); };
        auto narrowCol = [&](const layouts::Column& c) { return narrowFixed(col(f, c.col), c.width); };
        if (no < 1 || no > kMaxTeamNo)
            return refuse(kNoError);
        const QString kana = narrowCol(t::kana);
        if (!funIsHankaku(kana))
            return refuse(funMsgFormat1(QStringLiteral("%に全角文字が混じっています。"), QStringLiteral("チーム名(カナ）")));
        const int region = funToInteger(funNarrow(col(f, t::region.col)));
        if (region < 0 || region > 999)
            return refuse(QStringLiteral("地域Ｎｏに誤りがあります。"));
        QString body = funNarrow(col(f, t::body.col));
        // The body is fitted to 5 bytes, spaces then become zeros, and all zeros means blank. So
        // "13" becomes "13000", a blank or "0" becomes blank, and anything over 5 bytes becomes
        // blank too.
        body = LenByte(body) > 5 ? QString(5, u' ') : body + QString(5 - LenByte(body), u' ');
        body.replace(u' ', u'0');
        if (body == u"00000")
            body = QString(5, u' ');
        else if (funToInteger(body.left(2)) < 0 || funToInteger(body.left(2)) > 99)
            return refuse(QStringLiteral("加盟Ｎｏに誤りがあります。"));
        const QString school = narrowCol(t::school);
        if (funToInteger(school) < 0 || funToInteger(school) > 6)
            return refuse(funMsgFormat2(QStringLiteral("%設定エラー [%]"), QStringLiteral("学校コード"), school));
        const QString classNo = narrowCol(t::classNo);
        if (funToInteger(classNo) < 0 || funToInteger(classNo) > 99)
            return refuse(QStringLiteral("クラスコードに誤りがあります。"));
        const QString sex = narrowCol(t::sex);
        if (funToInteger(sex) < 0 || funToInteger(sex) > 3)
            return refuse(QStringLiteral("性別が正しくありません。"));
        // A bad event code or time refuses the whole team, whereas the swimmer reader drops only
        // the entry.
        const QString code = funNarrow(col(f, t::event.col));
        if (!funIsEventCode(code))
            return refuse(QStringLiteral("種目または距離に誤りがあります"));
        QString form;
        if (!funCsvTimeForm(funNarrow(col(f, t::time.col)), form))
            return refuse(QStringLiteral("エントリータイムエラー。"));
        Item item{static_cast<int32_t>(no), {}, {}};
        w.row(item)
            .add(QStringLiteral("チーム番号"), item.no)
            .add(QStringLiteral("チーム名"), funStoredName(fixed(col(f, t::name.col), t::name.width)))
            .add(QStringLiteral("ヨミガナ"), funStoredName(kana))
            .add(QStringLiteral("所属番号"), 0)
            .add(QStringLiteral("第１泳者"), 0)
            .add(QStringLiteral("第２泳者"), 0)
            .add(QStringLiteral("第３泳者"), 0)
            .add(QStringLiteral("第４泳者"), 0)
            .add(QStringLiteral("加盟団体番号"), funToInteger(body.left(2)))
            .add(QStringLiteral("登録団体"), body)
            .add(QStringLiteral("学校"), records::funCodeToName(records::kCodeGaku, short(funToInteger(school))))
            .add(QStringLiteral("クラス番号"), funToInteger(classNo))
            .add(QStringLiteral("性別"), funToInteger(sex))
            .add(QStringLiteral("種目"), funEventStroke(code))
            .add(QStringLiteral("距離"), funEventDistance(code))
            .add(QStringLiteral("エントリータイム"), funCsvTimeText(form));
        if (w.keep(item, lineNo) && !w.num.keep)
            ++w.num.next;
    });
    return w.plan;
}

} // namespace Veksys
