#pragma once
// Applies an XSLT style sheet to an XML text with libxslt, for showing a
// message the way its style sheet lays it out. Nothing is fetched over the
// network, no entity of the message is resolved, and the style sheet may
// neither write files nor create folders.

#include <QByteArray>
#include <QString>

// True with the transformed document in AOutput; false with the reason in
// AError.
bool TransformXml(const QByteArray& AXml, const QString& AStyleSheetFile, QByteArray& AOutput,
                  QString& AError);
