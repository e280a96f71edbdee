#pragma once

class QDialog;
class QPushButton;

// The OK and Cancel buttons of the property dialogs: named "OkBtn" and "CancelBtn", closing the
// dialog as accepted or rejected; OK is the default button.
QPushButton* NewOkButton(QDialog* dialog);
QPushButton* NewCancelButton(QDialog* dialog);
