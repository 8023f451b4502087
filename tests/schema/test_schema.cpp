// The embedded database scripts of schema/: every script builds a fresh
// database, its tables carry the columns that the program's statements name,
// and the tables behave as the production SQL Server tables do where the
// program relies on it: values that do not convert to a column's type are
// refused, text compares without letter case, quoted numbers convert, inserts
// that name only some columns take the defaults, and every table has an
// auto-numbered record id.
#include <QFile>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <QUuid>
#include <QVariant>
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <ostream>
#include <set>
#include <vector>

// Readable values in failure messages.
void PrintTo(const QString &s, std::ostream *os) { *os << '"' << s.toStdString() << '"'; }
// A null QVariant prints as NULL, so in failure messages a null reads differently from an empty
// string.
void PrintTo(const QVariant &v, std::ostream *os) {
    *os << (v.isNull() ? std::string("NULL") : v.toString().toStdString());
}

namespace {

// ORV_SCHEMA_DIR must expand to a string literal naming the scripts' folder;
// SchemaPath("store.sql") gives that folder, a slash and store.sql.
QString SchemaPath(const QString &file) {
    return QStringLiteral(ORV_SCHEMA_DIR) + QLatin1Char('/') + file;
}

// The three scripts the tests load; SchemaDb takes one of these names, and the per-script tables
// below are keyed by them.
const QStringList kSchemaFiles = {QStringLiteral("common.sql"), QStringLiteral("store.sql"),
                                  QStringLiteral("headoffice.sql")};

// The store tables whose rows the head office receives: they take nulls.
const QStringList kStoreSourceTables = {
    QStringLiteral("STKMaster"),     QStringLiteral("STKPrice"),      QStringLiteral("STKBalance"),
    QStringLiteral("STKBalHist"),    QStringLiteral("STKDailyStats"), QStringLiteral("STKDailyCosts"),
    QStringLiteral("POSDailySummary")};

struct TColumn {
    QString name;
    QString type;  // declared type, upper case
    // True when the column was declared NOT NULL.
    bool notNull = false;
    QString dflt;  // the default as declared
    // The column's position in the primary key, 0 when it is not part of it; the RecID test
    // expects 1 for the first column.
    int pk = 0;
};

// A fresh embedded database file made from one schema script, on its own
// QSQLITE connection.
class SchemaDb {
public:
    // Opens a new SQLite file in a private temporary folder, under a connection name made unique
    // by a UUID so several SchemaDb objects can be open at once, and then runs the script
    // statement by statement. The first failure stops the load and leaves its reason in loadError,
    // so callers check that loadError is empty before trusting the database.
    explicit SchemaDb(const QString &schemaFile)
        : name_(QStringLiteral("schema-test-") + QUuid::createUuid().toString(QUuid::WithoutBraces)) {
        {
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name_);
            db.setDatabaseName(dir_.filePath(QStringLiteral("test.db")));
            if (!db.open()) {
                // Opening failed: loadError says why, and no statement runs.
                loadError = db.lastError().text();
                return;
            }
            // A throw-away file: no need to wait for the disk.
            QSqlQuery(db).exec(QStringLiteral("PRAGMA synchronous = OFF"));
        }
        QFile f(SchemaPath(schemaFile));
        if (!f.open(QIODevice::ReadOnly | QIODevice::Text)) {
            // The script could not be read: the database is open but has no tables.
            loadError = QStringLiteral("cannot read ") + f.fileName();
            return;
        }
        const QString script = QString::fromUtf8(f.readAll());
        // The scripts are plain statements separated by ";", so that any loader
        // can split them without parsing SQL.
        for (const QString &statement : script.split(QLatin1Char(';'))) {
            // Skips chunks of only blank or comment lines, such as the text after the last
            // semicolon.
            if (!HasSql(statement))
                continue;
            QString error;
            if (!Exec(statement, &error)) {
                // The message names the failing statement, cut to 200 characters so that a long
                // CREATE TABLE does not flood the output.
                loadError = error + QStringLiteral(" in: ") + statement.trimmed().left(200);
                return;
            }
            // Counts only the statements that ran; skipped chunks are not counted.
            ++statementCount;
        }
    }
    // Closes and removes the named connection in the destructor body, which runs before the
    // members are destroyed, so test.db is closed before QTemporaryDir deletes its folder.
    ~SchemaDb() {
        // Passing false fetches the handle without opening the connection again just to close it.
        QSqlDatabase::database(name_, false).close();
        QSqlDatabase::removeDatabase(name_);
    }
    // A copy would share the connection name, and the first destructor to run would remove the
    // connection the other still uses.
    SchemaDb(const SchemaDb &) = delete;
    SchemaDb &operator=(const SchemaDb &) = delete;

    // A handle to this object's own connection, looked up by its unique name.
    QSqlDatabase Db() const { return QSqlDatabase::database(name_); }

    // Runs one statement. On failure the driver's message goes to error when one is passed.
    // rowsAffected is written whether or not the statement succeeded, so it means something only
    // after a true return.
    bool Exec(const QString &sql, QString *error = nullptr, int *rowsAffected = nullptr) {
        QSqlQuery q(Db());
        const bool ok = q.exec(sql);
        if (!ok && error)
            *error = q.lastError().text();
        if (rowsAffected)
            *rowsAffected = q.numRowsAffected();
        return ok;
    }

    // The first column of every row.
    QVariantList Column0(const QString &sql, QString *error = nullptr) {
        QVariantList out;
        QSqlQuery q(Db());
        // A failed query returns an empty list, so a caller that passes no error pointer cannot
        // tell a failure from a query with no rows.
        if (!q.exec(sql)) {
            if (error)
                *error = q.lastError().text();
            return out;
        }
        while (q.next())
            out << q.value(0);
        return out;
    }
    // The first column of the first row. It is an invalid QVariant both when no row comes back and
    // when the query fails, which callers cannot tell apart.
    QVariant Scalar(const QString &sql) {
        const QVariantList v = Column0(sql);
        return v.isEmpty() ? QVariant() : v.first();
    }

    // User tables in name order, leaving out SQLite's own tables whose names start with sqlite_.
    QStringList Tables() {
        QStringList out;
        for (const QVariant &v : Column0(QStringLiteral(
                 "SELECT name FROM sqlite_schema WHERE type = 'table' AND name NOT LIKE 'sqlite_%' ORDER BY name")))
            out << v.toString();
        return out;
    }

    std::vector<TColumn> Columns(const QString &table) {
        std::vector<TColumn> out;
        QSqlQuery q(Db());
        q.exec(QStringLiteral("PRAGMA table_info(\"%1\")").arg(table));
        while (q.next())
            out.push_back({q.value(1).toString(), q.value(2).toString().toUpper(), q.value(3).toInt() != 0,
                           q.value(4).toString(), q.value(5).toInt()});
        return out;
    }

    // Each index of the table with its columns in order.
    std::vector<QStringList> Indexes(const QString &table) {
        std::vector<QStringList> out;
        for (const QVariant &ix : Column0(QStringLiteral("SELECT name FROM pragma_index_list('%1')").arg(table))) {
            QStringList cols;
            for (const QVariant &c : Column0(
                     QStringLiteral("SELECT name FROM pragma_index_info('%1') ORDER BY seqno").arg(ix.toString())))
                cols << c.toString();
            out.push_back(cols);
        }
        return out;
    }

    // Empty after a full load; otherwise the reason the first failure stopped it.
    QString loadError;
    // The number of statements the constructor ran.
    int statementCount = 0;

private:
    // True when any line, once trimmed, is neither empty nor a -- comment: a chunk of a blank line
    // and "-- note" gives false, while "-- note" followed by a CREATE line gives true. A comment
    // written after code on the same line is not looked for.
    static bool HasSql(const QString &chunk) {
        for (const QString &line : chunk.split(QLatin1Char('\n'))) {
            const QString t = line.trimmed();
            if (!t.isEmpty() && !t.startsWith(QStringLiteral("--")))
                return true;
        }
        return false;
    }
    // Holds test.db. It is constructed before the connection opens and destroyed only after the
    // destructor body has closed it.
    QTemporaryDir dir_;
    // The connection name, schema-test- followed by a UUID without braces.
    QString name_;
};

// ---------------------------------------------------------------------------
// The scripts build their databases.

TEST(SchemaScripts, EachScriptBuildsAFreshDatabaseWithStrictTables) {
    // Table count per script: adding a table to a script or dropping one must be mirrored here.
    const std::map<QString, int> expectedTables = {
        {QStringLiteral("common.sql"), 7}, {QStringLiteral("store.sql"), 33}, {QStringLiteral("headoffice.sql"), 7}};
    for (const QString &file : kSchemaFiles) {
        SCOPED_TRACE(file.toStdString());
        SchemaDb db(file);
        // An ASSERT inside the loop ends the whole test at the first script that fails to load,
        // naming it through the trace.
        ASSERT_TRUE(db.loadError.isEmpty()) << db.loadError.toStdString();
        EXPECT_EQ(db.Tables().size(), expectedTables.at(file));
        for (const QString &table : db.Tables()) {
            SCOPED_TRACE(table.toStdString());
            EXPECT_EQ(db.Scalar(QStringLiteral("SELECT strict FROM pragma_table_list('%1')").arg(table)).toInt(), 1);
        }
    }
}

TEST(SchemaScripts, DatabasesThatLiveApartKeepTheirOwnTableNames) {
    // The common database may be opened beside the store or the head office
    // database on one engine: no table or index name may be defined twice.
    SchemaDb common(QStringLiteral("common.sql"));
    SchemaDb store(QStringLiteral("store.sql"));
    SchemaDb ho(QStringLiteral("headoffice.sql"));
    ASSERT_TRUE(common.loadError.isEmpty() && store.loadError.isEmpty() && ho.loadError.isEmpty());
    // Every named object is listed, tables, indexes and any others, in lower case, so two names
    // that differ only in letter case count as a clash.
    const QString names = QStringLiteral("SELECT lower(name) FROM sqlite_schema WHERE name NOT LIKE 'sqlite_%'");
    std::set<QString> commonNames;
    for (const QVariant &v : common.Column0(names))
        commonNames.insert(v.toString());
    // Any name of the store or head-office database that is also in the common set fails, and the
    // message names it.
    for (SchemaDb *other : {&store, &ho})
        for (const QVariant &v : other->Column0(names))
            EXPECT_EQ(commonNames.count(v.toString()), 0u) << v.toString().toStdString();
    // Each upload target of the head office has its source table in the store.
    for (const QString &t : ho.Tables())
        EXPECT_TRUE(store.Tables().contains(t)) << t.toStdString();
}

// ---------------------------------------------------------------------------
// Columns that the program's statements name.

struct TColumnCase {
    const char *file;
    const char *table;
    const char *column;
    const char *type;
};

// Each case gives the script, table, column and declared type in upper case. The column is matched
// without letter case and the type exactly, so a column declared INT rather than INTEGER fails
// here.
const TColumnCase kColumnCases[] = {
    // common database
    {"common.sql", "vcServicesQX", "SvrName", "TEXT"},
    {"common.sql", "vcServicesQX", "LocDBDBase", "TEXT"},
    {"common.sql", "vcServicesQX", "RemDBPswd", "TEXT"},
    {"common.sql", "vcServicesQX", "RunInterval0", "INTEGER"},
    {"common.sql", "vcSettings", "RecID", "INTEGER"},
    {"common.sql", "vcSettings", "DBDBase", "TEXT"},
    {"common.sql", "vcSettings", "DefHQBranch", "TEXT"},
    {"common.sql", "vcVersions", "PgmName", "TEXT"},
    {"common.sql", "vcVersions", "LastPCName", "TEXT"},
    {"common.sql", "vcErrorMessages", "ErrorNo", "INTEGER"},
    {"common.sql", "vcErrorMessages", "Comment", "TEXT"},
    {"common.sql", "vcMainMenu", "DisplayName", "TEXT"},
    {"common.sql", "vcSysParmControl", "ParmNo", "INTEGER"},
    {"common.sql", "vcSysParmControl", "DefaultValue", "TEXT"},
    {"common.sql", "vcSysAccess", "AccessNo", "INTEGER"},
    // store database: triggers, parameters, access
    {"store.sql", "SVRTrig", "RecID", "INTEGER"},
    {"store.sql", "SVRTrig", "Status", "TEXT"},
    {"store.sql", "SVRTrig", "TxTp", "TEXT"},
    {"store.sql", "SVRTrig", "ProcessMacID", "TEXT"},
    {"store.sql", "SYSParameter", "ParamNo", "INTEGER"},
    {"store.sql", "SYSGrpParam", "UserGroup", "TEXT"},
    {"store.sql", "SysTax", "TaxRate", "REAL"},
    {"store.sql", "SYSGrpAccess", "Options", "TEXT"},
    {"store.sql", "SYSUserAccess", "AccessNo", "INTEGER"},
    {"store.sql", "SysRepAccessLevel", "AccessLevel", "INTEGER"},
    {"store.sql", "SYSGrpRepAccess", "AccessLevel", "INTEGER"},
    {"store.sql", "SYSUserRepAccess", "AllowAccess", "INTEGER"},
    // store database: users, company context, employees, SMS
    {"store.sql", "SysUser", "UserPswd", "TEXT"},
    {"store.sql", "SysUser", "UserID", "INTEGER"},
    {"store.sql", "SysUser", "LimitTenderType4", "REAL"},
    {"store.sql", "SysUserGroup", "PswdExpDays", "INTEGER"},
    {"store.sql", "SysUserComp", "Branch", "TEXT"},
    {"store.sql", "POSCOFTillMst", "VisUser", "TEXT"},
    {"store.sql", "SysCompany", "COAccName", "TEXT"},
    {"store.sql", "SysBranch", "BRStatusBarColor", "TEXT"},
    {"store.sql", "SysAP", "AP", "INTEGER"},
    {"store.sql", "SysAP", "APOpen", "TEXT"},
    {"store.sql", "SysBRShare", "SHDEB", "TEXT"},
    {"store.sql", "GLGBankMaster", "BankAccNo", "TEXT"},
    {"store.sql", "SysCurrencyMst", "CCYNumCode", "INTEGER"},
    {"store.sql", "EMPMaster", "BirthDate", "TEXT"},
    {"store.sql", "EMPTxans", "Amount", "REAL"},
    {"store.sql", "SysTxanSMS", "TxtTrailer", "TEXT"},
    {"store.sql", "SysUserSMS", "MsgType", "TEXT"},
    {"store.sql", "DEBContacts", "PrtySeq", "INTEGER"},
    {"store.sql", "POSVIPMembers", "VIPCardNo", "TEXT"},
    {"store.sql", "SysTxanOTP", "OTP", "INTEGER"},
    // store database: upload sources
    {"store.sql", "STKMaster", "RebateLastExcl", "REAL"},
    {"store.sql", "STKBalance", "WH", "TEXT"},
    {"store.sql", "STKDailyStats", "DayNo", "INTEGER"},
    {"store.sql", "STKDailyCosts", "Description2", "TEXT"},
    {"store.sql", "POSDailySummary", "TranDate", "TEXT"},
    // head-office database: upload targets and their keys
    {"headoffice.sql", "STKMaster", "DTOMacID", "TEXT"},
    {"headoffice.sql", "STKPrice", "RECID", "INTEGER"},
    {"headoffice.sql", "STKPrice", "PriceCode", "TEXT"},
    {"headoffice.sql", "STKBalance", "Cases", "INTEGER"},
    {"headoffice.sql", "STKBalHist", "AP", "INTEGER"},
    {"headoffice.sql", "STKDailyStats", "Period", "INTEGER"},
    {"headoffice.sql", "STKDailyCosts", "Rebavg31", "REAL"},
    {"headoffice.sql", "POSDailySummary", "Slipcnt", "INTEGER"},
    {"headoffice.sql", "POSDailySummary", "Glgtender4clearing", "REAL"},
};

TEST(SchemaColumns, NamedColumnsExistWithTheirTypes) {
    // One database per script, loaded once and looked up by each case's file name.
    std::map<QString, std::unique_ptr<SchemaDb>> dbs;
    for (const QString &file : kSchemaFiles) {
        dbs[file] = std::make_unique<SchemaDb>(file);
        ASSERT_TRUE(dbs[file]->loadError.isEmpty()) << dbs[file]->loadError.toStdString();
    }
    for (const TColumnCase &c : kColumnCases) {
        SCOPED_TRACE(std::string(c.file) + " " + c.table + "." + c.column);
        // Every file named in kColumnCases is one of kSchemaFiles, so the lookup finds a loaded
        // database and not a new null entry.
        const std::vector<TColumn> cols = dbs[QString::fromLatin1(c.file)]->Columns(QString::fromLatin1(c.table));
        ASSERT_FALSE(cols.empty()) << "no such table";
        const TColumn *found = nullptr;
        // Names match without letter case, as SQLite does for column names; if two columns
        // matched, the last would win.
        for (const TColumn &col : cols)
            if (col.name.compare(QLatin1String(c.column), Qt::CaseInsensitive) == 0)
                found = &col;
        ASSERT_NE(found, nullptr) << "no such column";
        EXPECT_EQ(found->type.toStdString(), c.type);
    }
}

// ---------------------------------------------------------------------------
// Rules that hold for every table of every script.

TEST(SchemaTables, EveryTableHasAnAutoNumberedRecordId) {
    for (const QString &file : kSchemaFiles) {
        SchemaDb db(file);
        ASSERT_TRUE(db.loadError.isEmpty()) << db.loadError.toStdString();
        for (const QString &table : db.Tables()) {
            SCOPED_TRACE((file + QLatin1Char(' ') + table).toStdString());
            const std::vector<TColumn> cols = db.Columns(table);
            ASSERT_FALSE(cols.empty());
            // RecID must be the first column and an INTEGER primary key on its own; in SQLite such
            // a column is the rowid and is numbered automatically.
            EXPECT_EQ(cols.front().name.compare(QStringLiteral("RecID"), Qt::CaseInsensitive), 0);
            EXPECT_EQ(cols.front().type, QStringLiteral("INTEGER"));
            EXPECT_EQ(cols.front().pk, 1);
            // Two rows that name no column at all get ids 1 and 2: every other
            // column has a default.
            ASSERT_TRUE(db.Exec(QStringLiteral("INSERT INTO %1 DEFAULT VALUES").arg(table)));
            ASSERT_TRUE(db.Exec(QStringLiteral("INSERT INTO %1 DEFAULT VALUES").arg(table)));
            // Ordered by the first result column, so the two ids read 1, 2 whatever order the
            // table returns them in.
            EXPECT_EQ(db.Column0(QStringLiteral("SELECT %1 FROM %2 ORDER BY 1").arg(cols.front().name, table)),
                      (QVariantList{1, 2}));
        }
    }
}

TEST(SchemaTables, ColumnsDefaultToEmptyTextAndZero) {
    for (const QString &file : kSchemaFiles) {
        SchemaDb db(file);
        ASSERT_TRUE(db.loadError.isEmpty()) << db.loadError.toStdString();
        for (const QString &table : db.Tables()) {
            // One row made entirely of defaults per table; each column is then read back from that
            // single row, so Scalar needs no WHERE.
            ASSERT_TRUE(db.Exec(QStringLiteral("INSERT INTO %1 DEFAULT VALUES").arg(table)));
            for (const TColumn &col : db.Columns(table)) {
                // RecID is skipped: it is numbered, not defaulted.
                if (col.pk)
                    continue;
                SCOPED_TRACE((file + QLatin1Char(' ') + table + QLatin1Char('.') + col.name).toStdString());
                // typeof and the value joined by a colon show both the stored kind and the value:
                // an integer zero gives integer:0 and an empty text gives text:.
                const QString sql = QStringLiteral("SELECT typeof(\"%1\") || ':' || \"%1\" FROM %2").arg(col.name, table);
                const QString value = db.Scalar(sql).toString();
                if (col.type == QStringLiteral("TEXT")) {
                    // A new trigger row is pending.
                    const bool isTriggerStatus = table == QStringLiteral("SVRTrig") && col.name == QStringLiteral("Status");
                    EXPECT_EQ(value, isTriggerStatus ? QStringLiteral("text:0") : QStringLiteral("text:"));
                } else if (col.type == QStringLiteral("INTEGER")) {
                    EXPECT_EQ(value, QStringLiteral("integer:0"));
                } else {
                    // A column that is neither TEXT nor INTEGER must be REAL, and SQLite prints a
                    // real zero as 0.0.
                    EXPECT_EQ(col.type, QStringLiteral("REAL"));
                    EXPECT_EQ(value, QStringLiteral("real:0.0"));
                }
            }
        }
    }
}

TEST(SchemaTables, ValuesConvertAsOnSqlServerAndTextIgnoresCase) {
    // Every statement of the program sends its values as quoted texts. Numeric
    // columns take quoted numbers and refuse anything else, text columns
    // compare without letter case.
    for (const QString &file : kSchemaFiles) {
        SchemaDb db(file);
        ASSERT_TRUE(db.loadError.isEmpty()) << db.loadError.toStdString();
        // One transaction around the many inserts, so they do not each commit on their own; the
        // rollback at the end discards them all.
        ASSERT_TRUE(db.Db().transaction());
        for (const QString &table : db.Tables()) {
            for (const TColumn &col : db.Columns(table)) {
                if (col.pk)
                    continue;
                SCOPED_TRACE((file + QLatin1Char(' ') + table + QLatin1Char('.') + col.name).toStdString());
                // %1 and %2 are filled here and %3 is left. Each later single arg call replaces
                // the lowest placeholder still in the string, which is %3.
                const QString insert = QStringLiteral("INSERT INTO %1 (\"%2\") VALUES (%3)").arg(table, col.name);
                // RecID is an INTEGER primary key and so the rowid, which lets last_insert_rowid
                // pick out the row just inserted.
                const QString lastValue =
                    QStringLiteral("SELECT typeof(\"%1\") || ':' || \"%1\" FROM %2 WHERE rowid = last_insert_rowid()")
                        .arg(col.name, table);
                if (col.type == QStringLiteral("TEXT")) {
                    // Each text column gets its own row, and the table's other rows hold this
                    // column's default, so only this row can match. A count of 1 for 'MIXED case'
                    // shows the column compares without case, and 0 for 'Mixed Cases' shows the
                    // match is otherwise exact.
                    ASSERT_TRUE(db.Exec(insert.arg(QStringLiteral("'Mixed Case'"))));
                    EXPECT_EQ(db.Scalar(QStringLiteral("SELECT count(*) FROM %1 WHERE \"%2\" = 'MIXED case'")
                                            .arg(table, col.name))
                                  .toInt(),
                              1);
                    EXPECT_EQ(db.Scalar(QStringLiteral("SELECT count(*) FROM %1 WHERE \"%2\" = 'Mixed Cases'")
                                            .arg(table, col.name))
                                  .toInt(),
                              0);
                    continue;
                }
                // A numeric column must refuse each of these: text that is no number, a decimal
                // comma, and an empty string.
                for (const char *bad : {"'abc'", "'12,5'", "''"})
                    EXPECT_FALSE(db.Exec(insert.arg(QLatin1String(bad)))) << "accepted " << bad;
                if (col.type == QStringLiteral("INTEGER")) {
                    // An INTEGER column refuses a fraction but stores '-12' as the integer -12.
                    // The quoted '-12' in the WHERE still finds it, because the text is converted
                    // to the column's type before comparing.
                    EXPECT_FALSE(db.Exec(insert.arg(QStringLiteral("'12.5'"))));
                    ASSERT_TRUE(db.Exec(insert.arg(QStringLiteral("'-12'"))));
                    EXPECT_EQ(db.Scalar(lastValue).toString(), QStringLiteral("integer:-12"));
                    EXPECT_EQ(db.Scalar(QStringLiteral("SELECT count(*) FROM %1 WHERE \"%2\" = '-12'").arg(table, col.name))
                                  .toInt(),
                              1);
                } else {
                    // A REAL column stores '12.5' as 12.5, stores '1.5E+20' as a real that SQLite
                    // prints with a lower-case e, and turns a whole '7' into 7.0.
                    ASSERT_TRUE(db.Exec(insert.arg(QStringLiteral("'12.5'"))));
                    EXPECT_EQ(db.Scalar(lastValue).toString(), QStringLiteral("real:12.5"));
                    ASSERT_TRUE(db.Exec(insert.arg(QStringLiteral("'1.5E+20'"))));
                    EXPECT_EQ(db.Scalar(lastValue).toString(), QStringLiteral("real:1.5e+20"));
                    ASSERT_TRUE(db.Exec(insert.arg(QStringLiteral("'7'"))));
                    EXPECT_EQ(db.Scalar(lastValue).toString(), QStringLiteral("real:7.0"));
                }
            }
        }
        db.Db().rollback();
    }
}

TEST(SchemaTables, UploadSourcesTakeNullsAndOtherTablesRefuseThem) {
    // The uploads send a null measure as '0' and a null text as '', so the
    // store's source rows must be able to hold nulls; elsewhere a column
    // always holds a value.
    SchemaDb store(QStringLiteral("store.sql"));
    ASSERT_TRUE(store.loadError.isEmpty()) << store.loadError.toStdString();
    for (const QString &table : store.Tables()) {
        SCOPED_TRACE(table.toStdString());
        // Only the tables in kStoreSourceTables may take nulls: in those every non-key column must
        // be nullable, and in every other store table every non-key column must be NOT NULL.
        const bool source = kStoreSourceTables.contains(table);
        for (const TColumn &col : store.Columns(table)) {
            if (col.pk)
                continue;
            // notNull must be false exactly when the table is a source table.
            EXPECT_EQ(col.notNull, !source) << col.name.toStdString();
        }
    }
    // In the common and head-office scripts every column except the key must be NOT NULL.
    for (const QString &file : {QStringLiteral("common.sql"), QStringLiteral("headoffice.sql")}) {
        SchemaDb db(file);
        for (const QString &table : db.Tables())
            for (const TColumn &col : db.Columns(table))
                EXPECT_TRUE(col.pk || col.notNull) << (table + QLatin1Char('.') + col.name).toStdString();
    }
}

// ---------------------------------------------------------------------------
// Keys: the columns by which the program selects and updates rows are indexed.

struct TKeyCase {
    const char *file;
    const char *table;
    QStringList leading;  // the index begins with these columns
};

TEST(SchemaTables, KeysThatStatementsSelectByAreIndexed) {
    // Each case needs one index whose first columns are these, in this order; further columns may
    // follow.
    const std::vector<TKeyCase> cases = {
        {"common.sql", "vcServicesQX", {"Suite", "SvrName", "CO", "Branch"}},
        {"common.sql", "vcSettings", {"DBDBase"}},
        {"common.sql", "vcVersions", {"Suite", "PgmName"}},
        {"common.sql", "vcErrorMessages", {"Suite", "ErrorNo"}},
        {"common.sql", "vcSysParmControl", {"Suite"}},
        {"common.sql", "vcSysAccess", {"Suite"}},
        {"store.sql", "SVRTrig", {"CO", "Branch", "Status"}},
        {"store.sql", "SysUser", {"UserCode"}},
        {"store.sql", "SysAP", {"CO", "AP"}},
        {"store.sql", "SYSParameter", {"CO"}},
        {"store.sql", "EMPTxans", {"CO", "Branch", "EmplNo", "TranDate"}},
        {"store.sql", "STKPrice", {"CO", "Branch"}},
        {"store.sql", "STKBalHist", {"CO", "Branch", "AP"}},
        {"store.sql", "STKDailyStats", {"CO", "Branch", "Period", "DayNo"}},
        {"store.sql", "STKDailyCosts", {"CO", "Branch", "Period"}},
        {"store.sql", "POSDailySummary", {"CO", "Branch", "TranDate"}},
        {"headoffice.sql", "STKMaster", {"CO", "Branch", "StockCode", "LinkCode"}},
        {"headoffice.sql", "STKPrice", {"CO", "Branch", "StockCode", "LinkCode", "PriceCode"}},
        {"headoffice.sql", "STKBalance", {"CO", "Branch", "StockCode", "WH"}},
        {"headoffice.sql", "STKBalHist", {"CO", "Branch", "StockCode", "AP", "WH"}},
        {"headoffice.sql", "STKDailyStats", {"CO", "Branch", "StockCode", "LinkCode", "Period", "DayNo"}},
        {"headoffice.sql", "STKDailyCosts", {"CO", "Branch", "StockCode", "LinkCode", "Period"}},
        {"headoffice.sql", "POSDailySummary", {"CO", "Branch", "TranDate"}},
    };
    // The scripts are loaded once for all the cases and for the closing check.
    std::map<QString, std::unique_ptr<SchemaDb>> dbs;
    for (const QString &file : kSchemaFiles)
        dbs[file] = std::make_unique<SchemaDb>(file);
    for (const TKeyCase &c : cases) {
        SCOPED_TRACE(std::string(c.file) + " " + c.table);
        bool found = false;
        for (const QStringList &ix : dbs[QString::fromLatin1(c.file)]->Indexes(QString::fromLatin1(c.table)))
            found = found || ix.mid(0, c.leading.size()) == c.leading;
        EXPECT_TRUE(found) << c.leading.join(QStringLiteral(", ")).toStdString();
    }
    // Every table of every script has at least one index on its key.
    for (auto &[file, db] : dbs)
        for (const QString &table : db->Tables())
            EXPECT_FALSE(db->Indexes(table).empty()) << (file + QLatin1Char(' ') + table).toStdString();
}

TEST(SchemaTables, RowsThatMayRepeatAKeyAreNotRefused) {
    // The program copes with these repeats (it takes the first row, or reports
    // the repeat), so the tables must be able to hold them.
    SchemaDb common(QStringLiteral("common.sql"));
    SchemaDb store(QStringLiteral("store.sql"));
    // Each insert runs twice and both runs must succeed, so no unique constraint may cover the
    // repeated values.
    for (int i = 0; i < 2; ++i) {
        EXPECT_TRUE(common.Exec(QStringLiteral("INSERT INTO vcSettings (DisplayName, DBDBase) VALUES ('Store', 'ORV01')")));
        EXPECT_TRUE(store.Exec(QStringLiteral("INSERT INTO SysRepAccessLevel (AccessLevel, Description) VALUES ('1', 'Level 1')")));
        EXPECT_TRUE(store.Exec(QStringLiteral(
            "INSERT INTO SysAP (CO, AP, FromDate, ToDate, APOpen, APActive) VALUES ('01', '202503', '2025/03/01', '2025/03/31', 'Y', 'Y')")));
    }
}

// ---------------------------------------------------------------------------
// The program's own statements run on the embedded tables (the SQL Server
// table hint WITH (NOLOCK), TOP and SUBSTRING written the SQLite way).

TEST(SchemaStatements, StoreTriggerBatchAndWriteBack) {
    SchemaDb store(QStringLiteral("store.sql"));
    ASSERT_TRUE(store.loadError.isEmpty()) << store.loadError.toStdString();
    // Record ids follow insert order, 1 to 5. Only rows 1 and 2 are pending GSM triggers for
    // company 01 and branch A1; row 2 matches though its branch and type differ in letter case.
    // Row 3 has status 9, row 4 another company and row 5 another type.
    const char *rows[] = {
        "('01', 'A1', 'GSMSDS', '202503', '0')", "('01', 'a1', 'gsmbal', '', '0')",
        "('01', 'A1', 'GSMSDS', '202503', '9')", "('02', 'A1', 'GSMSDS', '', '0')",
        "('01', 'A1', 'POSXYZ', '', '0')",
    };
    for (const char *r : rows)
        ASSERT_TRUE(store.Exec(QStringLiteral("INSERT INTO SVRTrig (CO, Branch, TxTp, StockCode, Status) VALUES %1")
                                   .arg(QLatin1String(r))));
    // The batch query in SQLite form: bracketed names as SQL Server writes them, which SQLite
    // accepts, and LIMIT in place of TOP. SELECT * puts RecID first, so Column0 yields the record
    // ids.
    const QString batch = QStringLiteral(
        "SELECT * FROM SVRTrig  WHERE [CO] = '01' AND [Branch] = 'A1' AND [TxTp] LIKE ('GSM%') "
        "AND [Status] = '0' ORDER BY [RecID] LIMIT 200");
    EXPECT_EQ(store.Column0(batch), (QVariantList{1, 2}));

    int affected = 0;
    QString error;
    // RecID is compared with the quoted text '2', which becomes the integer 2 when compared with
    // the key.
    ASSERT_TRUE(store.Exec(QStringLiteral(
                               "UPDATE SVRTrig SET  [Status] = '9', [ReturnMsg] = 'Processed Successfully', "
                               "[ProcessDate] = '2025/03/07', [ProcessTime] = '09:05:04', [ProcessUser] = 'QXStoreSvr', "
                               "[ProcessMacID] = 'PC01' WHERE [RecID] = '2'"),
                           &error, &affected))
        << error.toStdString();
    EXPECT_EQ(affected, 1);
    // Row 2 is now processed, so only row 1 is left pending.
    EXPECT_EQ(store.Column0(batch), (QVariantList{1}));
    EXPECT_EQ(store.Scalar(QStringLiteral("SELECT Status || '|' || ReturnMsg || '|' || ProcessMacID FROM SVRTrig WHERE RecID = 2")),
              QVariant(QStringLiteral("9|Processed Successfully|PC01")));
    // A row added without a status is pending.
    ASSERT_TRUE(store.Exec(QStringLiteral("INSERT INTO SVRTrig (CO, Branch, TxTp) VALUES ('01', 'A1', 'GSMPSS')")));
    // The new row gets RecID 6, and its Status default makes it pending.
    EXPECT_EQ(store.Column0(batch), (QVariantList{1, 6}));
}

TEST(SchemaStatements, ParameterAndAccessLoads) {
    SchemaDb common(QStringLiteral("common.sql"));
    SchemaDb store(QStringLiteral("store.sql"));
    ASSERT_TRUE(common.loadError.isEmpty() && store.loadError.isEmpty());
    ASSERT_TRUE(common.Exec(QStringLiteral(
        "INSERT INTO vcSysParmControl (Suite, ParmType, ModCode, ParmNo, ParmName, DefaultValue) "
        "VALUES ('ORVANTA', 'S', 'SYS', '238', 'Gateway', 'H')")));
    // The suite written in lower case still finds the row stored in upper case.
    EXPECT_EQ(common.Column0(QStringLiteral("SELECT * FROM vcSysParmControl  WHERE [Suite] = 'orvanta' "
                                            "ORDER BY [ParmType], [ModCode], [ParmNo]"))
                  .size(),
              1);
    ASSERT_TRUE(common.Exec(QStringLiteral(
        "INSERT INTO vcSysAccess (Suite, ModCode, AccessNo, AccessName) VALUES ('ORVANTA', 'SYS', '4', 'Log in')")));

    // Rows for each level of the parameter override: company, branch, a module at company level, a
    // module at branch level, and the user group.
    const char *inserts[] = {
        "INSERT INTO SYSParameter (CO, Branch, ModCode, UserCode, ParamNo, ParamValue) VALUES ('01', '', '', '', '30', 'co')",
        "INSERT INTO SYSParameter (CO, Branch, ModCode, UserCode, ParamNo, ParamValue) VALUES ('01', 'A1', '', '', '149', 'Y')",
        "INSERT INTO SYSParameter (CO, Branch, ModCode, UserCode, ParamNo, ParamValue) VALUES ('01', '', 'GSM', '', '5', 'g')",
        "INSERT INTO SYSParameter (CO, Branch, ModCode, UserCode, ParamNo, ParamValue) VALUES ('01', 'A1', 'SYS', '', '238', 'C')",
        "INSERT INTO SYSGrpParam (CO, UserGroup, ParamNo, ParamValue) VALUES ('01', 'ADMIN', '7', 'u')",
        "INSERT INTO SYSGrpAccess (CO, UserGroup, ModCode, AccessNo, Options) VALUES ('01', 'ADMIN', 'SYS', '4', 'S')",
        "INSERT INTO SYSUserAccess (CO, Branch, UserCode, ModCode, AccessNo, Options) VALUES ('01', 'A1', 'SYSTEM', 'SYS', '4', 'Y')",
        "INSERT INTO SysRepAccessLevel (AccessLevel, Description) VALUES ('1', 'General')",
        "INSERT INTO SYSGrpRepAccess (UserGroup, AccessLevel) VALUES ('ADMIN', '1')",
        "INSERT INTO SYSUserRepAccess (CO, Branch, UserCode, AccessLevel, AllowAccess) VALUES ('01', 'A1', 'SYSTEM', '1', '0')",
        "INSERT INTO SysTax (SeqNo, TaxCode, TaxDesc, TaxRate, FromDate, ToDate) VALUES ('1', 'S', 'Standard', '15', '2018/04/01', '2099/12/31')",
    };
    for (const char *sql : inserts) {
        QString error;
        EXPECT_TRUE(store.Exec(QString::fromLatin1(sql), &error)) << sql << ": " << error.toStdString();
    }

    // The override statement of the parameter load, values bound by name.
    QSqlQuery q(store.Db());
    ASSERT_TRUE(q.prepare(QStringLiteral(
        "SELECT 'CO' AS [ParamCode], [ParamNo], [ParamValue], 1 AS [Priority]   FROM SYSParameter  "
        "WHERE [CO] = :CO AND [Branch] = '' AND [ModCode] = '' AND UserCode = ''  UNION ALL "
        "SELECT 'BRANCH' AS [ParamCode], [ParamNo], [ParamValue], 2 AS [Priority]   FROM SYSParameter  "
        "WHERE [CO] = :CO AND [Branch] = :Branch AND [ModCode] = '' AND [UserCode] = ''  UNION ALL "
        "SELECT [ModCode], [ParamNo], [ParamValue], 3 AS [Priority]   FROM SYSParameter  "
        "WHERE [CO] = :CO AND [Branch] = '' AND [ModCode] IN ( 'CRD','GSM','GLG') AND [UserCode] = ''  UNION ALL "
        "SELECT [ModCode], [ParamNo], [ParamValue], 4 AS [Priority]   FROM SYSParameter  "
        "WHERE [CO] = :CO AND [Branch] = :Branch AND [ModCode] NOT IN ( 'CRD','GSM','GLG')  AND [UserCode] = ''  UNION ALL "
        "SELECT 'USER' AS [ParamCode], [ParamNo], [ParamValue], 5 AS [Priority]   FROM SYSGrpParam  "
        "WHERE [CO] = :CO AND [UserGroup] = :UserGroup  ORDER BY [Priority]")))
        << q.lastError().text().toStdString();
    // The company is bound as written; branch and user group are bound in lower case, and the text
    // columns still match the upper-case rows.
    q.bindValue(QStringLiteral(":CO"), QStringLiteral("01"));
    q.bindValue(QStringLiteral(":Branch"), QStringLiteral("a1"));
    q.bindValue(QStringLiteral(":UserGroup"), QStringLiteral("admin"));
    ASSERT_TRUE(q.exec()) << q.lastError().text().toStdString();
    QStringList got;
    // Priority orders the result: company row 30, branch row 149, the company-level GSM row 5, the
    // branch-level rows, then the group row 7. Row 149 has an empty ModCode, which is not among
    // the excluded modules, so it comes back again at priority 4 as _149=Y. The two priority-4
    // rows are expected in insert order.
    while (q.next())
        got << QStringLiteral("%1_%2=%3").arg(q.value(0).toString(), q.value(1).toString(), q.value(2).toString());
    // The branch-level row with an empty module comes twice, as the load expects.
    EXPECT_EQ(got, (QStringList{"CO_30=co", "BRANCH_149=Y", "GSM_5=g", "_149=Y", "SYS_238=C", "USER_7=u"}));

    // The group row is found through a lower-case group and module and the user row through a
    // lower-case user code; UNION ALL keeps both rows, the group's first.
    EXPECT_EQ(store.Column0(QStringLiteral(
                  "SELECT [Options] FROM SYSGrpAccess  WHERE [CO] = '01' AND [UserGroup] = 'admin' AND [ModCode] = 'sys' "
                  "AND [AccessNo] = '4' UNION ALL SELECT [Options] FROM SYSUserAccess  WHERE [CO] = '01' AND [Branch] = 'A1' "
                  "AND [UserCode] = 'system' AND [ModCode] = 'SYS' AND [AccessNo] = '4'")),
              (QVariantList{"S", "Y"}));
    // AllowAccess was sent as '0' and reads back as the integer 0.
    EXPECT_EQ(store.Column0(QStringLiteral("SELECT [AllowAccess] FROM SYSUserRepAccess  WHERE [CO] = '01' AND "
                                           "[Branch] = 'A1' AND [UserCode] = 'SYSTEM'")),
              (QVariantList{0}));
    // The tax rate sent as '15' reads back as 15.0.
    EXPECT_EQ(store.Scalar(QStringLiteral("SELECT TaxRate FROM SysTax ORDER BY [SeqNo]")).toDouble(), 15.0);
}

TEST(SchemaStatements, LogInAndSessionContextReads) {
    SchemaDb common(QStringLiteral("common.sql"));
    SchemaDb store(QStringLiteral("store.sql"));
    ASSERT_TRUE(common.loadError.isEmpty() && store.loadError.isEmpty());
    ASSERT_TRUE(common.Exec(QStringLiteral(
        "INSERT INTO vcServicesQX (Suite, SvrName, CO, Branch, LocDBHost, LocDBDBase, RemDBHost, RemDBDBase, RunInterval0) "
        "VALUES ('ORVANTA', 'QXHQSVR', '01', 'A1', 'sqlite:data', 'store01', 'sqlite:data', 'hq', '30')")));
    // RunInterval0, sent as '30', reads back as the integer 30; the row is found with the server
    // name and the branch in another letter case.
    EXPECT_EQ(common.Column0(QStringLiteral("SELECT RunInterval0 FROM vcServicesQX  WHERE Suite = 'ORVANTA' AND "
                                            "SvrName = 'qxhqsvr' AND CO = '01' AND Branch = 'a1'")),
              (QVariantList{30}));
    ASSERT_TRUE(common.Exec(QStringLiteral(
        "INSERT INTO vcSettings (DisplayName, DBConnector, DBHost, DBDBase, DBUser, DBPswd, DBOnAzure, DefCO, DefBranch, "
        "DefHQBranch) VALUES ('Store 01', 'SQLOLEDB.1', 'sqlite:data', 'STORE01', 'sa', 'pw', 'N', '01', 'A1', 'HQ')")));
    // RECID and RecID name the same column, because SQLite column names ignore letter case; the
    // one settings row has id 1.
    EXPECT_EQ(common.Column0(QStringLiteral("SELECT RECID FROM vcSettings  WHERE DBDBase = 'store01'")), (QVariantList{1}));
    // [RecID] = '1' finds the row by a quoted number.
    EXPECT_EQ(common.Column0(QStringLiteral("SELECT DisplayName FROM vcSettings  WHERE [RecID] = '1'")),
              (QVariantList{"Store 01"}));

    const char *inserts[] = {
        "INSERT INTO SysUser (UserCode, UserPswd, UserName, Status, UserGroup, DefCO, DefBranch, UserID, LimitCash, Supervisor) "
        "VALUES ('SYSTEM', 'Secret', 'System', 'A', 'ADMIN', '01', 'A1', '3', '1500.50', 'Y')",
        "INSERT INTO SysUserGroup (CO, UserGroup, AllowViewCost, PswdExp, PswdExpDays) VALUES ('01', 'ADMIN', 'Y', 'N', '30')",
        "INSERT INTO SysUserComp (UserCode, CO, Branch) VALUES ('SYSTEM', '01', 'A1')",
        "INSERT INTO POSCOFTillMst (CO, Branch, VisUser, COFTillNo, Name) VALUES ('01', 'A1', 'SYSTEM', '900', 'Cash Office')",
        "INSERT INTO SysCompany (CO, COName, COBankName) VALUES ('01', 'Tessaro Retail', 'First Bank')",
        "INSERT INTO SysBranch (CO, Branch, BRName, BRStatusBarColor) VALUES ('01', 'A1', 'Main Street', 'clGreen')",
        "INSERT INTO SysAP (CO, AP, FromDate, ToDate, APActive, APOpen) VALUES ('01', '202502', '2025/02/01', '2025/02/28', 'Y', 'Y')",
        "INSERT INTO SysAP (CO, AP, FromDate, ToDate, APActive, APOpen) VALUES ('01', '202503', '2025/03/01', '2025/03/31', 'N', 'N')",
        "INSERT INTO SysBRShare (CO, Branch, SHSTK, SHDEB) VALUES ('01', 'A1', 'A1', '')",
        "INSERT INTO GLGBankMaster (CO, BankCode, BankName, BranchCode, BankAccNo) VALUES ('01', 'FB', 'First Bank', '250655', '62000000001')",
        "INSERT INTO SysCurrencyMst (CCYCode, CCYName, CCYSymbol, CCYNumCode) VALUES ('ZAR', 'Rand', 'R', '710')",
    };
    for (const char *sql : inserts) {
        QString error;
        EXPECT_TRUE(store.Exec(QString::fromLatin1(sql), &error)) << sql << ": " << error.toStdString();
    }
    // Found by the user code in lower case; the password comes back exactly as stored.
    EXPECT_EQ(store.Column0(QStringLiteral("SELECT UserPswd FROM SysUser  WHERE [UserCode] = 'system'")),
              (QVariantList{"Secret"}));
    EXPECT_EQ(store.Column0(QStringLiteral("SELECT PswdExpDays FROM SysUserGroup  WHERE [CO] = '01' AND [UserGroup] = 'admin'")),
              (QVariantList{30}));
    // The till row stored for SYSTEM is found with the user written as System.
    EXPECT_EQ(store.Column0(QStringLiteral(
                  "SELECT COFTillNo FROM POSCOFTillMst  WHERE [CO] = '01' AND [Branch] = 'A1' AND [VisUser] = 'System'")),
              (QVariantList{"900"}));
    EXPECT_EQ(store.Column0(QStringLiteral(
                  "SELECT count(*) FROM SysUserComp  WHERE [UserCode] = 'SYSTEM' AND [CO] = '01' AND [Branch] = 'a1'")),
              (QVariantList{1}));
    // Today's period, the period before it, and its opening.
    EXPECT_EQ(store.Column0(QStringLiteral(
                  "SELECT AP FROM SYSAP  WHERE [CO] = '01' AND [FromDate] <= '2025/03/14' AND [ToDate] >= '2025/03/14'")),
              (QVariantList{202503}));
    // Dates are stored as year/month/day text, so plain text comparisons order them by date.
    // Column0 returns only AP, and the newest period comes first.
    EXPECT_EQ(store.Column0(QStringLiteral("SELECT [AP], [FromDate], [ToDate]  FROM SysAP   WHERE [CO] = '01'   AND [AP] <= "
                                           "'202503' ORDER BY [AP] DESC")),
              (QVariantList{202503, 202502}));
    int affected = 0;
    // SYSAP, Apactive and Apopen reach SysAP and its columns despite the letter case, and the
    // quoted AP matches the integer period.
    ASSERT_TRUE(store.Exec(QStringLiteral("UPDATE SYSAP SET [Apactive] = 'Y',[Apopen] = 'Y' WHERE CO = '01' AND AP = '202503'"),
                           nullptr, &affected));
    EXPECT_EQ(affected, 1);
    EXPECT_EQ(store.Column0(QStringLiteral("SELECT APOpen || APActive FROM SysAP WHERE AP = 202503")), (QVariantList{"YY"}));
    // An empty text is stored as empty text, not as null.
    EXPECT_EQ(store.Column0(QStringLiteral("SELECT SHDEB FROM SysBRShare  WHERE [CO] = '01' AND [Branch] = 'A1'")),
              (QVariantList{""}));
    EXPECT_EQ(store.Column0(QStringLiteral("SELECT CCYNumCode FROM SysCurrencyMst  WHERE [CCYCode] = 'zar'")),
              (QVariantList{710}));
    // The bank code written in lower case finds the row; the account number comes back as stored.
    EXPECT_EQ(store.Column0(QStringLiteral("SELECT BankAccNo FROM GLGBankMaster  WHERE [CO] = '01' AND [BankCode] = 'fb'")),
              (QVariantList{"62000000001"}));
}

TEST(SchemaStatements, VersionRowsAndErrorMessages) {
    SchemaDb common(QStringLiteral("common.sql"));
    ASSERT_TRUE(common.loadError.isEmpty()) << common.loadError.toStdString();
    QString error;
    ASSERT_TRUE(common.Exec(QStringLiteral(
                                "INSERT INTO vcVersions ( [Suite], [PgmName], [Description], [Version], [LastUpd], [LastPCName]    ) "
                                "VALUES ( 'ORVANTA','orvHQServer','Head Office Server','14.47.41','2025/03/07','PC01')"),
                            &error))
        << error.toStdString();
    // Suite and program name match in any letter case; Column0 returns only the version.
    EXPECT_EQ(common.Column0(QStringLiteral("SELECT [Version], [Description]  FROM vcVersions  WHERE [Suite] = 'orvanta' "
                                            "AND [PgmName] = 'ORVHQSERVER'")),
              (QVariantList{"14.47.41"}));
    int affected = 0;
    // Bracketed column names in another letter case, such as [Lastupd], still reach their columns,
    // and exactly one row changes.
    ASSERT_TRUE(common.Exec(QStringLiteral("UPDATE vcVersions SET [Version] = '14.47.42',[LastPCName] = 'PC02',[Lastupd] = "
                                           "'2025/03/08' WHERE [Suite] = 'ORVANTA' AND [PgmName] = 'orvhqserver'"),
                            nullptr, &affected));
    EXPECT_EQ(affected, 1);

    // ErrorNo is an INTEGER column, so the quoted '7' in the insert and in the query both meet the
    // stored integer 7.
    ASSERT_TRUE(common.Exec(QStringLiteral(
        "INSERT INTO vcErrorMessages (Suite, ErrorNo, Message, Comment) VALUES ('ORVANTA', '7', 'Disk full', 'Free some space')")));
    // An error number written with leading zeros finds the row by its value.
    EXPECT_EQ(common.Column0(QStringLiteral("SELECT [ErrorNo], [Message], [Comment]  FROM vcErrorMessages  WHERE [Suite] = "
                                            "'ORVANTA' AND [ErrorNo] = '7'")),
              (QVariantList{7}));
    ASSERT_TRUE(common.Exec(QStringLiteral("INSERT INTO vcMainMenu (PgmName, DisplayName) VALUES ('orvHQServer', 'Tessaro HQ')")));
    // The program name in upper case finds the row written in mixed case.
    EXPECT_EQ(common.Column0(QStringLiteral("SELECT DisplayName FROM vcMainMenu  WHERE [PgmName] = 'ORVHQSERVER'")),
              (QVariantList{"Tessaro HQ"}));
}

TEST(SchemaStatements, BirthdayRunAndSmsRecipients) {
    SchemaDb store(QStringLiteral("store.sql"));
    ASSERT_TRUE(store.loadError.isEmpty()) << store.loadError.toStdString();
    // Two employees share the run date's month and day and a third's birthday is a day later; only
    // the second employee has a message row of that type for the run date.
    const char *inserts[] = {
        "INSERT INTO EMPMaster (CO, Branch, EmplNo, EmplName, BirthDate, IDNo, Telephone, CellPhone) "
        "VALUES ('01', 'A1', 'E1', 'Zola', '1990/03/07', '9003075000080', '011', '0821234567')",
        "INSERT INTO EMPMaster (CO, Branch, EmplNo, EmplName, BirthDate) VALUES ('01', 'A1', 'E2', 'Anna', '1985/03/07')",
        "INSERT INTO EMPMaster (CO, Branch, EmplNo, EmplName, BirthDate) VALUES ('01', 'A1', 'E3', 'Ben', '1985/03/08')",
        "INSERT INTO EMPTxans ( [CO], [Branch], [EmplNo], [TranDate], [TxTp], [Details], [Reference], [DrCr], [Amount] ) "
        "VALUES ( '01','A1','E2','2025/03/07','POSEMP','','','','0')",
        "INSERT INTO SysTxanSMS (CO, Branch, TxTp, MsgType, TxtHeader, TxtTrailer) VALUES ('01', 'A1', 'POSEMP', 'U', 'Happy birthday @AccName#', '')",
        "INSERT INTO SysUserSMS (CO, Branch, TxTp, MsgType, UserCode) VALUES ('01', 'A1', 'POSEMP', 'U', 'SYSTEM')",
        "INSERT INTO SysUser (UserCode, CellNo) VALUES ('system', '0831112222')",
        "INSERT INTO DEBContacts (CO, Branch, Account, Title, Name, Surname, CellPhone, Status, SMSTxans, SMSOTP, PrtySeq) "
        "VALUES ('01', 'A1', 'E1', 'Mr', 'Sam', 'Zola', '0841112222', 'A', 'Y', 'N', '2')",
        "INSERT INTO POSVIPMembers (VIPCardNo, CellNo, Name) VALUES ('V100', '0851112222', 'Vera')",
    };
    for (const char *sql : inserts) {
        QString error;
        EXPECT_TRUE(store.Exec(QString::fromLatin1(sql), &error)) << sql << ": " << error.toStdString();
    }
    QSqlQuery q(store.Db());
    // substr(..., 6, 5) takes MM/DD from a YYYY/MM/DD date in place of SQL Server's SUBSTRING, so
    // 1990/03/07 gives 03/07. The left join keeps every birthday, and COUNT of T1.EmplNo counts
    // only the message rows that matched, found through a lower-case type and branch.
    ASSERT_TRUE(q.exec(QStringLiteral(
        "SELECT T0.[EmplNo], T0.[EmplName], T0.[BirthDate], T0.[IDNo], T0.[Telephone], T0.[CellPhone],  "
        "COUNT(T1.EmplNo) AS [SMSSent] FROM EMPMaster T0 LEFT OUTER JOIN EMPTxans T1 ON T1.[CO] = T0.[CO] "
        "AND T1.[Branch] = T0.[Branch] AND T1.[EmplNo] = T0.[EmplNo] AND T1.[TranDate] = '2025/03/07' "
        "AND T1.[TxTp] = 'posemp' WHERE T0.[CO] = '01' AND T0.[Branch] = 'a1' "
        "AND substr(T0.[BirthDate], 6, 5) = substr('2025/03/07', 6, 5) "
        "GROUP BY T0.[EmplNo], T0.[EmplName], T0.[BirthDate], T0.[IDNo], T0.[Telephone], T0.[CellPhone] "
        "ORDER BY [EmplName]")))
        << q.lastError().text().toStdString();
    QStringList got;
    while (q.next())
        got << q.value(0).toString() + QLatin1Char('=') + q.value(6).toString();
    // Ordered by name, E2 comes first with one message row, then E1 with none; E3 drops out on the
    // date.
    EXPECT_EQ(got, (QStringList{"E2=1", "E1=0"}));

    // The join pairs the user code SYSTEM with the user stored as system, and users with no cell
    // number are left out.
    EXPECT_EQ(store.Column0(QStringLiteral(
                  "SELECT T1.[CellNo]  FROM SysUserSMS T0   INNER JOIN SysUser T1   ON T0.[UserCode] = T1.[UserCode]  "
                  "WHERE T0.[CO] = '01' AND T0.[Branch] = 'A1' AND T0.[TxTp] = 'POSEMP' AND T0.[MsgType] = 'U' "
                  "AND T1.[CellNo] <> ''")),
              (QVariantList{"0831112222"}));
    // The account e1 and the flag y match their upper-case rows.
    EXPECT_EQ(store.Column0(QStringLiteral("SELECT CellPhone  FROM DEBContacts   WHERE CO = '01' AND Branch = 'A1' AND "
                                           "Account = 'e1' AND SMSTxans = 'y' ORDER BY PrtySeq ")),
              (QVariantList{"0841112222"}));
    // The lower-case card number finds the member; the OR would also let a cell number find it.
    EXPECT_EQ(store.Column0(QStringLiteral(
                  "SELECT [CellNo]  FROM POSVIPMembers   WHERE [VIPCardNo] = 'v100' OR [CellNo] = 'v100'")),
              (QVariantList{"0851112222"}));

    QString error;
    ASSERT_TRUE(store.Exec(QStringLiteral(
                               "INSERT INTO SysTxanOTP ( [CO], [Branch], [TxTp], [TxTpKey], [Status], [OTP], [CellNo], [ReqDate], "
                               "[ReqTime],  [ReqUser], [ReqMacID], [UpdDate], [UpdTime], [DocNo], [SMSMessage]    ) VALUES ( "
                               "'01','A1','VIPOTP','K1','0','123456','0851112222','2025/03/07','09:05:04','SYSTEM','PC01','','','',"
                               "'Your PIN is 123456')"),
                           &error))
        << error.toStdString();
    // The PIN sent as quoted text is stored as an integer.
    EXPECT_EQ(store.Scalar(QStringLiteral("SELECT typeof(OTP) || ':' || OTP FROM SysTxanOTP")),
              QVariant(QStringLiteral("integer:123456")));
}

// ---------------------------------------------------------------------------
// The uploads' column lists, as the upload statements write them, with every
// value sent as a quoted text; the same lists seed the store's source rows.

QString QuotedValues(int count, const QString &value) {
    // Builds count copies of the value, each in single quotes, joined by commas: QuotedValues(3,
    // "7") gives '7','7','7', and a count of 0 gives an empty string.
    QStringList v;
    for (int i = 0; i < count; ++i)
        v << QLatin1Char('\'') + value + QLatin1Char('\'');
    return v.join(QLatin1Char(','));
}

// Seven fixed columns, six for each of days 1 to 30 and five for day 31: 7 + 180 + 5 = 192 names.
// Day d gets its five cost columns plus LastCost for day d + 1, so LastCost01 sits among the fixed
// ones and day 30 closes with LastCost31.
QString DailyCostsColumnList() {
    QString list = QStringLiteral("[CO], [Branch], [StockCode], [LinkCode], [Period], [Description2], [LastCost01],  ");
    // The first arg fills every %1 with the zero-padded day and the second fills %2 with the next
    // day, so d = 9 gives BaseCost09 … Rebavg09, LastCost10.
    for (int d = 1; d <= 30; ++d)
        list += QStringLiteral("[BaseCost%1], [AvgCost%1], [BuyCost%1], [Reblast%1], [Rebavg%1], [LastCost%2],  ")
                    .arg(d, 2, 10, QLatin1Char('0'))
                    .arg(d + 1, 2, 10, QLatin1Char('0'));
    return list + QStringLiteral("[BaseCost31], [AvgCost31], [BuyCost31], [Reblast31], [Rebavg31]   ");
}

// One upload table: its column list as the upload statements write it, and the number of columns
// the list names.
struct TUploadCase {
    const char *table;
    QString columns;
    // The number of bracketed names in columns, checked against the list before any insert.
    int count;
    // Columns read back after the insert, with the stored kind and value.
    std::vector<std::pair<const char *, const char *>> checks;
};

// Built afresh on each call; both tests below take their lists from here.
std::vector<TUploadCase> UploadCases() {
    return {
        {"STKDailyStats",
         QStringLiteral(
             "[CO], [Branch], [StockCode], [LinkCode], [Period], [Dayno], [SaleQty], [SaleCostex],  "
             "[SaleExcl], [RebateExcl], [LinkQty], [Onhand], [GrvQty], [GrvlinkQty], [GrvTotalExcl], "
             "[GrvRebAmnt], [ReturnQty], [ReturnCostex], [ReturnExcl], [PromoQty], [PromolinkQty],  "
             "[PromoCost], [Promosale], [InterQty], [InterlinkQty], [InterCost], [Intersale],  [Units]   "),
         28,
         {{"StockCode", "text:7"}, {"DayNo", "integer:7"}, {"Intersale", "real:7.0"}, {"Units", "integer:7"}}},
        {"STKPrice",
         QStringLiteral("[CO], [Branch], [StockCode], [LinkCode], [PriceCode], [Description], [FromDate],  "
                        "[ToDate], [Excl], [Incl], [Mup], [Gp], [Discp], [Discv], [Maxdiscp], [Maxdiscv],  "
                        "[Mingp], [Pricerule], [Rounding], [Defaultmup], [Defaultgp], [DTODate], [DTOTime],  "
                        "[DTOUser], [DTOMacID], [Version]   "),
         26,
         {{"PriceCode", "text:7"}, {"Maxdiscv", "real:7.0"}, {"Version", "text:7"}}},
        {"STKBalance",
         QStringLiteral("[CO], [Branch], [StockCode], [LinkCode], [AP], [Wh], [Onhand], [SalesOrder],  "
                        "[PurOrder], [Laybye], [Dispatch], [Consignment], [Unpacked], [Intransit], [Lastsupplier],  "
                        "[LastQuantity], [LastCostExcl], [Lastinvoiceno], [LastGRVNo], [Binloc1], [Binloc2],  "
                        "[Binloc3], [Binloc4], [Binloc5], [DTODate], [DTOTime], [DTOUser], [DTOMacID],  "
                        "[Onhand01], [Onhand02], [Onhand03], [Onhand04], [Onhand05], [Onhand06], [Onhand07],  "
                        "[Onhand08], [Onhand09], [Onhand10], [Onhand11], [Onhand12], [Onhand13], [Onhand14],  "
                        "[Onhand15], [Onhand16], [Onhand17], [Onhand18], [Onhand19], [Onhand20], [Onhand21],  "
                        "[Onhand22], [Onhand23], [Onhand24], [Onhand25], [Onhand26], [Onhand27], [Onhand28],  "
                        "[Onhand29], [Onhand30], [Onhand31], [Damaged], [Cases], [Weight]   "),
         62,
         {{"WH", "text:7"}, {"AP", "integer:7"}, {"LastGRVNo", "integer:7"}, {"Onhand31", "real:7.0"}, {"Cases", "integer:7"}}},
        {"STKBalHist",
         QStringLiteral("[CO], [Branch], [StockCode], [LinkCode], [AP], [Wh], [Onhand], [SalesOrder],  "
                        "[PurOrder], [Laybye], [Dispatch], [Consignment], [Damaged], [Unpacked], [Intransit],  "
                        "[Lastsupplier], [LastQuantity], [LastCostExcl], [Lastinvoiceno], [LastGRVNo],  "
                        "[Binloc1], [Binloc2], [Binloc3], [Binloc4], [Binloc5], [DTODate], [DTOTime],  "
                        "[DTOUser], [DTOMacID], [Onhand01], [Onhand02], [Onhand03], [Onhand04], [Onhand05],  "
                        "[Onhand06], [Onhand07], [Onhand08], [Onhand09], [Onhand10], [Onhand11], [Onhand12],  "
                        "[Onhand13], [Onhand14], [Onhand15], [Onhand16], [Onhand17], [Onhand18], [Onhand19],  "
                        "[Onhand20], [Onhand21], [Onhand22], [Onhand23], [Onhand24], [Onhand25], [Onhand26],  "
                        "[Onhand27], [Onhand28], [Onhand29], [Onhand30], [Onhand31], [Cases], [Weight]   "),
         62,
         {{"AP", "integer:7"}, {"Damaged", "real:7.0"}, {"Binloc5", "text:7"}}},
        {"STKDailyCosts",
         DailyCostsColumnList(),
         192,
         {{"Period", "integer:7"}, {"Description2", "text:7"}, {"LastCost01", "real:7.0"}, {"Rebavg31", "real:7.0"}}},
        {"POSDailySummary",
         QStringLiteral(
             "[CO], [Branch], [TranDate], [Trantime], [CashsaleExcl], [CashsaleIncl], [CashsaleVAT],  "
             "[CashsaleCostExcl], [CashsaleCostIncl], [Cashsaleprft], [Cashsalegp], [CashsaleRebates],  "
             "[Cashsalenetgp], [CashretnExcl], [CashretnIncl], [CashretnVAT], [CashretnCostExcl],  "
             "[CashretnCostIncl], [Cashretnprft], [Cashretngp], [CashretnRebates], [Cashretnnetgp],  "
             "[AccsaleExcl], [AccsaleIncl], [AccsaleVAT], [AccsaleCostExcl], [AccsaleCostIncl],  "
             "[Accsaleprft], [Accsalegp], [AccsaleRebates], [Accsalenetgp], [AccretnExcl],  "
             "[AccretnIncl], [AccretnVAT], [AccretnCostExcl], [AccretnCostIncl], [Accretnprft],  "
             "[Accretngp], [AccretnRebates], [Accretnnetgp], [Accpayments], [Salesexempt],  "
             "[SalesTaxable], [Discount], [Slipcnt], [Sliplines], [Slipitemcnt], [SlipavgValue],  "
             "[SlipavgProfit], [Lbcustcnt], [Lbnew], [Lbinvcnt], [LbinvValue], [Lbpayments],  "
             "[Roundingup], [Roundingdown], [Charity], [Stkreceipts], [StkReturns], [Stkadjust],  "
             "[Debpayments], [Debbalgroup1], [Debbalgroup2], [Debbalgroup3], [Crdpayments],  "
             "[Crdbalgroup1], [Crdbalgroup2], [Crdbalgroup3], [Cashonhand], [GlgbankTotal],  "
             "[Glgcashclearing], [Glgcheqclearing], [Glgcardclearing], [Glgvouchclearing],  "
             "[Glgtender1clearing], [Glgtender2clearing], [Glgtender3clearing], [Glgtender4clearing]   "),
         78,
         {{"Trantime", "text:7"}, {"Lbinvcnt", "integer:7"}, {"Glgtender4clearing", "real:7.0"}}},
    };
}

TEST(SchemaStatements, UploadInsertsFitBothStoreAndHeadOffice) {
    SchemaDb store(QStringLiteral("store.sql"));
    SchemaDb ho(QStringLiteral("headoffice.sql"));
    ASSERT_TRUE(store.loadError.isEmpty() && ho.loadError.isEmpty());
    for (const TUploadCase &c : UploadCases()) {
        SCOPED_TRACE(c.table);
        // Counting opening brackets counts the names, so a name added to or dropped from a list
        // shows here before any table is touched.
        ASSERT_EQ(c.columns.count(QLatin1Char('[')), c.count);  // the list itself is complete
        for (SchemaDb *db : {&store, &ho}) {
            const QString table = QString::fromLatin1(c.table);
            // The list names every column of the table but its record id.
            EXPECT_EQ(static_cast<int>(db->Columns(table).size()), c.count + 1);
            QString error;
            // Every column gets the quoted text '7'. The checks then read it back as text:7,
            // integer:7 or real:7.0 according to each column's type, in the store and the head
            // office alike.
            ASSERT_TRUE(db->Exec(QStringLiteral("INSERT INTO %1 ( %2 ) VALUES ( %3)")
                                     .arg(table, c.columns, QuotedValues(c.count, QStringLiteral("7"))),
                                 &error))
                << error.toStdString();
            for (const auto &[column, expected] : c.checks)
                EXPECT_EQ(db->Scalar(QStringLiteral("SELECT typeof(%1) || ':' || %1 FROM %2").arg(QLatin1String(column), table))
                              .toString()
                              .toStdString(),
                          expected)
                    << column;
        }
    }
}

TEST(SchemaStatements, StoreSourceRowsMayHoldNulls) {
    SchemaDb store(QStringLiteral("store.sql"));
    ASSERT_TRUE(store.loadError.isEmpty()) << store.loadError.toStdString();
    for (const TUploadCase &c : UploadCases()) {
        SCOPED_TRACE(c.table);
        QString error;
        // Every listed column is sent as NULL, so the insert passes only if none of them is NOT
        // NULL.
        ASSERT_TRUE(store.Exec(QStringLiteral("INSERT INTO %1 ( %2 ) VALUES ( %3)")
                                   .arg(QLatin1String(c.table), c.columns,
                                        QStringList(c.count, QStringLiteral("NULL")).join(QLatin1Char(','))),
                               &error))
            << error.toStdString();
        // Each table holds just this one row, with a null company and branch.
        EXPECT_EQ(store.Scalar(QStringLiteral("SELECT count(*) FROM %1 WHERE CO IS NULL AND Branch IS NULL")
                                   .arg(QLatin1String(c.table)))
                      .toInt(),
                  1);
    }
    // STKMaster has no upload list here, so its nulls are tried with a direct insert.
    ASSERT_TRUE(store.Exec(QStringLiteral(
        "INSERT INTO STKMaster (CO, Branch, StockCode, LinkCode, LastCostExcl) VALUES ('01', 'A1', NULL, NULL, NULL)")));
}

TEST(SchemaStatements, HeadOfficeUpdatesFindRowsByKeyIgnoringCase) {
    // The upload keys are compared with quoted texts, numbers included; text
    // keys match whatever the letter case.
    SchemaDb ho(QStringLiteral("headoffice.sql"));
    ASSERT_TRUE(ho.loadError.isEmpty()) << ho.loadError.toStdString();
    // One row per upload target, each with RecID 1 in its fresh table; AP, Period and DayNo are
    // seeded as plain numbers that the updates then match with quoted texts.
    const char *seed[] = {
        "INSERT INTO STKMaster (CO, Branch, StockCode, LinkCode) VALUES ('01', 'A1', 'ABC', 'L1')",
        "INSERT INTO STKPrice (CO, Branch, StockCode, LinkCode, PriceCode) VALUES ('01', 'A1', 'ABC', 'L1', 'RETAIL')",
        "INSERT INTO STKBalance (CO, Branch, StockCode, WH, LinkCode, AP) VALUES ('01', 'A1', 'ABC', 'W1', 'L1', 202503)",
        "INSERT INTO STKBalHist (CO, Branch, StockCode, AP, WH) VALUES ('01', 'A1', 'ABC', 202503, 'W1')",
        "INSERT INTO STKDailyStats (CO, Branch, StockCode, LinkCode, Period, DayNo) VALUES ('01', 'A1', 'ABC', 'L1', 202503, 7)",
        "INSERT INTO STKDailyCosts (CO, Branch, StockCode, LinkCode, Period) VALUES ('01', 'A1', 'ABC', 'L1', 202503)",
        "INSERT INTO POSDailySummary (CO, Branch, TranDate) VALUES ('01', 'A1', '2025/03/07')",
    };
    for (const char *sql : seed)
        ASSERT_TRUE(ho.Exec(QString::fromLatin1(sql))) << sql;

    // An update statement, a query that reads back its effect, and the text that query must
    // return.
    struct TUpdate {
        const char *sql;
        const char *check;
        const char *expected;
    };
    // Each update finds its row by key values in another letter case or as quoted numbers and must
    // change exactly one row. Values are sent quoted as well: O''Beans in SQL is stored with a
    // single apostrophe.
    const TUpdate updates[] = {
        {"UPDATE STKMaster SET [LastCostExcl] = '10.5',[LastCostIncl] = '12.075',[AvgCostExcl] = '10',"
         "[AvgCostIncl] = '11.5',[BuyCostExcl] = '9',[BuyCostIncl] = '10.35',[RebateAvgExcl] = '0',[RebateLastExcl] = '0',"
         "[DTODate] = '2025/03/07',[DTOTime] = '09:05:04',[DTOUser] = 'SYSTEM',[DTOMacID] = 'PC01'"
         " WHERE CO = '01' AND Branch = 'a1' AND StockCode = 'abc' AND LinkCode = 'l1'",
         "SELECT LastCostIncl FROM STKMaster", "12.075"},
        {"UPDATE STKPrice SET [Description] = 'Tin O''Beans',[Incl] = '23' WHERE CO = '01' AND Branch = 'a1' "
         "AND StockCode = 'abc' AND LinkCode = 'L1' AND PriceCode = 'retail'",
         "SELECT Description FROM STKPrice", "Tin O'Beans"},
        {"UPDATE STKBalance SET [Onhand] = '-3.25',[DTOMacID] = 'QXServer Update',[Cases] = '2' WHERE CO = '01' "
         "AND Branch = 'A1' AND StockCode = 'Abc' AND WH = 'w1'",
         "SELECT Onhand || '|' || Cases FROM STKBalance", "-3.25|2"},
        {"UPDATE STKBalHist SET [Onhand31] = '4' WHERE CO = '01' AND Branch = 'A1' AND StockCode = 'ABC' "
         "AND AP = '202503' AND WH = 'W1'",
         "SELECT typeof(Onhand31) || ':' || Onhand31 FROM STKBalHist", "real:4.0"},
        {"UPDATE STKDailyStats SET [SaleQty] = '2.5',[Units] = '3' WHERE CO = '01' AND Branch = 'A1' "
         "AND StockCode = 'ABC' AND LinkCode = 'L1' AND Period = '202503' AND Dayno = '7'",
         "SELECT SaleQty || '|' || Units FROM STKDailyStats", "2.5|3"},
        {"UPDATE STKDailyCosts SET [CO] = '01',[Period] = '202503',[Rebavg31] = '0.01' WHERE CO = '01' AND Branch = 'A1' "
         "AND StockCode = 'abc' AND LinkCode = 'L1' AND Period = '202503'",
         "SELECT Rebavg31 FROM STKDailyCosts", "0.01"},
        {"UPDATE POSDailySummary SET [Trantime] = '21:00:00',[Slipcnt] = '120' WHERE CO = '01' AND Branch = 'a1' "
         "AND TranDate = '2025/03/07'",
         "SELECT Trantime || '|' || Slipcnt FROM POSDailySummary", "21:00:00|120"},
    };
    for (const TUpdate &u : updates) {
        SCOPED_TRACE(u.sql);
        int affected = 0;
        QString error;
        ASSERT_TRUE(ho.Exec(QString::fromLatin1(u.sql), &error, &affected)) << error.toStdString();
        EXPECT_EQ(affected, 1);
        // Results are compared as text: '-3.25' and '2' stored in numeric columns join to -3.25|2,
        // and the REAL Onhand31 set from '4' reads real:4.0.
        EXPECT_EQ(ho.Scalar(QString::fromLatin1(u.check)).toString().toStdString(), u.expected);
    }
    // The existence tests select the record id.
    for (const char *sql : {"SELECT RECID FROM STKPrice WHERE CO = '01'", "SELECT RecID FROM STKBalance WHERE CO = '01'",
                            "SELECT RecID FROM STKBalHist WHERE CO = '01'", "SELECT RECID FROM STKDailyCosts WHERE CO = '01'",
                            "SELECT RECID FROM POSDailySummary WHERE CO = '01'", "SELECT * FROM STKDailyStats WHERE CO = '01'"})
        EXPECT_EQ(ho.Column0(QString::fromLatin1(sql)), (QVariantList{1})) << sql;
}

}  // namespace
