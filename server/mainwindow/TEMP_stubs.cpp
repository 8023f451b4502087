// TEMPORARY: stand-ins for routines of other units that are not merged yet.
// Delete this file when the error box, the running log and the status-panel
// painter arrive.
#include "foundation/services/runlog.h"
#include "foundation/services/statuspanels.h"

#include <QString>

void sg_ShowError(const QString &, const QString &, const QString &, const QString &) {}
void sg_SetLogSink(QPlainTextEdit *) {}
void sg_DrawStatusPanel(TStatusBar &, int, QPainter &, const QRect &) {}
