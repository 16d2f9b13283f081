#include "LIB/GUI/Ovrane.Logging.MessageDialog.h"

#include "LIB/Service/Ovrane.Application.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <memory>

namespace {

struct TButtonMap
{
    unsigned Button;
    QMessageBox::StandardButton Standard;
    int Result;
};

// The buttons that have a modal result of their own.
constexpr TButtonMap CButtons[] = {
    {mbYes, QMessageBox::Yes, mrYes},
    {mbNo, QMessageBox::No, mrNo},
    {mbOK, QMessageBox::Ok, mrOk},
    {mbCancel, QMessageBox::Cancel, mrCancel},
    {mbAbort, QMessageBox::Abort, mrAbort},
    {mbRetry, QMessageBox::Retry, mrRetry},
    {mbIgnore, QMessageBox::Ignore, mrIgnore},
    {mbClose, QMessageBox::Close, mrClose},
};

QMessageBox::Icon IconOf(TMsgDlgType AType)
{
    switch (AType) {
    case TMsgDlgType::mtWarning:
        return QMessageBox::Warning;
    case TMsgDlgType::mtError:
        return QMessageBox::Critical;
    case TMsgDlgType::mtInformation:
        return QMessageBox::Information;
    case TMsgDlgType::mtConfirmation:
        return QMessageBox::Question;
    case TMsgDlgType::mtCustom:
        break;
    }
    return QMessageBox::NoIcon;
}

} // namespace

QMessageBox* CreateMessageDlg(const QString& AMsg, TMsgDlgType ADlgType, TMsgDlgButtons AButtons)
{
    QString text = AMsg;
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    QString title = ApplicationTitle();
    if (title.isEmpty())
        title = QApplication::applicationName();
    auto* box =
        new QMessageBox(IconOf(ADlgType), title, text, QMessageBox::NoButton, QApplication::activeWindow());
    box->setTextFormat(Qt::PlainText);
    QMessageBox::StandardButtons standard;
    for (const TButtonMap& b : CButtons)
        if (AButtons & b.Button)
            standard |= b.Standard;
    if (!standard)
        standard = QMessageBox::Ok;
    box->setStandardButtons(standard);
    return box;
}

int MessageDlgResult(const QMessageBox& ABox)
{
    QAbstractButton* clicked = ABox.clickedButton();
    if (!clicked)
        return mrCancel;
    const QMessageBox::StandardButton standard = ABox.standardButton(clicked);
    for (const TButtonMap& b : CButtons)
        if (b.Standard == standard)
            return b.Result;
    return mrCancel;
}

int MessageDlg(const QString& AMsg, TMsgDlgType ADlgType, TMsgDlgButtons AButtons, int)
{
    std::unique_ptr<QMessageBox> box(CreateMessageDlg(AMsg, ADlgType, AButtons));
    box->exec();
    return MessageDlgResult(*box);
}
