// The program-title lookup, the accounting-period lookups and the hidden work
// grids, on real embedded databases.
#include "foundation/data/datamodules.h"
#include "foundation/services/lookups.h"
#include "foundation/state/globals.h"
#include "modal.h"
#include "platform/errors.h"
#include "server/mainwindow/main000.h"
#include "testenv.h"

#include <QHeaderView>
#include <QTableWidget>
#include <gtest/gtest.h>
#include <memory>

namespace {

using orvtest::ClickButton;
using orvtest::ModalAnswerer;

// ---- Program title --------------------------------------------------------

class TitleLookupTest : public testenv::DatabaseTest {
protected:
    // The menu table holds an entry with an empty program name and one with quotes in both
    // columns.
    void SetUp() override {
        common = testenv::MakeCommonDatabase(
            folder, QStringLiteral("INSERT INTO vcMainMenu (PgmName, DisplayName) VALUES "
                                   "('orvHQServer', 'Tessaro Head-Office Upload Server'),"
                                   "('', 'Menu Root'),"
                                   "('O''Hare', 'Hare''s Tool');"));
        // Only the common database is needed; the title lookup reads nothing from the store.
        ASSERT_TRUE(testenv::ConnectCommon());
    }
};

TEST_F(TitleLookupTest, LooksUpTheNameBeforeTheFirstDot) {
    const struct {
        const char *file;
        const char *title;
    } cases[] = {
        {"orvHQServer.exe", "Tessaro Head-Office Upload Server"},
        {"ORVHQSERVER.EXE", "Tessaro Head-Office Upload Server"},
        {"orvHQServer.v2.exe", "Tessaro Head-Office Upload Server"},
        {"orvOther.exe", ""},
        // A program file without an extension is named by the whole file name.
        {"orvHQServer", "Tessaro Head-Office Upload Server"},
        {"O'Hare.exe", "Hare's Tool"},
        {"x' OR '1'='1.exe", ""},
    };
    // A ModalAnswerer with no answers expects no dialog to open. Finish reports whether that held.
    for (const auto &c : cases) {
        ModalAnswerer none;
        // The name before the first dot is matched without regard to letter case, so
        // 'orvHQServer.v2.exe' finds 'orvHQServer'. Quotes in the file name only match stored
        // quotes.
        EXPECT_EQ(slc_GetEXETitle(QString::fromUtf8(c.file)), QString::fromUtf8(c.title)) << c.file;
        // The shared query is expected to be closed after every lookup, whether it found a row or
        // not.
        EXPECT_FALSE(cData->vcLoadQuery1.Active()) << c.file;
        EXPECT_TRUE(none.Finish());
    }
}

TEST_F(TitleLookupTest, DatabaseErrorShowsTheBoxAndGivesAnEmptyTitle) {
    testenv::Exec(common, QStringLiteral("DROP TABLE vcMainMenu"));
    // The error box is answered by clicking Close. Finish then confirms that exactly that
    // happened.
    ModalAnswerer ans{ClickButton(QStringLiteral("Close"))};
    QString title = QStringLiteral("unchanged");
    // The database error is shown and swallowed; no exception leaves the lookup.
    EXPECT_NO_THROW(title = slc_GetEXETitle(QStringLiteral("orvHQServer.exe")));
    ASSERT_TRUE(ans.Finish());
    EXPECT_TRUE(title.isEmpty());
    EXPECT_FALSE(cData->vcLoadQuery1.Active());
    ASSERT_EQ(ans.Count(), 1);
    EXPECT_EQ(ans[0].Field("lblErrorNo"), "SLC-004");
    EXPECT_EQ(ans[0].Field("lblPrgName"), "Uni");
    EXPECT_EQ(ans[0].Field("lblRoutine"), "slc_GetEXETitle");
    // The database's own message is not shown.
    EXPECT_EQ(ans[0].Field("edMessage").trimmed(), "SQL Error on : vcMainMenu");
}

// ---- Accounting periods ---------------------------------------------------

class PeriodLookupTest : public testenv::DatabaseTest {
protected:
    void SetUp() override {
        store = testenv::MakeStoreDatabase(
            folder,
            QStringLiteral("INSERT INTO SysAP (CO, AP, FromDate, ToDate, APActive, APOpen) VALUES "
                           "('01', 202501, '2025/01/01', '2025/01/31', 'N', 'N'),"
                           "('01', 202502, '2025/02/01', '2025/02/28', 'Y', 'N'),"
                           // March is missing for company 01.
                           "('01', 202504, '2025/04/01', '2025/04/30', 'Y', 'Y'),"
                           "('02', 202503, '2025/03/01', '2025/03/31', 'Y', 'Y'),"
                           "('02', 202412, '2024/12/01', '2024/12/31', 'Y', 'Y'),"
                           "('O''K', 202503, '2025/03/01', '2025/03/31', 'Q', 'R');"));
        // The periods live in the store, so only the store is connected.
        ASSERT_TRUE(testenv::ConnectStore(QStringLiteral("SQLOLEDB.1")));
        // The period lookups filter on this company code.
        CompanyInfo.CO = QStringLiteral("01");
    }
    // Company and return registers are globals, so they are cleared for the tests that follow.
    void TearDown() override {
        CompanyInfo.CO.clear();
        sg_ClearReturns(QString());
    }
    // Puts non-empty markers in the registers, so a test can tell which ones a lookup cleared or
    // wrote.
    static void FillRegisters() {
        RetStr1 = RetStr2 = RetStr3 = RetStr4 = RetStr9 = QStringLiteral("old");
        RetInt1 = RetInt4 = 7;
        RetDbl2 = 1.5;
        RetBool3 = true;
    }
};

TEST_F(PeriodLookupTest, PeriodOfADate) {
    const struct {
        const char *co;
        const char *date;
        int ap;
        const char *regs;  // RetStr1|RetStr2|RetStr3|RetStr4
    } cases[] = {
        {"01", "2025/01/01", 202501, "2025/01/01|2025/01/31|N|N"},
        {"01", "2025/01/31", 202501, "2025/01/01|2025/01/31|N|N"},  // last day of the period
        {"01", "2025/02/28", 202502, "2025/02/01|2025/02/28|Y|N"},
        {"01", "2025/03/15", 0, "|||"},  // between periods (another company has it)
        {"01", "2024/12/31", 0, "|||"},  // before every period of the company
        {"02", "2025/03/15", 202503, "2025/03/01|2025/03/31|Y|Y"},
        {"O'K", "2025/03/31", 202503, "2025/03/01|2025/03/31|Q|R"},
        {"01", "2025/03/15' OR '1'='1", 0, "|||"},
    };
    // A date finds the period whose from and to dates enclose it, both ends included. The company
    // must match too. With no match the result is 0 and RetStr1 to RetStr4 are left empty.
    for (const auto &c : cases) {
        CompanyInfo.CO = QString::fromUtf8(c.co);
        FillRegisters();
        EXPECT_EQ(sld_GetPeriod(QString::fromUtf8(c.date)), c.ap) << c.co << " " << c.date;
        EXPECT_EQ(QStringList({RetStr1, RetStr2, RetStr3, RetStr4}).join(QLatin1Char('|')),
                  QString::fromUtf8(c.regs))
            << c.date;
        // Every register is cleared first, the integer ones included.
        EXPECT_TRUE(RetStr9.isEmpty());
        EXPECT_EQ(RetInt1, 0);
        EXPECT_EQ(RetInt4, 0);
        EXPECT_EQ(RetDbl2, 0.0);
        EXPECT_FALSE(RetBool3);
    }
}

// The lookup starts at the company's highest period at or below ap, then moves back one existing
// period per step. For example 202504 with 2 steps gives 202504, then 202502, then 202501, since
// there is no March row to count.
TEST_F(PeriodLookupTest, PeriodStepsBack) {
    const struct {
        int ap;
        int steps;
        int expected;
        const char *from;
        const char *to;
    } cases[] = {
        {202502, 0, 202502, "2025/02/01", "2025/02/28"},  // the period itself
        {202503, 0, 202502, "2025/02/01", "2025/02/28"},  // between periods: the lower one
        {202502, 1, 202501, "2025/01/01", "2025/01/31"},
        {202504, 1, 202502, "2025/02/01", "2025/02/28"},  // the missing March is not counted
        {202504, 2, 202501, "2025/01/01", "2025/01/31"},
        {209912, 0, 202504, "2025/04/01", "2025/04/30"},
        {202504, 3, 0, nullptr, nullptr},                  // more steps than earlier periods
        {202502, -1, 0, nullptr, nullptr},                 // negative steps
        {202412, 0, 0, nullptr, nullptr},                  // nothing at or below
    };
    for (const auto &c : cases) {
        FillRegisters();
        EXPECT_EQ(sld_GetPrevAP(c.ap, c.steps), c.expected) << c.ap << " " << c.steps;
        // A hit writes RetInt1 with the period, RetStr1 and RetStr2 with its dates, and RetStr3
        // with 'from - to'.
        if (c.expected) {
            EXPECT_EQ(RetInt1, c.expected);
            EXPECT_EQ(RetStr1, QString::fromUtf8(c.from));
            EXPECT_EQ(RetStr2, QString::fromUtf8(c.to));
            EXPECT_EQ(RetStr3, QString::fromUtf8(c.from) + " - " + QString::fromUtf8(c.to));
        } else {
            // No register is written, and none is cleared beforehand.
            EXPECT_EQ(RetInt1, 7);
            EXPECT_EQ(QStringList({RetStr1, RetStr2, RetStr3}).join(QLatin1Char('|')), "old|old|old");
        }
        // RetStr4 and RetInt4 are never touched by this lookup, hit or miss.
        EXPECT_EQ(RetStr4, "old");
        EXPECT_EQ(RetInt4, 7);
    }
    // The quoted company code is bound as a value. 202612 therefore steps down to that company's
    // only period, 202503.
    CompanyInfo.CO = QStringLiteral("O'K");
    EXPECT_EQ(sld_GetPrevAP(202612, 0), 202503);
    EXPECT_EQ(RetStr3, "2025/03/01 - 2025/03/31");
}

TEST_F(PeriodLookupTest, MissingTableRaisesTheRoutinesText) {
    testenv::Exec(store, QStringLiteral("DROP TABLE SysAP"));
    const struct {
        const char *routine;
        std::function<void()> call;
    } cases[] = {
        {"sld_GetPeriod", [] { sld_GetPeriod(QStringLiteral("2025/01/31")); }},
        {"sld_GetPrevAP", [] { sld_GetPrevAP(202502, 0); }},
    };
    for (const auto &c : cases) {
        ModalAnswerer none;
        // Each routine names itself in the error text. That text starts with the routine and table
        // and ends the first line with a carriage return.
        const QString prefix = QStringLiteral("[SysLoadData.%1] SQL Error reading object \"SysAP\".\r")
                                   .arg(QString::fromUtf8(c.routine));
        try {
            // Unlike the title lookup, these raise EDatabaseError to the caller and show no
            // dialog, which the empty answerer checks.
            c.call();
            ADD_FAILURE() << c.routine << " did not raise";
        } catch (const EDatabaseError &e) {
            EXPECT_TRUE(e.Message().startsWith(prefix)) << e.Message().toStdString();
            // The database's reason follows the line break.
            EXPECT_TRUE(e.Message().mid(prefix.size()).contains(QStringLiteral("SysAP")))
                << e.Message().toStdString();
        }
        EXPECT_TRUE(none.Finish());
    }
}

// ---- Work grids -------------------------------------------------------------

QStringList HeaderCaptions(QTableWidget *grid) {
    QStringList out;
    for (int c = 0; c < grid->columnCount(); ++c) {
        QTableWidgetItem *item = grid->horizontalHeaderItem(c);
        // A column without a header item counts as an empty caption.
        out << (item ? item->text() : QString());
    }
    return out;
}

QList<int> ColumnWidths(QTableWidget *grid) {
    QList<int> out;
    for (int c = 0; c < grid->columnCount(); ++c)
        out << grid->columnWidth(c);
    return out;
}

TEST(WorkGrids, SevenHiddenGridsWithTheirHeadersAndWidths) {
    // The window is shown so that the hidden checks mean the grids themselves were hidden, not
    // just a hidden parent.
    auto window = std::make_unique<QWidget>();
    window->show();
    sforv_CreateWorkGrids(window.get());

    // The second grid sets no widths, so its columns must equal the header's default section size.
    // The value is -1 when the grid is missing, so the width check then fails.
    const int d = WorkGrids[1] ? WorkGrids[1]->horizontalHeader()->defaultSectionSize() : -1;
    const struct {
        QStringList captions;
        QList<int> widths;
    } expected[] = {
        {{"RecID", "Status", "CO", "Branch", "TxTp", "StockCode", "LinkCode", "Description1", "PriceCode",
          "Account", "SubAccount", "DocNo", "Text1", "Text2", "Text3"},
         {80, 80, 80, 80, 80, 100, 100, 300, 80, 100, 100, 100, 200, 200, 200}},
        {{"GL.Acc.No", "Description", "Parm.No", "Group Code", "DrCr", "AmountType", "Debit Amount",
          "Credit Amount"},
         {d, d, d, d, d, d, d, d}},
        {{"Date", "Doc.No.", "TxTp", "Details", "Doc.Amount", "Debit", "Credit", "Balance", "Alloc.Amnt.",
          "Alloc.Disc.", "Allocate", "RecID", "DrCr", "TxNo", "Reference", "Payment Due", "Paid Amount", "Period",
          "GRV No.", "Doc.Age", "TickBox"},
         {70, 90, 60, 135, 80, 75, 75, 75, 75, 75, 80, 75, 45, 95, 150, 90, 100, 60, 85, 60, 45}},
        {{"AP", "Age", "Debits", "Credits", "Balance"}, {80, 80, 120, 120, 120}},
        {{"TillNo", "TxTp", "TxNo", "DocNo", "TranDate", "TranTime", "CCYCode", "CCYRateDate", "CCYRate",
          "CCYAmount"},
         {50, 50, 70, 70, 70, 70, 70, 70, 70, 70}},
        {{"RunDate", "MonthEnd", "Status"}, {90, 50, 50}},
        {{" ", "New", "Failed"}, {100, 50, 50}},
    };
    for (int i = 0; i < 7; ++i) {
        QTableWidget *grid = WorkGrids[static_cast<size_t>(i)];
        ASSERT_NE(grid, nullptr) << i;
        EXPECT_EQ(grid->parentWidget(), window.get()) << i;
        EXPECT_TRUE(grid->isHidden()) << i;
        EXPECT_EQ(HeaderCaptions(grid), expected[i].captions) << i;
        EXPECT_EQ(ColumnWidths(grid), expected[i].widths) << i;
        // One header row over one data row; no fixed column.
        EXPECT_EQ(grid->rowCount(), 1) << i;
        // isVisibleTo judges against the shown window, so a hidden vertical header means no fixed
        // column.
        EXPECT_FALSE(grid->verticalHeader()->isVisibleTo(window.get())) << i;
    }
    // Exactly seven tables are created under the window, no more.
    EXPECT_EQ(window->findChildren<QTableWidget *>().size(), 7);

    // The grids go with their window, and no reference outlives them.
    window.reset();
    for (QTableWidget *grid : WorkGrids)
        EXPECT_EQ(grid, nullptr);
}

TEST(WorkGrids, WithoutAWindowTheApplicationsMainWindowHoldsThem) {
    auto main = std::make_unique<TfrmMAIN000>();
    // With no window given, the grids take the global frmMAIN000 as their parent, so it is set
    // first.
    frmMAIN000 = main.get();
    sforv_CreateWorkGrids();
    for (QTableWidget *grid : WorkGrids) {
        ASSERT_NE(grid, nullptr);
        EXPECT_EQ(grid->parentWidget(), main.get());
        EXPECT_TRUE(grid->isHidden());
    }
    // The global is cleared before the main window is destroyed, so it never points at a deleted
    // window.
    frmMAIN000 = nullptr;
    main.reset();
    for (QTableWidget *grid : WorkGrids)
        EXPECT_EQ(grid, nullptr);
}

} // namespace
