#pragma once
// The message dialog that the program gives the application log:
//   GlobalPlainTextLog()->SetOnDialog(&MessageDlg);
// A QMessageBox with the icon of the dialog type and the buttons asked for,
// answering the modal result. The log calls it on the GUI thread only.

#include "LIB/Service/Ovrane.Logging.Interfaces.h"

#include <QString>

class QMessageBox;

// Shows the dialog modally and answers the modal result of the button
// clicked (mrCancel when closed otherwise and Cancel is offered). CR LF in
// AMsg is a line break.
int MessageDlg(const QString& AMsg, TMsgDlgType ADlgType, TMsgDlgButtons AButtons, int AHelpCtx);

// The dialog MessageDlg shows, not yet shown; the caller owns it. The
// modal result of a clicked button is MessageDlgResult(box).
QMessageBox* CreateMessageDlg(const QString& AMsg, TMsgDlgType ADlgType, TMsgDlgButtons AButtons);
int MessageDlgResult(const QMessageBox& ABox);
