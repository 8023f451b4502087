#pragma once
// The six data modules: containers of the program's connections and of the
// query components that other units use, with their connect, close and batch
// execute operations and the connection-lost policy.
#include "foundation/data/dbconnection.h"

#include <QObject>
#include <QString>
#include <memory>

class TLineStore;

// Shared batch execute: runs a buffer in one transaction (or none), saving the
// batch to the error file on failure. The options say how the family members
// differ.
struct TExecOptions {
    bool clearLastError = true;
    bool emptyIsSuccess = true;
    bool useTransaction = true;
    bool showDialog = true;
    QString lastErrorRoutine;   // set: LastError := "<unit>.<routine> - Error Executing SQL Command. Reason: " + message
    QString errorFile;
    bool catchTransactionStart = false; // a failed transaction start is handled as a failed batch
};
bool DbExecBuffer(TDBConnection &connection, TDBQuery &query, TLineStore *buffer,
                  const TExecOptions &options);
// The same for a command text of its own.
bool DbExecText(TDBConnection &connection, TDBQuery &query, const QString &text,
                const TExecOptions &options);

// The unit name of the query component's class, as error texts name it.
inline const QString QueryUnitName = QStringLiteral("Uni");

// Common suite database.
class TcData : public QObject {
    Q_OBJECT
public:
    explicit TcData(QObject *owner = nullptr);
    static QString UnitName() { return QStringLiteral("DataUCMN"); }

    TDBConnection *OrvantaCommon;
    TDBQuery vcUpdSQL, vcLoadQuery1, vcQuery1, vcQuery2, vcQuery3, vcUpdTemplate, qryServices,
        vcImages;

    bool ConnectDB_Common();
    void CloseDB_Common();
    void Close_Query_Common();
    bool cmn_ExecSQL();
    void OrvantaCommonConnectionLost(TDBConnection &c, TConnLostCause cause, TRetryMode &mode);
};

// Store database and head-office database.
class TgData : public QObject {
    Q_OBJECT
public:
    explicit TgData(QObject *owner = nullptr);
    static QString UnitName() { return QStringLiteral("DataUORV"); }

    TDBConnection *Orvanta;
    TDBConnection *RemoteDB;
    TDBQuery vUpdSQL, vQryTrig, vQuery1, vQuery3, vQuery10, vQuery11;
    TDBQuery remLoadQuery1, remUpdSQL, remQryTrig, remQuery1;

    bool ConnectDB_ORV(const QString &xDBConnector, const QString &xHost, const QString &xDBase,
                       const QString &xUser, const QString &xPswd, const QString &xAzure);
    bool ConnectDB_Remote(const QString &xDBConnector, const QString &xHost, const QString &xDBase,
                          const QString &xUser, const QString &xPswd, const QString &xAzure);
    void CloseDB_ORV();
    void Disconnect_ORV() { CloseDB_ORV(); }
    void CloseDB_Remote();
    void Close_Query_ORV();
    void Close_Query_Remote();
    bool orv_ExecSQL(int xMemoNo);
    bool orv_ExecSQL_NoTrans(int xMemoNo);
    bool rem_ExecSQL(int xMemoNo);
    QString ORV_GetSPID();
    void OrvantaConnectionLost(TDBConnection &c, TConnLostCause cause, TRetryMode &mode);
    void RemoteDBConnectionLost(TDBConnection &c, TConnLostCause cause, TRetryMode &mode);
};

// Till database (the Local section of the workstation configuration).
class TtData : public QObject {
    Q_OBJECT
public:
    explicit TtData(QObject *owner = nullptr);
    static QString UnitName() { return QStringLiteral("DataUTIL"); }

    TDBConnection *OrvantaTILL;
    TDBQuery tUpdSQL;
    std::function<void(QObject *sender)> OnConnectionResult;

    bool ConnectDB_TIL();
    void Disconnect_TIL();
    void CloseDB_TIL();
    void Close_Query_TIL();
    bool til_ExecSQL(int xMemoNo);
    void OrvantaTILLConnectionLost(TDBConnection &c, TConnLostCause cause, TRetryMode &mode);
};

// Control and configuration databases.
class TcfgData : public QObject {
    Q_OBJECT
public:
    explicit TcfgData(QObject *owner = nullptr);
    static QString UnitName() { return QStringLiteral("DataUCFG"); }

    TDBConnection *ControlDB;
    TDBConnection *ConfigDB;
    TDBQuery conUpdSQL, cfgUpdSQL;

    bool ConnectDB_CON(const QString &xDBConnector, const QString &xHost, const QString &xDBase,
                       const QString &xUser, const QString &xPswd, const QString &xAzure);
    bool ConnectDB_CFG(const QString &xDBConnector, const QString &xHost, const QString &xDBase,
                       const QString &xUser, const QString &xPswd, const QString &xAzure);
    bool con_ExecSQL(int xMemoNo);
    bool cfg_ExecSQL(int xMemoNo);
    void ControlDBConnectionLost(TDBConnection &c, TConnLostCause cause, TRetryMode &mode);
    void ConfigDBConnectionLost(TDBConnection &c, TConnLostCause cause, TRetryMode &mode);
};

// The server's master database.
class TmData : public QObject {
    Q_OBJECT
public:
    explicit TmData(QObject *owner = nullptr);
    static QString UnitName() { return QStringLiteral("DataUMST"); }

    TDBConnection *MasterDB;
    TDBQuery msUpdSQL;

    bool ConnectDB_MST(const QString &xDBConnector, const QString &xHost, const QString &xDBase,
                       const QString &xUser, const QString &xPswd, const QString &xAzure);
    void Disconnect_MST();
    bool mst_ExecSQL();
    void MasterDBConnectionLost(TDBConnection &c, TConnLostCause cause, TRetryMode &mode);
};

class QIcon;
// Image lists and styles.
class TsData : public QObject {
    Q_OBJECT
public:
    explicit TsData(QObject *owner = nullptr);
    static QString UnitName() { return QStringLiteral("DataSYS"); }
    // The 16 by 16 images that status panels and buttons draw, by index.
    QIcon MainImage(int index) const;
};

// The modules, published under their global names by the main block.
inline TsData *sData = nullptr;
inline TcfgData *cfgData = nullptr;
inline TcData *cData = nullptr;
inline TgData *gData = nullptr;
inline TmData *mData = nullptr;
inline TtData *tData = nullptr;
