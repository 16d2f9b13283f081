#pragma once
// The dialog in which a long free text is edited: the item's header,
// question and help above, the text below, OK and "Avbryt".

#include <QDialog>

class ICRFItem;
class QFrame;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QTimer;

class TEditorForm : public QDialog
{
    Q_OBJECT

public:
    explicit TEditorForm(ICRFItem* AItem, QWidget* AParent = nullptr);

    // Label heights from their texts at their widths; the white top panel
    // holds the three labels.
    void panWhiteTopResize();

    QFrame* panButtons;
    QFrame* panWhiteTop;
    QLabel* lblItemHelp;
    QLabel* lblHeader;
    QLabel* lblQuestion;
    QPushButton* btnOK;
    QPushButton* btnCancel;
    QTimer* timRealign;
    QFrame* panMemo;
    QPlainTextEdit* memItemText;

protected:
    void showEvent(QShowEvent* AEvent) override;
    bool eventFilter(QObject* AWatched, QEvent* AEvent) override;

private:
    void FormShow();

    ICRFItem* fItem; // not owned
};
