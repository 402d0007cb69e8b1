/*
 * Builds one row at a time for a table of an open database and writes it through prepared
 * statements kept per set of columns. A RowBuilder maps folded column names to field slots once.
 * It keeps the values set in the order they were set, and m_at points each slot at its entry.
 * store() picks or prepares the INSERT or UPDATE that matches that order, binds, steps and resets
 * it. takesAsStored, with the UTF-8 length count, decides whether putFrom may bind an older SQLite
 * value as it lies instead of converting it. clear() must run between rows.
 */
#include "maintenance/rowcopy.h"

#include "maintenance/oldsource.h"

#include "platform/db/daocore.h"

#include <QStringList>

#include <algorithm>

#include <sqlite3.h>

namespace maintenance {

namespace {

// Characters of a UTF-8 text as a QString counts them (a character beyond the
// basic plane counts two); -1 when the bytes are not well-formed UTF-8, which
// the layer would have mended on reading.
qsizetype utf16Length(const unsigned char* p, int n)
{
    qsizetype units = 0;
    int i = 0;
    // cont(k, lo, hi) checks that k continuation bytes follow p[i]. The first must lie within
    // lo..hi, which rules out overlong forms, surrogates and values past U+10FFFF, and the rest
    // must be 10xxxxxx.
    auto cont = [&](int k, unsigned char lo, unsigned char hi) {
        // The sequence would run past the end: with n = 3, i = 1 and k = 2, 3 >= 3 fails.
        if (i + k >= n)
            return false;
        if (p[i + 1] < lo || p[i + 1] > hi)
            return false;
        for (int j = 2; j <= k; ++j)
            if ((p[i + j] & 0xC0) != 0x80)
                return false;
        return true;
    };
    while (i < n) {
        const unsigned char c = p[i];
        if (c < 0x80) {
            ++i;
            ++units;
        } else if (c >= 0xC2 && c <= 0xDF && cont(1, 0x80, 0xBF)) {
            i += 2;
            ++units;
        } else if (c >= 0xE0 && c <= 0xEF
                   && cont(2, c == 0xE0 ? 0xA0 : 0x80, c == 0xED ? 0x9F : 0xBF)) {
            i += 3;
            ++units;
        } else if (c >= 0xF0 && c <= 0xF4 && cont(3, c == 0xF0 ? 0x90 : 0x80, c == 0xF4 ? 0x8F : 0xBF)) {
            // A four-byte character lies beyond U+FFFF, so a QString holds it as a surrogate pair;
            // F0 9F 98 80 counts 2.
            i += 4;
            units += 2;
        } else {
            // A stray continuation byte, C0, C1, F5..FF or a bad continuation makes the whole text
            // count as ill-formed.
            return -1;
        }
    }
    return units;
}

} // namespace

qsizetype textLength(const unsigned char* text, int bytes)
{
    return utf16Length(text, bytes);
}

// Null always passes. A whole number passes only for a boolean field (-1 or 0) or within a
// whole-number field's range, so 300 for a dbByte field returns false and goes through the layer's
// conversion. A text passes only for a text or memo field, when it is well-formed and at most
// f.size characters; a 12-character text for size 10 fails. Reals and blobs never pass.
bool takesAsStored(int type, qint64 number, const unsigned char* text, int bytes, const dao::FieldInfo& f,
                   bool readsAsStored)
{
    switch (type) {
    case SQLITE_NULL:
        return true;
    case SQLITE_INTEGER:
        switch (f.type) {
        // A boolean stored as the layer stores one reads and converts to itself.
        case dao::dbBoolean: return number == -1 || number == 0;
        case dao::dbByte: return readsAsStored && number >= 0 && number <= 255;
        case dao::dbInteger: return readsAsStored && number >= -32768 && number <= 32767;
        case dao::dbLong: return readsAsStored && number >= -2147483648LL && number <= 2147483647LL;
        default: return false;
        }
    case SQLITE_TEXT: {
        if (!readsAsStored || (f.type != dao::dbText && f.type != dao::dbMemo))
            return false;
        const qsizetype len = utf16Length(text, bytes);
        return len >= 0 && (f.type == dao::dbMemo || f.size <= 0 || len <= f.size);
    }
    default:
        return false;
    }
}

namespace {

bool takesAsStored(sqlite3_stmt* st, int c, const dao::FieldInfo& f, bool readsAsStored)
{
    // The type is read before any value accessor, since fetching a column as another type may
    // convert it.
    const int type = sqlite3_column_type(st, c);
    return maintenance::takesAsStored(type, type == SQLITE_INTEGER ? sqlite3_column_int64(st, c) : 0,
                                      type == SQLITE_TEXT ? sqlite3_column_text(st, c) : nullptr,
                                      type == SQLITE_TEXT ? sqlite3_column_bytes(st, c) : 0, f, readsAsStored);
}

} // namespace

RowBuilder::RowBuilder(dao::Database& db, const QString& table)
    : m_db(db), m_table(db.TableName(table)), m_texts(std::make_unique<dao::detail::BoundTexts>())
{
    // TableName gives "" for a table the database lacks.
    if (m_table.isEmpty())
        throw dao::DaoError(dao::errTableNotFound, dao::ErrorText(dao::errTableNotFound, table));
    const dao::TableDef def = db.TableDefs(m_table);
    m_fields = def.Fields();
    for (size_t i = 0; i < m_fields.size(); ++i)
        m_slots.insert(dao::FoldName(m_fields[i].name), int(i));
    // Every slot starts unset.
    m_at.assign(m_fields.size(), -1);
}

RowBuilder::~RowBuilder()
{
    // The builder owns every statement it prepared.
    for (sqlite3_stmt* st : std::as_const(m_statements))
        sqlite3_finalize(st);
}

void RowBuilder::clear()
{
    m_values.clear();
    // Statements and slots stay, so the next row with the same columns reuses its statement.
    std::fill(m_at.begin(), m_at.end(), -1);
}

int RowBuilder::slot(const QString& column) const
{
    return m_slots.value(dao::FoldName(column), -1);
}

void RowBuilder::put(const QString& column, const QVariant& value)
{
    const int s = slot(column);
    if (s < 0)
        throw dao::DaoError(dao::errItemNotFound, dao::ErrorText(dao::errItemNotFound, column));
    putSlot(s, value);
}

void RowBuilder::putSlot(int s, const QVariant& value)
{
    Value v;
    // A value that does not fit throws here, before anything changes, so the column keeps what it
    // held.
    v.v = dao::detail::coerce(value, m_fields[size_t(s)]);
    // A slot set twice takes the new value in its first place, keeping the column order and thus
    // the statement key.
    if (m_at[size_t(s)] >= 0) {
        m_values[size_t(m_at[size_t(s)])].second = std::move(v);
        return;
    }
    m_at[size_t(s)] = int(m_values.size());
    m_values.emplace_back(s, std::move(v));
}

void RowBuilder::putFrom(int s, const OldRows& rows, int column)
{
    sqlite3_stmt* st = rows.statement();
    // Without an SQLite statement, or for a value the field would not take unchanged, the layer's
    // converted reading goes in instead.
    if (!st || !takesAsStored(st, column, m_fields[size_t(s)], rows.readsAsStored(column)))
        return putSlot(s, rows.value(column));
    Value v;
    // The pointer belongs to the older statement's current row, so store() must run before that
    // cursor moves.
    v.raw = sqlite3_column_value(st, column);
    if (m_at[size_t(s)] >= 0) {
        m_values[size_t(m_at[size_t(s)])].second = v;
        return;
    }
    m_at[size_t(s)] = int(m_values.size());
    m_values.emplace_back(s, v);
}

sqlite3_stmt* RowBuilder::statementFor(bool overwrite)
{
    // The key is the mode plus the slots in order; an insert setting slots 3 then 1 gets a
    // statement apart from one setting 1 then 3.
    QByteArray key(1, overwrite ? 'u' : 'i');
    for (const auto& [s, v] : m_values)
        key.append(reinterpret_cast<const char*>(&s), sizeof s);
    if (sqlite3_stmt* st = m_statements.value(key))
        return st;
    QStringList cols, marks;
    for (const auto& [s, v] : m_values) {
        cols << QStringLiteral("[") + m_fields[size_t(s)].name + QStringLiteral("]");
        marks << QStringLiteral("?");
    }
    const QString t = QStringLiteral("[") + m_table + QStringLiteral("]");
    QString sql;
    // There is no WHERE clause: the UPDATE writes over every row of the table.
    if (overwrite) {
        QStringList sets;
        for (const QString& c : cols)
            sets << c + QStringLiteral("=?");
        sql = QStringLiteral("UPDATE ") + t + QStringLiteral(" SET ") + sets.join(u',');
    } else if (cols.isEmpty()) {
        sql = QStringLiteral("INSERT INTO ") + t + QStringLiteral(" DEFAULT VALUES");
    } else {
        sql = QStringLiteral("INSERT INTO ") + t + QStringLiteral(" (") + cols.join(u',') + QStringLiteral(") VALUES (")
            + marks.join(u',') + QStringLiteral(")");
    }
    sqlite3* db = m_db.Handle();
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db, sql.toUtf8().constData(), -1, &st, nullptr) != SQLITE_OK)
        dao::detail::throwSqlite(sqlite3_errcode(db), db, dao::detail::Op::Write, QStringLiteral("DAO.Database"));
    m_statements.insert(key, st);
    return st;
}

bool RowBuilder::store(bool overwrite)
{
    if (overwrite && m_values.empty())
        return true;
    sqlite3_stmt* st = statementFor(overwrite);
    int i = 1;
    // Placeholders are numbered in m_values order, the same order the key and the column list were
    // built in.
    for (const auto& [s, v] : m_values) {
        if (v.raw)
            sqlite3_bind_value(st, i, v.raw);
        else
            dao::detail::bindValue(st, i, v.v, m_texts.get());
        ++i;
    }
    const int rc = sqlite3_step(st);
    // Resetting and clearing the bindings happen on failure too, so the cached statement stays
    // reusable; the bound texts are freed only after the step.
    sqlite3_reset(st);
    sqlite3_clear_bindings(st);
    m_texts->clear();
    if (rc == SQLITE_DONE)
        return true;
    // A row the table's keys, rules or types refuse is dropped; a file that
    // fails stops the copy rather than losing rows without a word.
    const int primary = rc & 0xFF;
    // rc & 0xFF keeps the primary code of an extended one: SQLITE_CONSTRAINT_UNIQUE (2067) gives
    // 19, SQLITE_CONSTRAINT.
    if (primary == SQLITE_CONSTRAINT || primary == SQLITE_MISMATCH || primary == SQLITE_TOOBIG || primary == SQLITE_RANGE)
        return false;
    dao::detail::throwSqlite(rc, m_db.Handle(), dao::detail::Op::Write, QStringLiteral("DAO.Database"));
}

} // namespace maintenance
