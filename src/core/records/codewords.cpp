/*
 * Converts between the numeric codes stored in meet records and the words shown for them.
 * funMojiOut and funMojiCov use codeWordsOf for the 性別, 競技面 and 午前午後 words. funMojiCov also looks
 * up sort numbers in mt1100 and mt1200 through gdbMeet and splits combo items of the form code,
 * colon, text. funCodeOf finds a category code by searching a text for key characters,
 * funCodeToName gives the fixed-width name for a code, and funYear4 widens a two-digit year to the
 * latest four-digit year not after the current one.
 */
#include "core/records/codewords.h"
#include "core/text/errbox.h"

#include "core/app/appstate.h"
#include "core/db/meetdb.h"
#include "core/records/codetables.h"
#include "platform/text/vbfunc.h"

#include <array>

namespace records {

std::vector<CodeWord> codeWordsOf(const QString& kind)
{
    if (kind == u"性別") return {{1, u"男子"}, {2, u"女子"}, {3, u"混合"}};
    if (kind == u"競技面") return {{0, u"なし"}, {1, u"A面"}, {2, u"B面"}};
    if (kind == u"午前午後") return {{0, u"なし"}, {1, u"午前"}, {2, u"午後"}};
    return {};
}

namespace {

// Null, empty and all-blank values count as blank.
bool isBlank(const QVariant& v)
{
    return vb::IsNull(v) || vb::Trim(v.toString()).isEmpty();
}

} // namespace

// Gives an empty string for a blank value, an unknown kind, a non-numeric value or an unmatched
// code. The value is compared as a double, so "2" and 2.0 both find code 2.
QString funMojiOut(const QString& kind, const QVariant& value)
{
    if (isBlank(value)) return QString();
    const auto words = codeWordsOf(kind);
    if (words.empty()) return QString();
    if (!vb::IsNumeric(value)) return QString();
    const double number = vb::CDbl(value);
    for (const auto& w : words)
        if (number == w.code) return QString::fromUtf16(w.word);
    return QString();
}

namespace {

// iSort of the code-table row whose text, trailing blanks removed, is the
// value. The value is bound: a name with an apostrophe is just a name.
QVariant sortNumber(const QString& sql, const QVariant& value)
{
    dao::Recordset rs = gdbMeet.OpenRecordset(sql, dao::dbOpenForwardOnly, dao::Params{vb::CStr(value)});
    QVariant sort;
    // Without a matching row the result stays a null QVariant.
    if (!rs.IsEOF())
        sort = rs.Value(QStringLiteral("iSort"));
    rs.Close();
    return sort;
}

// An exact word match gives the code as a 16-bit integer and anything else gives an empty string,
// so callers receive two different QVariant types.
QVariant wordCode(const QString& kind, const QVariant& value)
{
    const QString word = vb::CStr(value);
    for (const auto& w : codeWordsOf(kind))
        if (word == QString::fromUtf16(w.word)) return QVariant(int16_t(w.code));
    return QString();
}

} // namespace

QVariant funMojiCov(const QString& kind, const QVariant& value)
{
    // Blank values give each kind's default: 1 for 性別, 種目 and 距離, 0 for 競技面 and 午前午後, 0 for
    // ComboSplit and an empty string for ComboSplit2.
    const bool blank = isBlank(value);
    try {
        if (kind == u"性別")
            return blank ? QVariant(int16_t(1)) : wordCode(kind, value);
        if (kind == u"競技面" || kind == u"午前午後")
            return blank ? QVariant(int16_t(0)) : wordCode(kind, value);
        if (kind == u"種目")
            return blank ? QVariant(int16_t(1))
                         : sortNumber(QStringLiteral("SELECT iSort FROM mt1100 WHERE RTrim(sKind) = ?"), value);
        if (kind == u"距離")
            return blank ? QVariant(int16_t(1))
                         : sortNumber(QStringLiteral("SELECT iSort FROM mt1200 WHERE RTrim(sDis) = ?"), value);
        if (kind == u"ComboSplit") {
            if (blank) return QVariant(int32_t(0));
            // For "12: 自由形" the colon is at index 2, Left takes "12" and CLng gives 12.
            const QString item = vb::CStr(value);
            // An item without ":" is no code item: Left(item, -1) fails as the runtime's does.
            return QVariant(vb::CLng(vb::Left(item, int(item.indexOf(QLatin1Char(':'))))));
        }
        if (kind == u"ComboSplit2") {
            if (blank) return QString();
            const QString item = vb::CStr(value);
            // The text starts two characters past the colon: "12: 自由形" gives "自由形". Without a
            // colon indexOf gives -1, Mid starts at 1 and the whole item comes back.
            return vb::Mid(item, int(item.indexOf(QLatin1Char(':'))) + 2);
        }
        return QString();
    } catch (const vb::Error& e) {
        ShowErrBox(QStringLiteral("funMojiCov"), e.number(), e.description(), e.source());
    } catch (const dao::DaoError& e) {
        ShowErrBox(QStringLiteral("funMojiCov"), e.number, e.description, e.source);
    }
    return QString();
}

short funCodeOf(short category, const QString& text)
{
    QString t = vb::Trim(text);
    if (t.isEmpty()) return 0;
    // Round and stroke texts are first made full-width, so half-width letters and katakana match
    // the full-width keys such as Ｂ.
    if (category == kCodeRound || category == kCodeStroke) t = vb::StrConv(t, vb::vbWide);

    struct Key { const char16_t* key; short code; };
    // Keys are tried in list order and the first one contained wins, so a text holding both 男 and
    // 女 gives 1. With no match the fallback is returned.
    auto firstKey = [&t](std::initializer_list<Key> keys, short none) -> short {
        for (const auto& k : keys)
            if (t.contains(QString::fromUtf16(k.key))) return k.code;
        return none;
    };

    switch (category) {
    case kCodeRound:
        // A round text matching no key gives 5.
        return firstKey({{u"予", 1}, {u"タ", 2}, {u"Ｂ", 3}, {u"Ａ", 4}, {u"ス", 6}}, 5);
    case kCodeStroke:
        // A stroke text matching none of the keys gives 6.
        return firstKey({{u"自", 1}, {u"背", 2}, {u"平", 3}, {u"バ", 4}, {u"個", 5},
                         {u"メドレーリレー", 7}}, 6);
    case kCodeSex:
        return firstKey({{u"男", 1}, {u"女", 2}}, 3);
    // One trailing m is dropped before the metres are read: "200m" gives 4, 300 gives 8, which
    // matches the last distance name, and non-numeric or overflowing text gives 0.
    case kCodeDistance: {
        QString digits = t;
        if (digits.endsWith(QChar('m'))) digits.chop(1);
        if (!vb::IsNumeric(digits)) return 0;
        int metres = 0;
        try {
            metres = vb::CInt(digits);
        } catch (const std::exception&) {
            return 0;
        }
        switch (metres) {
        case 25: return 1;
        case 50: return 2;
        case 100: return 3;
        case 200: return 4;
        case 400: return 5;
        case 800: return 6;
        case 1500: return 7;
        case 300: return 8;
        default: return 0;
        }
    }
    case kCodeGaku:
        // 大 is tried before 小 and 学, so 大学 gives 4 rather than 1.
        return firstKey({{u"大", 4}, {u"中", 2}, {u"高", 3}, {u"小", 1}, {u"学", 1}}, 0);
    case kCodeWeather:
        return firstKey({{u"晴", 1}, {u"雨", 2}, {u"曇", 3}}, 0);
    default:
        return 0;
    }
}

QString funCodeToName(short category, short code)
{
    // Names already padded to their byte width with full-width blanks.
    static const std::array<const char16_t*, 6> rounds{
        u"予選　　　", u"タイム決勝", u"Ｂ決勝　　", u"Ａ決勝　　", u"決勝　　　", u"スイムオフ"};
    static const std::array<const char16_t*, 7> strokes{
        u"自由形　　　　", u"背泳ぎ　　　　", u"平泳ぎ　　　　", u"バタフライ　　",
        u"個人メドレー　", u"リレー　　　　", u"メドレーリレー"};
    static const std::array<const char16_t*, 3> sexes{u"男子", u"女子", u"混合"};
    static const std::array<const char16_t*, 8> distances{
        u"  25m", u"  50m", u" 100m", u" 200m", u" 400m", u" 800m", u"1500m", u" 300m"};
    static const std::array<const char16_t*, 6> levels{u"学童", u"中学", u"高校", u"大学", u"一般", u"高専"};
    static const std::array<const char16_t*, 6> levelsOld{u"小学", u"中学", u"高校", u"大学", u"一般", u"高専"};

    // Codes start at 1; a code outside the table gives a blank of the same width, so stroke code 8
    // gives 14 spaces.
    auto pick = [code](const auto& table, const QString& outOfRange) {
        if (code < 1 || code > static_cast<short>(table.size())) return outOfRange;
        return QString::fromUtf16(table[code - 1]);
    };
    switch (category) {
    case kCodeRound: return pick(rounds, QString(10, QChar(' ')));
    case kCodeStroke: return pick(strokes, QString(14, QChar(' ')));
    case kCodeSex: return pick(sexes, QString(4, QChar(' ')));
    case kCodeDistance: return pick(distances, QStringLiteral("    m"));
    case kCodeGaku: return pick(levels, QString(4, QChar(' ')));
    case kCodeGakuOld: return pick(levelsOld, QString(4, QChar(' ')));
    default: return QString();
    }
}

QString funYear4(const QString& yy, const QDate& today)
{
    int year = 0;
    const QString t = vb::Trim(yy);
    if (vb::IsNumeric(t)) {
        try {
            // Non-numeric or overflowing input counts as year 0.
            year = vb::CInt(t);
        } catch (const std::exception&) {
            year = 0;
        }
    }
    // Any integer, negatives included, is brought into 0..99: -1 becomes 99 and 2024 becomes 24.
    const int withinCentury = ((year + 100) % 100 + 100) % 100;
    const QString current = QString::number(today.year()).rightJustified(4, QChar('0'));
    const QString yy2 = QString::number(withinCentury).rightJustified(2, QChar('0'));
    QString result = current.left(2) + yy2;
    // The string comparison works because both sides are four digits. In 2024, "30" gives 2030,
    // which is later, so the century drops and the result is 1930; "24" gives 2024 and stays.
    if (result > current) {
        const int before = current.left(2).toInt() + 99;
        result = QString::number(before).right(2) + yy2;
    }
    return result;
}

QString funYear4(const QString& yy)
{
    return funYear4(yy, QDate::currentDate());
}

} // namespace records
