// The REST SMS gateway client against a gateway of our own on 127.0.0.1:
// token authentication, key check, balance, single and bulk messages, the
// log it keeps, transport failures and its TLS transport.
#include "foundation/state/globals.h"
#include "gatewayserver.h"
#include "platform/clock.h"
#include "sms/restclient.h"
#include "testenv.h"

#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <gtest/gtest.h>

namespace {

using smstest::TGatewayServer;
using smstest::THttpReply;
using smstest::THttpRequest;

// The stamp each log line carries under the fixed clock: month/day, then hours:minutes:seconds,
// then two spaces.
const QString kStamp = QStringLiteral("[03/07-10:11:12]  ");
// The error each key operation reports when there is no key, without contacting the server.
const QString kNotAuthenticated =
    QStringLiteral("Failed during request setup: Not authenticated. Please call Authenticate first.");

// The expected Authorization value. basic("KEY-123", QString()) encodes "KEY-123:", matching how
// the client sends its key.
QByteArray basic(const QString &user, const QString &password) {
    return "Basic " + (user + QLatin1Char(':') + password).toUtf8().toBase64();
}

class RestClient : public ::testing::Test {
protected:
    // Authentication by POST always succeeds with the key KEY-123, and every other request goes to
    // route, which answers 404 until a test replaces it.
    void SetUp() override {
        platform::FixLocalClock(QDateTime(QDate(2025, 3, 7), QTime(10, 11, 12)));
        route = [](const THttpRequest &) { return THttpReply{404, "Not Found", "{}"}; };
        // route is reached through this, so assigning route later takes effect without touching
        // server.handler.
        server.handler = [this](const THttpRequest &r) {
            if (r.method == "POST" && r.Path() == QLatin1String("/Authentication"))
                return THttpReply{200, "OK", R"({"token":"KEY-123","expiresInMinutes":1440})"};
            return route(r);
        };
    }
    void TearDown() override { platform::ReleaseLocalClock(); }

    // A client of the test gateway with the account's credentials and a log.
    std::unique_ptr<TSysMyMobileAPI> client(bool authenticate) {
        auto c = std::make_unique<TSysMyMobileAPI>();
        c->SetBaseURL(server.Url());
        c->SetUsername(QStringLiteral("acct"));
        c->SetPassword(QStringLiteral("s3cr&t pass"));
        c->SetLogMessages(&log);
        // After a successful Authenticate the log and the request list are cleared, so a test sees
        // only its own traffic.
        if (authenticate) {
            EXPECT_TRUE(c->Authenticate()) << c->LastErrorMessage();
            log.clear();
            server.requests.clear();
        }
        return c;
    }
    // The log with the time stamps taken out; "<bad>" marks a line without one.
    QStringList logText() const {
        QStringList out;
        for (const QString &l : log) {
            // Each line is a prefix, the stamp, then the text. " -> " + stamp + "Payload: x"
            // becomes " -> |Payload: x", keeping the prefix that marks direction or severity.
            const qsizetype at = l.indexOf(kStamp);
            out << (at < 0 ? QStringLiteral("<bad>") + l : l.left(at) + QLatin1Char('|') + l.mid(at + kStamp.size()));
        }
        return out;
    }

    testenv::ProgramFolder folder;
    TGatewayServer server;
    std::function<THttpReply(const THttpRequest &)> route;
    // The client appends its log lines to this list through SetLogMessages.
    QStringList log;
};

// A bare client shows the defaults: the built-in address, a 30000 ms timeout, no key, a zero
// balance, no log and no bulk messages.
TEST_F(RestClient, StartsUnauthenticatedWithTheConfiguredAddressEndingInASlash) {
    {
        TSysMyMobileAPI c;
        EXPECT_EQ(c.BaseURL(), MyMobileAPIDefaultURL);
        EXPECT_EQ(c.ReponseTimeOut(), 30000);
        EXPECT_FALSE(c.IsAuthenticated());
        EXPECT_TRUE(c.APIKey().isEmpty());
        EXPECT_EQ(c.LastBalance(), 0.0);
        EXPECT_EQ(c.LogMessages(), nullptr);
        EXPECT_TRUE(c.BulkMessages().empty());
    }
    // The address from the ini file is read when the client is constructed, and a trailing slash
    // is added.
    folder.Write(QStringLiteral("orvService.ini"), QStringLiteral("[SMS]\r\nRestBaseURL=http://gw.example/api\r\n"));
    TSysMyMobileAPI c;
    EXPECT_EQ(c.BaseURL(), QStringLiteral("http://gw.example/api/"));

    struct Case { const char *set, *stored; };
    // SetBaseURL appends a slash only when one is missing, so an empty address becomes "/".
    for (const Case &k : {Case{"https://a.b/x", "https://a.b/x/"}, Case{"https://a.b/x/", "https://a.b/x/"},
                          Case{"", "/"}}) {
        c.SetBaseURL(QString::fromLatin1(k.set));
        EXPECT_EQ(c.BaseURL(), QString::fromLatin1(k.stored)) << k.set;
    }
    struct Scheme { const char *url; bool https; };
    for (const Scheme &s : {Scheme{"https://x/", true}, Scheme{"HTTPS://x/", true}, Scheme{"http://x/", false},
                            Scheme{" https://x/", false}, Scheme{"https:/x", false}})
        EXPECT_EQ(TSysMyMobileAPI::IsHTTPS(QString::fromLatin1(s.url)), s.https) << s.url;
}

TEST_F(RestClient, AuthenticatePostsTheCredentialsAndKeepsSecretsOutOfTheLog) {
    auto c = client(false);
    ASSERT_TRUE(c->Authenticate()) << c->LastErrorMessage();
    EXPECT_TRUE(c->IsAuthenticated());
    EXPECT_EQ(c->APIKey(), QStringLiteral("KEY-123"));
    EXPECT_TRUE(c->LastErrorMessage().isEmpty());

    ASSERT_EQ(server.requests.size(), 1);
    const THttpRequest &r = server.requests[0];
    EXPECT_EQ(r.method, "POST");
    // The credentials go both in the Basic header and as a JSON body, with the password unescaped.
    EXPECT_EQ(r.target, "/Authentication");
    EXPECT_EQ(r.Header("Authorization"), basic(QStringLiteral("acct"), QStringLiteral("s3cr&t pass")));
    EXPECT_EQ(r.Header("Accept"), "application/json");
    EXPECT_EQ(r.Header("Content-Type"), "application/json; charset=utf-8");
    EXPECT_TRUE(r.Header("User-Agent").endsWith("/TSysMyMobileAPI"));
    EXPECT_EQ(r.body, R"({"username":"acct","password":"s3cr&t pass"})");

    // The log hides the password and the token behind asterisks. The logged response lists its
    // members alphabetically, unlike the reply itself.
    const QStringList expected = {
        QStringLiteral(" -> |Authenticate: Attempting to get API Key..."),
        QStringLiteral("  |ConfigureRequest: Starting HTTP request configuration"),
        QStringLiteral("  |HTTPClient.Request cleared"),
        QStringLiteral("  |IOHandler set to nil"),
        QStringLiteral("  |ConfigureRequest: Non-SSL connection"),
        QStringLiteral("  |ConfigureRequest: Auth mode: Basic Auth (Login Credentials)"),
        QStringLiteral(R"( -> |Payload: {"username":"acct","password":"********"})"),
        QStringLiteral(" <- |Authenticate: Success (200)"),
        QStringLiteral(R"( <- |Response: {"expiresInMinutes":1440,"token":"********"})"),
        QStringLiteral("  |Authenticate: API Key stored successfully!"),
    };
    EXPECT_EQ(logText(), expected);
    // The secrets must be absent from every line, not only from the payload and response lines.
    for (const QString &line : log) {
        EXPECT_FALSE(line.contains(QStringLiteral("s3cr&t"))) << line.toStdString();
        EXPECT_FALSE(line.contains(QStringLiteral("KEY-123"))) << line.toStdString();
    }
}

TEST_F(RestClient, AFailedAuthenticationDropsTheEarlierKey) {
    struct Case { int status; const char *reason, *body, *error; };
    const Case cases[] = {
        {202, "Accepted", R"({"token":"K2"})", R"(HTTP Error: 202 - Accepted. Server Response: {"token":"K2"})"},
        {401, "Unauthorized", R"({"error":"bad login"})",
         R"(HTTP Error: 401 - Unauthorized. Server Response: {"error":"bad login"})"},
        {200, "OK", R"({"token":null})", R"(Failed to parse "token" from JSON response.)"},
        {200, "OK", R"({"apiKey":"K2"})", R"(Failed to parse "token" from JSON response.)"},
        {200, "OK", R"({"token":""})", "Authentication successful, but no API key was returned."},
        {200, "OK", "<html>busy</html>", "Failed to parse JSON response from server."},
    };
    // Only a 200 with a non-empty token counts. A 202 fails, and so do a null, missing or empty
    // token and a non-JSON body, each with its own message.
    for (const Case &k : cases) {
        // A fresh client that already holds KEY-123, so each case can show the key being dropped.
        auto c = client(true);
        ASSERT_TRUE(c->IsAuthenticated());
        // Replacing server.handler itself also removes the fixture's authentication route for this
        // case.
        server.handler = [&](const THttpRequest &) { return THttpReply{k.status, k.reason, k.body}; };
        EXPECT_FALSE(c->Authenticate()) << k.body;
        EXPECT_FALSE(c->IsAuthenticated()) << k.body;
        EXPECT_TRUE(c->APIKey().isEmpty()) << k.body;
        EXPECT_EQ(c->LastErrorMessage(), QString::fromUtf8(k.error));
        // LastResponse keeps the raw body, even when that body failed to parse.
        EXPECT_EQ(c->LastResponse(), QString::fromUtf8(k.body));
        EXPECT_TRUE(log.last().startsWith(QStringLiteral("! <- ["))) << log.last().toStdString();
        // Without a key nothing else goes out.
        server.requests.clear();
        EXPECT_FALSE(c->GetBalance());
        EXPECT_EQ(c->LastErrorMessage(), kNotAuthenticated);
        EXPECT_TRUE(server.requests.isEmpty());
        // Restores the fixture's handler and clock for the next case's client.
        SetUp();
    }
}

TEST_F(RestClient, KeyOperationsRefuseToRunBeforeAuthentication) {
    auto c = client(false);
    // Queued so that the bulk send also reaches the key check, rather than stopping at an empty
    // list.
    c->BulkMessages().push_back(std::make_unique<TMyMobileMessage>("0821234567", "hi", ""));
    const std::pair<const char *, std::function<bool()>> ops[] = {
        {"check", [&] { return c->CheckAPIKeyValid(); }},
        {"balance", [&] { return c->GetBalance(); }},
        {"single", [&] { return c->SendSingleMessage("0821234567", "hi", "id"); }},
        {"bulk", [&] { return c->SendBulkMessages(); }},
    };
    for (const auto &[name, op] : ops) {
        log.clear();
        EXPECT_FALSE(op()) << name;
        EXPECT_EQ(c->LastErrorMessage(), kNotAuthenticated) << name;
        // The failure is logged as an error line from the request setup, and no request is sent.
        EXPECT_EQ(log.last(), QStringLiteral("!  ") + kStamp + QStringLiteral("DoRequest: Critical setup error - ") +
                                  kNotAuthenticated)
            << name;
    }
    // LastAuthCheck stays false because no check ran.
    EXPECT_FALSE(c->LastAuthCheck());
    EXPECT_TRUE(server.requests.isEmpty());
}

// Unlike Authenticate, the key check accepts 202 as well as 200. It succeeds only when
// authenticated is the JSON value true, so the string "yes" fails.
TEST_F(RestClient, KeyCheckReadsTheAuthenticatedMember) {
    auto c = client(true);
    struct Case { int status; const char *body; bool result; const char *error; };
    const Case cases[] = {
        {200, R"({"authenticated":true})", true, ""},
        {202, R"({"authenticated":true})", true, ""},
        {200, R"({"authenticated":false})", false, "Authentication check returned false."},
        {200, R"({"authenticated":"yes"})", false, "Authentication check returned false."},
        {200, R"([true])", false, "Failed to parse JSON response for CheckAPIKeyValid."},
        {403, R"({"authenticated":true})", false,
         R"(HTTP Error: 403 - Forbidden. Server Response: {"authenticated":true})"},
    };
    for (const Case &k : cases) {
        route = [&](const THttpRequest &) {
            return THttpReply{k.status, k.status == 403 ? "Forbidden" : "OK", k.body};
        };
        server.requests.clear();
        EXPECT_EQ(c->CheckAPIKeyValid(), k.result) << k.body;
        // LastAuthCheck mirrors the returned result in every case.
        EXPECT_EQ(c->LastAuthCheck(), k.result) << k.body;
        EXPECT_EQ(c->LastErrorMessage(), QString::fromUtf8(k.error)) << k.body;
        ASSERT_EQ(server.requests.size(), 1);
        EXPECT_EQ(server.requests[0].method, "GET");
        EXPECT_EQ(server.requests[0].target, "/Authentication");
        // The key goes as the user name, with an empty password.
        EXPECT_EQ(server.requests[0].Header("Authorization"), basic(QStringLiteral("KEY-123"), QString()));
    }
}

// A JSON number, or text holding a number with spaces allowed around it, gives the balance. Text
// that does not parse, a boolean or null still succeed, with a balance of 0. Only a missing
// member, a non-JSON body or an HTTP error fail.
TEST_F(RestClient, BalanceTakesANumberOrANumberAsText) {
    auto c = client(true);
    struct Case { int status; const char *body; bool result; double balance; const char *error; };
    const Case cases[] = {
        {200, R"({"balance":42.75})", true, 42.75, ""},
        {202, R"({"balance":"12.50"})", true, 12.5, ""},
        {200, R"({"balance":" 7.5 "})", true, 7.5, ""},
        {200, R"({"balance":"12,50x"})", true, 0, ""},
        {200, R"({"balance":true})", true, 0, ""},
        {200, R"({"balance":null})", true, 0, ""},
        {200, R"({"credits":5})", false, 0, "Balance field not found in response."},
        {200, "balance=5", false, 0, "Failed to parse JSON response for GetBalance."},
        {500, "{}", false, 0, "HTTP Error: 500 - Internal Server Error. Server Response: {}"},
    };
    for (const Case &k : cases) {
        route = [&](const THttpRequest &) {
            return THttpReply{k.status, k.status == 500 ? "Internal Server Error" : "OK", k.body};
        };
        server.requests.clear();
        EXPECT_EQ(c->GetBalance(), k.result) << k.body;
        EXPECT_DOUBLE_EQ(c->LastBalance(), k.balance) << k.body;
        EXPECT_EQ(c->LastErrorMessage(), QString::fromUtf8(k.error)) << k.body;
        EXPECT_EQ(c->LastResponse(), QString::fromUtf8(k.body)) << k.body;
        ASSERT_EQ(server.requests.size(), 1);
        EXPECT_EQ(server.requests[0].target, "/v3/balance");
    }
}

TEST_F(RestClient, MessagesGoAsOneEscapedBulkPost) {
    auto c = client(true);
    route = [](const THttpRequest &r) {
        if (r.method == "POST" && r.target == "/v3/bulkmessages")
            return THttpReply{202, "Accepted", R"({"cost":1})"};
        return THttpReply{400, "Bad Request", "{}"};
    };
    // A non-ASCII letter, quotes, a newline, a backslash and a euro sign exercise each escape the
    // client's JSON writer uses.
    const QString body = QStringLiteral(u"Caf\u00e9 \"menu\"\n\\ \u20ac5");
    ASSERT_TRUE(c->SendSingleMessage(QStringLiteral("0821234567"), body, QStringLiteral("id-1")))
        << c->LastErrorMessage();
    ASSERT_TRUE(c->SendSingleMessage(QStringLiteral("0831234567"), QStringLiteral("plain"), QString()));
    ASSERT_EQ(server.requests.size(), 2);
    EXPECT_EQ(server.requests[0].body,
              R"({"messages":[{"destination":"0821234567","content":"Caf\u00e9 \"menu\"\u000a\\ \u20ac5","messageId":"id-1"}]})");
    EXPECT_EQ(server.requests[1].body, R"({"messages":[{"destination":"0831234567","content":"plain"}]})");
    // What the gateway decodes is the text as given.
    const QJsonObject first = QJsonDocument::fromJson(server.requests[0].body).object();
    EXPECT_EQ(first[QStringLiteral("messages")].toArray()[0].toObject()[QStringLiteral("content")].toString(), body);
    EXPECT_EQ(server.requests[0].Header("Authorization"), basic(QStringLiteral("KEY-123"), QString()));

    // The bulk send: nothing to send is refused with a warning; then the list
    // goes in its order and stays as it was.
    log.clear();
    // An empty list fails before any request and logs a warning line marked "?".
    EXPECT_FALSE(c->SendBulkMessages());
    EXPECT_EQ(c->LastErrorMessage(), QStringLiteral("No messages in BulkMessages list to send."));
    EXPECT_EQ(logText(), QStringList{QStringLiteral("?  |No messages in BulkMessages list to send.")});
    c->BulkMessages().push_back(std::make_unique<TMyMobileMessage>("0821111111", "one", "a"));
    c->BulkMessages().push_back(std::make_unique<TMyMobileMessage>("0822222222", "two", ""));
    ASSERT_TRUE(c->SendBulkMessages());
    // One POST carries both messages; the second, whose id is empty, has no messageId member.
    EXPECT_EQ(server.requests.last().body,
              R"({"messages":[{"destination":"0821111111","content":"one","messageId":"a"},)"
              R"({"destination":"0822222222","content":"two"}]})");
    EXPECT_EQ(c->BulkMessages().size(), 2u);

    // A refused send keeps the gateway's answer.
    route = [](const THttpRequest &) { return THttpReply{400, "Bad Request", R"({"errors":["destination"]})"}; };
    EXPECT_FALSE(c->SendSingleMessage(QStringLiteral("x"), QStringLiteral("y"), QString()));
    EXPECT_EQ(c->LastErrorMessage(),
              QStringLiteral(R"(HTTP Error: 400 - Bad Request. Server Response: {"errors":["destination"]})"));
}

TEST_F(RestClient, AGatewayThatIsGoneOrNeverAnswersEndsTheRequest) {
    // Nobody listens on the port of a server that has closed.
    quint16 closedPort = 0;
    {
        TGatewayServer gone;
        closedPort = gone.Port();
    }
    auto c = client(false);
    // Nobody listens on this port, so the transport fails. The error carries the transport-error
    // prefix both in LastErrorMessage and in the log's last error line.
    c->SetBaseURL(QStringLiteral("http://127.0.0.1:%1").arg(closedPort));
    EXPECT_FALSE(c->Authenticate());
    EXPECT_TRUE(c->LastErrorMessage().startsWith(QStringLiteral("Indy Exception: "))) << c->LastErrorMessage().toStdString();
    EXPECT_TRUE(logText().last().startsWith(QStringLiteral("!  |Authenticate: Indy library error - ")));

    auto h = client(true);
    // A 300 ms response timeout against a hanging reply must end the call within 3 s; the server
    // has recorded the request by then.
    h->SetReponseTimeOut(300);
    route = [](const THttpRequest &) { return THttpReply{200, "OK", "{}", true}; };
    QElapsedTimer t;
    t.start();
    EXPECT_FALSE(h->GetBalance());
    EXPECT_LT(t.elapsed(), 3000);
    EXPECT_EQ(h->LastErrorMessage(), QStringLiteral("Indy Exception: Read timed out after 300 ms."));
    EXPECT_EQ(server.requests.size(), 1);
}

class RestClientTls : public RestClient {
protected:
    void SetUp() override {
        RestClient::SetUp();
        // The certificate files go under the test's own folder. When openssl cannot make them, the
        // fixture stops and shows openssl's stderr.
        pki = std::make_unique<smstest::TTestPki>(folder.File(QStringLiteral("pki")));
        ASSERT_FALSE(pki->caFile.isEmpty()) << pki->error.toStdString();
    }
    std::unique_ptr<smstest::TTestPki> pki;
};

// Each case pairs a TLS server taking one protocol with a client trusting one CA file through the
// ini. A server limited to TLS 1.3 must fail while 1.2 and 1.2-or-later succeed, which pins the
// client to TLS 1.2.
TEST_F(RestClientTls, TalksTls12ToAServerWhoseCertificateItCanVerify) {
    struct Case { const char *name; QSsl::SslProtocol server; int trust; bool ok; };
    // trust: 0 the machine's roots only, 1 the test CA, 2 another CA.
    const Case cases[] = {
        {"TLS 1.2, trusted", QSsl::TlsV1_2, 1, true},
        {"TLS 1.2 or later, trusted", QSsl::TlsV1_2OrLater, 1, true},
        {"TLS 1.3 only", QSsl::TlsV1_3, 1, false},
        {"unknown CA", QSsl::TlsV1_2, 0, false},
        {"other CA", QSsl::TlsV1_2, 2, false},
    };
    for (const Case &k : cases) {
        TGatewayServer tls(pki->ServerConfig(k.server));
        // The fixture's handler answers authentication, so only the handshake decides each case.
        tls.handler = server.handler;
        // Empty means the client trusts only the machine's roots, which lack the test CA.
        const QString ca = k.trust == 1 ? pki->caFile : k.trust == 2 ? pki->otherCaFile : QString();
        // The ini file is rewritten for each case before the client is made.
        folder.Write(QStringLiteral("orvService.ini"), QStringLiteral("[SMS]\r\nRestCAFile=") + ca + QStringLiteral("\r\n"));
        TSysMyMobileAPI c;
        c.SetBaseURL(tls.Url(QStringLiteral("https")));
        c.SetUsername(QStringLiteral("acct"));
        c.SetLogMessages(&log);
        log.clear();
        EXPECT_EQ(c.Authenticate(), k.ok) << k.name << ": " << c.LastErrorMessage().toStdString();
        // A failed handshake never reaches the request list, because QSslServer hands over only
        // connections whose handshake finished.
        EXPECT_EQ(tls.requests.size(), k.ok ? 1 : 0) << k.name;
        // The SSL setup line is logged for every https address, whether or not the handshake then
        // succeeds.
        EXPECT_TRUE(logText().contains(QStringLiteral("  |ConfigureRequest: Setting up SSL"))) << k.name;
        if (!k.ok)
            EXPECT_TRUE(c.LastErrorMessage().startsWith(QStringLiteral("Indy Exception: SSL handshake failed")))
                << k.name << ": " << c.LastErrorMessage();
    }
}

} // namespace
