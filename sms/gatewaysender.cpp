/*
 * Sends one SMS held in the shared send variables, through either a form-style HTTP gateway or a
 * REST client, and checks cell numbers against the configured pattern. Callers fill SendCellNo,
 * SendText and, optionally, SendFrom before calling a sender, and sysc_ClearSendVars resets all
 * four. Each sender validates SendCellNo first and reports a failure only through a false result
 * and SendError. The form sender builds a percent-encoded query URL, posts it with a bounded wait
 * and reads the status from the gateway's JSON reply. The REST sender authenticates and then sends
 * with a message id built from a time stamp.
 */
#include "sms/gatewaysender.h"
#include "foundation/params/parameters.h"
#include "foundation/services/dates.h"
#include "foundation/state/serviceconfig.h"
#include "platform/application.h"
#include "sms/httpwait.h"
#include "sms/jsonparser.h"
#include "sms/restclient.h"

// PCRE2 needs the code unit width defined before its header is included. A width of 16 matches
// QString's UTF-16 storage, so the pattern and the subjects are passed without conversion.
#define PCRE2_CODE_UNIT_WIDTH 16
#include <pcre2.h>

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QUrl>

namespace {

const QString kInvalidCellNo = QStringLiteral("CANNOT SEND SMS\rInvalid Cellphone Number Format");

// The compiled cell-number pattern, made once.
pcre2_code *cellNoCode() {
    // Compiled on first use and kept for the process's lifetime. If compilation fails, the pointer
    // stays null and every later validation fails.
    static pcre2_code *code = [] {
        int err = 0;
        PCRE2_SIZE offset = 0;
        // "$" is the very end of the text: a trailing line break is no part
        // of a cell number.
        return pcre2_compile(reinterpret_cast<PCRE2_SPTR>(CellNoPattern.utf16()),
                             static_cast<PCRE2_SIZE>(CellNoPattern.size()), PCRE2_DOLLAR_ENDONLY, &err, &offset,
                             nullptr);
    }();
    return code;
}

// A value as it travels in the query: percent-encoded, so that blanks, "#",
// "+", "%" and "&" in a text or a password reach the gateway as written.
QString queryValue(const QString &value) { return QString::fromLatin1(QUrl::toPercentEncoding(value)); }

} // namespace

void sysc_ClearSendVars() {
    SendCellNo.clear();
    SendText.clear();
    SendFrom.clear();
    SendError.clear();
}

bool sysc_IsValidCellNo(const QString &CellNo) {
    pcre2_code *code = cellNoCode();
    if (!code)
        return false;
    // Match data is created for each call and freed before returning.
    pcre2_match_data *match = pcre2_match_data_create_from_pattern(code, nullptr);
    // PCRE2_NOTEMPTY rejects an empty match, so an empty cell number never passes. A positive
    // result means a match; zero or a negative result means no match or an error.
    const int rc = pcre2_match(code, reinterpret_cast<PCRE2_SPTR>(CellNo.utf16()),
                               static_cast<PCRE2_SIZE>(CellNo.size()), 0, PCRE2_NOTEMPTY, match, nullptr);
    pcre2_match_data_free(match);
    return rc > 0;
}

bool sysc_SendSMS_HTTPGateway() {
    if (!sysc_IsValidCellNo(SendCellNo)) {
        SendError = kInvalidCellNo;
        return false;
    }
    // A blank sender id falls back to SYS/99, and stays blank if that parameter is blank too.
    if (SendFrom.trimmed().isEmpty()) {
        const QString from = sforv_GetParam(QStringLiteral("SYS"), 99);
        if (!from.trimmed().isEmpty())
            SendFrom = from;
    }
    platform::ProcessMessages();

    // SYS/104 is used as the URL prefix exactly as stored, so it must already end where the query
    // begins; only the parameter values are encoded.
    const QString url = sforv_GetParam(QStringLiteral("SYS"), 104) + QStringLiteral("action=message_send&username=") +
                        queryValue(sforv_GetParam(QStringLiteral("SYS"), 105)) + QStringLiteral("&password=") +
                        queryValue(sforv_GetParam(QStringLiteral("SYS"), 106)) + QStringLiteral("&to=") +
                        queryValue(SendCellNo) + QStringLiteral("&text=") + queryValue(SendText) +
                        QStringLiteral("&from=") + queryValue(SendFrom);

    bool timeoutOk = false;
    // A missing, non-numeric, zero or negative setting falls back to 30000 ms.
    int timeout = sg_ServiceSetting(QStringLiteral("SMS"), QStringLiteral("FormGatewayTimeOut"), QStringLiteral("30000"))
                      .toInt(&timeoutOk);
    if (!timeoutOk || timeout <= 0)
        timeout = 30000;

    QString replyText;
    QString failure;
    {
        QNetworkAccessManager client;
        QNetworkRequest request{QUrl(url)};
        request.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/x-www-form-urlencoded"));
        request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
        // The query travels in the URL, and the posted body is empty.
        QNetworkReply *reply = client.post(request, QByteArray());
        failure = sg_AwaitReply(reply, timeout);
        if (failure.isEmpty()) {
            // A reply with no HTTP status reports the reply's error text. Any status, even an
            // error status, goes on to the JSON check.
            if (!reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).isValid())
                failure = reply->errorString();
            else
                replyText = QString::fromUtf8(reply->readAll());
        }
        // The reply is deleted while its manager is still alive, before the block ends.
        delete reply;
    }
    if (!failure.isEmpty()) {
        SendError = QStringLiteral("Error Sending Text Message\r") + failure;
        return false;
    }

    platform::ProcessMessages();
    QString status, message, details;
    sjp_GetJSONValue(replyText, QStringLiteral("status"), status);
    sjp_GetJSONValue(replyText, QStringLiteral("message"), message);
    sjp_GetJSONValue(replyText, QStringLiteral("details"), details);
    // Only a status member of exactly "1" means success. A reply that is not a JSON object leaves
    // all three values empty and fails here.
    if (status != QLatin1String("1")) {
        SendError = QStringLiteral("SMS Not Sent\r\rResponse Status = ") + status + QStringLiteral("\rMessage = ") +
                    message + QStringLiteral("\rDetail = ") + details;
        return false;
    }
    return true;
}

bool sysc_SendSMS_MyMobileAPI() {
    if (!sysc_IsValidCellNo(SendCellNo)) {
        SendError = kInvalidCellNo;
        return false;
    }
    const QString messageId = QStringLiteral("single-id-") + sg_TimeStamp();
    TSysMyMobileAPI client;
    client.SetBaseURL(sforv_GetParam(QStringLiteral("SYS"), 239));
    client.SetUsername(sforv_GetParam(QStringLiteral("SYS"), 240));
    client.SetPassword(sforv_GetParam(QStringLiteral("SYS"), 241));
    // Authentication must succeed before the send, and each failure carries the client's last
    // error text.
    if (!client.Authenticate()) {
        SendError = QStringLiteral("Authentication Failed:\r\n") + client.LastErrorMessage();
        return false;
    }
    if (!client.SendSingleMessage(SendCellNo, SendText, messageId)) {
        SendError = QStringLiteral("SMS Not Sent\r\n") + client.LastErrorMessage();
        return false;
    }
    return true;
}
