#pragma once
// The store-trigger control: reads a batch of pending change triggers of the
// session's company and branch, hands each to the upload module its type
// names, and writes the outcome back into the trigger row.
#include <QString>
#include <functional>
#include <vector>

// The trigger row being processed.
struct TTrigRow {
    int RecID = 0;
    QString Status, CO, Branch, TxTp, StockCode, LinkCode, Description1, PriceCode, Account, SubAccount,
        DocNo, Text1, Text2, Text3;
};
inline TTrigRow TrigRow;
// The message an upload module leaves when it fails.
inline QString TrigResultMsg;

// Head-office host and database of the current cycle; company and branch of
// the command line.
inline QString RemoteHost;
inline QString RemoteDBase;
inline QString CmdCO;
inline QString CmdBranch;

// Trigger status codes.
inline const QString TrigPending = QStringLiteral("0");
inline const QString TrigTaken = QStringLiteral("5");
inline const QString TrigFailed = QStringLiteral("2");
inline const QString TrigUploaded = QStringLiteral("9");

// One row of the dispatch table: a trigger type and its upload run.
struct TUploadDispatch {
    QString txTp;
    std::function<bool()> run;
};
// The upload modules, by trigger type.
const std::vector<TUploadDispatch> &hsc_DispatchTable();

void hsc_ReadSvrTrig();
void hsc_ProcessSvrTrig();
bool hsc_UpdateSvrTrig(const QString &Status, const QString &Message, int RecID);
