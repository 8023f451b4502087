#pragma once
// The error box and the security-access box, the error-message lookup of the
// common database, and the centring of dialogs on the screen.
#include <QString>

class QWidget;

// Shows the modal "System Error" box and returns when it is closed. An error
// number that begins with "&" is looked up in the error-message table: the
// table's message replaces Message and its comment fills the suggestions.
// Leaves LastError, LastErrorComment and the return registers empty, and
// ExtraLogMsg empty when it was shown.
// Raises EConvertError (before any box) when the rest of an "&" number is
// not an integer, and the database error of a failed lookup (after its own
// "SQL Error" box).
void sg_ShowError(const QString &ErrorNo, const QString &Message, const QString &Program,
                  const QString &Routine);

// Looks the number up in vcErrorMessages for the session's suite. True when a
// row was found: LastError holds its message and LastErrorComment its comment.
bool sg_GetErrorMessage(int ErrorNo);

// Shows the modal "Security Access" box, centred on the screen and moved
// LeftOffset * 10 pixels to the right when LeftOffset is positive.
void sg_ShowSecurityAccess(const QString &ErrorNo, const QString &Program, const QString &Routine,
                           int LeftOffset);

// Top and left screen coordinates that centre the form (its outer frame) on
// the primary screen, moved Offset * 10 pixels down or right when Offset is
// positive.
int sg_CentreTop(QWidget *Form, int Offset);
int sg_CentreLeft(QWidget *Form, int Offset);
// The same along one axis: (screen - form) / 2, truncated towards zero, plus
// Offset * 10 when Offset > 0.
int sg_CentreCoord(int ScreenSize, int FormSize, int Offset);
