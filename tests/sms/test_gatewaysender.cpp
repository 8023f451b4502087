// The gateway sender: the cell-number check, the JSON member lookup, the
// HTTP form gateway and the REST gateway, each against a gateway of our own
// on 127.0.0.1.
#include "foundation/state/globals.h"
#include "gatewayserver.h"
#include "platform/clock.h"
#include "sms/gatewaysender.h"
#include "sms/jsonparser.h"
#include "testenv.h"

#include <QElapsedTimer>
#include <gtest/gtest.h>

namespace {

using smstest::TGatewayServer;
using smstest::THttpReply;
using smstest::THttpRequest;
using smstest::setParam;

// Accepted numbers are ten digits grouped 3-3-4. The first group may be in parentheses, even
// unbalanced ones, and each gap takes at most one '-', '.' or U+25CF, which may follow a closing
// parenthesis. Spaces, '/', doubled separators, a leading '+', surrounding whitespace, a trailing
// newline and full-width digits are refused.
TEST(CellNumber, TenDigitsGroupedThreeThreeFour) {
    struct Case { const char16_t *text; bool ok; };
    const Case cases[] = {
        {u"0821234567", true},     {u"(082)1234567", true},    {u"(0821234567", true},
        {u"082)1234567", true},    {u"082-123-4567", true},    {u"082.123.4567", true},
        {u"082\u25CF123\u25CF4567", true}, {u"(082)-123.4567", true}, {u"082123-4567", true},
        {u"+27821234567", false},  {u"08212345678", false},    {u"082 123 4567", false},
        {u"", false},              {u"082--123-4567", false},  {u"082/123/4567", false},
        {u"082123456", false},     {u"0821234567\n", false},   {u" 0821234567", false},
        {u"\uFF10821234567", false},
    };
    for (const Case &c : cases)
        EXPECT_EQ(sysc_IsValidCellNo(QString::fromUtf16(c.text)), c.ok) << QString::fromUtf16(c.text);
    // Pins the length of the pattern text, so any edit to the pattern must also update this test.
    EXPECT_EQ(CellNoPattern.size(), 50);
}

// Only top-level members count, names match case-sensitively and the first duplicate wins.
// Non-string values come back as their JSON text, with booleans as "True" and "False".
TEST(JSONLookup, FirstMemberOfThatExactNameAsText) {
    struct Case { const char16_t *json; const char *name; const char16_t *value; };
    const Case cases[] = {
        {uR"({"status":"1","message":"Sent"})", "status", u"1"},
        {uR"({"status":1})", "status", u"1"},
        {uR"({"status":1.50})", "status", u"1.50"},
        {uR"({"status":true,"x":false})", "status", u"True"},
        {uR"({"x":false})", "x", u"False"},
        {uR"({"Status":"1"})", "status", u""},
        {uR"({"status":"1","status":"0"})", "status", u"1"},
        {uR"({"a":{"status":"1"},"status":"0"})", "status", u"0"},
        {uR"({"message":"caf\u00e9 \"x\""})", "message", u"caf\u00e9 \"x\""},
        {u"{\"message\":\"caf\u00e9\"}", "message", u"caf?"},
        {uR"({"details":null})", "details", u"null"},
        {uR"({"details":[1,2]})", "details", u"[1,2]"},
        {u"<html>502 Bad Gateway</html>", "status", u""},
        {u"", "status", u""},
        {uR"(["status"])", "status", u""},
    };
    // value starts as "stale", so each case shows the lookup overwriting it, with an empty string
    // when the member is absent. An escaped é is decoded, but a literal é in the input comes back
    // as '?'.
    for (const Case &c : cases) {
        QString value = QStringLiteral("stale");
        sjp_GetJSONValue(QString::fromUtf16(c.json), QString::fromLatin1(c.name), value);
        EXPECT_EQ(value, QString::fromUtf16(c.value)) << QString::fromUtf16(c.json);
    }
}

// Each test gets its own program folder, gateway and fixed clock; the clock's reading feeds the
// messageId of REST sends.
class GatewaySender : public ::testing::Test {
protected:
    void SetUp() override {
        platform::FixLocalClock(QDateTime(QDate(2025, 3, 7), QTime(10, 11, 12, 345)));
        // The handler returns the fixture's reply member on every call, so a test changes the
        // answer by assigning reply between sends.
        server.handler = [this](const THttpRequest &) { return reply; };
        // The form gateway address ends in '?', and the sender appends its query to it. The
        // password holds '&', a space, '#', '+' and '%', so the test can see each one escaped and
        // decoded back.
        setParam(QStringLiteral("SYS"), 104, server.Url() + QStringLiteral("sms/api?"));
        setParam(QStringLiteral("SYS"), 105, QStringLiteral("gwuser"));
        setParam(QStringLiteral("SYS"), 106, QStringLiteral("p&ss w#rd+%"));
        setParam(QStringLiteral("SYS"), 99, QStringLiteral("TESSARO"));
        sysc_ClearSendVars();
        SendCellNo = QStringLiteral("082-123-4567");
        SendText = QStringLiteral("Hello World #1 +50% a=b");
    }
    void TearDown() override { platform::ReleaseLocalClock(); }

    testenv::ProgramFolder folder;
    TGatewayServer server;
    // A success answer: the form gateway counts a status of "1" as sent.
    THttpReply reply{200, "OK", R"({"status":"1","message":"Sent","details":""})"};
};

TEST_F(GatewaySender, FormGatewayTakesTheWholeMessageInTheQuery) {
    ASSERT_TRUE(sysc_SendSMS_HTTPGateway()) << SendError;
    EXPECT_TRUE(SendError.isEmpty());
    ASSERT_EQ(server.requests.size(), 1);
    const THttpRequest &r = server.requests[0];
    EXPECT_EQ(r.method, "POST");
    EXPECT_TRUE(r.body.isEmpty());
    EXPECT_EQ(r.Path(), QStringLiteral("/sms/api"));
    // The query starts with these three members in this order, and from comes last.
    EXPECT_TRUE(r.target.startsWith("/sms/api?action=message_send&username=gwuser&password=")) << r.target.toStdString();
    // Query decodes as the gateway would, so equality shows the reserved characters were
    // percent-encoded.
    EXPECT_EQ(r.Query(QStringLiteral("password")), QStringLiteral("p&ss w#rd+%"));
    EXPECT_EQ(r.Query(QStringLiteral("to")), QStringLiteral("082-123-4567"));
    EXPECT_EQ(r.Query(QStringLiteral("text")), QStringLiteral("Hello World #1 +50% a=b"));
    EXPECT_TRUE(r.target.endsWith("&from=TESSARO"));
    // The sender leaves the sender name it used in SendFrom.
    EXPECT_EQ(SendFrom, QStringLiteral("TESSARO"));

    // A sender of its own wins; with neither, "from" is empty.
    struct Case { const char *sendFrom, *sys99, *from; };
    // A non-empty SendFrom is used as given, even when it is only spaces. A SYS 99 value of only
    // spaces counts as none and gives an empty from.
    for (const Case &c : {Case{"SHOP1", "TESSARO", "SHOP1"}, Case{"  ", "", "  "}, Case{"", "   ", ""}}) {
        server.requests.clear();
        SendFrom = QString::fromLatin1(c.sendFrom);
        setParam(QStringLiteral("SYS"), 99, QString::fromLatin1(c.sys99));
        EXPECT_TRUE(sysc_SendSMS_HTTPGateway());
        ASSERT_EQ(server.requests.size(), 1);
        EXPECT_EQ(server.requests[0].Query(QStringLiteral("from")), QString::fromLatin1(c.from)) << c.sendFrom;
    }
    // The last case still sends the from key, with nothing after the '='.
    EXPECT_TRUE(server.requests[0].target.endsWith("&from="));
}

// A send counts as sent only when the status member reads "1", whatever the HTTP code: a 500 with
// status "1" succeeds and a 502 page fails. The error lists status, message and details, separated
// by '\r'.
TEST_F(GatewaySender, OnlyTheStatusMemberOfTheAnswerDecides) {
    struct Case { int status; const char *body; bool sent; const char *error; };
    const Case cases[] = {
        {200, R"({"status":1})", true, ""},
        {500, R"({"status":"1"})", true, ""},
        {200, R"({"status":"1","status":"0"})", true, ""},
        {200, R"({"status":0,"message":"Low credit","details":"Top up"})", false,
         "SMS Not Sent\r\rResponse Status = 0\rMessage = Low credit\rDetail = Top up"},
        {200, R"({"Status":"1","message":"m"})", false, "SMS Not Sent\r\rResponse Status = \rMessage = m\rDetail = "},
        {200, R"({"status":true})", false, "SMS Not Sent\r\rResponse Status = True\rMessage = \rDetail = "},
        {502, "<html>Bad Gateway</html>", false, "SMS Not Sent\r\rResponse Status = \rMessage = \rDetail = "},
    };
    for (const Case &c : cases) {
        reply = THttpReply{c.status, "X", c.body};
        SendError.clear();
        EXPECT_EQ(sysc_SendSMS_HTTPGateway(), c.sent) << c.body;
        EXPECT_EQ(SendError, QString::fromLatin1(c.error)) << c.body;
    }
}

// Both senders check the number before building any request. The REST address points at this
// server, so any send that got past the check would show up in requests.
TEST_F(GatewaySender, AWrongNumberIsNotSentAnywhere) {
    SendCellNo = QStringLiteral("+27 82 123 4567");
    setParam(QStringLiteral("SYS"), 239, server.Url());
    for (const auto &send : {sysc_SendSMS_HTTPGateway, sysc_SendSMS_MyMobileAPI}) {
        SendError.clear();
        EXPECT_FALSE(send());
        EXPECT_EQ(SendError, QStringLiteral("CANNOT SEND SMS\rInvalid Cellphone Number Format"));
    }
    EXPECT_TRUE(server.requests.isEmpty());
}

TEST_F(GatewaySender, FormGatewayThatIsGoneOrSilentFailsTheSend) {
    // A destroyed server frees its port, so a connection there is refused.
    quint16 closedPort = 0;
    {
        TGatewayServer gone;
        closedPort = gone.Port();
    }
    setParam(QStringLiteral("SYS"), 104, QStringLiteral("http://127.0.0.1:%1/sms?").arg(closedPort));
    EXPECT_FALSE(sysc_SendSMS_HTTPGateway());
    EXPECT_TRUE(SendError.startsWith(QStringLiteral("Error Sending Text Message\r"))) << SendError;
    // The prefix is 27 characters, so a size above 28 means at least two characters of detail
    // follow it.
    EXPECT_GT(SendError.size(), 28);

    // The form gateway's read timeout comes from the ini file in the program folder. With 300 ms
    // and a hanging reply, the send must end well inside 3 s.
    folder.Write(QStringLiteral("orvService.ini"), QStringLiteral("[SMS]\r\nFormGatewayTimeOut=300\r\n"));
    setParam(QStringLiteral("SYS"), 104, server.Url() + QStringLiteral("sms?"));
    reply.hang = true;
    QElapsedTimer t;
    t.start();
    EXPECT_FALSE(sysc_SendSMS_HTTPGateway());
    EXPECT_LT(t.elapsed(), 3000);
    EXPECT_EQ(SendError, QStringLiteral("Error Sending Text Message\rRead timed out after 300 ms."));
}

TEST_F(GatewaySender, RestGatewayAuthenticatesThenSendsOneMessage) {
    QString authStatus = QStringLiteral("200");
    int sendStatus = 202;
    server.handler = [&](const THttpRequest &r) {
        if (r.target == "/gw/Authentication")
            return authStatus == QLatin1String("200") ? THttpReply{200, "OK", R"({"token":"TK"})"}
                                                      : THttpReply{401, "Unauthorized", "{}"};
        if (r.target == "/gw/v3/bulkmessages")
            return THttpReply{sendStatus, sendStatus == 202 ? "Accepted" : "Bad Request", R"({"id":7})"};
        return THttpReply{404, "Not Found", "{}"};
    };
    // The base address has no trailing slash, yet the paths arrive as /gw/Authentication and
    // /gw/v3/bulkmessages, so the client adds the slash.
    setParam(QStringLiteral("SYS"), 239, server.Url() + QStringLiteral("gw"));
    setParam(QStringLiteral("SYS"), 240, QStringLiteral("restuser"));
    setParam(QStringLiteral("SYS"), 241, QStringLiteral("restpass"));
    SendText = QStringLiteral("Hi");

    ASSERT_TRUE(sysc_SendSMS_MyMobileAPI()) << SendError;
    ASSERT_EQ(server.requests.size(), 2);
    // Authentication sends the login name and password; the send then uses the returned token as
    // the user name with an empty password.
    EXPECT_EQ(server.requests[0].Header("Authorization"), "Basic " + QByteArray("restuser:restpass").toBase64());
    EXPECT_EQ(server.requests[1].Header("Authorization"), "Basic " + QByteArray("TK:").toBase64());
    // One message per send, with a messageId built from the fixed clock down to the millisecond.
    EXPECT_EQ(server.requests[1].body,
              R"({"messages":[{"destination":"082-123-4567","content":"Hi","messageId":"single-id-20250307101112345"}]})");

    // A 400 to the send fails, and the error keeps the gateway's reason and body.
    sendStatus = 400;
    EXPECT_FALSE(sysc_SendSMS_MyMobileAPI());
    EXPECT_EQ(SendError, QStringLiteral("SMS Not Sent\r\nHTTP Error: 400 - Bad Request. Server Response: {\"id\":7}"));

    // When authentication is refused no send goes out, which the count of a single request
    // confirms.
    authStatus = QStringLiteral("401");
    server.requests.clear();
    EXPECT_FALSE(sysc_SendSMS_MyMobileAPI());
    EXPECT_EQ(SendError, QStringLiteral("Authentication Failed:\r\nHTTP Error: 401 - Unauthorized. Server Response: {}"));
    EXPECT_EQ(server.requests.size(), 1);
}

} // namespace
