/*
 * Reads a program's display name from vcMainMenu and the accounting periods of the session's
 * company from SysAP, and builds the hidden work grids from a fixed table. The period lookups pass
 * extra values back through the shared return registers. They turn any database error into an
 * EDatabaseError that names the routine. slc_GetEXETitle does not raise: it shows an error box and
 * returns empty text. sforv_CreateWorkGrids pairs the i-th definition with WorkGrids[i], so the
 * order of the table fixes each grid's slot.
 */
#include "foundation/services/lookups.h"
#include "foundation/services/versioncheck.h"
#include "foundation/data/datamodules.h"
#include "foundation/services/errorbox.h"
#include "foundation/services/sqltext.h"
#include "foundation/state/globals.h"
#include "platform/errors.h"
#include "server/mainwindow/main000.h"

#include <QHeaderView>
#include <QTableWidget>
#include <vector>

namespace {

const QString kSysLoadData = QStringLiteral("SysLoadData");

// The error that the period lookups raise for a failed read of SysAP.
EDatabaseError PeriodReadError(const QString &routine, const QString &reason) {
    // For example: "[SysLoadData.sld_GetPeriod] SQL Error reading object "SysAP".\r" followed by
    // the database's own message.
    return EDatabaseError(QStringLiteral("[%1.%2] SQL Error reading object \"SysAP\".\r%3")
                              .arg(kSysLoadData, routine, reason));
}

// One work grid: its captions and its column widths (empty: the grid keeps
// the default width of its columns).
struct TWorkGridDef {
    const char *name;
    QStringList captions;
    std::vector<int> widths;
};

// Repeat(80, 5) gives five widths of 80.
std::vector<int> Repeat(int width, int count) { return std::vector<int>(static_cast<size_t>(count), width); }

// Joins the parts in the order given.
std::vector<int> Join(std::initializer_list<std::vector<int>> parts) {
    std::vector<int> out;
    for (const auto &p : parts)
        out.insert(out.end(), p.begin(), p.end());
    return out;
}

std::vector<TWorkGridDef> WorkGridDefs() {
    // The number of widths matches the number of captions for each grid that sets widths, for
    // example 5 + 10 = 15 for grdTrigRows and 5 + 5 + 11 = 21 for grdDebAlloc. The position of an
    // entry is its index in WorkGrids.
    return {
        {"grdTrigRows",
         {"RecID", "Status", "CO", "Branch", "TxTp", "StockCode", "LinkCode", "Description1", "PriceCode",
          "Account", "SubAccount", "DocNo", "Text1", "Text2", "Text3"},
         Join({Repeat(80, 5), {100, 100, 300, 80, 100, 100, 100, 200, 200, 200}})},
        {"grdGLLines",
         {"GL.Acc.No", "Description", "Parm.No", "Group Code", "DrCr", "AmountType", "Debit Amount",
          "Credit Amount"},
         {}},
        {"grdDebAlloc",
         {"Date", "Doc.No.", "TxTp", "Details", "Doc.Amount", "Debit", "Credit", "Balance", "Alloc.Amnt.",
          "Alloc.Disc.", "Allocate", "RecID", "DrCr", "TxNo", "Reference", "Payment Due", "Paid Amount",
          "Period", "GRV No.", "Doc.Age", "TickBox"},
         Join({{70, 90, 60, 135, 80}, Repeat(75, 5), {80, 75, 45, 95, 150, 90, 100, 60, 85, 60, 45}})},
        {"grdAgeing", {"AP", "Age", "Debits", "Credits", "Balance"}, {80, 80, 120, 120, 120}},
        {"grdCCYAmounts",
         {"TillNo", "TxTp", "TxNo", "DocNo", "TranDate", "TranTime", "CCYCode", "CCYRateDate", "CCYRate",
          "CCYAmount"},
         Join({{50, 50}, Repeat(70, 8)})},
        {"grdMonthEnd", {"RunDate", "MonthEnd", "Status"}, {90, 50, 50}},
        {"grdStatusCounts", {" ", "New", "Failed"}, {100, 50, 50}},
    };
}

} // namespace

QString slc_GetEXETitle(const QString &EXEName) {
    QString result;
    const QString pgmName = sg_VersionPgmName(EXEName);

    // The query is shared, so it is closed and its SQL cleared before it is reused. It is closed
    // again on both the normal path and the error path.
    TDBQuery &q = cData->vcLoadQuery1;
    try {
        q.Close();
        q.SetOption(QStringLiteral("CursorType"), QStringLiteral("ctDefaultResultSet"));
        q.SetOption(QStringLiteral("FetchAll"), QStringLiteral("True"));
        q.SQL.clear();
        q.SQL << QStringLiteral("SELECT * FROM vcMainMenu WITH (NOLOCK)")
              << QStringLiteral(" WHERE [PgmName] = ") + sg_QuotedStr(pgmName);
        q.Open();
        if (!q.Eof())
            result = q.FieldByName(QStringLiteral("DisplayName")).AsString();
        q.Close();
    } catch (const EDatabaseError &) {
        sg_ShowError(QStringLiteral("SLC-004"), QStringLiteral("SQL Error on : vcMainMenu"), QueryUnitName,
                     QStringLiteral("slc_GetEXETitle"));
        q.Close();
        result.clear();
    }
    return result;
}

int sld_GetPeriod(const QString &Date) {
    sg_ClearReturns(QString());
    int result = 0;
    TDBQuery q(gData->Orvanta);
    q.SQL << QStringLiteral("SELECT * FROM SysAP")
          << QStringLiteral(" WHERE [CO] = ") + sg_QuotedStr(CompanyInfo.CO)
          << QStringLiteral("   AND [FromDate] <= ") + sg_QuotedStr(Date)
          << QStringLiteral("   AND [ToDate] >= ") + sg_QuotedStr(Date);
    try {
        q.Open();
        // Only the first row is read when several periods contain the date.
        if (!q.Eof()) {
            result = q.FieldByName(QStringLiteral("AP")).AsInteger();
            RetStr1 = q.FieldByName(QStringLiteral("FromDate")).AsString();
            RetStr2 = q.FieldByName(QStringLiteral("ToDate")).AsString();
            RetStr3 = q.FieldByName(QStringLiteral("APActive")).AsString();
            RetStr4 = q.FieldByName(QStringLiteral("APOpen")).AsString();
        }
    } catch (const EDatabaseError &e) {
        throw PeriodReadError(QStringLiteral("sld_GetPeriod"), e.Message());
    }
    return result;
}

int sld_GetPrevAP(int AP, int Steps) {
    int result = 0;
    TDBQuery q(gData->Orvanta);
    q.SQL << QStringLiteral("SELECT [AP], [FromDate], [ToDate]")
          << QStringLiteral("  FROM SysAP WITH (NOLOCK)")
          << QStringLiteral(" WHERE [CO] = ") + sg_QuotedStr(CompanyInfo.CO)
          << QStringLiteral("   AND [AP] <= ") + sg_QuotedStr(QString::number(AP))
          << QStringLiteral(" ORDER BY [AP] DESC");
    try {
        q.Open();
        // Rows come in descending AP order, and count 0 is the first row. With periods 10, 9 and
        // 8, AP 10 and Steps 2 give 8. A negative Steps, or one past the last row, never matches
        // and gives 0.
        for (int count = 0; !q.Eof(); ++count, q.Next()) {
            if (count != Steps)
                continue;
            result = q.FieldByName(QStringLiteral("AP")).AsInteger();
            RetInt1 = result;
            RetStr1 = q.FieldByName(QStringLiteral("FromDate")).AsString();
            RetStr2 = q.FieldByName(QStringLiteral("ToDate")).AsString();
            RetStr3 = RetStr1 + QStringLiteral(" - ") + RetStr2;
            break;
        }
    } catch (const EDatabaseError &e) {
        throw PeriodReadError(QStringLiteral("sld_GetPrevAP"), e.Message());
    }
    return result;
}

void sforv_CreateWorkGrids(QWidget *MainWindow) {
    QWidget *parent = MainWindow ? MainWindow : frmMAIN000;
    const std::vector<TWorkGridDef> defs = WorkGridDefs();
    // The loop stops at the shorter of the two lists. Definitions beyond the size of WorkGrids are
    // skipped.
    for (size_t i = 0; i < defs.size() && i < WorkGrids.size(); ++i) {
        const TWorkGridDef &def = defs[i];
        // The fixed header row is the grid's column header; one data row
        // lies beneath it, and there is no fixed column.
        auto *grid = new QTableWidget(parent);
        grid->setObjectName(QString::fromLatin1(def.name));
        grid->setVisible(false);
        grid->clear();
        grid->setColumnCount(static_cast<int>(def.captions.size()));
        grid->setRowCount(1);
        grid->verticalHeader()->setVisible(false);
        grid->setHorizontalHeaderLabels(def.captions);
        for (size_t c = 0; c < def.widths.size(); ++c)
            grid->setColumnWidth(static_cast<int>(c), def.widths[c]);
        // The slot is emptied only while it still holds this grid, so a newer grid placed in the
        // same slot keeps its entry.
        QObject::connect(grid, &QObject::destroyed, [i, grid] {
            if (WorkGrids[i] == grid)
                WorkGrids[i] = nullptr;
        });
        WorkGrids[i] = grid;
    }
}
