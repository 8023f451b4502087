/*
 * Sends the day's birthday messages through the SMS component's shared SMS* variables and records
 * each sent one in EMPTxans, limited to the session's company and branch. One query reads today's
 * birthday employees with a count of their POSEMP rows for today; the loop skips counted
 * employees, sends for the rest and writes one insert after each success, so a later call on the
 * same day finds them counted.
 */
#include "server/login/birthdays.h"
#include "foundation/data/datamodules.h"
#include "foundation/services/dates.h"
#include "foundation/services/errorbox.h"
#include "foundation/services/sqlbuffer.h"
#include "foundation/services/sqltext.h"
#include "foundation/state/globals.h"
#include "platform/errors.h"
#include "sms/smstxtp.h"

bool sli_Process_Birthday_SMSs() {
    const QString txTp = QStringLiteral("POSEMP");
    TDBQuery q(gData->Orvanta);
    q.ParamCheck = false;
    // SUBSTRING(…, 6, 5) takes characters 6 to 10 of a "yyyy/mm/dd" text, the "mm/dd" part, so
    // birthdays match by month and day in any year; the LEFT JOIN with GROUP BY gives SMSSent 0
    // when no POSEMP row exists today.
    q.SQL << QStringLiteral("SELECT T0.[EmplNo], T0.[EmplName], T0.[BirthDate], T0.[IDNo], T0.[Telephone], T0.[CellPhone], ") +
                 QStringLiteral(" COUNT(T1.EmplNo) AS [SMSSent]") + QStringLiteral(" FROM EMPMaster T0 WITH (NOLOCK)") +
                 QStringLiteral(" LEFT OUTER JOIN EMPTxans T1") + QStringLiteral(" ON T1.[CO] = T0.[CO]") +
                 QStringLiteral(" AND T1.[Branch] = T0.[Branch]") + QStringLiteral(" AND T1.[EmplNo] = T0.[EmplNo]") +
                 QStringLiteral(" AND T1.[TranDate] = ") + sg_QuotedStr(sg_GetDate(0)) +
                 QStringLiteral(" AND T1.[TxTp] = ") + sg_QuotedStr(txTp) + QStringLiteral(" WHERE T0.[CO] = ") +
                 sg_QuotedStr(CompanyInfo.CO) + QStringLiteral(" AND T0.[Branch] = ") + sg_QuotedStr(BranchInfo.Branch) +
                 QStringLiteral(" AND SUBSTRING(T0.[BirthDate], 6, 5) = SUBSTRING(") + sg_QuotedStr(sg_GetDate(0)) +
                 QStringLiteral(", 6, 5)") +
                 QStringLiteral(" GROUP BY T0.[EmplNo], T0.[EmplName], T0.[BirthDate], T0.[IDNo], T0.[Telephone], T0.[CellPhone]") +
                 QStringLiteral(" ORDER BY [EmplName]");
    try {
        q.Open();
    } catch (const EDatabaseError &e) {
        sg_ShowError(QStringLiteral("999999"), QStringLiteral("SQL Error on Table: [EMPMaster] :-\r") + e.Message(),
                     QueryUnitName, QStringLiteral("sli_Process_Birthday_SMSs"));
        throw;
    }
    if (q.Eof())
        return false;

    for (; !q.Eof(); q.Next()) {
        if (q.FieldByName(QStringLiteral("SMSSent")).AsInteger() > 0)
            continue;
        // Clears the previous employee's variables before this one's are set.
        syssms_ClearTxanVars();
        SMSTxTp = txTp;
        SMSAccount = q.FieldByName(QStringLiteral("EmplNo")).AsString();
        SMSAccName = q.FieldByName(QStringLiteral("EmplName")).AsString();
        SMSTranDate = q.FieldByName(QStringLiteral("BirthDate")).AsString();
        if (!syssms_SendSMS_By_TxTp())
            continue;   // tried again at the next log-in of the day

        // One value per listed column, in the same order: the cell phone goes into Details, the ID
        // number into Reference, DrCr stays empty and Amount is "0".
        const QStringList values = {CompanyInfo.CO,
                                    BranchInfo.Branch,
                                    SMSAccount,
                                    sg_GetDate(0),
                                    txTp,
                                    q.FieldByName(QStringLiteral("CellPhone")).AsString(),
                                    q.FieldByName(QStringLiteral("IDNo")).AsString(),
                                    QString(),
                                    QStringLiteral("0")};
        QStringList quoted;
        for (const QString &v : values)
            quoted << sg_QuotedStr(v);
        sg_AddSQL(QStringLiteral("INSERT INTO EMPTxans ( ") +
                      QStringLiteral("[CO], [Branch], [EmplNo], [TranDate], [TxTp], [Details], [Reference], [DrCr], [Amount]") +
                      QStringLiteral(" ) VALUES ( ") + quoted.join(QLatin1Char(',')) + QStringLiteral(")"),
                  QStringLiteral("NEW"));
        // A failed write ends the loop at once; later employees wait for the next call.
        if (!gData->orv_ExecSQL(1))
            return false;
    }
    return true;
}
