#pragma once
// What the two supervisor over-ride dialogs share: their edit boxes (input in
// upper case, passwords echoed as "#"), the Enter key of an edit box, their
// picture, and where the double over-ride dialog is placed.
#include <QObject>
#include <QPixmap>
#include <QSize>
#include <functional>

class QLineEdit;
class QWidget;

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
