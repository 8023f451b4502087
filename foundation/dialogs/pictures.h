#pragma once
// The pictures of the system's dialogs, drawn at run time.
#include <QPixmap>
#include <QSize>

// Side picture of the error box: a warning sign on a dark red field.
QPixmap dlg_ErrorSidePicture(QSize size);
// Glyph of the terminate button: the power symbol.
QPixmap dlg_TerminateGlyph(int side);
// Banner of the security-access box: a padlock on a blue band.
QPixmap dlg_SecurityBanner(QSize size);
