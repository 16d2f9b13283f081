#include "LIB/GUI/Ovrane.VclForm.HtmlPreview.h"

#include "LIB/GUI/Ovrane.VclFrame.DocViewer.h"

#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QUrl>
#include <QVBoxLayout>
#include <QWebEngineView>

TfrmPreview::TfrmPreview(QWidget* AParent) : QDialog(AParent)
{
    setObjectName(QStringLiteral("frmPreview"));
    setWindowTitle(QStringLiteral("Forhåndsvisning"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    auto* header = new QWidget(this);
    header->setAutoFillBackground(true);
    QPalette palette = header->palette();
    palette.setColor(QPalette::Window, Qt::white);
    header->setPalette(palette);
    auto* headerLayout = new QHBoxLayout(header);
    auto* icon = new QLabel(header);
    icon->setPixmap(style()->standardIcon(QStyle::SP_FileDialogContentsView).pixmap(32, 32));
    auto* caption = new QLabel(QStringLiteral("Forhåndvisning"), header);
    QFont font = caption->font();
    font.setPointSize(font.pointSize() + 6);
    font.setBold(true);
    caption->setFont(font);
    headerLayout->addWidget(icon);
    headerLayout->addWidget(caption, 1);
    layout->addWidget(header);

    fBrowser = new QWebEngineView(this);
    fBrowser->setObjectName(QStringLiteral("WebBrowser1"));
    // A page whose links never become commands.
    fBrowser->setPage(new TDocViewerPage(fBrowser));
    fBrowser->setContextMenuPolicy(Qt::NoContextMenu);
    layout->addWidget(fBrowser, 1);

    auto* bottom = new QWidget(this);
    auto* bottomLayout = new QHBoxLayout(bottom);
    bottomLayout->addStretch();
    fOk = new QPushButton(QStringLiteral("OK"), bottom);
    fOk->setDefault(true);
    fCancel = new QPushButton(QStringLiteral("Avbryt"), bottom);
    bottomLayout->addWidget(fOk);
    bottomLayout->addWidget(fCancel);
    layout->addWidget(bottom);
    connect(fOk, &QPushButton::clicked, this, &QDialog::accept);
    connect(fCancel, &QPushButton::clicked, this, &QDialog::reject);

    if (QScreen* screen = this->screen()) {
        const QRect available = screen->geometry();
        resize(PreferredSize(available.size()));
        move(available.center() - rect().center());
    }
}

QSize TfrmPreview::PreferredSize(const QSize& AScreen)
{
    const int width = AScreen.width() < 800 ? AScreen.width() : 800;
    const int height = qMin(AScreen.height() - 32, 1024);
    return {width, height};
}

bool TfrmPreview::PreviewApproved(const QString& AFIleName)
{
    const QFileInfo info(AFIleName);
    fBrowser->setUrl(info.exists() ? QUrl::fromLocalFile(info.absoluteFilePath()) : QUrl(AFIleName));
    return exec() == QDialog::Accepted;
}
