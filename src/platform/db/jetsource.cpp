/*
 * Reads Jet and ACE files through libmdb, one table at a time. JetFile checks the header and opens
 * the file under a process-wide lock, because the library takes the Jet 3 code page from
 * environment variables. It then lists the user tables from the catalog. OpenRows finds a table by
 * folded name and binds one buffer per column, sized for a full memo. It returns a JetRows that
 * fetches rows into those buffers and turns each one into a QVariant by column type. JetRows keeps
 * JetFile's MdbHandle pointer, so the JetFile must outlive it; ReadTable drains a JetRows into a
 * JetTable.
 */
#include "platform/db/jetsource.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QMutex>

#include <cstdlib>
#include <cstring>

extern "C" {
#include <mdbtools.h>
}

namespace dao {

namespace {

// A memo holds at most 65535 characters; as UTF-8 that is three bytes each.
constexpr size_t kBindSize = 65535 * 3 + 16;

// A function-local static so that every JetFile constructor shares one mutex for the setenv and
// open sequence.
QMutex& openLock()
{
    static QMutex m;
    return m;
}

DaoError notJet(const QString& path, const QString& why)
{
    return DaoError(errNotADatabase, ErrorText(errNotADatabase, QFileInfo(path).fileName()),
                    QStringLiteral("DAO.Workspace"), why);
}

JetColumn columnOf(const MdbColumn* c, bool jet4)
{
    JetColumn col;
    col.name = QString::fromUtf8(c->name);
    switch (c->col_type) {
    case MDB_BOOL: col.type = dbBoolean; break;
    case MDB_BYTE: col.type = dbByte; break;
    case MDB_INT: col.type = dbInteger; break;
    case MDB_LONGINT: col.type = dbLong; break;
    case MDB_MONEY: col.type = dbCurrency; break;
    case MDB_FLOAT: col.type = dbSingle; break;
    case MDB_DOUBLE:
    case MDB_NUMERIC: col.type = dbDouble; break;
    case MDB_DATETIME: col.type = dbDate; break;
    case MDB_TEXT:
        col.type = dbText;
        // The size is halved for Jet 4 files, so a col_size of 100 gives 50 characters; Jet 3
        // sizes are used as they are.
        col.size = jet4 ? c->col_size / 2 : c->col_size;
        break;
    case MDB_MEMO: col.type = dbMemo; break;
    // Any other column type becomes a binary memo, which Next reads as bytes instead of bound
    // text.
    default:
        col.type = dbMemo;
        col.binary = true;
        break;
    }
    return col;
}

// The code page of Jet 3 text: the one the file's header names when the
// converter knows it, else the meet files' own 932.
QByteArray jet3Charset(const MdbHandle* mdb)
{
    const int page = mdb->f->code_page;
    // A page of 0 or below means the header names none, and 932 is already the default, so neither
    // is probed.
    if (page > 0 && page != 932) {
        const QByteArray name = "CP" + QByteArray::number(page);
        // The converter is opened only to test whether iconv knows the name (for example
        // "CP1252"), then closed at once.
        const iconv_t probe = iconv_open("UTF-8", name.constData());
        if (probe != iconv_t(-1)) {
            iconv_close(probe);
            return name;
        }
    }
    return QByteArrayLiteral("CP932");
}

// Which fields of the row just fetched hold a value of no bytes (an empty
// text), as the row's null mask and field sizes tell; the bound values show
// an empty text and Null alike. Empty when the row cannot be read again
// (then an empty text counts as Null).
std::vector<bool> emptyFieldsOfFetchedRow(MdbTableDef* table)
{
    std::vector<bool> empty;
    MdbHandle* mdb = table->entry->mdb;
    int start = 0;
    size_t size = 0;
    // The row just fetched has index cur_row - 1, so a cur_row below 1 means no row has been
    // fetched.
    if (table->cur_row < 1 || mdb_find_row(mdb, int(table->cur_row) - 1, &start, &size) != 0)
        return empty;
    std::vector<MdbField> fields(MDB_MAX_COLS);
    const int n = mdb_crack_row(table, start, size, fields.data());
    // A cracked field count that differs from the table's columns gives an empty vector, so no
    // text is treated as empty.
    if (n != int(table->num_cols))
        return empty;
    empty.assign(table->num_cols, false);
    for (int i = 0; i < n; ++i) {
        if (fields[i].colnum < 0 || fields[i].colnum >= n)
            return {};
        // A field counts as empty only when it is not null and has a size of zero.
        empty[size_t(fields[i].colnum)] = fields[i].is_null == 0 && fields[i].siz == 0;
    }
    return empty;
}

QVariant valueOf(const JetColumn& col, const char* text, int len, bool emptyText)
{
    const QString s = QString::fromUtf8(text, len);
    bool ok = true;
    switch (col.type) {
    case dbBoolean:
        // Booleans carry no Null in a Jet row; ours are -1 and 0.
        return QVariant(int(s.trimmed() == QLatin1String("1") ? -1 : 0));
    case dbByte:
    case dbInteger:
    case dbLong: {
        // For numbers and dates, a bound length of zero is always Null.
        if (len == 0)
            return QVariant();
        const qlonglong v = s.trimmed().toLongLong(&ok);
        return ok ? QVariant(int(v)) : QVariant();
    }
    case dbCurrency:
    case dbSingle:
    case dbDouble: {
        if (len == 0)
            return QVariant();
        const double v = s.trimmed().toDouble(&ok);
        return ok ? QVariant(v) : QVariant();
    }
    case dbDate: {
        if (len == 0)
            return QVariant();
        // This pattern matches the date formats set on the handle in the JetFile constructor.
        QDateTime dt = QDateTime::fromString(s.trimmed(), QStringLiteral("yyyy-MM-dd HH:mm:ss"));
        return dt.isValid() ? QVariant(dt) : QVariant();
    }
    default:
        if (len == 0)
            return emptyText ? QVariant(QString()) : QVariant();
        return QVariant(s);
    }
}

} // namespace

bool IsJetFile(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return false;
    const QByteArray head = f.read(32);
    // At least 20 of the first 32 bytes must be read; bytes 4 to 18 must spell one of the two
    // signatures.
    return head.size() >= 20 && (head.mid(4, 15) == "Standard Jet DB" || head.mid(4, 15) == "Standard ACE DB");
}

struct JetFile::Impl {
    MdbHandle* mdb = nullptr;
    QString path;
    QStringList tables;
};

JetFile::JetFile(const QString& path) : d(std::make_unique<Impl>())
{
    d->path = path;
    if (!QFileInfo(path).isFile())
        throw DaoError(errFileNotFound, ErrorText(errFileNotFound, path), QStringLiteral("DAO.Workspace"));
    if (!IsJetFile(path))
        throw notJet(path, QStringLiteral("no Jet header"));
    {
        // The library takes the code page of Jet 3 text from the environment when it opens a file.
        QMutexLocker lock(&openLock());
        setenv("MDB_JET3_CHARSET", "CP932", 1);
        setenv("MDBICONV", "UTF-8", 1);
        d->mdb = mdb_open(QFile::encodeName(path).constData(), MDB_NOFLAGS);
        // Still under the lock: a Jet 3 file whose header names another known code page has its
        // converter set up again with that charset. The variable is then set back to CP932 for the
        // next open.
        if (d->mdb && d->mdb->f->jet_version == MDB_VER_JET3) {
            const QByteArray charset = jet3Charset(d->mdb);
            if (charset != "CP932") {
                mdb_iconv_close(d->mdb);
                setenv("MDB_JET3_CHARSET", charset.constData(), 1);
                mdb_iconv_init(d->mdb);
                setenv("MDB_JET3_CHARSET", "CP932", 1);
            }
        }
    }
    if (!d->mdb)
        throw notJet(path, QStringLiteral("mdb_open"));
    mdb_set_bind_size(d->mdb, kBindSize);
    mdb_set_date_fmt(d->mdb, "%Y-%m-%d %H:%M:%S");
    mdb_set_shortdate_fmt(d->mdb, "%Y-%m-%d %H:%M:%S");
    mdb_set_boolean_fmt_numbers(d->mdb);
    // The handle is closed here because ~JetFile does not run when the constructor throws.
    if (!mdb_read_catalog(d->mdb, MDB_TABLE)) {
        mdb_close(d->mdb);
        d->mdb = nullptr;
        throw notJet(path, QStringLiteral("catalog"));
    }
    for (unsigned i = 0; i < d->mdb->num_catalog; ++i) {
        auto* e = static_cast<MdbCatalogEntry*>(g_ptr_array_index(d->mdb->catalog, i));
        if (e->object_type == MDB_TABLE && mdb_is_user_table(e))
            d->tables << QString::fromUtf8(e->object_name);
    }
}

JetFile::~JetFile()
{
    if (d->mdb)
        mdb_close(d->mdb);
}

int JetFile::JetVersion() const
{
    // Every version other than Jet 3, ACE included, reports 4.
    return d->mdb->f->jet_version == MDB_VER_JET3 ? 3 : 4;
}

QStringList JetFile::TableNames() const
{
    return d->tables;
}

struct JetRows::Impl {
    MdbHandle* mdb = nullptr;
    MdbTableDef* table = nullptr;
    QString name;
    std::vector<JetColumn> columns;
    // One bound buffer per column, and beside it the length the library writes for each fetch.
    std::vector<std::vector<char>> bufs;
    std::vector<int> lens;
    QVariantList row;
    // Only the table definition is freed here; the MdbHandle belongs to the JetFile.
    ~Impl()
    {
        if (table)
            mdb_free_tabledef(table);
    }
};

JetRows::JetRows() : d(std::make_unique<Impl>()) {}
JetRows::~JetRows() = default;

const QString& JetRows::Name() const
{
    return d->name;
}

const std::vector<JetColumn>& JetRows::Columns() const
{
    return d->columns;
}

qint64 JetRows::Count() const
{
    return qint64(d->table->num_rows);
}

const QVariantList& JetRows::Row() const
{
    return d->row;
}

bool JetRows::Next()
{
    d->row.clear();
    if (!mdb_fetch_row(d->table))
        return false;
    // A bound text of no characters is either Null or an empty text; only the
    // row's null mask tells, and a field with characters is never "empty".
    const std::vector<bool> empty = emptyFieldsOfFetchedRow(d->table);
    const size_t ncols = d->columns.size();
    for (size_t i = 0; i < ncols; ++i) {
        const JetColumn& col = d->columns[i];
        if (col.binary) {
            auto* c = static_cast<MdbColumn*>(g_ptr_array_index(d->table->columns, i));
            size_t size = 0;
            // OLE data is read only when the bound length is above zero; the returned buffer is
            // released with free below.
            void* blob = d->lens[i] > 0 ? mdb_ole_read_full(d->mdb, c, &size) : nullptr;
            d->row << (blob ? QVariant(QByteArray(static_cast<const char*>(blob), qsizetype(size))) : QVariant());
            free(blob);
            continue;
        }
        // The length is clamped to the buffer, and strnlen then stops at the first NUL within it.
        const int len = std::clamp(d->lens[i], 0, int(kBindSize));
        const bool emptyText = !empty.empty() && empty[i];
        d->row << valueOf(col, d->bufs[i].data(), int(strnlen(d->bufs[i].data(), size_t(len))), emptyText);
    }
    return true;
}

std::unique_ptr<JetRows> JetFile::OpenRows(const QString& name) const
{
    QString stored;
    const QString folded = FoldName(name);
    // When several stored names fold alike, the last one wins.
    for (const QString& t : d->tables)
        if (FoldName(t) == folded)
            stored = t;
    if (stored.isEmpty())
        throw DaoError(errTableNotFound, ErrorText(errTableNotFound, name));

    MdbCatalogEntry* entry = nullptr;
    for (unsigned i = 0; i < d->mdb->num_catalog; ++i) {
        auto* e = static_cast<MdbCatalogEntry*>(g_ptr_array_index(d->mdb->catalog, i));
        if (e->object_type == MDB_TABLE && QString::fromUtf8(e->object_name) == stored)
            entry = e;
    }
    std::unique_ptr<JetRows> rows(new JetRows);
    JetRows::Impl& r = *rows->d;
    r.mdb = d->mdb;
    r.name = stored;
    r.table = entry ? mdb_read_table(entry) : nullptr;
    if (!r.table)
        throw notJet(d->path, QStringLiteral("table ") + stored);
    // Tables wider than MDB_MAX_COLS are refused, since emptyFieldsOfFetchedRow cracks rows into
    // an array of that size.
    if (!mdb_read_columns(r.table) || r.table->num_cols > MDB_MAX_COLS)
        throw notJet(d->path, QStringLiteral("columns of ") + stored);

    const bool jet4 = d->mdb->f->jet_version != MDB_VER_JET3;
    const unsigned ncols = r.table->num_cols;
    // Each buffer is kBindSize + 1 bytes (196,622), leaving room for a NUL; a table of 20 columns
    // binds about 3.9 MB.
    r.bufs.assign(ncols, std::vector<char>(kBindSize + 1, 0));
    r.lens.assign(ncols, 0);
    for (unsigned i = 0; i < ncols; ++i) {
        auto* c = static_cast<MdbColumn*>(g_ptr_array_index(r.table->columns, i));
        r.columns.push_back(columnOf(c, jet4));
        // Columns are bound by number from 1, so buffer i serves column i + 1.
        mdb_bind_column(r.table, int(i + 1), r.bufs[i].data(), &r.lens[i]);
    }
    r.row.reserve(int(ncols));
    // Rewinding makes the first Next return the first row.
    mdb_rewind_table(r.table);
    return rows;
}

JetTable JetFile::ReadTable(const QString& name) const
{
    // Unlike OpenRows, ReadTable keeps every row of the table in memory.
    const std::unique_ptr<JetRows> rows = OpenRows(name);
    JetTable out;
    out.name = rows->Name();
    out.columns = rows->Columns();
    while (rows->Next())
        out.rows.push_back(rows->Row());
    return out;
}

} // namespace dao
