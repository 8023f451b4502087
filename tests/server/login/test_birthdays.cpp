// The employee birthday messages of a log-in, on real store and common
// databases with the form gateway a server of our own on 127.0.0.1.
#include "../../sms/gatewayserver.h"
#include "foundation/data/datamodules.h"
#include "foundation/state/globals.h"
#include "modal.h"
#include "platform/clock.h"
#include "platform/errors.h"
#include "server/login/birthdays.h"
#include "testenv.h"

#include <gtest/gtest.h>

namespace {

using orvtest::ClickButton;
using orvtest::ModalAnswerer;
using smstest::TGatewayServer;
using smstest::THttpReply;
using smstest::THttpRequest;

// Seed rows: E1 (Adam) and E2 (Zoe) share the 7 March birthday, E3 is born on 8 March, E4 on 29
// February, and E6 is in branch 002. E5's date is in the 07/03/1990 layout, and the 7 March
// expectations leave it out. The doubled quote in E1's ID is stored as ID'1. MGR is the user
// listed for POSEMP 'U' messages, and DEBContacts gives E1 one contact number.
const char *const Seed = R"sql(
INSERT INTO EMPMaster (CO, Branch, EmplNo, EmplName, BirthDate, IDNo, CellPhone) VALUES
  ('01', '001', 'E2', 'Zoe', '1990/03/07', 'ID-2', '0712222222'),
  ('01', '001', 'E1', 'Adam', '1985/03/07', 'ID''1', '0711111111'),
  ('01', '001', 'E3', 'Mia', '1990/03/08', 'ID-3', '0713333333'),
  ('01', '001', 'E4', 'Leap', '1992/02/29', 'ID-4', ''),
  ('01', '001', 'E5', 'Layout', '07/03/1990', 'ID-5', ''),
  ('01', '002', 'E6', 'Other branch', '1990/03/07', 'ID-6', '');
INSERT INTO SysUser (UserCode, CellNo) VALUES ('MGR', '0820000000');
INSERT INTO SysUserSMS (CO, Branch, TxTp, MsgType, UserCode) VALUES ('01', '001', 'POSEMP', 'U', 'MGR');
INSERT INTO DEBContacts (CO, Branch, Account, CellPhone, SMSTxans, PrtySeq) VALUES
  ('01', '001', 'E1', '0831111111', 'Y', 1);
)sql";

// Each test gets fresh common and store databases, fixed clocks, company 01 branch 001, and a
// gateway server whose URL the SMS parameter points at.
class Birthdays : public ::testing::Test {
protected:
    void SetUp() override {
        testenv::MakeCommonDatabase(folder);
        // The store database is created with Seed already inserted; `store` is what Exec and Rows
        // are given below.
        store = testenv::MakeStoreDatabase(folder, QString::fromLatin1(Seed));
        ASSERT_TRUE(testenv::ConnectCommon());
        ASSERT_TRUE(testenv::ConnectStore());
        // The tests change only this engine clock to move the birthday day, while the local clock
        // stays on 7 March. So the day that is matched follows the engine clock.
        today(QDate(2025, 3, 7));
        platform::FixLocalClock(QDateTime(QDate(2025, 3, 7), QTime(10, 11, 12)));
        CompanyInfo.CO = QStringLiteral("01");
        BranchInfo.Branch = QStringLiteral("001");
        // The debtor share branch is 001, the branch of the seeded DEBContacts row.
        ShareBranch[shDEB] = QStringLiteral("001");
        UserCode = QStringLiteral("SYSUSER");
        // Every gateway request is answered 200 with status "1". The tests then read
        // server.requests to see what went out.
        server.handler = [](const THttpRequest &) { return THttpReply{200, "OK", R"({"status":"1"})"}; };
        TParameter *p = Parameters->Add();
        p->ParamCode = QStringLiteral("SYS");
        p->ParamNo = 104;
        // Parameter SYS 104 holds the gateway's base URL plus "form?", so each message lands on
        // `server`.
        p->ParamValue = server.Url() + QStringLiteral("form?");
    }
    void TearDown() override {
        // The clocks are released so that fixed times do not carry into other tests.
        platform::ReleaseEngineClock();
        platform::ReleaseLocalClock();
    }
    // The engine clock is fixed at 08:00 of the given day.
    void today(const QDate &d) { platform::FixEngineClock(QDateTime(d, QTime(8, 0, 0))); }
    // The 'U' template goes to listed users and the 'C' template to the employee's contacts. The
    // expected texts show each placeholder replaced by a blank and the value, with header and
    // trailer joined by a blank. So "Birthday: @AccName#" gives "Birthday:  Adam", and the empty
    // 'C' trailer leaves a trailing blank.
    void addTemplates() {
        testenv::Exec(store, QStringLiteral("INSERT INTO SysTxanSMS (CO, Branch, TxTp, MsgType, TxtHeader, TxtTrailer) "
                                            "VALUES ('01', '001', 'POSEMP', 'U', 'Birthday: @AccName#', 'born @TranDate#'),"
                                            " ('01', '001', 'POSEMP', 'C', 'Happy birthday @AccName#', '');"));
    }
    // Gives one "to: text" entry per gateway request, in the order the requests arrived.
    QStringList sent() const {
        QStringList out;
        for (const THttpRequest &r : server.requests)
            out << r.Query(QStringLiteral("to")) + QStringLiteral(": ") + r.Query(QStringLiteral("text"));
        return out;
    }
    // Lists EMPTxans rows in insert order, each row's columns joined by '|'.
    QStringList records() const {
        return testenv::Rows(store, QStringLiteral("SELECT CO, Branch, EmplNo, TranDate, TxTp, Details, Reference, "
                                                   "DrCr, Amount FROM EMPTxans ORDER BY RecID"));
    }

    testenv::ProgramFolder folder;
    testenv::DataModules modules;
    QString store;
    TGatewayServer server;
};

TEST_F(Birthdays, TodaysEmployeesAreMessagedOnceADayInNameOrder) {
    addTemplates();
    EXPECT_TRUE(sli_Process_Birthday_SMSs());
    // Adam before Zoe; the templates of one employee come in the database's order.
    QStringList messages = sent();
    // Three messages: Adam's to MGR and to his contact, and Zoe's to MGR. Mia, Leap, Layout and
    // the branch 002 employee get none on 7 March.
    ASSERT_EQ(messages.size(), 3);
    // Only Adam-before-Zoe is fixed, so Adam's two messages are sorted before they are compared.
    QStringList adams = messages.mid(0, 2);
    adams.sort();
    EXPECT_EQ(adams, (QStringList{QStringLiteral("0820000000: Birthday:  Adam born  1985/03/07"),
                                  QStringLiteral("0831111111: happy birthday  Adam ")}));
    EXPECT_EQ(messages[2], QStringLiteral("0820000000: Birthday:  Zoe born  1990/03/07"));
    // There is one EMPTxans row per employee, not per message. Details holds the employee's cell
    // phone, Reference the ID number, TranDate today, DrCr is empty and Amount is 0.
    EXPECT_EQ(records(), (QStringList{QStringLiteral("01|001|E1|2025/03/07|POSEMP|0711111111|ID'1||0"),
                                      QStringLiteral("01|001|E2|2025/03/07|POSEMP|0712222222|ID-2||0")}));

    // A second log-in of the day sends nothing more.
    server.requests.clear();
    // These rows are what make the second call of the same day skip both employees.
    EXPECT_TRUE(sli_Process_Birthday_SMSs());
    EXPECT_TRUE(server.requests.isEmpty());
    EXPECT_EQ(records().size(), 2);

    // The next day has its own list; nobody: False.
    today(QDate(2025, 3, 8));
    EXPECT_TRUE(sli_Process_Birthday_SMSs());
    // On 8 March only E3 matches; its row follows the two from 7 March.
    EXPECT_EQ(records().last(), QStringLiteral("01|001|E3|2025/03/08|POSEMP|0713333333|ID-3||0"));
    today(QDate(2025, 3, 9));
    // 9 March matches nobody, and the call returns false.
    EXPECT_FALSE(sli_Process_Birthday_SMSs());
}

// E4 is born on 29 February. In 2025, which has no such day, neither 28 February nor 1 March picks
// E4, and both return false. In 2028 the 29th picks E4 alone.
TEST_F(Birthdays, LeapDayBirthdaysComeOnlyOnTheTwentyNinth) {
    addTemplates();
    today(QDate(2025, 2, 28));
    EXPECT_FALSE(sli_Process_Birthday_SMSs());
    today(QDate(2025, 3, 1));
    EXPECT_FALSE(sli_Process_Birthday_SMSs());
    today(QDate(2028, 2, 29));
    EXPECT_TRUE(sli_Process_Birthday_SMSs());
    EXPECT_EQ(testenv::Rows(store, QStringLiteral("SELECT EmplNo FROM EMPTxans")), QStringList{QStringLiteral("E4")});
}

TEST_F(Birthdays, WithoutTemplatesOrWithAFailedLookupNobodyIsRecorded) {
    // No POSEMP templates yet: nobody recorded, so the next log-in tries again.
    EXPECT_TRUE(sli_Process_Birthday_SMSs());
    EXPECT_TRUE(records().isEmpty());
    EXPECT_TRUE(server.requests.isEmpty());

    // The contacts' lookup fails: the box, and still no record.
    addTemplates();
    // Renaming the table makes the contacts lookup of each send fail.
    testenv::Exec(store, QStringLiteral("ALTER TABLE DEBContacts RENAME TO DEBContactsGone;"));
    {
        // Two Close answers are queued, and the first box is checked to come from the send
        // routine.
        ModalAnswerer ans{ClickButton(QStringLiteral("Close")), ClickButton(QStringLiteral("Close"))};
        // The failed lookup still returns true, but it leaves no record behind.
        EXPECT_TRUE(sli_Process_Birthday_SMSs());
        ASSERT_TRUE(ans.Finish());
        EXPECT_EQ(ans[0].Field("lblRoutine"), QStringLiteral("sysc_SendSMS_By_TxTp"));
    }
    EXPECT_TRUE(records().isEmpty());

    // Mended: both are handled at the next log-in.
    testenv::Exec(store, QStringLiteral("ALTER TABLE DEBContactsGone RENAME TO DEBContacts;"));
    EXPECT_TRUE(sli_Process_Birthday_SMSs());
    // Once the table is back, Adam and Zoe are both recorded, since neither had been before.
    EXPECT_EQ(records().size(), 2);
}

TEST_F(Birthdays, AFailedRecordStopsTheRestOfTheList) {
    addTemplates();
    // The trigger aborts only E1's insert into EMPTxans.
    testenv::Exec(store, QStringLiteral("CREATE TRIGGER NoE1 BEFORE INSERT ON EMPTxans WHEN NEW.EmplNo = 'E1' "
                                        "BEGIN SELECT RAISE(ABORT, 'refused'); END;"));
    ModalAnswerer ans{ClickButton(QStringLiteral("OK"))};
    EXPECT_FALSE(sli_Process_Birthday_SMSs());
    ASSERT_TRUE(ans.Finish());
    // The refused insert shows a box whose text begins "SQL Error" and a carriage return; the call
    // then returns false.
    EXPECT_TRUE(ans[0].text.startsWith(QStringLiteral("SQL Error\r")));
    // Adam's row is refused, and Zoe is never reached, so the table stays empty.
    EXPECT_TRUE(records().isEmpty());
    EXPECT_EQ(sent().size(), 2);   // Adam's messages went; Zoe waits for the next log-in
}

TEST_F(Birthdays, AFailedEmployeeReadIsShownAndRaised) {
    // With EMPMaster dropped, the employee read fails before anything is sent.
    testenv::Exec(store, QStringLiteral("DROP TABLE EMPMaster;"));
    ModalAnswerer ans{ClickButton(QStringLiteral("Close"))};
    // The read error is shown in the error box, and then EDatabaseError leaves the call instead of
    // a false result.
    EXPECT_THROW(sli_Process_Birthday_SMSs(), EDatabaseError);
    ASSERT_TRUE(ans.Finish());
    // The box reports error number 999999, the table in the message, program "Uni" and the
    // routine's own name.
    EXPECT_EQ(ans[0].Field("lblErrorNo"), QStringLiteral("999999"));
    EXPECT_TRUE(ans[0].Field("edMessage").startsWith(QStringLiteral("\nSQL Error on Table: [EMPMaster] :-\n")));
    EXPECT_EQ(ans[0].Field("lblPrgName"), QStringLiteral("Uni"));
    EXPECT_EQ(ans[0].Field("lblRoutine"), QStringLiteral("sli_Process_Birthday_SMSs"));
}

} // namespace
