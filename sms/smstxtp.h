#pragma once
// SMS messages by transaction type (unit SysSendSMS): the templates that the
// store database defines for a transaction type in the session's company and
// branch, expanded with the SMS context and sent to the recipients their
// message type names; one-time-PIN requests are recorded in SysTxanOTP.
//
// Calling order: syssms_ClearTxanVars, fill the context, then
// syssms_SendSMS_By_TxTp.
#include <QString>

// ---- SMS context -------------------------------------------------------------
inline QString SMSTxTp;       // transaction type whose templates are sent
inline QString SMSTxTpKey;    // key of the transaction (one-time-PIN row)
inline QString SMSReqType;    // "O": one-time-PIN request
inline QString SMSAccount;    // @Account#
inline QString SMSAccName;    // @AccName#
inline QString SMSTranDate;   // @TranDate#
inline QString SMSUser;       // @User#
inline QString SMSDocNo;      // @DocNo#
inline QString SMSRefNo;      // @RefNo#
inline QString SMSDetails;    // @Details#
inline double SMSAmount = 0;  // @Amount#
inline double SMSBalance = 0; // @Balance#
inline int SMSOTP = 0;        // @OTP#
inline QString SMSHeader;
inline QString SMSTrailer;
inline QString SMSMessage;
inline QString SMSError;

void syssms_ClearTxanVars();
bool syssms_SendSMS_By_TxTp();
bool syssms_GetTxTp();
bool syssms_GetUsers(const QString &MsgType);
bool syssms_GetDEBContacts();
bool syssms_GetDEBContacts_OTP();
bool syssms_Process_VIPMember_SMS();
bool syssms_Process_VIPMember_OTP();
QString syssms_ExpandTemplate(const QString &Template);
bool syssms_InsertOTP(const QString &CellNo);

// An amount as a message shows it: eight significant digits at most, two
// decimals, the current decimal separator; exponent notation beyond eight
// integer digits.
QString syssms_FormatAmount(double Value);
