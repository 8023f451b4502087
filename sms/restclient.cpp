/*
 * A synchronous REST client for an SMS gateway. Every public operation goes through
 * ConfigureRequest, which sets TLS and Basic credentials, then Exchange, which sends the request
 * and waits for the reply. Authenticate must succeed before DoRequest-based calls (key check,
 * balance, sends), because it stores the API key and the authenticated flag that
 * ConfigureRequest(false) requires. Each operation resets zLastResponse and zLastErrorMessage at
 * its start, so these fields describe only the latest call. Log lines go through WriteLog into an
 * optional caller-owned string list.
 */
#include "sms/restclient.h"
#include "foundation/state/serviceconfig.h"
#include "platform/application.h"
#include "platform/errors.h"
#include "sms/httpwait.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>
#include <QLocale>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QUrl>

namespace {

// Stands in for the password and the token in logged payloads and replies, so neither secret
// reaches the log.
const QString kMask = QStringLiteral("********");
const QByteArray kUserAgent = QByteArrayLiteral("Tessaro/TSysMyMobileAPI");

// The reply as a JSON object; false when it is none.
bool parseObject(const QString &text, QJsonObject &out) {
    // A parse error and valid JSON that is an array or a scalar both give false, so callers can
    // treat any non-object reply as unparsable.
    QJsonParseError err{};
    const QJsonDocument doc = QJsonDocument::fromJson(text.toUtf8(), &err);
    if (err.error != QJsonParseError::NoError || !doc.isObject())
        return false;
    out = doc.object();
    return true;
}

} // namespace

QByteArray sg_JSONQuote(const QString &Value) {
    QByteArray out;
    out.reserve(Value.size() + 2);
    out += '"';
    for (const QChar ch : Value) {
        const char16_t u = ch.unicode();
        if (u == u'"')
            out += "\\\"";
        else if (u == u'\\')
            out += "\\\\";
        else if (u < 32 || u > 127)
            out += QByteArray("\\u") + QByteArray::number(u, 16).rightJustified(4, '0');
        else
            out += static_cast<char>(u);
    }
    // The output is pure ASCII, so it is valid UTF-8 whatever the input was.
    out += '"';
    return out;
}

// Base URL and CA file come from the SMS section of the service settings at construction; changing
// them later goes through SetBaseURL and SetTrustedCAFile.
TSysMyMobileAPI::TSysMyMobileAPI(QObject *AOwner)
    : QObject(AOwner), zHTTPClient(std::make_unique<QNetworkAccessManager>()) {
    SetBaseURL(sg_ServiceSetting(QStringLiteral("SMS"), QStringLiteral("RestBaseURL"), MyMobileAPIDefaultURL));
    zTrustedCAFile = sg_ServiceSetting(QStringLiteral("SMS"), QStringLiteral("RestCAFile"), QString());
}

TSysMyMobileAPI::~TSysMyMobileAPI() = default;

void TSysMyMobileAPI::SetBaseURL(const QString &Value) {
    zBaseURL = Value.endsWith(QLatin1Char('/')) ? Value : Value + QLatin1Char('/');
}

bool TSysMyMobileAPI::IsHTTPS(const QString &URL) {
    return URL.left(8).toLower() == QLatin1String("https://");
}

// The log list is not owned and may be null; in that case the formatted line is dropped, but
// platform::ProcessMessages still runs for each message.
void TSysMyMobileAPI::WriteLog(const QString &xMessage, TLogMessageType LogMessageType,
                               TLogDirection LogDirection) {
    const QString line = sg_FormatLogLine(xMessage, LogMessageType, LogDirection);
    if (zLogMessages)
        zLogMessages->append(line);
    platform::ProcessMessages();
}

void TSysMyMobileAPI::ConfigureRequest(bool UseLoginCredentials, QNetworkRequest &Request) {
    WriteLog(QStringLiteral("ConfigureRequest: Starting HTTP request configuration"), lmtInformation, ldNone);
    // The request and the stored credentials start empty on every call, so nothing from the
    // previous call, such as an old key, carries over.
    Request = QNetworkRequest();
    zRequestUser.clear();
    zRequestPassword.clear();
    WriteLog(QStringLiteral("HTTPClient.Request cleared"), lmtInformation, ldNone);
    zUseTLS = false;
    WriteLog(QStringLiteral("IOHandler set to nil"), lmtInformation, ldNone);

    // TLS is chosen from zBaseURL, not from the request's final URL, so both must use the same
    // scheme.
    if (IsHTTPS(zBaseURL)) {
        QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
        tls.setProtocol(QSsl::TlsV1_2);
        tls.setPeerVerifyMode(QSslSocket::VerifyPeer);
        // Certificates from the PEM file are added to the default roots, not put in their place; a
        // path that yields no certificates only leaves the default set.
        if (!zTrustedCAFile.isEmpty()) {
            QList<QSslCertificate> roots = tls.caCertificates();
            roots += QSslCertificate::fromPath(zTrustedCAFile, QSsl::Pem);
            tls.setCaCertificates(roots);
        }
        Request.setSslConfiguration(tls);
        zUseTLS = true;
        WriteLog(QStringLiteral("ConfigureRequest: Setting up SSL"), lmtInformation, ldNone);
    } else {
        WriteLog(QStringLiteral("ConfigureRequest: Non-SSL connection"), lmtInformation, ldNone);
    }

    // Login mode sends the user name and password and needs no prior authentication; Authenticate
    // relies on this.
    if (UseLoginCredentials) {
        zRequestUser = zUsername;
        zRequestPassword = zPassword;
        WriteLog(QStringLiteral("ConfigureRequest: Auth mode: Basic Auth (Login Credentials)"), lmtInformation,
                 ldNone);
    } else if (!zIsAuthenticated || zAPIKey.isEmpty()) {
        // This throw is the only exit by exception; DoRequest catches it and turns it into a false
        // result.
        zLastErrorMessage = QStringLiteral("Not authenticated. Please call Authenticate first.");
        WriteLog(zLastErrorMessage, lmtError, ldNone);
        throw EOrvError(zLastErrorMessage);
    } else {
        // Key mode sends the API key as the Basic user with an empty password, so the header
        // encodes "key:".
        zRequestUser = zAPIKey;
        zRequestPassword.clear();
        WriteLog(QStringLiteral("ConfigureRequest: Auth mode: Basic Auth (API Key)"), lmtInformation, ldNone);
    }

    // Basic authentication goes with the first request, not after a challenge.
    Request.setRawHeader(QByteArrayLiteral("Authorization"),
                         QByteArrayLiteral("Basic ") + (zRequestUser + QLatin1Char(':') + zRequestPassword).toUtf8().toBase64());
    // The User-Agent, Accept, Content-Type and keep-alive headers go out on every request, GET
    // included.
    Request.setRawHeader(QByteArrayLiteral("User-Agent"), kUserAgent);
    Request.setRawHeader(QByteArrayLiteral("Accept"), QByteArrayLiteral("application/json"));
    Request.setRawHeader(QByteArrayLiteral("Content-Type"), QByteArrayLiteral("application/json; charset=utf-8"));
    Request.setRawHeader(QByteArrayLiteral("Connection"), QByteArrayLiteral("keep-alive"));
    // An error status is an answer like any other; redirects are not followed.
    Request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    // HTTP/1.1: an error's text names the status line's reason, which HTTP/2 has not.
    Request.setAttribute(QNetworkRequest::Http2AllowedAttribute, false);
}

// Only "GET" selects get(); every other method string is posted with Payload, so callers must
// check the method first, as DoRequest does.
TSysMyMobileAPI::THttpResult TSysMyMobileAPI::Exchange(const QString &Method, const QNetworkRequest &Request,
                                                       const QByteArray &Payload) {
    THttpResult result;
    QNetworkReply *reply = Method == QLatin1String("GET") ? zHTTPClient->get(Request)
                                                          : zHTTPClient->post(Request, Payload);
    // A gateway that never answers must not hold the program: the wait ends
    // after the read time-out at the latest. Operator input waits until the
    // request is over, as with any blocking call.
    const int timeout = zReponseTimeOut > 0 ? zReponseTimeOut : 30000;
    // An empty string from sg_AwaitReply is taken to mean the reply finished without a transport
    // error; any text is kept as the error and replied stays false.
    result.error = sg_AwaitReply(reply, timeout);
    if (result.error.isEmpty()) {
        // A finished reply with no HTTP status (for example, the connection dropped before a
        // status line) counts as a transport failure and reports the reply's error text.
        const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
        if (status.isValid()) {
            result.replied = true;
            result.status = status.toInt();
            result.reason = reply->attribute(QNetworkRequest::HttpReasonPhraseAttribute).toString();
            result.body = reply->readAll();
        } else {
            result.error = reply->errorString();
        }
    }
    // The reply is owned here and deleted on every path once its data has been copied into the
    // result.
    delete reply;
    return result;
}

bool TSysMyMobileAPI::Authenticate() {
    // State is cleared before anything is sent, so any failure below leaves the client
    // unauthenticated with no key.
    zIsAuthenticated = false;
    zAPIKey.clear();
    zLastResponse.clear();
    zLastErrorMessage.clear();
    bool ok = false;

    WriteLog(QStringLiteral("Authenticate: Attempting to get API Key..."), lmtInformation, ldOut);
    QNetworkRequest request;
    ConfigureRequest(true, request);

    // The body is sent with the real password; the nearly identical masked copy below exists only
    // for the log.
    const QByteArray body = "{\"username\":" + sg_JSONQuote(zUsername) + ",\"password\":" + sg_JSONQuote(zPassword) + "}";
    const QByteArray masked = "{\"username\":" + sg_JSONQuote(zUsername) + ",\"password\":" + sg_JSONQuote(kMask) + "}";
    WriteLog(QStringLiteral("Payload: ") + QString::fromUtf8(masked), lmtInformation, ldOut);

    request.setUrl(QUrl(zBaseURL + QStringLiteral("Authentication")));
    const THttpResult r = Exchange(QStringLiteral("POST"), request, body);
    // Without a status line there is no response text; zLastResponse stays empty and only the
    // transport error is reported.
    if (!r.replied) {
        zLastErrorMessage = QStringLiteral("Indy Exception: ") + r.error;
        WriteLog(QStringLiteral("Authenticate: Indy library error - ") + r.error, lmtError, ldNone);
        return false;
    }
    zLastResponse = QString::fromUtf8(r.body);

    // Only 200 counts as success here, unlike DoRequest, which also accepts 202.
    if (r.status == 200) {
        WriteLog(QStringLiteral("Authenticate: Success (200)"), lmtInformation, ldIn);
        QJsonObject obj;
        const bool isObject = parseObject(zLastResponse, obj);
        // The logged reply has its token replaced by the mask; a reply that is not an object, or
        // has no token, is logged unchanged.
        QString shown = zLastResponse;
        if (isObject && obj.contains(QStringLiteral("token"))) {
            QJsonObject copy = obj;
            copy.insert(QStringLiteral("token"), kMask);
            shown = QString::fromUtf8(QJsonDocument(copy).toJson(QJsonDocument::Compact));
        }
        WriteLog(QStringLiteral("Response: ") + shown, lmtInformation, ldIn);

        // The checks run in order, and the first failing one supplies the message: not an object,
        // then a token that is missing or not text, then a token that is empty.
        QString failure;
        if (!isObject)
            failure = QStringLiteral("Failed to parse JSON response from server.");
        else if (!TryGetJSONString(&obj, QStringLiteral("token"), QString(), zAPIKey))
            failure = QStringLiteral("Failed to parse \"token\" from JSON response.");
        else if (zAPIKey.isEmpty())
            failure = QStringLiteral("Authentication successful, but no API key was returned.");
        if (failure.isEmpty()) {
            zIsAuthenticated = true;
            ok = true;
            WriteLog(QStringLiteral("Authenticate: API Key stored successfully!"), lmtInformation, ldNone);
        } else {
            zLastErrorMessage = failure;
            WriteLog(failure, lmtError, ldIn);
        }
    } else {
        // Example: a 401 with reason "Unauthorized" and body {} gives "HTTP Error: 401 -
        // Unauthorized. Server Response: {}".
        zLastErrorMessage = QStringLiteral("HTTP Error: %1 - %2. Server Response: %3")
                                .arg(r.status)
                                .arg(r.reason, zLastResponse);
        WriteLog(QStringLiteral("Authenticate: Error - ") + zLastErrorMessage, lmtError, ldIn);
    }
    return ok;
}

// Response holds the body only on success (200 or 202); on failure it is empty and the body stays
// in zLastResponse.
bool TSysMyMobileAPI::DoRequest(const QString &Method, const QString &Endpoint, const QByteArray *Payload,
                                QString &Response) {
    zLastResponse.clear();
    zLastErrorMessage.clear();
    const QString url = zBaseURL + Endpoint;
    Response.clear();

    QNetworkRequest request;
    // Setup runs first, so without a stored key the call fails with the setup message before the
    // method is even checked.
    try {
        ConfigureRequest(false, request);
        WriteLog(QStringLiteral("DoRequest: ") + Method + QStringLiteral(" to ") + url, lmtInformation, ldOut);
        if (Payload && !Payload->isEmpty())
            WriteLog(QStringLiteral("Payload: ") + QString::fromUtf8(*Payload), lmtInformation, ldOut);
    } catch (const EOrvError &e) {
        zLastErrorMessage = QStringLiteral("Failed during request setup: ") + e.Message();
        WriteLog(QStringLiteral("DoRequest: Critical setup error - ") + zLastErrorMessage, lmtError, ldNone);
        return false;
    }

    // The check comes after configuration but before any network traffic, because Exchange would
    // post anything that is not "GET".
    if (Method != QLatin1String("GET") && Method != QLatin1String("POST")) {
        const QString message = QStringLiteral("Unsupported HTTP method: %1").arg(Method);
        zLastErrorMessage = QStringLiteral("Request failed. General Exception: ") + message;
        WriteLog(QStringLiteral("DoRequest: General exception - ") + message, lmtError, ldNone);
        return false;
    }

    request.setUrl(QUrl(url));
    // A null Payload is sent as an empty body; a GET ignores the body.
    const THttpResult r = Exchange(Method, request, Payload ? *Payload : QByteArray());
    if (!r.replied) {
        zLastErrorMessage = QStringLiteral("Indy Exception: ") + r.error;
        WriteLog(QStringLiteral("DoRequest: Indy library error - ") + r.error, lmtError, ldNone);
        return false;
    }
    Response = QString::fromUtf8(r.body);
    zLastResponse = Response;
    // Any other status, redirects included (since redirects are not followed), is reported as an
    // HTTP error.
    if (r.status == 200 || r.status == 202) {
        WriteLog(QStringLiteral("DoRequest: Success response (%1)").arg(r.status), lmtInformation, ldIn);
        WriteLog(QStringLiteral("Response: ") + zLastResponse, lmtInformation, ldIn);
        return true;
    }
    zLastErrorMessage =
        QStringLiteral("HTTP Error: %1 - %2. Server Response: %3").arg(r.status).arg(r.reason, zLastResponse);
    WriteLog(QStringLiteral("DoRequest: Error in response - ") + zLastErrorMessage, lmtError, ldIn);
    // Cleared again because it was filled from the body just above; the error body is still
    // available in zLastResponse.
    Response.clear();
    return false;
}

bool TSysMyMobileAPI::CheckAPIKeyValid() {
    // Reset first, so a failed request or a bad reply returns false.
    zLastAuthCheck = false;
    QString response;
    if (DoRequest(QStringLiteral("GET"), QStringLiteral("Authentication"), nullptr, response)) {
        QJsonObject obj;
        if (parseObject(response, obj)) {
            // A missing or non-boolean "authenticated" member leaves zLastAuthCheck false.
            TryGetJSONBool(&obj, QStringLiteral("authenticated"), false, zLastAuthCheck);
            if (!zLastAuthCheck)
                zLastErrorMessage = QStringLiteral("Authentication check returned false.");
        } else {
            zLastErrorMessage = QStringLiteral("Failed to parse JSON response for CheckAPIKeyValid.");
            WriteLog(zLastErrorMessage, lmtError, ldIn);
        }
    }
    return zLastAuthCheck;
}

bool TSysMyMobileAPI::GetBalance() {
    // Reset first, so every failure path leaves the balance at 0.
    zLastBalance = 0;
    QString response;
    if (!DoRequest(QStringLiteral("GET"), QStringLiteral("v3/balance"), nullptr, response))
        return false;
    QJsonObject obj;
    if (!parseObject(response, obj)) {
        zLastErrorMessage = QStringLiteral("Failed to parse JSON response for GetBalance.");
        WriteLog(zLastErrorMessage, lmtError, ldIn);
        return false;
    }
    // The balance can arrive as a number or as a string; other types, such as null, leave 0 and
    // still return true.
    if (!obj.contains(QStringLiteral("balance"))) {
        zLastErrorMessage = QStringLiteral("Balance field not found in response.");
        WriteLog(zLastErrorMessage, lmtError, ldIn);
        return false;
    }
    const QJsonValue v = obj.value(QStringLiteral("balance"));
    if (v.isDouble()) {
        zLastBalance = v.toDouble();
    } else if (v.isString()) {
        // A string balance is read in the current locale with group separators rejected. If it
        // does not convert, the balance stays 0 and the call still returns true.
        QLocale locale;
        locale.setNumberOptions(QLocale::RejectGroupSeparator);
        bool converted = false;
        const double d = locale.toDouble(v.toString().trimmed(), &converted);
        if (converted)
            zLastBalance = d;
    }
    return true;
}

// Example: one message with destination "A" and content "hi" and no id gives
// {"messages":[{"destination":"A","content":"hi"}]}. Each pointer must be valid for the length of
// the call.
QByteArray TSysMyMobileAPI::MessagesPayload(const std::vector<const TMyMobileMessage *> &Messages) const {
    QByteArray out = "{\"messages\":[";
    bool first = true;
    for (const TMyMobileMessage *m : Messages) {
        if (!first)
            out += ',';
        first = false;
        out += "{\"destination\":" + sg_JSONQuote(m->ToMessage()) + ",\"content\":" + sg_JSONQuote(m->Body());
        // An empty id leaves out the messageId member entirely rather than sending an empty
        // string.
        if (!m->MessageId().isEmpty())
            out += ",\"messageId\":" + sg_JSONQuote(m->MessageId());
        out += '}';
    }
    out += "]}";
    return out;
}

bool TSysMyMobileAPI::SendSingleMessage(const QString &xTo, const QString &xBody, const QString &xMessageId) {
    // The message lives on the stack, and its address is valid only until MessagesPayload returns,
    // which is all that is needed.
    const TMyMobileMessage message(xTo, xBody, xMessageId);
    const QByteArray payload = MessagesPayload({&message});
    QString response;
    return DoRequest(QStringLiteral("POST"), QStringLiteral("v3/bulkmessages"), &payload, response);
}

bool TSysMyMobileAPI::SendBulkMessages() {
    // An empty list fails without a request, and the failure is logged as a warning, not an error.
    if (zBulkMessages.empty()) {
        zLastErrorMessage = QStringLiteral("No messages in BulkMessages list to send.");
        WriteLog(zLastErrorMessage, lmtWarning, ldNone);
        return false;
    }
    // The pointers borrow from zBulkMessages, which keeps ownership; the list is not emptied after
    // the send.
    std::vector<const TMyMobileMessage *> list;
    for (const auto &m : zBulkMessages)
        list.push_back(m.get());
    const QByteArray payload = MessagesPayload(list);
    QString response;
    return DoRequest(QStringLiteral("POST"), QStringLiteral("v3/bulkmessages"), &payload, response);
}

bool TSysMyMobileAPI::TryGetJSONString(const QJsonObject *Obj, const QString &Name, const QString &Default,
                                       QString &Value) {
    // Value is set to the default first, so every false return leaves the default in place.
    Value = Default;
    if (!Obj || !Obj->contains(Name))
        return false;
    const QJsonValue v = Obj->value(Name);
    switch (v.type()) {
    case QJsonValue::String: Value = v.toString(); return true;
    // A number is converted through QVariant, so the text follows QVariant's number formatting,
    // not the raw JSON digits.
    case QJsonValue::Double: Value = v.toVariant().toString(); return true;
    case QJsonValue::Bool: Value = v.toBool() ? QStringLiteral("true") : QStringLiteral("false"); return true;
    default: return false;   // null, object, array: no text
    }
}

// Only a true JSON boolean counts; the string "true" or the number 1 returns false and leaves the
// default.
bool TSysMyMobileAPI::TryGetJSONBool(const QJsonObject *Obj, const QString &Name, bool Default, bool &Value) {
    Value = Default;
    if (!Obj || !Obj->contains(Name))
        return false;
    const QJsonValue v = Obj->value(Name);
    if (!v.isBool())
        return false;
    Value = v.toBool();
    return true;
}
