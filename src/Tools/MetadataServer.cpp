// A stand-in for the metadata web server, for the demo: serves each table's
// document "<folder>/<Table>.xml" at "/crf/<Table>.asp" on 127.0.0.1,
// whatever the query, and answers 404 to anything else. Prints its base
// address ("http://127.0.0.1:<port>/crf") as its first line and runs until
// it is stopped.
//
//   quenlar-metadata-demo db/demo/metadata

#include "common/LoopbackHttpServer.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cstdio>

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 2 || !QFileInfo(args[1]).isDir()) {
        std::fprintf(stderr, "usage: quenlar-metadata-demo <folder of table documents>\n");
        return 2;
    }
    TLoopbackServer server;
    server.StatusLine = "404 Not Found";
    server.ResponseBody = "Ingen slik tabell";
    server.IgnoreQuery = true;
    const QDir folder(args[1]);
    for (const QFileInfo& file : folder.entryInfoList({QStringLiteral("*.xml")}, QDir::Files)) {
        QFile document(file.filePath());
        if (!document.open(QIODevice::ReadOnly)) {
            std::fprintf(stderr, "cannot read %s\n", qPrintable(file.filePath()));
            return 1;
        }
        TLoopbackServer::TAnswer answer;
        answer.Body = document.readAll();
        server.Answers.insert("/crf/" + file.completeBaseName().toUtf8() + ".asp", answer);
    }
    std::printf("%s\n", qPrintable(server.Url(QStringLiteral("/crf"))));
    std::fflush(stdout);
    return app.exec();
}
