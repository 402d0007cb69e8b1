/* A loadable extension for the sqlite3 shell: declares the collation JET
   that meet files name on their text columns, so that the shell can write
   into a meet's tables (the benchmark's yardstick). It compares bytes: an
   .import into a table with no index on a text column never calls it. */
#include <sqlite3ext.h>
#include <string.h>

SQLITE_EXTENSION_INIT1

static int jetCompare(void* unused, int n1, const void* a, int n2, const void* b)
{
    (void)unused;
    const int n = n1 < n2 ? n1 : n2;
    const int c = memcmp(a, b, (size_t)n);
    return c != 0 ? c : n1 - n2;
}

int sqlite3_jetstub_init(sqlite3* db, char** err, const sqlite3_api_routines* api)
{
    (void)err;
    SQLITE_EXTENSION_INIT2(api);
    return sqlite3_create_collation(db, "JET", SQLITE_UTF8, 0, jetCompare);
}
