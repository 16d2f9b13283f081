#pragma once
// Parts every dialog of the program is built from: the header line and the
// OK and "Avbryt" buttons.

class QBoxLayout;
class QIcon;
class QLabel;
class QString;
class QKeyEvent;
class QPushButton;
class QWidget;

// Creates the buttons "OK" (btnOK) and "Avbryt" (btnCancel) as children of
// AParent and adds them to ALayout in that order. With AOkIsDefault, Enter in
// the dialog presses OK; otherwise neither button reacts to Enter by itself.
void AddOkCancelButtons(QWidget* AParent, QBoxLayout* ALayout, QPushButton*& AOk, QPushButton*& ACancel,
                        bool AOkIsDefault);

// For a dialog's keyPressEvent: Enter or Return clicks the focused push button
// of ADialog when it is enabled, and nothing else; the key is consumed. Answers
// false for any other key, which the dialog then handles as usual.
bool ClickFocusedButtonOnEnter(QWidget* ADialog, QKeyEvent* AEvent);

// The dialog's header line: a bold label two points above the dialog's font,
// named AObjectName.
QLabel* CreateHeaderLabel(QWidget* AParent, const QString& AText, const QString& AObjectName);

// The white panel across the top of a dialog, named AObjectName.
QWidget* CreateTopPanel(QWidget* AParent, const QString& AObjectName);

// A frame's header panel named APanelName: a row without margins that holds
// the caption label ALabelName (returned). The style's StyleHeaderPanel and
// StyleHeaderLabel colour the panel and give it the header height; more
// controls can be added to the panel's row after the caption.
QLabel* CreateHeaderPanel(QWidget* AParent, const QString& APanelName, const QString& ALabelName,
                          const QString& ACaption, QWidget*& APanel);

// The icon of print actions: the icon theme's "document-print", else a
// printer drawn here (never a save or file icon).
QIcon PrinterIcon();
