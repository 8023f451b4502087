#pragma once
// Waiting for an HTTP reply in a blocking call.
#include <QString>

class QNetworkReply;

// Waits for reply in a local event loop (operator input waits until it is
// over) for timeoutMs milliseconds at most. A reply still open then is
// aborted, and the result is the time-out text ("Read timed out after
// <ms> ms."); otherwise the result is empty and the reply is finished.
QString sg_AwaitReply(QNetworkReply *reply, int timeoutMs);
