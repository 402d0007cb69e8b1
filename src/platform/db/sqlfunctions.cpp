// The engine's functions that the program's SQL calls, as SQLite functions.
#include "platform/db/daocore.h"

#include <cmath>

namespace dao::detail {

namespace {

QString textOf(sqlite3_value* v)
{
    return QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_value_text(v)), sqlite3_value_bytes(v));
}

void resultText(sqlite3_context* ctx, const QString& s)
{
    const QByteArray u = s.toUtf8();
    sqlite3_result_text(ctx, u.constData(), int(u.size()), SQLITE_TRANSIENT);
}

bool isNull(sqlite3_value* v)
{
    return sqlite3_value_type(v) == SQLITE_NULL;
}

// The engine's truth: any non-zero number, Null is false.
bool truth(sqlite3_value* v)
{
    switch (sqlite3_value_type(v)) {
    case SQLITE_NULL: return false;
    case SQLITE_INTEGER: return sqlite3_value_int64(v) != 0;
    case SQLITE_FLOAT: return sqlite3_value_double(v) != 0;
    default: {
        const QString s = textOf(v).trimmed();
        if (s.compare(u"true", Qt::CaseInsensitive) == 0)
            return true;
        bool ok = false;
        const double d = s.toDouble(&ok);
        return ok && d != 0;
    }
    }
}

void fnIIf(sqlite3_context* ctx, int argc, sqlite3_value** argv)
{
    if (truth(argv[0]))
        sqlite3_result_value(ctx, argv[1]);
    else if (argc > 2)
        sqlite3_result_value(ctx, argv[2]);
    else
        sqlite3_result_null(ctx);
}

void fnNz(sqlite3_context* ctx, int argc, sqlite3_value** argv)
{
    if (!isNull(argv[0]))
        sqlite3_result_value(ctx, argv[0]);
    else if (argc > 1)
        sqlite3_result_value(ctx, argv[1]);
    else
        sqlite3_result_text(ctx, "", 0, SQLITE_STATIC);
}

void fnIsNull(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    sqlite3_result_int(ctx, isNull(argv[0]) ? -1 : 0);
}

QString numberText(sqlite3_value* v)
{
    if (sqlite3_value_type(v) == SQLITE_FLOAT)
        return QString::number(sqlite3_value_double(v), 'g', 15);
    return textOf(v);
}

void fnLen(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    if (isNull(argv[0]))
        return sqlite3_result_null(ctx);
    sqlite3_result_int(ctx, int(numberText(argv[0]).size()));
}

void fnCStr(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    if (isNull(argv[0]))
        return sqlite3_result_error(ctx, "Invalid use of Null", -1);
    resultText(ctx, numberText(argv[0]));
}

void fnUCase(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    if (isNull(argv[0]))
        return sqlite3_result_null(ctx);
    resultText(ctx, numberText(argv[0]).toUpper());
}

void fnLCase(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    if (isNull(argv[0]))
        return sqlite3_result_null(ctx);
    resultText(ctx, numberText(argv[0]).toLower());
}

void roundResult(sqlite3_context* ctx, sqlite3_value* v, double (*f)(double))
{
    switch (sqlite3_value_type(v)) {
    case SQLITE_NULL: return sqlite3_result_null(ctx);
    case SQLITE_INTEGER: return sqlite3_result_int64(ctx, sqlite3_value_int64(v));
    default: {
        bool ok = true;
        double d = sqlite3_value_type(v) == SQLITE_FLOAT ? sqlite3_value_double(v) : textOf(v).trimmed().toDouble(&ok);
        if (!ok)
            return sqlite3_result_error(ctx, "Type mismatch", -1);
        d = f(d);
        if (std::fabs(d) < 9.2e18)
            sqlite3_result_int64(ctx, qint64(d));
        else
            sqlite3_result_double(ctx, d);
    }
    }
}

void fnInt(sqlite3_context* ctx, int, sqlite3_value** argv) { roundResult(ctx, argv[0], [](double d) { return std::floor(d); }); }
void fnFix(sqlite3_context* ctx, int, sqlite3_value** argv) { roundResult(ctx, argv[0], [](double d) { return std::trunc(d); }); }

void fnStr(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    if (isNull(argv[0]))
        return sqlite3_result_null(ctx);
    const QString s = numberText(argv[0]);
    resultText(ctx, s.startsWith(u'-') ? s : u' ' + s);
}

void fnSpace(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    if (isNull(argv[0]))
        return sqlite3_result_null(ctx);
    const qint64 n = sqlite3_value_int64(argv[0]);
    if (n < 0 || n > 1000000)
        return sqlite3_result_error(ctx, "Invalid procedure call or argument", -1);
    resultText(ctx, QString(int(n), u' '));
}

// Left, Right and Mid count characters; a negative length is the engine's error 5.
void fnLeft(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    if (isNull(argv[0]))
        return sqlite3_result_null(ctx);
    const qint64 n = sqlite3_value_int64(argv[1]);
    if (n < 0)
        return sqlite3_result_error(ctx, "Invalid procedure call or argument", -1);
    resultText(ctx, numberText(argv[0]).left(int(std::min<qint64>(n, INT32_MAX))));
}

void fnRight(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    if (isNull(argv[0]))
        return sqlite3_result_null(ctx);
    const qint64 n = sqlite3_value_int64(argv[1]);
    if (n < 0)
        return sqlite3_result_error(ctx, "Invalid procedure call or argument", -1);
    resultText(ctx, numberText(argv[0]).right(int(std::min<qint64>(n, INT32_MAX))));
}

void fnMid(sqlite3_context* ctx, int argc, sqlite3_value** argv)
{
    if (isNull(argv[0]))
        return sqlite3_result_null(ctx);
    const qint64 start = sqlite3_value_int64(argv[1]);
    const qint64 len = argc > 2 && !isNull(argv[2]) ? sqlite3_value_int64(argv[2]) : -1;
    if (start < 1 || (argc > 2 && !isNull(argv[2]) && len < 0))
        return sqlite3_result_error(ctx, "Invalid procedure call or argument", -1);
    const QString s = numberText(argv[0]);
    if (start > s.size())
        return resultText(ctx, QString());
    resultText(ctx, s.mid(int(start - 1), len < 0 ? -1 : int(std::min<qint64>(len, INT32_MAX))));
}

// InStr([start,] s1, s2): 1-based, 0 when not found, text compared without case.
void fnInStr(sqlite3_context* ctx, int argc, sqlite3_value** argv)
{
    int a = 0;
    qint64 start = 1;
    if (argc >= 3) {
        if (isNull(argv[0]))
            return sqlite3_result_error(ctx, "Invalid use of Null", -1);
        start = sqlite3_value_int64(argv[0]);
        a = 1;
    }
    if (start < 1)
        return sqlite3_result_error(ctx, "Invalid procedure call or argument", -1);
    if (isNull(argv[a]) || isNull(argv[a + 1]))
        return sqlite3_result_null(ctx);
    const QString s1 = numberText(argv[a]);
    const QString s2 = numberText(argv[a + 1]);
    if (start > s1.size())
        return sqlite3_result_int(ctx, 0);
    if (s2.isEmpty())
        return sqlite3_result_int64(ctx, start);
    const int at = s1.indexOf(s2, int(start - 1), Qt::CaseInsensitive);
    sqlite3_result_int(ctx, at + 1);
}

void add(sqlite3* db, const char* name, int argc, void (*fn)(sqlite3_context*, int, sqlite3_value**))
{
    sqlite3_create_function_v2(db, name, argc, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr, fn, nullptr, nullptr,
                               nullptr);
}

} // namespace

void registerFunctions(sqlite3* db)
{
    add(db, "iif", 2, fnIIf);
    add(db, "iif", 3, fnIIf);
    add(db, "nz", 1, fnNz);
    add(db, "nz", 2, fnNz);
    add(db, "vb_isnull", 1, fnIsNull);
    add(db, "len", 1, fnLen);
    add(db, "cstr", 1, fnCStr);
    add(db, "ucase", 1, fnUCase);
    add(db, "lcase", 1, fnLCase);
    add(db, "int", 1, fnInt);
    add(db, "fix", 1, fnFix);
    add(db, "str", 1, fnStr);
    add(db, "space", 1, fnSpace);
    add(db, "vb_left", 2, fnLeft);
    add(db, "vb_right", 2, fnRight);
    add(db, "mid", 2, fnMid);
    add(db, "mid", 3, fnMid);
    add(db, "instr", 2, fnInStr);
    add(db, "instr", 3, fnInStr);
}

} // namespace dao::detail
