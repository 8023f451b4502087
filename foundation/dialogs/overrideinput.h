#pragma once
// What the two supervisor over-ride dialogs share: their edit boxes (input in
// upper case, passwords echoed as "#"), the Enter key of an edit box, their
// picture, where the double over-ride dialog is placed, and the reading of a
// supervisor's value for an access right.
#include <QObject>
#include <QPixmap>
#include <QSize>
#include <QStringList>
#include <functional>

class QLineEdit;
class QWidget;
class TDBQuery;

// Upper-case input; a password box echoes every character as "#".
void ovr_SetupEdit(QLineEdit *Edit, bool Password, int MaxLength = 0);

// Calls Handler with the key of every Enter (Return or keypad Enter) pressed
// in Edit. Handler sets the key to 0 when it has dealt with it; the key then
// goes no further.
void ovr_OnEnterKey(QLineEdit *Edit, std::function<void(QChar &Key)> Handler);

// Moves the focus to the control after From in its window's tab order.
void ovr_FocusNext(QWidget *From);

// The picture of the one-supervisor dialog: a key on a dark blue field.
QPixmap ovr_SupervisorPicture(QSize Size);

// Top-left corner that centres a window of FrameSize on the program's main
// window, or on the primary screen while there is none.
QPoint ovr_CentreOnMainWindow(QSize FrameSize);

// A query that reads its whole result at once, with the default cursor.
void ovr_SetReadOptions(TDBQuery &Query);

// How a dialog reads a supervisor's value for an access right: the columns
// it selects, and what its error boxes name.
struct TSuperAccessRead {
    QString Columns;        // "*" or "[Options]"
    QString GroupErrorNo;   // a database error on SYSGrpAccess
    QString UserErrorNo;    // a database error on SYSUserAccess
    QString PrgName;
    QString Routine;
};

// A supervisor's value for the access right ModCode / AccessNo in the
// session's company and branch: "N", over it the value of his group's row,
// over that the value of his own row. False, after the error box, on a
// database error.
bool ovr_SupervisorAccess(const TSuperAccessRead &Read, const QString &Group, const QString &User,
                          const QString &ModCode, int AccessNo, QString &Options);
