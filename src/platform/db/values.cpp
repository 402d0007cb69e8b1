// Value conversions between QVariant, SQLite and the engine's field types,
// and the mapping of SQLite results to the engine's error numbers.
#include "platform/db/daocore.h"

#include <QFileInfo>
#include <QRegularExpression>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

namespace dao::detail {

Kind kindOf(const JetType& t)
{
    switch (t.type) {
    case dbBoolean: return Kind::Bool;
    case dbByte:
    case dbInteger:
    case dbLong: return Kind::Int;
    case dbCurrency:
    case dbSingle:
    case dbDouble: return Kind::Real;
    case dbDate: return Kind::Date;
    case dbText:
    case dbMemo: return Kind::Text;
    }
    return Kind::Any;
}

Kind kindOfDeclared(const char* d)
{
    if (!d || !*d)
        return Kind::Any;
    return kindOf(declaredType(d));
}

// The text written here is the 19-character form that storedDate reads back without the general
// parser, so values bound by bindValue come back as dates cheaply.
QString dateText(const QDateTime& dt)
{
    return dt.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

// Digits of s from `at` on as a number; -1 unless all n are ASCII digits.
static int digitsAt(const QString& s, qsizetype at, int n)
{
    // The caller must keep at + n within s, which storedDate ensures by checking the length first.
    // For example, digitsAt("12a4", 0, 4) stops at 'a' and gives -1.
    int v = 0;
    for (int k = 0; k < n; ++k) {
        const char16_t c = s[at + k].unicode();
        if (c < u'0' || c > u'9')
            return -1;
        v = v * 10 + (c - u'0');
    }
    return v;
}

// The forms the layer writes ("yyyy-MM-dd HH:mm:ss") and the meet's date
// texts ("yyyy/MM/dd") read without the general parser, which costs more
// than the rest of a row. Invalid when s is not exactly one of them.
static QDateTime storedDate(const QString& s)
{
    // Only two lengths can match: 10 for a date alone and 19 for a date with a time.
    const qsizetype n = s.size();
    if (n != 10 && n != 19)
        return QDateTime();
    const QChar sep = s[4];
    // The slash form is accepted only without a time. A 19-character text must use '-' with a
    // space and two colons in fixed places, so "yyyy/MM/dd HH:mm:ss" falls through to parseDate's
    // list.
    if ((sep != u'-' && sep != u'/') || s[7] != sep || (n == 19 && (sep != u'-' || s[10] != u' ' || s[13] != u':' || s[16] != u':')))
        return QDateTime();
    const int y = digitsAt(s, 0, 4), mo = digitsAt(s, 5, 2), d = digitsAt(s, 8, 2);
    int h = 0, mi = 0, sec = 0;
    if (n == 19) {
        h = digitsAt(s, 11, 2);
        mi = digitsAt(s, 14, 2);
        sec = digitsAt(s, 17, 2);
    }
    const QDate date(y, mo, d);
    const QTime time(h, mi, sec);
    // A -1 from digitsAt marks a non-digit. QDate and QTime then reject out-of-range parts such as
    // month 13 or hour 24.
    if (y < 0 || mo < 0 || d < 0 || h < 0 || mi < 0 || sec < 0 || !date.isValid() || !time.isValid())
        return QDateTime();
    QDateTime dt(date, time);
    // A local time the clock skips is left to the parser's own rule.
    return dt.time() == time ? dt : QDateTime();
}

static QDateTime parseDate(const QString& s)
{
    // The fast path comes first. Otherwise the trimmed text is tried against each form in order,
    // and the first that parses wins.
    if (QDateTime fast = storedDate(s); fast.isValid())
        return fast;
    static const char* forms[] = {"yyyy-MM-dd HH:mm:ss", "yyyy-MM-dd", "yyyy/MM/dd HH:mm:ss", "yyyy/MM/dd",
                                  "yyyy-MM-ddTHH:mm:ss", "yyyy/M/d", "yyyy/M/d H:mm:ss", "HH:mm:ss", "H:mm"};
    const QString t = s.trimmed();
    for (const char* f : forms) {
        QDateTime dt = QDateTime::fromString(t, QLatin1String(f));
        if (dt.isValid()) {
            // Forms that begin with H hold only a time. Their date is replaced by one fixed day,
            // so every time-only value lands on the same day.
            if (QLatin1String(f).startsWith(u'H'))
                dt.setDate(QDate(1899, 12, 30));
            return dt;
        }
    }
    // An invalid result lets readColumn return the text unchanged, and makes coerce throw a
    // conversion error.
    return QDateTime();
}

// Integers within int range come back as int, so small values carry the same QVariant type as
// values bound from int. Larger ones become qlonglong.
static QVariant intVariant(qint64 v)
{
    if (v >= std::numeric_limits<int>::min() && v <= std::numeric_limits<int>::max())
        return QVariant(int(v));
    return QVariant(qlonglong(v));
}

QVariant readColumn(sqlite3_stmt* st, int i, Kind kind)
{
    // The storage class of the value chooses the branch, and kind only refines how it is read. A
    // column of any declared type can therefore still yield text or a blob.
    switch (sqlite3_column_type(st, i)) {
    case SQLITE_NULL:
        return QVariant();
    case SQLITE_INTEGER: {
        const qint64 v = sqlite3_column_int64(st, i);
        switch (kind) {
        // A Boolean reads as -1 or 0, so a stored 1 gives -1, matching bindValue, which writes
        // true as -1.
        case Kind::Bool: return QVariant(int(v != 0 ? -1 : 0));
        case Kind::Real: return QVariant(double(v));
        case Kind::Text: return QVariant(QString::number(v));
        default: return intVariant(v);
        }
    }
    case SQLITE_FLOAT: {
        const double d = sqlite3_column_double(st, i);
        if (kind == Kind::Bool)
            return QVariant(int(d != 0 ? -1 : 0));
        if (kind == Kind::Text)
            return QVariant(QString::number(d, 'g', 15));
        return QVariant(d);
    }
    case SQLITE_TEXT: {
        const char* p = reinterpret_cast<const char*>(sqlite3_column_text(st, i));
        QString s = QString::fromUtf8(p, sqlite3_column_bytes(st, i));
        // A Date column stored as text is parsed. Text that parses as no date is returned as the
        // plain string.
        if (kind == Kind::Date) {
            QDateTime dt = parseDate(s);
            if (dt.isValid())
                return QVariant(dt);
        }
        return QVariant(s);
    }
    default:
        // Blobs are copied into a QByteArray, so the result outlives the next step of the
        // statement.
        return QVariant(QByteArray(static_cast<const char*>(sqlite3_column_blob(st, i)), sqlite3_column_bytes(st, i)));
    }
}

// This converts like readColumn but without a column kind, so there is no Boolean, Real, Text or
// Date refinement: integers follow intVariant, and text stays text.
QVariant fromValue(sqlite3_value* v)
{
    switch (sqlite3_value_type(v)) {
    case SQLITE_NULL: return QVariant();
    case SQLITE_INTEGER: return intVariant(sqlite3_value_int64(v));
    case SQLITE_FLOAT: return QVariant(sqlite3_value_double(v));
    case SQLITE_TEXT:
        return QVariant(QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_value_text(v)), sqlite3_value_bytes(v)));
    default:
        return QVariant(QByteArray(static_cast<const char*>(sqlite3_value_blob(v)), sqlite3_value_bytes(v)));
    }
}

void bindValue(sqlite3_stmt* st, int idx, const QVariant& v, BoundTexts* keep)
{
    // Both an invalid and a null QVariant are bound as SQL NULL.
    if (!v.isValid() || v.isNull()) {
        sqlite3_bind_null(st, idx);
        return;
    }
    switch (v.typeId()) {
    case QMetaType::Bool:
        sqlite3_bind_int(st, idx, v.toBool() ? -1 : 0);
        return;
    // The usual numbers are read in place, without QVariant's conversion.
    case QMetaType::Int:
        sqlite3_bind_int(st, idx, *static_cast<const int*>(v.constData()));
        return;
    case QMetaType::Short:
        sqlite3_bind_int(st, idx, *static_cast<const short*>(v.constData()));
        return;
    case QMetaType::UShort:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::LongLong:
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::UChar:
        // These types all fit in signed 64 bits, so they go through toLongLong.
        sqlite3_bind_int64(st, idx, v.toLongLong());
        return;
    case QMetaType::ULong:
    case QMetaType::ULongLong:
        sqlite3_bind_int64(st, idx, qint64(v.toULongLong()));
        return;
    case QMetaType::Double:
    case QMetaType::Float:
        sqlite3_bind_double(st, idx, v.toDouble());
        return;
    case QMetaType::QDateTime:
        // SQLITE_TRANSIENT makes SQLite copy the text, which is needed because the temporary
        // QString from dateText is gone once this statement ends.
        sqlite3_bind_text16(st, idx, dateText(v.toDateTime()).utf16(), -1, SQLITE_TRANSIENT);
        return;
    case QMetaType::QDate:
        // A QDate is bound as midnight in the same text form, so it compares equal to date-only
        // values this layer stores.
        sqlite3_bind_text16(st, idx, dateText(QDateTime(v.toDate(), QTime(0, 0))).utf16(), -1, SQLITE_TRANSIENT);
        return;
    case QMetaType::QByteArray: {
        const QByteArray b = v.toByteArray();
        sqlite3_bind_blob(st, idx, b.constData(), int(b.size()), SQLITE_TRANSIENT);
        return;
    }
    default: {
        // Text is bound in the file's own encoding: UTF-16 would be
        // converted again by SQLite, more slowly than here.
        // Its length is left to SQLite where it can: the value then keeps
        // the terminator that every text compare and check needs.
        const QString text = v.typeId() == QMetaType::QString ? *static_cast<const QString*>(v.constData())
                                                               : v.toString();
        // With keep, the UTF-8 bytes live in the BoundTexts blocks, and SQLITE_STATIC lets SQLite
        // use them without copying. Under SQLite's rules they must stay valid until the statement
        // is reset or the parameter is rebound, so keep must not be cleared before that.
        if (keep) {
            int length = -1;
            const char* bytes = keep->add(text, length);
            sqlite3_bind_text(st, idx, bytes, length, SQLITE_STATIC);
        } else {
            const QByteArray utf8 = text.toUtf8();
            // Passing -1 would cut a text at an embedded NUL, so the byte count is given only when
            // one is present.
            const int length = utf8.contains('\0') ? int(utf8.size()) : -1;
            sqlite3_bind_text(st, idx, utf8.constData(), length, SQLITE_TRANSIENT);
        }
        return;
    }
    }
}

// Each text is encoded into the current block right after the last one. When the remaining room is
// short, a new block of at least 16 KiB is started: a 10-unit text needs 31 bytes.
const char* BoundTexts::add(const QString& text, int& length)
{
    // At most three bytes for each UTF-16 unit, and the terminator.
    const size_t need = size_t(text.size()) * 3 + 1;
    // Earlier blocks are never resized or moved, and each unique_ptr array keeps its address even
    // when the vector grows. Pointers already handed to SQLite therefore stay valid.
    if (m_blocks.empty() || m_blocks.back().size - m_used < need) {
        const size_t size = std::max<size_t>(need, 16 * 1024);
        // The unused tail of the previous block is left empty, and m_used now counts from the
        // start of the new block.
        m_blocks.push_back(Block{std::make_unique<char[]>(size), size});
        m_used = 0;
    }
    char* const start = m_blocks.back().bytes.get() + m_used;
    // As QString::toUtf8 writes it: a lone surrogate becomes "?".
    char* end = start;
    // Read where it lies: utf16() would copy a text over borrowed characters
    // (QString::fromRawData) to give it a terminator.
    const char16_t* u = reinterpret_cast<const char16_t*>(text.constData());
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        // Each UTF-16 unit is taken on its own unless it starts a surrogate pair. For example,
        // 0xE9 becomes the two bytes C3 A9.
        const char32_t c = u[i];
        if (c < 0x80) {
            *end++ = char(c);
        } else if (c < 0x800) {
            *end++ = char(0xC0 | (c >> 6));
            *end++ = char(0x80 | (c & 0x3F));
        } else if (c >= 0xD800 && c <= 0xDFFF) {
            // A high surrogate followed by a low one forms one code point of four bytes. D83D DE00
            // gives 0x1F600, which is written as F0 9F 98 80.
            if (c <= 0xDBFF && i + 1 < n && u[i + 1] >= 0xDC00 && u[i + 1] <= 0xDFFF) {
                const char32_t cp = 0x10000 + ((c - 0xD800) << 10) + (u[++i] - 0xDC00);
                *end++ = char(0xF0 | (cp >> 18));
                *end++ = char(0x80 | ((cp >> 12) & 0x3F));
                *end++ = char(0x80 | ((cp >> 6) & 0x3F));
                *end++ = char(0x80 | (cp & 0x3F));
            } else {
                *end++ = '?';
            }
        } else {
            *end++ = char(0xE0 | (c >> 12));
            *end++ = char(0x80 | ((c >> 6) & 0x3F));
            *end++ = char(0x80 | (c & 0x3F));
        }
    }
    *end = '\0';
    // The offset moves past the terminator, so the next text starts after it and this one stays
    // terminated.
    m_used += size_t(end - start) + 1;
    // -1 lets SQLite find the terminator itself. Only a U+0000 unit inside the text forces an
    // explicit byte length.
    length = std::memchr(start, 0, size_t(end - start)) ? int(end - start) : -1;
    return start;
}

// Every pointer returned by add becomes invalid here, because later texts overwrite the same
// bytes.
void BoundTexts::clear()
{
    // Only the first block stays: a run with a long text does not keep its
    // room for ever.
    if (m_blocks.size() > 1)
        m_blocks.resize(1);
    // A first block bigger than 64 KiB exists only because of one long text, so it is freed as
    // well, and the next add allocates afresh.
    if (!m_blocks.empty() && m_blocks.front().size > 64 * 1024)
        m_blocks.clear();
    m_used = 0;
}

// Bool is left out on purpose: toNumber checks it first so that true gives -1 rather than 1.
static bool isNumberType(const QVariant& v)
{
    switch (v.typeId()) {
    case QMetaType::Int: case QMetaType::UInt: case QMetaType::Long: case QMetaType::ULong:
    case QMetaType::LongLong: case QMetaType::ULongLong: case QMetaType::Short: case QMetaType::UShort:
    case QMetaType::Double: case QMetaType::Float: case QMetaType::Char: case QMetaType::SChar:
    case QMetaType::UChar:
        return true;
    default:
        return false;
    }
}

// A number from a value, as the engine converted text and Booleans.
static bool toNumber(const QVariant& v, double& out)
{
    if (v.typeId() == QMetaType::Bool) {
        out = v.toBool() ? -1 : 0;
        return true;
    }
    if (isNumberType(v)) {
        out = v.toDouble();
        return true;
    }
    // Any other value is read through its text. "  3.5 " gives 3.5, "TRUE" gives -1, and "abc"
    // fails.
    const QString s = v.toString().trimmed();
    bool ok = false;
    out = s.toDouble(&ok);
    if (ok)
        return true;
    if (s.compare(u"true", Qt::CaseInsensitive) == 0) { out = -1; return true; }
    if (s.compare(u"false", Qt::CaseInsensitive) == 0) { out = 0; return true; }
    return false;
}

// Converts v to the form stored for field f. Null gives null. Failures throw DaoError with source
// "DAO.Field" and the field's name as the object.
QVariant coerce(const QVariant& v, const FieldInfo& f)
{
    if (!v.isValid() || v.isNull())
        return QVariant();
    const QString src = QStringLiteral("DAO.Field");
    switch (f.type) {
    case dbText:
    case dbMemo: {
        QString s;
        // Dates become text in the slash date-only form, so their time of day is dropped.
        if (v.typeId() == QMetaType::QDateTime || v.typeId() == QMetaType::QDate)
            s = v.toDateTime().toString(QStringLiteral("yyyy/MM/dd"));
        else if (v.typeId() == QMetaType::Double)
            s = QString::number(v.toDouble(), 'g', 15);
        else
            s = v.toString();
        // A size of 0 means no limit. The length is counted in UTF-16 units, not bytes.
        if (f.type == dbText && f.size > 0 && s.size() > f.size)
            throw DaoError(errFieldTooSmall, ErrorText(errFieldTooSmall), src, f.name);
        return QVariant(s);
    }
    case dbBoolean: {
        double d = 0;
        if (!toNumber(v, d))
            throw DaoError(errConversion, ErrorText(errConversion), src, f.name);
        // Any nonzero number is stored as -1, so 0.5 becomes true.
        return QVariant(int(d != 0 ? -1 : 0));
    }
    case dbByte:
    case dbInteger:
    case dbLong: {
        double d = 0;
        if (!toNumber(v, d))
            throw DaoError(errConversion, ErrorText(errConversion), src, f.name);
        d = std::nearbyint(d);   // half to even, as the engine rounded
        // After rounding, 2.5 becomes 2 and fits a Byte, while 255.5 becomes 256 and overflows it.
        double lo = -2147483648.0, hi = 2147483647.0;
        if (f.type == dbByte) { lo = 0; hi = 255; }
        if (f.type == dbInteger) { lo = -32768; hi = 32767; }
        // The test is written negated so that NaN, which fails every comparison, also counts as
        // overflow.
        if (!(d >= lo && d <= hi))
            throw DaoError(errNumericOverflow, ErrorText(errNumericOverflow), src, f.name);
        return QVariant(int(d));
    }
    case dbCurrency:
    case dbSingle:
    case dbDouble: {
        double d = 0;
        if (!toNumber(v, d))
            throw DaoError(errConversion, ErrorText(errConversion), src, f.name);
        if (f.type == dbSingle)
            d = double(float(d));
        if (f.type == dbCurrency)
            d = std::nearbyint(d * 10000.0) / 10000.0;
        return QVariant(d);
    }
    case dbDate: {
        if (v.typeId() == QMetaType::QDateTime)
            return v;
        if (v.typeId() == QMetaType::QDate)
            return QVariant(QDateTime(v.toDate(), QTime(0, 0)));
        QDateTime dt = parseDate(v.toString());
        if (!dt.isValid())
            throw DaoError(errConversion, ErrorText(errConversion), src, f.name);
        return QVariant(dt);
    }
    }
    // Only reached for a field type none of the cases handles; the value is then returned
    // unchanged.
    return v;
}

// ------------------------------------------------------------------ errors

static QString after(const QString& msg, const char* prefix)
{
    // Returns the trimmed text after the first occurrence of prefix, or an empty string when the
    // prefix is absent.
    const QString p = QLatin1String(prefix);
    const int at = msg.indexOf(p);
    return at < 0 ? QString() : msg.mid(at + p.size()).trimmed();
}

// Never returns. The message and extended code are taken from db when one is given, since rc alone
// carries less detail. The original SQLite message is kept as the description in the DaoError
// thrown.
void throwSqlite(int rc, sqlite3* db, Op op, const QString& source, const QString& object)
{
    const QString msg = db ? QString::fromUtf8(sqlite3_errmsg(db)) : QString::fromUtf8(sqlite3_errstr(rc));
    const int ext = db ? sqlite3_extended_errcode(db) : rc;
    // Errors raised inside the engine's functions carry their own number and text. For example,
    // "vb:5:text" throws number 5 with the description "text".
    if (msg.startsWith(u"vb:")) {   // a runtime error inside one of the engine's functions
        const int n = msg.section(u':', 1, 1).toInt();
        throw DaoError(n, msg.section(u':', 2), source, msg);
    }
    int number = errSyntax;
    QString obj = object;
    // Only the low byte, the primary result code, chooses the case, so every extended code falls
    // under its primary code.
    switch (rc & 0xff) {
    case SQLITE_BUSY:
        // Being busy while beginning, opening or reading the schema maps to a different number
        // than being busy elsewhere.
        number = (op == Op::Begin || op == Op::Open || op == Op::Schema) ? errTableLockInUse : errLockedByUser;
        break;
    case SQLITE_LOCKED:
        number = errTableLockRefused;
        break;
    case SQLITE_CONSTRAINT:
        switch (ext) {
        case SQLITE_CONSTRAINT_CHECK: number = errFieldTooSmall; break;
        case SQLITE_CONSTRAINT_NOTNULL: {
            number = errFieldRequired;
            // "NOT NULL constraint failed: t.col" gives the object col, the part after the last
            // dot.
            QString col = after(msg, "NOT NULL constraint failed:");
            obj = col.section(u'.', -1);
            break;
        }
        // Any other constraint failure, such as a unique key, is reported as a duplicate key.
        default: number = errDuplicateKey; break;
        }
        break;
    case SQLITE_READONLY: number = errReadOnly; break;
    case SQLITE_CANTOPEN: number = errCannotOpenFile; break;
    case SQLITE_NOTADB: number = errNotADatabase; break;
    case SQLITE_CORRUPT:
        number = 3049;
        // The message names the damaged file.
        if (obj.isEmpty() && db)
            if (const char* f = sqlite3_db_filename(db, "main"))
                obj = QFileInfo(QString::fromUtf8(f)).fileName();
        break;
    case SQLITE_IOERR: number = errDiskOrNetwork; break;
    case SQLITE_FULL: number = errDiskFull; break;
    case SQLITE_TOOBIG: number = errFieldTooSmall; break;
    case SQLITE_MISMATCH: number = errConversion; break;
    case SQLITE_RANGE: number = errItemNotFound; break;
    case SQLITE_PERM:
    case SQLITE_AUTH: number = errReadOnly; break;
    case SQLITE_ERROR:
    default:
        if (msg.startsWith(u"no such table:")) {
            number = errTableNotFound;
            obj = after(msg, "no such table:");
        } else if (msg.startsWith(u"no such column:")) {
            number = errItemNotFound;
            obj = after(msg, "no such column:");
        } else if (msg.startsWith(u"no such function:")) {
            number = errUndefinedFunction;
            obj = after(msg, "no such function:");
        } else if (msg.startsWith(u"table") && msg.contains(u"already exists")) {
            number = errTableExists;
            // "table x already exists" gives the object x, the second word of the message.
            obj = msg.section(u' ', 1, 1);
        } else if (msg.startsWith(u"index") && msg.contains(u"already exists")) {
            number = errIndexExists;
            obj = msg.section(u' ', 1, 1);
        } else if (msg.contains(u"already exists")) {
            number = errObjectExists;
        } else if (msg.startsWith(u"ambiguous column name:")) {
            number = 3079;
            obj = after(msg, "ambiguous column name:");
        } else if (msg.startsWith(u"no such index:") || msg.startsWith(u"no such view:")) {
            number = errItemNotFound;
            // The object is everything after the first colon, trimmed.
            obj = msg.section(u':', 1).trimmed();
        } else {
            number = errSyntax;
        }
        break;
    }
    // A name in brackets loses them, so "[Orders]" is reported as Orders.
    if (obj.startsWith(u'[') && obj.endsWith(u']'))
        obj = obj.mid(1, obj.size() - 2);
    throw DaoError(number, ErrorText(number, obj), source, msg);
}

} // namespace dao::detail
