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
    const char* Caption;
};

// The buttons that have a modal result of their own, with the captions the
// users read (the program speaks Norwegian whatever the desktop's language).
constexpr TButtonMap CButtons[] = {
    {mbYes, QMessageBox::Yes, mrYes, "&Ja"},
    {mbNo, QMessageBox::No, mrNo, "&Nei"},
    {mbOK, QMessageBox::Ok, mrOk, "OK"},
    {mbCancel, QMessageBox::Cancel, mrCancel, "Avbryt"},
    {mbAbort, QMessageBox::Abort, mrAbort, "A&vslutt"},
    {mbRetry, QMessageBox::Retry, mrRetry, "&Prøv igjen"},
    {mbIgnore, QMessageBox::Ignore, mrIgnore, "&Ignorer"},
    {mbClose, QMessageBox::Close, mrClose, "&Lukk"},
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
    for (const TButtonMap& b : CButtons)
        if (QAbstractButton* button = box->button(b.Standard))
            button->setText(QString::fromUtf8(b.Caption));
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
