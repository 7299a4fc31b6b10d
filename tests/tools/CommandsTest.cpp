#include "ToolRun.h"
#include "support/FileLocker.h"
#include "support/TestMain.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QLockFile>
#include <QTest>
#include <QXmlStreamReader>

#include <unistd.h>

using TestSupport::TestDatabase;

namespace {

QString fixture()
{
    return QStringLiteral(DATAACCESS_SOURCE_DIR "/tests/sqlite2/fixtures/cables.db");
}

QStringList words(const char* text)
{
    return QString::fromLatin1(text).split(QLatin1Char(' '));
}

} // namespace

#define RUN_WELL(command)                                                                                              \
    do {                                                                                                               \
        const Run ended = command;                                                                                     \
        QVERIFY2(ended.exitCode == 0, qPrintable(ended.error));                                                        \
    } while (false)

class CommandsTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void aCopyThroughAnyBackendIsTheSame_data() { TestSupport::addBackends(); }
    void aCopyThroughAnyBackendIsTheSame()
    {
        const Sample sample;
        execute(sample.path(),
                {QStringLiteral("UPDATE ce_cable SET comment = '''\"\\ ü\n\u2028😀', number = '', "
                                "deleted = 1, importance = -5, timestamp = '2001-02-03 04:05:06'"),
                 QStringLiteral("UPDATE pd_file SET data = x'0001FF', hash = x''"),
                 QStringLiteral("UPDATE pd_mapping_event SET load = 1e300, position = -0.1, snap = NULL")});
        const TestDatabase middle;
        RUN_WELL(tool({QStringLiteral("copy"), sample.path(), addressOf(middle)}));
        RUN_WELL(tool({QStringLiteral("copy"), addressOf(middle), sample.file("back.vbk")}));
        const QStringList ontoItself{QStringLiteral("copy"), QStringLiteral("--force"), addressOf(middle)};
        QCOMPARE(tool(ontoItself + QStringList(addressOf(middle))).exitCode, 2);
        QCOMPARE(dumpOf(addressOf(middle)), dumpOf(sample.path()));
        const QByteArray dump = dumpOf(sample.path());
        QCOMPARE(dumpOf(sample.file("back.vbk")), dump);
        QVERIFY(dump.contains("\"timestamp\":\"2001-02-03 04:05:06.000\""));
        QVERIFY(dump.contains("\"data\":\"AAH/\",\"hash\":\"\""));

        // The same from the lines of the dump; damaged ones leave nothing behind.
        const QStringList load{QStringLiteral("load"), QStringLiteral("-"), sample.file("loaded.vbk")};
        QCOMPARE(tool(load, dump.left(dump.size() - 30)).exitCode, 1);
        QCOMPARE(tool(load, QByteArray(dump).replace("\"importance\":-5", "\"importance\":1.5")).exitCode, 1);
        QCOMPARE(sample.files(), (QStringList{QStringLiteral("back.vbk"), QStringLiteral("sample.vbk")}));
        RUN_WELL(tool(load, dump));
        QCOMPARE(dumpOf(sample.file("loaded.vbk")), dump);
        QCOMPARE(tool(load, dump).exitCode, 1);
        RUN_WELL(tool(load + QStringList(QStringLiteral("--force")), dump));
    }

    void aBackupBringsEverythingBack_data() { TestSupport::addBackends(); }
    void aBackupBringsEverythingBack()
    {
        const Sample sample;
        const TestDatabase database;
        const QString address = addressOf(database);
        const QString file = sample.file("backup");
        RUN_WELL(tool({QStringLiteral("copy"), sample.path(), address}));
        RUN_WELL(tool({QStringLiteral("backup"), address, file}));
        QCOMPARE(tool({QStringLiteral("backup"), address, file}).exitCode, 1);
        execute(database.config(), {QStringLiteral("DELETE FROM ce_segment")});
        QCOMPARE(tool({QStringLiteral("restore"), file, address}).exitCode, 1);
        RUN_WELL(tool({QStringLiteral("restore"), QStringLiteral("--force"), file, address}));
        QCOMPARE(dumpOf(address), dumpOf(sample.path()));
        if (database.type() == DataAccess::Enumerations::Postgres)
            return;
        // A file that is no database any more is what a restore is for.
        QVERIFY(QFile::resize(address, 3000));
        RUN_WELL(tool({QStringLiteral("restore"), QStringLiteral("--force"), file, address}));
        QCOMPARE(dumpOf(address), dumpOf(sample.path()));
        QVERIFY(QFile::resize(file, QFile(file).size() / 2));
        QCOMPARE(tool({QStringLiteral("restore"), file, sample.file("new.vbk")}).exitCode, 3);
        QVERIFY(!QFile::exists(sample.file("new.vbk")));
    }

    void readingChangesNothing_data()
    {
        QTest::addColumn<QString>("file");
        QTest::newRow("SQLite 3") << QString();
        QTest::newRow("legacy") << fixture();
    }
    void readingChangesNothing()
    {
        QFETCH(QString, file);
        const Sample sample;
        QString path = sample.path();
        if (!file.isEmpty()) {
            path = sample.file("legacy.db");
            QVERIFY(QFile::copy(file, path) && QFile::remove(sample.path()));
        }
        const QByteArray before = bytesOf(path);
        const QStringList files = sample.files();
        QVERIFY(QFile::setPermissions(path, QFile::ReadOwner));
        for (const char* command : {"info", "dump", "check", "check --deep", "migrate --dry-run"}) {
            const Run run = tool(words(command) + QStringList(path));
            QVERIFY2(run.exitCode == 0 || run.exitCode == 3, qPrintable(run.error));
        }
        const Run info = tool({QStringLiteral("info"), QStringLiteral("--json"), path});
        const QJsonValue cables = info.document().value(QLatin1String("schemas"))[0];
        QVERIFY(cables[QLatin1String("found")].toInt() > 0);
        QCOMPARE(cables[QLatin1String("found")], cables[QLatin1String("expected")]);
        QCOMPARE(bytesOf(path), before);
        QCOMPARE(sample.files(), files);
        // A legacy file's content, images among it, in a file of today.
        RUN_WELL(tool({QStringLiteral("copy"), path, sample.file("copy.vbk")}));
        QCOMPARE(dumpOf(sample.file("copy.vbk")), dumpOf(path));
        QVERIFY(!tool({QStringLiteral("check"), path}).output.contains("image unreadable"));
        RUN_WELL(tool({QStringLiteral("backup"), path, sample.file("backup")}));
        RUN_WELL(tool({QStringLiteral("restore"), sample.file("backup"), sample.file("restored")}));
        QCOMPARE(dumpOf(sample.file("restored")), dumpOf(path));
    }

    void tellsWhatIsWrong_data()
    {
        QTest::addColumn<QString>("arguments");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QString>("reason");
        const auto row = [](const char* name, const char* arguments, int exitCode, const char* reason) {
            QTest::newRow(name) << QString::fromLatin1(arguments) << exitCode << QString::fromLatin1(reason);
        };
        row("no command", "", 2, "command is missing");
        row("unknown command", "inform sample.vbk", 2, "inform");
        row("unknown option", "info --nosuch sample.vbk", 2, "nosuch");
        row("too many arguments", "info sample.vbk sample.vbk", 2, "takes DB");
        row("empty name", "info ", 2, "name");
        row("no such file", "info nosuch.vbk", 1, "no file");
        row("folder", "info .", 1, "folder");
        row("no database", "info text", 1, "no database");
        row("no such configuration", "info @nosuch", 2, "nosuch");
        row("password in the address", "info postgresql://me:geheim@localhost/db", 2, "PGPASSWORD");
        row("bad address", "info postgresql://[/db", 2, "no valid address");
        row("no server", "info postgresql://localhost:1/db", 6, "refused");
        row("onto itself", "copy sample.vbk ./sample.vbk", 2, "both");
        row("onto itself by another name", "copy --force sample.vbk link.vbk", 2, "both");
        row("report onto the database", "report --force sample.vbk link.vbk", 2, "itself");
        row("dump onto the database", "dump --force -o link.vbk sample.vbk", 2, "itself");
        row("backup of an unfinished file", "backup unfinished.vbk.part unfinished.vbk", 2, "itself");
        row("no name", "backup sample.vbk ", 2, "name");
        row("target with rows", "copy sample.vbk full.vbk", 1, "--force");
        row("resumed into other rows", "copy --resume sample.vbk other.vbk", 1, "differs from the original");
        row("backup onto itself", "backup --force sample.vbk sample.vbk", 2, "itself");
        row("into a legacy file", "copy sample.vbk legacy.db", 2, "never written");
        row("no backup", "restore text new.vbk", 1, "no backup");
        row("older schema", "dump old.vbk", 5, "migrate");
        row("newer schema", "dump newer.vbk", 4, "newer");
        row("migration of a newer schema", "migrate newer.vbk", 4, "newer");
        row("locked", "info locked.vbk", 6, "locked");
        row("no such folder", "backup sample.vbk nosuch/backup", 1, "can't be written");
        row("another run", "backup sample.vbk busy", 6, "Another run");
    }
    void tellsWhatIsWrong()
    {
        QFETCH(QString, arguments);
        QFETCH(int, exitCode);
        QFETCH(QString, reason);
        const Sample sample;
        for (const char* name : {"old.vbk", "newer.vbk", "locked.vbk", "full.vbk", "other.vbk"})
            QVERIFY(QFile::copy(sample.path(), sample.file(name)));
        QVERIFY(QFile::copy(fixture(), sample.file("legacy.db")));
        execute(sample.file("old.vbk"), {QStringLiteral("UPDATE feature_defaults SET value = value - 1")});
        execute(sample.file("newer.vbk"), {QStringLiteral("UPDATE feature_defaults SET value = value + 1")});
        execute(sample.file("other.vbk"), {QStringLiteral("DELETE FROM ce_segment")});
        const QByteArray other = bytesOf(sample.file("other.vbk"));
        QFile text(sample.file("text"));
        QVERIFY(text.open(QIODevice::WriteOnly) && text.write("no database") > 0);
        text.close();
        QVERIFY(::link(QFile::encodeName(sample.path()), QFile::encodeName(sample.file("link.vbk"))) == 0);
        QVERIFY(QFile::copy(sample.path(), sample.file("unfinished.vbk.part")));
        const QByteArray content = bytesOf(sample.path());
        const TestSupport::FileLocker locker(sample.file("locked.vbk"));
        QLockFile busy(sample.file("busy.lock"));
        QVERIFY(busy.tryLock());
        QDir::setCurrent(QFileInfo(sample.path()).path());
        const QStringList before = sample.files();

        const Run run = tool(arguments.isEmpty() ? QStringList() : arguments.split(QLatin1Char(' ')));
        QDir::setCurrent(QDir::rootPath());
        QVERIFY2(run.exitCode == exitCode, qPrintable(run.error));
        QVERIFY2(run.error.contains(reason), qPrintable(run.error));
        QVERIFY(!run.error.contains(QLatin1String("geheim")));
        QCOMPARE(run.error.count(QLatin1Char('\n')), 1);
        QCOMPARE(run.output, QByteArray());
        QCOMPARE(sample.files(), before);
        QCOMPARE(bytesOf(sample.file("other.vbk")), other);
        QCOMPARE(bytesOf(sample.path()), content);
    }

    void migratesAfterABackup()
    {
        const Sample sample;
        execute(sample.path(), {QStringLiteral("UPDATE feature_defaults SET value = 7 WHERE featureid = "
                                               "(SELECT id FROM features WHERE name = 'CablesVersion')"),
                                QStringLiteral("DELETE FROM ce_segment")});
        const QByteArray before = bytesOf(sample.path());
        const Run plan =
            tool({QStringLiteral("migrate"), QStringLiteral("-n"), QStringLiteral("--json"), sample.path()});
        QCOMPARE(plan.exitCode, 5);
        const QJsonArray steps = plan.document()[QLatin1String("steps")].toArray();
        QCOMPARE(steps.at(0)[QLatin1String("name")].toString(), QStringLiteral("Cables_06"));
        QCOMPARE(steps.at(1)[QLatin1String("name")].toString(), QStringLiteral("Cables_07"));
        QVERIFY(steps.at(0)[QLatin1String("discards")][QLatin1String("ce_segment_detail")].toInt() > 10);
        QCOMPARE(bytesOf(sample.path()), before);

        const Run run = tool({QStringLiteral("migrate"), QStringLiteral("--json"), sample.path()});
        RUN_WELL(run);
        QVERIFY(run.error.contains(QStringLiteral("Step %1 of %1").arg(steps.size())));
        const QString backup = run.document()[QLatin1String("backup")].toString();
        QCOMPARE(tool({QStringLiteral("migrate"), QStringLiteral("-n"), backup}).exitCode, 5);
        RUN_WELL(tool({QStringLiteral("migrate"), QStringLiteral("-n"), sample.path()}));
    }

    void keepsConfigurations()
    {
        const Sample sample;
        RUN_WELL(tool({QStringLiteral("config"), QStringLiteral("add"), QStringLiteral("--default"), sample.path()}));
        const Run added = tool({QStringLiteral("config"), QStringLiteral("add"), QStringLiteral("--json"),
                                QStringLiteral("postgresql://me@nosuchhost:5433/net")});
        QCOMPARE(added.document()[QLatin1String("port")].toInt(), 5433);
        RUN_WELL(tool({QStringLiteral("info"), QStringLiteral("@default")}));
        RUN_WELL(tool({QStringLiteral("config"), QStringLiteral("test"), QStringLiteral("@sample.vbk")}));
        RUN_WELL(tool({QStringLiteral("config"), QStringLiteral("remove"), QStringLiteral("net")}));
        const Run list = tool({QStringLiteral("config"), QStringLiteral("list"), QStringLiteral("--json")});
        QCOMPARE(list.document()[QLatin1String("configurations")].toArray().size(), 1);
        RUN_WELL(tool({QStringLiteral("config"), QStringLiteral("remove"), QStringLiteral("default")}));
    }

    void reportsOnOnePage_data() { TestSupport::addBackends(); }
    void reportsOnOnePage()
    {
        const Sample sample;
        execute(sample.path(), {QStringLiteral("UPDATE ce_cable SET city = '<script>alert(1)</script>&'")});
        const TestDatabase database;
        RUN_WELL(tool({QStringLiteral("copy"), sample.path(), addressOf(database)}));
        const QString path = sample.file("report.html");
        RUN_WELL(tool({QStringLiteral("report"), addressOf(database), path}));
        const QByteArray page = bytesOf(path);
        QHash<QString, int> elements;
        QXmlStreamReader reader(page);
        while (!reader.atEnd()) {
            if (reader.readNext() == QXmlStreamReader::StartElement)
                ++elements[reader.name().toString()];
        }
        QVERIFY2(!reader.hasError(), qPrintable(reader.errorString()));
        QCOMPARE(elements.value(QStringLiteral("script")), 1);
        QCOMPARE(elements.value(QStringLiteral("rect")), 5);
        QCOMPARE(elements.value(QStringLiteral("path")), 2);
        QCOMPARE(elements.value(QStringLiteral("circle")), 14);
        for (const char* part :
             {"K-17", "XLPE 150", "polyline class=\"fair\"", ">Quay - Bridge</text>", ">1200 m</text>", "250 pC"})
            QVERIFY2(page.contains(part), part);
        for (const char* elsewhere : {"http:", "https:", "src=", "@import", "url("})
            QVERIFY2(!page.contains(elsewhere), elsewhere);
    }
};

DATAACCESS_TEST(CommandsTest)

#include "CommandsTest.moc"
