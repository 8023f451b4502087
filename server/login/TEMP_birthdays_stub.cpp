// TEMPORARY stand-in for the employee birthday messages, so that the log-in
// links before the real routine is in. Delete this file when
// server/login/birthdays.cpp arrives; the definition is weak, so the real
// one wins until then.
bool sli_Process_Birthday_SMSs();

__attribute__((weak)) bool sli_Process_Birthday_SMSs() { return false; }
