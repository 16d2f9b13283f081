#pragma once
// TfrmPreview: a modal window that shows one file in a browser and asks the
// user to approve it. Links in the file never become commands.

#include <QDialog>

class QLabel;
class QPushButton;
class QWebEngineView;

class IFilePreview
{
public:
    virtual ~IFilePreview() = default;
    // Shows the file; true when the user closed the window with OK.
    virtual bool PreviewApproved(const QString& AFIleName) = 0;
};

class TfrmPreview : public QDialog, public IFilePreview
{
    Q_OBJECT
public:
    explicit TfrmPreview(QWidget* AParent = nullptr);

    bool PreviewApproved(const QString& AFIleName) override;

    // Width: the screen's when below 800, else 800; height: the smaller of
    // the screen's minus 32 and 1024.
    static QSize PreferredSize(const QSize& AScreen);

    QWebEngineView* WebBrowser1() const { return fBrowser; }
    QPushButton* OkButton() const { return fOk; }
    QPushButton* CancelButton() const { return fCancel; }

private:
    QWebEngineView* fBrowser;
    QPushButton* fOk;
    QPushButton* fCancel;
};
