#pragma once
// Test support for the uploads: a program folder with the common, the store
// and the head-office database, the data modules connected to them, the
// store's settings, and fixed clocks (2025/03/07 10:11:12). Helpers add
// store triggers, read the run log without its time prefix and read back
// the statements a failed head-office execute saved.
#include "foundation/services/runlog.h"
#include "foundation/state/globals.h"
#include "modal.h"
#include "platform/clock.h"
#include "server/triggers/trigcontrol.h"
#include "testenv.h"

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <gtest/gtest.h>

namespace testenv {

class UploadTest : public ::testing::Test {
protected:
    // The trigger type and the head-office table of the upload under test.
    UploadTest(const QString &txTp, const QString &table) : txTp(txTp), table(table) {}

    void SetUp() override;
    void TearDown() override;

    // A trigger of the fixture's type, pending, of branch 001.
    void addTrigger(const QString &key = QString(), const QString &co = QStringLiteral("01"));
    // A trigger of any type, company, branch and status.
    void addTriggerOf(const QString &type, const QString &key, const QString &co = QStringLiteral("01"),
                      const QString &branch = QStringLiteral("001"), const QString &status = QStringLiteral("0"));
    // TrigRow set afresh to a trigger of the fixture's type, branch 001.
    void setTrigRow(const QString &key = QString(), const QString &co = QStringLiteral("01"));
    // Columns of a trigger row, joined by "|".
    QString trigger(int recId, const char *columns = "Status, ReturnMsg") const;
    // The run log, each line without its time prefix ("<bad prefix>" before
    // a line whose prefix is not the fixed time, or with anyLogTime, not a
    // time of 03/07).
    QStringList logText() const;

    // The head office rejects the row of tableName whose column has this value.
    void rejectRow(const QString &tableName, const QString &event, const QString &column, const QString &value,
                   const QString &message);
    // The head office rejects, on insert into the fixture's table, the row
    // whose column has this value.
    void rejectAtHeadOffice(const QString &value, const QString &column = QStringLiteral("StockCode"));
    // Runs the pending triggers while the head office rejects the upload: the
    // error message is answered and the first trigger failed on the execute.
    void runRejected();
    // The statements a failed head-office execute saved
    // (SQL/SQLError-RemoteDB.TXT), whole and line by line.
    QString sentStatements() const;
    QStringList sentLines() const;

    // Rows of the fixture's table at the head office.
    QString headOfficeCount() const;
    int headOfficeRows() const { return headOfficeCount().toInt(); }

    // Set in a fixture's constructor to differ from the defaults.
    QDateTime serverTime = QDateTime(QDate(2025, 3, 7), QTime(10, 11, 12));   // the engine clock
    QString userCode;           // UserCode; left as it is when null
    bool anyLogTime = false;    // the test moves the local clock within 03/07

    const QString txTp, table;
    ProgramFolder folder;
    DataModules modules;
    QString common, store, remote;
};

} // namespace testenv
