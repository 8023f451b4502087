#pragma once
// The employee birthday messages of the day, sent at the end of every
// successful log-in (unit SysLogIn).
//
// For each employee of the session's company and branch whose birthday
// (month and day of the stored "yyyy/mm/dd" birth date) is today's server
// date and who has no POSEMP row in EMPTxans for today, the POSEMP templates
// are sent through the SMS component; when it returns True the employee is
// recorded with one EMPTxans row, so each employee is handled once a day.

// True when every employee of the list was handled; False when nobody has a
// birthday today or a record could not be written (the rest wait for the
// next log-in). A database error of the employee read is shown in the error
// box and raised again.
bool sli_Process_Birthday_SMSs();
