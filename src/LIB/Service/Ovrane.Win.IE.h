#pragma once
// TIEPrintSettings: the page settings of every print of a browser page:
// 1 cm margins on every side, backgrounds printed, no header and no footer.
// The settings travel with each print job as a page layout, so nothing
// global is changed and nothing has to be put back afterwards.

#include <QPageLayout>

class TIEPrintSettings
{
public:
    // 1 cm, the margin on every side.
    static constexpr double MarginMillimetres = 10.0;

    // A4 portrait with the margins above; the printer's own page size and
    // orientation are kept when given.
    static QPageLayout PageLayout();
    static QPageLayout PageLayout(const QPageLayout& APrinterLayout);
};
