#include "LIB/Service/Ovrane.Win.IE.h"

#include <QMarginsF>
#include <QPageSize>

QPageLayout TIEPrintSettings::PageLayout()
{
    return QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait,
                       QMarginsF(MarginMillimetres, MarginMillimetres, MarginMillimetres, MarginMillimetres),
                       QPageLayout::Millimeter);
}

QPageLayout TIEPrintSettings::PageLayout(const QPageLayout& APrinterLayout)
{
    QPageLayout layout = PageLayout();
    if (APrinterLayout.isValid()) {
        layout.setPageSize(APrinterLayout.pageSize());
        layout.setOrientation(APrinterLayout.orientation());
    }
    layout.setUnits(QPageLayout::Millimeter);
    layout.setMargins(QMarginsF(MarginMillimetres, MarginMillimetres, MarginMillimetres, MarginMillimetres));
    return layout;
}
