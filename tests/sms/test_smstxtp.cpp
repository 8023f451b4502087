// SMS messages by transaction type on a real store database: templates,
// their expansion, the recipients each message type names, the one-time-PIN
// rows, the gateway choice and the failed reads. The gateways are servers of
// our own on 127.0.0.1.
#include "foundation/data/datamodules.h"
#include "foundation/state/globals.h"
#include "gatewayserver.h"
#include "modal.h"
#include "platform/clock.h"
#include "sms/gatewaysender.h"
#include "sms/smstxtp.h"
#include "testenv.h"

#include <gtest/gtest.h>

namespace {

using orvtest::ClickButton;
using orvtest::ModalAnswerer;
using smstest::TGatewayServer;
using smstest::THttpReply;
using smstest::THttpRequest;
using smstest::setParam;

// The seed lets each recipient rule pass for some rows and fail for others. For POSSAL at branch
// 001, only U1 is a 'U' subscriber with a cell number: U2's is blank, U3 is subscribed as 'O', and
// U4 is on branch 002 or POSOTH. D100's branch-000 contacts differ in opt-in, PIN opt-in, phone
// and PrtySeq, and one more sits on branch 001. Card 'V-9' is also another member's CellNo.
const char *const Seed = R"sql(
INSERT INTO SysUser (UserCode, CellNo) VALUES ('U1', '0821111111'), ('U2', '   '), ('U3', '0823333333'),
  ('U4', '0824444444');
INSERT INTO SysUserSMS (CO, Branch, TxTp, MsgType, UserCode) VALUES
  ('01', '001', 'POSSAL', 'U', 'U1'), ('01', '001', 'POSSAL', 'U', 'U2'), ('01', '001', 'POSSAL', 'O', 'U3'),
  ('01', '002', 'POSSAL', 'U', 'U4'), ('01', '001', 'POSOTH', 'U', 'U4');
INSERT INTO DEBContacts (CO, Branch, Account, Name, CellPhone, SMSTxans, SMSOTP, PrtySeq) VALUES
  ('01', '000', 'D100', 'Second', '0832222222', 'Y', 'N', 2),
  ('01', '000', 'D100', 'First', '0831111111', 'Y', 'Y', 1),
  ('01', '000', 'D100', 'No phone', '  ', 'Y', 'Y', 3),
  ('01', '000', 'D100', 'Opted out', '0833333333', 'N', 'N', 4),
  ('01', '001', 'D100', 'Store branch', '0834444444', 'Y', 'Y', 5),
  ('01', '000', 'D200', 'Other account', '0835555555', 'Y', 'Y', 1);
INSERT INTO POSVIPMembers (VIPCardNo, CellNo, Name) VALUES
  ('V-9', '0841111111', 'Card holder'), ('X-1', 'V-9', 'Cell match'), ('V-8', '0842222222', 'Other');
)sql";

// Each test gets fresh common and store databases, fixed clocks, the company, branch and user
// globals, and a local gateway server that records every request.
class SmsByTxTp : public ::testing::Test {
protected:
    void SetUp() override {
        testenv::MakeCommonDatabase(folder);
        store = testenv::MakeStoreDatabase(folder, QString::fromLatin1(Seed));
        ASSERT_TRUE(testenv::ConnectCommon());
        ASSERT_TRUE(testenv::ConnectStore());
        // The two clocks are fixed to different hours, so the expected texts, which all carry
        // 10:11:12, tell the local clock apart from the engine clock.
        platform::FixEngineClock(QDateTime(QDate(2025, 3, 7), QTime(8, 0, 0)));
        platform::FixLocalClock(QDateTime(QDate(2025, 3, 7), QTime(10, 11, 12)));
        CompanyInfo.CO = QStringLiteral("01");
        BranchInfo.Branch = QStringLiteral("001");
        // Contacts are looked up on this shared debtor branch rather than on the store branch 001,
        // as the contact tests show.
        ShareBranch[shDEB] = QStringLiteral("000");
        UserCode = QStringLiteral("SYSUSER");
        PCName = QStringLiteral("STORE-PC-7");
        // The REST gateway makes two calls: Authentication answers with a token and bulk messages
        // with 202 Accepted. Every other path, the form gateway's included, gets status 1.
        server.handler = [](const THttpRequest &r) {
            if (r.target.startsWith("/rest/Authentication"))
                return THttpReply{200, "OK", R"({"token":"TK"})"};
            if (r.target.startsWith("/rest/v3/bulkmessages"))
                return THttpReply{202, "Accepted", "{}"};
            return THttpReply{200, "OK", R"({"status":"1"})"};
        };
        // The form URL ends in 'form?', so its messages arrive at /form with 'to' and 'text' query
        // items. An empty parameter 238 keeps tests on this gateway unless they set it themselves.
        setParam(QStringLiteral("SYS"), 104, server.Url() + QStringLiteral("form?"));
        setParam(QStringLiteral("SYS"), 239, server.Url() + QStringLiteral("rest"));
        setParam(QStringLiteral("SYS"), 238, QString());
        // Starts from cleared transaction variables, so each test sets only the SMS globals it
        // needs.
        syssms_ClearTxanVars();
    }
    void TearDown() override {
        platform::ReleaseEngineClock();
        platform::ReleaseLocalClock();
    }

    // The company is always '01' and the branch defaults to the store branch, so passing '002'
    // makes a template the store must not use.
    void addTemplate(const QString &txTp, const QString &msgType, const QString &header, const QString &trailer,
                     const QString &branch = QStringLiteral("001")) {
        testenv::Exec(store, QStringLiteral("INSERT INTO SysTxanSMS (CO, Branch, TxTp, MsgType, TxtHeader, TxtTrailer) "
                                            "VALUES ('01', '%1', '%2', '%3', '%4', '%5');")
                                 .arg(branch, txTp, msgType, header, trailer));
    }
    // Messages that reached the form gateway, as "to: text".
    QStringList formMessages() const {
        QStringList out;
        for (const THttpRequest &r : server.requests)
            if (r.Path() == QLatin1String("/form"))
                out << r.Query(QStringLiteral("to")) + QStringLiteral(": ") + r.Query(QStringLiteral("text"));
        return out;
    }
    // Rows come back in insertion order, each as the listed columns joined by '|'. Tests whose
    // sends do not fix that order sort them.
    QStringList otpRows() const {
        return testenv::Rows(store, QStringLiteral("SELECT CO, Branch, TxTp, TxTpKey, Status, OTP, CellNo, ReqDate, "
                                                   "ReqTime, ReqUser, ReqMacID, UpdDate, UpdTime, DocNo, SMSMessage "
                                                   "FROM SysTxanOTP ORDER BY RecID"));
    }

    testenv::ProgramFolder folder;
    testenv::DataModules modules;
    QString store;
    TGatewayServer server;
};

// Each placeholder becomes its trimmed value with one blank on each side, and amounts get two
// decimals. For example, SMSRefNo '  R9 ' gives ' R9 ', and '@OTP#' twice gives 'PIN  4321   4321
// '. The lower-case '@account#' stays as typed, and an empty template stays empty.
TEST_F(SmsByTxTp, TemplatesExpandEveryPlaceholderWithBlanksAround) {
    SMSAccount = QStringLiteral("A1");
    SMSAccName = QStringLiteral("HAL & Co");
    SMSAmount = 1234.5;
    SMSBalance = -20;
    SMSTranDate = QStringLiteral("2025/03/01");
    SMSRefNo = QStringLiteral("  R9 ");
    SMSDocNo = QStringLiteral(" D77");
    SMSDetails = QStringLiteral(" two words ");
    SMSOTP = 4321;
    EXPECT_EQ(SMSUser, QStringLiteral("SYSUSER"));
    struct Case { const char *tmpl, *expanded; };
    const Case cases[] = {
        {"Dear @AccName#, acc @Account# owes @Amount#", "Dear  hAL n Co , acc  A1  owes  1234.50 "},
        {"@Balance#|@TranDate#|@User#", " -20.00 | 2025/03/01 | SYSUSER "},
        {"@RefNo#@DocNo#@Details#", " R9  D77  two words "},
        {"On @CurrDate# at @CurrDateTime#", "On  2025/03/07  at  2025/03/07 10:11:12 "},
        {"PIN @OTP# @OTP#", "PIN  4321   4321 "},
        {"Happy Hour && @account#", "happy hour nn @account#"},
        {"", ""},
    };
    for (const Case &c : cases)
        EXPECT_EQ(syssms_ExpandTemplate(QString::fromLatin1(c.tmpl)), QString::fromLatin1(c.expanded)) << c.tmpl;

    // A value is not searched again for its own placeholder, only for later ones.
    SMSAccName = QStringLiteral("@AccName# @OTP#");
    // Trace: '@AccName#' becomes ' @AccName# @OTP# ' and the copied '@AccName#' is left alone. The
    // later '@OTP#' pass then expands the copied '@OTP#', giving 'X @AccName#  4321  Y'.
    EXPECT_EQ(syssms_ExpandTemplate(QStringLiteral("X@AccName#Y")), QStringLiteral("X @AccName#  4321  Y"));
}

// These cases pin the edges. 2.345 and 2.675 round up although their doubles lie just below the
// half, while 1.004999999999 does not. -0.001 loses its sign. Nine integer digits switch to
// exponent form, yet 99999999.5 rounding up to nine digits stays fixed.
TEST_F(SmsByTxTp, AmountsKeepEightSignificantDigitsAndTwoDecimals) {
    struct Case { double value; const char *text; };
    const Case cases[] = {
        {1234.5, "1234.50"},        {12345678.25, "12345678.00"}, {1234567.125, "1234567.10"},
        {0, "0.00"},                {2.345, "2.35"},              {0.125, "0.13"},
        {0.004, "0.00"},            {0.005, "0.01"},              {-2.5, "-2.50"},
        {-0.001, "0.00"},           {99.999, "100.00"},           {123456789, "1.2345679E8"},
        {99999999.5, "100000000.00"}, {-123456789012.0, "-1.2345679E11"},
        {1.004999999999, "1.00"},   {0.004999999999, "0.00"},     {2.675, "2.68"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(syssms_FormatAmount(c.value), QString::fromLatin1(c.text)) << c.value;
}

TEST_F(SmsByTxTp, NoTypeOrNoTemplatesSendsNothing) {
    SMSTxTp = QStringLiteral("   ");
    EXPECT_FALSE(syssms_SendSMS_By_TxTp());
    EXPECT_EQ(SMSError, QStringLiteral("No Transaction Type"));
    SMSTxTp = QStringLiteral("POSSAL");
    // One template is for branch 002 and the other is type 'O'. With neither usable, the call
    // fails but leaves SMSError empty, which tells nothing to send apart from an error.
    addTemplate(QStringLiteral("POSSAL"), QStringLiteral("U"), QStringLiteral("other branch"), QString(),
                QStringLiteral("002"));
    addTemplate(QStringLiteral("POSSAL"), QStringLiteral("O"), QStringLiteral("PIN only"), QString());
    EXPECT_FALSE(syssms_SendSMS_By_TxTp());   // the PIN template is not for an ordinary request
    EXPECT_TRUE(SMSError.isEmpty());
    EXPECT_TRUE(server.requests.isEmpty());
}

TEST_F(SmsByTxTp, UserTemplatesGoToTheSubscribedUsersWithACellNumber) {
    // The header expands to 'Sale  D77 ' and the trailer to 'by  SYSUSER '. The expected text runs
    // them together with the trailer's last blank gone.
    addTemplate(QStringLiteral("POSSAL"), QStringLiteral("U"), QStringLiteral("Sale @DocNo#"), QStringLiteral("by @User#"));
    addTemplate(QStringLiteral("POSSAL"), QStringLiteral("U"), QStringLiteral("  "), QStringLiteral(" "));  // empty
    // Lower-case 'c' does not act as type 'C', and 'X' matches no type, so neither sends anything.
    addTemplate(QStringLiteral("POSSAL"), QStringLiteral("c"), QStringLiteral("lower case type"), QString());
    addTemplate(QStringLiteral("POSSAL"), QStringLiteral("X"), QStringLiteral("unknown type"), QString());
    addTemplate(QStringLiteral("POSSAL"), QStringLiteral("O"), QStringLiteral("PIN @OTP#"), QString());
    SMSTxTp = QStringLiteral("POSSAL");
    SMSDocNo = QStringLiteral("D77");
    ASSERT_TRUE(syssms_SendSMS_By_TxTp());
    EXPECT_EQ(formMessages(), QStringList{QStringLiteral("0821111111: Sale  D77 by  SYSUSER")});
    EXPECT_TRUE(otpRows().isEmpty());
    EXPECT_EQ(SendError, QString());
}

TEST_F(SmsByTxTp, PinRequestsRecordOneRowPerMessage) {
    addTemplate(QStringLiteral("POSSAL"), QStringLiteral("O"), QStringLiteral("Your PIN @OTP#"), QString());
    addTemplate(QStringLiteral("POSSAL"), QStringLiteral("N"), QStringLiteral("PIN @OTP#"), QStringLiteral("for @Account#"));
    addTemplate(QStringLiteral("POSSAL"), QStringLiteral("U"), QStringLiteral("not for PIN requests"), QString());
    SMSTxTp = QStringLiteral("POSSAL");
    // With request type 'O', the 'O' and 'N' templates run and the 'U' template is skipped.
    SMSReqType = QStringLiteral("O");
    SMSTxTpKey = QStringLiteral("K'1");
    SMSAccount = QStringLiteral("D100");
    SMSOTP = 4321;
    ASSERT_TRUE(syssms_SendSMS_By_TxTp());
    // The templates come in the database's order. The contact without a phone
    // still gets a row; the number check refuses its send.
    QStringList sent = formMessages();
    sent.sort();
    // 'O' goes to U3. 'N' goes to D100's branch-000 contacts that take PINs: First, and No phone,
    // whose send is refused. Second, Opted out, the branch-001 contact and D200 get nothing.
    EXPECT_EQ(sent, (QStringList{QStringLiteral("0823333333: Your PIN  4321 "),
                                 QStringLiteral("0831111111: PIN  4321 for  D100")}));
    // The tail holds the local-clock date and time, the user and the PC name, then empty update
    // date, update time and document number. Status is 0, and the blank cell number is stored
    // untrimmed.
    const QString tail = QStringLiteral("|2025/03/07|10:11:12|SYSUSER|STORE-PC-7||||");
    QStringList rows = otpRows();
    rows.sort();
    EXPECT_EQ(rows, (QStringList{QStringLiteral("01|001|POSSAL|K'1|0|4321|  ") + tail + QStringLiteral("PIN  4321 for  D100"),
                                 QStringLiteral("01|001|POSSAL|K'1|0|4321|0823333333") + tail +
                                     QStringLiteral("Your PIN  4321 "),
                                 QStringLiteral("01|001|POSSAL|K'1|0|4321|0831111111") + tail +
                                     QStringLiteral("PIN  4321 for  D100")}));
}

TEST_F(SmsByTxTp, ContactTemplatesGoToTheAccountsContactsOfTheSharedBranch) {
    addTemplate(QStringLiteral("DEBPAY"), QStringLiteral("C"), QStringLiteral("Paid @Amount#"), QString());
    SMSTxTp = QStringLiteral("DEBPAY");
    SMSAccount = QStringLiteral("D100");
    SMSAmount = 50;
    ASSERT_TRUE(syssms_SendSMS_By_TxTp());
    // First is sent before Second although it was inserted later, so contacts go in PrtySeq order.
    // Opted out, No phone and the branch-001 contact are left out.
    EXPECT_EQ(formMessages(), (QStringList{QStringLiteral("0831111111: Paid  50.00 "),
                                           QStringLiteral("0832222222: Paid  50.00 ")}));
    EXPECT_TRUE(otpRows().isEmpty());
}

TEST_F(SmsByTxTp, VipTemplatesGoToTheFirstMemberFoundWithAPinRow) {
    addTemplate(QStringLiteral("VIPPTS"), QStringLiteral("C"), QStringLiteral("Points for @Account#"), QString());
    SMSTxTp = QStringLiteral("VIPPTS");
    // 'V-9' is both a card number and member X-1's CellNo. The test accepts whichever member comes
    // first and checks that the one message goes to the cell number in its PIN row.
    SMSAccount = QStringLiteral("V-9");
    SMSOTP = 7;
    ASSERT_TRUE(syssms_SendSMS_By_TxTp());
    ASSERT_EQ(formMessages().size(), 1);
    const QStringList rows = otpRows();
    ASSERT_EQ(rows.size(), 1);   // written whatever the request kind
    EXPECT_TRUE(rows[0].startsWith(QStringLiteral("01|001|VIPPTS||0|7|"))) << rows[0];
    EXPECT_EQ(rows[0].section(QLatin1Char('|'), 6, 6) + QStringLiteral(": Points for  V-9 "), formMessages()[0]);

    // Nobody found: nothing sent, still True.
    server.requests.clear();
    SMSAccount = QStringLiteral("NOBODY");
    EXPECT_TRUE(syssms_SendSMS_By_TxTp());
    EXPECT_TRUE(server.requests.isEmpty());

    // The PIN template of a VIP type: the first member again.
    addTemplate(QStringLiteral("VIPOTP"), QStringLiteral("N"), QStringLiteral("PIN @OTP#"), QString());
    SMSTxTp = QStringLiteral("VIPOTP");
    SMSReqType = QStringLiteral("O");
    // This account value matches member V-8 by CellNo.
    SMSAccount = QStringLiteral("0842222222");
    EXPECT_TRUE(syssms_SendSMS_By_TxTp());
    EXPECT_EQ(formMessages(), QStringList{QStringLiteral("0842222222: PIN  7 ")});
    EXPECT_EQ(otpRows().size(), 2);
}

TEST_F(SmsByTxTp, ParameterCapitalCChoosesTheRestGateway) {
    addTemplate(QStringLiteral("POSSAL"), QStringLiteral("U"), QStringLiteral("Sale"), QString());
    SMSTxTp = QStringLiteral("POSSAL");
    struct Case { const char *sys238; bool rest; };
    // Only exactly 'C' picks REST; lower case, empty and a trailing blank all use the form
    // gateway.
    for (const Case &c : {Case{"C", true}, Case{"c", false}, Case{"", false}, Case{"C ", false}}) {
        setParam(QStringLiteral("SYS"), 238, QString::fromLatin1(c.sys238));
        server.requests.clear();
        ASSERT_TRUE(syssms_SendSMS_By_TxTp());
        QStringList paths;
        for (const THttpRequest &r : server.requests)
            paths << r.Path();
        EXPECT_EQ(paths, c.rest ? (QStringList{QStringLiteral("/rest/Authentication"), QStringLiteral("/rest/v3/bulkmessages")})
                                : QStringList{QStringLiteral("/form")})
            << c.sys238;
    }
}

TEST_F(SmsByTxTp, AFailedReadShowsTheErrorBoxAndStopsTheRun) {
    addTemplate(QStringLiteral("POSSAL"), QStringLiteral("C"), QStringLiteral("Contacts"), QString());
    addTemplate(QStringLiteral("POSSAL"), QStringLiteral("U"), QStringLiteral("Users"), QString());
    SMSTxTp = QStringLiteral("POSSAL");
    SMSAccount = QStringLiteral("D100");
    // Dropping the contacts table makes the 'C' template's read fail while the templates
    // themselves still load.
    testenv::Exec(store, QStringLiteral("DROP TABLE DEBContacts;"));
    {
        // The answerer must exist before the call, which blocks in the error box until 'Close' is
        // clicked.
        ModalAnswerer ans{ClickButton(QStringLiteral("Close"))};
        EXPECT_FALSE(syssms_SendSMS_By_TxTp());
        ASSERT_TRUE(ans.Finish());
        EXPECT_EQ(ans[0].Field("lblErrorNo"), QStringLiteral("999999"));
        EXPECT_TRUE(ans[0].Field("edMessage").startsWith(QStringLiteral("\nSQL Error on Table: DEBContacts :-\n")))
            << ans[0].Field("edMessage");
        EXPECT_EQ(ans[0].Field("lblPrgName"), QStringLiteral("Uni"));
        EXPECT_EQ(ans[0].Field("lblRoutine"), QStringLiteral("sysc_SendSMS_By_TxTp"));
    }
    EXPECT_TRUE(server.requests.isEmpty());   // the users' template was not reached

    // With the template table gone, the failure comes earlier, in the template read.
    testenv::Exec(store, QStringLiteral("DROP TABLE SysTxanSMS;"));
    ModalAnswerer ans{ClickButton(QStringLiteral("Close"))};
    EXPECT_FALSE(syssms_SendSMS_By_TxTp());
    ASSERT_TRUE(ans.Finish());
    EXPECT_TRUE(ans[0].Field("edMessage").startsWith(QStringLiteral("\nSQL Error on Table: SysTxanSMS :-\n")));
    EXPECT_EQ(ans[0].Field("lblRoutine"), QStringLiteral("syssms_GetTxTp"));
}

TEST_F(SmsByTxTp, AFailedPinRowIsReportedAndTheMessageStillGoes) {
    // The trigger aborts every insert into SysTxanOTP, so writing the PIN row fails.
    testenv::Exec(store, QStringLiteral("CREATE TRIGGER NoOTP BEFORE INSERT ON SysTxanOTP "
                                        "BEGIN SELECT RAISE(ABORT, 'refused'); END;"));
    addTemplate(QStringLiteral("POSSAL"), QStringLiteral("O"), QStringLiteral("PIN @OTP#"), QString());
    SMSTxTp = QStringLiteral("POSSAL");
    SMSReqType = QStringLiteral("O");
    SMSOTP = 55;
    // The failed insert shows a message box; 'OK' closes it and the call still returns true.
    ModalAnswerer ans{ClickButton(QStringLiteral("OK"))};
    EXPECT_TRUE(syssms_SendSMS_By_TxTp());
    ASSERT_TRUE(ans.Finish());
    EXPECT_TRUE(ans[0].text.startsWith(QStringLiteral("SQL Error\r")));
    EXPECT_EQ(formMessages(), QStringList{QStringLiteral("0823333333: PIN  55 ")});
}

} // namespace
