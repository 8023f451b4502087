/*
 * Implements the batch execution shared by the data modules, together with the modules'
 * constructors and their connect, close and execute members. Each module creates its connections
 * through one helper, binds its query components to them, and wires connection-lost handlers that
 * all apply one policy. Execute members fill a TExecOptions and pass one of two shared line
 * buffers, picked by memo number, to DbExecBuffer. DbExecBuffer empties the buffer and runs its
 * text as one batch; on failure it rolls back, writes the text to an error file, and reports
 * through a dialog or LastError. Connect members build the connection string, connect, and turn
 * any failure into an EDatabaseError that names the module and the database.
 */
#include "foundation/data/datamodules.h"
#include "foundation/services/errorbox.h"
#include "foundation/state/globals.h"
#include "foundation/state/workstationconfig.h"
#include "platform/application.h"

#include <QFile>
#include <QIcon>
#include <QTextStream>

namespace {

// A file that cannot be opened is ignored. Truncation means the file holds only the most recent
// failed batch.
void writeErrorFile(const QString &path, const QString &text) {
    QFile f(path);
    if (f.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        f.write(text.toUtf8());
    }
}

// Connect with the program's connection string; any failure becomes the
// module's connect error.
bool connectWith(TDBConnection &c, const QString &format, const QString &unit, const QString &host,
                 const QString &dbase, const QString &user, const QString &pswd, const QString &connector,
                 const QString &azure) {
    // A failure while building the string or connecting is rethrown as EDatabaseError. The
    // format's three placeholders take the unit, the database name and the reason, so callers see
    // a failure as an exception rather than as a false return.
    try {
        c.ConnectString = sg_ConnectString(host, dbase, user, pswd, connector, azure);
        c.Connect();
    } catch (const EOrvError &e) {
        throw EDatabaseError(format.arg(unit, dbase, e.Message()));
    }
    // Reached only after a Connect that did not throw; the result is the connection's own state.
    return c.Connected();
}

const QString kOrvantaConnect =
    QStringLiteral("%1.OrvantaConnect - Failed to connect to database [%2]. Reason: %3");

// The shared policy of every handler: a statement that was running is run
// again on a new connection; a query that was opening reconnects and raises.
void lostPolicy(TConnLostCause cause, TRetryMode &mode) {
    // Any other cause leaves mode as the caller passed it. WithReconnect passes rmRaise, so such a
    // loss raises.
    if (cause == TConnLostCause::clExecute)
        mode = TRetryMode::rmReconnectExecute;
    else if (cause == TConnLostCause::clOpen)
        mode = TRetryMode::rmReconnect;
}

// The failover flag sets both LocalFailover and Pooling. Because the module is the QObject parent,
// the connection is deleted with the module.
TDBConnection *makeConnection(const QString &name, QObject *owner, bool failover) {
    auto *c = new TDBConnection(name, owner);
    c->LocalFailover = failover;
    c->Pooling = failover;
    return c;
}

// Memo number 1 picks SQLBuffer1. Any other number, including 0 or 3, picks SQLBuffer2.
TLineStore *pickBuffer(int xMemoNo) { return xMemoNo == 1 ? SQLBuffer1.get() : SQLBuffer2.get(); }

} // namespace

bool DbExecBuffer(TDBConnection &connection, TDBQuery &query, TLineStore *buffer, const TExecOptions &o) {
    if (o.clearLastError)
        LastError.clear();
    // An absent or empty buffer succeeds without touching the connection, unless emptyIsSuccess is
    // off. In that case an empty text is still sent to DbExecText.
    if ((!buffer || buffer->Count() == 0) && o.emptyIsSuccess)
        return true;
    // The buffer is cleared before the batch runs, so after a failure its statements survive only
    // in the error file.
    const QString text = buffer ? buffer->Text() : QString();
    if (buffer)
        buffer->Clear();
    return DbExecText(connection, query, text, o);
}

bool DbExecText(TDBConnection &connection, TDBQuery &query, const QString &text, const TExecOptions &o) {
    // The query is pointed at the connection and given the text, but the batch itself runs through
    // the connection directly.
    query.SetConnection(&connection);
    query.SQL = QStringList{text};
    if (o.useTransaction && !o.catchTransactionStart)
        connection.StartTransaction(); // an error here is not caught: it travels on
    try {
        // With catchTransactionStart set, a failed start is treated like a failed batch: rollback,
        // error file, dialog and LastError.
        if (o.useTransaction && o.catchTransactionStart)
            connection.StartTransaction();
        connection.ExecuteBatch(text);
        if (o.useTransaction)
            connection.Commit();
        return true;
    } catch (const EOrvError &e) {
        if (o.useTransaction)
            connection.Rollback();
        // The error file is written before the dialog, so the text is saved even while the dialog
        // waits for the user.
        writeErrorFile(o.errorFile, text);
        if (o.showDialog)
            platform::ShowErrorDialog(QStringLiteral("SQL Error\r") + e.Message());
        // For example, the routine "rem_ExecSQL" gives "Uni.rem_ExecSQL - Error Executing SQL
        // Command. Reason: " followed by the message. Without a routine name, LastError is left as
        // it was.
        if (!o.lastErrorRoutine.isEmpty())
            LastError = QueryUnitName + QLatin1Char('.') + o.lastErrorRoutine +
                        QStringLiteral(" - Error Executing SQL Command. Reason: ") + e.Message();
        return false;
    }
}

// ---- TcData -----------------------------------------------------------------

TcData::TcData(QObject *owner) : QObject(owner) {
    setObjectName(QStringLiteral("cData"));
    // The common connection is created with failover and pooling, and all eight queries use it.
    OrvantaCommon = makeConnection(QStringLiteral("OrvantaCommon"), this, true);
    OrvantaCommon->OnConnectionLost = [this](TDBConnection &c, TConnLostCause cause, TRetryMode &m) {
        OrvantaCommonConnectionLost(c, cause, m);
    };
    for (TDBQuery *q : {&vcUpdSQL, &vcLoadQuery1, &vcQuery1, &vcQuery2, &vcQuery3, &vcUpdTemplate, &qryServices,
                        &vcImages})
        q->SetConnection(OrvantaCommon);
    // The load and read-only queries take a colon in their text literally.
    for (TDBQuery *q : {&vcLoadQuery1, &vcQuery1, &vcQuery2})
        q->ParamCheck = false;
}

// An open connection is closed first, so calling this again reconnects with the current
// CommonDBSettings.
bool TcData::ConnectDB_Common() {
    if (OrvantaCommon->Connected())
        OrvantaCommon->Close();
    OrvantaCommon->LocalFailover = true;
    return connectWith(*OrvantaCommon,
                       QStringLiteral("%1.CommonConnect - Failed to connect to database [%2]. Reason: %3"),
                       UnitName(), CommonDBSettings.Host, CommonDBSettings.DBName, CommonDBSettings.User,
                       CommonDBSettings.Pswd, CommonDBSettings.Connector, CommonDBSettings.OnAzure);
}

void TcData::CloseDB_Common() { OrvantaCommon->Close(); }

void TcData::Close_Query_Common() {
    for (TDBQuery *q : {&vcUpdSQL, &vcLoadQuery1, &vcUpdTemplate, &qryServices, &vcQuery1, &vcQuery2, &vcQuery3,
                        &vcImages})
        q->Close();
}

// Always runs SQLBuffer1. It keeps any earlier LastError and never shows a dialog.
bool TcData::cmn_ExecSQL() {
    TExecOptions o;
    o.clearLastError = false;
    o.emptyIsSuccess = false; // its callers always add a statement first
    o.showDialog = false;
    o.errorFile = EXEPath + QStringLiteral("CMNSQLError.TXT");
    return DbExecBuffer(*OrvantaCommon, vcUpdSQL, SQLBuffer1.get(), o);
}

void TcData::OrvantaCommonConnectionLost(TDBConnection &, TConnLostCause cause, TRetryMode &mode) {
    lostPolicy(cause, mode);
}

// ---- TgData -----------------------------------------------------------------

TgData::TgData(QObject *owner) : QObject(owner) {
    setObjectName(QStringLiteral("gData"));
    // The store and head-office connections are created without failover or pooling. Only RemoteDB
    // gets a connection-lost handler here.
    Orvanta = makeConnection(QStringLiteral("Orvanta"), this, false);
    RemoteDB = makeConnection(QStringLiteral("RemoteDB"), this, false);
    RemoteDB->OnConnectionLost = [this](TDBConnection &c, TConnLostCause cause, TRetryMode &m) {
        RemoteDBConnectionLost(c, cause, m);
    };
    for (TDBQuery *q : {&vUpdSQL, &vQryTrig, &vQuery1, &vQuery3, &vQuery10, &vQuery11})
        q->SetConnection(Orvanta);
    for (TDBQuery *q : {&remLoadQuery1, &remUpdSQL, &remQryTrig, &remQuery1})
        q->SetConnection(RemoteDB);
    for (TDBQuery *q : {&vQryTrig, &vQuery1, &vQuery3, &vQuery10, &vQuery11, &remQuery1, &remUpdSQL})
        q->ParamCheck = false;
}

bool TgData::ConnectDB_ORV(const QString &xDBConnector, const QString &xHost, const QString &xDBase,
                           const QString &xUser, const QString &xPswd, const QString &xAzure) {
    // Disconnecting first lets a second call replace the link. Pooling, failover and auto-commit
    // are switched off before the new connect.
    Orvanta->Disconnect();
    Orvanta->Pooling = false;
    Orvanta->LocalFailover = false;
    Orvanta->AutoCommit = false;
    return connectWith(*Orvanta, kOrvantaConnect, UnitName(), xHost, xDBase, xUser, xPswd, xDBConnector, xAzure);
}

bool TgData::ConnectDB_Remote(const QString &xDBConnector, const QString &xHost, const QString &xDBase,
                              const QString &xUser, const QString &xPswd, const QString &xAzure) {
    RemoteDB->Disconnect();
    RemoteDB->Pooling = false;
    RemoteDB->LocalFailover = false;
    RemoteDB->AutoCommit = false;
    return connectWith(*RemoteDB, kOrvantaConnect, UnitName(), xHost, xDBase, xUser, xPswd, xDBConnector,
                       xAzure);
}

void TgData::CloseDB_ORV() { Orvanta->Close(); }
void TgData::CloseDB_Remote() { RemoteDB->Close(); }

void TgData::Close_Query_ORV() {
    for (TDBQuery *q : {&vUpdSQL, &vQryTrig, &vQuery1, &vQuery3, &vQuery10, &vQuery11})
        q->Close();
}

void TgData::Close_Query_Remote() {
    for (TDBQuery *q : {&remLoadQuery1, &remUpdSQL, &remQryTrig, &remQuery1})
        q->Close();
}

// Runs the chosen buffer in one transaction, clears LastError first, and shows a dialog on
// failure.
bool TgData::orv_ExecSQL(int xMemoNo) {
    TExecOptions o;
    o.errorFile = EXEPath + QStringLiteral("SQL/SQLError-Orvanta.TXT");
    return DbExecBuffer(*Orvanta, vUpdSQL, pickBuffer(xMemoNo), o);
}

// Same as orv_ExecSQL but without a transaction around the batch.
bool TgData::orv_ExecSQL_NoTrans(int xMemoNo) {
    TExecOptions o;
    o.useTransaction = false;
    o.errorFile = EXEPath + QStringLiteral("SQL/SQLError-Orvanta.TXT");
    return DbExecBuffer(*Orvanta, vUpdSQL, pickBuffer(xMemoNo), o);
}

// The only store or head-office execute that sets LastError, naming rem_ExecSQL in it.
bool TgData::rem_ExecSQL(int xMemoNo) {
    TExecOptions o;
    o.lastErrorRoutine = QStringLiteral("rem_ExecSQL");
    o.errorFile = EXEPath + QStringLiteral("SQL/SQLError-RemoteDB.TXT");
    return DbExecBuffer(*RemoteDB, remUpdSQL, pickBuffer(xMemoNo), o);
}

QString TgData::ORV_GetSPID() {
    TDBQuery q(Orvanta);
    q.SQL << QStringLiteral("SELECT @@SPID AS SPID");
    try {
        // The error is shown and then rethrown, so the caller still receives the exception.
        q.Open();
        return q.FieldByName(QStringLiteral("SPID")).AsString();
    } catch (const EOrvError &e) {
        sg_ShowError(QStringLiteral("999999"), QStringLiteral("SQL Error on Table: SPID :-\r") + e.Message(),
                     QueryUnitName, QStringLiteral("ORV_GetSPID"));
        throw;
    }
}

void TgData::OrvantaConnectionLost(TDBConnection &, TConnLostCause cause, TRetryMode &mode) {
    lostPolicy(cause, mode);
}

void TgData::RemoteDBConnectionLost(TDBConnection &, TConnLostCause cause, TRetryMode &mode) {
    lostPolicy(cause, mode);
}

// ---- TtData -----------------------------------------------------------------

TtData::TtData(QObject *owner) : QObject(owner) {
    setObjectName(QStringLiteral("tData"));
    OrvantaTILL = makeConnection(QStringLiteral("OrvantaTILL"), this, true);
    OrvantaTILL->OnConnectionLost = [this](TDBConnection &c, TConnLostCause cause, TRetryMode &m) {
        OrvantaTILLConnectionLost(c, cause, m);
    };
    tUpdSQL.SetConnection(OrvantaTILL);
}

bool TtData::ConnectDB_TIL() {
    OrvantaTILL->Disconnect();
    OrvantaTILL->LocalFailover = true;
    const bool ok = connectWith(*OrvantaTILL,
                                QStringLiteral("%1.ConnectDB_TIL - Failed to connect to database [%2].\r: %3"),
                                UnitName(), LocalDBSettings.Host, LocalDBSettings.DBName, LocalDBSettings.User,
                                LocalDBSettings.Pswd, LocalDBSettings.Connector, LocalDBSettings.OnAzure);
    // The result callback runs only after a successful connect.
    if (ok && OnConnectionResult)
        OnConnectionResult(this);
    return ok;
}

void TtData::Disconnect_TIL() { OrvantaTILL->Close(); }

void TtData::CloseDB_TIL() {
    if (OrvantaTILL->Connected()) {
        Close_Query_TIL();
        OrvantaTILL->Close();
    }
}

void TtData::Close_Query_TIL() { tUpdSQL.Close(); }

// Unlike the other execute members, this one checks the link up front. An empty buffer returns
// true after LastError is cleared; an unconnected link returns false with LastError set, without
// the batch attempting to connect.
bool TtData::til_ExecSQL(int xMemoNo) {
    LastError.clear();
    TLineStore *buffer = pickBuffer(xMemoNo);
    if (!buffer || buffer->Count() == 0)
        return true;
    if (!OrvantaTILL->Connected()) {
        LastError = UnitName() + QStringLiteral(".til_ExecSQL - Not connected to the TILL database.");
        return false;
    }
    tUpdSQL.Close();
    tUpdSQL.SQL.clear();
    TExecOptions o;
    o.showDialog = false;
    o.lastErrorRoutine = QStringLiteral("til_ExecSQL");
    o.errorFile = SQLPath + QStringLiteral("SQLError-TILL.log");
    // The error log goes under SQLPath rather than EXEPath.
    return DbExecBuffer(*OrvantaTILL, tUpdSQL, buffer, o);
}

void TtData::OrvantaTILLConnectionLost(TDBConnection &, TConnLostCause cause, TRetryMode &mode) {
    lostPolicy(cause, mode);
}

// ---- TcfgData ---------------------------------------------------------------

TcfgData::TcfgData(QObject *owner) : QObject(owner) {
    setObjectName(QStringLiteral("cfgData"));
    ControlDB = makeConnection(QStringLiteral("ControlDB"), this, true);
    ConfigDB = makeConnection(QStringLiteral("ConfigDB"), this, true);
    ControlDB->OnConnectionLost = [this](TDBConnection &c, TConnLostCause cause, TRetryMode &m) {
        ControlDBConnectionLost(c, cause, m);
    };
    ConfigDB->OnConnectionLost = [this](TDBConnection &c, TConnLostCause cause, TRetryMode &m) {
        ConfigDBConnectionLost(c, cause, m);
    };
    conUpdSQL.SetConnection(ControlDB);
    cfgUpdSQL.SetConnection(ConfigDB);
}

bool TcfgData::ConnectDB_CON(const QString &xDBConnector, const QString &xHost, const QString &xDBase,
                             const QString &xUser, const QString &xPswd, const QString &xAzure) {
    ControlDB->Disconnect();
    ControlDB->LocalFailover = true;
    return connectWith(*ControlDB, kOrvantaConnect, UnitName(), xHost, xDBase, xUser, xPswd, xDBConnector, xAzure);
}

bool TcfgData::ConnectDB_CFG(const QString &xDBConnector, const QString &xHost, const QString &xDBase,
                             const QString &xUser, const QString &xPswd, const QString &xAzure) {
    ConfigDB->Disconnect();
    ConfigDB->LocalFailover = true;
    return connectWith(*ConfigDB, kOrvantaConnect, UnitName(), xHost, xDBase, xUser, xPswd, xDBConnector, xAzure);
}

// The control and configuration executes write to the same error file, so a failure in one
// overwrites the other's saved batch.
bool TcfgData::con_ExecSQL(int xMemoNo) {
    TExecOptions o;
    o.clearLastError = false;
    o.showDialog = false;
    o.errorFile = EXEPath + QStringLiteral("SQL/SQLError-Config.TXT");
    return DbExecBuffer(*ControlDB, conUpdSQL, pickBuffer(xMemoNo), o);
}

bool TcfgData::cfg_ExecSQL(int xMemoNo) {
    TExecOptions o;
    o.clearLastError = false;
    o.showDialog = false;
    o.errorFile = EXEPath + QStringLiteral("SQL/SQLError-Config.TXT");
    return DbExecBuffer(*ConfigDB, cfgUpdSQL, pickBuffer(xMemoNo), o);
}

void TcfgData::ControlDBConnectionLost(TDBConnection &, TConnLostCause cause, TRetryMode &mode) {
    lostPolicy(cause, mode);
}

void TcfgData::ConfigDBConnectionLost(TDBConnection &, TConnLostCause cause, TRetryMode &mode) {
    lostPolicy(cause, mode);
}

// ---- TmData -----------------------------------------------------------------

TmData::TmData(QObject *owner) : QObject(owner) {
    setObjectName(QStringLiteral("mData"));
    MasterDB = makeConnection(QStringLiteral("MasterDB"), this, true);
    MasterDB->OnConnectionLost = [this](TDBConnection &c, TConnLostCause cause, TRetryMode &m) {
        MasterDBConnectionLost(c, cause, m);
    };
    msUpdSQL.SetConnection(MasterDB);
}

bool TmData::ConnectDB_MST(const QString &xDBConnector, const QString &xHost, const QString &xDBase,
                           const QString &xUser, const QString &xPswd, const QString &xAzure) {
    // Closes an open connection first, so repeated calls reconnect.
    if (MasterDB->Connected())
        MasterDB->Close();
    MasterDB->LocalFailover = true;
    return connectWith(*MasterDB, kOrvantaConnect, UnitName(), xHost, xDBase, xUser, xPswd, xDBConnector, xAzure);
}

void TmData::Disconnect_MST() { MasterDB->Close(); }

bool TmData::mst_ExecSQL() {
    TExecOptions o;
    o.showDialog = false;
    o.errorFile = EXEPath + QStringLiteral("MasterDBError.TXT");
    // Always runs SQLBuffer1, whatever a caller has put in SQLBuffer2.
    return DbExecBuffer(*MasterDB, msUpdSQL, SQLBuffer1.get(), o);
}

void TmData::MasterDBConnectionLost(TDBConnection &, TConnLostCause cause, TRetryMode &mode) {
    lostPolicy(cause, mode);
}

// ---- TsData -----------------------------------------------------------------

static void registerImages() { Q_INIT_RESOURCE(images); }

TsData::TsData(QObject *owner) : QObject(owner) {
    setObjectName(QStringLiteral("sData"));
    // The images live in the program's core library; make them known.
    registerImages();
}

// The image is looked up by number in the registered resources: index 3 reads ":/images/3.png".
QIcon TsData::MainImage(int index) const {
    return QIcon(QStringLiteral(":/images/%1.png").arg(index));
}
