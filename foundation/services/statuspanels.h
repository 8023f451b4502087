#pragma once
// Coloured, iconed messages in the logical status panels (1 to 6) of a
// form's status bar, and the screen cursor by a word.
#include <QString>

class TStatusBar;
class QPainter;
class QRect;

void sg_SetStatusPanel(const QString &Kind, const QString &Text, TStatusBar *StatusBar, int Index);
void sg_ResetStatusPanel(TStatusBar *StatusBar, int Index);
// The owner-draw routine every form with such a bar calls from its draw event.
void sg_DrawStatusPanel(TStatusBar &StatusBar, int PanelIndex, QPainter &Canvas, const QRect &Rect);
// "RESET", "BUSY", "HAND" or "SQL" in any letter case; any other word leaves
// the cursor as it is. The message queue runs either way.
void sg_SetCursor(const QString &Word);
