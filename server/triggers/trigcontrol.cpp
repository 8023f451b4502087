/*
 * Processes pending upload triggers. hsc_ReadSvrTrig selects up to 200 pending GSM rows of the
 * session's company and branch, in RecID order, into gData->vQryTrig. hsc_ProcessSvrTrig then
 * walks that result, copies each row into the shared TrigRow and runs the routine whose code in
 * hsc_DispatchTable equals TxTp, and hsc_UpdateSvrTrig writes the outcome back to the row. The
 * routines report through TrigRow.Status and TrigResultMsg, which the loop reads after each call,
 * so hsc_ReadSvrTrig must run first to open the query the loop reads.
 */
#include "server/triggers/trigcontrol.h"
#include "foundation/data/datamodules.h"
#include "foundation/services/dates.h"
#include "foundation/services/runlog.h"
#include "foundation/services/sqltext.h"
#include "foundation/state/globals.h"
#include "server/upload/posdailysummary.h"
#include "server/upload/stkbalance.h"
#include "server/upload/stkbalhist.h"
#include "server/upload/stkdailycosts.h"
#include "server/upload/stkdailystats.h"
#include "server/upload/stkmaster.h"

const std::vector<TUploadDispatch> &hsc_DispatchTable() {
    // The function-local static builds the table once. Codes are compared exactly and the first
    // match ends the search, so a code listed twice would only ever reach its first entry.
    static const std::vector<TUploadDispatch> table = {
        {QStringLiteral("GSMSMT"), hs_Process_STKMaster},
        {QStringLiteral("GSMBAL"), hs_Process_STKBalance},
        {QStringLiteral("GSMBLH"), hs_Process_STKBalHist},
        {QStringLiteral("GSMSDS"), hs_Process_STKDailyStats},
        {QStringLiteral("GSMSDC"), hs_Process_STKDailyCosts},
        {QStringLiteral("GSMPSS"), hs_Process_POSDailySummary},
    };
    return table;
}

void hsc_ReadSvrTrig() {
    AddLogLine(QStringLiteral("Reading Local SvrTrig on [") + LocalDBSettings.Host + QStringLiteral("] ") +
               LocalDBSettings.DBName + QStringLiteral("..."));
    TDBQuery &q = gData->vQryTrig;
    q.Close();
    q.SetOption(QStringLiteral("CursorType"), QStringLiteral("ctDefaultResultSet"));
    q.SetOption(QStringLiteral("FetchAll"), QStringLiteral("True"));
    q.SQL.clear();
    // TOP(200) caps each cycle at 200 rows; further pending rows wait for later cycles, oldest
    // RecID first.
    q.SQL << QStringLiteral("SELECT TOP(200) * FROM SVRTrig WITH (NOLOCK) ")
          << QStringLiteral(" WHERE [CO] = ") + sg_QuotedStr(CompanyInfo.CO)
          << QStringLiteral(" AND [Branch] = ") + sg_QuotedStr(BranchInfo.Branch)
          << QStringLiteral(" AND [TxTp] LIKE (") + sg_QuotedStr(QStringLiteral("GSM%")) + QLatin1Char(')')
          << QStringLiteral(" AND [Status] = ") + sg_QuotedStr(TrigPending)
          << QStringLiteral(" ORDER BY [RecID] ");
    // Any error while the batch is read or processed ends the batch; the row
    // in hand is not written back and stays pending.
    auto batchError = [](const QString &message) {
        AddLogLine(QStringLiteral("SQL Error reading SVRTRIG on [") + RemoteHost + QStringLiteral("] ") + RemoteDBase +
                   QLatin1Char('\r') + message);
    };
    try {
        q.Open();
        // An empty result is logged and returns without entering the loop.
        if (q.Eof()) {
            AddLogLine(QStringLiteral(">> NO RECORDS TO PROCESS"));
            return;
        }
        const int n = q.RecordCount();
        AddLogLine(QStringLiteral("Records Found to Process : ") + QString::number(n));
        hsc_ProcessSvrTrig();
        // This prints the same n as before the loop, even when some rows failed.
        AddLogLine(QString::number(n) + QStringLiteral(" Records Processed..."));
    } catch (const EOrvError &e) {
        batchError(e.Message());
    } catch (const std::exception &e) {
        batchError(QString::fromUtf8(e.what()));
    }
}

void hsc_ProcessSvrTrig() {
    TDBQuery &q = gData->vQryTrig;
    const int n = q.RecordCount();
    q.First();
    // i counts from 1 only for the progress line, while the rows themselves advance through Next.
    for (int i = 1; i <= n; ++i) {
        auto text = [&q](const char *column) { return q.FieldByName(QLatin1String(column)).AsString(); };
        TrigRow.RecID = q.FieldByName(QStringLiteral("RecID")).AsInteger();
        TrigRow.Status = text("Status");
        TrigRow.CO = text("CO");
        TrigRow.Branch = text("Branch");
        TrigRow.TxTp = text("TxTp");
        TrigRow.StockCode = text("StockCode");
        TrigRow.LinkCode = text("LinkCode");
        TrigRow.Description1 = text("Description1");
        TrigRow.PriceCode = text("PriceCode");
        TrigRow.Account = text("Account");
        TrigRow.SubAccount = text("SubAccount");
        TrigRow.DocNo = text("DocNo");
        TrigRow.Text1 = text("Text1");
        TrigRow.Text2 = text("Text2");
        TrigRow.Text3 = text("Text3");

        AddLogLine(QStringLiteral("Processing : ") + QString::number(i) + QLatin1Char('/') + QString::number(n) +
                   QStringLiteral(" - [") + TrigRow.TxTp + QLatin1Char(']'));
        // Status starts as TrigTaken. A matched routine that returns false makes it TrigFailed
        // with its TrigResultMsg. A TxTp with no entry stays TrigTaken, and so does a routine that
        // returns true without setting TrigUploaded; both are logged as not handled.
        TrigRow.Status = TrigTaken;
        TrigResultMsg.clear();
        QString message;
        for (const TUploadDispatch &d : hsc_DispatchTable()) {
            if (TrigRow.TxTp == d.txTp) {
                if (!d.run()) {
                    message = TrigResultMsg;
                    TrigRow.Status = TrigFailed;
                }
                break;
            }
        }
        if (TrigRow.Status == TrigTaken)
            message = QStringLiteral("Transaction Type NOT handled by this Service");
        else if (TrigRow.Status == TrigUploaded)
            message = QStringLiteral("Processed Successfully");
        AddLogLine(QLatin1Char('[') + TrigRow.TxTp + QStringLiteral("] - ") + message);
        // Each row read is written back, unmatched ones included, before the query moves on.
        hsc_UpdateSvrTrig(TrigRow.Status, message, TrigRow.RecID);
        q.Next();
    }
}

bool hsc_UpdateSvrTrig(const QString &Status, const QString &Message, int RecID) {
    // The message is cut to its first 200 characters. The row is stamped with today's date and
    // time, the fixed user name and PCName, and RecID is quoted as text.
    const QString sql = QStringLiteral("UPDATE SVRTrig SET ") + QStringLiteral(" [Status] = ") + sg_QuotedStr(Status) +
                        QLatin1Char(',') + QStringLiteral(" [ReturnMsg] = ") + sg_QuotedStr(Message.left(200)) +
                        QLatin1Char(',') + QStringLiteral(" [ProcessDate] = ") + sg_QuotedStr(sg_GetDate(0)) +
                        QLatin1Char(',') + QStringLiteral(" [ProcessTime] = ") + sg_QuotedStr(sg_GetTime()) +
                        QLatin1Char(',') + QStringLiteral(" [ProcessUser] = ") +
                        sg_QuotedStr(QStringLiteral("QXStoreSvr")) + QLatin1Char(',') +
                        QStringLiteral(" [ProcessMacID] = ") + sg_QuotedStr(PCName) + QStringLiteral(" WHERE [RecID] = ") +
                        sg_QuotedStr(QString::number(RecID));
    TExecOptions o;
    o.clearLastError = false;
    o.catchTransactionStart = true;
    // SQL errors go to an error file in the SQL folder under EXEPath.
    o.errorFile = EXEPath + QStringLiteral("SQL/SQLError-Orvanta.TXT");
    return DbExecText(*gData->Orvanta, gData->vUpdSQL, sql, o);
}
