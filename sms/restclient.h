#pragma once
// Client of the MyMobileAPI REST SMS gateway (unit SysMyMobileAPI): an API
// key from a user name and password, the key check, the account balance and
// single or bulk text messages. Every operation is one synchronous HTTP
// request on the caller's thread; results come back as a Boolean plus the
// read-only properties.
//
// Settings of the service ("orvService.ini" in the program folder):
//   [SMS]
//   RestBaseURL=...   the gateway's address (default the public HTTPS address)
//   RestCAFile=...    a PEM file of certificates trusted in addition to the
//                     machine's own roots (an in-house CA); optional
//
// Over HTTPS the transport allows TLS 1.2 only and always verifies the
// server's certificate. The password and the API key are never written to
// the log; the log masks them in the payload and the reply.
#include "foundation/services/runlog.h"

#include <QObject>
#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

class QJsonObject;
class QNetworkAccessManager;
class QNetworkRequest;

// One message of a bulk send.
class TMyMobileMessage {
public:
    TMyMobileMessage(const QString &ATo, const QString &ABody, const QString &AMessageId)
        : zTo(ATo), zBody(ABody), zMessageId(AMessageId) {}
    QString ToMessage() const { return zTo; }
    void SetToMessage(const QString &v) { zTo = v; }
    QString Body() const { return zBody; }
    void SetBody(const QString &v) { zBody = v; }
    QString MessageId() const { return zMessageId; }
    void SetMessageId(const QString &v) { zMessageId = v; }

private:
    QString zTo;
    QString zBody;
    QString zMessageId;
};

using TMyMobileMessages = std::vector<std::unique_ptr<TMyMobileMessage>>;

// The gateway's public address, the default of setting SMS/RestBaseURL.
inline const QString MyMobileAPIDefaultURL = QStringLiteral("https://rest.mymobileapi.com/");

class TSysMyMobileAPI : public QObject {
    Q_OBJECT
public:
    explicit TSysMyMobileAPI(QObject *AOwner = nullptr);
    ~TSysMyMobileAPI() override;

    bool Authenticate();
    bool CheckAPIKeyValid();
    bool GetBalance();
    bool SendSingleMessage(const QString &xTo, const QString &xBody, const QString &xMessageId);
    bool SendBulkMessages();
    void WriteLog(const QString &xMessage, TLogMessageType LogMessageType, TLogDirection LogDirection);

    QString BaseURL() const { return zBaseURL; }
    void SetBaseURL(const QString &Value);
    int ReponseTimeOut() const { return zReponseTimeOut; }
    void SetReponseTimeOut(int Value) { zReponseTimeOut = Value; }
    QString Username() const { return zUsername; }
    void SetUsername(const QString &Value) { zUsername = Value; }
    QString Password() const { return zPassword; }
    void SetPassword(const QString &Value) { zPassword = Value; }
    TMyMobileMessages &BulkMessages() { return zBulkMessages; }
    bool IsAuthenticated() const { return zIsAuthenticated; }
    QString APIKey() const { return zAPIKey; }
    QString LastResponse() const { return zLastResponse; }
    QString LastErrorMessage() const { return zLastErrorMessage; }
    double LastBalance() const { return zLastBalance; }
    bool LastAuthCheck() const { return zLastAuthCheck; }
    QStringList *LogMessages() const { return zLogMessages; }
    void SetLogMessages(QStringList *Value) { zLogMessages = Value; }
    // Extra trusted certificates (PEM file); empty: the machine's roots only.
    QString TrustedCAFile() const { return zTrustedCAFile; }
    void SetTrustedCAFile(const QString &Value) { zTrustedCAFile = Value; }

    static bool IsHTTPS(const QString &URL);

private:
    // The outcome of one HTTP exchange.
    struct THttpResult {
        bool replied = false;     // a status line came back
        int status = 0;
        QString reason;
        QByteArray body;
        QString error;            // transport failure (connection, TLS, time-out)
    };

    void ConfigureRequest(bool UseLoginCredentials, QNetworkRequest &Request);
    bool DoRequest(const QString &Method, const QString &Endpoint, const QByteArray *Payload,
                   QString &Response);
    THttpResult Exchange(const QString &Method, const QNetworkRequest &Request, const QByteArray &Payload);
    QByteArray MessagesPayload(const std::vector<const TMyMobileMessage *> &Messages) const;

    static bool TryGetJSONString(const QJsonObject *Obj, const QString &Name, const QString &Default,
                                 QString &Value);
    static bool TryGetJSONBool(const QJsonObject *Obj, const QString &Name, bool Default, bool &Value);

    std::unique_ptr<QNetworkAccessManager> zHTTPClient;
    bool zUseTLS = false;
    QString zBaseURL;
    int zReponseTimeOut = 30000;
    QString zUsername;
    QString zPassword;
    QStringList *zLogMessages = nullptr;
    QString zLastResponse;
    QString zLastErrorMessage;
    QString zAPIKey;
    bool zIsAuthenticated = false;
    TMyMobileMessages zBulkMessages;
    double zLastBalance = 0.0;
    bool zLastAuthCheck = false;
    QString zTrustedCAFile;
    // Basic credentials of the request being prepared.
    QString zRequestUser;
    QString zRequestPassword;
};

// A JSON text of a string value with every character below 32 and above 127
// written as \u and four hexadecimal digits.
QByteArray sg_JSONQuote(const QString &Value);
