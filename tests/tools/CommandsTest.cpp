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

} // namespace

#define RUN_WELL(command, ...)                                                                                         \
    do {                                                                                                               \
        const Run ended = tool(command, __VA_ARGS__);                                                                  \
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
        execute(sample.path(), "UPDATE ce_cable SET comment = '''\"\\ ü\n\u2028😀', number = '', deleted = 1, "
                               "importance = -5, timestamp = '2001-02-03 04:05:06'; "
                               "UPDATE pd_file SET data = x'0001FF', hash = x''; "
                               "UPDATE pd_mapping_event SET load = 1e300, position = -0.1, snap = NULL");
        const TestDatabase middle;
        const QString address = addressOf(middle);
        RUN_WELL("copy", {sample.path(), address});
        RUN_WELL("copy", {address, sample.file("back.vbk")});
        QCOMPARE(tool("copy --force", {address, address}).exitCode, 2);
        QCOMPARE(dumpOf(address), dumpOf(sample.path()));
        const QByteArray dump = dumpOf(sample.path());
        QCOMPARE(dumpOf(sample.file("back.vbk")), dump);
        QVERIFY(dump.contains("\"timestamp\":\"2001-02-03 04:05:06.000\""));
        QVERIFY(dump.contains("\"data\":\"AAH/\",\"hash\":\"\""));

        // The same from the lines of the dump; damaged ones leave nothing behind.
        const QStringList target{sample.file("loaded.vbk")};
        const QByteArray damaged = QByteArray(dump).replace("\"importance\":-5", "\"importance\":1.5");
        for (const QByteArray& lines : {dump.left(dump.size() - 30), damaged})
            QCOMPARE(tool("load -", target, lines).exitCode, 1);
        QCOMPARE(sample.files(), (QStringList{QStringLiteral("back.vbk"), QStringLiteral("sample.vbk")}));
        RUN_WELL("load -", target, dump);
        QCOMPARE(dumpOf(target.first()), dump);
        QCOMPARE(tool("load -", target, dump).exitCode, 1);
        RUN_WELL("load --force -", target, dump);
    }

    void aBackupBringsEverythingBack_data() { TestSupport::addBackends(); }
    void aBackupBringsEverythingBack()
    {
        const Sample sample;
        const TestDatabase database;
        const QString address = addressOf(database);
        const QString file = sample.file("backup");
        RUN_WELL("copy", {sample.path(), address});
        RUN_WELL("backup", {address, file});
        QCOMPARE(tool("backup", {address, file}).exitCode, 1);
        execute(database.config(), "DELETE FROM ce_segment");
        QCOMPARE(tool("restore", {file, address}).exitCode, 1);
        RUN_WELL("restore --force", {file, address});
        QCOMPARE(dumpOf(address), dumpOf(sample.path()));
        if (database.type() == DataAccess::Enumerations::Postgres)
            return;
        // A file that is no database any more is what a restore is for.
        QVERIFY(QFile::resize(address, 3000));
        RUN_WELL("restore --force", {file, address});
        QCOMPARE(dumpOf(address), dumpOf(sample.path()));
        QVERIFY(QFile::resize(file, QFile(file).size() / 2));
        QCOMPARE(tool("restore", {file, sample.file("new.vbk")}).exitCode, 3);
        QVERIFY(!QFile::exists(sample.file("new.vbk")));
    }

    void readingChangesNothing_data()
    {
        QTest::addColumn<QString>("original");
        QTest::newRow("SQLite 3") << QString();
        QTest::newRow("legacy") << fixture();
    }
    void readingChangesNothing()
    {
        QFETCH(QString, original);
        const Sample sample;
        const QString path = sample.file("database");
        QVERIFY(QFile::rename(sample.path(), path));
        QVERIFY(original.isEmpty() || (QFile::remove(path) && QFile::copy(original, path)));
        const QByteArray before = bytesOf(path);
        const QStringList files = sample.files();
        QVERIFY(QFile::setPermissions(path, QFile::ReadOwner));
        for (const char* command : {"info", "dump", "check", "check --deep", "migrate --dry-run"}) {
            const Run run = tool(command, {path});
            QVERIFY2(run.exitCode == 0 || run.exitCode == 3, qPrintable(run.error));
        }
        const Run info = tool("info --json", {path});
        const QJsonValue cables = info.document().value(QLatin1String("schemas"))[0];
        QVERIFY(cables[QLatin1String("found")].toInt() > 0);
        QCOMPARE(cables[QLatin1String("found")], cables[QLatin1String("expected")]);
        QCOMPARE(bytesOf(path), before);
        QCOMPARE(sample.files(), files);
        // A legacy file's content, images among it, in a file of today.
        RUN_WELL("copy", {path, sample.file("copy.vbk")});
        QCOMPARE(dumpOf(sample.file("copy.vbk")), dumpOf(path));
        QVERIFY(!tool("check", {path}).output.contains("image unreadable"));
    }

    void aLegacyFileGoesWithItsWorkingCopy()
    {
        const Sample sample;
        const QString path = sample.file("legacy.db");
        const QString workingCopy = sample.file("legacy.db.sqlite3");
        const QStringList restore{sample.file("backup.db"), path};
        QVERIFY(QFile::copy(fixture(), path));
        execute(path, "DELETE FROM ce_segment", DataAccess::Enumerations::SQLite2);
        const QByteArray before = dumpOf(path);
        RUN_WELL("backup", {path, restore.first()});
        execute(path, "DELETE FROM ce_phase", DataAccess::Enumerations::SQLite2);
        QVERIFY(dumpOf(path) != before);
        QCOMPARE(tool("dump --force -o", {workingCopy, path}).exitCode, 2);
        QCOMPARE(tool("restore", restore).exitCode, 1);
        const QStringList files = sample.files();
        QCOMPARE(toolOnFullDisk("restore --force", restore, 8).exitCode, 1);
        QVERIFY(dumpOf(path) != before);
        RUN_WELL("restore --force", restore);
        QCOMPARE(dumpOf(path), before);
        QCOMPARE(sample.files(), files);
        // A damaged file goes by the user's name for it.
        QVERIFY(QFile::remove(workingCopy) && QFile::resize(path, 3000));
        const QString error = tool("info", {path}).error;
        QVERIFY2(error.contains(path) && !error.contains(QStringLiteral("The SQLite 2 file")), qPrintable(error));
    }

    void tellsWhatIsWrong_data()
    {
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QString>("reason");
        const auto row = [](const char* command, int exitCode, const char* reason) {
            QTest::newRow(command) << exitCode << QString::fromLatin1(reason);
        };
        row("", 2, "command is missing");
        row("inform sample.vbk", 2, "inform");
        row("info --nosuch sample.vbk", 2, "nosuch");
        row("info sample.vbk sample.vbk", 2, "takes DB");
        row("info ", 2, "name");
        row("info nosuch.vbk", 1, "no file");
        row("info .", 1, "folder");
        row("info text", 1, "no database");
        row("info @nosuch", 2, "nosuch");
        row("info postgresql://me:geheim@localhost/db", 2, "PGPASSWORD");
        row("info postgresql://[/db", 2, "no valid address");
        row("info postgresql://localhost:1/db", 6, "refused");
        row("copy sample.vbk ./sample.vbk", 2, "both");
        row("copy --force sample.vbk link.vbk", 2, "both");
        row("report --force sample.vbk link.vbk", 2, "itself");
        row("dump --force -o link.vbk sample.vbk", 2, "itself");
        row("backup unfinished.vbk.part unfinished.vbk", 2, "itself");
        row("backup sample.vbk ", 2, "name");
        row("copy sample.vbk full.vbk", 1, "--force");
        row("copy --resume sample.vbk other.vbk", 1, "differs from the original");
        row("backup --force sample.vbk sample.vbk", 2, "itself");
        row("copy sample.vbk legacy.db", 2, "never written");
        row("restore text new.vbk", 1, "no backup");
        row("dump old.vbk", 5, "migrate");
        row("dump newer.vbk", 4, "newer");
        row("migrate newer.vbk", 4, "newer");
        row("info locked.vbk", 6, "locked");
        row("backup sample.vbk nosuch/backup", 1, "can't be written");
        row("backup sample.vbk busy", 6, "Another run");
    }
    void tellsWhatIsWrong()
    {
        QFETCH(int, exitCode);
        QFETCH(QString, reason);
        const Sample sample;
        for (const char* name : {"old.vbk", "newer.vbk", "locked.vbk", "full.vbk", "other.vbk"})
            QVERIFY(QFile::copy(sample.path(), sample.file(name)));
        QVERIFY(QFile::copy(fixture(), sample.file("legacy.db")));
        execute(sample.file("old.vbk"), "UPDATE feature_defaults SET value = value - 1");
        execute(sample.file("newer.vbk"), "UPDATE feature_defaults SET value = value + 1");
        execute(sample.file("other.vbk"), "DELETE FROM ce_segment");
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

        const Run run = tool(QTest::currentDataTag());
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
        execute(sample.path(), "UPDATE feature_defaults SET value = 7 WHERE featureid = (SELECT id FROM features WHERE "
                               "name = 'CablesVersion'); DELETE FROM ce_segment");
        const QByteArray before = bytesOf(sample.path());
        const Run plan = tool("migrate -n --json", {sample.path()});
        QCOMPARE(plan.exitCode, 5);
        const QJsonArray steps = plan.document()[QLatin1String("steps")].toArray();
        QCOMPARE(steps.at(0)[QLatin1String("name")].toString(), QStringLiteral("Cables_06"));
        QCOMPARE(steps.at(1)[QLatin1String("name")].toString(), QStringLiteral("Cables_07"));
        QVERIFY(steps.at(0)[QLatin1String("discards")][QLatin1String("ce_segment_detail")].toInt() > 10);
        QCOMPARE(bytesOf(sample.path()), before);

        const Run run = tool("migrate --json", {sample.path()});
        QVERIFY2(run.exitCode == 0 && run.error.contains(QStringLiteral("Step %1 of %1").arg(steps.size())),
                 qPrintable(run.error));
        QCOMPARE(tool("migrate -n", {run.document()[QLatin1String("backup")].toString()}).exitCode, 5);
        RUN_WELL("migrate -n", {sample.path()});
    }

    void keepsConfigurations()
    {
        const Sample sample;
        RUN_WELL("config add --default", {sample.path()});
        const Run added = tool("config add --json postgresql://me@nosuchhost:5433/net");
        QCOMPARE(added.document()[QLatin1String("port")].toInt(), 5433);
        for (const char* command : {"info @default", "config test @sample.vbk", "config remove net"})
            RUN_WELL(command, {});
        const Run list = tool("config list --json");
        QCOMPARE(list.document()[QLatin1String("configurations")].toArray().size(), 1);
        RUN_WELL("config remove default", {});
    }

    void reportsOnOnePage_data() { TestSupport::addBackends(); }
    void reportsOnOnePage()
    {
        const Sample sample;
        execute(sample.path(), "UPDATE ce_cable SET city = '<script>alert(1)</script>&'");
        const TestDatabase database;
        RUN_WELL("copy", {sample.path(), addressOf(database)});
        const QString path = sample.file("report.html");
        RUN_WELL("report", {addressOf(database), path});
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
