#pragma once
// The gateway sender (unit SysComms): one SMS message to one cell number,
// through the HTTP form gateway or the MyMobileAPI REST gateway. System
// parameter SYS/238 chooses: exactly "C" is the REST gateway.
//
// Parameters read: SYS/99 default sender id; SYS/104, 105, 106 the form
// gateway's base address, user name and password; SYS/239, 240, 241 the REST
// gateway's base address, user name and password.
// Setting of the service ("orvService.ini"): [SMS] FormGatewayTimeOut, the
// longest wait for the form gateway's answer in milliseconds (30000).
//
// Failures are reported through the result False and SendError only.
#include <QString>

inline QString SendCellNo;
inline QString SendText;
inline QString SendFrom;
inline QString SendError;

// The cell-number pattern: ten digits grouped 3-3-4, the first group with
// optional parentheses, an optional "-", "." or U+25CF after the first and
// the second group.
inline const QString CellNoPattern =
    QStringLiteral(u"^\\(?([0-9]{3})\\)?[-.\u25CF]?([0-9]{3})[-.\u25CF]?([0-9]{4})$");

void sysc_ClearSendVars();
bool sysc_IsValidCellNo(const QString &CellNo);
bool sysc_SendSMS_HTTPGateway();
bool sysc_SendSMS_MyMobileAPI();
