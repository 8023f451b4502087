/*
 * Sends SMS messages by transaction type and formats amounts for message text.
 * syssms_SendSMS_By_TxTp reads the templates for the current company, branch and SMSTxTp into
 * vQuery10. It expands each template's header and trailer from the global SMS* values, picks
 * recipients by MsgType (system users, account contacts or VIP members) into vQuery11, and for OTP
 * cases writes a SysTxanOTP row before each send. Callers fill the SMS* globals first, usually
 * after syssms_ClearTxanVars. The template and recipient loops share state only through these
 * globals and the two queries.
 */
#include "sms/smstxtp.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <string>
#include "foundation/data/datamodules.h"
#include "foundation/params/parameters.h"
#include "foundation/services/dates.h"
#include "foundation/services/errorbox.h"
#include "foundation/services/sqlbuffer.h"
#include "foundation/services/sqltext.h"
#include "foundation/state/globals.h"
#include "platform/errors.h"
#include "sms/gatewaysender.h"

#include <QLocale>

namespace {

// Shows the database error of a recipient or template read.
void showReadError(const QString &table, const EOrvError &e, const QString &routine) {
    // The routine name is shown in the error box together with the failing table.
    sg_ShowError(QStringLiteral("999999"), QStringLiteral("SQL Error on Table: ") + table + QStringLiteral(" :-\r") + e.Message(),
                 QueryUnitName, routine);
}

// Sends SMSMessage to one recipient through the gateway SYS/238 chooses; the
// outcome stays in SendError.
void sendTo(const QString &cellNo) {
    // The send variables are cleared before each recipient, so no value from the previous send
    // reaches this one.
    sysc_ClearSendVars();
    SendCellNo = cellNo;
    SendText = SMSMessage;
    // Parameter 238 of SYS selects the gateway; "C" uses the REST sender, and any other value,
    // empty included, uses the HTTP gateway.
    if (sforv_GetParam(QStringLiteral("SYS"), 238) == QLatin1String("C"))
        sysc_SendSMS_MyMobileAPI();
    else
        sysc_SendSMS_HTTPGateway();
}

// Opens the recipient query; false (after the error box) when the read failed.
bool openRecipients(const QStringList &lines, const QString &table, const QString &routine) {
    // Recipients use vQuery11 because vQuery10 still holds the template rows that
    // syssms_SendSMS_By_TxTp is stepping through; reopening vQuery10 here would lose its position.
    TDBQuery &q = gData->vQuery11;
    q.Close();
    q.SQL.clear();
    q.SQL << lines;
    try {
        q.Open();
    } catch (const EDatabaseError &e) {
        showReadError(table, e, routine);
        return false;
    }
    return true;
}

// DEBContacts reads filter on this shared branch entry instead of BranchInfo.Branch.
QString debBranch() { return ShareBranch[shDEB]; }

} // namespace

namespace {
// Digits before the decimal point of a value (1 below one).
int integerDigitsOf(double value) {
    const double magnitude = std::fabs(value);
    // Example: 999 gives floor(2.9996) + 1 = 3; 0.5 and 0 both give 1.
    return magnitude >= 1.0 ? static_cast<int>(std::floor(std::log10(magnitude))) + 1 : 1;
}
} // namespace

// Example: 123456789.0 has 9 integer digits, so the scientific form "1.2345679e+08" becomes
// "1.2345679E8". Example: 1234.5 has 4 digits, so it gets two decimals, giving "1234.50" with the
// locale's decimal point.
QString syssms_FormatAmount(double Value) {
    const QString dp = QLocale().decimalPoint();
    // Eight significant digits first: they decide how many integer digits
    // stand; the rounding to two decimals then works on those digits.
    const QString sci = QString::number(Value, 'e', 7);   // [-]d.ddddddde±xx
    const qsizetype ePos = sci.indexOf(QLatin1Char('e'));
    // The exponent part, such as "+08", reads as the integer 8.
    const int exponent = sci.mid(ePos + 1).toInt();
    const bool negative = sci.startsWith(QLatin1Char('-'));
    QString mantissa = sci.left(ePos);
    if (negative)
        mantissa.remove(0, 1);
    // For more than eight integer digits, trailing zeros and a bare point are dropped: 1e9 gives
    // "1E9".
    if (integerDigitsOf(Value) > 8) {
        while (mantissa.endsWith(QLatin1Char('0')))
            mantissa.chop(1);
        if (mantissa.endsWith(QLatin1Char('.')))
            mantissa.chop(1);
        mantissa.replace(QLatin1Char('.'), dp);
        return (negative ? QStringLiteral("-") : QString()) + mantissa + QLatin1Char('E') + QString::number(exponent);
    }
    // Up to eight digits stand: two decimals, fewer when the integer digits
    // leave no room. The value is rounded once, half away from zero, on the
    // shortest decimal form that gives the value back (2.345 -> 2.35).
    const double magnitude = std::fabs(Value);
    // Example: 1234567.891 has 7 integer digits, so only 1 decimal is kept: the fraction "891"
    // rounds up at "9", giving "1234567.9", then padded to "1234567.90".
    const int decimals = std::clamp(8 - integerDigitsOf(Value), 0, 2);
    char buf[400];
    // The shortest fixed form is the decimal text that reads back as the same double, so 2.345
    // gives "2.345" rather than its slightly lower binary value, and the rounding then goes up to
    // 2.35.
    const auto res = std::to_chars(buf, buf + sizeof buf, magnitude, std::chars_format::fixed);
    const std::string shortest(buf, res.ptr);
    const size_t point = shortest.find('.');
    std::string whole = point == std::string::npos ? shortest : shortest.substr(0, point);
    std::string fraction = point == std::string::npos ? std::string() : shortest.substr(point + 1);
    // The round-up is decided on the first dropped digit alone; a 5 or more rounds away from zero,
    // because the magnitude is rounded and the sign added afterwards.
    const bool up = fraction.size() > static_cast<size_t>(decimals) && fraction[static_cast<size_t>(decimals)] >= '5';
    fraction.resize(static_cast<size_t>(decimals), '0');
    std::string digits = whole + fraction;
    // The carry runs through trailing nines. Example: 99999999.5 with 0 decimals gives "99999999",
    // every digit then turns to 0 and a leading 1 makes "100000000".
    if (up) {
        int k = static_cast<int>(digits.size()) - 1;
        while (k >= 0 && digits[static_cast<size_t>(k)] == '9')
            digits[static_cast<size_t>(k--)] = '0';
        if (k < 0)
            digits.insert(digits.begin(), '1');
        else
            ++digits[static_cast<size_t>(k)];
    }
    // The point goes back in counting from the right, so a carry that added a digit stays in the
    // integer part.
    QString text = QString::fromLatin1(digits.substr(0, digits.size() - static_cast<size_t>(decimals))) +
                   QLatin1Char('.') + QString::fromLatin1(digits.substr(digits.size() - static_cast<size_t>(decimals)));
    // Puts back the decimals that were dropped for room, so every result in this branch shows
    // exactly two decimals; for example, "100000000." becomes "100000000.00".
    text += QString(2 - decimals, QLatin1Char('0'));
    // A value that rounds to all zeros, such as -0.004, loses its minus sign and gives "0.00".
    const bool zero = digits.find_first_not_of('0') == std::string::npos;
    text.replace(QLatin1Char('.'), dp);
    return (negative && !zero ? QStringLiteral("-") : QString()) + text;
}

void syssms_ClearTxanVars() {
    SMSTxTp.clear();
    SMSTxTpKey.clear();
    SMSReqType.clear();
    SMSAccount.clear();
    SMSAccName.clear();
    SMSTranDate.clear();
    // The user is set to the current UserCode instead of being cleared, so @User# names the
    // logged-in user unless a caller changes it.
    SMSUser = UserCode;
    SMSDocNo.clear();
    SMSRefNo.clear();
    SMSDetails.clear();
    SMSAmount = 0;
    SMSBalance = 0;
    SMSOTP = 0;
    SMSHeader.clear();
    SMSTrailer.clear();
    SMSError.clear();
}

// Example: with SMSAccount "A1", the template "Acc@Account#ok" becomes "Acc A1 ok", because each
// value is padded with one space on both sides. Matching is case-sensitive.
QString syssms_ExpandTemplate(const QString &Template) {
    const QString today = sg_GetDate(0);
    const QString now = today + QLatin1Char(' ') + sg_GetTime();
    const std::pair<QString, QString> values[] = {
        {QStringLiteral("@Account#"), SMSAccount},
        {QStringLiteral("@AccName#"), SMSAccName},
        {QStringLiteral("@Amount#"), syssms_FormatAmount(SMSAmount)},
        {QStringLiteral("@TranDate#"), SMSTranDate},
        {QStringLiteral("@CurrDate#"), today},
        {QStringLiteral("@CurrDateTime#"), now},
        {QStringLiteral("@User#"), SMSUser},
        {QStringLiteral("@RefNo#"), SMSRefNo.trimmed()},
        {QStringLiteral("@DocNo#"), SMSDocNo.trimmed()},
        {QStringLiteral("@Details#"), SMSDetails.trimmed()},
        {QStringLiteral("@Balance#"), syssms_FormatAmount(SMSBalance)},
        {QStringLiteral("@OTP#"), QString::number(SMSOTP)},
    };
    QString text = Template;
    // Left to right; an inserted value is not searched again for its own
    // placeholder, only for those that come later.
    for (const auto &[placeholder, value] : values)
        text.replace(placeholder, QLatin1Char(' ') + value + QLatin1Char(' '), Qt::CaseSensitive);
    // These two replacements run after the substitution, so they also change characters inside
    // inserted values, not just in the template text.
    text.replace(QLatin1Char('&'), QLatin1Char('n'));
    text.replace(QLatin1Char('H'), QLatin1Char('h'));
    return text;
}

// On true, vQuery10 stays open with the matching template rows for the caller to walk. On no rows
// it is closed and false returns with SMSError unset.
bool syssms_GetTxTp() {
    TDBQuery &q = gData->vQuery10;
    q.Close();
    q.SQL.clear();
    q.SQL << QStringLiteral("SELECT * FROM SysTxanSMS WITH (NOLOCK) ")
          << QStringLiteral(" WHERE [CO] = ") + sg_QuotedStr(CompanyInfo.CO)
          << QStringLiteral(" AND [Branch] = ") + sg_QuotedStr(BranchInfo.Branch)
          << QStringLiteral(" AND [TxTp] = ") + sg_QuotedStr(SMSTxTp);
    // An OTP request ("O") takes the O and N template types; any other request takes every type
    // except O.
    if (SMSReqType.trimmed() == QLatin1String("O"))
        q.SQL << QStringLiteral(" AND [MsgType] IN (") + QStringLiteral("'O'") + QStringLiteral(",") +
                     QStringLiteral("'N'") + QStringLiteral(")");
    else
        q.SQL << QStringLiteral(" AND [MsgType] <> ") + QStringLiteral("'O'");
    try {
        q.Open();
    } catch (const EDatabaseError &e) {
        showReadError(QStringLiteral("SysTxanSMS"), e, QStringLiteral("syssms_GetTxTp"));
        return false;
    }
    if (q.Eof()) {
        q.Close();
        return false;
    }
    return true;
}

bool syssms_SendSMS_By_TxTp() {
    SMSError.clear();
    if (SMSTxTp.trimmed().isEmpty()) {
        SMSError = QStringLiteral("No Transaction Type");
        return false;
    }
    // Both a failed read and a transaction type with no templates return false here.
    if (!syssms_GetTxTp())
        return false;

    TDBQuery &templates = gData->vQuery10;
    // Each template row is handled on its own; a failed send does not end the loop, only a failed
    // recipient read does, and in that case the queries are left as they are.
    for (templates.First(); !templates.Eof(); templates.Next()) {
        SMSHeader = templates.FieldByName(QStringLiteral("TxtHeader")).AsString();
        SMSTrailer = templates.FieldByName(QStringLiteral("TxtTrailer")).AsString();
        const QString msgType = templates.FieldByName(QStringLiteral("MsgType")).AsString();
        // Rows with any other MsgType are skipped silently.
        if (msgType != QLatin1String("O") && msgType != QLatin1String("U") && msgType != QLatin1String("C") &&
            msgType != QLatin1String("N"))
            continue;
        const QString header = syssms_ExpandTemplate(SMSHeader);
        // A blank trailer is not expanded, so a blank trailer adds no placeholder values or
        // padding.
        const QString trailer = SMSTrailer.trimmed().isEmpty() ? QString() : syssms_ExpandTemplate(SMSTrailer);
        SMSMessage = header.trimmed() + QLatin1Char(' ') + trailer.trimmed();
        if (SMSMessage.trimmed().isEmpty())
            continue;
        // The VIP path is taken only when the transaction type starts with "VIP", with exact
        // letter case.
        const bool isVIP = SMSTxTp.left(3) == QLatin1String("VIP");
        bool ok = true;
        // "O" and "U" go to system users of that type; "C" goes to contacts or a VIP member's SMS
        // path; "N" goes to the OTP contacts or the VIP member's OTP path.
        if (msgType == QLatin1String("O") || msgType == QLatin1String("U"))
            ok = syssms_GetUsers(msgType);
        else if (msgType == QLatin1String("C"))
            ok = isVIP ? syssms_Process_VIPMember_SMS() : syssms_GetDEBContacts();
        else
            ok = isVIP ? syssms_Process_VIPMember_OTP() : syssms_GetDEBContacts_OTP();
        if (!ok)
            return false;
    }
    gData->vQuery10.Close();
    gData->vQuery11.Close();
    return true;
}

// Only users with a non-empty cell number on SysUser are selected, for the current company,
// branch, transaction type and the given MsgType.
bool syssms_GetUsers(const QString &MsgType) {
    const QString line = QStringLiteral("SELECT T0.*, T1.[CellNo] ") + QStringLiteral(" FROM SysUserSMS T0 WITH (NOLOCK) ") +
                         QStringLiteral(" INNER JOIN SysUser T1 WITH (NOLOCK) ") +
                         QStringLiteral(" ON T0.[UserCode] = T1.[UserCode] ") + QStringLiteral(" WHERE T0.[CO] = ") +
                         sg_QuotedStr(CompanyInfo.CO) + QStringLiteral(" AND T0.[Branch] = ") +
                         sg_QuotedStr(BranchInfo.Branch) + QStringLiteral(" AND T0.[TxTp] = ") + sg_QuotedStr(SMSTxTp) +
                         QStringLiteral(" AND T0.[MsgType] = ") + sg_QuotedStr(MsgType) +
                         QStringLiteral(" AND T1.[CellNo] <> ") + QStringLiteral("''");
    if (!openRecipients({line}, QStringLiteral("SysUserSMS"), QStringLiteral("syssms_GetUsers")))
        return false;
    TDBQuery &q = gData->vQuery11;
    for (q.First(); !q.Eof(); q.Next()) {
        const QString cellNo = q.FieldByName(QStringLiteral("CellNo")).AsString();
        // Also skips numbers made only of spaces, which the SQL filter lets through.
        if (cellNo.trimmed().isEmpty())
            continue;
        // An OTP row is written before each send only when the request type is exactly "O",
        // without trimming.
        if (SMSReqType == QLatin1String("O"))
            syssms_InsertOTP(cellNo);
        sendTo(cellNo);
    }
    return true;
}

// Only contacts of the account that have SMSTxans set to 'Y' are selected, in PrtySeq order, and
// no OTP row is written on this path.
bool syssms_GetDEBContacts() {
    const QString line = QStringLiteral("SELECT Account, Title, Name, Surname, CellPhone, Status ") +
                         QStringLiteral(" FROM DEBContacts WITH (NOLOCK) ") + QStringLiteral(" WHERE CO = ") +
                         sg_QuotedStr(CompanyInfo.CO) + QStringLiteral(" AND Branch = ") + sg_QuotedStr(debBranch()) +
                         QStringLiteral(" AND Account = ") + sg_QuotedStr(SMSAccount) +
                         QStringLiteral(" AND SMSTxans = ") + QStringLiteral("'Y'") + QStringLiteral(" ORDER BY PrtySeq ");
    if (!openRecipients({line}, QStringLiteral("DEBContacts"), QStringLiteral("sysc_SendSMS_By_TxTp")))
        return false;
    TDBQuery &q = gData->vQuery11;
    for (q.First(); !q.Eof(); q.Next()) {
        const QString cellNo = q.FieldByName(QStringLiteral("CellPhone")).AsString();
        if (!cellNo.trimmed().isEmpty())
            sendTo(cellNo);
    }
    return true;
}

// Selects contacts that have SMSOTP set to 'Y'; unlike syssms_GetDEBContacts, blank cell numbers
// are not skipped in the loop below.
bool syssms_GetDEBContacts_OTP() {
    const QString line = QStringLiteral("SELECT [Account], [Title], [Name], [Surname], [CellPhone], [Status] ") +
                         QStringLiteral(" FROM DEBContacts WITH (NOLOCK) ") + QStringLiteral(" WHERE [CO] = ") +
                         sg_QuotedStr(CompanyInfo.CO) + QStringLiteral(" AND [Branch] = ") + sg_QuotedStr(debBranch()) +
                         QStringLiteral(" AND [Account] = ") + sg_QuotedStr(SMSAccount) +
                         QStringLiteral(" AND [SMSOTP] = ") + QStringLiteral("'Y'") +
                         QStringLiteral(" ORDER BY [PrtySeq] ");
    if (!openRecipients({line}, QStringLiteral("DEBContacts"), QStringLiteral("sysc_SendSMS_By_TxTp")))
        return false;
    TDBQuery &q = gData->vQuery11;
    for (q.First(); !q.Eof(); q.Next()) {
        const QString cellNo = q.FieldByName(QStringLiteral("CellPhone")).AsString();
        if (SMSReqType == QLatin1String("O"))
            syssms_InsertOTP(cellNo);
        sendTo(cellNo);
    }
    return true;
}

// A member matches when either the card number or the cell number equals SMSAccount, and only the
// first matching row gets a message.
bool syssms_Process_VIPMember_SMS() {
    const QString line = QStringLiteral("SELECT [Name], [CellNo] ") + QStringLiteral(" FROM POSVIPMembers WITH (NOLOCK) ") +
                         QStringLiteral(" WHERE [VIPCardNo] = ") + sg_QuotedStr(SMSAccount) +
                         QStringLiteral(" OR [CellNo] = ") + sg_QuotedStr(SMSAccount);
    if (!openRecipients({line}, QStringLiteral("POSVIPMembers"), QStringLiteral("syssms_Process_VIPMember_SMS")))
        return false;
    TDBQuery &q = gData->vQuery11;
    if (!q.Eof()) {
        const QString cellNo = q.FieldByName(QStringLiteral("CellNo")).AsString();
        // On the VIP paths an OTP row is written for every send, whatever SMSReqType is.
        syssms_InsertOTP(cellNo);
        sendTo(cellNo);
    }
    return true;
}

bool syssms_Process_VIPMember_OTP() {
    const QStringList lines = {QStringLiteral("SELECT [Name], [CellNo] FROM POSVIPMembers WITH (NOLOCK)"),
                               QStringLiteral(" WHERE [VIPCardNo] = ") + sg_QuotedStr(SMSAccount),
                               QStringLiteral(" OR [CellNo] = ") + sg_QuotedStr(SMSAccount)};
    if (!openRecipients(lines, QStringLiteral("POSVIPMembers"), QStringLiteral("syssms_Process_VIPMember_OTP")))
        return false;
    TDBQuery &q = gData->vQuery11;
    if (!q.Eof()) {
        const QString cellNo = q.FieldByName(QStringLiteral("CellNo")).AsString();
        syssms_InsertOTP(cellNo);
        sendTo(cellNo);
    }
    return true;
}

// The values are listed in the same order as the column list, so adding a column means adding its
// value at the same position. The status starts at "0", and the update date, update time and
// document number start empty.
bool syssms_InsertOTP(const QString &CellNo) {
    const QStringList values = {CompanyInfo.CO, BranchInfo.Branch, SMSTxTp,     SMSTxTpKey,       QStringLiteral("0"),
                                QString::number(SMSOTP), CellNo, sg_GetDate(0), sg_GetTime(), UserCode,
                                PCName,                  QString(), QString(),  QString(),   SMSMessage};
    QStringList quoted;
    for (const QString &v : values)
        quoted << sg_QuotedStr(v);
    sg_AddSQL(QStringLiteral("INSERT INTO SysTxanOTP ( ") +
                  QStringLiteral("[CO], [Branch], [TxTp], [TxTpKey], [Status], [OTP], [CellNo], [ReqDate], [ReqTime],  ") +
                  QStringLiteral("[ReqUser], [ReqMacID], [UpdDate], [UpdTime], [DocNo], [SMSMessage]   ") +
                  QStringLiteral(" ) VALUES ( ") + quoted.join(QLatin1Char(',')) + QStringLiteral(")"),
              QStringLiteral("NEW"));
    // The result reflects the execution of the statement queued by sg_AddSQL; the callers in this
    // file ignore it.
    return gData->orv_ExecSQL(1);
}
