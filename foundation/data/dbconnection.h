#pragma once
// The connection and query layer that every data module builds on.
//
// One layer, two engines:
//  * embedded SQLite: a host written "sqlite:" + folder (a relative folder is
//    taken from the program folder); the database name names <folder>/<name>.db.
//    The T-SQL that the program writes is run through the dialect adapter.
//  * Microsoft SQL Server through ODBC, for every other host; the T-SQL text is
//    sent as it stands, a batch in one round trip.
// A host written "sqliteodbc:" + folder reaches the same embedded files through
// unixODBC's SQLite driver with the adapter, so the ODBC transport can be
// exercised apart from the dialect.
#include "platform/errors.h"

#include <QDateTime>
#include <QHash>
#include <QObject>
#include <QSqlDatabase>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <memory>
#include <vector>

enum class TDbTransport { Sqlite, Odbc };
enum class TDbDialect { TSql, Adapted };
enum class TRetryMode { rmRaise, rmReconnect, rmReconnectExecute };

// Where a connection string leads: filled from the connection string and the
// service settings.
struct TDbTarget {
    TDbTransport transport = TDbTransport::Odbc;
    TDbDialect dialect = TDbDialect::TSql;
    QString file;               // embedded: the database file
    QString odbcConnectString;  // ODBC: the driver's connection string (holds the password)
    int loginTimeoutSecs = 15;
    QString database;           // the database name as configured
};

// Parses the program's connection string ("Provider Name=SQL Server;Server=...")
// and turns it into a target. Throws EDatabaseError with a clear reason.
TDbTarget DbResolveTarget(const QString &connectString);

// The name of the SQL Server ODBC driver: service setting "ODBCDriver" of
// section "Database", FreeTDS when missing.
QString DbOdbcDriverName();

class TDBConnection : public QObject {
    Q_OBJECT
public:
    explicit TDBConnection(const QString &name, QObject *owner = nullptr);
    ~TDBConnection() override;

    QString Name() const { return name_; }

    // Settings that the data modules set before connecting.
    QString ConnectString;
    bool LocalFailover = false;
    bool Pooling = false;
    bool AutoCommit = true;

    // Called when the connection breaks while LocalFailover is on; it may set
    // the retry mode. Without a handler the mode stays rmRaise.
    std::function<void(TDBConnection &, TConnLostCause, TRetryMode &)> OnConnectionLost;
    // Sees every command text an execute sends (measurements and diagnostics).
    std::function<void(const QString &)> OnBatch;

    void Connect();            // throws EDatabaseError with the engine's reason
    void Disconnect();
    void Close() { Disconnect(); }
    bool Connected() const { return connected_; }

    void StartTransaction();   // throws EDatabaseError
    void Commit();
    void Rollback();
    bool InTransaction() const { return inTransaction_; }

    // Runs a command text (one or more statements). SQL Server takes it in one
    // round trip; the embedded engine runs it statement by statement.
    void ExecuteBatch(const QString &text);

    // Runs a query and fetches every row; parameters bound by name (":Name").
    struct TResultSet {
        QStringList fields;
        std::vector<std::vector<QVariant>> rows;
    };
    TResultSet Fetch(const QString &text, const QHash<QString, QVariant> &params, bool paramCheck);

    TDbDialect Dialect() const { return target_.dialect; }
    TDbTransport Transport() const { return target_.transport; }
    QString DatabaseName() const { return target_.database; }
    int SPID() const { return spid_; }

    // Test seam: the engine handle is dropped under the layer, as a network
    // failure would; the layer finds out at the next statement.
    void BreakConnection();

private:
    template <typename Fn> auto WithReconnect(TConnLostCause cause, Fn &&fn) -> decltype(fn());
    void RawExec(const QString &statement, const QHash<QString, QVariant> &params,
                 bool paramCheck, TResultSet *out);
    void RawExecEmbedded(const QString &statement, TResultSet *out);
    void RunOne(const QString &statement, const QHash<QString, QVariant> &params,
                bool paramCheck, TResultSet *out);
    [[noreturn]] void RaiseFromQuery(const class QSqlError &err);
    QString name_;
    QString qtName_;
    QSqlDatabase db_;
    TDbTarget target_;
    bool connected_ = false;
    bool broken_ = false;
    bool inTransaction_ = false;
    int spid_ = 0;
};

// One field of the current row.
class TDbField {
public:
    TDbField() = default;
    TDbField(QString name, QVariant value) : name_(std::move(name)), value_(std::move(value)) {}
    QString FieldName() const { return name_; }
    bool IsNull() const { return value_.isNull(); }
    QVariant Value() const { return value_; }
    QString AsString() const;        // a date-time value in the program's format
    int AsInteger() const;           // raises EConvertError when the text is no integer
    double AsFloat() const;          // raises EConvertError when the text is no number
    bool AsBoolean() const;
    QDateTime AsDateTime() const;    // raises EConvertError when the value is no date
private:
    QString name_;
    QVariant value_;
};

// A query component: SQL text in lines, provider options, named parameters,
// rows fetched whole on open.
class TDBQuery {
public:
    explicit TDBQuery(TDBConnection *connection = nullptr) : connection_(connection) {}

    void SetConnection(TDBConnection *c) { connection_ = c; }
    TDBConnection *Connection() const { return connection_; }

    // The SQL text, line by line.
    QStringList SQL;
    QString SQLText() const { return SQL.join(QStringLiteral("\r\n")); }
    // When false, a colon in the text is taken literally.
    bool ParamCheck = true;
    void SetOption(const QString &name, const QString &value) { options_[name] = value; }
    QString Option(const QString &name) const { return options_.value(name); }
    void ParamByName(const QString &name, const QVariant &value) { params_[name] = value; }
    void ClearParams() { params_.clear(); }

    // A closed connection opens again, with its last settings, when a query on
    // it runs. Errors come as EDatabaseError.
    void Open();
    void ExecSQL();
    void Close();
    bool Active() const { return active_; }

    bool Eof() const { return !active_ || row_ >= static_cast<int>(result_.rows.size()); }
    void First() { row_ = 0; }
    void Next() { ++row_; }
    int RecordCount() const { return static_cast<int>(result_.rows.size()); }
    int FieldCount() const { return static_cast<int>(result_.fields.size()); }
    QStringList FieldNames() const { return result_.fields; }
    TDbField Field(int index) const;
    // The value of column index of the current row (no checks: for hot loops).
    const QVariant &ValueAt(int index) const {
        return result_.rows[static_cast<size_t>(row_)][static_cast<size_t>(index)];
    }
    // Field names compare without letter case; an unknown name raises.
    TDbField FieldByName(const QString &name) const;
    bool HasField(const QString &name) const;

private:
    TDBConnection *connection_ = nullptr;
    QHash<QString, QString> options_;
    QHash<QString, QVariant> params_;
    TDBConnection::TResultSet result_;
    bool active_ = false;
    int row_ = 0;
};

// Makes an embedded database file from schema files (SQL scripts). An existing
// file is replaced. Throws EDatabaseError.
void DbCreateEmbeddedDatabase(const QString &file, const QStringList &schemaFiles);
// Runs a script (statements separated by ";") on an embedded database file.
void DbRunEmbeddedScript(const QString &file, const QString &script);
