// The engine's functions that the program's SQL calls, as SQLite functions,
// with the runtime's semantics (Null passes through where the runtime let it).
#include "platform/db/daocore.h"
#include "platform/text/vbfunc.h"

#include <QCryptographicHash>

#include <cmath>
#include <string>

namespace dao::detail {

namespace {

// Takes the byte count as well as the pointer, so text that holds zero bytes comes through whole
// instead of stopping at the first one.
QString textOf(sqlite3_value* v)
{
    return QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_value_text(v)), sqlite3_value_bytes(v));
}

void resultText(sqlite3_context* ctx, const QString& s)
{
    // SQLITE_TRANSIENT makes SQLite copy the bytes at once; this is needed because u is destroyed
    // when the function returns.
    const QByteArray u = s.toUtf8();
    sqlite3_result_text(ctx, u.constData(), int(u.size()), SQLITE_TRANSIENT);
}

void resultNumber(sqlite3_context* ctx, double d)
{
    // Whole numbers below 9e18 in size go back as integers, so Val('12') gives 12 and not 12.0.
    // The bound keeps the cast inside the qint64 range. Fractions, infinities and NaN (floor(NaN)
    // == NaN is false) go back as doubles.
    if (std::floor(d) == d && std::fabs(d) < 9.0e18)
        sqlite3_result_int64(ctx, qint64(d));
    else
        sqlite3_result_double(ctx, d);
}

bool isNull(sqlite3_value* v)
{
    return sqlite3_value_type(v) == SQLITE_NULL;
}

// A value as text the way the runtime writes it.
QString str(sqlite3_value* v)
{
    // A text value is used as it is stored. Any other type goes through the runtime's CStr, so a
    // number is written the way the runtime writes it.
    if (sqlite3_value_type(v) == SQLITE_TEXT)
        return textOf(v);
    return vb::CStr(fromValue(v));
}

int intArg(sqlite3_value* v)
{
    // A Null raises the runtime's invalid-use-of-Null error. Under guarded, that error reaches the
    // SQL as a tagged SQLite error instead of a silent zero.
    if (isNull(v))
        vb::Raise(vb::errInvalidNull);
    return vb::CLng(fromValue(v));
}

// The engine's truth: any non-zero number; Null is false.
bool truth(sqlite3_value* v)
{
    // fnIIf is registered without guarded, so a text that CBool cannot read has to stop here. Such
    // a text counts as false instead of raising.
    switch (sqlite3_value_type(v)) {
    case SQLITE_NULL: return false;
    case SQLITE_INTEGER: return sqlite3_value_int64(v) != 0;
    case SQLITE_FLOAT: return sqlite3_value_double(v) != 0;
    default: {
        try {
            return vb::CBool(QVariant(textOf(v)));
        } catch (const vb::Error&) {
            return false;
        }
    }
    }
}

using Fn = void (*)(sqlite3_context*, int, sqlite3_value**);

// Runtime errors become SQLite errors tagged with their number; the layer
// turns them back into a DaoError with that number.
template <Fn F>
void guarded(sqlite3_context* ctx, int argc, sqlite3_value** argv)
{
    // The wrapped function is a template argument, so each instantiation is a plain function
    // pointer that SQLite can hold. A caught error becomes the message
    // "vb:<number>:<description>", which the layer parses to get the number back.
    try {
        F(ctx, argc, argv);
    } catch (const vb::Error& e) {
        const QByteArray m = QStringLiteral("vb:%1:%2").arg(e.number()).arg(e.description()).toUtf8();
        sqlite3_result_error(ctx, m.constData(), int(m.size()));
    }
}

void fnIIf(sqlite3_context* ctx, int argc, sqlite3_value** argv)
{
    // The chosen argument is returned with its own type and value. SQLite has already evaluated
    // both branches. With two arguments, a false condition gives Null.
    if (truth(argv[0]))
        sqlite3_result_value(ctx, argv[1]);
    else if (argc > 2)
        sqlite3_result_value(ctx, argv[2]);
    else
        sqlite3_result_null(ctx);
}

void fnNz(sqlite3_context* ctx, int argc, sqlite3_value** argv)
{
    // With one argument, a Null becomes an empty text. SQLITE_STATIC is enough because the literal
    // lives for the whole program.
    if (!isNull(argv[0]))
        sqlite3_result_value(ctx, argv[0]);
    else if (argc > 1)
        sqlite3_result_value(ctx, argv[1]);
    else
        sqlite3_result_text(ctx, "", 0, SQLITE_STATIC);
}

void fnIsNull(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    // The runtime's True is -1, so true conditions match the values that TRUE is rewritten to in
    // SQL.
    sqlite3_result_int(ctx, isNull(argv[0]) ? -1 : 0);
}

// The result call itself is returned, which works because both it and the enclosing function
// return void. Any later arguments are never read for a Null.
#define NULL_IN_NULL_OUT(i) \
    if (isNull(argv[i]))    \
        return sqlite3_result_null(ctx);

void fnLen(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    NULL_IN_NULL_OUT(0)
    sqlite3_result_int(ctx, vb::Len(str(argv[0])));
}

// There is no Null check here, so a Null reaches the runtime's conversion, and any error it raises
// comes back through guarded.
void fnCStr(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    resultText(ctx, vb::CStr(fromValue(argv[0])));
}

void fnCInt(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    sqlite3_result_int(ctx, vb::CInt(fromValue(argv[0])));
}

void fnCLng(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    sqlite3_result_int(ctx, vb::CLng(fromValue(argv[0])));
}

void fnCDbl(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    sqlite3_result_double(ctx, vb::CDbl(fromValue(argv[0])));
}

void fnVal(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    NULL_IN_NULL_OUT(0)
    resultNumber(ctx, vb::Val(str(argv[0])));
}

void fnUCase(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    NULL_IN_NULL_OUT(0)
    resultText(ctx, vb::UCase(str(argv[0])));
}

void fnLCase(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    NULL_IN_NULL_OUT(0)
    resultText(ctx, vb::LCase(str(argv[0])));
}

void fnStrConv(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    NULL_IN_NULL_OUT(0)
    resultText(ctx, vb::StrConv(str(argv[0]), intArg(argv[1])));
}

// An integer is passed through unchanged. Going through a double would lose exactness above 2^53.
void fnInt(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    NULL_IN_NULL_OUT(0)
    if (sqlite3_value_type(argv[0]) == SQLITE_INTEGER)
        return sqlite3_result_int64(ctx, sqlite3_value_int64(argv[0]));
    resultNumber(ctx, vb::Int(vb::CDbl(fromValue(argv[0]))));
}

void fnFix(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    NULL_IN_NULL_OUT(0)
    if (sqlite3_value_type(argv[0]) == SQLITE_INTEGER)
        return sqlite3_result_int64(ctx, sqlite3_value_int64(argv[0]));
    resultNumber(ctx, vb::Fix(vb::CDbl(fromValue(argv[0]))));
}

void fnStr(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    NULL_IN_NULL_OUT(0)
    const double d = vb::CDbl(fromValue(argv[0]));
    // A non-negative number gets a leading space where a minus sign would stand: 5 gives " 5", 0
    // gives " 0", and -5 gives "-5".
    const QString s = vb::NumberText(d);
    resultText(ctx, d < 0 ? s : u' ' + s);
}

void fnSpace(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    NULL_IN_NULL_OUT(0)
    resultText(ctx, vb::Space(intArg(argv[0])));
}

void fnLeft(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    NULL_IN_NULL_OUT(0)
    resultText(ctx, vb::Left(str(argv[0]), intArg(argv[1])));
}

void fnRight(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    NULL_IN_NULL_OUT(0)
    resultText(ctx, vb::Right(str(argv[0]), intArg(argv[1])));
}

void fnMid(sqlite3_context* ctx, int argc, sqlite3_value** argv)
{
    NULL_IN_NULL_OUT(0)
    const int start = intArg(argv[1]);
    // A length of -1 stands for "to the end" and is used when the length is missing or Null. A
    // negative length that was actually given raises invalid-call. A Null start raises through
    // intArg.
    const int len = argc > 2 && !isNull(argv[2]) ? intArg(argv[2]) : -1;
    if (argc > 2 && !isNull(argv[2]) && len < 0)
        vb::Raise(vb::errInvalidCall);
    resultText(ctx, vb::Mid(str(argv[0]), start, len));
}

// InStr([start,] s1, s2): text comparison, as the engine's queries compared.
void fnInStr(sqlite3_context* ctx, int argc, sqlite3_value** argv)
{
    // With three arguments the first is the start, and the two texts shift to positions 1 and 2.
    // With two arguments the search starts at 1. A Null start raises, while a Null text gives
    // Null.
    int a = 0;
    int start = 1;
    if (argc >= 3) {
        start = intArg(argv[0]);
        a = 1;
    }
    if (isNull(argv[a]) || isNull(argv[a + 1]))
        return sqlite3_result_null(ctx);
    sqlite3_result_int(ctx, vb::InStr(start, str(argv[a]), str(argv[a + 1]), vb::vbTextCompare));
}

void fnTrim(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    NULL_IN_NULL_OUT(0)
    resultText(ctx, vb::Trim(str(argv[0])));
}

void fnLTrim(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    NULL_IN_NULL_OUT(0)
    resultText(ctx, vb::LTrim(str(argv[0])));
}

void fnRTrim(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    NULL_IN_NULL_OUT(0)
    resultText(ctx, vb::RTrim(str(argv[0])));
}

void fnFormat(sqlite3_context* ctx, int argc, sqlite3_value** argv)
{
    // A missing or Null pattern becomes an empty QString, and the value itself goes to Format even
    // when it is Null.
    const QString pattern = argc > 1 && !isNull(argv[1]) ? str(argv[1]) : QString();
    resultText(ctx, vb::Format(fromValue(argv[0]), pattern));
}

// RowsDigest(a, b, ...): one SHA-1 over every row's values, in the order
// the rows come, each value with its type, so that a Null differs from an
// empty text and 5 from '5'. A check that rows are still as they were seen
// costs one step per row and no text building.
struct Digest {
    // The aggregate context is zero-filled by SQLite on first use, so this pointer starts out
    // null. The string it points to is created in the step function and freed in fnDigestFinal.
    std::string* bytes;
};

template <typename T>
void putRaw(std::string& b, T v)
{
    // Appends the bytes of v as they sit in memory, so integers and doubles are written in the
    // machine's byte order.
    b.append(reinterpret_cast<const char*>(&v), sizeof v);
}

void fnDigestStep(sqlite3_context* ctx, int argc, sqlite3_value** argv)
{
    // On the first call this allocates a zero-filled Digest for the group. It is null only when
    // memory runs out.
    auto* d = static_cast<Digest*>(sqlite3_aggregate_context(ctx, sizeof(Digest)));
    if (!d) {
        sqlite3_result_error_nomem(ctx);
        return;
    }
    if (!d->bytes)
        d->bytes = new std::string;
    std::string& b = *d->bytes;
    for (int i = 0; i < argc; ++i) {
        sqlite3_value* v = argv[i];
        switch (sqlite3_value_type(v)) {
        // Each value gets a one-letter type tag. Texts and blobs also carry a 4-byte length, so
        // ('ab','c') and ('a','bc') give different bytes. The ';' after each row keeps row
        // boundaries in the digest.
        case SQLITE_NULL: b += 'n'; break;
        case SQLITE_INTEGER: b += 'i'; putRaw(b, sqlite3_value_int64(v)); break;
        case SQLITE_FLOAT: b += 'f'; putRaw(b, sqlite3_value_double(v)); break;
        default: {
            b += sqlite3_value_type(v) == SQLITE_BLOB ? 'b' : 't';
            // The length is read after the text or blob pointer, so it counts the bytes of the
            // form actually appended.
            const void* p = sqlite3_value_type(v) == SQLITE_BLOB ? sqlite3_value_blob(v) : sqlite3_value_text(v);
            const int n = sqlite3_value_bytes(v);
            putRaw(b, int32_t(n));
            b.append(static_cast<const char*>(p), size_t(n));
        }
        }
    }
    b += ';';
}

void fnDigestFinal(sqlite3_context* ctx)
{
    // Size 0 returns the context without creating one; it is null when the step never ran. In that
    // case zero rows hash as empty input and still give 40 hex digits.
    auto* d = static_cast<Digest*>(sqlite3_aggregate_context(ctx, 0));
    std::string* bytes = d ? d->bytes : nullptr;
    const QByteArray hex = QCryptographicHash::hash(bytes ? QByteArrayView(bytes->data(), qsizetype(bytes->size()))
                                                          : QByteArrayView(),
                                                    QCryptographicHash::Sha1)
                               .toHex();
    // Only the string is deleted; SQLite frees the Digest block itself.
    delete bytes;
    sqlite3_result_text(ctx, hex.constData(), int(hex.size()), SQLITE_TRANSIENT);
}

void add(sqlite3* db, const char* name, int argc, Fn fn)
{
    // SQLITE_DETERMINISTIC lets SQLite evaluate a call once for constant arguments and use it in
    // indexes. The return code is not checked.
    sqlite3_create_function_v2(db, name, argc, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr, fn, nullptr, nullptr,
                               nullptr);
}

} // namespace

// Each name is registered once for every argument count it accepts, and SQLite picks the function
// by count; for example mid with four arguments has no match. Only iif, nz and vb_isnull run
// without guarded.
void registerFunctions(sqlite3* db)
{
    add(db, "iif", 2, fnIIf);
    add(db, "iif", 3, fnIIf);
    add(db, "nz", 1, fnNz);
    add(db, "nz", 2, fnNz);
    add(db, "vb_isnull", 1, fnIsNull);
    add(db, "len", 1, guarded<fnLen>);
    add(db, "cstr", 1, guarded<fnCStr>);
    add(db, "cint", 1, guarded<fnCInt>);
    add(db, "clng", 1, guarded<fnCLng>);
    add(db, "cdbl", 1, guarded<fnCDbl>);
    add(db, "val", 1, guarded<fnVal>);
    add(db, "ucase", 1, guarded<fnUCase>);
    add(db, "lcase", 1, guarded<fnLCase>);
    add(db, "strconv", 2, guarded<fnStrConv>);
    add(db, "int", 1, guarded<fnInt>);
    add(db, "fix", 1, guarded<fnFix>);
    add(db, "str", 1, guarded<fnStr>);
    add(db, "space", 1, guarded<fnSpace>);
    add(db, "vb_left", 2, guarded<fnLeft>);
    add(db, "vb_right", 2, guarded<fnRight>);
    add(db, "mid", 2, guarded<fnMid>);
    add(db, "mid", 3, guarded<fnMid>);
    add(db, "instr", 2, guarded<fnInStr>);
    add(db, "instr", 3, guarded<fnInStr>);
    add(db, "trim", 1, guarded<fnTrim>);
    add(db, "ltrim", 1, guarded<fnLTrim>);
    add(db, "rtrim", 1, guarded<fnRTrim>);
    add(db, "format", 1, guarded<fnFormat>);
    add(db, "format", 2, guarded<fnFormat>);
    sqlite3_create_function_v2(db, "rowsdigest", -1, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr, nullptr, fnDigestStep,
                               fnDigestFinal, nullptr);
}

} // namespace dao::detail
